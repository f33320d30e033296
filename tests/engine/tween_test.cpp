/*
 * Drives the tween service through a real World and checks what it writes to transforms, widgets,
 * materials and plain variables. A test starts tweens on the shared fixture, chains their settings
 * before the first tick, advances the clock frame by frame and then compares values, callback
 * counts and live-tween counts. The start calls return a Tween reference for that chaining; where
 * a test asks later whether a tween is alive, it converts the reference to a TweenHandle. Larger
 * groups of cases sit in tables of lambdas and expected numbers, each run by a single
 * parameterised test body. Frame times are mostly binary fractions, which is why many results can
 * be compared for exact equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/math_util.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/ui.h"

using namespace engine;

namespace {

// Quarter and power-of-two steps keep the accumulated clock exact.
constexpr float kStep = 0.125f;

// GoogleTest builds a new fixture for each test, so world, tween pool and object start fresh.
// Members initialise in declaration order: the world has to stay first, because the references
// below it are taken from it.
class TweenFixture : public testing::Test {
 protected:
  World w;
  Tweens& tw = w.service<Tweens>();
  GameObject& obj = w.createObject("box");
  Transform& t = obj.transform();

  // Rounds to whole frames, so 0.25 s at the default step is 2 ticks and 0.5 s is 4. Callers pass
  // multiples of the step; a remainder would be rounded away and the samples taken at the wrong
  // time.
  void run(float seconds, float dt = kStep) {
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) w.tick(dt);
  }
};

// A quaternion and its negation are the same rotation, hence the absolute value of the dot
// product. That dot is the cosine of half the angle between them, so the default tolerance of 1e-4
// accepts about 1.6 degrees and 1e-6 about 0.16.
bool sameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
  return std::fabs(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.f) < eps;
}

std::string eulerText(const glm::quat& q) {
  const glm::vec3 e = quatToEuler(q);
  return std::to_string(e.x) + ", " + std::to_string(e.y) + ", " + std::to_string(e.z);
}

// --- values over time ----------------------------------------------------------

struct EaseOverTime {
  const char* name;
  // Applied after the tween is made and before its first tick. The default row leaves the tween
  // untouched, to pin down which ease it gets unasked.
  std::function<void(Tween&)> configure;
  std::function<float(float)> weight;  ///< expected eased weight at progress p
};

// Built on first call, so its lifetime does not depend on the order in which the tables are
// initialised. The middle key lifts the curve to 1.5 at half time, so a move from 2 to 10 passes
// through 14 before it settles on 10.
const AnimationCurve& pulseCurve() {
  static const AnimationCurve c{{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.5f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}};
  return c;
}

// Apart from the linear row, the expected weights come from the same ease and curve functions the
// engine offers. The table therefore checks how a tween applies an ease over time, not the shape
// of the ease itself.
const std::vector<EaseOverTime> kEaseOverTime = {
    {"Default", [](Tween&) {}, [](float p) { return evaluate(Ease::OutQuad, p); }},
    {"Linear", [](Tween& x) { x.setEase(Ease::Linear); }, [](float p) { return p; }},
    {"InCubic", [](Tween& x) { x.setEase(Ease::InCubic); }, [](float p) { return evaluate(Ease::InCubic, p); }},
    {"OutBackWithOvershoot", [](Tween& x) { x.setEase(Ease::OutBack, 1.f, -1.f); },
     [](float p) { return evaluate(Ease::OutBack, p, 1.f, -1.f); }},
    {"OutElastic", [](Tween& x) { x.setEase(Ease::OutElastic); },
     [](float p) { return evaluate(Ease::OutElastic, p); }},
    {"Curve", [](Tween& x) { x.setEase(pulseCurve()); }, [](float p) { return pulseCurve().evaluate(p); }},
};

// The parameter interface adds GetParam to the shared fixture, so the one test body runs once per
// table row, each time in a fresh world.
class TweenEaseOverTime : public TweenFixture, public testing::WithParamInterface<EaseOverTime> {};

}  // namespace

// The move spans 8 units from 2, so a weight of 0.5 must read 6. The other axis has a non-zero
// value to show that a single-axis move leaves it alone.
TEST_P(TweenEaseOverTime, ValueFollowsTheEaseAndEndsExactly) {
  const EaseOverTime& c = GetParam();
  t.setPosition({2.f, 5.f, 0.f});
  Tween& x = tw.doMoveX(t, 10.f, 1.f);
  c.configure(x);
  // The handle can still be asked after the tween has ended, when the reference may name a slot
  // that has been given up.
  const TweenHandle h = x;
  // Stops one frame short of the end: up to here rounding is tolerated, while the eighth frame is
  // checked for the exact target.
  for (int step = 1; step < 8; ++step) {
    w.tick(kStep);
    const float p = kStep * static_cast<float>(step);
    EXPECT_NEAR(t.position().x, 2.f + 8.f * c.weight(p), 1e-4f) << "at " << p;
    EXPECT_EQ(t.position().y, 5.f) << "one axis only";
  }
  w.tick(kStep);
  // Exact on purpose. Whatever rounding the ease has at progress 1, the tween must leave the
  // target value itself.
  EXPECT_EQ(t.position().x, 10.f);
  EXPECT_FALSE(h.isActive());
}

INSTANTIATE_TEST_SUITE_P(Eases, TweenEaseOverTime, testing::ValuesIn(kEaseOverTime),
                         [](const testing::TestParamInfo<EaseOverTime>& i) { return std::string(i.param.name); });

TEST_F(TweenFixture, DelayedTweenReadsItsStartWhenItBeginsToPlay) {
  std::vector<std::string> calls;
  const TweenHandle h = tw.doScale(t, 2.f, 0.5f)
                            .setDelay(0.5f)
                            .setEase(Ease::Linear)
                            .onStart([&] { calls.push_back("start"); })
                            .onUpdate([&] { calls.push_back("update"); })
                            .onComplete([&] { calls.push_back("complete"); });
  w.tick(0.25f);
  EXPECT_TRUE(h.isActive());
  EXPECT_FALSE(h.isPlaying());
  EXPECT_TRUE(calls.empty());

  t.setLocalScale(glm::vec3(3.f));  // set by someone else during the delay
  // This frame uses up the delay with nothing left over. The tween starts, reads the scale of 3,
  // and has not moved it yet.
  w.tick(0.25f);
  EXPECT_TRUE(h.isPlaying());
  EXPECT_EQ(t.localScale(), glm::vec3(3.f));
  w.tick(0.25f);
  // Halfway from 3 to 2. A start read when the tween was made would have been 1 and would give 1.5
  // here.
  EXPECT_FLOAT_EQ(t.localScale().x, 2.5f);
  w.tick(0.25f);
  EXPECT_EQ(t.localScale(), glm::vec3(2.f));
  // Two updates are expected for the three frames from the start to the end, and onStart comes
  // before the first of them.
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "update", "complete"}));
}

namespace {

// Starts a tween from inside a component's frame step.
struct StartsTween : Component {
  // Without this flag each further frame would add another tween on the same axis and spoil the
  // reading.
  bool done = false;
  void update() override {
    if (done) return;
    done = true;
    world().service<Tweens>().doMoveX(transform(), 1.f, 1.f).setEase(Ease::Linear);
  }
};

}  // namespace

// If the new tween also received the frame it was made in, x would be 0.25 after the first tick
// and 0.5 after the second.
TEST_F(TweenFixture, TweenMadeDuringAFrameFirstAdvancesOnTheNext) {
  obj.addComponent<StartsTween>();
  w.tick(0.25f);  // the component's first update makes the tween
  EXPECT_EQ(t.position().x, 0.f);
  w.tick(0.25f);
  EXPECT_FLOAT_EQ(t.position().x, 0.25f);
}

TEST_F(TweenFixture, UnscaledTweensIgnoreTheTimeScale) {
  GameObject& other = w.createObject("other");
  tw.doMoveX(t, 1.f, 1.f).setEase(Ease::Linear);
  // The flag puts this tween on unscaled time; the one above stays on scaled time with the same
  // length and target, so the two can be compared directly.
  tw.doMoveX(other.transform(), 1.f, 1.f).setEase(Ease::Linear).setUpdate(true);
  // A scale of zero freezes the first tween at 0 while the unscaled one covers half its way.
  w.setTimeScale(0.f);
  run(0.5f);
  EXPECT_EQ(t.position().x, 0.f);
  EXPECT_FLOAT_EQ(other.transform().position().x, 0.5f);
  // At double speed the quarter second counts as 0.5 for the scaled tween, which goes from 0 to
  // 0.5. The other advances by the plain 0.25, from 0.5 to 0.75.
  w.setTimeScale(2.f);
  run(0.25f);
  EXPECT_FLOAT_EQ(t.position().x, 0.5f);
  EXPECT_FLOAT_EQ(other.transform().position().x, 0.75f);
}

// --- loops ------------------------------------------------------------------------

namespace {

struct LoopCase {
  const char* name;
  // Counts passes in total, not extra repeats: 2 with a one-second tween ends at 2 s. The row with
  // -1 goes on without an end.
  int loops;
  LoopType type;
  // Times must rise and be multiples of the fixture's step, because the test runs the difference
  // between neighbours.
  std::vector<std::pair<float, float>> samples;  ///< (time, expected x)
  bool aliveAtEnd;
};

// Each pass lasts one second. In a yoyo the odd passes run backwards: 9.75 s is three quarters
// through the tenth pass, which goes from 1 to 0, so x is 0.25. Incremental passes continue from
// where the last one ended, so 2.5 s gives 2 plus 0.5.
const std::vector<LoopCase> kLoops = {
    {"RestartTwice", 2, LoopType::Restart, {{0.5f, 0.5f}, {1.25f, 0.25f}, {1.75f, 0.75f}, {2.f, 1.f}}, false},
    {"YoyoTwice", 2, LoopType::Yoyo, {{0.5f, 0.5f}, {1.25f, 0.75f}, {2.f, 0.f}}, false},
    {"YoyoForEver", -1, LoopType::Yoyo, {{1.25f, 0.75f}, {2.25f, 0.25f}, {9.75f, 0.25f}}, true},
    {"IncrementalThrice", 3, LoopType::Incremental, {{1.5f, 1.5f}, {2.5f, 2.5f}, {3.f, 3.f}}, false},
};

class TweenLoops : public TweenFixture, public testing::WithParamInterface<LoopCase> {};

}  // namespace

TEST_P(TweenLoops, RepeatsAsAsked) {
  const LoopCase& c = GetParam();
  int completes = 0;
  const TweenHandle h =
      tw.doMoveX(t, 1.f, 1.f).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete([&] { ++completes; });
  float now = 0.f;
  for (const auto& [time, x] : c.samples) {
    run(time - now);
    now = time;
    EXPECT_NEAR(t.position().x, x, 1e-5f) << "at " << time;
  }
  EXPECT_EQ(h.isActive(), c.aliveAtEnd);
  // Completion belongs to the tween as a whole: three passes still give one call, and an endless
  // tween has given none.
  EXPECT_EQ(completes, c.aliveAtEnd ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Types, TweenLoops, testing::ValuesIn(kLoops),
                         [](const testing::TestParamInfo<LoopCase>& i) { return std::string(i.param.name); });

// --- control ------------------------------------------------------------------------

TEST_F(TweenFixture, KillCompleteAndStaleHandles) {
  int completes = 0;
  // Starts from wherever x is at the time and goes to 4, so what a test sees depends on the
  // position left by the tween before. The counter is shared by the tweens made here.
  auto make = [&] {
    return TweenHandle(tw.doMoveX(t, 4.f, 1.f).setEase(Ease::Linear).onComplete([&] { ++completes; }));
  };

  TweenHandle a = make();
  run(0.25f);
  a.kill();
  EXPECT_FALSE(a.isActive());
  EXPECT_EQ(completes, 0);
  EXPECT_FLOAT_EQ(t.position().x, 1.f);  // left where it was
  run(0.25f);
  EXPECT_FLOAT_EQ(t.position().x, 1.f);

  // The new tween may reuse the dead one's slot; the old handle stays dead.
  TweenHandle b = make();
  // Both calls go through the dead handle. If a handle identified just the slot, they would end b
  // or push it to its target.
  a.kill();
  a.complete();
  EXPECT_TRUE(b.isActive());

  b.complete();
  EXPECT_EQ(t.position().x, 4.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(b.isActive());

  TweenHandle c = make();
  // b has already left x at 4, so the unchanged counter is what this call shows.
  c.complete(false);  // jumps without the callback
  EXPECT_EQ(completes, 1);
  // Back to zero, so that the jump to 4 made by killing with completion can be seen.
  t.setPosition(glm::vec3(0.f));
  TweenHandle d = make();
  d.kill(true);  // kill with completion
  EXPECT_EQ(t.position().x, 4.f);
  EXPECT_EQ(completes, 2);

  EXPECT_FALSE(TweenHandle{}.isActive());
  EXPECT_EQ(tw.activeCount(), 0);
}

// A Tween& kept past its tween's end still reaches the slot; what it writes
// there must not shape the tween made in that slot next.
struct StaleWrite {
  const char* name;
  // The counter is for the callback row; the others ignore it. It lets the test show that
  // callbacks left in a slot are not run later.
  std::function<void(Tween&, int&)> write;
};

// Each row writes something that differs from what a fresh tween has: the default ease, no delay,
// one pass, scaled time, the transform as target, id 0 and no callbacks. A setting that leaked
// would therefore change one of the values checked.
const std::vector<StaleWrite> kStaleWrites = {
    {"Ease", [](Tween& s, int&) { s.setEase(Ease::InCubic); }},
    {"EaseWithParameters", [](Tween& s, int&) { s.setEase(Ease::OutBack, 4.f); }},
    {"Curve", [](Tween& s, int&) { s.setEase(pulseCurve()); }},
    {"Delay", [](Tween& s, int&) { s.setDelay(0.5f); }},
    {"Loops", [](Tween& s, int&) { s.setLoops(3, LoopType::Yoyo); }},
    {"Unscaled", [](Tween& s, int&) { s.setUpdate(true); }},
    {"TargetAndId", [](Tween& s, int&) { s.setTarget(&s).setId(7); }},
    {"Callbacks",
     [](Tween& s, int& calls) {
       s.onStart([&calls] { ++calls; }).onUpdate([&calls] { ++calls; }).onComplete([&calls] { ++calls; });
     }},
};

class TweenStaleWrite : public TweenFixture, public testing::WithParamInterface<StaleWrite> {};

// Lets a tween end, writes through the old reference, then starts a plain tween in the same slot
// and checks that it behaves as if nothing had been written.
TEST_P(TweenStaleWrite, DoesNotReachTheNextTweenInItsSlot) {
  // The slot is freed in two ways, by running out inside a tick and by a kill outside one. Both
  // must give a clean start to the next tween.
  for (const bool inFrame : {false, true}) {
    SCOPED_TRACE(inFrame ? "ended in a frame" : "killed between frames");
    // The first round leaves x at 3 and the time scale at a half, so both are put back before the
    // next.
    t.setPosition(glm::vec3(0.f));
    w.setTimeScale(1.f);
    int calls = 0;
    Tween* stale = &tw.doMoveX(t, 1.f, 0.25f).setEase(Ease::Linear);
    // The full 0.25 s lets the tween finish by itself; a single step leaves it halfway, to be
    // killed by the next line.
    run(inFrame ? 0.25f : kStep);
    if (!inFrame) stale->kill();
    ASSERT_EQ(tw.activeCount(), 0);
    GetParam().write(*stale, calls);

    w.setTimeScale(0.5f);  // an unscaled tween would run twice as fast
    Tween& next = tw.doMoveX(t, 3.f, 1.f);  // the default ease
    // Guards the premise. If the pool handed out another slot, the checks below would pass without
    // proving anything.
    ASSERT_EQ(&next, stale);  // the freed slot is taken again
    const float from = t.position().x;
    run(1.f);  // half the tween at this time scale
    // After the killed tween the start is 0.5, after the finished one it is 1. With the quadratic
    // ease-out at half time being 0.75, the latter gives 1 + 2 * 0.75 = 2.5. A leaked delay, ease,
    // curve or unscaled clock would give another number.
    EXPECT_FLOAT_EQ(t.position().x, from + (3.f - from) * evaluate(Ease::OutQuad, 0.5f));
    EXPECT_EQ(next.id(), 0);
    EXPECT_EQ(next.target(), static_cast<const void*>(&t));
    run(1.f);
    EXPECT_FLOAT_EQ(t.position().x, 3.f);
    EXPECT_EQ(tw.activeCount(), 0);  // played once
    // Counts calls to the three callbacks written late; the new tween has started, updated and
    // completed by now.
    EXPECT_EQ(calls, 0);
  }
  w.setTimeScale(1.f);
}

INSTANTIATE_TEST_SUITE_P(Writes, TweenStaleWrite, testing::ValuesIn(kStaleWrites),
                         [](const testing::TestParamInfo<StaleWrite>& i) { return std::string(i.param.name); });

TEST_F(TweenFixture, GrowingThePoolKeepsLiveTweensAndHeldHandles) {
  std::vector<Transform*> flying;
  std::vector<TweenHandle> held;
  for (int i = 0; i < 4; ++i) {
    flying.push_back(&w.createObject("flying").transform());
    held.emplace_back(tw.doMoveX(*flying.back(), 4.f, 1.f).setEase(Ease::Linear));
  }
  // Grown from a tween's own callback, beside one killed in the same frame.
  TweenHandle dead = tw.doMoveY(t, 4.f, 1.f).setEase(Ease::Linear);
  // One step long, so it completes in the first tick. The kill and the growth then happen while
  // the service is in the middle of stepping its tweens, and whatever place it holds in the pool
  // has to survive that.
  tw.doMoveZ(t, 1.f, kStep).onComplete([&] {
    dead.kill();
    tw.reserve(400);
  });
  run(0.25f);
  ASSERT_FALSE(dead.isActive());
  // Read after the kill instead of computed, since the value matters less than the fact that it
  // stays the same from here on.
  const float deadY = t.position().y;
  for (const TweenHandle& h : held) EXPECT_TRUE(h.isActive());
  // More at once than the pool held: none takes a live tween's slot, and the
  // held handles still reach their own tweens only.
  std::vector<Transform*> more;
  for (int i = 0; i < 300; ++i) {
    more.push_back(&w.createObject("more").transform());
    tw.doMoveX(*more.back(), 2.f, 0.5f);
  }
  // Killed at 0.25 s of a one-second move to 4, which is why this object must still be at 1 at the
  // end while its neighbours reach 4.
  held[1].kill();
  EXPECT_FALSE(dead.isActive());
  // Long enough for both groups: the first flights have 0.75 s left and the new ones need 0.5 s.
  run(1.f);
  for (int i : {0, 2, 3}) EXPECT_FLOAT_EQ(flying[static_cast<std::size_t>(i)]->position().x, 4.f) << i;
  EXPECT_FLOAT_EQ(flying[1]->position().x, 1.f);
  EXPECT_EQ(t.position().y, deadY);
  for (std::size_t i = 0; i < more.size(); ++i) EXPECT_FLOAT_EQ(more[i]->position().x, 2.f) << i;
  EXPECT_EQ(tw.activeCount(), 0);
}

TEST_F(TweenFixture, CompletingBeforeTheDelayStillStartsAndEnds) {
  std::vector<std::string> calls;
  TweenHandle h = tw.doScale(t, 0.f, 1.f)
                      .setDelay(5.f)
                      .onStart([&] { calls.push_back("start"); })
                      .onComplete([&] { calls.push_back("complete"); });
  // No tick has run and the whole delay is still ahead. Completing has to start the tween first,
  // so that onStart is not skipped, and then jump to the target.
  h.complete();
  EXPECT_EQ(t.localScale(), glm::vec3(0.f));
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenFixture, ControlByTargetIdAndObject) {
  GameObject& other = w.createObject("other");
  Image& image = obj.addComponent<Image>();
  int completes = 0;
  tw.doMoveX(t, 1.f, 1.f).onComplete([&] { ++completes; });
  tw.doScale(t, 2.f, 1.f);
  tw.doFade(image, 0.f, 1.f).setId(7);
  // Moves the other object but is filed under the image. Calls by target go by this key and not by
  // the object being moved.
  tw.doMoveX(other.transform(), 1.f, 1.f).setTarget(&image);
  // The long delay keeps this one waiting for the whole test. It counts as active but not as
  // playing, which explains 5 against 4 below.
  tw.doMoveY(other.transform(), 1.f, 1.f).setDelay(3.f);
  EXPECT_EQ(tw.tweensOf(&t), 2);
  EXPECT_EQ(tw.tweensOf(&image), 2);  // one by an explicit target key
  run(0.5f);
  EXPECT_EQ(tw.activeCount(), 5);
  EXPECT_EQ(tw.playingCount(), 4);

  // Reaches both tweens keyed to the transform and returns how many it ended. The false argument
  // holds back their completion callbacks, so the counter stays at 0.
  EXPECT_EQ(tw.completeTweensOf(&t, false), 2);
  EXPECT_EQ(t.position().x, 1.f);
  EXPECT_EQ(t.localScale(), glm::vec3(2.f));
  EXPECT_EQ(completes, 0);

  // Takes the fade, leaving the move filed under the image as the one match for the next call.
  EXPECT_EQ(tw.killById(7), 1);
  EXPECT_EQ(tw.killTweensOf(&image), 1);
  // A null target matches nothing; it is not a way to ask for tweens at large.
  EXPECT_EQ(tw.killTweensOf(nullptr), 0);
  EXPECT_EQ(tw.activeCount(), 1);

  tw.doLocalMoveZ(t, 1.f, 1.f);
  tw.doFade(image, 0.f, 1.f);
  // Everything on the object: its transform and its components, not others.
  EXPECT_EQ(tw.killTweensOn(obj), 2);
  EXPECT_EQ(tw.activeCount(), 1);
  tw.killAll();
  EXPECT_EQ(tw.activeCount(), 0);
}

TEST_F(TweenFixture, RewindWritesTheStartBackAndEnds) {
  t.setLocalPosition({1.f, 2.f, 3.f});
  tw.doPunchPosition(t, glm::vec3(0.5f), 1.f);
  tw.doScale(t, 3.f, 1.f).setEase(Ease::Linear);
  // Also counted by the rewind, which returns 3. Its start has not been read yet, so writing one
  // back would overwrite the scale with a value that was never there.
  tw.doScale(t, 5.f, 1.f).setDelay(2.f);  // not started: nothing to write back
  run(0.25f);
  // Makes sure the punch has moved the object, as otherwise a rewind that did nothing would pass
  // too.
  EXPECT_NE(t.localPosition(), glm::vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(tw.rewindTweensOf(&t), 3);
  EXPECT_EQ(t.localPosition(), glm::vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(t.localScale(), glm::vec3(1.f));
  EXPECT_EQ(tw.activeCount(), 0);
}

// --- lifetime -----------------------------------------------------------------------

TEST_F(TweenFixture, TweensDieWithTheirObjectComponentOrMaterial) {
  // Sets up five tweens whose targets go away in different ways: two with a whole object, one with
  // a single component, one with a material, and one that is left to finish.
  GameObject& doomed = w.createObject("doomed");
  Image& image = doomed.addComponent<Image>();
  int completes = 0;
  tw.doMoveX(doomed.transform(), 1.f, 1.f).onComplete([&] { ++completes; });
  tw.doFade(image, 0.f, 1.f).onComplete([&] { ++completes; });

  SpriteRenderer& sprite = obj.addComponent<SpriteRenderer>();
  tw.doFade(sprite, 0.f, 1.f).onComplete([&] { ++completes; });
  tw.doMoveX(t, 1.f, 1.f);

  auto material = Material::create("glow");
  material->setFloat("_Glow", 0.f);
  tw.doFloat(*material, "_Glow", 1.f, 1.f).onComplete([&] { ++completes; });
  run(0.25f);
  EXPECT_EQ(tw.activeCount(), 5);

  w.destroy(&doomed);
  w.destroy(&sprite);  // the component alone; its object lives on
  // Drops the test's own pointer. A tween that shared ownership of the material would keep it
  // alive and go on running, and the count below would be 2.
  material.reset();
  // The count is taken after further frames, so the test does not demand that the tweens vanish
  // during the destroy calls themselves.
  run(0.25f);
  EXPECT_EQ(tw.activeCount(), 1);
  run(1.f);
  EXPECT_EQ(t.position().x, 1.f);
  // Losing the target is not a completion: none of the four callbacks may run.
  EXPECT_EQ(completes, 0);
}

// A slot freed by one object's tween and taken by another's belongs to the new
// object only: stopping the old object's tweens, by kill or by its end, leaves it.
class TweensOnAnObject : public TweenFixture, public testing::WithParamInterface<bool> {
 protected:
  // The parameter picks between destroying the object and killing its tweens with completion. The
  // two differ in the callbacks: completion runs them, destruction does not.
  void stopAll(GameObject& o) {
    if (GetParam())
      w.destroy(&o);
    else
      tw.killTweensOn(o, true);
  }
};

TEST_P(TweensOnAnObject, StopOnlyThatObjectsTweensWhateverTheSlotHeldBefore) {
  GameObject& a = w.createObject("a");
  GameObject& b = w.createObject("b");
  Image& aImage = a.addComponent<Image>();
  int aCompletes = 0;
  int bCompletes = 0;
  // b's tween takes the slot a's first tween left.
  tw.doMoveX(a.transform(), 5.f, 1.f).kill();
  tw.doMoveX(b.transform(), 2.f, 1.f).onComplete([&] { ++bCompletes; });
  // Killed before it plays, to leave a gap in front of a's tweens. Its effect is checked at the
  // end, where b's y must still be 0.
  Tween& gone = tw.doMoveY(b.transform(), 9.f, 1.f);
  tw.doMoveY(a.transform(), 3.f, 1.f).onComplete([&] {
    ++aCompletes;
    // Made while a's tweens are being stopped: it is not among them.
    tw.doMoveZ(b.transform(), 4.f, 1.f).setEase(Ease::Linear);
  });
  tw.doFade(aImage, 0.f, 1.f).onComplete([&] { ++aCompletes; });
  gone.kill();  // a's tweens move up in the list of live ones
  run(0.25f);
  // A copy, because the object may be gone when it is compared. It shows that a's move was still
  // short of 3 when it was stopped.
  const glm::vec3 aAt = a.transform().position();

  stopAll(a);
  run(1.f);
  EXPECT_EQ(aCompletes, GetParam() ? 0 : 2);
  // The object and its image can be read just in the kill variant; after a destroy these
  // references must not be used.
  if (!GetParam()) {
    EXPECT_EQ(a.transform().position().y, 3.f);  // completed where it was going
    EXPECT_EQ(aImage.color.a, 0.f);
  }
  EXPECT_NE(aAt.y, 3.f);
  EXPECT_EQ(b.transform().position().x, 2.f);
  EXPECT_EQ(b.transform().position().y, 0.f);
  EXPECT_EQ(bCompletes, 1);
  // This move is made inside a completion callback. It exists, and finishes in the second that
  // follows, just when the tweens were completed and not destroyed.
  EXPECT_EQ(b.transform().position().z, GetParam() ? 0.f : 4.f);
  EXPECT_EQ(tw.activeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stopped, TweensOnAnObject, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "ByItsEnd" : "ByKill"; });

TEST_F(TweenFixture, MaterialOutsideASharedPointerIsStillTweenedWithAWarning) {
  LogCapture logs;
  // A stack object has no shared pointer through which its lifetime could be followed, so here the
  // caller must keep it alive until the tween ends. The run below finishes the tween while the
  // material is still in scope.
  Material plain("plain");
  tw.doFade(plain, 0.f, 0.5f);
  EXPECT_TRUE(logs.contains("not held by a shared pointer"));
  run(0.5f);
  EXPECT_EQ(plain.color().a, 0.f);
}

// --- punches and shakes ----------------------------------------------------------------

namespace {

enum class Channel { Position, Scale, Rotation };

// The start rotation matters to the rotation channel alone. Position and scale are returned as
// they are, and the caller subtracts their rest values.
glm::vec3 readChannel(const Transform& t, Channel c, const glm::quat& startRot) {
  switch (c) {
    case Channel::Position:
      return t.localPosition();
    case Channel::Scale:
      return t.localScale();
    case Channel::Rotation: {
      // Degrees turned from the start, each in (-180, 180].
      const glm::vec3 e = quatToEuler(glm::inverse(startRot) * t.localRotation());
      return {deltaAngle(0.f, e.x), deltaAngle(0.f, e.y), deltaAngle(0.f, e.z)};
    }
  }
  return {};
}

struct PunchCase {
  const char* name;
  Channel channel;
  glm::vec3 punch;
  float duration;
  int vibrato;
  // Zero forbids any swing against the punch. Above zero the test asks for a backward swing in
  // proportion to it.
  float elasticity;
};

// Values the game uses: block punch and squash, moves counter, sewing shake.
const std::vector<PunchCase> kPunches = {
    {"BlockScale", Channel::Scale, {1.f / 30.f, 0.05f, 0.05f}, 0.5f, 4, 0.225f},
    {"SquashScale", Channel::Scale, {0.f, -0.1f, 0.1f}, 0.25f, 5, 1.f},
    {"NoElasticity", Channel::Scale, {0.3f, 0.3f, 0.3f}, 0.5f, 5, 0.f},
    {"LivesBarPosition", Channel::Position, {30.f, 0.f, 0.f}, 0.5f, 9, 1.f},
    {"SewingRotation", Channel::Rotation, {0.f, 10.f, 0.f}, 1.5f, 5, 0.3f},
};

class TweenPunch : public TweenFixture, public testing::WithParamInterface<PunchCase> {};

}  // namespace

// Samples the whole swing finely, tracks its extremes along the punch, and checks at the end that
// the object is back where it was.
TEST_P(TweenPunch, SwingsWithinThePunchAndReturnsToRest) {
  const PunchCase& c = GetParam();
  t.setLocalPosition({1.f, 2.f, 3.f});
  t.setLocalScale({1.f, 1.5f, 2.f});
  // A tilted start shows that a rotation punch is added to the current rotation and does not
  // replace it.
  t.setLocalEulerAngles({20.f, 30.f, 0.f});
  const glm::vec3 restPos = t.localPosition();
  const glm::vec3 restScale = t.localScale();
  const glm::quat restRot = t.localRotation();
  // Rotation rests at zero because readChannel already measures it relative to the start.
  const glm::vec3 rest = c.channel == Channel::Position ? restPos : (c.channel == Channel::Scale ? restScale : glm::vec3(0.f));

  Tween* made = nullptr;
  switch (c.channel) {
    case Channel::Position: made = &tw.doPunchPosition(t, c.punch, c.duration, c.vibrato, c.elasticity); break;
    case Channel::Scale: made = &tw.doPunchScale(t, c.punch, c.duration, c.vibrato, c.elasticity); break;
    case Channel::Rotation: made = &tw.doPunchRotation(t, c.punch, c.duration, c.vibrato, c.elasticity); break;
  }
  // Replaces the default ease, so that time runs evenly through the swing.
  made->setEase(Ease::Linear);
  const TweenHandle h = *made;

  // Exact in binary and fine enough to land near the peaks: half a second gives 128 samples.
  const float dt = 1.f / 256.f;
  const float punchLength = glm::length(c.punch);
  float furthest = 0.f;
  float mostAgainst = 0.f;
  while (h.isActive()) {
    w.tick(dt);
    // The frame that ends the tween puts the object back at rest, which the exact comparisons
    // after the loop cover.
    if (!h.isActive()) break;
    const glm::vec3 off = readChannel(t, c.channel, restRot) - rest;
    for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(off[a]), std::fabs(c.punch[a]) + 1e-3f);
    // Signed distance along the punch: for a punch of (30, 0, 0), an offset of -6 on x gives -180
    // / 30 = -6.
    const float along = glm::dot(off, c.punch) / punchLength;
    furthest = std::max(furthest, along);
    mostAgainst = std::min(mostAgainst, along);
  }
  EXPECT_GT(furthest, 0.6f * punchLength) << "the punch moves out";
  if (c.elasticity == 0.f) {
    EXPECT_GE(mostAgainst, -1e-4f) << "no swing against the punch";
  } else {
    // With a punch of 30 and elasticity 1 the swing must reach beyond -1.5 on the other side.
    EXPECT_LT(mostAgainst, -0.05f * punchLength * c.elasticity) << "swings back";
  }
  // Position, scale and rotation are compared whichever one was punched, so a punch that touched
  // another channel would fail as well.
  EXPECT_EQ(t.localPosition(), restPos);
  EXPECT_EQ(t.localScale(), restScale);
  EXPECT_TRUE(sameRotation(t.localRotation(), restRot, 1e-6f));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenPunch, testing::ValuesIn(kPunches),
                         [](const testing::TestParamInfo<PunchCase>& i) { return std::string(i.param.name); });

namespace {

// Each recording has its own world, so two runs differ in nothing but the arguments. The loop
// tests the handle before it ticks, so the last offset stored is the one left by the frame that
// ended the shake.
std::vector<glm::vec3> recordShake(std::uint64_t seed, float duration, const glm::vec3& strength, bool fadeOut) {
  World w;
  Tweens& tw = w.service<Tweens>();
  // Has to come before the shake is made, in case random numbers are drawn at that point.
  tw.seedRandom(seed);
  Transform& t = w.createObject("cam").transform();
  t.setLocalPosition({5.f, 1.f, -2.f});
  const TweenHandle h = tw.doShakePosition(t, duration, strength, 7, 90.f, fadeOut).setEase(Ease::Linear);
  std::vector<glm::vec3> offsets;
  while (h.isActive()) {
    w.tick(1.f / 64.f);
    offsets.push_back(t.localPosition() - glm::vec3(5.f, 1.f, -2.f));
  }
  return offsets;
}

}  // namespace

TEST(TweenShake, StaysWithinStrengthFadesAndReturnsToRest) {
  const glm::vec3 strength{0.02f, 0.f, 0.02f};  // the camera shake
  const float duration = 1.7f;
  const auto offsets = recordShake(1, duration, strength, true);
  // Stops the test here if nothing was recorded, since reading the last element of an empty vector
  // is undefined.
  ASSERT_FALSE(offsets.empty());
  EXPECT_EQ(offsets.back(), glm::vec3(0.f));
  float largest = 0.f;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const glm::vec3& o = offsets[i];
    EXPECT_LE(std::fabs(o.x), strength.x + 1e-6f);
    EXPECT_LE(std::fabs(o.z), strength.z + 1e-6f);
    EXPECT_EQ(o.y, 0.f) << "an axis without strength never moves";
    largest = std::max(largest, std::fabs(o.x));
    // Fading out: past three quarters every point is within a quarter of it.
    const float at = static_cast<float>(i + 1) / 64.f;
    // The first sample is taken after one tick, hence the i + 1 above. For 1.7 s the limit is
    // 1.275 s, first met by the sample at 82 / 64 = 1.28125 s; from there x must stay within about
    // 0.005.
    if (at >= 0.75f * duration) {
      EXPECT_LE(std::fabs(o.x), 0.25f * strength.x + 1e-4f);
    }
  }
  // A shake that never moved would satisfy the limits above, so some sample has to exceed 0.005.
  EXPECT_GT(largest, 0.25f * strength.x) << "it does shake";
}

TEST(TweenShake, SameSeedSameShakeAndNoFadeKeepsItsSize) {
  const glm::vec3 strength{1.f, 1.f, 1.f};
  // Compares the recordings exactly, sample by sample, not within a tolerance.
  EXPECT_EQ(recordShake(42, 1.f, strength, true), recordShake(42, 1.f, strength, true));
  EXPECT_NE(recordShake(42, 1.f, strength, true), recordShake(43, 1.f, strength, true));

  const auto still = recordShake(5, 2.f, strength, false);
  float lateLargest = 0.f;
  // Two seconds give 128 samples. The loop looks at the last quarter, from index 96, and leaves
  // out the final one because it is the return to rest.
  for (std::size_t i = still.size() * 3 / 4; i + 1 < still.size(); ++i)
    lateLargest = std::max(lateLargest, glm::length(still[i]));
  EXPECT_GT(lateLargest, 0.5f) << "without fade-out the last swings stay large";
  EXPECT_EQ(still.back(), glm::vec3(0.f));
}

TEST_F(TweenFixture, RotationAndScaleShakesReturnToRest) {
  t.setLocalEulerAngles({0.f, 45.f, 0.f});
  const glm::quat rot = t.localRotation();
  const TweenHandle r = tw.doShakeRotation(t, 1.f, {0.f, 0.f, 30.f}, 10, 90.f).setEase(Ease::OutCubic);
  // Without fade-out the shake is not shrinking towards rest by itself, so the end of the tween
  // has to restore the scale.
  const TweenHandle s = tw.doShakeScale(t, 1.f, {0.08f, 0.05f, 0.08f}, 1, 90.f, false);
  // Remembers whether any frame showed a turn, so that a shake doing nothing cannot pass as one
  // that returned to rest.
  bool turned = false;
  while (r.isActive() || s.isActive()) {
    w.tick(1.f / 64.f);
    turned = turned || !sameRotation(t.localRotation(), rot);
  }
  EXPECT_TRUE(turned);
  EXPECT_TRUE(sameRotation(t.localRotation(), rot, 1e-6f));
  EXPECT_EQ(t.localScale(), glm::vec3(1.f));
}

// --- rotation modes -----------------------------------------------------------------------

namespace {

struct RotateCase {
  const char* name;
  RotateMode mode;
  // Picks both the call and the rotation read back, so start, target and result are in the same
  // space.
  bool local;
  glm::vec3 startEuler;
  float parentYaw;
  glm::vec3 euler;
  // The midpoint is what tells the modes apart. A turn from 0 to 270 ends the same either way, but
  // is at 315 halfway by the short way and at 135 as written.
  glm::quat atHalf;
  glm::quat atEnd;
};

// Must be defined before the table that multiplies with it, as globals in one source file are
// initialised in order.
const glm::quat kTilt = eulerToQuat({90.f, 0.f, 0.f});

// Multiplying the turn on the right applies it in the tilted object's own axes, on the left in the
// axes outside it; the two AxisAdd rows differ in just that. The spin to 600 is at 300 halfway and
// ends at 600 - 360 = 240.
const std::vector<RotateCase> kRotations = {
    // The short way to 270 is back through 315.
    {"FastTakesTheShortWay", RotateMode::Fast, false, {0, 0, 0}, 0.f, {0, 270, 0}, eulerToQuat({0, 315, 0}),
     eulerToQuat({0, 270, 0})},
    {"BeyondTurnsAsWritten", RotateMode::FastBeyond360, false, {0, 0, 0}, 0.f, {0, 270, 0},
     eulerToQuat({0, 135, 0}), eulerToQuat({0, 270, 0})},
    {"BeyondSpinsPastAFullTurn", RotateMode::FastBeyond360, true, {0, 0, 0}, 0.f, {0, 0, 600},
     eulerToQuat({0, 0, 300}), eulerToQuat({0, 0, 240})},
    {"LocalAxisAdd", RotateMode::LocalAxisAdd, true, {90, 0, 0}, 0.f, {0, 90, 0},
     kTilt * eulerToQuat({0, 45, 0}), kTilt * eulerToQuat({0, 90, 0})},
    {"WorldAxisAdd", RotateMode::WorldAxisAdd, true, {90, 0, 0}, 0.f, {0, 90, 0},
     eulerToQuat({0, 45, 0}) * kTilt, eulerToQuat({0, 90, 0}) * kTilt},
    // A world rotation under a turned parent still reaches the world target.
    {"WorldUnderTurnedParent", RotateMode::Fast, false, {0, 0, 0}, 90.f, {0, 180, 0}, eulerToQuat({0, 135, 0}),
     eulerToQuat({0, 180, 0})},
};

class TweenRotate : public TweenFixture, public testing::WithParamInterface<RotateCase> {};

}  // namespace

TEST_P(TweenRotate, ReachesTheTargetTheWayTheModeSays) {
  const RotateCase& c = GetParam();
  GameObject& parent = w.createObject("parent");
  parent.transform().setLocalEulerAngles({0.f, c.parentYaw, 0.f});
  obj.setParent(&parent, false);
  // Set after parenting, so it is relative to the parent. With the parent turned by 90 and no turn
  // of its own, the object starts at 90 in the world, and halfway to 180 is 135.
  t.setLocalEulerAngles(c.startEuler);
  Tween& x = c.local ? tw.doLocalRotate(t, c.euler, 1.f, c.mode) : tw.doRotate(t, c.euler, 1.f, c.mode);
  x.setEase(Ease::Linear);
  auto read = [&] { return c.local ? t.localRotation() : t.rotation(); };
  run(0.5f);
  EXPECT_TRUE(sameRotation(read(), c.atHalf)) << eulerText(read());
  run(0.5f);
  EXPECT_TRUE(sameRotation(read(), c.atEnd)) << eulerText(read());
}

INSTANTIATE_TEST_SUITE_P(Modes, TweenRotate, testing::ValuesIn(kRotations),
                         [](const testing::TestParamInfo<RotateCase>& i) { return std::string(i.param.name); });

// --- paths -----------------------------------------------------------------------------------

TEST_F(TweenFixture, LinearPathRunsAtConstantSpeedAndLeadsInFromTheObject) {
  // The object stands on the first point, so there is no lead-in. The legs are 1 and 3 long: half
  // the length lies one unit up the second leg, whereas giving each leg equal time would put the
  // object on the corner.
  tw.doPath(t, {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, 1.f, PathType::Linear).setEase(Ease::Linear);
  run(0.5f);
  EXPECT_NEAR(glm::length(t.position() - glm::vec3(1, 1, 0)), 0.f, 1e-5f);  // half of the length 4
  run(0.5f);
  EXPECT_EQ(t.position(), glm::vec3(1, 3, 0));

  // Away from the first point, the path starts where the object is.
  t.setPosition({-1, 0, 0});
  // The lead-in from -1 makes the path 2 long, so a quarter of the time covers 0.5 and ends at
  // -0.5.
  tw.doPath(t, {{0, 0, 0}, {1, 0, 0}}, 1.f, PathType::Linear).setEase(Ease::Linear);
  run(0.25f);
  EXPECT_NEAR(t.position().x, -0.5f, 1e-5f);
  run(0.75f);
  EXPECT_EQ(t.position(), glm::vec3(1, 0, 0));
}

TEST_F(TweenFixture, CatmullRomPathPassesThroughEveryPointEvenly) {
  const std::vector<glm::vec3> points{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
  for (PathMode mode : {PathMode::Full3D, PathMode::TopDown2D, PathMode::Sidescroller2D}) {
    // The previous round ended on the last point. Without this reset the next path would begin
    // with a long lead-in from there.
    t.setPosition(points.front());
    const TweenHandle h = tw.doPath(t, points, 1.f, PathType::CatmullRom, mode, 10).setEase(Ease::Linear);
    // Starts far above any real distance, so the first sample replaces it. The path is a little
    // over 4 long, or roughly 0.034 per frame; a point passed between two samples is then about
    // 0.017 away at most, inside the limit of 0.03.
    std::vector<float> nearest(points.size(), 1e9f);
    std::vector<glm::vec3> samples{t.position()};
    while (h.isActive()) {
      w.tick(1.f / 128.f);
      samples.push_back(t.position());
      for (std::size_t i = 0; i < points.size(); ++i)
        nearest[i] = std::min(nearest[i], glm::length(t.position() - points[i]));
    }
    for (float d : nearest) EXPECT_LT(d, 0.03f);
    EXPECT_EQ(samples.back(), points.back());
    // Equal time steps cover nearly equal distances.
    for (std::size_t i = 2; i + 1 < samples.size(); ++i) {
      const float step = glm::length(samples[i] - samples[i - 1]);
      EXPECT_NEAR(step, glm::length(samples[2] - samples[1]), 0.01f) << "sample " << i;
    }
  }
}

TEST_F(TweenFixture, PathWithoutPointsIsRefused) {
  LogCapture logs;
  // A refused call still returns something that settings can be chained on. The callback fails the
  // test if it is ever run.
  const TweenHandle h = tw.doPath(t, {}, 1.f).setEase(Ease::Linear).onComplete([] { FAIL(); });
  EXPECT_FALSE(h.isActive());
  EXPECT_TRUE(logs.contains("path without points"));
  // Longer than the path would have lasted, to give a wrongly kept tween time to complete.
  run(1.5f);
  EXPECT_EQ(tw.activeCount(), 0);
}

// --- widgets, renderers, materials --------------------------------------------------------------

namespace {

struct TargetCase {
  const char* name;
  std::function<void(GameObject&)> setup;
  // The lambdas in the table spell out their return type, as deduction would drop the reference
  // and try to return a Tween by value.
  std::function<Tween&(Tweens&, GameObject&)> start;
  std::function<float(GameObject&)> read;
  // Checked before the tween starts. Where the setup sets no value itself, this also pins down the
  // component's default.
  float from;
  float to;
};

// The material rows fetch the renderer's material anew for setup, start and read, so they rely on
// getting the same one back each time. The slider's maximum is raised to 10 so that the target of
// 8 lies within its range.
const std::vector<TargetCase> kTargets = {
    {"ImageFade", [](GameObject& g) { g.addComponent<Image>().color = {0.2f, 0.4f, 0.6f, 1.f}; },
     [](Tweens& tw, GameObject& g) -> Tween& { return tw.doFade(*g.getComponent<Image>(), 0.f, 1.f); },
     [](GameObject& g) { return g.getComponent<Image>()->color.a; }, 1.f, 0.f},
    {"TextFade", [](GameObject& g) { g.addComponent<Text>().color = Color::red.withAlpha(0.f); },
     [](Tweens& tw, GameObject& g) -> Tween& { return tw.doFade(*g.getComponent<Text>(), 1.f, 1.f); },
     [](GameObject& g) { return g.getComponent<Text>()->color.a; }, 0.f, 1.f},
    {"SpriteFade", [](GameObject& g) { g.addComponent<SpriteRenderer>(); },
     [](Tweens& tw, GameObject& g) -> Tween& { return tw.doFade(*g.getComponent<SpriteRenderer>(), 0.f, 1.f); },
     [](GameObject& g) { return g.getComponent<SpriteRenderer>()->color.a; }, 1.f, 0.f},
    {"TextMeshFade", [](GameObject& g) { g.addComponent<TextMesh>(); },
     [](Tweens& tw, GameObject& g) -> Tween& { return tw.doFade(*g.getComponent<TextMesh>(), 0.f, 1.f); },
     [](GameObject& g) { return g.getComponent<TextMesh>()->color.a; }, 1.f, 0.f},
    {"CanvasGroupFade", [](GameObject& g) { g.addComponent<CanvasGroup>(); },
     [](Tweens& tw, GameObject& g) -> Tween& { return tw.doFade(*g.getComponent<CanvasGroup>(), 0.55f, 1.f); },
     [](GameObject& g) { return g.getComponent<CanvasGroup>()->alpha; }, 1.f, 0.55f},
    {"MaterialFade", [](GameObject& g) { g.addComponent<MeshRenderer>(); },
     [](Tweens& tw, GameObject& g) -> Tween& {
       return tw.doFade(g.getComponent<MeshRenderer>()->material(), 0.f, 1.f);
     },
     [](GameObject& g) { return g.getComponent<MeshRenderer>()->material().color().a; }, 1.f, 0.f},
    {"MaterialColour", [](GameObject& g) { g.addComponent<MeshRenderer>(); },
     [](Tweens& tw, GameObject& g) -> Tween& {
       return tw.doColor(g.getComponent<MeshRenderer>()->material(), Color::black, 1.f);
     },
     [](GameObject& g) { return g.getComponent<MeshRenderer>()->material().color().g; }, 1.f, 0.f},
    {"ImageColour", [](GameObject& g) { g.addComponent<Image>(); },
     [](Tweens& tw, GameObject& g) -> Tween& {
       return tw.doColor(*g.getComponent<Image>(), Color{0.7f, 0.7f, 0.7f, 1.f}, 1.f);
     },
     [](GameObject& g) { return g.getComponent<Image>()->color.b; }, 1.f, 0.7f},
    {"MaterialFloat", [](GameObject& g) { g.addComponent<MeshRenderer>().material().setFloat("_Glow", 0.5f); },
     [](Tweens& tw, GameObject& g) -> Tween& {
       return tw.doFloat(g.getComponent<MeshRenderer>()->material(), "_Glow", 2.f, 1.f);
     },
     [](GameObject& g) { return g.getComponent<MeshRenderer>()->material().getFloat("_Glow"); }, 0.5f, 2.f},
    {"FillAmount", [](GameObject& g) { g.addComponent<Image>(); },
     [](Tweens& tw, GameObject& g) -> Tween& { return tw.doFillAmount(*g.getComponent<Image>(), 0.f, 1.f); },
     [](GameObject& g) { return g.getComponent<Image>()->fillAmount(); }, 1.f, 0.f},
    {"SliderValue", [](GameObject& g) { g.addComponent<Slider>().setMaxValue(10.f); },
     [](Tweens& tw, GameObject& g) -> Tween& { return tw.doValue(*g.getComponent<Slider>(), 8.f, 1.f); },
     [](GameObject& g) { return g.getComponent<Slider>()->value(); }, 0.f, 8.f},
};

class TweenTargets : public TweenFixture, public testing::WithParamInterface<TargetCase> {};

}  // namespace

TEST_P(TweenTargets, AnimatesTheValueItNames) {
  const TargetCase& c = GetParam();
  c.setup(obj);
  EXPECT_FLOAT_EQ(c.read(obj), c.from);
  c.start(tw, obj).setEase(Ease::Linear);
  run(0.5f);
  // With the linear ease half time is the plain average: fading a group from 1 to 0.55 must read
  // 0.775.
  EXPECT_NEAR(c.read(obj), (c.from + c.to) / 2.f, 1e-5f);
  run(0.5f);
  EXPECT_FLOAT_EQ(c.read(obj), c.to);
}

INSTANTIATE_TEST_SUITE_P(Widgets, TweenTargets, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<TargetCase>& i) { return std::string(i.param.name); });

TEST_F(TweenFixture, FadeKeepsTheColourAndFillStaysInRange) {
  Image& image = obj.addComponent<Image>();
  image.color = {0.2f, 0.4f, 0.6f, 1.f};
  tw.doFade(image, 0.f, 1.f).setEase(Ease::Linear);
  tw.doFillAmount(image, 1.f, 1.f).setEase(Ease::OutBack, 3.f);
  // Set after the tween is made but before its first frame, so zero is the start it picks up.
  image.setFillAmount(0.f);
  run(0.5f);
  // Evens out the alpha before comparing, as it is halfway through its fade; red, green and blue
  // must be untouched.
  EXPECT_EQ(image.color.withAlpha(1.f), (Color{0.2f, 0.4f, 0.6f, 1.f}));
  // At three quarters the usual back formula with an overshoot of 3 gives 1 + 0.0625 * 2 = 1.125,
  // beyond what the image accepts.
  run(0.25f);
  EXPECT_EQ(image.fillAmount(), 1.f) << "overshoot is clamped by the image";
}

// --- texts ----------------------------------------------------------------------------------------

TEST_F(TweenFixture, CounterWritesWholeNumbers) {
  Text& text = obj.addComponent<Text>();
  tw.doCounter(text, 0, 100, 1.f).setEase(Ease::Linear);
  run(0.25f);
  EXPECT_EQ(text.text, "25");
  run(0.5f);
  EXPECT_EQ(text.text, "75");
  run(0.25f);
  EXPECT_EQ(text.text, "100");

  // Runs down through zero, so the minus sign has to be written too: 10 - 20 * 0.75 = -5.
  tw.doCounter(text, 10, -10, 1.f).setEase(Ease::Linear);
  run(0.75f);
  EXPECT_EQ(text.text, "-5");
}

TEST_F(TweenFixture, ScrambledCounterWritesTheDigitsInOrder) {
  Text& text = obj.addComponent<Text>();
  text.text = "120";
  tw.doCounter(text, 120, 12345, 1.f, true).setEase(Ease::Linear);
  run(0.5f);  // 2.5 of 5 digits: two written, as halves round to even
  // The text has the final length halfway through, although the old text had three digits.
  ASSERT_EQ(text.text.size(), 5u);
  EXPECT_EQ(text.text.substr(0, 2), "12");
  // The last three places are random, so the test can ask no more than that they are digits.
  for (char ch : text.text) EXPECT_TRUE(ch >= '0' && ch <= '9') << text.text;
  run(0.5f);
  EXPECT_EQ(text.text, "12345");
}

namespace {

struct TypeCase {
  const char* name;
  std::string from;
  std::string to;
  // Decides whether tags are markup, copied whole and not counted as characters, or plain text
  // written out one sign at a time.
  bool richText;
  float duration;
  // Must be a multiple of the fixture's step, as it is passed to run.
  float at;
  std::string expected;
};

// Visible characters times progress, rounded with halves to even, gives the number written. "Hi
// you" has 6: at 0.25 that is 1.5, so 2; "go" gives 0.5, so 0, and just the pair of tags remains.
// "Hello" at 0.375 gives 1.875, so "He", followed by the old text from its third character, "e!".
// The split literal keeps the b from being read as part of the hex escape.
const std::vector<TypeCase> kTyping = {
    {"TagsCopiedWholeAndClosed", "", "<b>Hi</b> you", true, 1.f, 0.25f, "<b>Hi</b>"},
    {"TagsBeforeTheCut", "", "<b>Hi</b> you", true, 1.f, 0.5f, "<b>Hi</b> "},
    {"OpeningTagOnly", "", "<color=#2B9500>go</color>", true, 1.f, 0.25f, "<color=#2B9500></color>"},
    {"OldTextFillsTheRest", "Bye!", "Hello", false, 1.f, 0.375f, "Hee!"},
    {"LongerOldTextIsCutToTheNewLength", "Good morning", "Hi", false, 1.f, 0.5f, "Ho"},
    {"TagsAreTextWithoutRichText", "", "<b>x</b>", false, 1.f, 0.125f, "<"},
    {"MultiByteCharactersStayWhole", "", "a\xC3\xB1" "b", true, 3.f, 2.f, "a\xC3\xB1"},
    {"DoneIsExact", "old", "<i>new</i>", true, 1.f, 1.f, "<i>new</i>"},
};

class TweenTyping : public TweenFixture, public testing::WithParamInterface<TypeCase> {};

}  // namespace

TEST_P(TweenTyping, WritesCharacterByCharacter) {
  const TypeCase& c = GetParam();
  Text& text = obj.addComponent<Text>();
  text.text = c.from;
  tw.doText(text, c.to, c.duration, c.richText).setEase(Ease::Linear);
  run(c.at);
  EXPECT_EQ(text.text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenTyping, testing::ValuesIn(kTyping),
                         [](const testing::TestParamInfo<TypeCase>& i) { return std::string(i.param.name); });

TEST_F(TweenFixture, ScrambledTextShowsRandomCharactersAfterTheWrittenPart) {
  Text& text = obj.addComponent<Text>();
  // Filled with a sign that the scramble is expected not to use, so any leftover of the old text
  // can be recognised.
  text.text = "########";
  tw.doText(text, "<b>ABCDEFGH</b>", 1.f, true, ScrambleMode::All).setEase(Ease::Linear);
  run(0.25f);
  ASSERT_EQ(text.text.size(), std::string("<b>ABCDEFGH</b>").size());
  // Two of the eight letters are due at a quarter of the time; the opening tag is not counted
  // among them.
  EXPECT_EQ(text.text.substr(0, 5), "<b>AB");
  // The closing tag is in place from the start, although the written part has not reached it.
  EXPECT_EQ(text.text.substr(text.text.size() - 4), "</b>");
  EXPECT_EQ(text.text.find('#'), std::string::npos) << "the old text is not shown";
  run(0.75f);
  EXPECT_EQ(text.text, "<b>ABCDEFGH</b>");
}

// --- any value, callbacks, bad input ----------------------------------------------------------------

TEST_F(TweenFixture, GenericValueTweens) {
  float zoom = 5.f;
  tw.to([&] { return zoom; }, [&](float v) { zoom = v; }, 3.f, 1.f).setEase(Ease::Linear).setDelay(0.25f);
  zoom = 7.f;  // read when the tween starts, not when it is made
  // A value outside the tween's range. This overload is given its start of 0, so the -1 must not
  // be read.
  float volume = -1.f;
  tw.to(0.f, 1.f, [&](float v) { volume = v; }, 1.f).setEase(Ease::Linear);
  glm::vec3 v3{0.f};
  tw.to([&] { return v3; }, [&](const glm::vec3& v) { v3 = v; }, glm::vec3(2.f, 4.f, 6.f), 1.f)
      .setEase(Ease::Linear);
  Color c = Color::black;
  tw.to([&] { return c; }, [&](const Color& v) { c = v; }, Color::white, 1.f).setEase(Ease::Linear);

  run(0.75f);
  EXPECT_FLOAT_EQ(zoom, 5.f);  // halfway from 7 to 3
  EXPECT_FLOAT_EQ(volume, 0.75f);
  // Three quarters of (2, 4, 6): each component is blended on its own.
  EXPECT_EQ(v3, glm::vec3(1.5f, 3.f, 4.5f));
  EXPECT_FLOAT_EQ(c.r, 0.75f);
  // Brings the clock to 1.25 s, just enough for the zoom tween's 0.25 s delay and its one second
  // of play.
  run(0.5f);
  EXPECT_EQ(zoom, 3.f);
  EXPECT_EQ(volume, 1.f);
}

TEST_F(TweenFixture, CallbacksMayKillAndMakeTweens) {
  // A chain: each completion starts the next step on the same transform.
  tw.doScale(t, 1.01f, 0.25f).onComplete([&] {
    tw.doScale(t, 1.f, 0.125f).onComplete([&] { tw.killTweensOf(&t); });
  });
  // A tween that kills itself on its first update.
  TweenHandle self;
  self = tw.doMoveY(t, 5.f, 1.f).onUpdate([&] { self.kill(); });
  // A completion that kills everything, including tweens later in the frame.
  GameObject& other = w.createObject("other");
  tw.doMoveX(other.transform(), 1.f, 0.125f).onComplete([&] { tw.killAll(); });
  // Started after the tween whose completion kills everything, so it is ended in the same frame by
  // someone else's callback.
  const TweenHandle later = tw.doMoveZ(other.transform(), 1.f, 1.f);

  w.tick(kStep);
  EXPECT_FALSE(self.isActive());
  EXPECT_FALSE(later.isActive());
  EXPECT_EQ(tw.activeCount(), 0);

  // killAll has emptied the service, so this chain runs alone and its single follow-up can be
  // counted.
  tw.doScale(t, 1.01f, 0.25f).setEase(Ease::Linear).onComplete([&] {
    tw.doScale(t, 1.f, 0.125f).setEase(Ease::Linear);
  });
  run(0.25f);
  // The follow-up already exists but has not stepped, so the scale still shows the exact end of
  // the first step.
  EXPECT_FLOAT_EQ(t.localScale().x, 1.01f);
  EXPECT_EQ(tw.activeCount(), 1);  // the next step waits for the next frame
  run(0.125f);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.f);
}

TEST_F(TweenFixture, BadSettingsAreLoggedAndMadeSafe) {
  LogCapture logs;
  int completes = 0;
  // NaN compares false with any number, so keeping it as a delay would leave the start of the
  // tween to chance. Both bad values are replaced, and the tween ends on the first frame with its
  // callback run once.
  tw.doMoveX(t, 3.f, -1.f).setDelay(std::nanf("")).onComplete([&] { ++completes; });
  EXPECT_TRUE(logs.contains("duration -1 refused"));
  EXPECT_TRUE(logs.contains("delay nan refused"));
  // The empty curve has no value to give, so it is refused with a message; the tween stays usable
  // and takes the ease set after it.
  tw.doMoveY(t, 2.f, 1.f).setEase(AnimationCurve{}).setEase(Ease::Linear);
  EXPECT_TRUE(logs.contains("curve without keys"));
  w.tick(kStep);
  EXPECT_EQ(t.position().x, 3.f);  // no length: done on the first frame
  EXPECT_EQ(completes, 1);
  // Calling an empty std::function throws, so such a tween must be turned away when it is made and
  // not fail later inside a tick.
  EXPECT_EQ(tw.to(std::function<float()>{}, std::function<void(float)>{}, 1.f, 1.f).isActive(), false);
}
