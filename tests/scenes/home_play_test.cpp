// Play at the shipped home offers only a level the game can build: a level
// whose template does not read is refused with the home's alert, and nothing
// (a life, the level-start window, the road to the level) is spent on it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/lives_system.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "scenes/game_world.h"
#include "shell/play_game_view.h"
#include "shell/ui_controller.h"

namespace {

using scenes_test::GameWorld;

class HomePlay : public ::testing::Test {
 protected:
  // The resources are the process's: a shipped template broken here would be
  // played broken by every later test in the process.
  void breakTemplate(const std::string& path, std::string text) {
    if (engine::resources().exists(path))
      if (std::optional<std::string> shipped = engine::resources().loadText(path)) shipped_.emplace_back(path, *shipped);
    engine::resources().addText(path, std::move(text));
  }
  void TearDown() override {
    for (auto& [path, text] : shipped_) engine::resources().addText(path, text);
  }
  void atHomeWithLevel(int level) {
    game.store.setInt("maxLevelPP", level);
    game.load("RoomTest");
    game.run(2.f);
    gc = GameControl::Instance();
    engine::GameObject* g = gc ? gc->uiController.get() : nullptr;
    ui = g ? g->getComponent<UIController>() : nullptr;
    ASSERT_NE(ui, nullptr);
    lives = LivesSystem::GetTotalLives();
  }
  bool alertShown() const {
    const engine::GameObject* alert = ui->AlertNotificationsView.get();
    return alert && alert->activeInHierarchy() && ui->alertText->text == GameControl::inGameText("Function not available");
  }
  void expectNothingSpent() {
    EXPECT_EQ(LivesSystem::GetTotalLives(), lives);
    EXPECT_NE(gc->comingFrom, u'R') << "no road to the level";
    game.run(4.f);
    EXPECT_EQ(game.world->scenes().activeSceneName(), "RoomTest");
  }

  GameWorld game;
  GameControl* gc = nullptr;
  UIController* ui = nullptr;
  int lives = 0;
  std::vector<std::pair<std::string, std::string>> shipped_;
};

TEST_F(HomePlay, ALevelWhoseTemplateDoesNotReadIsNotOffered) {
  breakTemplate("TowerTemplates/td1 - 4077", "3,4,x\n");
  atHomeWithLevel(4077);
  ui->playViewOpen();
  EXPECT_TRUE(alertShown());
  EXPECT_FALSE(ui->playView->activeSelf()) << "no level-start window";
  ui->onPlay();
  expectNothingSpent();
}

TEST_F(HomePlay, ATemplateBrokenWhileTheWindowIsOpenIsRefusedAtPlay) {
  atHomeWithLevel(12);
  ui->playViewOpen();
  game.run(1.f);
  ASSERT_TRUE(ui->playView->activeSelf());
  breakTemplate("TowerTemplates/td1 - 12", "x\n");
  ui->playView->getComponent<PlayGameView>()->goToPlay();
  EXPECT_TRUE(alertShown());
  expectNothingSpent();
}

}  // namespace
