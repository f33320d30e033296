// The home tutorial's small animations on a bare world stepped by hand: the
// two instruction screens take turns and the Play press clears them; the
// banner's lines close in, its colour flashes and the lines go back.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "tutorial/animations_view_tutorial.h"

namespace {

constexpr float kStep = 1.f / 60.f;

struct Bare {
  engine::World world;
  void run(float seconds) {
    for (float t = 0.f; t < seconds - 1e-4f; t += kStep) world.tick(kStep);
  }
  engine::GameObject& object(const char* name, float scale = 1.f, bool active = true) {
    engine::GameObject& g = world.createObject(name);
    g.transform().setLocalScale(glm::vec3(scale));
    g.setActive(active);
    return g;
  }
};

float sx(const engine::GameObject& g) { return g.transform().localScale().x; }

TEST(InstructionScreens, TakeTurnsAndThePlayPressClearsThem) {
  Bare b;
  animationsViewTutorial& a = b.object("Screens").addComponent<animationsViewTutorial>();
  engine::GameObject& start = b.object("Start", 1.f, false);
  engine::GameObject& startText = b.object("StartText", 0.f);
  engine::GameObject& startHand = b.object("StartHand", 0.f);
  engine::GameObject& game = b.object("Game", 1.f, false);
  engine::GameObject& gameText = b.object("GameText", 0.f);
  engine::GameObject& gameHand = b.object("GameHand", 0.f);
  a.startTutorial.reset(&start);
  a.instructionsStart.reset(&startText);
  a.pointerStart.reset(&startHand);
  a.gametutorial.reset(&game);
  a.instructionGame.reset(&gameText);
  a.pointerGame.reset(&gameHand);

  a.AnimationStartsTutorial();
  EXPECT_TRUE(start.activeSelf());
  b.run(0.3f);
  EXPECT_EQ(sx(startText), 1.f);
  EXPECT_EQ(sx(startHand), 1.f);
  EXPECT_TRUE(game.activeSelf());  // the second screen comes with them
  b.run(1.1f);  // a second later the first screen's contents go, and it hides
  EXPECT_EQ(sx(startText), 0.f);
  EXPECT_EQ(sx(startHand), 0.f);
  EXPECT_FALSE(start.activeSelf());
  EXPECT_EQ(sx(gameText), 0.f);
  b.run(0.3f);
  EXPECT_EQ(sx(gameText), 1.f);
  EXPECT_EQ(sx(gameHand), 1.f);
  EXPECT_EQ(gameHand.transform().localScale().y, 0.f);  // only its width opens

  a.sendGame();
  b.run(0.1f);
  EXPECT_EQ(sx(gameText), 0.f);
  EXPECT_EQ(sx(gameHand), 0.f);
  EXPECT_FALSE(game.activeSelf());
}

TEST(Banner, LinesCloseInFlashAndGoBack) {
  Bare b;
  engine::GameObject& root = b.object("Banner", 1.f, false);
  animationPrueba& a = root.addComponent<animationPrueba>();
  engine::GameObject& top = b.object("LinesTop");
  engine::GameObject& bottom = b.object("LinesBottom");
  engine::GameObject& topPos = b.object("TopPos");
  engine::GameObject& botPos = b.object("BotPos");
  top.transform().setLocalPosition({0.f, 80.f, 0.f});
  bottom.transform().setLocalPosition({0.f, -80.f, 0.f});
  topPos.transform().setLocalPosition({0.f, 80.f, 0.f});
  botPos.transform().setLocalPosition({0.f, -80.f, 0.f});
  engine::Image& back = b.object("BackColor").addComponent<engine::Image>();
  back.color.a = 0.f;
  a.LinesTop.reset(&top);
  a.LinesBottom.reset(&bottom);
  a.topPos.reset(&topPos);
  a.botPos.reset(&botPos);
  a.BackColor.reset(&back);

  root.setActive(true);  // shown: the lines close in after a second
  b.run(1.35f);
  EXPECT_FLOAT_EQ(top.transform().localPosition().y, 0.f);
  EXPECT_FLOAT_EQ(bottom.transform().localPosition().y, 0.f);
  b.run(0.1f);
  EXPECT_FLOAT_EQ(back.color.a, 1.f);
  b.run(1.f);
  EXPECT_FLOAT_EQ(back.color.a, 0.f);
  EXPECT_FLOAT_EQ(top.transform().localPosition().y, 80.f);
  EXPECT_FLOAT_EQ(bottom.transform().localPosition().y, -80.f);
}

}  // namespace
