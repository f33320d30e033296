// The in-level boosters on a fixed tower: what each hits, what it costs in
// stock and moves, when a use is free, and the stock after sequences of
// arming, disarming, use and quitting; the glow, the countdown label and the
// machines' clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "hud/camera_controll.h"
#include "hud/counting_allocator.h"
#include "hud/game_huds.h"
#include "hud/level_hud_scene.h"
#include "hud/level_rig_scene.h"
#include "hud/tiger_control.h"
#include "level/game_control.h"
#include "level/game_services.h"
#include "level/level_view.h"
#include "level/tower_scene.h"
#include "powerups/booster_machines.h"
#include "powerups/boosters.h"
#include "powerups/items_by_time.h"
#include "powerups/power_up_tower.h"
#include "scenes/game_world.h"
#include "tower_fixture.h"

namespace {

using powerups::PowerUpType;
using powerups_test::TowerPowerUps;

/// Counts the blocks every chain resolves and the moves it spends.
class ChainCount : public engine::Component, public LevelView {
 public:
  int blocks = 0;
  int chains = 0;
  // Blocks and chains are summed separately so that tests can tell 24 chains of one block from one
  // chain of many.
  void comboMade(int n) override {
    blocks += n;
    ++chains;
  }
};

class Boosters : public TowerPowerUps {
 protected:
  ChainCount* chains = nullptr;
  // Time for the device clock stands still unless a test adds ticks to this field, so timed items
  // cannot run out while the world is ticked.
  long long clock = engine::Device::toTicks(2026, 6, 1, 12);

  void SetUp() override {
    TowerPowerUps::SetUp();
    engine::prefs().deleteAll();
    // The lambda reads the fixture's own field through this, so the clock must be taken out again
    // before the fixture is destroyed; TearDown does that.
    engine::device().setClock([this] { return clock; });
    chains = &world.createObject("Chains").addComponent<ChainCount>();
    LevelView::install(world, chains);
    db->setLooseCondition("moves", 10);
    // A goal no booster meets and a tower that stands: the level never ends.
    db->setWinCondition("moneyBoxs", 5);
    gc->towerHealt = 1;
    gc->gameStarted = true;
  }
  void TearDown() override {
    LevelView::install(world, nullptr);
    engine::device().setClock({});
    engine::prefs().deleteAll();
  }

  const powerups::BoosterRow& row(PowerUpType t) { return powerups::boosterRow(t); }
  // Writes the level's counter and the stored preference together, because tests compare both
  // after a use and a mismatch at the start would make those checks meaningless.
  void stock(PowerUpType t, int n) {
    gc->*row(t).stock = n;
    engine::prefs().setInt(row(t).key, n);
  }
  /// The touch-down and touch-up of a tap on an armed booster.
  void tap(int r, int c) {
    // The old selection is cleared first, then the tapped cell becomes both the last selected
    // block and the whole selection, and only then is the power-up executed on it.
    tower->resetSelection();
    tower->lastSelectedBlock = at(r, c);
    tower->selectedBlocks = {at(r, c)};
    tower->executePowerUP(at(r, c));
  }
  int moves() const { return db->looseConditionValue("moves"); }
};

struct UseCase {
  PowerUpType type;
  int blocksHit;  ///< on the tower tapped at (4, 5); -1: the tapped colour's count
  int chains;
};

class BoosterUse : public Boosters, public ::testing::WithParamInterface<UseCase> {};

// Block and chain counts together describe how a booster works: the bulldozer hits 24 blocks in 24
// chains, one for each column of the ring, whereas the wrecking ball takes its 40 in a single
// chain. Moves must still read 10 in either case.
TEST_P(BoosterUse, FiresItsCellsSpendsItsStockOnceAndCostsNoMove) {
  const UseCase c = GetParam();
  // The paint's expected count depends on the colours of the tower, so it is taken before the tap
  // changes them. The scan covers rows 0 to 7 and all 24 columns and includes the tapped cell
  // itself.
  int blocksHit = c.blocksHit;
  if (blocksHit < 0) {  // the paint: every block of the tapped colour below the spawning row
    blocksHit = 0;
    for (int r = 0; r < 8; ++r)
      for (int col = 0; col < 24; ++col) blocksHit += at(r, col)->originalColor == at(4, 5)->originalColor;
  }
  // Two in stock leave one after the use, so the unarmed tap at the end has something it could
  // wrongly spend.
  stock(c.type, 2);
  gc->*row(c.type).armed = true;
  tap(4, 5);
  // The stepped boosters run until their last step; the other two finish at once.
  const bool stepped = c.type != PowerUpType::WreckBall && c.type != PowerUpType::Paint;
  // Read straight after the tap, before any tick: a stepped booster shows its type number here,
  // and -1 means none is running.
  EXPECT_EQ(tower->runningPowerUp, stepped ? static_cast<int>(c.type) : -1);
  seconds(5.f);
  EXPECT_EQ(chains->blocks, blocksHit);
  EXPECT_EQ(chains->chains, c.chains);
  EXPECT_EQ(moves(), 10) << "a booster's own chains are given back";
  EXPECT_EQ(gc->*row(c.type).stock, 1);
  EXPECT_EQ(engine::prefs().getInt(row(c.type).key), 1);
  EXPECT_FALSE(gc->*row(c.type).armed) << "disarmed by its finish";
  EXPECT_EQ(tower->runningPowerUp, -1);
  EXPECT_FALSE(gc->powerUps());
  // A tap with nothing armed fires nothing and spends nothing.
  tap(2, 2);
  seconds(3.f);
  EXPECT_EQ(gc->*row(c.type).stock, 1);
  EXPECT_EQ(chains->chains, c.chains);
}

// Tapped at (4, 5) of the plain tower: the wrecking ball's four diamonds take 40 cells.
INSTANTIATE_TEST_SUITE_P(FixedTower, BoosterUse,
                         ::testing::Values(UseCase{PowerUpType::Drill, 1, 1}, UseCase{PowerUpType::Bulldozer, 24, 24},
                                           UseCase{PowerUpType::Vacuum, 8, 8}, UseCase{PowerUpType::WreckBall, 40, 1},
                                           UseCase{PowerUpType::Paint, -1, 1}));

TEST_F(Boosters, ThePaintUsesThePreviewsColourOnACellWhosePieceHidesTheBlock) {
  const int colour = at(4, 5)->originalColor;
  // Only color changes; originalColor keeps the block's real colour, and that is what the paint
  // has to match when it builds its selection.
  at(4, 5)->color = 98;  // a piece hides the block
  stock(PowerUpType::Paint, 1);
  gc->executeColorPU = true;
  tap(4, 5);
  // An empty selection would let the loop below pass without checking a single block.
  ASSERT_FALSE(tower->selectedBlocks.empty());
  for (const Block* b : tower->selectedBlocks) EXPECT_EQ(b->originalColor, colour);
}

TEST_F(Boosters, TheVacuumOnAStaticBottomCellWaitsWithoutChains) {
  // All nine rows of column 7 are made static, so the vacuum finds nothing to take wherever it
  // starts in the column. The use is still charged: the stock goes from 1 to 0.
  for (int r = 0; r < 9; ++r) at(r, 7)->staticBlock = true;
  stock(PowerUpType::Vacuum, 1);
  gc->executeColPU = true;
  tap(3, 7);
  seconds(5.f);
  EXPECT_EQ(chains->chains, 0);
  EXPECT_EQ(moves(), 10) << "no chain, so no move given";
  EXPECT_EQ(gc->colPUCounter, 0);
}

// The stock falls from 1 to 0 although no chain is made, and moves stay at 10 because there is no
// chain whose move would have to be given back.
TEST_F(Boosters, ADrillOnAGeneratorDestroysNothingAndStillSpends) {
  piece(4, 5, WinCondition::conditionType::ballonGenerator);
  stock(PowerUpType::Drill, 1);
  gc->executeBlockPU = true;
  tap(4, 5);
  seconds(3.f);
  EXPECT_EQ(chains->chains, 0);
  EXPECT_EQ(gc->blockPUCounter, 0);
  EXPECT_EQ(moves(), 10);
}

TEST_F(Boosters, TheBulldozerFiresAPieceOnItsRowInsteadOfTakingItsCell) {
  // The bomb sits on the tapped row, seven columns from the tap, so it is the bulldozer's sweep
  // that has to reach it and not the tap itself.
  put(4, 12, powerups::kBomb);
  stock(PowerUpType::Bulldozer, 1);
  gc->executeRowPU = true;
  tap(4, 5);
  seconds(6.f);
  EXPECT_FALSE(at(4, 12)->powerUpInstance) << "the bomb fired";
  EXPECT_EQ(gc->rowPUCounter, 0);
}

struct FreeCase {
  const char* name;
  int maxLevel;
  bool unlimited;
  int stockBefore, stockAfter;
  bool closesItem;
};

// The level played stays 10 while maxLevel varies, which shows which of the two decides: with
// maxLevel 10 the stock stays at 3, with 11 it drops to 2. An unlimited use is free too, but it
// clears the level's flag and ends the item's period.
TEST_F(Boosters, AFreeUseKeysOnTheHighestLevelReachedOrTheUnlimitedPeriod) {
  const std::vector<FreeCase> cases = {
      {"paid", 30, false, 3, 2, false},
      {"unlimited: free, the period closes", 30, true, 3, 3, true},
      {"highest level reached is the drill's tutorial level", 10, false, 3, 3, false},
      {"the tutorial level replayed later costs", 11, false, 3, 2, false},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    gc->maxLevel = c.maxLevel;
    gc->level = 10;  // the level played is the tutorial level in every case
    stock(PowerUpType::Drill, c.stockBefore);
    if (c.unlimited) {
      ItemsByTime::registerTimeForItem("BlockPowerUp", 120);
      // The clock moves on by five seconds and then stands still during the use, so time passing
      // cannot be what closes the period while the drill runs.
      clock += 5 * engine::Device::kTicksPerSecond;
    }
    gc->setInfiniteWandOnLevel(c.unlimited);
    gc->executeBlockPU = true;
    tap(2, 2);
    seconds(2.5f);
    EXPECT_EQ(gc->blockPUCounter, c.stockAfter);
    EXPECT_FALSE(gc->infiniteWandOnLevel());
    if (c.closesItem) {
      EXPECT_FALSE(ItemsByTime::isItemAvailable("BlockPowerUp"));
    }
  }
  // After a free use the second one in the level costs.
  ItemsByTime::registerTimeForItem("BlockPowerUp", 120);
  clock += 5 * engine::Device::kTicksPerSecond;
  // Level 30 rules out the tutorial's free use, leaving the unlimited flag as the only reason for
  // one. Of the two uses below the first keeps the stock at 3 and clears the flag, and the second
  // takes it to 2.
  gc->maxLevel = 30;
  stock(PowerUpType::Drill, 3);
  gc->setInfiniteWandOnLevel(true);
  for (int use = 0; use < 2; ++use) {
    gc->executeBlockPU = true;
    // Each use taps the next column, so the second drill does not aim at the cell the first one
    // already hit.
    tap(2, 2 + use);
    seconds(2.5f);
  }
  EXPECT_EQ(gc->blockPUCounter, 2);
  EXPECT_EQ(engine::prefs().getInt("BlockPowerUp"), 2);
}

/// Steps of a player's sequence: a = arm, d = disarm, u = use (tap and wait), q = quit and reload.
struct SequenceCase {
  const char* steps;
  int stockAfter;
};

// Only a use while armed with stock may charge. In "adu" the tap comes after disarming and the
// stock stays 2; "auau" spends both, and a third arm and tap in "auauau" must leave 0 and not go
// below it.
TEST_F(Boosters, StockAfterSequencesOfArmDisarmUseAndQuit) {
  const std::vector<SequenceCase> cases = {
      {"", 2},     {"a", 2},     {"ad", 2},    {"d", 2},     {"dd", 2},   {"au", 1},   {"adu", 2},
      {"aud", 1},  {"auau", 0},  {"auaua", 0}, {"auauau", 0}, {"aq", 2},   {"auq", 1},  {"aadu", 2},
      {"uu", 2},   {"adadau", 1},
  };
  auto& rigObject = world.createObject("CameraControll");
  CameraControll& rig = rigObject.addComponent<CameraControll>();
  // The rig serves only for its button handlers, which are called directly; disabled, it does not
  // run its own updates while the tower is ticked.
  rig.setEnabled(false);
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(std::string("steps \"") + c.steps + "\"");
    // All sequences share one tower and one GameControl, so stock, armed flag and moves are put
    // back before each of them.
    stock(PowerUpType::Drill, 2);
    gc->executeBlockPU = false;
    db->setLooseCondition("moves", 10);
    int column = 0;
    for (const char* s = c.steps; *s; ++s) {
      switch (*s) {
        case 'a': rig.onBlockPU(); break;
        case 'd': rig.resetPU(); break;
        case 'u':
          tap(2, column++);
          seconds(2.5f);
          break;
        case 'q':
          // Quitting is played by dropping the armed flag and loading the stock again into the
          // same level. After "auq" the count must be 1, so the spent drill must not come back
          // with the reload.
          gc->executeBlockPU = false;
          tower->loadInitialBuyPowerUps();
          break;
      }
    }
    EXPECT_EQ(gc->blockPUCounter, c.stockAfter);
    EXPECT_EQ(engine::prefs().getInt("BlockPowerUp"), c.stockAfter) << "what is stored is what the level holds";
  }
}

// Half a second after the tap the drill is still running, and both HUD handlers must leave the
// armed flags as they are. In the end one drill is gone, from 2 to 1, and the bulldozer stock is
// untouched.
TEST_F(Boosters, AHudTapWhileABoosterRunsNeitherDisarmsNorChargesTwice) {
  auto& hudObject = world.createObject("GameHuds");
  GameHuds& huds = hudObject.addComponent<GameHuds>();
  huds.setEnabled(false);
  stock(PowerUpType::Drill, 2);
  stock(PowerUpType::Bulldozer, 2);
  gc->executeBlockPU = true;
  tap(2, 2);
  seconds(0.5f);
  huds.onBlockPU();  // would disarm
  EXPECT_TRUE(gc->executeBlockPU);
  huds.onRowPU();  // would arm another
  EXPECT_FALSE(gc->executeRowPU);
  seconds(2.f);
  EXPECT_EQ(moves(), 10);
  EXPECT_EQ(gc->blockPUCounter, 1);
  EXPECT_EQ(gc->rowPUCounter, 2);
}

TEST_F(Boosters, TheFourthUseInALevelRaisesTheFourBoostersAchievement) {
  // Counts the two notifications apart: the drill's own comes with each of the five uses, the
  // four-boosters one from the fourth use on, so twice.
  struct Counting : services::AchievementEvents {
    int four = 0, drill = 0;
    void achivementFourPowerUps() override { ++four; }
    void achivementAddAirDrier() override { ++drill; }
  } counting;
  services::install(&counting);
  stock(PowerUpType::Drill, 9);
  for (int use = 0; use < 5; ++use) {
    gc->executeBlockPU = true;
    tap(2, use);
    seconds(2.5f);
  }
  // The installed pointer refers to a local object and has to be cleared before the test returns.
  // The cast tells install which kind of service to clear, since a bare nullptr carries no type.
  services::install(static_cast<services::AchievementEvents*>(nullptr));
  EXPECT_EQ(counting.drill, 5);
  EXPECT_EQ(counting.four, 2) << "the fourth and the fifth";
}

// The rule is unlimited, or armed with stock above zero. Unlimited glows even with no stock and
// unarmed; armed with an empty stock does not glow.
TEST(PowerUpButton, GlowsWhenUnlimitedOrArmedWithStock) {
  engine::World world;
  GameControl& gc = world.createObject("GameControl").addComponent<GameControl>();
  struct Case {
    bool unlimited;
    int stock;
    bool armed;
    bool glows;
  };
  for (const Case& c : {Case{true, 0, false, true}, Case{false, 2, false, false}, Case{false, 2, true, true},
                        Case{false, 0, true, false}}) {
    gc.setInfinitePlaneOnLevel(c.unlimited);
    gc.rowPUCounter = c.stock;
    gc.executeRowPU = c.armed;
    EXPECT_EQ(powerups::PowerUpButton::glows(gc, PowerUpType::Bulldozer), c.glows)
        << c.unlimited << " " << c.stock << " " << c.armed;
  }
}

class Countdown : public ::testing::Test {
 protected:
  engine::World world;
  powerups::TimerPowerUp* timer = nullptr;
  engine::Text* label = nullptr;
  engine::GameObject* buy = nullptr;
  void SetUp() override {
    engine::GameObject& o = world.createObject("Timer");
    timer = &o.addComponent<powerups::TimerPowerUp>();
    engine::GameObject& text = world.createObject("Label", &o);
    label = &text.addComponent<engine::Text>();
    text.setActive(false);  // found among inactive children too
    // The buy button starts hidden, so finding it active later shows that a countdown has reached
    // its end.
    buy = &world.createObject("BtnBuy");
    buy->setActive(false);
    timer->BtnBuy = buy;
  }
  // Rounds up to whole frames of a sixtieth of a second: 2.5 s gives 150 ticks.
  void seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::ceil(s * 60.f)); i < n; ++i) world.tick(1.f / 60.f);
  }
};

TEST_F(Countdown, ShowsMinutesAndSecondsAndEndsOnTime) {
  timer->runTimer(120);
  EXPECT_EQ(label->text, "01:59");
  seconds(118.5f);
  EXPECT_EQ(label->text, "00:01");
  EXPECT_TRUE(timer->gameObject().activeSelf());
  seconds(1.f);
  EXPECT_EQ(label->text, "00:00");
  EXPECT_FALSE(timer->gameObject().activeSelf());
  EXPECT_TRUE(buy->activeSelf());
}

// One less than zero would be negative, so the label must stop at 00:00. The end is checked
// without a tick, which means runTimer itself has to finish the countdown.
TEST_F(Countdown, AZeroPeriodEndsAtOnceAndNeverShowsANegativeCount) {
  timer->runTimer(0);
  EXPECT_EQ(label->text, "00:00");
  EXPECT_TRUE(timer->exito);
  EXPECT_TRUE(buy->activeSelf());
}

TEST_F(Countdown, ASecondRunAfterAStopCountsAFullPeriod) {
  timer->runTimer(30);
  seconds(2.5f);
  timer->StopTimer();
  seconds(1.f);
  // The timer's object is switched on by hand before it runs again. From 10 the label starts at 9,
  // so 5.5 s later it reads 4, with nothing left over from the stopped run of 30.
  timer->gameObject().setActive(true);
  timer->runTimer(10);
  seconds(5.5f);
  EXPECT_FALSE(buy->activeSelf()) << "the earlier end does not hold";
  EXPECT_EQ(label->text, "00:04");
  // If the earlier countdown kept running beside the new one, the label would not hold the 6 that
  // a single run shows after 3.5 s.
  timer->runTimer(10);  // replaces the running one: one countdown at a time
  seconds(3.5f);
  EXPECT_EQ(label->text, "00:06");
}

// The lambdas in the table capture nothing, so they convert to this plain function pointer. The
// queued number leaves out the clip already playing.
struct MachineCase {
  void (*fire)(powerups::PowerUpSystemGO&);
  const char* first;
  std::size_t queued;
};
const MachineCase kMachineCases[] = {
    {[](powerups::PowerUpSystemGO& g) { g.fireDriller({1.f, 0.f, 0.f}); }, "Powerup_Taladro_In", 2},
    {[](powerups::PowerUpSystemGO& g) { g.fireFlexometer({1.f, 0.f, 0.f}); }, "Powerup_Bulldozer_In", 2},
    {[](powerups::PowerUpSystemGO& g) { g.fireVacumMachine({1.f, 0.f, 0.f}); }, "Powerup_Aspiradora_In", 2},
    {[](powerups::PowerUpSystemGO& g) { g.fireWreckingBall({1.f, 0.f, 0.f}); }, "Powerup_Blank", 1},
    {[](powerups::PowerUpSystemGO& g) { g.firePaintingBoard(); }, "Powerup_PaletaColor_Move", 0},
};

// The machine's template must already be registered in this world, because the result of
// loadTemplate is dereferenced unchecked. Null comes back only when no object could be made.
powerups::PowerUpSystemGO* newMachine(engine::World& world) {
  engine::GameObject* o = world.instantiate(*world.loadTemplate(std::string(powerups::kBoosterMachineTemplate)));
  return o ? o->getComponent<powerups::PowerUpSystemGO>() : nullptr;
}

TEST(BoosterMachines, EachMachineQueuesItsClipsWithTheirDelays) {
  engine::World world;
  std::vector<const engine::Template*> pieces;
  powerups::registerPieceTemplates(world, pieces);
  powerups::PowerUpSystemGO* m = newMachine(world);
  ASSERT_NE(m, nullptr);
  engine::SkeletonAnimation& s = *m->skeletonPowerUp;
  // One machine runs all the cases without a tick between them, so each fire must replace the
  // current clip and drop the queue before it. Otherwise the counts 2, 2, 2, 1, 0 would add up.
  for (const MachineCase& c : kMachineCases) {
    c.fire(*m);
    ASSERT_NE(s.current(0), nullptr);
    EXPECT_EQ(s.current(0)->animationName, c.first);
    EXPECT_EQ(s.queued(0), c.queued) << c.first;
    EXPECT_TRUE(s.gameObject().activeSelf());
  }
  // The bulldozer without its smoke trail still drives with its parts and bridge.
  m->bulldozerMachineSmokeTrail.reset();
  m->fireFlexometer({1.f, 0.f, 0.f});
  EXPECT_TRUE(m->bulldozerParts.front()->activeSelf());
  // The bridge is looked for after 1.5 s, while the machine is at work, and again 5 s later, when
  // bridge and parts must both be gone.
  for (int i = 0; i < 90; ++i) world.tick(1.f / 60.f);
  EXPECT_TRUE(m->bulldozerBridge->activeSelf()) << "the idle clip brings the bridge";
  for (int i = 0; i < 300; ++i) world.tick(1.f / 60.f);
  EXPECT_FALSE(m->bulldozerBridge->activeSelf());
  EXPECT_FALSE(m->bulldozerParts.front()->activeSelf()) << "the smoke's stop takes the parts away";
}

// On the shipped level: its machine's first plays find room made with it.
TEST(BoosterMachines, TheLevelsMachineMakesNoHeapBlockFromItsFirstUse) {
  scenes_test::GameWorld game;
  game.store.setInt("maxLevelPP", 11);
  game.load("Conquer1");
  // Fetched anew on each call, because the instance may not exist yet while the level is loading;
  // the loop below tests each pointer before using it.
  auto gc = [] { return GameControl::Instance(); };
  for (int i = 0; i < 1200 && !(gc() && gc()->gameStarted && gc()->towerControll &&
                                 gc()->towerControll->getTouchCoolDown());
       ++i)
    game.world->tick(scenes_test::kStep);
  ASSERT_TRUE(gc() && gc()->towerControll);
  powerups::PowerUpSystemGO* m = powerups::machines(*gc()->towerControll);
  ASSERT_NE(m, nullptr);
  // The level's opening done, its idle help restarted as the first moves do,
  // while a wait of the machine runs: routines' frames for both are at hand.
  for (int i = 0; i < 3; ++i) {
    // These rounds run before the counter starts, so whatever they allocate is not held against
    // the machine.
    gc()->towerControll->resetHelpSystem(false);
    m->endGhostDelayed(2.f);
    for (int f = 0; f < 150; ++f) game.world->tick(scenes_test::kStep);
  }
  // Results are gathered in a plain int and checked after the counter has ended, which keeps the
  // assertions out of the counted stretch. The tally also matters in itself: a machine that played
  // nothing would make no heap block either.
  int played = 0;
  counting_allocator::begin();
  for (const MachineCase& c : kMachineCases) {
    gc()->towerControll->resetHelpSystem(false);  // as a move does: no idle hint in between
    c.fire(*m);
    const engine::TrackEntry* e = m->skeletonPowerUp->current(0);
    played += e && e->animationName == c.first ? 1 : 0;
    // Its loop, its way out, its ghost's end.
    for (int i = 0; i < 300; ++i) game.world->tick(scenes_test::kStep);
  }
  EXPECT_EQ(counting_allocator::end(), 0);
  EXPECT_EQ(played, static_cast<int>(std::size(kMachineCases)));
}

}  // namespace

namespace {

// One tick is enough for the effect to switch itself off. Once enabled it has to rise above 0.9,
// return colour value and alpha to exactly zero, and disable itself again.
TEST(ShieldEffect, FlashesThroughItsMaterialAndPutsItselfToSleep) {
  engine::World world;
  std::vector<const engine::Template*> pieces;
  powerups::registerPieceTemplates(world, pieces);
  engine::GameObject& camera = world.createObject("Main Camera");
  world.instantiate(*world.loadTemplate(std::string(powerups::kShieldEffectTemplate)), &camera, false);
  auto* shield = camera.getComponentInChildren<powerups::ShieldBehaviour>(true);
  ASSERT_NE(shield, nullptr);
  world.tick(1.f / 60.f);
  EXPECT_FALSE(shield->enabled()) << "asleep until the second chance";
  shield->setEnabled(true);
  float highest = 0.f;
  // At most 90 frames, or 1.5 s, are allowed; the loop leaves early when the effect goes to sleep,
  // and one still awake at the limit fails the check after it.
  for (int i = 0; i < 90 && shield->enabled(); ++i) {
    world.tick(1.f / 60.f);
    highest = std::max(highest, shield->effectMaterial->getFloat("_ColorVal"));
  }
  EXPECT_GT(highest, 0.9f);
  EXPECT_FALSE(shield->enabled());
  EXPECT_EQ(shield->effectMaterial->getFloat("_ColorVal"), 0.f);
  EXPECT_EQ(shield->effectMaterial->getColor("_Color").a, 0.f);
}

}  // namespace

namespace {

// The level scene's builders in their shipped order: the tower registers the
// power-up folder's templates, the HUD and the rig put them in place.
TEST(ShippedLevel, HoldsTheBoosterMachineTheButtonGlowsAndTheShieldEffect) {
  engine::World world;
  engine::GameObject& ctl = world.createObject("GameControl");
  ctl.addComponent<DataBase>();
  GameControl& gc = ctl.addComponent<GameControl>();
  TowerControll& tower = tower_scene::buildTowerObjects(world, nullptr, tower_scene::TowerObjectsOptions{4});
  // The tower is handed to GameControl before the HUD is built, and the rig comes last because it
  // takes the finished HUD and its tiger control.
  gc.towerControll = &tower;
  engine::Scene scene;
  GameHuds* huds = level_hud::buildLevelHud(world, scene);
  ASSERT_NE(huds, nullptr);
  const level_rig::LevelRigObjects rig = level_rig::buildLevelRig(world, huds, huds->tigerControl.get());

  auto* machine = huds->PowSystem->getComponent<powerups::PowerUpSystemGO>();
  ASSERT_NE(machine, nullptr);
  for (const std::string& clip : powerups::PowerUpSystemGO::animationNames())
    EXPECT_TRUE(machine->skeletonPowerUp->hasAnimation(clip)) << clip;

  // The order matters: each button's place in this array is compared with its glow's power-up
  // type, so block must be 0, row 1, column 2, area 3 and colour 4.
  const engine::Ref<engine::Button> GameHuds::*buttons[] = {&GameHuds::blockPUButton, &GameHuds::rowPUButton,
                                                            &GameHuds::colPUButton, &GameHuds::areaPUButton,
                                                            &GameHuds::colorPUButton};
  for (int i = 0; i < 5; ++i) {
    auto* glow = (huds->*buttons[i])->gameObject().getComponentInChildren<powerups::PowerUpButton>(true);
    ASSERT_NE(glow, nullptr) << "button " << i;
    EXPECT_EQ(glow->_PowerUpType, i);
  }
  EXPECT_NE(rig.camera->gameObject().getComponentInChildren<powerups::ShieldBehaviour>(true), nullptr);
}

}  // namespace
