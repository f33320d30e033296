/*
 * Runs ITween's moves, scales, fades, punches and value tweens against a World and checks the
 * state after a known number of ticks. A test fills an Args table, passes it to a static ITween
 * call, then advances time with w.tick, often through the fixture's run, and reads the object
 * back. Two parameterized suites put case tables through a shared body. The path tests compare
 * whole recorded runs for exact equality. Later tests cover stopping, destroyed targets, refused
 * tables and the ease functions themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/itween.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "tests/hud/counting_allocator.h"

using namespace engine;
using Args = ITween::Args;
using EaseType = ITween::EaseType;
using TableLoop = ITween::LoopType;

namespace {

// The level HUD's spark: takes the value tween's alpha by callback name.
struct Spark : Component, ITweenReceiver {
  // Keeps each delivered value in order, so a test can check the range of the whole run as well as
  // its last value.
  std::vector<float> values;
  bool onITweenUpdate(const std::string& name, float value) override {
    // Another callback name is answered with false and leaves both the record and the image
    // untouched.
    if (name != "tweenOnUpdateCallBack") return false;
    values.push_back(value);
    if (auto* image = gameObject().getComponent<Image>()) image->color = Color::white.withAlpha(value);
    return true;
  }
};

class ITweenFixture : public testing::Test {
 protected:
  World w;
  GameObject& obj = w.createObject("thing");
  Transform& t = obj.transform();

  // Turns seconds into whole ticks, rounding so that a quotient just below an integer doesn't lose
  // a frame. The default step of 0.125 is exact in binary: run(0.25f) is two ticks and adds no
  // rounding error.
  void run(float seconds, float dt = 0.125f) {
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) w.tick(dt);
  }
};

}  // namespace

TEST_F(ITweenFixture, HealthFlashRisesThenFallsThroughTheNamedCallback) {
  GameObject& hud = w.createObject("GameHuds");
  GameObject& spark = w.createObject("healthDrain");
  Image& image = spark.addComponent<Image>();
  image.color = Color::red.withAlpha(0.f);
  Spark& receiver = spark.addComponent<Spark>();

  Args up;
  up.from = 0.f;
  up.to = 1.f;
  up.time = 0.2f;
  up.easeType = EaseType::easeOutCubic;
  up.onUpdateName = "tweenOnUpdateCallBack";
  up.onUpdateTarget = &spark;
  // The copy keeps the callback name and target, so both tweens feed the same Spark. The delay of
  // 0.2 s equals the length of the rise, so the fall begins where the rise ends.
  Args down = up;
  down.from = 1.f;
  down.to = 0.f;
  down.delay = 0.2f;
  down.easeType = EaseType::easeInCubic;
  // The tweens belong to hud although their values go to spark, which is why count is asked of
  // hud.
  ASSERT_TRUE(ITween::valueTo(hud, up));
  ASSERT_TRUE(ITween::valueTo(hud, down));
  EXPECT_EQ(ITween::count(hud), 2);

  const float dt = 0.05f;
  auto alphaAfter = [&](int frames) {
    for (int i = 0; i < frames; ++i) w.tick(dt);
    return image.color.a;
  };
  // Two frames of 0.05 s are half of 0.2 s, and out-cubic gives 1 − 0.5³ = 0.875.
  EXPECT_NEAR(alphaAfter(2), 0.875f, 1e-4f);  // out-cubic at half
  // The image started red. White here shows that the colour came through Spark's callback.
  EXPECT_EQ(image.color.withAlpha(1.f), Color::white);
  EXPECT_NEAR(alphaAfter(2), 1.f, 1e-4f);
  EXPECT_NEAR(alphaAfter(2), 0.125f + 0.75f, 1e-4f);  // 1 − in-cubic at half
  // Two frames would reach the end at 0.4 s; the third leaves room for rounding, since 0.05 has no
  // exact binary form.
  EXPECT_NEAR(alphaAfter(3), 0.f, 1e-6f);
  EXPECT_EQ(ITween::count(hud), 0);
  EXPECT_EQ(receiver.values.back(), 0.f);
  for (float v : receiver.values) EXPECT_TRUE(v >= 0.f && v <= 1.f) << v;
}

TEST_F(ITweenFixture, ValueDeliveryByFunctionAndMissingReceivers) {
  std::vector<float> got;
  Args a;
  a.from = 10.f;
  a.to = 20.f;
  a.time = 1.f;
  a.easeType = EaseType::linear;
  a.onUpdate = [&](float v) { got.push_back(v); };
  ASSERT_TRUE(ITween::valueTo(obj, a));

  LogCapture logs;
  Args named;
  named.onUpdateName = "nobodyListens";  // delivered to the owner, which has no receiver
  ASSERT_TRUE(ITween::valueTo(obj, named));
  run(0.5f);
  // Ticks of 0.125 s over one second advance the value by 10 / 8 = 1.25 each, and half a second
  // gives four of them.
  EXPECT_EQ(got, (std::vector<float>{11.25f, 12.5f, 13.75f, 15.f}));
  int warnings = 0;
  // Each comparison adds 0 or 1, so the sum is the number of log lines naming the callback across
  // the four frames.
  for (const auto& line : logs.lines()) warnings += line.find("nobodyListens") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "reported once, not every frame";

  // With neither a function nor a callback name, the value has no destination and the call is
  // refused.
  Args nowhere;
  EXPECT_FALSE(ITween::valueTo(obj, nowhere));
  EXPECT_TRUE(logs.contains("nowhere to deliver"));
}

// --- transforms ------------------------------------------------------------------------

namespace {

// One row of the motion suite. start launches the tween and read picks the property it drives;
// from, to, ease and time are what the shared test body uses to compute the expected curve, so
// they must agree with what start sets.
struct MotionCase {
  const char* name;
  std::function<bool(GameObject&)> start;
  std::function<glm::vec3(const Transform&)> read;
  glm::vec3 from;
  glm::vec3 to;
  EaseType ease;
  float time;
  // Puts the object under a moved and turned parent, where local and world positions differ.
  bool underParent = false;
};

Args with(EaseType e, float time) {
  Args a;
  a.easeType = e;
  a.time = time;
  return a;
}

// The initial values matter as much as the targets: from has to match the object's state once
// start has run, as the first tick is already compared with it.
const std::vector<MotionCase> kMotions = {
    {"CameraReset",
     [](GameObject& g) {
       Args a = with(EaseType::easeInOutCubic, 1.5f);
       a.position = glm::vec3(0, 4, -6);
       return ITween::moveTo(g, a);
     },
     [](const Transform& t) { return t.position(); }, {0, 0, 0}, {0, 4, -6}, EaseType::easeInOutCubic, 1.5f},
    {"LocalMoveUnderAParent",
     [](GameObject& g) {
       Args a = with(EaseType::linear, 1.f);
       a.position = glm::vec3(2, 0, 0);
       a.isLocal = true;
       return ITween::moveTo(g, a);
     },
     [](const Transform& t) { return t.localPosition(); }, {0, 0, 0}, {2, 0, 0}, EaseType::linear, 1.f, true},
    {"GemScale",
     [](GameObject& g) {
       // Zeroed before the tween is created, so it grows from 0, as this row's from says.
       g.transform().setLocalScale(glm::vec3(0.f));
       Args a = with(EaseType::easeOutElastic, 1.f);
       a.scale = glm::vec3(1.f);
       return ITween::scaleTo(g, a);
     },
     [](const Transform& t) { return t.localScale(); }, {0, 0, 0}, {1, 1, 1}, EaseType::easeOutElastic, 1.f},
    {"LabelScaleDefaultEase",
     [](GameObject& g) {
       // Leaves ease and time unset. The row therefore pins the defaults: kDefaultEase and a
       // duration of 1 s.
       Args a;
       a.scale = glm::vec3(1.5f);
       return ITween::scaleTo(g, a);
     },
     [](const Transform& t) { return t.localScale(); }, {1, 1, 1}, {1.5f, 1.5f, 1.5f}, ITween::kDefaultEase, 1.f},
};

class ITweenMotion : public ITweenFixture, public testing::WithParamInterface<MotionCase> {};

}  // namespace

TEST_P(ITweenMotion, FollowsTheEaseAndLandsExactly) {
  const MotionCase& c = GetParam();
  GameObject& parent = w.createObject("rig");
  // The rig stands at x = 10, turned a quarter about y. A local move mistaken for a world move
  // would then miss the expected local values.
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setLocalEulerAngles({0, 90, 0});
  if (c.underParent) obj.setParent(&parent, false);
  ASSERT_TRUE(c.start(obj));
  // Checks the seven inner eighths of the duration. For CameraReset at p = 0.25, in-out cubic
  // gives 4 · 0.25³ = 0.0625, so the expected position is (0, 0.25, −0.375).
  for (int step = 1; step <= 7; ++step) {
    w.tick(c.time / 8.f);
    const float p = static_cast<float>(step) / 8.f;
    const glm::vec3 expected = c.from + (c.to - c.from) * ITween::evaluate(c.ease, p);
    EXPECT_LT(glm::length(c.read(t) - expected), 1e-4f) << "at " << p;
  }
  w.tick(c.time / 8.f);
  // The inner steps allow a tolerance, but the eighth tick must land on the target exactly and
  // remove the tween.
  EXPECT_EQ(c.read(t), c.to);
  EXPECT_EQ(ITween::count(obj), 0);
}

// The name field becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ITweenMotion, testing::ValuesIn(kMotions),
                         [](const testing::TestParamInfo<MotionCase>& i) { return std::string(i.param.name); });

TEST_F(ITweenFixture, RotateToTurnsTheShortWay) {
  // From 350 to 10 degrees is 20 degrees forward through 0, or 340 backward through 180.
  t.setEulerAngles({0, 350, 0});
  Args a = with(EaseType::linear, 1.f);
  a.rotation = glm::vec3(0, 10, 0);
  ASSERT_TRUE(ITween::rotateTo(obj, a));
  run(0.5f);
  // A quaternion and its negative describe the same rotation, so the dot product may be 1 or −1,
  // hence fabs.
  EXPECT_NEAR(std::fabs(glm::dot(t.rotation(), glm::quat(1, 0, 0, 0))), 1.f, 1e-5f);  // through 0, not 180
  run(0.5f);
  EXPECT_NEAR(t.eulerAngles().y, 10.f, 1e-3f);
}

TEST_F(ITweenFixture, LookToTurnsToFaceThePoint) {
  Args a = with(EaseType::linear, 1.f);
  // Seen from the origin, this point lies along x, while an unturned object faces along z.
  a.lookTarget = glm::vec3(5, 0, 0);  // to the right: a quarter turn about y
  ASSERT_TRUE(ITween::lookTo(obj, a));
  run(1.f);
  EXPECT_LT(glm::length(t.forward() - glm::vec3(1, 0, 0)), 1e-4f);
}

TEST_F(ITweenFixture, PathPingPongsFromTheFirstPointWithoutLeadIn) {
  t.setPosition({5, 5, 0});  // the hand's old place is not on the path
  Args a = with(EaseType::easeInOutCubic, 2.f);
  a.path = {{0, 0, 0}, {2, 0, 0}};
  a.moveToPath = false;
  a.loopType = TableLoop::pingPong;
  ASSERT_TRUE(ITween::moveTo(obj, a));
  run(0.25f);
  // The object stood at y = 5. An exact 0 after the first frames shows that it jumped onto the
  // path without travelling from its old place.
  EXPECT_EQ(t.position().y, 0.f);
  // At p = 0.125 in-out cubic gives 4 · 0.125³ ≈ 0.0078, which on a path 2 long is x ≈ 0.016.
  EXPECT_LT(t.position().x, 0.05f);
  run(0.75f);
  EXPECT_NEAR(t.position().x, 1.f, 1e-4f);
  run(1.f);
  // One leg lasts 2 s. The move is at the far end after 2 s, back at the start after 4 s, and
  // stays counted because it keeps looping.
  EXPECT_EQ(t.position(), glm::vec3(2, 0, 0));
  run(1.f);
  EXPECT_NEAR(t.position().x, 1.f, 1e-4f);  // on the way back
  run(1.f);
  EXPECT_EQ(t.position(), glm::vec3(0, 0, 0));
  run(0.5f);
  EXPECT_GT(t.position().x, 0.f);  // and out again
  EXPECT_EQ(ITween::count(obj), 1);

  // With a lead-in the path starts where the object stands.
  GameObject& coin = w.createObject("coin");
  coin.transform().setPosition({-2, 0, 0});
  Args b = with(EaseType::linear, 1.f);
  b.path = {{0, 0, 0}, {2, 0, 0}};
  // b doesn't set moveToPath, so this also checks that the lead-in is the default. The route runs
  // from −2 through 0 to 2, 4 units in all, and a quarter of it ends at −1.
  ASSERT_TRUE(ITween::moveTo(coin, b));
  run(0.25f);
  EXPECT_NEAR(coin.transform().position().x, -1.f, 1e-3f);
}

namespace {

// The positions of a path move, frame by frame, with what ran on the world before it.
std::vector<glm::vec3> pathMove(const std::vector<glm::vec3>& points, bool lead,
                                const std::function<void(World&, GameObject&)>& before, long long* blocks) {
  // A new World for each call means that nothing is kept between runs except what `before` sets
  // up.
  World w;
  GameObject& hand = w.createObject("hand");
  before(w, hand);
  // Placed after `before` has run, since that may have moved the hand. With a lead-in, the
  // starting position is part of the path, so it must be equal in the compared runs.
  hand.transform().setPosition({-1, 1, 0});
  Args a;
  a.path = points;
  a.moveToPath = lead;
  a.time = 1.f;
  a.easeType = EaseType::easeInOutCubic;
  a.loopType = TableLoop::pingPong;
  std::vector<glm::vec3> seen;
  // Room for the 40 samples is made before counting begins, otherwise push_back would add its own
  // blocks to the count.
  seen.reserve(40);
  // The count spans the moveTo call and the 40 ticks. The Args table is filled earlier, so
  // building it isn't counted.
  counting_allocator::begin();
  ITween::moveTo(hand, a);
  // 40 ticks of 0.0625 s are 2.5 s: one leg out, one back and half of another out, so both turns
  // of the ping-pong are included.
  for (int i = 0; i < 40; ++i) {
    w.tick(0.0625f);
    seen.push_back(hand.transform().position());
  }
  *blocks = counting_allocator::end();
  return seen;
}

}  // namespace

// A path move in room kept from an earlier one, or made ready, moves frame by
// frame as the first path move of a new world does, and makes no heap block.
TEST(ITweenPaths, AMoveInKeptRoomMovesAsInANewWorldAndMakesNoHeapBlock) {
  const std::vector<glm::vec3> two{{0, 0, 0}, {2, 0, 0}};
  const std::vector<glm::vec3> three{{0, 0, 0}, {2, 1, 0}, {3, 3, 1}};
  // Longer than the other two paths and with unrelated coordinates, so any point left over from it
  // would visibly bend a later move.
  const std::vector<glm::vec3> five{{9, 9, 9}, {8, 0, 0}, {7, 7, 7}, {1, 2, 3}, {4, 4, 4}};
  const auto nothing = [](World&, GameObject&) {};
  const auto readied = [](World& w, GameObject&) {
    w.service<ITween>().reserve(4);
    w.service<ITween>().reservePaths(1, 3);
  };
  // A longer move ran and was stopped: its room is handed to the next.
  const auto afterLonger = [&](World& w, GameObject& hand) {
    w.service<ITween>().reserve(4);
    Args a;
    a.path = five;
    a.time = 2.f;
    ITween::moveTo(hand, a);
    // Five ticks are about 0.31 s of a 2 s move, so it is still under way when stopped.
    for (int i = 0; i < 5; ++i) w.tick(0.0625f);
    ITween::stop(hand);
    w.tick(0.0625f);
  };
  struct Case {
    const char* name;
    const std::vector<glm::vec3>* points;
    bool lead;
    std::function<void(World&, GameObject&)> before;
  };
  const Case cases[] = {
      {"made ready, two points", &two, false, readied},
      {"made ready, three points and the lead", &three, true, readied},
      {"kept from a longer move, two points", &two, false, afterLonger},
      {"kept from a longer move, three points and the lead", &three, true, afterLonger},
  };
  for (const Case& c : cases) {
    // fresh counts the blocks of the baseline run in an untouched World, kept those of the run
    // prepared by `before`.
    long long fresh = 0, kept = 0;
    const std::vector<glm::vec3> expected = pathMove(*c.points, c.lead, nothing, &fresh);
    const std::vector<glm::vec3> seen = pathMove(*c.points, c.lead, c.before, &kept);
    ASSERT_EQ(seen.size(), expected.size());
    // Compared without tolerance: kept room must not alter a single position. Comparing the sizes
    // first keeps the index within both vectors.
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << c.name << ", frame " << i;
    // Guards the zero below, which would mean little if the counter never saw a path move
    // allocate.
    EXPECT_GT(fresh, 0) << "a new world's first path move makes its room";
    EXPECT_EQ(kept, 0) << c.name;
  }
}

// Path moves alive together each keep their own path, also when one takes the
// room another gave back as it was stopped: each moves as it would alone.
TEST(ITweenPaths, AMoveInAStoppedMovesRoomLeavesTheOthersOnTheirPaths) {
  struct Seen {
    std::vector<glm::vec3> first, last;
  };
  // `first` ping-pongs throughout, `second` is stopped after 3 frames and `last` starts then.
  const auto play = [](bool first, bool second, bool last) {
    // The three objects exist in every run, whichever flags are set, so the runs differ just in
    // which moves are started.
    World w;
    GameObject& a = w.createObject("a");
    GameObject& b = w.createObject("b");
    GameObject& c = w.createObject("c");
    c.transform().setPosition({-1, 1, 0});
    const auto move = [](GameObject& g, std::vector<glm::vec3> path, bool lead, float time) {
      Args args;
      args.path = std::move(path);
      args.moveToPath = lead;
      args.time = time;
      args.easeType = EaseType::linear;
      args.loopType = TableLoop::pingPong;
      ITween::moveTo(g, args);
    };
    if (first) move(a, {{0, 0, 0}, {2, 1, 0}, {3, 3, 1}}, false, 0.75f);
    if (second) move(b, {{9, 9, 9}, {8, 0, 0}, {7, 7, 7}, {1, 2, 3}, {4, 4, 4}}, true, 2.f);
    Seen seen;
    for (int i = 0; i < 30; ++i) {
      // b is stopped before c's move starts, so the five-point path's room can be handed over
      // within the same frame. In runs where b never moved, the stop finds nothing to end.
      if (i == 3) {
        ITween::stop(b);
        if (last) move(c, {{0, 0, 0}, {2, 0, 0}}, true, 0.5f);
      }
      w.tick(0.0625f);
      // Both objects are sampled even if their move wasn't started; they then stand still, and the
      // comparisons below leave those samples out.
      seen.first.push_back(a.transform().position());
      seen.last.push_back(c.transform().position());
    }
    return seen;
  };
  const Seen together = play(true, true, true);
  // Each path is compared with a run in which it is the sole mover, so any interference between
  // the paths shows as a difference.
  EXPECT_EQ(together.first, play(true, false, false).first);
  EXPECT_EQ(together.last, play(false, false, true).last);
  // The two recordings must differ, otherwise both moves could be following one shared path.
  EXPECT_NE(together.first, together.last);
}

// --- punches and shakes -------------------------------------------------------------------

TEST_F(ITweenFixture, PunchesReturnToRest) {
  // A rest position away from zero, so returning to rest can't be confused with being reset to the
  // origin.
  t.setLocalPosition({1, 2, 3});
  int completes = 0;
  Args a;
  a.amount = glm::vec3(0.f, 0.5f, 0.f);
  a.time = 0.5f;
  a.onComplete = [&] { ++completes; };
  ASSERT_TRUE(ITween::punchPosition(obj, a));
  Args s;
  s.amount = glm::vec3(0.3f);
  s.time = 0.5f;
  ASSERT_TRUE(ITween::punchScale(obj, s));
  float highest = 0.f;
  float lowest = 0.f;
  // 64 ticks of 1/128 s add up to exactly 0.5 s, so the last one ends both punches and the rest
  // pose can be compared exactly.
  for (int i = 0; i < 64; ++i) {
    w.tick(1.f / 128.f);
    highest = std::max(highest, t.localPosition().y - 2.f);
    lowest = std::min(lowest, t.localPosition().y - 2.f);
    // The scale may swing to either side of 1, but by no more than the amount of 0.3; the extra
    // 1e-5 covers rounding.
    EXPECT_LE(std::fabs(t.localScale().x - 1.f), 0.3f + 1e-5f);
  }
  EXPECT_GT(highest, 0.25f);
  EXPECT_LT(lowest, -0.05f);  // swings back past rest
  EXPECT_EQ(t.localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(t.localScale(), glm::vec3(1.f));
  // Just the position punch carries onComplete, so one call is expected even though two tweens
  // ended.
  EXPECT_EQ(completes, 1);
}

TEST_F(ITweenFixture, LoopedPunchWaitsItsDelayBeforeEveryBeatUntilStopped) {
  // The tutorial hand's beat: 0.5 s punches, each after 0.75 s.
  Args a;
  a.amount = glm::vec3(0.2f, 0.2f, 0.f);
  a.time = 0.5f;
  a.delay = 0.75f;
  a.loopType = TableLoop::loop;
  int completes = 0;
  a.onComplete = [&] { ++completes; };
  ASSERT_TRUE(ITween::punchScale(obj, a));
  // The three runs below are 10, 3 and 7 ticks, together 20 ticks or 1.25 s: one delay of 0.75 s
  // and one punch of 0.5 s. Each beat therefore starts at the same point of the cycle.
  const float dt = 1.f / 16.f;
  for (int beat = 0; beat < 4; ++beat) {
    run(0.625f, dt);  // halfway through the delay
    EXPECT_EQ(t.localScale(), glm::vec3(1.f)) << "beat " << beat;
    // Now 0.8125 s into the cycle, which is 0.0625 s or one eighth into the punch.
    run(0.1875f, dt);  // early in the punch, on its first swing out
    EXPECT_GT(t.localScale().x, 1.1f) << "beat " << beat;
    // The amount has 0 on z, so that axis must not move at all.
    EXPECT_EQ(t.localScale().z, 1.f);
    run(0.4375f, dt);  // to the end of the 1.25 s cycle
  }
  // Four full cycles have passed without a completion: a looping tween doesn't report the end of a
  // beat, and it has to be stopped explicitly.
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(ITween::stop(obj), 1);
  EXPECT_EQ(ITween::count(obj), 0);
}

TEST(ITweenShake, StaysWithinTheAmountAndEndsAtRest) {
  World w;
  // A fixed seed gives the shake the same random offsets on each run.
  w.service<ITween>().seedRandom(9);
  GameObject& g = w.createObject("pin");
  g.transform().setLocalPosition({0, 1, 0});
  Args a;
  a.amount = glm::vec3(0.1f, 0.f, 0.2f);
  a.time = 0.5f;
  ASSERT_TRUE(ITween::shakePosition(g, a));
  bool moved = false;
  for (int i = 0; i < 32; ++i) {
    w.tick(1.f / 64.f);
    const glm::vec3 off = g.transform().localPosition() - glm::vec3(0, 1, 0);
    EXPECT_LE(std::fabs(off.x), 0.1f);
    // An axis with amount 0 stays exactly at rest while the others shake.
    EXPECT_EQ(off.y, 0.f);
    EXPECT_LE(std::fabs(off.z), 0.2f);
    // Remembers any offset seen, because a shake that did nothing would also pass the bounds and
    // the final check.
    moved = moved || off != glm::vec3(0.f);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(g.transform().localPosition(), glm::vec3(0, 1, 0));
}

// --- colours -------------------------------------------------------------------------------

TEST_F(ITweenFixture, ColorFromShowsTheOldColourThenReturnsToTheMaterials) {
  // A block swapping material: the old colour fades into the new one.
  MeshRenderer& r = obj.addComponent<MeshRenderer>();
  auto red = Material::create("Red");
  red->setColor(Color::red);
  auto blue = Material::create("Blue");
  blue->setColor(Color::blue);
  r.setSharedMaterial(red);
  // Copied while red is still assigned; after the swap below, the renderer would report blue.
  const Color old = r.material().color();
  r.setSharedMaterial(blue);

  Args a = with(EaseType::linear, 0.5f);
  a.color = old;
  // colorFrom runs backwards compared with colorTo: the given colour is the start, and the
  // renderer's current blue is the end.
  ASSERT_TRUE(ITween::colorFrom(obj, a));
  EXPECT_EQ(r.material().color(), Color::red);  // at once, before any frame
  run(0.25f);
  // A quarter second is half the fade, so red has fallen from 1 to 0.5 while blue has risen from 0
  // to 0.5.
  EXPECT_NEAR(r.material().color().r, 0.5f, 1e-5f);
  EXPECT_NEAR(r.material().color().b, 0.5f, 1e-5f);
  run(0.25f);
  EXPECT_EQ(r.material().color(), Color::blue);
  EXPECT_EQ(blue->color(), Color::blue) << "the shared material is not touched";
}

namespace {

// One kind of object that can carry a colour. setup must leave yellow in the place read looks at,
// since the shared body expects yellow to survive the fade.
struct FadeCase {
  const char* name;
  std::function<void(GameObject&)> setup;
  std::function<Color(GameObject&)> read;
};

const std::vector<FadeCase> kFades = {
    {"TextMeshMaterial",
     [](GameObject& g) {
       // The text is black and the material yellow, so the test can tell which of the two was
       // faded when both are present.
       g.addComponent<TextMesh>().color = Color::black;
       g.addComponent<MeshRenderer>().material().setColor(Color::yellow);
     },
     [](GameObject& g) { return g.getComponent<MeshRenderer>()->material().color(); }},
    {"TextMeshAlone", [](GameObject& g) { g.addComponent<TextMesh>().color = Color::yellow; },
     [](GameObject& g) { return g.getComponent<TextMesh>()->color; }},
    {"Sprite", [](GameObject& g) { g.addComponent<SpriteRenderer>().color = Color::yellow; },
     [](GameObject& g) { return g.getComponent<SpriteRenderer>()->color; }},
};

class ITweenFade : public ITweenFixture, public testing::WithParamInterface<FadeCase> {};

}  // namespace

TEST_P(ITweenFade, FadesTheAlphaAndKeepsTheColour) {
  const FadeCase& c = GetParam();
  c.setup(obj);
  Args a = with(EaseType::linear, 1.f);
  a.alpha = 0.f;
  ASSERT_TRUE(ITween::fadeTo(obj, a));
  run(0.5f);
  EXPECT_NEAR(c.read(obj).a, 0.5f, 1e-5f);
  run(0.5f);
  // The fade table names just an alpha, so red, green and blue must come through unchanged.
  EXPECT_EQ(c.read(obj), Color::yellow.withAlpha(0.f));
  if (auto* text = obj.getComponent<TextMesh>(); text && obj.getComponent<MeshRenderer>()) {
    EXPECT_EQ(text->color, Color::black) << "the material is faded, not the text colour";
  }

  Args back = with(EaseType::linear, 1.f);
  back.color = Color::green;
  // Given together with a colour, alpha replaces the colour's own: the end value is green at 0.5.
  back.alpha = 0.5f;
  ASSERT_TRUE(ITween::colorTo(obj, back));
  run(1.f);
  EXPECT_EQ(c.read(obj), Color::green.withAlpha(0.5f));
}

INSTANTIATE_TEST_SUITE_P(Targets, ITweenFade, testing::ValuesIn(kFades),
                         [](const testing::TestParamInfo<FadeCase>& i) { return std::string(i.param.name); });

// --- stopping and lifetime ---------------------------------------------------------------------

TEST_F(ITweenFixture, StopEndsOnlyThatObjectsTweensWhereTheyAre) {
  GameObject& other = w.createObject("other");
  int completes = 0;
  Args move = with(EaseType::linear, 1.f);
  move.position = glm::vec3(4, 0, 0);
  // Both moves share this counter through the same table. The final value of 1 therefore belongs
  // to the other object, as the stopped move must not complete.
  move.onComplete = [&] { ++completes; };
  ASSERT_TRUE(ITween::moveTo(obj, move));
  ASSERT_TRUE(ITween::moveTo(other, move));
  Args grow = with(EaseType::linear, 1.f);
  grow.scale = glm::vec3(2.f);
  ASSERT_TRUE(ITween::scaleTo(obj, grow));
  run(0.25f);
  EXPECT_EQ(ITween::stop(obj), 2);
  run(1.f);
  // Stopped at a quarter: x is 4 · 0.25 = 1 and the scale is 1 + 0.25 = 1.25. Another second of
  // ticks doesn't change them, nor does stop jump to the end.
  EXPECT_FLOAT_EQ(t.position().x, 1.f);
  EXPECT_FLOAT_EQ(t.localScale().x, 1.25f);
  EXPECT_EQ(other.transform().position().x, 4.f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(ITween::stop(obj), 0);
}

TEST_F(ITweenFixture, KillAllOnEndsBothLibrariesTweensOfOneObject) {
  Image& image = obj.addComponent<Image>();
  GameObject& other = w.createObject("other");
  Tweens& fluent = w.service<Tweens>();
  fluent.doPunchScale(t, glm::vec3(0.1f), 0.5f);
  fluent.doFade(image, 0.f, 1.f);
  fluent.doMoveX(other.transform(), 1.f, 1.f);
  Args a;
  a.amount = glm::vec3(0.1f);
  a.loopType = TableLoop::loop;
  ASSERT_TRUE(ITween::punchScale(obj, a));
  ASSERT_TRUE(ITween::punchScale(other, a));
  // Counts the fluent punch on the transform, the fluent fade on the Image component and the
  // looping ITween punch. The fade shows that tweens on an object's components belong to it too.
  EXPECT_EQ(killAllOn(obj), 3);
  EXPECT_EQ(ITween::count(obj), 0);
  EXPECT_EQ(fluent.activeCount(), 1);
  EXPECT_EQ(ITween::count(other), 1);

  World fresh;  // no service made yet: nothing to kill, nothing created
  EXPECT_EQ(killAllOn(fresh.createObject("x")), 0);
  // Asked with findService, as service<ITween>() could create the very thing whose absence is
  // being checked.
  EXPECT_EQ(fresh.findService<ITween>(), nullptr);
}

TEST_F(ITweenFixture, TweensDieWithTheirObjectOrColourTarget) {
  GameObject& doomed = w.createObject("doomed");
  int updates = 0;
  Args a = with(EaseType::linear, 1.f);
  a.position = glm::vec3(1, 0, 0);
  a.onUpdate = [&](float) { ++updates; };
  a.onComplete = [] { FAIL() << "a dead object's tween completed"; };
  ASSERT_TRUE(ITween::moveTo(doomed, a));
  SpriteRenderer& sprite = obj.addComponent<SpriteRenderer>();
  Args fade = with(EaseType::linear, 1.f);
  fade.alpha = 0.f;
  fade.onComplete = [] { FAIL() << "a removed sprite's fade completed"; };
  ASSERT_TRUE(ITween::fadeTo(obj, fade));
  run(0.25f);
  // A quarter second is two ticks, so two updates; the same number after the destroy proves that
  // no further call was made.
  EXPECT_EQ(updates, 2);
  w.destroy(&doomed);
  // Removes just the component. obj lives on, so its fade has to end because the colour target is
  // gone.
  w.destroy(&sprite);
  // Runs well past the 1 s both tweens had, giving a wrongly surviving one time to reach its
  // onComplete and fail the test.
  run(1.5f);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(ITween::count(obj), 0);
}

TEST_F(ITweenFixture, TablesLackingWhatTheCallNeedsAreRefused) {
  LogCapture logs;
  const Args empty;
  EXPECT_FALSE(ITween::moveTo(obj, empty));
  EXPECT_FALSE(ITween::scaleTo(obj, empty));
  EXPECT_FALSE(ITween::rotateTo(obj, empty));
  EXPECT_FALSE(ITween::lookTo(obj, empty));
  EXPECT_FALSE(ITween::punchScale(obj, empty));
  EXPECT_FALSE(ITween::shakePosition(obj, empty));
  EXPECT_FALSE(ITween::fadeTo(obj, empty));
  Args colour;
  colour.color = Color::red;
  EXPECT_FALSE(ITween::colorTo(obj, colour));  // nothing on the object carries a colour
  EXPECT_TRUE(logs.contains("no sprite renderer, renderer or text mesh"));
  Args negative;
  negative.scale = glm::vec3(2.f);
  negative.time = -1.f;
  // Unlike a missing target, a negative time doesn't refuse the call: it is logged, the tween
  // starts, and the first tick puts it at its end value.
  EXPECT_TRUE(ITween::scaleTo(obj, negative));
  EXPECT_TRUE(logs.contains("time -1 refused"));
  w.tick(0.125f);
  EXPECT_EQ(t.localScale(), glm::vec3(2.f));
  EXPECT_EQ(ITween::count(obj), 0);
}

TEST(ITweenEases, MapToTheSharedEasesPlusSpringAndPunch) {
  EXPECT_FLOAT_EQ(ITween::evaluate(EaseType::easeOutCubic, 0.5f), 0.875f);
  EXPECT_FLOAT_EQ(ITween::evaluate(EaseType::easeInOutCubic, 0.25f), 0.0625f);
  EXPECT_FLOAT_EQ(ITween::evaluate(EaseType::linear, 0.3f), 0.3f);
  // Compared with the shared ease function instead of a literal, so the two libraries can't drift
  // apart on this curve.
  EXPECT_FLOAT_EQ(ITween::evaluate(EaseType::easeOutElastic, 0.15f), evaluate(Ease::OutElastic, 0.15f));

  EXPECT_EQ(ITween::evaluate(EaseType::spring, 0.f), 0.f);
  EXPECT_EQ(ITween::evaluate(EaseType::spring, 1.f), 1.f);
  EXPECT_GT(ITween::evaluate(EaseType::spring, 0.4f), 1.1f);  // past the end, then back

  // Punch is 0 at both ends, so it acts as an offset from rest instead of progress towards a
  // target. That is why a punched object finishes where it began.
  EXPECT_EQ(ITween::evaluate(EaseType::punch, 0.f), 0.f);
  EXPECT_EQ(ITween::evaluate(EaseType::punch, 1.f), 0.f);
  EXPECT_GT(ITween::evaluate(EaseType::punch, 0.1f), 0.5f);
}
