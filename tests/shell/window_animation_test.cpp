#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui.h"
#include "hud/in_game_window.h"
#include "shell/window_animation.h"

using namespace engine;

namespace {

struct WindowFixture : ::testing::Test {
  World w;
  GameObject& window = w.createObject("window");
  GameObject& a = w.createObject("a", &window);
  GameObject& b = w.createObject("b", &window);
  WindowAnimation& anim = window.addComponent<WindowAnimation>();

  void SetUp() override {
    anim.fadeInDuration = 0.5f;
    anim.delay = 0.2f;
    anim.animatedSections = {{&a.transform()}, {&b.transform()}};
  }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) w.tick(dt);
  }
};

}  // namespace

TEST_F(WindowFixture, SectionsScaleInOneAfterAnotherAndClearIsClosedAfterTheLastStarts) {
  w.tick(0.1f);  // start(): hidden after its scene starts
  EXPECT_FALSE(window.activeSelf());
  anim.ShowWindow();
  EXPECT_TRUE(window.activeSelf());
  EXPECT_TRUE(anim.IsClosed());
  frames(2);  // first section starts after 0.2 s
  EXPECT_GT(a.transform().localScale().x, 0.f);
  EXPECT_EQ(b.transform().localScale().x, 0.f);
  frames(3);
  EXPECT_FALSE(anim.IsClosed());
  frames(10);
  EXPECT_FLOAT_EQ(a.transform().localScale().x, 1.f);
  EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.f);
}

TEST_F(WindowFixture, OverridesAndZeroDurationReachTheCurveEndAtOnce) {
  anim.animatedSections[0].overrideDelay = 0.f;      // starts at once
  anim.animatedSections[0].overrideDuration = 0.f;   // ends on its first frame
  anim.animatedSections[1].overrideDelay = -1.f;     // falls back to the window's delay
  anim.animatedSections[1].overrideTargetScale = 2.f;
  w.tick(0.1f);
  anim.ShowWindow();
  EXPECT_FLOAT_EQ(a.transform().localScale().x, 1.f);
  frames(12);
  EXPECT_FLOAT_EQ(b.transform().localScale().x, 2.f);
}

TEST_F(WindowFixture, AnimatedHideScalesOutAndDeactivatesUnlessStayActive) {
  anim.fadeOutDuration = 0.3f;
  w.tick(0.1f);
  anim.ShowWindow();
  frames(10);
  anim.HideWindow();
  frames(5);
  EXPECT_FALSE(window.activeSelf());
  EXPECT_FLOAT_EQ(window.transform().localScale().x, 0.f);
  anim.stayActive = true;
  anim.ShowWindow();
  anim.HideWindow(true);
  EXPECT_TRUE(window.activeSelf());
}

TEST(BackgroundManager, ClosingAnUpperWindowKeepsTheGradientLevelShown) {
  World w;
  auto& mgrObj = w.createObject("bg");
  auto& mgr = mgrObj.addComponent<BackgroundManager>();
  Image* imgs[3];
  for (int i = 0; i < 3; ++i) {
    imgs[i] = &w.createObject("level" + std::to_string(i), &mgrObj).addComponent<Image>();
    mgr.backgrounds.emplace_back(imgs[i]);
  }
  mgr.backgroundsAlpha.assign(3, 0.f);
  mgr.OpenBackground(1, 0.f, false);
  EXPECT_FLOAT_EQ(imgs[1]->color.a, 1.f);  // the gradient level shows at full alpha
  mgr.OpenBackground(2, 0.2f, false);
  for (int i = 0; i < 4; ++i) {
    w.tick(0.1f);
    EXPECT_FLOAT_EQ(imgs[1]->color.a, 1.f);
  }
  EXPECT_FLOAT_EQ(imgs[2]->color.a, 0.75f);
  EXPECT_FLOAT_EQ(mgr.backgroundsAlpha[1], 1.f);  // covered, still logically open
  mgr.CloseBackground(2, 0.2f, false);
  for (int i = 0; i < 4; ++i) {
    w.tick(0.1f);
    EXPECT_FLOAT_EQ(imgs[1]->color.a, 1.f);
  }
  EXPECT_FALSE(imgs[2]->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(mgr.backgroundsAlpha[2], 0.f);
}

TEST(InGameWindow, OpensAndClosesThroughItsAnimator) {
  World w;
  auto& obj = w.createObject("pauseWindow");
  auto& anim = obj.addComponent<WindowAnimation>();
  auto& win = obj.addComponent<InGameWindow>();
  w.tick(0.1f);
  win.openWindow();
  w.tick(0.1f);
  EXPECT_FALSE(anim.IsClosed());
  win.closeWindow();
  w.tick(0.1f);
  w.tick(0.1f);
  EXPECT_FALSE(obj.activeSelf());
}
