#pragma once
// The game's scenes, made in code: the splash, the consent screen, the comic,
// the two loading screens, the home and the level, with the objects the road
// between them needs and the templates they instantiate. Every scene the game
// controller must reach carries a copy of it (with its level data beside it)
// and a copy of the fade overlay; the first copies created are kept for the
// run and later ones remove themselves.
//
// Everything the game's scenes need registered before the first one loads:
// the scene builders with the home's story objects installed. The
// executable, the scripted player and the scene tests all start from here.
#include <functional>
#include <string_view>

namespace engine {
class Scene;
class World;
}  // namespace engine

namespace scenes {

inline constexpr std::string_view kSplashScene = "Splash";
inline constexpr std::string_view kAdMediationEventsTemplate = "Prefabs/AdMediationEvents";
inline constexpr std::string_view kVideoAdManagerTemplate = "Prefabs/VideoAdManager";

/// Registers every scene, template and sound clip of the road. Load
/// `kSplashScene` to start the game.
void registerGameScenes(engine::World& world);

/// What the home scene ("RoomTest") holds beyond the shell's objects (the
/// camera, the backdrop and the "UIController" object with its view
/// controller): the story, its windows and its state machine, built by a later
/// folder that installs its builder here. None by default.
using SceneContents = std::function<void(engine::World&, engine::Scene&)>;
void setHomeContents(SceneContents contents);
/// What the level scene ("Conquer1") holds beyond the tower, the HUD and the
/// camera rig: the level tutorial, built last by a later folder. None by default.
void setLevelContents(SceneContents contents);

void registerGame(engine::World& world);

}  // namespace scenes
