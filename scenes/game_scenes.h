#pragma once
// The game's scenes, made in code: the splash, the consent screen, the comic,
// the two loading screens, the home and the level, with the objects the road
// between them needs and the templates they instantiate. Every scene the game
// controller must reach carries a copy of it (with its level data beside it)
// and a copy of the fade overlay; the first copies created are kept for the
// run and later ones remove themselves.
//
// The executable, the scripted player, the tests and the benches all start
// from this one registration.
#include <string_view>

namespace engine {
class World;
}  // namespace engine

namespace scenes {

inline constexpr std::string_view kSplashScene = "Splash";
inline constexpr std::string_view kAdMediationEventsTemplate = "Prefabs/AdMediationEvents";
inline constexpr std::string_view kVideoAdManagerTemplate = "Prefabs/VideoAdManager";

/// Registers every scene, template and sound clip of the road. Load
/// `kSplashScene` to start the game.
void registerGameScenes(engine::World& world);

}  // namespace scenes
