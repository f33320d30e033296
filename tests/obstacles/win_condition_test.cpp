// The tower piece: pin set-up and pin changes by kind, the hit test, removal,
// the falling events and the kind behaviours its cell calls.
#include "obstacles/win_condition.h"

#include <gtest/gtest.h>

#include "hud/counting_allocator.h"
#include "level/block_fixture.h"

using Kind = WinCondition::conditionType;
using testing_cells::CellWorld;

namespace {

std::vector<bool> activePins(const WinCondition& w) {
  std::vector<bool> out;
  for (const auto& p : w.pins) out.push_back(p && p->activeSelf());
  return out;
}

struct PieceHitCase {
  const char* name;
  Kind kind;
  int hits;
  int pins;
  int forceColorHit;
  int hitColour;
  std::vector<bool> afterSetUp;     ///< pins shown once set up
  int expelled;                     ///< the pin that flies off on the first hit, -1 none
};

class PieceHitTest : public ::testing::TestWithParam<PieceHitCase> {};

TEST_P(PieceHitTest, SetUpShowsPinsAndFirstHitExpelsTheRightOne) {
  const PieceHitCase& c = GetParam();
  CellWorld cw;
  Block& b = cw.place(0, 2, 3);
  WinCondition& w = cw.attach(b, c.kind, c.hits, c.pins);
  w.forceColorHit = c.forceColorHit;
  w.setPins();
  EXPECT_EQ(activePins(w), c.afterSetUp);

  w.updateHits(c.hitColour);
  w.updatePins(c.hitColour);
  EXPECT_EQ(w.hits, c.hits - 1);
  cw.run(1.4f);  // the expel flight deletes its pin when it lands
  for (int i = 0; i < c.pins; ++i) {
    const bool before = c.afterSetUp[static_cast<std::size_t>(i)];
    const bool after = w.pins[static_cast<std::size_t>(i)] && w.pins[static_cast<std::size_t>(i)]->activeSelf();
    EXPECT_EQ(after, before && i != c.expelled) << "pin " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PieceHitTest,
    ::testing::Values(
        // 4 hits and 5 needles show 3; the hit expels the highest shown one.
        PieceHitCase{"ball", Kind::ball, 4, 5, -1, 0, {true, true, true, false, false}, 2},
        // Fewer hits than pins: any colour, the highest remaining pin goes.
        PieceHitCase{"legoShort", Kind::lego, 2, 6, -1, 4, {true, true, false, false, false, false}, 1},
        // A colour lego of colour code 1 keeps only its pin and loses it.
        PieceHitCase{"colorLego", Kind::colorLego, 1, 4, 2, 1, {false, true, false, false}, 1},
        // A money box loses its pin at once, no flight.
        PieceHitCase{"moneyBox", Kind::moneyBox, 3, 3, -1, 0, {true, true, false}, 1}),
    [](const auto& info) { return info.param.name; });

TEST(PieceSetUp, FullLegoBecomesAColourPieceHitOnlyByHeldStuds) {
  CellWorld cw;
  Block& b = cw.place(0, 1, 1);
  WinCondition& w = cw.attach(b, Kind::lego, 6, 6);
  w.setPins();
  EXPECT_EQ(w.forceColorHit, 6);
  EXPECT_TRUE(w.isValid(0));
  w.updateHits(0);
  w.updatePins(0);
  // The stud stays until its flight ends, so a second yellow group still hits.
  EXPECT_TRUE(w.isValid(0));
  cw.run(1.4f);
  EXPECT_FALSE(w.isValid(0));
  EXPECT_TRUE(w.isValid(3));
}

TEST(PieceSetUp, JailKeepsOnlyItsColourPinInTheList) {
  CellWorld cw;
  Block& b = cw.place(2, 1, 1);
  WinCondition& w = cw.attach(b, Kind::jail, 1, 6);
  w.forceColorHit = 3;
  w.setPins();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<bool>(w.pins[static_cast<std::size_t>(i)]), i == 2) << i;
  EXPECT_TRUE(w.isValid(2));
  EXPECT_FALSE(w.isValid(1));
}

TEST(PieceSetUp, PrisonerShowsExactlyOneFigure) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    CellWorld cw;
    engine::random().seed(seed);
    Block& b = cw.place(0, 4, 4);
    WinCondition& w = cw.attach(b, Kind::prisoner, 1, 4);
    w.setPins();
    const auto shown = activePins(w);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 1) << "seed " << seed;
  }
}

struct ValidCase {
  Kind kind;
  int forceColorHit;
  int pins;
  int colour;
  bool valid;
};

TEST(PieceHitTest, WhichGroupsHitAPiece) {
  const std::vector<ValidCase> cases = {
      {Kind::ball, -1, 0, 3, true},
      {Kind::prisoner, -1, 0, 0, false},
      {Kind::moneyBox, -1, 2, 0, false},
      {Kind::pool8, -1, 0, 0, false},
      {Kind::laserAuto, -1, 0, 0, false},
      {Kind::poolColor, 2, 4, 1, true},
      {Kind::poolColor, 2, 4, 4, false},  // the colour equals the pin count
      {Kind::poolColor, 2, 4, -1, false},
      {Kind::poolColor, 5, 4, 1, false},  // fewer pins than its colour
  };
  for (const ValidCase& c : cases) {
    CellWorld cw;
    Block& b = cw.place(0, 1, 1);
    WinCondition& w = cw.attach(b, c.kind, 1, c.pins);
    w.forceColorHit = c.forceColorHit;
    EXPECT_EQ(w.isValid(c.colour), c.valid) << WinCondition::kindName(c.kind) << " colour " << c.colour;
  }
}

TEST(PieceStart, GravityFollowsTheKindWhateverTheTemplateSaid) {
  CellWorld cw;
  Block& b1 = cw.place(0, 1, 1);
  Block& b2 = cw.place(0, 1, 2);
  WinCondition& ice = cw.attach(b1, Kind::ice);
  WinCondition& ball = cw.attach(b2, Kind::ball);
  ice.gravityOff = false;
  ball.gravityOff = true;
  cw.frame();
  EXPECT_TRUE(ice.gravityOff);
  EXPECT_FALSE(ball.gravityOff);
}

TEST(PieceRemoval, DeletionWaitsASecondAndCountsTheChallenge) {
  CellWorld cw;
  cw.gc->typeOfChallenge = Kind::ball;
  Block& b = cw.place(0, 1, 1);
  engine::Ref<WinCondition> w = &cw.attach(b, Kind::ball);
  w->deleteCondition();
  EXPECT_EQ(cw.gc->actualRunChallengeCounter, 1);
  cw.run(0.9f);
  EXPECT_TRUE(w);
  cw.run(0.2f);
  EXPECT_FALSE(w);
}

// The removal mark goes into the name's own room, made as the piece starts: a
// piece is marked with no heap block whatever its name, and still goes a second later.
TEST(PieceRemoval, MarkingAPieceMakesNoHeapBlockWhateverItsName) {
  for (const char* name : {"a piece's name longer than its mark", "Ball", ""}) {
    CellWorld cw;
    engine::Ref<WinCondition> first = &cw.attach(cw.place(0, 1, 1), Kind::ball);
    engine::Ref<WinCondition> second = &cw.attach(cw.place(0, 1, 2), Kind::ball);
    second->gameObject().setName(name);
    first->deleteCondition();  // the routine frames are at hand from the first removal
    cw.run(1.1f);
    ASSERT_FALSE(first);
    EXPECT_EQ(second->gameObject().name(), name) << "making room keeps the name";
    counting_allocator::begin();
    second->deleteCondition();
    const long long blocks = counting_allocator::end();
    EXPECT_EQ(blocks, 0) << '"' << name << '"';
    EXPECT_EQ(second->gameObject().name(), "DestroyedInCoroutine");
    cw.run(0.9f);
    EXPECT_TRUE(second);
    cw.run(0.2f);
    EXPECT_FALSE(second);
  }
}

TEST(PieceRemoval, APieceDisabledDuringItsWaitDestroysItselfWhenEnabled) {
  CellWorld cw;
  Block& b = cw.place(0, 1, 1);
  engine::Ref<WinCondition> w = &cw.attach(b, Kind::ball);
  w->deleteCondition();
  cw.run(0.5f);
  b.gameObject().setActive(false);
  cw.run(1.f);
  ASSERT_TRUE(w);  // its routine ended with the deactivation
  b.gameObject().setActive(true);
  cw.frame();
  EXPECT_FALSE(w);
}

TEST(PieceRemoval, BubbleOverlayCountsItsGoalOnlyWhileSet) {
  for (int goal : {1, -1}) {
    CellWorld cw;
    cw.db->setWinCondition("bubbles", goal);
    engine::GameObject& obj = cw.world.createObject("Bubble");
    auto& w = obj.addComponent<WinCondition>();
    w.typeCondition = Kind::bubble;
    w.destroyCondition(glm::vec3(0.f));
    EXPECT_EQ(cw.db->winConditions.at("bubbles"), goal == 1 ? 0 : -1);
  }
}

TEST(PieceEvents, FallEventsReachSubscribersInOrderAndUnsubscribeSafely) {
  CellWorld cw;
  Block& b = cw.place(0, 3, 3);
  WinCondition& w = cw.attach(b, Kind::prisoner);
  std::vector<int> calls;
  int second = 0;
  w.OnStartFalling.subscribe([&] { calls.push_back(1); });
  second = w.OnStartFalling.subscribe([&] {
    calls.push_back(2);
    w.OnStartFalling.unsubscribe(second);
  });
  w.OnStartFalling.subscribe([&] { calls.push_back(3); });
  w.prisonerStartFall();
  w.prisonerStartFall();
  w.prisonerGoDown();  // nobody listens to the end of the fall
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST(PieceKinds, PluralKeysAreTheGoalKeys) {
  const std::vector<std::pair<Kind, std::string_view>> keys = {
      {Kind::ball, "balls"},           {Kind::moneyBox, "moneyBoxs"},   {Kind::jelly, "jellys"},
      {Kind::lightSerie, "lightSeries"}, {Kind::colorLego, "colorLegos"}, {Kind::sewingMachine, "sewingMachines"}};
  for (const auto& [kind, key] : keys) EXPECT_EQ(WinCondition::kindPluralKey(kind), key);
  EXPECT_TRUE(WinCondition::kindPluralKey(static_cast<Kind>(47)).empty());
  EXPECT_EQ(WinCondition::kindTemplatePath(Kind::target), "Conditions/Clam");
}

TEST(PieceBehaviours, MatcherAdvancesCyclically) {
  CellWorld cw;
  Block& b = cw.place(0, 1, 1);
  WinCondition& w = cw.attach(b, Kind::matcher, 1, 4);
  w.forcePin(3);
  EXPECT_EQ(w.getMatch(), 3);
  w.match();
  EXPECT_EQ(w.getMatch(), 0);
  EXPECT_EQ(activePins(w), (std::vector<bool>{true, false, false, false}));
}

TEST(PieceBehaviours, LaserChargeSetsIndicatorsAndBeepPeriod) {
  CellWorld cw;
  testing_cells::RecordingPresentation rec;
  Block& b = cw.place(0, 1, 1);
  WinCondition& w = cw.attach(b, Kind::laserManual);
  for (int i = 0; i < 2; ++i) w.particles.push_back(&cw.world.createObject("Indicator", &w.gameObject()));
  struct Step {
    int charge;
    bool first, second;
    float period;
  };
  for (const Step& s : {Step{1, true, false, 1.4f}, Step{1, false, true, 0.7f}, Step{-2, false, false, 0.f}}) {
    w.laserCharge(s.charge);
    EXPECT_EQ(w.particles[0]->activeSelf(), s.first);
    EXPECT_EQ(w.particles[1]->activeSelf(), s.second);
    EXPECT_FLOAT_EQ(w.currentLaserTime(), s.period);
  }
  // One beep loop at a time: at charge 2 it beeps every 0.7 s.
  w.laserCharge(2);
  rec.clear();
  cw.run(2.1f);
  int beeps = 0;
  for (const auto& s : rec.sounds) beeps += s.clip == "laserBeep";
  EXPECT_EQ(beeps, 3);
}

TEST(PieceBehaviours, TimerIsRaisedToTheMinimumOnly) {
  CellWorld cw;
  Block& b = cw.place(0, 1, 1);
  WinCondition& w = cw.attach(b, Kind::bbomb);
  for (auto [before, after] : {std::pair{3, 5}, std::pair{8, 8}}) {
    w.timerCounter = before;
    w.normalizeTimerBy(5);
    EXPECT_EQ(w.timerCounter, after);
  }
}

TEST(PieceBehaviours, SewingMachineShakesOncePerSecond) {
  CellWorld cw;
  Block& b = cw.place(0, 1, 1);
  WinCondition& w = cw.attach(b, Kind::sewingMachine);
  w.shakeSewing();
  EXPECT_TRUE(w.startShakeSewing);
  cw.run(0.5f);
  w.shakeSewing();  // dropped: one is running
  cw.run(0.6f);
  EXPECT_FALSE(w.startShakeSewing);
}

}  // namespace
