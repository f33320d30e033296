#pragma once
// The home scene's story objects: the data facade ("Sqlite"), the state
// machine ("sateMachine"), the task manager ("TaskManager"), the room
// characters ("NPCManager") and the home's windows (header, dialogue, task
// list and its cards, new-task notice, not-enough-stars notice, day curtain,
// tutorial overlay), wired to the view controller the home builder
// (`scenes::buildHome`) made just before.
namespace engine {
class GameObject;
struct Scene;
class World;
}  // namespace engine
namespace flat {
struct FlatObjects;
}
class DataManager;
class RoomSoundControl;
class StateMachineGame;
class TaskActions;
class UIController;

namespace home_scene {

/// Builds the objects into the home scene being loaded.
void buildHomeObjects(engine::World& world, engine::Scene& scene);
/// The settings, name, calendar, rate, notice and developer windows
/// (home_scene_windows.cpp), under the home canvas `root`.
void buildHomeWindows(engine::World& world, engine::GameObject& root, UIController& ui, DataManager& data,
                      StateMachineGame& machine);
/// The tutorial's overlays on the tutorial canvas (home_scene_moments.cpp),
/// over the rooms' editor.
void buildTutorialOverlays(engine::World& world, engine::GameObject& root, UIController& ui, StateMachineGame& machine,
                           TaskActions& list, RoomSoundControl* sounds);
/// The photo window, on the home camera and the rooms.
void buildPhotoWindow(engine::World& world, engine::GameObject& root, UIController& ui, StateMachineGame& machine,
                      const flat::FlatObjects& rooms);
/// The heart and coin pickups over the windows, played by the header's
/// lives and coins gains (home_scene_pickups.cpp).
void buildPickups(engine::World& world, engine::GameObject& root, UIController& ui);

}  // namespace home_scene
