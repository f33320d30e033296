#pragma once
// A headless run of the game's scenes: an in-memory preference store, a fixed
// device (offline, a set local date) and a world with every scene registered.
// A "launch" loads the splash; `relaunch` starts a new world on the same store,
// as a second start of the game would.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "engine/device.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "level/game_control.h"
#include "scenes/game_scenes.h"

namespace shell_test {

inline constexpr float kStep = 1.f / 60.f;

/// 15 June 2020, 10:30 local time.
inline long long fixedTicks() { return engine::Device::toTicks(2020, 6, 15, 10, 30); }

class ShellWorld {
 public:
  ShellWorld() {
    engine::setCurrentPrefs(&store);
    // The home keeps its story beside the preferences, for a store in memory in
    // a folder of the process: a fresh store meets fresh story data there, not
    // what an earlier world of the same program left.
    forgetProcessStory();
    engine::Device& d = engine::device();
    d.setClock([this] { return clockTicks; });
    d.setNetworkReachable(false);
    d.setScreenSize(1080, 1920);
    d.setSystemLanguage(engine::SystemLanguage::English);
    makeWorld();
  }
  ~ShellWorld() {
    world_.reset();
    forgetProcessStory();
    engine::device().setClock({});
    engine::device().setNetworkReachable(false);
    engine::setCurrentPrefs(nullptr);
  }
  ShellWorld(const ShellWorld&) = delete;
  ShellWorld& operator=(const ShellWorld&) = delete;

  engine::World& world() { return *world_; }
  GameControl* gc() const { return GameControl::Instance(); }

  void launch() { world_->scenes().loadScene(std::string(scenes::kSplashScene)); }
  void relaunch() {
    world_.reset();
    makeWorld();
    launch();
  }

  void tick(float dt = kStep) { world_->tick(dt); }
  /// Frames until `done` holds after a frame, at most `maxSeconds` of game time;
  /// -1 when it never held.
  int runUntil(const std::function<bool()>& done, float maxSeconds = 60.f) {
    const int limit = static_cast<int>(maxSeconds / kStep) + 1;
    for (int frame = 1; frame <= limit; ++frame) {
      tick();
      if (done()) return frame;
    }
    return -1;
  }
  void runSeconds(float seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) tick();
  }
  bool loaded(const std::string& scene) const { return world_->scenes().getSceneByName(scene) != nullptr; }
  bool active(const std::string& scene) const { return world_->scenes().activeSceneName() == scene; }
  /// The only scene loaded is `scene`.
  bool alone(const std::string& scene) const {
    int count = 0;
    for (engine::Scene* s : world_->scenes().loadedScenes()) count += s->isLoaded ? 1 : 0;
    return count == 1 && loaded(scene);
  }
  double seconds() const { return world_->timeAsDouble(); }

  engine::PreferenceStore store;
  long long clockTicks = fixedTicks();

 private:
  // A story folder a test set (a copy it reads) is left alone.
  void forgetProcessStory() {
    const std::filesystem::path own =
        std::filesystem::temp_directory_path() / ("corvalin-story-" + std::to_string(::getpid()));
    std::error_code ec;
    if (DataManager::dataFolder() == own) std::filesystem::remove_all(own, ec);
  }
  void makeWorld() {
    world_ = std::make_unique<engine::World>();
    scenes::registerGameScenes(*world_);
  }
  std::unique_ptr<engine::World> world_;
};

}  // namespace shell_test
