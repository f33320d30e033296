/*
 * Registers what the game loads by name: the sound clips with their lengths, two templates and the
 * builder of each scene. Nothing is built here; a builder runs when its scene is loaded.
 */
#include "scenes/game_scenes.h"

#include <string>

#include "economy/replay_window_slots.h"
#include "economy/video_ad_manager.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "scenes/scene_parts.h"
#include "shell/overlay_scene_fade.h"

namespace scenes {
namespace {

// Sound clips of the road, seconds long.
struct ClipInfo {
  const char* path;
  float length;
};
// The paths must match those the scene builders ask for, such as "Comic/box1" in the comic.
constexpr ClipInfo kClips[] = {
    {"Audio/ZelvoIntro", 2.f}, {"Music/Home", 96.f}, {"Music/Level", 84.f}, {"Comic/box1", 1.2f},
    {"Comic/box2", 1.2f},      {"Comic/box3", 1.2f}, {"Comic/box4", 1.2f},
};

}  // namespace

void registerGameScenes(engine::World& world) {
  OverlaySceneFade::install();
  replay_window_slots::install();
  engine::Audio& audio = world.service<engine::Audio>();
  for (const ClipInfo& c : kClips) audio.registerClip(c.path, c.length);

  // An empty template: an instance gets its object and no components.
  world.registerTemplate(std::string(kAdMediationEventsTemplate), [](engine::GameObject&) {});
  world.registerTemplate(std::string(kVideoAdManagerTemplate),
                         [](engine::GameObject& root) { root.addComponent<VideoAdManager>(); });

  engine::SceneManager& scenes = world.scenes();
  scenes.registerScene(std::string(kSplashScene), buildSplash);
  scenes.registerScene("Policy", buildPolicy);
  scenes.registerScene("Comic", buildComic);
  // Both loading screens share one builder under two names.
  scenes.registerScene("IntroGame", buildLoadingScreen);
  scenes.registerScene("LoadingGame", buildLoadingScreen);
  scenes.registerScene("RoomTest", buildHome);
  scenes.registerScene("Conquer1", buildLevel);
}

}  // namespace scenes
