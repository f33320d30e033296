// Every scene the game registers, built by its own builder through the scene
// registry and run for a few seconds: nothing it reads is missing and it logs
// no warning or error.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_scenes.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/skeleton.h"
#include "engine/world.h"
#include "level/game_control.h"

namespace {

constexpr float kStep = 1.f / 60.f;
constexpr float kRunSeconds = 5.f;

/// The captured lines at warning level or above.
std::vector<std::string> troubles(const engine::LogCapture& capture) {
  std::vector<std::string> out;
  for (const std::string& line : capture.lines())
    if (line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos ||
        line.find("[critical]") != std::string::npos)
      out.push_back(line);
  return out;
}

/// A headless game world on an in-memory store, every scene registered as the game does.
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
    app::registerGame(*world);
  }
  ~GameWorld() {
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  void run(float seconds) {
    for (float t = 0.f; t < seconds; t += kStep) world->tick(kStep);
  }
  /// Every object of every loaded scene, the kept ones included.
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

  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
};

class SceneContract : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneContract, RunsForSecondsWithoutAWarning) {
  GameWorld game;
  engine::LogCapture capture;
  game.world->scenes().loadScene(GetParam());
  game.run(kRunSeconds);
  EXPECT_EQ(troubles(capture), std::vector<std::string>{}) << "scene " << GetParam();
}

std::vector<std::string> registeredScenes() {
  GameWorld game;
  return game.world->scenes().sceneNames();
}

INSTANTIATE_TEST_SUITE_P(EveryRegisteredScene, SceneContract, ::testing::ValuesIn(registeredScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
