// A pickup target keeps its pulse controllers once their pulse is over and
// hands them to later pickups. Each case plays the same pickups twice: once on
// targets whose put-away controllers are removed at the end of every frame (so
// every enabling makes a new controller, as when none were kept), once on
// targets prepared as the level's HUD prepares them; frame by frame the targets
// must pulse the same, from the same scales.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "hud/pickups.h"
#include "hud/small_behaviours.h"
#include "tests/hud/counting_allocator.h"
#include "tests/hud/game_huds_fixture.h"

using engine::GameObject;

namespace {

constexpr float kStep = 1.f / 60.f;

enum class Act { Show, Hide, Arrive };
enum class Phase { Update, Late };  ///< before or after the frame's routines (a pulse ends in its routine)
struct Action {
  int frame;
  int pickup;
  Act act;
  Phase phase = Phase::Update;
};

struct PulseCase {
  std::string name;
  std::vector<Action> actions;
  bool skipped = false;
};
void PrintTo(const PulseCase& c, std::ostream* os) { *os << c.name; }

/// Runs the case's actions in its frames, in the update or the late update step.
class Script : public engine::Component {
 public:
  std::vector<Action> actions;
  std::vector<CurveAnimation*> pickups;
  void update() override { run(Phase::Update); }
  void lateUpdate() override { run(Phase::Late); }

 private:
  void run(Phase phase) {
    const int now = static_cast<int>(world().frameCount());
    for (const Action& a : actions) {
      if (a.frame != now || a.phase != phase) continue;
      CurveAnimation& p = *pickups[static_cast<std::size_t>(a.pickup)];
      if (a.act == Act::Show) p.gameObject().setActive(true);
      if (a.act == Act::Hide) p.gameObject().setActive(false);
      if (a.act == Act::Arrive) world().sendAnimationEvent(p.gameObject(), "GetPowerUpAnimation");
    }
  }
};

/// What a player sees of the target and what decides its next pulse.
struct Seen {
  float scale;
  bool swapOn;
  std::size_t waiting;  ///< controllers not put away
  bool operator==(const Seen&) const = default;
};

std::size_t waitingOn(const GameObject& target) {
  std::size_t n = 0;
  for (const VFXDestinationController* c : target.getComponents<VFXDestinationController>()) n += c->putAway() ? 0 : 1;
  return n;
}

/// Removes the put-away controllers, as a pulse used to remove its own at its last frame's end.
void dropPutAway(engine::World& w, GameObject& target) {
  for (VFXDestinationController* c : target.getComponents<VFXDestinationController>())
    if (c->putAway()) w.destroy(c);
}

class PulseWorld {
 public:
  PulseWorld(const PulseCase& c, bool keep) : keep_(keep) {
    auto clips = std::make_shared<engine::AnimatorController>();
    clips->addTrigger("Travel").addTrigger("Finish").addTrigger("close");
    clips->addState("Idle", 1.f, true);
    GameObject& t = world.createObject("Counter");
    t.transform().setLocalScale(glm::vec3(0.8f));
    t.addComponent<engine::Image>();
    t.addComponent<ChangeImage>().setEnabled(false);
    target = &t;
    Script& script = world.createObject("Script").addComponent<Script>();
    script.actions = c.actions;
    for (int i = 0; i < 2; ++i) {
      GameObject& g = world.createObject("Pickup" + std::to_string(i));
      g.setActive(false);
      g.addComponent<engine::Animator>(clips);
      auto& p = g.addComponent<PickupCoinAnimation>();
      p.isFollower = true;
      p.disableInstead = true;
      p.finalPosGO = target;
      p.IsSkipped(c.skipped);
      script.pickups.push_back(&p);
    }
    if (keep_) VFXDestinationController::prepare(t, 1, script.pickups[0]->finalDestinationScalecurve);
  }

  Seen frame() {
    world.tick(kStep);
    if (!keep_) dropPutAway(world, *target);
    return {target->transform().localScale().x, target->getComponent<ChangeImage>()->enabled(), waitingOn(*target)};
  }

  engine::World world;
  engine::Ref<GameObject> target;

 private:
  bool keep_;
};

std::vector<PulseCase> pulseCases() {
  std::vector<PulseCase> cases = {
      {"ShownArrivedShownAgain", {{1, 0, Act::Show}, {5, 0, Act::Arrive}, {50, 0, Act::Hide}, {52, 0, Act::Show}, {55, 0, Act::Arrive}}},
      {"SkippedShownArrivedShownAgain",
       {{1, 0, Act::Show}, {5, 0, Act::Arrive}, {30, 0, Act::Hide}, {31, 0, Act::Show}, {33, 0, Act::Arrive}},
       true},
      // The second pickup's controller takes the target's scale in the middle of the
      // first pulse; its arrival restarts the older, still running pulse, and its own
      // controller pulses from the mid-pulse scale at the next arrival.
      {"ShownDuringAPulseThenArrivingTwice",
       {{1, 0, Act::Show},
        {5, 0, Act::Arrive},
        {20, 1, Act::Show},
        {30, 1, Act::Arrive},
        {80, 1, Act::Hide},
        {82, 1, Act::Show},
        {85, 1, Act::Arrive},
        {130, 0, Act::Hide},
        {131, 0, Act::Show},
        {133, 0, Act::Arrive}}},
      // A pickup hidden before it arrives leaves its controller waiting: the next
      // arrival pulses that one, from the scale it took first.
      {"HiddenBeforeItsArrival",
       {{1, 0, Act::Show}, {5, 0, Act::Hide}, {8, 1, Act::Show}, {12, 1, Act::Arrive}, {60, 0, Act::Show}, {64, 0, Act::Arrive}}},
  };
  // Around the frame the first pulse ends (frame 41): shown, or arriving, in each
  // frame's update or after its routines, the ending controller still counts until
  // the frame is over.
  for (int k = 38; k <= 46; ++k)
    for (Phase phase : {Phase::Update, Phase::Late}) {
      const std::string at = std::to_string(k) + (phase == Phase::Late ? "Late" : "");
      cases.push_back({"ShownAtFrame" + at,
                       {{1, 0, Act::Show}, {5, 0, Act::Arrive}, {k, 1, Act::Show, phase}, {k + 6, 1, Act::Arrive}}});
      cases.push_back({"ArrivingAtFrame" + at,
                       {{1, 0, Act::Show}, {2, 1, Act::Show}, {5, 0, Act::Arrive}, {k, 1, Act::Arrive, phase}}});
    }
  return cases;
}

class PulseReuse : public ::testing::TestWithParam<PulseCase> {};

std::vector<Seen> play(const PulseCase& c, bool keep) {
  PulseWorld w(c, keep);
  std::vector<Seen> frames;
  for (int f = 1; f <= 200; ++f) frames.push_back(w.frame());
  return frames;
}

TEST_P(PulseReuse, AKeptControllerPulsesFrameByFrameAsANewOne) {
  const std::vector<Seen> fresh = play(GetParam(), false);
  const std::vector<Seen> kept = play(GetParam(), true);
  bool pulsed = false;
  for (std::size_t f = 0; f < fresh.size(); ++f) {
    pulsed = pulsed || fresh[f].scale != 0.8f;
    ASSERT_EQ(fresh[f].scale, kept[f].scale) << "frame " << f + 1;
    ASSERT_EQ(fresh[f].swapOn, kept[f].swapOn) << "frame " << f + 1;
    ASSERT_EQ(fresh[f].waiting, kept[f].waiting) << "frame " << f + 1;
  }
  EXPECT_TRUE(pulsed);
}

INSTANTIATE_TEST_SUITE_P(Pickups, PulseReuse, ::testing::ValuesIn(pulseCases()),
                         [](const auto& info) { return info.param.name; });

TEST(PulseReuse, AnArrivalAfterThePulsesLastRoutineStepInThatFrameFindsTheEndingPulse) {
  // The ending controller still counts until its frame is over: it takes the
  // arrival, steps once and is put away, and the second pickup's controller
  // waits. An arrival in the next frame pulses the waiting one.
  const auto play = [](Action arrival) {
    std::vector<Seen> frames;
    PulseWorld w({"", {{1, 0, Act::Show}, {2, 1, Act::Show}, {5, 0, Act::Arrive}, arrival}}, true);
    for (int f = 1; f <= 120; ++f) frames.push_back(w.frame());
    return frames;
  };
  const std::vector<Seen> late = play({41, 1, Act::Arrive, Phase::Late});
  for (std::size_t f = 41; f < late.size(); ++f) {
    EXPECT_EQ(late[f].waiting, 1u) << "frame " << f + 1;
    EXPECT_EQ(late[f].scale, late[40].scale) << "frame " << f + 1;
  }
  EXPECT_GT(late[40].scale, late[39].scale) << "the one step";
  const std::vector<Seen> next = play({42, 1, Act::Arrive});
  EXPECT_EQ(next.back().waiting, 0u);
  EXPECT_GT(next[60].scale, 1.f);
}

TEST(PulseReuse, TheFirstPulseEndsInFrame41) {
  // The sweep above is placed around this frame.
  PulseWorld w({"", {{1, 0, Act::Show}, {5, 0, Act::Arrive}}}, true);
  int ended = -1;
  for (int f = 1; f <= 80 && ended < 0; ++f) {
    w.frame();
    if (waitingOn(*w.target) == 0 && f > 5) ended = f;
  }
  EXPECT_EQ(ended, 41);
}

// ---- the level's star bar, as the level's HUD builds it ----

struct StarBar {
  explicit StarBar(bool keep) : keep_(keep) {
    if (!keep_)
      for (const auto* slot : slots())
        for (VFXDestinationController* c : slot->gameObject().getComponents<VFXDestinationController>())
          level.world->destroy(c);
    level.startGame();
  }
  std::vector<engine::Image*> slots() const {
    return {level.huds->starSlider1.get(), level.huds->starSlider2.get(), level.huds->starSlider3.get()};
  }
  void frame() {
    level.frame(kStep);
    if (!keep_)
      for (auto* slot : slots()) dropPutAway(*level.world, slot->gameObject());
  }
  std::vector<float> seen() const {
    const GameObject& star = *level.huds->starFX.get();
    std::vector<float> v{star.activeInHierarchy() ? 1.f : 0.f, star.transform().position().x,
                         star.transform().position().y, star.transform().localScale().x};
    for (const auto* slot : slots()) {
      v.push_back(slot->transform().localScale().x);
      v.push_back(slot->material == level.huds->starFX->getComponent<PickupStarAnimation>()->activatedStarMaterial);
    }
    return v;
  }
  huds_test::LevelWorld level;
  bool keep_;
};

/// Each frame's view of the star bar; the heap blocks its frames and star calls made.
std::vector<std::vector<float>> playStars(bool keep, const std::vector<int>& starAt, long long& blocks) {
  StarBar bar(keep);
  std::vector<std::vector<float>> frames;
  blocks = 0;
  for (int f = 1; f <= 700; ++f) {
    counting_allocator::begin();
    for (int at : starAt)
      if (at == f) bar.level.huds->enableStarFX();
    bar.frame();
    blocks += counting_allocator::end();
    frames.push_back(bar.seen());
  }
  return frames;
}

struct StarCase {
  const char* name;
  std::vector<int> starAt;     ///< frames in which a star is earned
  std::vector<bool> pulsed;  ///< by slot
};
void PrintTo(const StarCase& c, std::ostream* os) { *os << c.name; }

class StarBarPulse : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarBarPulse, StarsPulseTheirSlotsFrameByFrameAsWithNewControllersAndMakeNoHeapBlock) {
  const StarCase& c = GetParam();
  long long freshBlocks = 0, keptBlocks = 0;
  const auto fresh = playStars(false, c.starAt, freshBlocks);
  const auto kept = playStars(true, c.starAt, keptBlocks);
  std::vector<bool> pulsed(3, false);
  for (std::size_t f = 0; f < fresh.size(); ++f) {
    ASSERT_EQ(fresh[f], kept[f]) << "frame " << f + 1;
    for (std::size_t s = 0; s < 3; ++s) pulsed[s] = pulsed[s] || kept[f][4 + 2 * s] > 1.2f;
  }
  EXPECT_EQ(pulsed, c.pulsed);
  EXPECT_GT(freshBlocks, 0) << "new controllers make heap blocks";
  EXPECT_EQ(keptBlocks, 0) << "the stars' flights and pulses made heap blocks";
}

INSTANTIATE_TEST_SUITE_P(
    Level, StarBarPulse,
    ::testing::Values(StarCase{"EachStarAfterTheLastIsPutAway", {10, 205, 400}, {true, true, true}},
                      // The third star re-aims the shown pickup: the second slot's controller waits
                      // unused and the third slot, which has none waiting, does not pulse.
                      StarCase{"AStarWhileTheLastIsShown", {10, 200, 215}, {true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
