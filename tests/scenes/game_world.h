#pragma once
// A headless game world as the executable makes it: an in-memory preference
// store, a fixed device (offline, a set local date, a portrait screen) and
// every scene and template registered by the game's own registration.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "scenes/game_scenes.h"

namespace scenes_test {

inline constexpr float kStep = 1.f / 60.f;

/// The captured lines at warning level or above.
inline std::vector<std::string> troubles(const engine::LogCapture& capture) { return capture.warnings(); }

class GameWorld {
 public:
  GameWorld() {
    engine::setCurrentPrefs(&store);
    engine::Device& d = engine::device();
    d.setClock([] { return engine::Device::toTicks(2021, 3, 10, 12, 0); });
    d.setNetworkReachable(false);
    d.setScreenSize(1080, 1920);
    d.setSystemLanguage(engine::SystemLanguage::English);
    world = std::make_unique<engine::World>();
    scenes::registerGameScenes(*world);
  }
  ~GameWorld() {
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  void load(const std::string& scene) { world->scenes().loadScene(scene); }
  void run(float seconds) {
    const int frames = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < frames; ++i) world->tick(kStep);
  }
  /// Every object of every loaded scene (the kept ones too), inactive ones included.
  std::vector<engine::GameObject*> objects() const {
    std::vector<engine::GameObject*> out;
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& g) {
      out.push_back(&g);
      for (engine::GameObject* c : g.children()) walk(*c);
    };
    std::vector<engine::Scene*> scenes = world->scenes().loadedScenes();
    scenes.push_back(&world->scenes().dontDestroyOnLoadScene());
    for (engine::Scene* s : scenes)
      for (engine::GameObject* root : s->rootObjects()) walk(*root);
    return out;
  }
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (engine::GameObject* g : objects())
      for (T* c : g->getComponents<T>()) out.push_back(c);
    return out;
  }
  /// Every registered scene name.
  static std::vector<std::string> sceneNames() {
    GameWorld game;
    return game.world->scenes().sceneNames();
  }

  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
};

}  // namespace scenes_test
