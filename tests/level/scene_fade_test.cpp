// The level's scene changes go through the installed scene fade; with none, or
// with one that cannot fade, the change is logged as not made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "game_control_fixture.h"
#include "level/scene_fade.h"

namespace {

using gc_test::ControllerFixture;

struct RecordingFade : SceneFade {
  bool canFade = true;
  std::vector<std::string> asked;
  bool fadeIntoScene(const std::string& sceneName) override {
    asked.push_back(sceneName);
    return canFade;
  }
};

class LevelSceneFade : public ControllerFixture, public ::testing::Test {
 protected:
  LevelSceneFade() {
    SceneFade::install(&fade);
    gc = &controllerObject(*world);
  }
  ~LevelSceneFade() override { SceneFade::install(nullptr); }
  RecordingFade fade;
  GameControl* gc = nullptr;
};

TEST_F(LevelSceneFade, LoadsGoThroughTheInstalledFade) {
  gc->loadingScene();
  gc->loadLevelAsync(3, "Defend");
  EXPECT_EQ(fade.asked, (std::vector<std::string>{"IntroGame", "LoadingGame"}));
}

TEST_F(LevelSceneFade, AFadeThatCannotRunIsLoggedAsNotMade) {
  fade.canFade = false;
  engine::LogCapture log;
  gc->loadLevelAsync(3, "Defend");
  EXPECT_TRUE(log.contains("the change to scene 'LoadingGame' is not made"));
}

TEST_F(LevelSceneFade, WithNoFadeInstalledNothingChangesAndTheLoadIsLogged) {
  SceneFade::install(nullptr);
  engine::LogCapture log;
  gc->loadingScene();  // the quiet entry: no log
  gc->loadLevelAsync(3, "Defend");
  EXPECT_TRUE(log.contains("no fade overlay; the change to scene 'LoadingGame' is not made"));
  EXPECT_TRUE(fade.asked.empty());
}

}  // namespace
