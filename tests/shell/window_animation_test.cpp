/*
 * Shows and hides windows in small worlds ticked by hand, then compares scales, alphas and active
 * flags with the time that has passed. A window must first live through one tick, in which its
 * start hides it; a show after that scales its sections in, one delay after another. The later
 * tests rest on this timing: a repeated show is compared frame by frame with a first one, and
 * further shows are run under an allocation counter. The background levels and the in-game window
 * are driven in the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "hud/counting_allocator.h"
#include "hud/in_game_window.h"
#include "shell/window_animation.h"

using namespace engine;

namespace {

// A window with two child sections. The world is declared first because the references after it
// are initialised from it in order of declaration, and it must outlive them.
struct Window {
  World w;
  GameObject& window = w.createObject("window");
  GameObject& a = w.createObject("a", &window);
  GameObject& b = w.createObject("b", &window);
  WindowAnimation& anim = window.addComponent<WindowAnimation>();

  Window() {
    // With the usual step of 0.1 s, the delay is over after two ticks and a fade takes five.
    anim.fadeInDuration = 0.5f;
    anim.delay = 0.2f;
    anim.animatedSections = {{&a.transform()}, {&b.transform()}};
  }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) w.tick(dt);
  }
};

// Window is kept apart from the gtest base so that a test can also build several by hand, as the
// reshow test does with two.
struct WindowFixture : ::testing::Test, Window {};

}  // namespace

TEST_F(WindowFixture, SectionsScaleInOneAfterAnotherAndClearIsClosedAfterTheLastStarts) {
  w.tick(0.1f);  // start(): hidden after its scene starts
  EXPECT_FALSE(window.activeSelf());
  anim.ShowWindow();
  EXPECT_TRUE(window.activeSelf());
  // A window that has just been shown is active yet still counts as closed; that changes once its
  // last section has started, which is the case 0.5 s after the show.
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
  // No tick lies between the show and this check: a section with neither delay nor duration
  // reaches its end inside ShowWindow itself.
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
  // Five frames are 0.5 s, enough for the 0.3 s fade out to finish and switch the object off.
  frames(5);
  EXPECT_FALSE(window.activeSelf());
  EXPECT_FLOAT_EQ(window.transform().localScale().x, 0.f);
  anim.stayActive = true;
  anim.ShowWindow();
  // With stayActive set, even the immediate hide leaves the object active.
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
  // One alpha per background, under the same index; all levels start closed.
  mgr.backgroundsAlpha.assign(3, 0.f);
  mgr.OpenBackground(1, 0.f, false);
  EXPECT_FLOAT_EQ(imgs[1]->color.a, 1.f);  // the gradient level shows at full alpha
  mgr.OpenBackground(2, 0.2f, false);
  // Four frames cover 0.4 s, twice the fade, so level 1 is checked both while level 2 fades and
  // after it has settled.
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
  // The first tick lets the animation's start hide the window; opening has to come after it.
  w.tick(0.1f);
  win.openWindow();
  w.tick(0.1f);
  EXPECT_FALSE(anim.IsClosed());
  win.closeWindow();
  w.tick(0.1f);
  w.tick(0.1f);
  EXPECT_FALSE(obj.activeSelf());
}

namespace {

/// Both sections' scales, frame by frame, from a show until the window is open.
std::vector<std::pair<float, float>> opening(Window& f, int frames) {
  std::vector<std::pair<float, float>> out;
  for (int i = 0; i < frames; ++i) {
    // Scales are noted before the tick, so the first pair is the state ShowWindow itself left
    // behind.
    out.emplace_back(f.a.transform().localScale().x, f.b.transform().localScale().x);
    f.w.tick(0.05f);
  }
  return out;
}

// What happened to a window before the show under test. hiddenBetween counts only if there was an
// earlier show, that is, if framesBefore is not -1.
struct ReshowCase {
  const char* name;
  int framesBefore;  ///< frames of an earlier show before this one; -1: none
  bool hiddenBetween;
  float delay;  ///< the window's delay for this show
};

class WindowReshow : public ::testing::TestWithParam<ReshowCase> {};

}  // namespace

// A window shown again, after an opening or in the middle of one, opens as a
// window shown for the first time with the same settings.
TEST_P(WindowReshow, OpensFrameByFrameAsAFirstShow) {
  const ReshowCase& c = GetParam();
  Window first;
  first.anim.delay = c.delay;
  first.w.tick(0.05f);
  first.anim.ShowWindow();
  // 30 steps of 0.05 s are 1.5 s. Even the longest case fits: two delays of 0.45 s and a fade of
  // 0.5 s make 1.4 s.
  const auto expected = opening(first, 30);

  Window again;
  again.w.tick(0.05f);
  if (c.framesBefore >= 0) {
    again.anim.ShowWindow();
    // Used here just to pass the time; the scales it returns are dropped.
    opening(again, c.framesBefore);
    if (c.hiddenBetween) {
      again.anim.HideWindow(true);
      again.w.tick(0.05f);
    }
  }
  // Set after the earlier show, which ran with the default 0.2 s, so the case's delay applies to
  // the show under test.
  again.anim.delay = c.delay;
  again.anim.ShowWindow();
  // The floats are compared exactly. Both windows take the same steps, so any difference means
  // that progress or scale from the earlier show has leaked into this one.
  EXPECT_EQ(opening(again, 30), expected);
}

// In the case with another delay, two frames are 0.1 s, less than the old 0.2 s, so no section has
// started yet. If the old wait lived on, the sections would start before 0.45 s and the lists
// would differ.
INSTANTIATE_TEST_SUITE_P(Shows, WindowReshow,
                         ::testing::Values(ReshowCase{"First", -1, false, 0.2f},
                                           ReshowCase{"AfterItOpenedAndClosed", 30, true, 0.2f},
                                           ReshowCase{"DuringItsOpening", 3, false, 0.2f},
                                           ReshowCase{"BeforeItsFirstSectionWithAnotherDelay", 2, false, 0.45f},
                                           ReshowCase{"ClosedDuringItsOpening", 2, true, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowFixture, ShowsAfterItsFirstFrameMakeNoHeapBlock) {
  // Another window opens first, so the process's routine frames are at hand.
  GameObject& other = w.createObject("other");
  auto& otherAnim = other.addComponent<WindowAnimation>();
  otherAnim.animatedSections = {{&w.createObject("c", &other).transform()}, {&w.createObject("d", &other).transform()}};
  // The same timing and number of sections as the window under test, so the warm-up needs as many
  // routines as the counted shows.
  otherAnim.fadeInDuration = anim.fadeInDuration;
  otherAnim.delay = anim.delay;
  w.tick(0.05f);
  otherAnim.ShowWindow();
  frames(10);
  // Counting starts after the warm-up and covers two full rounds of show, run and immediate hide,
  // including the first show of this window.
  counting_allocator::begin();
  for (int i = 0; i < 2; ++i) {
    anim.ShowWindow();
    frames(10);
    anim.HideWindow(true);
    w.tick(0.1f);
  }
  EXPECT_EQ(counting_allocator::end(), 0);
  // Runs outside the count and proves that the rounds above were not free merely because the
  // window had stopped animating.
  anim.ShowWindow();
  frames(10);
  EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.f) << "it still opens";
}
