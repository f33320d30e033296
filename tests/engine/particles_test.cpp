/*
 * Steps a ParticleSystem through World::tick and checks its values, emission, ageing, play state,
 * motion and sprite list against numbers worked out by hand. The fixture makes one object with a
 * quiet system that is already playing at time 0; a test then changes its settings, runs frames
 * and reads the particles back. Tests that need a fresh start call stop() before changing settings
 * and play() after, because play() leaves a playing system alone. Frame steps are mostly exact
 * binary fractions, so that births, bursts and deaths fall exactly on frame ends.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

// A system that emits nothing until a test asks, with long-lived particles.
ParticleSystem& quietSystem(GameObject& obj) {
  auto& ps = obj.addComponent<ParticleSystem>();
  // The longest run here lasts 10 s, so no particle dies unless a test shortens this, and
  // particleCount() equals the number emitted.
  ps.main.startLifetime = 100.f;
  // With no start speed, particles move only when a test gives them a speed or turns on
  // velocityOverLifetime.
  ps.main.startSpeed = 0.f;
  ps.emission.rateOverTime = 0.f;
  return ps;
}

// The members initialise in the order written: world makes obj, and obj receives ps. Both
// references point into the world, so neither may be used after a test has had the object
// destroyed.
struct ParticlesTest : ::testing::Test {
  World world;
  GameObject& obj = world.createObject("VFX_InGame_Block_Break");
  ParticleSystem& ps = quietSystem(obj);

  // The default step is exact in binary: four frames make exactly one second, with no rounding to
  // push a burst or a death into the next frame.
  void run(int frames, float dt = 0.25f) {
    for (int i = 0; i < frames; ++i) world.tick(dt);
  }
};

// --- values --------------------------------------------------------------------

TEST(MinMaxCurve, EvaluatesEachMode) {
  // The second argument scales the curve: at t 0.5 the line gives 1, times 5 is 5; at t 1 it gives
  // 2, so 10.
  const MinMaxCurve curve = MinMaxCurve::fromCurve(AnimationCurve::linear(0.f, 0.f, 1.f, 2.f), 5.f);
  struct Case {
    MinMaxCurve c;
    float t, random, expected;
  };
  // Between two constants the random number places the result: 2 + (6 - 2) * 0.25 = 3, whatever t
  // is. The constant and the curve ignore the random number.
  for (const Case& k : std::vector<Case>{{MinMaxCurve(3.f), 0.7f, 0.9f, 3.f},
                                         {MinMaxCurve::between(2.f, 6.f), 0.7f, 0.f, 2.f},
                                         {MinMaxCurve::between(2.f, 6.f), 0.7f, 1.f, 6.f},
                                         {MinMaxCurve::between(2.f, 6.f), 0.f, 0.25f, 3.f},
                                         {curve, 0.5f, 0.9f, 5.f},
                                         {curve, 1.f, 0.f, 10.f}})
    EXPECT_FLOAT_EQ(k.c.evaluate(k.t, k.random), k.expected) << "t " << k.t << " random " << k.random;
}

TEST(MinMaxGradient, EvaluatesEachMode) {
  // Colour and alpha blend together between neighbouring keys: 0.25 lies halfway from opaque red
  // to transparent blue, giving (0.5, 0, 0.5, 0.5).
  const Gradient g{{{Color(1.f, 0.f, 0.f, 1.f), 0.f}, {Color(0.f, 0.f, 1.f, 0.f), 0.5f}, {Color::white, 1.f}}};
  struct Case {
    MinMaxGradient c;
    float random;
    Color expected;
  };
  // For a gradient the random number is the position along it; for two colours it is the blend
  // between them. A gradient without keys gives white.
  for (const Case& k :
       std::vector<Case>{{MinMaxGradient(Color::green), 0.6f, Color::green},
                         {MinMaxGradient::between(Color::black, Color::white), 0.5f, Color(0.5f, 0.5f, 0.5f, 1.f)},
                         {MinMaxGradient::between(Color::red, Color::blue), 1.f, Color::blue},
                         {MinMaxGradient::fromGradient(g), 0.25f, Color(0.5f, 0.f, 0.5f, 0.5f)},
                         {MinMaxGradient::fromGradient(g), 0.75f, Color(0.5f, 0.5f, 1.f, 0.5f)},
                         {MinMaxGradient::fromGradient(g), 0.f, Color::red},
                         {MinMaxGradient::fromGradient(Gradient{}), 0.3f, Color::white}}) {
    // The channels are compared one by one, so a failure shows which of them is off.
    const Color c = k.c.evaluate(k.random);
    EXPECT_FLOAT_EQ(c.r, k.expected.r) << k.random;
    EXPECT_FLOAT_EQ(c.g, k.expected.g) << k.random;
    EXPECT_FLOAT_EQ(c.b, k.expected.b) << k.random;
    EXPECT_FLOAT_EQ(c.a, k.expected.a) << k.random;
  }
}

// --- emission ------------------------------------------------------------------

struct RateCase {
  const char* name;
  float rate;
  float dt;
  int frames;
  // rate * dt * frames, rounded down: 2 * 0.25 * 3 is 1.5, so one particle is out and half of one
  // is still owed.
  int expected;
};

// ParticlesTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ParticleRates : public ParticlesTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ParticleRates, RateEmitsWholeParticlesAndCarriesTheRest) {
  const RateCase& c = GetParam();
  // Set before the first tick, so the whole run counts at this rate.
  ps.emission.rateOverTime = c.rate;
  run(c.frames, c.dt);
  EXPECT_EQ(ps.particleCount(), c.expected);
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleRates,
                         ::testing::Values(RateCase{"OnePerFrame", 4.f, 0.25f, 8, 8},
                                           RateCase{"HalfPerFrameCarries", 2.f, 0.25f, 3, 1},
                                           RateCase{"ManyPerFrame", 100.f, 0.25f, 2, 50},
                                           RateCase{"AcrossTheLoop", 1.f, 0.5f, 14, 7},
                                           RateCase{"Zero", 0.f, 0.25f, 40, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticlesTest, RateCurveIsReadOverTheDuration) {
  // The curve is read at time / duration, so with 2 s its middle falls at 1 s, exactly where the
  // first four frames end.
  ps.main.duration = 2.f;
  ps.main.looping = false;
  // Two keys 0.0001 apart make a near-vertical step from 0 to 8 per second; the second half then
  // emits 8 * 1 s = 8 particles.
  ps.emission.rateOverTime = MinMaxCurve::fromCurve(AnimationCurve{{0.f, 0.f}, {0.5f, 0.f}, {0.5001f, 8.f}, {1.f, 8.f}});
  run(4);  // the first second: the rate is 0
  EXPECT_EQ(ps.particleCount(), 0);
  run(4);
  EXPECT_EQ(ps.particleCount(), 8);
}

TEST_F(ParticlesTest, BurstsFireAtTheirTimesForEachCycleAndAgainEachLoop) {
  ps.main.duration = 2.f;
  // The first burst gives 5 at 0 s. The second gives 3 at 1 s and, as its second cycle, 3 more
  // half a second later.
  ps.emission.bursts = {{0.f, 5, 1, 0.f}, {1.f, 3, 2, 0.5f}};
  struct Step {
    int frames;
    int expected;
  };
  // At 0.25, 1.0, 1.5, 2.0 and 2.25 s; the next loop's burst at 0 goes with the step after the loop.
  for (Step s : {Step{1, 5}, Step{3, 8}, Step{2, 11}, Step{2, 11}, Step{1, 16}}) {
    // Frames add up from step to step, and so do the particles: 5, then 5 + 3, then 5 + 3 + 3,
    // nothing at the loop's end, and 5 more after it.
    run(s.frames);
    EXPECT_EQ(ps.particleCount(), s.expected) << "at " << world.time();
  }
}

TEST_F(ParticlesTest, ParticlesAgeFromTheirEmissionAndDieAtTheirLifetime) {
  ps.main.startLifetime = 1.f;
  ps.emission.rateOverTime = 4.f;
  // At 4 per second, one half-second step owes particles at 0.25 s and at 0.5 s. By the end of the
  // step the first is already 0.25 s old.
  world.tick(0.5f);
  std::vector<float> ages;
  for (const Particle& p : ps.particles()) ages.push_back(p.age);
  // Sorted, so the check does not depend on the order in which the system keeps its particles.
  std::sort(ages.begin(), ages.end());
  EXPECT_EQ(ages, (std::vector<float>{0.f, 0.25f})) << "emitted part way through the step";

  ps.emission.rateOverTime = 0.f;
  // Now at 1 s: the particles are 0.75 and 0.5 s old, so both live. A particle whose age reaches
  // its lifetime is gone, as the first one is at 1.25 s.
  world.tick(0.5f);
  EXPECT_EQ(ps.particleCount(), 2);
  world.tick(0.25f);
  EXPECT_EQ(ps.particleCount(), 1) << "the one emitted at 0.25 s has lived its second";
  world.tick(0.25f);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticlesTest, MaxParticlesCapsTheCount) {
  ps.main.maxParticles = 7;
  ps.emission.bursts = {{0.f, 5, 1, 0.f}};
  // The burst and four frames of 10 ask for 45 particles in all; the cap must hold against both
  // sources together.
  ps.emission.rateOverTime = 40.f;
  run(4);
  EXPECT_EQ(ps.particleCount(), 7);
}

TEST_F(ParticlesTest, StartDelayHoldsEmissionAndTheCycle) {
  // The system has been playing since it was made, so it must be stopped for the new delay to
  // apply to a fresh start.
  ps.stop();
  ps.main.startDelay = 0.5f;
  ps.emission.bursts = {{0.f, 2, 1, 0.f}};
  ps.play();
  world.tick(0.25f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FLOAT_EQ(ps.time(), 0.f);
  // Half of the delay is left, so this step spends 0.25 s on it and the other 0.25 s on the cycle.
  // The burst at 0 therefore leaves particles aged 0.25 s.
  world.tick(0.5f);
  EXPECT_EQ(ps.particleCount(), 2);
  EXPECT_FLOAT_EQ(ps.time(), 0.25f);
  EXPECT_FLOAT_EQ(ps.particles()[0].age, 0.25f);
}

TEST_F(ParticlesTest, StartValuesAreDrawnPerParticleAndRepeatWithTheSeed) {
  ps.stop();
  ps.main.startLifetime = MinMaxCurve::between(50.f, 60.f);
  ps.main.startSize = MinMaxCurve::between(1.f, 2.f);
  ps.main.startColor = MinMaxGradient::between(Color::black, Color::white);
  ps.emission.bursts = {{0.f, 20, 1, 0.f}};
  auto& twin = quietSystem(world.createObject("twin"));
  twin.stop();
  // Given the same main and emission settings, the twin must draw the same values in the same
  // order, although it sits on another object.
  twin.main = ps.main;
  twin.emission = ps.emission;
  ps.play();
  twin.play();
  world.tick(0.1f);
  // Asserted because the loop below indexes twenty particles in both systems.
  ASSERT_EQ(ps.particleCount(), 20);
  ASSERT_EQ(twin.particleCount(), 20);
  std::vector<float> lifetimes;
  for (int i = 0; i < 20; ++i) {
    const Particle& p = ps.particles()[static_cast<std::size_t>(i)];
    EXPECT_GE(p.lifetime, 50.f);
    EXPECT_LE(p.lifetime, 60.f);
    EXPECT_GE(p.startSize, 1.f);
    EXPECT_LE(p.startSize, 2.f);
    // Black to white keeps red and blue equal only if a single random number serves all channels.
    EXPECT_FLOAT_EQ(p.startColor.r, p.startColor.b) << "one pick between the two colours";
    EXPECT_FLOAT_EQ(p.lifetime, twin.particles()[static_cast<std::size_t>(i)].lifetime);
    lifetimes.push_back(p.lifetime);
  }
  std::sort(lifetimes.begin(), lifetimes.end());
  // The range is 10 wide; one draw shared by the whole burst would give a spread of 0.
  EXPECT_GT(lifetimes.back() - lifetimes.front(), 5.f) << "draws spread over the range";
}

// --- play, stop, finish --------------------------------------------------------

TEST_F(ParticlesTest, PlaysOnAwakeAndPlayingAgainDoesNotRestart) {
  EXPECT_TRUE(ps.isPlaying());
  run(3);
  // Three frames make 0.75 s; a restart would bring the time back to 0.
  ps.play();
  EXPECT_FLOAT_EQ(ps.time(), 0.75f);
}

TEST_F(ParticlesTest, StopEndsEmissionAndTheSystemLivesUntilItsParticlesDie) {
  ps.main.startLifetime = 1.f;
  ps.emission.rateOverTime = 4.f;
  run(2);
  ps.stop();
  // Stopped and alive are separate answers: the two particles emitted so far live on, and they
  // alone keep isAlive() true.
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isAlive());
  // Compared as an upper limit, since the particles left may die but none may be added.
  const int count = ps.particleCount();
  run(1);
  EXPECT_LE(ps.particleCount(), count) << "nothing new";
  // Five frames after the stop make 1.25 s, longer than the 1 s any of these particles can live.
  run(4);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isAlive());

  ps.play();  // restarts the cycle
  EXPECT_FLOAT_EQ(ps.time(), 0.f);
  EXPECT_TRUE(ps.isEmitting());
}

TEST_F(ParticlesTest, NonLoopingSystemStopsEmittingAtItsDurationAndFinishesWithItsParticles) {
  ps.stop();
  ps.main.duration = 1.f;
  ps.main.looping = false;
  ps.main.startLifetime = 0.75f;
  // Born at 0.5 s with 0.75 s to live, the particle outlasts the 1 s duration and dies at 1.25 s,
  // on the fifth frame.
  ps.emission.bursts = {{0.5f, 1, 1, 0.f}};
  ps.play();
  run(4);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying()) << "its particle still lives";
  run(1);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isAlive());
}

struct StopActionCase {
  const char* name;
  StopAction action;
  // Whether the object is still there after the system finishes; active is read only if it is.
  bool exists;
  bool active;
};

class ParticleStopActions : public ParticlesTest, public ::testing::WithParamInterface<StopActionCase> {};

TEST_P(ParticleStopActions, FinishedSystemActsOnItsObject) {
  const StopActionCase& c = GetParam();
  // Turns false once the object is destroyed, so it can be tested where the plain reference obj
  // could no longer be touched.
  Ref<GameObject> ref(obj);
  ps.main.stopAction = c.action;
  // With the burst at 0, the particles are 0.25 s old at the stop, 0.5 s after the next frame and
  // dead on the third, which is when the stop action runs.
  ps.main.startLifetime = 0.75f;
  ps.emission.bursts = {{0.f, 3, 1, 0.f}};
  run(1);
  ps.stop();
  run(1);
  // Asserted because the next line reads through ref.
  ASSERT_TRUE(ref) << "still has particles";
  EXPECT_TRUE(ref->activeSelf());
  run(1);
  EXPECT_EQ(static_cast<bool>(ref), c.exists);
  if (ref) {
    EXPECT_EQ(ref->activeSelf(), c.active);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleStopActions,
                         ::testing::Values(StopActionCase{"None", StopAction::None, true, true},
                                           StopActionCase{"Disable", StopAction::Disable, true, false},
                                           StopActionCase{"Destroy", StopAction::Destroy, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticlesTest, StopClearAndPlayReachChildrenIncludingInactiveOnes) {
  auto& hidden = world.createObject("hidden", &obj);
  // Reaching tip means going on past an object that has no system to act on.
  auto& arm = world.createObject("arm", &obj);  // carries no system itself
  auto& tip = world.createObject("tip", &arm);
  ParticleSystem& hiddenPs = quietSystem(hidden);
  ParticleSystem& tipPs = quietSystem(tip);
  for (ParticleSystem* s : {&ps, &hiddenPs, &tipPs}) s->emission.bursts = {{0.f, 2, 1, 0.f}};
  run(1);
  // Hiding stops and clears the child's system, so if it plays below it was started by ps.play().
  // That call must go down the tree even though ps itself is already playing.
  hidden.setActive(false);
  ps.play();
  ASSERT_TRUE(hiddenPs.isPlaying()) << "playing reaches an inactive child";

  // Passing false limits a call to this one system; without it the call, or the isAlive()
  // question, takes in every system below.
  ps.stop(false);
  ps.clear(false);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isAlive(false));
  EXPECT_TRUE(ps.isAlive()) << "the systems below still play";
  EXPECT_TRUE(tipPs.isPlaying());

  ps.stop();
  EXPECT_FALSE(hiddenPs.isPlaying()) << "inactive children are stopped too";
  EXPECT_FALSE(tipPs.isPlaying());
  // Still the two from the burst at 0: no frame has run since, so nothing was added or aged.
  EXPECT_EQ(tipPs.particleCount(), 2) << "stopping keeps the particles";
  EXPECT_TRUE(ps.isAlive());
  ps.clear();
  EXPECT_EQ(tipPs.particleCount(), 0);
  EXPECT_FALSE(ps.isAlive());

  ps.play();
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_TRUE(hiddenPs.isPlaying());
  EXPECT_TRUE(tipPs.isPlaying());
}

TEST_F(ParticlesTest, DeactivationClearsAndReactivationPlaysAfresh) {
  ps.emission.rateOverTime = 4.f;
  run(4);
  // One second at 4 per second has left particles and a time of 1 s; both must be gone when the
  // object is shown again.
  obj.setActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  obj.setActive(true);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_FLOAT_EQ(ps.time(), 0.f);
}

// --- motion --------------------------------------------------------------------

TEST_F(ParticlesTest, ParticlesLeaveAlongTheSystemsForwardAxis) {
  obj.transform().setPosition({1.f, 2.f, 3.f});
  obj.transform().setEulerAngles({0.f, 90.f, 0.f});  // +Z turns to +X
  // In half a second the particle travels 1 unit along the system's forward axis.
  ps.main.startSpeed = 2.f;
  ps.emission.bursts = {{0.f, 1, 1, 0.f}};
  struct Case {
    SimulationSpace space;
    glm::vec3 position;
    glm::vec3 velocity;
  };
  // Local values are relative to the system, so its place and turn do not show. In world space the
  // same particle goes from (1, 2, 3) to (2, 2, 3).
  for (const Case& c : {Case{SimulationSpace::Local, {0.f, 0.f, 1.f}, {0.f, 0.f, 2.f}},
                        Case{SimulationSpace::World, {2.f, 2.f, 3.f}, {2.f, 0.f, 0.f}}}) {
    // Each case needs an empty, stopped system: otherwise play() would do nothing and the first
    // case's particle would still be counted.
    ps.stop();
    ps.clear();
    ps.main.simulationSpace = c.space;
    ps.play();
    world.tick(0.5f);
    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.particles()[0];
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p.position[i], c.position[i], 1e-5f) << i;
      EXPECT_NEAR(p.velocity[i], c.velocity[i], 1e-5f) << i;
    }
  }
}

TEST_F(ParticlesTest, VelocityOverLifetimeInLocalSpaceTurnsWithTheSystem) {
  obj.transform().setEulerAngles({0.f, 90.f, 0.f});  // local +X is world -Z
  ps.main.simulationSpace = SimulationSpace::World;
  ps.velocityOverLifetime.enabled = true;
  ps.velocityOverLifetime.space = SimulationSpace::Local;
  ps.velocityOverLifetime.x = 3.f;
  ps.emission.bursts = {{0.f, 1, 1, 0.f}};
  // The start speed is 0, so the module alone moves the particle: 3 units per second for 0.5 s
  // along world -Z.
  world.tick(0.5f);
  ASSERT_EQ(ps.particleCount(), 1);
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.velocity.x, 0.f, 1e-5f);
  EXPECT_NEAR(p.velocity.z, -3.f, 1e-5f);
  EXPECT_NEAR(p.position.z, -1.5f, 1e-5f);
}

// Sine and cosine curves over a lifetime draw a circle: the speed stays at the
// multiplier and the particle comes back to where it started.
TEST_F(ParticlesTest, CurvedVelocityOverLifetimeMovesOnACircle) {
  constexpr int kKeys = 20;
  constexpr float kMult = 10.f;
  AnimationCurve sine, cosine;
  for (int i = 0; i < kKeys; ++i) {
    // Dividing by one less than the count puts the first key at 0 and the last at exactly 1,
    // closing the circle.
    const float t = static_cast<float>(i) / (kKeys - 1);
    sine.addKey(t, std::sin(t * 2.f * std::numbers::pi_v<float>));
    cosine.addKey(t, std::cos(t * 2.f * std::numbers::pi_v<float>));
  }
  // Smoothed once all the keys are in, so that the tangents take account of every neighbour.
  sine.smoothTangents();
  cosine.smoothTangents();
  // With a lifetime of 1 s, the age in seconds is also the position on the curves.
  ps.main.startLifetime = 1.f;
  ps.velocityOverLifetime.enabled = true;
  ps.velocityOverLifetime.x = MinMaxCurve::fromCurve(sine, kMult);
  ps.velocityOverLifetime.z = MinMaxCurve::fromCurve(cosine, kMult);
  ps.velocityOverLifetime.y = 0.5f;  // climbs while it turns
  ps.emission.bursts = {{0.f, 1, 1, 0.f}};
  // Exact in binary, so the age becomes exactly 0.5 after 32 ticks and the equality test below can
  // succeed.
  const float dt = 1.f / 64.f;
  // The first tick emits the particle and ages it by 1/64; the 62 in the loop bring it to 63/64,
  // one tick short of its end.
  world.tick(dt);
  glm::vec3 halfway(0.f);
  for (int i = 0; i < 62; ++i) {
    world.tick(dt);
    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.particles()[0];
    // The climb along y is left out, as only x and z trace the circle.
    EXPECT_NEAR(std::hypot(p.velocity.x, p.velocity.z), kMult, 0.15f) << "age " << p.age;
    if (p.age == 0.5f) halfway = p.position;
  }
  // Halfway round it is one diameter, mult / pi, across from its start.
  EXPECT_NEAR(halfway.x, kMult / std::numbers::pi_v<float>, 0.05f);
  // Over half a lifetime the cosine's positive and negative parts cancel, so z is back at 0 while
  // x is farthest out.
  EXPECT_NEAR(halfway.z, 0.f, 0.05f);
  const Particle& p = ps.particles()[0];
  // At age 63/64 the circle is not quite closed. Motion there is almost all along z, which is
  // still about 0.16 short, hence its wider tolerance.
  EXPECT_NEAR(p.position.x, 0.f, 0.1f);
  EXPECT_NEAR(p.position.z, 0.f, 0.25f);
  EXPECT_NEAR(p.position.y, 0.5f * p.age, 1e-4f);
  world.tick(dt);
  EXPECT_EQ(ps.particleCount(), 0) << "gone at the end of its lifetime";
}

// --- texture sheet -------------------------------------------------------------

TEST_F(ParticlesTest, TextureSheetSpritesCanBeReplacedByOne) {
  auto& sheet = ps.textureSheetAnimation;
  // Three sprites, so the loop below must remove index 0 three times, the next sprite moving up
  // each time.
  for (const char* n : {"a", "b", "c"}) sheet.addSprite(Sprite{std::string("FX/") + n, n, 8, 8});
  sheet.mode = ParticleSystem::TextureSheetAnimationModule::Mode::Sprites;
  while (sheet.spriteCount() > 0) sheet.removeSprite(0);
  sheet.addSprite(Sprite{"FX/star", "star", 16, 16});
  ASSERT_EQ(sheet.spriteCount(), 1);
  EXPECT_EQ(sheet.getSprite(0)->name, "star");
  sheet.setSprite(0, Sprite{"FX/moon", "moon", 16, 16});
  EXPECT_EQ(sheet.getSprite(0)->name, "moon");
  EXPECT_EQ(sheet.getSprite(1), nullptr);
  // Starts capturing only now, so the two out-of-range calls below are what is counted: each logs
  // one line and leaves the list as it was.
  LogCapture log;
  sheet.removeSprite(3);
  sheet.setSprite(-1, Sprite{});
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(sheet.spriteCount(), 1);
}

}  // namespace
}  // namespace engine
