#pragma once
// The home scene's story objects: the data facade ("Sqlite"), the state
// machine ("sateMachine"), the task manager ("TaskManager"), the room
// characters ("NPCManager") and the home's windows (header, dialogue, task
// list and its cards, new-task notice, not-enough-stars notice, day curtain,
// tutorial overlay), wired to the view controller the shell's home builder
// made. It gathers the home, story and tutorial folders, so it lives in the
// last of them.
namespace engine {
class Scene;
class World;
}  // namespace engine

namespace home_scene {

/// Builds the objects into the home scene being loaded.
void buildHomeObjects(engine::World& world, engine::Scene& scene);
/// Makes the shell's home builder call `buildHomeObjects`.
void install();

}  // namespace home_scene
