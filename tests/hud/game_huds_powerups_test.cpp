// The five in-level power-up buttons: arming, disarming, switching, the
// purchase window of an empty stock, the free power-ups of the level start and
// the older special-power row.
#include <array>
#include <string>
#include <vector>

#include "game_huds_fixture.h"
#include "tests/hud/counting_allocator.h"
#include "hud/unlimited_power_up_controller.h"
#include "powerups/items_by_time.h"

namespace huds_test {
namespace {

// Taps the in-level power-up buttons and checks the armed flag, the selection frame, the sounds
// and the delayed purchase window together. One index from 0 to 4 picks a power-up's flag, stock,
// handler and frame, so these three tables and the list in frame() must keep the same order. Later
// tests call showInfinitePUs for the free power-ups and tap the older special powers before the
// start. Two tests also count heap blocks: they run the same kind of work once uncounted, then put
// the counter around the measured part alone.
bool GameControl::*const kArmed[] = {&GameControl::executeBlockPU, &GameControl::executeRowPU,
                                     &GameControl::executeColPU, &GameControl::executeAreaPU,
                                     &GameControl::executeColorPU};
int GameControl::*const kStock[] = {&GameControl::blockPUCounter, &GameControl::rowPUCounter,
                                    &GameControl::colPUCounter, &GameControl::areaPUCounter,
                                    &GameControl::colorPUCounter};
void (GameHuds::*const kTap[])() = {&GameHuds::onBlockPU, &GameHuds::onRowPU, &GameHuds::onColPU,
                                    &GameHuds::onAreaPU, &GameHuds::onColorPU};

// Gives the lowest armed index, or -1 for none. In the switch from 0 to 1 a flag left on at 0
// would be returned and fail the case; a leftover above the expected index would not be noticed.
int armedIndex(const GameControl& gc) {
  for (int i = 0; i < 5; ++i)
    if (gc.*kArmed[i]) return i;
  return -1;
}

// The local array holds pointers to the HUD's own fields, so the returned reference stays valid as
// long as h does, not just for this call.
const engine::Ref<engine::GameObject>& frame(const GameHuds& h, int i) {
  const engine::Ref<engine::GameObject>* frames[] = {&h.blockPUSeection, &h.rowPUSeection, &h.colPUSeection,
                                                     &h.areaPUSeection, &h.colorPUSeection};
  return *frames[i];
}

struct TapCase {
  const char* name;
  bool started;
  int armedBefore;  ///< -1: none
  int tap;
  int stock;        ///< of the tapped power-up
  bool freeOnLevel;  ///< the drill's unlimited period (index 2)
  bool stopped;
  int armedAfter;    ///< -1: none
  bool frameShown;   ///< of the tapped button
  int purchaseId;    ///< 0: no purchase window
  std::size_t selectSounds;
  std::size_t deselectSounds;
};

class PowerUpButton : public ::testing::TestWithParam<TapCase> {};

TEST_P(PowerUpButton, TapArmsDisarmsOrOffersThePurchase) {
  const TapCase c = GetParam();
  LevelWorld level;
  GameControl& gc = *level.gc;
  GameHuds& h = *level.huds;
  if (c.started) level.startGame();
  gc.*kStock[c.tap] = c.stock;
  gc.setInfiniteHammerOnLevel(c.freeOnLevel);
  // The earlier arming is written by hand, flag and frame together, so no handler runs and no tap
  // sound plays before the one under test.
  if (c.armedBefore >= 0) {
    gc.*kArmed[c.armedBefore] = true;
    frame(h, c.armedBefore)->setActive(true);
  }
  gc.stop = c.stopped;
  // Sounds are compared as differences from here, so whatever played while the level was built or
  // started does not count.
  const std::size_t select0 = level.plays("selectPowerUp"), deselect0 = level.plays("deselectPowerUp");

  (h.*kTap[c.tap])();
  EXPECT_EQ(armedIndex(gc), c.armedAfter);
  EXPECT_EQ(LevelWorld::shown(frame(h, c.tap)), c.frameShown);
  if (c.armedBefore >= 0 && c.armedBefore != c.tap) {
    EXPECT_FALSE(LevelWorld::shown(frame(h, c.armedBefore)));
  }
  EXPECT_EQ(level.plays("selectPowerUp") - select0, c.selectSounds);
  EXPECT_EQ(level.plays("deselectPowerUp") - deselect0, c.deselectSounds);

  // The purchase window opens late: it must still be hidden 0.4 s after the tap in every case, and
  // be open at 0.6 s when one is expected.
  level.run(0.4f);
  EXPECT_FALSE(LevelWorld::shown(h.morePUPWindow));
  level.run(0.2f);
  EXPECT_EQ(LevelWorld::shown(h.morePUPWindow), c.purchaseId != 0);
  if (c.purchaseId != 0) {
    EXPECT_EQ(h.idPUPBuy, c.purchaseId);
  }
}

// Arming sounds both select and deselect, while disarming or offering a purchase sounds deselect
// alone. The purchase id is the button's index plus one, so tap 3 gives 4 and tap 4 gives 5.
INSTANTIATE_TEST_SUITE_P(
    Taps, PowerUpButton,
    ::testing::Values(
        TapCase{"ArmsWithStock", true, -1, 0, 2, false, false, 0, true, 0, 1, 1},
        TapCase{"ASecondTapDisarms", true, 0, 0, 2, false, false, -1, false, 0, 0, 1},
        TapCase{"SwitchingDisarmsTheFirst", true, 0, 1, 2, false, false, 1, true, 0, 1, 1},
        TapCase{"FreeOnTheLevelArmsWithoutStock", true, -1, 2, 0, true, false, 2, true, 0, 1, 1},
        TapCase{"NoStockOffersThePurchase", true, -1, 3, 0, false, false, -1, false, 4, 0, 1},
        TapCase{"BeforeTheStartOffersThePurchaseEvenWithStock", false, -1, 4, 3, false, false, -1, false, 5, 0, 1},
        TapCase{"AStoppedLevelShowsTheFrameButArmsNothing", true, -1, 1, 2, false, true, -1, true, 0, 1, 1}),
    [](const ::testing::TestParamInfo<TapCase>& i) { return std::string(i.param.name); });

// A tap in play on a booster with no stock offers its purchase with the
// button's picture, and one that disarms puts the booster away: neither the
// tap nor the frames up to the window's opening make a heap block.
TEST(PowerUpButton, ATapInPlayMakesNoHeapBlock) {
  struct Case {
    const char* name;
    int stock;
    bool armedBefore;
  };
  for (const Case c : {Case{"offers the purchase", 0, false}, Case{"disarms", 2, true}}) {
    LevelWorld level;
    level.startGame();
    level.run(3.f);
    GameControl& gc = *level.gc;
    GameHuds& h = *level.huds;
    // Each kind of tap once before, as a level's first taps are.
    gc.*kStock[1] = 0;
    // The warm-up uses the row button, index 1, for a purchase, an arming and a disarming. The
    // counted tap is on index 4, so in the purchase case that button has not been tapped before.
    h.onRowPU();
    level.run(0.6f);
    h.cancelExtraPUP();
    gc.*kStock[1] = 2;
    h.onRowPU();
    h.onRowPU();
    level.run(0.6f);

    const std::string& picture = h.colorPUButton->gameObject().getComponent<engine::Image>()->sprite;
    // A shorter name would fit in the string's inline buffer and copy without allocating, so a
    // count of zero would prove nothing about the picture.
    ASSERT_GT(picture.size(), std::string().capacity()) << "a name a short string cannot hold";
    gc.*kStock[4] = c.stock;
    if (c.armedBefore) {
      // The arming tap and its frames stay outside the count; only the disarming tap is measured.
      h.onColorPU();
      level.run(0.6f);
      ASSERT_EQ(armedIndex(gc), 4) << c.name;
    }
    counting_allocator::begin();
    h.onColorPU();
    level.run(0.6f);
    // The checks wait until the counter has ended, so blocks made by the assertions are not
    // charged to the tap.
    EXPECT_EQ(counting_allocator::end(), 0) << c.name;
    EXPECT_EQ(armedIndex(gc), -1) << c.name;
    EXPECT_EQ(LevelWorld::shown(h.morePUPWindow), !c.armedBefore) << c.name;
    if (!c.armedBefore) {
      EXPECT_EQ(h.idPUPBuy, 5);
      EXPECT_EQ(h.powerUpImage->sprite, picture);
    }
  }
}

TEST(PowerUpButton, TheDescriptionWindowFollowsTheArmedState) {
  LevelWorld level;
  level.startGame();
  GameHuds& h = *level.huds;
  // Both positions are copied before the first tap: arming must bring the window to the first
  // within 0.4 s, and disarming must send it back to the x of the second.
  const glm::vec3 in = h.powerUpDescriptionWindowInPosition->transform().position();
  const glm::vec3 out = h.powerUpDescriptionWindowEscapePosition->transform().position();
  h.onAreaPU();
  level.run(0.4f);
  EXPECT_EQ(h.powerUpDescriptionWindow->transform().position(), in);
  EXPECT_EQ(LevelWorld::text(h.puTitle2), std::string(level.db->getInGameText("nameTNT").value_or("?")));
  h.onAreaPU();
  level.run(0.4f);
  EXPECT_FLOAT_EQ(h.powerUpDescriptionWindow->transform().position().x, out.x);
}

// The types are compared in order. The extra uses have one slot per power-up, and the free wand's
// is slot 0.
struct FreeCase {
  const char* name;
  int maxLevel;
  bool freeWand;
  bool booster1, booster3;
  std::vector<GiftsManager::TypeOfPresent> types;
  std::array<int, 5> extra;
};

using P = GiftsManager::TypeOfPresent;

class FreePowerUps : public ::testing::TestWithParam<FreeCase> {};

TEST_P(FreePowerUps, ThePresentationListsThemAndOnlyFreeOnesGetTheExtraUse) {
  const FreeCase c = GetParam();
  LevelWorld level(GameControl::gamplayType::Defend, c.maxLevel);
  GameControl& gc = *level.gc;
  gc.setInfiniteWandOnLevel(c.freeWand);
  // A power-up is free on a level while its unlimited period runs.
  if (c.freeWand) ItemsByTime::registerTimeForItem("BlockPowerUp", 600);
  gc.initialBooster1 = c.booster1;
  gc.initialBooster3 = c.booster3;
  level.huds->showInfinitePUs();
  EXPECT_EQ(level.huds->infinitePowerUps->types, c.types);
  EXPECT_TRUE(LevelWorld::shown(level.huds->infinitePowerUps));
  // The call itself uses up both booster flags; no frame has run yet.
  EXPECT_FALSE(gc.initialBooster1);
  EXPECT_FALSE(gc.initialBooster3);
  // The presentation is still up at 2.4 s and gone at 2.6 s, and the extra uses are read only
  // after that.
  level.run(2.4f);
  EXPECT_TRUE(LevelWorld::shown(level.huds->infinitePowerUps));
  level.run(0.2f);
  EXPECT_FALSE(LevelWorld::shown(level.huds->infinitePowerUps));
  EXPECT_EQ(level.rig->extraInfinitePowCounter, c.extra);
}

TEST(FreePowerUpCircle, ShownOnALaterLevelItsIconsComeOutWithoutAHeapBlock) {
  const auto show = [](bool count) {
    LevelWorld level(GameControl::gamplayType::Defend, 30);
    level.gc->setInfiniteWandOnLevel(true);
    ItemsByTime::registerTimeForItem("BlockPowerUp", 600);
    level.gc->initialBooster3 = true;
    level.startGame();
    level.frame();
    UnlimitedPowerUpController& circle = *level.huds->infinitePowerUps;
    // The icon is looked up before counting starts, so the lookup is not part of the measured
    // work.
    CurveAnimation& wand = *circle.iconOf(static_cast<int>(P::Varita));
    if (count) counting_allocator::begin();
    level.huds->showInfinitePUs();
    level.frame();  // the circle's first frame lays it out
    // The count ends before the expectations below, because the vector built for the comparison
    // allocates.
    const long long laidOut = count ? counting_allocator::end() : 0;
    EXPECT_EQ(circle.activatedContents, (std::vector<int>{static_cast<int>(P::Varita), static_cast<int>(P::Escudo)}));
    for (int type : circle.activatedContents) EXPECT_TRUE(LevelWorld::shown(&circle.iconOf(type)->gameObject()));
    EXPECT_TRUE(wand.IsPlaying());
    return laidOut;
  };
  show(false);  // an earlier level: the process's routine frames are made
  EXPECT_EQ(show(true), 0);
}

// Level 19 adds Unicornio beside the free wand, yet only the wand's slot becomes 1. At level 13
// nothing is free, so both entries are listed and all extra uses stay 0.
INSTANTIATE_TEST_SUITE_P(
    LevelStart, FreePowerUps,
    ::testing::Values(FreeCase{"FreeWandAndTheShield", 30, true, false, true, {P::Varita, P::Escudo}, {1, 0, 0, 0, 0}},
                      FreeCase{"TutorialLevelOfThePlane", 13, false, true, false, {P::Avion, P::FlechasBombas},
                               {0, 0, 0, 0, 0}},
                      FreeCase{"FreeAndTutorial", 19, true, false, false, {P::Varita, P::Unicornio}, {1, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<FreeCase>& i) { return std::string(i.param.name); });

TEST(SpecialPowers, BeforeTheStartOnlyPushWorksAndOnlyOnLevelSix) {
  // maxLevel is 30 both times, so only the current level differs. At 6 the push costs one from
  // oneTileCount and sets allowOnePush; at 7 the same tap changes neither.
  for (int lvl : {6, 7}) {
    LevelWorld level(GameControl::gamplayType::Defend, 30);
    level.gc->level = lvl;
    const int pushes = level.gc->oneTileCount, swaps = level.gc->allTilesCount;
    level.huds->onFreeze();
    level.huds->onSwap();
    EXPECT_FALSE(level.rig->freezeCamera);
    level.huds->onPush();
    EXPECT_EQ(level.gc->allTilesCount, swaps);
    EXPECT_EQ(level.gc->oneTileCount, lvl == 6 ? pushes - 1 : pushes) << "level " << lvl;
    EXPECT_EQ(level.gc->allowOnePush, lvl == 6) << "level " << lvl;
    EXPECT_EQ(level.rig->freezeCamera, lvl == 6) << "a push freezes the rig";
  }
}

}  // namespace
}  // namespace huds_test
