/*
 * Drives the HUD pickups through a simulated world and checks their flights, pulses, sounds, rest
 * poses and follower streams. A typical case builds a pickup inactive, sets its fields, activates
 * it and ticks one frame, and only then sends the animation events that start a flight or an
 * arrival. That order matters, because activation is where a pickup attaches its pulse to the
 * target, so fields set later would come too late for it. Results are read by polling after ticks,
 * so measured times are whole numbers of frames and are compared with a tolerance. The clips here
 * carry no events of their own, which is why the tests send them by name.
 */
#include "hud/pickups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/small_behaviours.h"
#include "hud/unlimited_power_up_controller.h"
#include "shell/sound_control.h"

using engine::GameObject;
using engine::World;

namespace {

constexpr float kFrame = 1.f / 60.f;
// Lies on the x axis, away from the origin where a new pickup starts, so a flight's progress can
// be read from x alone.
const glm::vec3 kTargetPos{10.f, 0.f, 0.f};

// Registers the triggers the tests later query with isTriggerSet: "Finish" marks the end of a
// flight, "Travel" a departure and "close" the effect being shut. The looping Idle state is given
// no transitions here, so a test can look at a trigger some frames after it was set.
std::shared_ptr<engine::AnimatorController> pickupClips() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->addTrigger("Travel").addTrigger("Finish").addTrigger("close");
  c->addState("Idle", 1.f, true);
  return c;
}

// Compares the distance between the points, not each axis, and a distance of exactly eps still
// counts as near.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) { return glm::length(a - b) <= eps; }

enum class Kind { Coin, Heart, Star, RewardIcon };

/// A world with a target counter and pickups built inactive, so that every
/// component is created together on activation, as a scene would.
class PickupWorld {
 public:
  // The target exists before any pickup is made, since make() stores it in each one. The follower
  // template's lambda captures this and reads clips when it runs, so the fixture has to stay at
  // the same address while the world can still build followers.
  PickupWorld() {
    GameObject& t = world.createObject("Counter");
    t.transform().setPosition(kTargetPos);
    t.addComponent<engine::Image>();
    target = &t;
    world.registerTemplate("Test/Spark", [](GameObject&) {});
    spark = world.loadTemplate("Test/Spark");
    world.registerTemplate("Test/CoinFollower", [this](GameObject& root) {
      root.addComponent<engine::Animator>(clips);
      auto& coin = root.addComponent<PickupCoinAnimation>();
      // Marks spawned coins as followers, so that their own flights do not ask for a further
      // stream.
      coin.isFollower = true;
      coin.trail = &hiddenChild("Trail", root);
      coin.shards = &hiddenChild("Shards", root);
    });
    follower = world.loadTemplate("Test/CoinFollower");
  }

  // Starts inactive, so a later activeSelf() of true shows that the pickup itself switched the
  // child on.
  GameObject& hiddenChild(const std::string& name, GameObject& parent) {
    GameObject& g = world.createObject(name, &parent);
    g.setActive(false);
    return g;
  }

  // Deactivates the object before adding components, so nothing starts while the caller is still
  // setting fields. The target is assigned here because enabling the pickup attaches a pulse
  // controller to it; a case without a target has to clear it before activation.
  template <class T>
  T& make(const std::string& name, GameObject* parent = nullptr) {
    GameObject& g = world.createObject(name, parent);
    g.setActive(false);
    g.addComponent<engine::Animator>(clips);
    T& p = g.addComponent<T>();
    p.finalPosGO = target;
    return p;
  }

  // Returns the base type, so callers that need coin or star fields cast back. Trail and shards
  // are given to coins alone; the heart flight test adds its own.
  CurveAnimation& make(Kind kind, GameObject* parent = nullptr) {
    switch (kind) {
      case Kind::Coin: {
        auto& c = make<PickupCoinAnimation>("Coin", parent);
        c.isFollower = true;  // no stream unless a case asks for one
        c.trail = &hiddenChild("Trail", c.gameObject());
        c.shards = &hiddenChild("Shards", c.gameObject());
        return c;
      }
      case Kind::Heart:
        return make<PickupHeartAnimation>("Heart", parent);
      case Kind::Star:
        return make<PickupStarAnimation>("Star", parent);
      case Kind::RewardIcon:
        return make<UnlimitedPowerUpAnimation>("Icon", parent);
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return make<PickupCoinAnimation>("Coin", parent);
  }

  void frame(float dt = kFrame) { world.tick(dt); }
  // Half a step is taken off the limit so that rounding in the summed t cannot add or drop a
  // frame. For 1 s at 1/60 the limit is about 0.9917: the 60th pass starts at 0.9833 and runs, and
  // the next would start at 1.0 and does not.
  void run(float seconds, float dt = kFrame) {
    for (float t = 0.f; t < seconds - dt * 0.5f; t += dt) frame(dt);
  }
  /// Game seconds until the condition holds after a frame; -1 when not within `limit`.
  float runUntil(const std::function<bool()>& done, float limit, float dt = kFrame) {
    // Counts from dt because the condition is tested after a tick, so success in the first frame
    // returns one frame and never 0. Callers rely on this when they check for a result above 0.
    // The extra half step lets the frame that ends at the limit count in spite of rounding.
    for (float t = dt; t <= limit + dt * 0.5f; t += dt) {
      frame(dt);
      if (done()) return t;
    }
    return -1.f;
  }
  void event(CurveAnimation& p, const std::string& method) { world.sendAnimationEvent(p.gameObject(), method); }
  // Dereferences without a check, so the pickup must have an Animator; make() and the follower
  // template both add one.
  static engine::Animator& anim(CurveAnimation& p) { return *p.gameObject().getComponent<engine::Animator>(); }
  /// Pulse controllers waiting for or running a pulse (not put away).
  std::size_t pulses() const {
    // Put-away controllers stay on the target as components, so counting components alone would
    // overstate the pulses still to come.
    std::size_t n = 0;
    for (const VFXDestinationController* c : target->getComponents<VFXDestinationController>()) n += c->putAway() ? 0 : 1;
    return n;
  }

  // Declared first and therefore destroyed last, after the target reference and the clips that its
  // objects use.
  World world;
  std::shared_ptr<engine::AnimatorController> clips = pickupClips();
  engine::Ref<GameObject> target;
  const engine::Template* spark = nullptr;
  const engine::Template* follower = nullptr;
};

// ================================ flight and arrival ================================

struct TimingCase {
  const char* name;
  bool skipped;
  float flight;  ///< seconds to "Finish"
  float pulse;   ///< seconds from the arrival to the removal
  float animatorSpeed;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures, instead
// of the raw bytes of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class PickupTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(PickupTiming, FliesToTheTargetThenPulsesItAndPutsThePulseAway) {
  const TimingCase& c = GetParam();
  PickupWorld w;
  // Starts disabled so that finding it enabled after the first frame can be put down to the pulse
  // controller.
  w.target->addComponent<ChangeImage>().setEnabled(false);
  CurveAnimation& p = w.make(Kind::Coin);
  // The arrival then ends with the pickup inactive, not destroyed, so p remains valid for the
  // activeSelf() wait below.
  p.disableInstead = true;
  p.particlePrefabs = {w.spark};
  // Set before activation, since the animator speed is checked after the first frame. Skipping
  // doubles that speed and halves both times: 1.5 s becomes 0.75 s and 0.6 s becomes 0.3 s.
  p.IsSkipped(c.skipped);
  p.gameObject().setActive(true);
  w.frame();
  EXPECT_FLOAT_EQ(PickupWorld::anim(p).speed, c.animatorSpeed);
  ASSERT_EQ(w.pulses(), 1u);
  EXPECT_TRUE(w.target->getComponent<ChangeImage>()->enabled()) << "the pulse enables the target's image swap";

  w.event(p, "TravelToTarget");
  const float flight = w.runUntil([&] { return PickupWorld::anim(p).isTriggerSet("Finish"); }, 3.f);
  // Two frames, about 0.033 s, allow for the event falling between ticks and for the end being
  // noticed after one.
  EXPECT_NEAR(flight, c.flight, 2.f * kFrame);
  EXPECT_TRUE(near(p.transform().position(), kTargetPos));

  w.event(p, "GetPowerUpAnimation");
  float peak = 0.f;
  const float arrival = w.runUntil(
      [&] {
        // Sampled after each frame, because the pulse is over by the time the wait returns and the
        // scale would no longer show its peak.
        peak = std::max(peak, w.target->transform().localScale().x);
        return !p.gameObject().activeSelf();
      },
      2.f);
  EXPECT_NEAR(arrival, c.pulse, 2.f * kFrame);
  EXPECT_NEAR(peak, 1.5f, 0.05f);
  // The controller may be put away a frame later than the pickup is disabled, so one more tick
  // comes before the count.
  w.frame();
  EXPECT_EQ(w.pulses(), 0u) << "the pulse controller is put away";
  EXPECT_NEAR(w.target->transform().localScale().x, 1.f, 0.05f);
  // One particle prefab was supplied, so one child is expected under the target.
  ASSERT_EQ(w.target->childCount(), 1u);
  EXPECT_TRUE(near(w.target->child(0)->transform().position(), kTargetPos)) << "the effect is made at the target";
}

// The last argument builds the test name suffix from the case name, which GoogleTest requires to
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Pickups, PickupTiming,
                         ::testing::Values(TimingCase{"Normal", false, 1.5f, 0.6f, 1.f},
                                           TimingCase{"Skipped", true, 0.75f, 0.3f, 2.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PickupFlight, AnOvershootingProgressCurveStopsAtTheTarget) {
  PickupWorld w;
  CurveAnimation& p = w.make(Kind::Coin);
  // The middle key asks for 1.6 of the way, which without a limit would put the pickup at x = 16
  // for a target at x = 10. The curve is above 1 from before its middle key until its end, so the
  // pickup should wait at the target for more than half of the 1.5 s flight.
  p.timeCurve = engine::AnimationCurve{{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.6f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}};
  p.gameObject().setActive(true);
  w.frame();
  w.event(p, "TravelToTarget");
  float furthest = 0.f;
  float reachedAt = -1.f;
  const float flight = w.runUntil(
      [&] {
        furthest = std::max(furthest, p.transform().position().x);
        // The guard keeps the first frame at the target and later frames leave it alone. The small
        // margin accepts a position just short of 10 through rounding.
        if (reachedAt < 0.f && p.transform().position().x >= kTargetPos.x - 1e-4f) reachedAt = w.world.time();
        return PickupWorld::anim(p).isTriggerSet("Finish");
      },
      3.f);
  ASSERT_GT(flight, 0.f);
  EXPECT_FLOAT_EQ(furthest, kTargetPos.x);
  EXPECT_GT(reachedAt, 0.f);
  EXPECT_LT(reachedAt, w.world.time() - 0.5f) << "the overshoot holds the pickup at the target";
}

TEST(PickupFlight, TheTargetIsReadWhenTheFlightStartsAndNotFollowed) {
  PickupWorld w;
  CurveAnimation& p = w.make(Kind::Coin);
  p.gameObject().setActive(true);
  w.frame();
  w.event(p, "TravelToTarget");
  // Moved right after the event and before any tick, so a flight that read the target each frame
  // would end at the new place.
  w.target->transform().setPosition(glm::vec3(0.f, 20.f, 0.f));
  ASSERT_GT(w.runUntil([&] { return PickupWorld::anim(p).isTriggerSet("Finish"); }, 3.f), 0.f);
  EXPECT_TRUE(near(p.transform().position(), kTargetPos));
  EXPECT_TRUE(near(p.finalPos, kTargetPos));
}

TEST(PickupFlight, EveryEnablingAddsAPulseAndEachArrivalUsesTheOldest) {
  PickupWorld w;
  CurveAnimation& p = w.make(Kind::Coin);
  p.disableInstead = true;
  for (int i = 0; i < 3; ++i) {
    p.gameObject().setActive(true);
    w.frame();
    // The last round leaves the pickup active, because it still has to receive the arrival event
    // below.
    if (i < 2) p.gameObject().setActive(false);
  }
  const std::vector<VFXDestinationController*> made = w.target->getComponents<VFXDestinationController>();
  ASSERT_EQ(made.size(), 3u);
  // The components come back in the order they were added, so index 0 is the controller from the
  // first enabling.
  const engine::Ref<VFXDestinationController> oldest(made[0]), second(made[1]), newest(made[2]);

  w.event(p, "GetPowerUpAnimation");
  // One second outlasts the 0.6 s pulse, so the controller that took the arrival has finished
  // while the other two are still waiting.
  w.run(1.f);
  EXPECT_TRUE(oldest->putAway());
  EXPECT_FALSE(second->putAway());
  EXPECT_FALSE(newest->putAway());
}

TEST(PickupFlight, WithoutATargetNothingFliesAndNoPulseIsAttached) {
  PickupWorld w;
  // Created before the pickup is enabled, so the message is caught whichever step logs it.
  engine::LogCapture log;
  CurveAnimation& p = w.make(Kind::Coin);
  p.finalPosGO = nullptr;
  p.transform().setPosition(glm::vec3(1.f, 2.f, 3.f));
  p.gameObject().setActive(true);
  w.frame();
  w.event(p, "TravelToTarget");
  w.event(p, "GetPowerUpAnimation");
  w.run(2.f);
  EXPECT_EQ(w.pulses(), 0u);
  EXPECT_TRUE(near(p.transform().position(), glm::vec3(1.f, 2.f, 3.f)));
  // With no target the arrival event neither hides nor removes the pickup, so it stays as it was.
  EXPECT_TRUE(p.gameObject().activeSelf());
  EXPECT_TRUE(log.contains("has no target"));
}

// ================================ rest pose ================================

struct RestCase {
  const char* name;
  Kind kind;
  bool overrideScale;
  glm::vec3 restPosition;  ///< world
  float restScale;
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class PickupRestPose : public ::testing::TestWithParam<RestCase> {};

// The holder is at x = 5 and the pickup at local (1, 2, 0), so its starting place in the world is
// (6, 2, 0). A plain pickup returns to local zero, which is (5, 0, 0) with scale 1. With
// overrideScale it gets its own pose back, (6, 2, 0) with scale 0.5. A star returns to its
// starting place but takes scale 1.
TEST_P(PickupRestPose, DisablingPutsThePickupBack) {
  const RestCase& c = GetParam();
  PickupWorld w;
  GameObject& holder = w.world.createObject("Holder");
  holder.transform().setPosition(glm::vec3(5.f, 0.f, 0.f));
  CurveAnimation& p = w.make(c.kind, &holder);
  p.overrideScale = c.overrideScale;
  p.transform().setLocalPosition(glm::vec3(1.f, 2.f, 0.f));
  p.transform().setLocalScale(glm::vec3(0.5f));
  p.gameObject().setActive(true);
  w.frame();
  w.event(p, "TravelToTarget");
  ASSERT_GT(w.runUntil([&] { return PickupWorld::anim(p).isTriggerSet("Finish"); }, 3.f), 0.f);
  // Turned by hand after the flight, so that the reset has a rotation to undo.
  p.transform().setLocalEulerAngles(glm::vec3(0.f, 0.f, 30.f));

  p.gameObject().setActive(false);
  EXPECT_TRUE(near(p.transform().position(), c.restPosition));
  EXPECT_FLOAT_EQ(p.transform().localScale().x, c.restScale);
  // The rotation is checked for every kind except the star.
  if (c.kind != Kind::Star) {
    EXPECT_NEAR(p.transform().localEulerAngles().z, 0.f, 1e-3f);
  }
  if (c.kind == Kind::Coin) {
    auto& coin = static_cast<PickupCoinAnimation&>(p);
    // activeSelf() reads the child's own flag, which is meaningful although the parent is now
    // inactive. The trail is left on for the next use and the shards are off.
    EXPECT_TRUE(coin.trail->activeSelf());
    EXPECT_FALSE(coin.shards->activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pickups, PickupRestPose,
    ::testing::Values(RestCase{"PlainToTheParentsOrigin", Kind::Coin, false, {5.f, 0.f, 0.f}, 1.f},
                      RestCase{"OverriddenToTheFirstFramesPose", Kind::Coin, true, {6.f, 2.f, 0.f}, 0.5f},
                      RestCase{"StarToItsStartPosition", Kind::Star, false, {6.f, 2.f, 0.f}, 1.f}),
    [](const auto& info) { return std::string(info.param.name); });

// ================================ arrival sounds ================================

struct SoundCase {
  const char* name;
  Kind kind;
  bool levelSound;       ///< the scene has a level sound controller
  const char* expected;  ///< the clip played; empty for none
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class PickupSound : public ::testing::TestWithParam<SoundCase> {};

// The level controller stands at (0, 5, 0) and the camera at (0, 0, -10), so the recorded position
// tells which of the two routes played the clip. The log holds the last part of the registered
// path: "Test/star0" is expected as "star0".
TEST_P(PickupSound, PlaysTheStarSoundOrItsOwnClipAtTheCamera) {
  const SoundCase& c = GetParam();
  PickupWorld w;
  engine::Audio& audio = w.world.service<engine::Audio>();
  const engine::AudioClip* star = audio.registerClip("Test/star0", 1.f);
  const engine::AudioClip* own = audio.registerClip("Test/own", 1.f);
  GameObject& cam = w.world.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition(glm::vec3(0.f, 0.f, -10.f));
  cam.addComponent<engine::Camera>();
  if (c.levelSound) {
    GameObject& s = w.world.createObject("SoundControll");
    s.transform().setPosition(glm::vec3(0.f, 5.f, 0.f));
    s.addComponent<SoundControl>().starSounds = {star};
  }
  CurveAnimation& p = w.make(c.kind);
  // The casts give an own clip to the kinds that hold one. The heart gets none, which is why it is
  // silent without a level controller.
  if (auto* coin = dynamic_cast<PickupCoinAnimation*>(&p)) coin->soundFX = own;
  if (auto* s = dynamic_cast<PickupStarAnimation*>(&p)) s->getStarAudio = own;
  p.gameObject().setActive(true);
  w.frame();
  // Drops anything played during activation, so the count covers the PlaySFX event alone.
  audio.clearLog();

  w.event(p, "PlaySFX");
  // Returns here because a silent case has no last play to inspect.
  if (*c.expected == '\0') {
    EXPECT_EQ(audio.playCount(), 0u);
    return;
  }
  ASSERT_EQ(audio.playCount(), 1u);
  EXPECT_EQ(audio.lastPlay()->clip, c.expected);
  EXPECT_TRUE(near(audio.lastPlay()->position, c.levelSound ? glm::vec3(0.f, 5.f, 0.f) : glm::vec3(0.f, 0.f, -10.f)));
}

INSTANTIATE_TEST_SUITE_P(Pickups, PickupSound,
                         ::testing::Values(SoundCase{"CoinInALevel", Kind::Coin, true, "star0"},
                                           SoundCase{"CoinElsewhere", Kind::Coin, false, "own"},
                                           SoundCase{"StarInALevel", Kind::Star, true, "star0"},
                                           SoundCase{"StarElsewhere", Kind::Star, false, "own"},
                                           SoundCase{"HeartInALevel", Kind::Heart, true, "star0"},
                                           SoundCase{"HeartElsewhereIsSilent", Kind::Heart, false, ""},
                                           SoundCase{"RewardIconInALevel", Kind::RewardIcon, true, "star0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ================================ coin stream ================================

struct StreamCase {
  const char* name;
  bool leader;    ///< a leader's flight asks for the stream; else asked for directly
  int requested;  ///< coins asked for when asked directly
  std::size_t followers;
};
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class CoinStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(CoinStream, FollowersLeaveOneThirtiethApartAndOnlyTheLastShowsItsTrail) {
  const StreamCase& c = GetParam();
  // Eight of these frames fit into the 1/30 s gap between followers. At 1/60 only two would, and
  // an error of one frame would hide half a gap.
  constexpr float kFine = 1.f / 240.f;
  PickupWorld w;
  auto& coin = static_cast<PickupCoinAnimation&>(w.make(Kind::Coin));
  // A leader's stream begins with its flight. In the direct cases the coin is marked as a follower
  // and the coroutine is started by hand with the requested number.
  coin.isFollower = !c.leader;
  coin.coinFollower = w.follower;
  GameObject& fx = w.world.createObject("PowerUpFX");
  fx.addComponent<engine::Animator>(w.clips);
  coin.powerUpFXGO = &fx;
  coin.transform().setPosition(glm::vec3(0.f, 3.f, 0.f));
  coin.gameObject().setActive(true);
  w.frame(kFine);

  if (c.leader)
    w.event(coin, "TravelToTarget");
  else
    coin.startCoroutine(coin.TravelFollowerCoinsCoroutine(c.requested));

  // Records the frame in which each follower appeared. The longest stream has 14 followers at no
  // more than 0.0375 s each, about 0.53 s, so it is complete well within the second simulated
  // here.
  std::vector<float> spawnedAt;
  for (float t = kFine; t < 1.f; t += kFine) {
    w.frame(kFine);
    while (spawnedAt.size() < coin.coins.size()) spawnedAt.push_back(t);
  }
  // The coin that starts the stream counts as one of those requested: 20 is limited to 15 and
  // leaves 14 followers, and 1 leaves none.
  ASSERT_EQ(coin.coins.size(), c.followers);
  // Each wait starts when the last one ended, so a wait may end up to one fine frame late.
  for (std::size_t i = 0; i < spawnedAt.size(); ++i) {
    // The first follower is measured from the start of the stream, so it too waits 1/30 s instead
    // of appearing at once.
    const float gap = spawnedAt[i] - (i == 0 ? 0.f : spawnedAt[i - 1]);
    EXPECT_GE(gap, 1.f / 30.f - 1e-4f) << "follower " << i;
    EXPECT_LE(gap, 1.f / 30.f + kFine + 1e-4f) << "follower " << i;
  }

  for (std::size_t i = 0; i < coin.coins.size(); ++i) {
    PickupCoinAnimation* f = coin.coins[i].get();
    ASSERT_NE(f, nullptr);
    // One visible trail stands for the whole stream, and it belongs to the follower that leaves
    // last.
    const bool last = i + 1 == coin.coins.size();
    EXPECT_EQ(f->trail->activeSelf(), last) << "follower " << i;
    EXPECT_EQ(f->shards->activeSelf(), last) << "follower " << i;
    EXPECT_TRUE(f->finalPosGO == w.target.get());
    EXPECT_TRUE(PickupWorld::anim(*f).isTriggerSet("Travel"));
    EXPECT_TRUE(near(f->startPos, coin.startPos));
  }
  // In the direct cases the coin itself never took off, so its trail, its shards and the effect's
  // "close" trigger must be untouched.
  EXPECT_EQ(coin.trail->activeSelf(), c.leader);
  EXPECT_EQ(coin.shards->activeSelf(), c.leader);
  EXPECT_EQ(fx.getComponent<engine::Animator>()->isTriggerSet("close"), c.leader);

  // About 7 s have passed after this. The latest follower appears at about 0.53 s and lives 6 s,
  // so even that one has gone.
  w.run(6.f);
  // The list keeps its entries, but a reference to a destroyed follower turns false, so this
  // counts survivors and not list size.
  const auto alive = std::count_if(coin.coins.begin(), coin.coins.end(), [](const auto& f) { return bool(f); });
  EXPECT_EQ(alive, 0) << "followers live 6 s";
}

INSTANTIATE_TEST_SUITE_P(Pickups, CoinStream,
                         ::testing::Values(StreamCase{"LeaderWithDefaults", true, 0, 9},
                                           StreamCase{"TwentyClampedToFifteen", false, 20, 14},
                                           StreamCase{"OneCoinHasNoFollowers", false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoinPicture, ChangeSpriteShowsThatPictureAndIgnoresOneOutOfRange) {
  PickupWorld w;
  auto& coin = static_cast<PickupCoinAnimation&>(w.make(Kind::Coin));
  coin.spriteRenderer = &coin.gameObject().addComponent<engine::SpriteRenderer>();
  coin.sprites = {"pile0", "pile1", "pile2", "pile3"};
  coin.ChangeSprite(3);
  EXPECT_EQ(coin.spriteRenderer->sprite, "pile3");
  engine::LogCapture log;
  // Four pictures make 0 to 3 valid, so 4 is the first index out of range. The picture shown
  // before must stay and the refusal must be logged.
  coin.ChangeSprite(4);
  EXPECT_EQ(coin.spriteRenderer->sprite, "pile3");
  EXPECT_TRUE(log.contains("no picture 4"));
}

// ================================ heart put-away ================================

struct PutAwayCase {
  const char* name;
  bool hasText;
  float heartLeavesAt;
};
void PrintTo(const PutAwayCase& c, std::ostream* os) { *os << c.name; }

class HeartPutAway : public ::testing::TestWithParam<PutAwayCase> {};

// With texts, the panel is hidden and both texts leave at once, while the heart follows 1 s later.
// Without texts the heart leaves in the same call and the text animators are not triggered.
TEST_P(HeartPutAway, TheTextsLeaveASecondBeforeTheHeart) {
  const PutAwayCase& c = GetParam();
  PickupWorld w;
  auto& heart = w.make<PickupHeartAnimation>("Heart");
  heart.hasText = c.hasText;
  GameObject& panel = w.world.createObject("Panel");
  heart.BackgroundPanel = &panel;
  GameObject& title = w.world.createObject("Title");
  GameObject& subtitle = w.world.createObject("Subtitle");
  heart.titleAnimator = &title.addComponent<engine::Animator>(w.clips);
  heart.subtitleAnimator = &subtitle.addComponent<engine::Animator>(w.clips);
  heart.gameObject().setActive(true);
  w.frame();

  heart.PutAway();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(heart.titleAnimator->isTriggerSet("Travel"), c.hasText);
  EXPECT_EQ(heart.subtitleAnimator->isTriggerSet("Travel"), c.hasText);
  engine::Animator& own = PickupWorld::anim(heart);
  // Zero stands for leaving within the PutAway() call itself. It needs its own branch because
  // runUntil() ticks before it looks and can never report 0.
  if (c.heartLeavesAt == 0.f) {
    EXPECT_TRUE(own.isTriggerSet("Travel"));
    return;
  }
  EXPECT_FALSE(own.isTriggerSet("Travel"));
  EXPECT_NEAR(w.runUntil([&] { return own.isTriggerSet("Travel"); }, 2.f), c.heartLeavesAt, 2.f * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Pickups, HeartPutAway,
                         ::testing::Values(PutAwayCase{"WithTexts", true, 1.f},
                                           PutAwayCase{"WithoutTexts", false, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// All three effects are checked before any tick, so they must happen inside the event call and not
// in a later frame of the flight.
TEST(HeartFlight, TheHeartLeavesWithItsEffectClosedAndItsTrailShown) {
  PickupWorld w;
  auto& heart = w.make<PickupHeartAnimation>("Heart");
  GameObject& fx = w.world.createObject("PowerUpFX");
  fx.addComponent<engine::Animator>(w.clips);
  heart.powerUpFXGO = &fx;
  heart.trail = &w.hiddenChild("Trail", heart.gameObject());
  heart.shards = &w.hiddenChild("Shards", heart.gameObject());
  heart.gameObject().setActive(true);
  w.frame();
  w.event(heart, "TravelToTarget");
  EXPECT_TRUE(fx.getComponent<engine::Animator>()->isTriggerSet("close"));
  EXPECT_TRUE(heart.trail->activeSelf());
  EXPECT_TRUE(heart.shards->activeSelf());
  EXPECT_GT(w.runUntil([&] { return PickupWorld::anim(heart).isTriggerSet("Finish"); }, 3.f), 0.f);
}

// ================================ star ================================

TEST(StarPickup, TheFirstArrivalLightsTheSlotAndIsPlayingStaysFalse) {
  PickupWorld w;
  auto& star = w.make<PickupStarAnimation>("Star");
  star.activatedStarMaterial = engine::Material::create("Lit");
  // Keeps the star alive after its arrival, as the same object is activated again further down.
  star.disableInstead = true;
  star.gameObject().setActive(true);
  w.frame();
  EXPECT_FLOAT_EQ(PickupWorld::anim(star).speed, 0.4f);
  EXPECT_TRUE(star.IsPlaying());

  w.event(star, "GetStarAnimation");
  // Checked without a tick, so the flag has to drop and the slot's material has to change within
  // the event call.
  EXPECT_FALSE(star.IsPlaying());
  EXPECT_EQ(w.target->getComponent<engine::Image>()->material, star.activatedStarMaterial);
  w.run(1.f);
  EXPECT_FALSE(star.gameObject().activeSelf());

  // Enabling the star a second time does not restore the playing flag, even after 2 s, so
  // IsPlaying() tells about the first arrival only.
  star.gameObject().setActive(true);
  w.run(2.f);
  EXPECT_FALSE(star.IsPlaying()) << "nothing sets it back";
}

// ================================ path travel ================================

TEST(CurveTravel, FollowsItsMarkersToTheLastOneInItsDuration) {
  World world;
  std::vector<engine::Ref<GameObject>> markers;
  for (const glm::vec3& p : {glm::vec3(1.f, 1.f, 0.f), glm::vec3(2.f, 0.f, 0.f), glm::vec3(3.f, 1.f, 0.f)}) {
    GameObject& m = world.createObject("Marker");
    m.transform().setPosition(p);
    markers.emplace_back(&m);
  }
  GameObject& mover = world.createObject("Mover");
  // Inactive while the markers and the duration are assigned, so that the travel starts with both
  // in place.
  mover.setActive(false);
  CurveTravel& travel = mover.addComponent<CurveTravel>();
  travel.curvePointsGO = markers;
  travel.duration = 1.f;
  mover.setActive(true);
  // Thirty ticks are 0.5 s, half the duration, so the mover must not be at the last marker yet.
  // The 40 further ticks bring the total to about 1.17 s, past the end, where it has to rest on
  // that marker.
  for (int i = 0; i < 30; ++i) world.tick(kFrame);
  EXPECT_FALSE(near(mover.transform().position(), glm::vec3(3.f, 1.f, 0.f)));
  for (int i = 0; i < 40; ++i) world.tick(kFrame);
  EXPECT_TRUE(near(mover.transform().position(), glm::vec3(3.f, 1.f, 0.f)));
  EXPECT_EQ(travel.curvePoints.size(), 3u);
}

}  // namespace
