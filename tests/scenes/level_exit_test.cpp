// The Back key in the shipped level scene: it opens the pause window while the
// level plays, opens nothing once the level is ending (the scene's exit
// handler is stopped from the win's first frame), and leaves the level from
// the loss window.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "scenes/game_world.h"

namespace {

using scenes_test::GameWorld;

class LevelBack : public ::testing::Test {
 protected:
  LevelBack() {
    game.store.setInt("maxLevelPP", 12);
    game.load("Conquer1");
    game.run(6.f);  // the game has started and the intro is over
    gc = GameControl::Instance();
    huds = GameHuds::current();
  }
  void pressBack() {
    engine::Input& input = game.world->service<engine::Input>();
    input.pressBack();
    game.world->tick(scenes_test::kStep);
    input.releaseBack();
    game.run(0.2f);
  }
  void meetEveryGoal() {
    for (auto& [key, value] : gc->dataBase->winConditions)
      if (value > 0) value = 0;
    gc->checkConditions();
  }

  GameWorld game;
  GameControl* gc = nullptr;
  GameHuds* huds = nullptr;
};

TEST_F(LevelBack, TheSceneHasAnExitHandlerAndBackPausesThePlay) {
  ASSERT_NE(gc, nullptr);
  ASSERT_NE(huds, nullptr);
  ASSERT_NE(gc->ExitScript(), nullptr) << "the level scene's exit handler";
  EXPECT_TRUE(gc->ExitScript()->enabled());
  pressBack();
  EXPECT_TRUE(huds->paused);
}

TEST_F(LevelBack, FromTheWinsFirstFrameBackOpensNothing) {
  ASSERT_NE(huds, nullptr);
  meetEveryGoal();
  game.world->tick(scenes_test::kStep);  // the tower starts the win sequence
  ASSERT_TRUE(gc->towerControll->endSecuence);
  EXPECT_FALSE(gc->ExitScript()->enabled());
  EXPECT_FALSE(gc->winSecuenceFire) << "the ending power-ups have not started";
  pressBack();
  EXPECT_FALSE(huds->paused);
  const engine::GameObject* pause = huds->pauseWindow.get();
  EXPECT_TRUE(!pause || !pause->activeInHierarchy()) << "no pause window over the win";
}

}  // namespace
