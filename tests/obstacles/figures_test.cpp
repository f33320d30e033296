// The prisoner and 8-ball figure: its states while it waits, falls and lands,
// and its two ways of leaving.
#include "obstacles/figures.h"

#include <gtest/gtest.h>

#include "engine/transform.h"
#include "level/block_fixture.h"

namespace {

using testing_cells::CellWorld;
using testing_cells::RecordingPresentation;
using Kind = WinCondition::conditionType;
using State = JumpAndPuff::State;

// A piece on a cell with one figure whose fall curve stretches y linearly
// (0.5 over a fall fraction of 1) and whose landing takes 0.5 s.
struct Figure {
  // The world is declared first and so destroyed last; piece and fig are plain pointers to objects
  // living in it.
  CellWorld cw;
  WinCondition* piece = nullptr;
  JumpAndPuff* fig = nullptr;
  explicit Figure(Kind kind = Kind::prisoner) {
    Block& b = cw.place(0, 2, 3);
    piece = &cw.attach(b, kind);
    engine::GameObject& g = cw.world.createObject("Figure", &piece->gameObject());
    g.transform().setLocalPosition({0.02f, 0.f, 0.1f});
    g.transform().setLocalScale(glm::vec3(0.5f));
    fig = &g.addComponent<JumpAndPuff>();
    // With a duration of 1 s the fraction equals the seconds fallen, so the stretch added to the
    // 0.5 scale is half the elapsed time: 0.25 after 0.5 s.
    fig->fallScaleYCurve = engine::AnimationCurve::linear(0.f, 0.f, 1.f, 0.5f);
    fig->fallDuration = 1.f;
    fig->endFallScaleYCurve = engine::AnimationCurve::linear(0.f, 0.2f, 1.f, 0.f);
    fig->endFallDuration = 0.5f;
    piece->pins.push_back(&g);
    cw.frame();
  }
  float scaleY() const { return fig->transform().localScale().y; }
};

// The first wait allows either axis, so the test remembers which one it saw and asks only that it
// differs 10 s later.
TEST(JumpAndPuff, WaitsInTheShakeCycleThenShakesInTurn) {
  Figure f;
  EXPECT_EQ(f.fig->state(), State::FirstShake);
  EXPECT_FLOAT_EQ(f.fig->originalScale, 0.5f);
  f.cw.run(16.5f);
  EXPECT_TRUE(f.fig->state() == State::ShakeX || f.fig->state() == State::ShakeY);
  const State first = f.fig->state();
  f.cw.run(10.f);
  EXPECT_NE(f.fig->state(), first) << "shake x and shake y alternate every 10 s";
}

TEST(JumpAndPuff, ASecondFallStartsAfreshFromTheResetPose) {
  Figure f;
  f.piece->OnStartFalling.raise();
  f.cw.run(0.5f);
  EXPECT_EQ(f.fig->state(), State::Falling);
  EXPECT_NEAR(f.scaleY(), 0.5f + 0.25f, 0.02f);
  // Moves the figure off its place, so the position check after the second raise can pass only if
  // the fall resets it.
  f.fig->transform().setLocalPosition({1.f, 1.f, 1.f});

  // The pose is checked with no frame in between: the reset must happen inside the event itself,
  // not at the next update.
  f.piece->OnStartFalling.raise();
  EXPECT_EQ(f.fig->transform().localPosition(), glm::vec3(0.02f, 0.f, 0.1f));
  EXPECT_NEAR(f.fig->transform().localEulerAngles().x, 90.f, 0.01f);
  EXPECT_FLOAT_EQ(f.scaleY(), 0.5f);
  f.cw.run(0.25f);
  EXPECT_NEAR(f.scaleY(), 0.5f + 0.125f, 0.02f) << "the curve starts again at 0";
  // This brings the second fall to 1.75 s, well past the curve's 1 s.
  f.cw.run(1.5f);
  EXPECT_EQ(f.fig->state(), State::Falling) << "the fall squash loops until the landing";
}

TEST(JumpAndPuff, ALandingWithoutAFallStillSquashesThenShakes) {
  Figure f;
  f.piece->OnEndFalling.raise();
  EXPECT_EQ(f.fig->state(), State::Landing);
  // A fifth of the way through the landing the curve stands at 0.16, so the scale is still above
  // 0.5. The next run passes the 0.5 s end.
  f.cw.run(0.1f);
  EXPECT_GT(f.scaleY(), 0.5f);
  f.cw.run(0.5f);
  EXPECT_EQ(f.fig->state(), State::ShakeX);
}

TEST(JumpAndPuff, AReleaseDuringAFallStopsTheSquashAtOnce) {
  Figure f;
  f.piece->OnStartFalling.raise();
  f.cw.run(0.4f);
  f.piece->releasePrisoner();
  EXPECT_EQ(f.fig->state(), State::None);
  EXPECT_FLOAT_EQ(f.scaleY(), 0.5f);
  // Running on shows that the fall animation has really ended, since a live one would stretch y
  // again.
  f.cw.run(0.3f);
  EXPECT_FLOAT_EQ(f.scaleY(), 0.5f);
  // Taken after the release, when the parent has changed. The Ref turns false once the holder is
  // destroyed, which a raw pointer could not show.
  engine::Ref<engine::GameObject> holder(f.fig->gameObject().parent());
  ASSERT_TRUE(holder) << "the figure outlives its piece under a holder of its own";
  EXPECT_NE(holder.get(), &f.piece->gameObject());
  f.cw.run(2.6f);
  EXPECT_FALSE(holder) << "gone 2.5 s after the escape";
}

TEST(JumpAndPuff, AnEightBallJumpEndsWithExactlyOneBreakEffect) {
  Figure f(Kind::pool8);
  // Must exist before the release so that the effects of the jump are recorded.
  RecordingPresentation rec;
  engine::Ref<engine::GameObject> figure(&f.fig->gameObject());
  f.piece->releasePool8();
  f.cw.run(0.4f);
  EXPECT_TRUE(figure);
  f.cw.run(1.f);
  EXPECT_FALSE(figure);
  // Counting, rather than looking for one, catches a doubled effect as well as a missing one.
  int breaks = 0;
  for (const auto& e : rec.effects) breaks += e.name == "particleOnDestroyBlock" ? 1 : 0;
  EXPECT_EQ(breaks, 1);
}

TEST(JumpAndPuff, ADestroyedFigureHearsNoMoreEvents) {
  Figure f;
  EXPECT_TRUE(f.piece->OnStartFalling.hasSubscribers());
  EXPECT_TRUE(f.piece->OnEndFalling.hasSubscribers());
  f.cw.world.destroy(&f.fig->gameObject());
  f.cw.frame();
  EXPECT_FALSE(f.piece->OnStartFalling.hasSubscribers());
  EXPECT_FALSE(f.piece->OnEndFalling.hasSubscribers());
  // Raising both events after the destruction checks that nothing still calls into the figure that
  // is gone.
  f.piece->OnStartFalling.raise();
  f.piece->OnEndFalling.raise();
  f.cw.frame();
}

}  // namespace
