// The extra-move offer (price scale, rising prices, causes, buying and
// refusing) and the power-up purchase window.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "economy/booster_store.h"
#include "game_huds_fixture.h"
#include "tests/hud/counting_allocator.h"
#include "shell/play_game_view.h"

namespace huds_test {
namespace {

// Plays the extra-move offer, the power-up purchase window and the booster shop against stored
// coins, and checks what is charged, what is stocked and which windows stay open. A test opens a
// window, answers it through a HUD method or a button click, and then runs frames: coins and stock
// change at once, while the window needs time to shrink away. The HUD's windowStackCloseFunctions
// is the shared sign of an open window and empties when the answer is accepted. Expected texts
// come from the level's own database, so the tests hold whatever the wording is.
std::string inGame(const LevelWorld& l, const char* key) { return std::string(l.db->getInGameText(key).value_or("?")); }

// The paid prices follow from the fixture's costs, 750 to start and 250 a step: the first offer is
// 750 + 250 = 1000 and the second 1250. In the free cases both offers cost 0.
struct PriceCase {
  const char* name;
  int continuesByLevel;  ///< stored before the level starts
  int maxLevel;
  int firstPrice;
  int secondPrice;
  bool freeButton;
};

class PriceScale : public ::testing::TestWithParam<PriceCase> {};

// Two offers are bought on the same level to see the price rise. In a paid case the balance goes
// from 10000 to 9000 and then to 7750.
TEST_P(PriceScale, EachOfferOfTheLevelCostsOneStepMore) {
  const PriceCase c = GetParam();
  // The preferences have to be stored before the first frame, because the price label is already
  // compared right after construction, before the game starts.
  LevelWorld level(GameControl::gamplayType::Defend, c.maxLevel, [&](LevelWorld& l) {
    l.store.setInt("ContinuesByLevel", c.continuesByLevel);
    l.store.setInt("ContinuesOnLevel", c.maxLevel);
  });
  EXPECT_EQ(LevelWorld::text(level.huds->firstMovesCost), std::to_string(c.firstPrice));
  level.startGame();
  level.store.setInt("coins", 10000);

  level.loseByMoves();
  EXPECT_EQ(LevelWorld::text(level.huds->newMovesCost), std::to_string(c.firstPrice));
  EXPECT_EQ(LevelWorld::shown(level.huds->addMovesFreeButton), c.freeButton);
  level.huds->addExtraMoves();
  EXPECT_EQ(level.coins(), 10000 - c.firstPrice);
  EXPECT_FALSE(level.gc->stop);
  EXPECT_EQ(level.moves(), 5);
  // The next loseByMoves waits for this stack to fill, so it must be empty here or that wait would
  // end at once on the old offer.
  EXPECT_TRUE(level.huds->windowStackCloseFunctions.empty());

  level.loseByMoves();
  EXPECT_EQ(LevelWorld::text(level.huds->newMovesCost), std::to_string(c.secondPrice));
  level.huds->addExtraMoves();
  EXPECT_EQ(level.coins(), 10000 - c.firstPrice - c.secondPrice);
  // Closing an offer shows the buy button again, also beside the free one.
  EXPECT_TRUE(LevelWorld::shown(level.huds->addMovesButton));
}

// The rows sit on both sides of the limits: with nothing stored, level 20 is still free and level
// 21 is paid. Level 1 stays free even with 3 stored offers, while level 5 with 2 stored is paid.
INSTANTIATE_TEST_SUITE_P(
    ByPlayer, PriceScale,
    ::testing::Values(PriceCase{"NewPlayerUpToLevel20", 0, 20, 0, 0, true},
                      PriceCase{"FirstLevelEvenWithOffersBefore", 3, 1, 0, 0, true},
                      PriceCase{"PastLevel20", 0, 21, 1000, 1250, false},
                      PriceCase{"OffersOnEarlierLevels", 2, 5, 1000, 1250, false}),
    [](const ::testing::TestParamInfo<PriceCase>& i) { return std::string(i.param.name); });

// Buying the first offer lets the level run out of moves again, so two offers are made on level
// 30. The count still ends at 1, with the level it was counted for stored beside it.
TEST(ExtraMoveOffer, OffersCountOncePerHighestLevel) {
  LevelWorld level(GameControl::gamplayType::Defend, 30);
  level.startGame();
  level.store.setInt("coins", 10000);
  level.loseByMoves();
  level.huds->addExtraMoves();
  level.loseByMoves();
  EXPECT_EQ(level.store.getInt("ContinuesByLevel"), 1);
  EXPECT_EQ(level.store.getInt("ContinuesOnLevel"), 30);
}

// The first offer on level 30 costs 1000 coins, so 1000 is just enough and 999 is one short.
struct CoinsCase {
  int coins;
  bool bought;
};

class OfferCoins : public ::testing::TestWithParam<CoinsCase> {};

// A refused purchase must change nothing: the window and its stack entry stay, the level remains
// stopped and there are still no moves. A paid one gives 5 moves and lets the level go on.
TEST_P(OfferCoins, BuysOnlyWithEnoughCoins) {
  const CoinsCase c = GetParam();
  LevelWorld level(GameControl::gamplayType::Defend, 30);
  level.startGame();
  level.store.setInt("coins", c.coins);
  level.loseByMoves();
  level.huds->addExtraMoves();
  // The window shrinks away over several frames, so its visibility is compared only after half a
  // second.
  level.run(0.5f);
  EXPECT_EQ(level.coins(), c.bought ? c.coins - 1000 : c.coins);
  EXPECT_EQ(LevelWorld::shown(level.huds->moreMovesWindow), !c.bought);
  EXPECT_EQ(level.huds->windowStackCloseFunctions.size(), c.bought ? 0u : 1u);
  EXPECT_EQ(level.gc->stop, !c.bought);
  EXPECT_EQ(level.moves(), c.bought ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(Balance, OfferCoins,
                         ::testing::Values(CoinsCase{1000, true}, CoinsCase{999, false}, CoinsCase{5000, true}));

// A loss counter at 0 names the cause, and the moves counter goes before the others: with all four
// at 0 the text is about moves. The invasion row has winChars equal to towerHealt, 3 and 3; with 2
// against 3 nothing matches and the texts stay.
struct CauseCase {
  const char* name;
  int moves, bbombs, pool8s, voodieBallons;
  int winChars, towerHealt;
  const char* label;   ///< null: the texts stay as they were
  const char* action;
  bool fiveMoves;
};

class OfferCause : public ::testing::TestWithParam<CauseCase> {};

TEST_P(OfferCause, FirstMatchingCounterNamesTheCause) {
  const CauseCase c = GetParam();
  LevelWorld level;
  level.db->setLooseCondition("moves", c.moves);
  level.db->setLooseCondition("bbombs", c.bbombs);
  level.db->setLooseCondition("pool8s", c.pool8s);
  level.db->setLooseCondition("voodieBallons", c.voodieBallons);
  level.gc->winChars = c.winChars;
  level.gc->towerHealt = c.towerHealt;
  // A marker text tells a label left untouched from one that was written, which the row without a
  // match depends on.
  level.huds->noMoreMovesLabel->text = "before";
  level.huds->addFiveMovesLabel->text = "before";
  level.huds->requestExtraMoves();
  if (!c.label) {
    EXPECT_EQ(LevelWorld::text(level.huds->noMoreMovesLabel), "before");
    EXPECT_EQ(LevelWorld::text(level.huds->addFiveMovesLabel), "before");
    return;
  }
  EXPECT_EQ(LevelWorld::text(level.huds->noMoreMovesLabel), inGame(level, c.label));
  EXPECT_EQ(LevelWorld::text(level.huds->addFiveMovesLabel), inGame(level, c.action));
  // Exactly one of the two pictures shows, either the five moves or the extra chance.
  EXPECT_EQ(LevelWorld::shown(level.huds->plusFive), c.fiveMoves);
  EXPECT_EQ(LevelWorld::shown(level.huds->plusChance), !c.fiveMoves);
}

INSTANTIATE_TEST_SUITE_P(
    ByLossCounter, OfferCause,
    ::testing::Values(CauseCase{"MovesBeforeBombs", 0, 0, 0, 0, 0, 10, "NoMoves", "AddFiveMoves", true},
                      CauseCase{"TimerBomb", 4, 0, 1, 1, 0, 10, "BBomb", "AddFiveMoves", true},
                      CauseCase{"PoolEightBall", 4, 1, 0, 1, 0, 10, "pool8", "AddFiveMoves8", false},
                      CauseCase{"Invasion", 4, 1, 1, 1, 3, 3, "invasion", "AddFiveMovesV", true},
                      CauseCase{"BalloonsWithHealthLeft", 4, 1, 1, 1, 2, 3, nullptr, nullptr, true},
                      CauseCase{"VoodooBalloon", 4, 1, 1, 0, 0, 10, "voodieBallons", "AddFiveMovesB", false}),
    [](const ::testing::TestParamInfo<CauseCase>& i) { return std::string(i.param.name); });

// The stock starts at 2 in each case, so one piece makes 3 and a pack makes 5. A price of 0 means
// the balance and the stock must both stay as they were.
struct PurchaseCase {
  const char* name;
  int id;
  bool three;
  int coins;
  const char* stockKey;
  int price;  ///< 0: not enough coins, nothing bought
};

class PowerUpPurchase : public ::testing::TestWithParam<PurchaseCase> {};

// The request opens the window with a delay, so it is looked at 0.4 s and then 0.6 s after the
// tap. The purchase is followed by another half second, in which a bought window closes and a
// refused one must stay.
TEST_P(PowerUpPurchase, PaysThePriceAndAddsToTheStock) {
  const PurchaseCase c = GetParam();
  LevelWorld level;
  level.startGame();
  level.store.setInt("coins", c.coins);
  level.store.setInt(c.stockKey, 2);
  level.huds->requestExtraPUPDelayed("GUI/Picture", c.id);
  level.run(0.4f);
  EXPECT_FALSE(LevelWorld::shown(level.huds->morePUPWindow)) << "it opens 0.5 s after the tap";
  level.run(0.2f);
  ASSERT_TRUE(LevelWorld::shown(level.huds->morePUPWindow));
  EXPECT_EQ(level.huds->powerUpImage->sprite, "GUI/Picture");

  if (c.three)
    level.huds->addExtraPUP();
  else
    level.huds->addExtraPUPOne();
  level.run(0.5f);
  const bool bought = c.price > 0;
  EXPECT_EQ(level.coins(), c.coins - c.price);
  EXPECT_EQ(level.store.getInt(c.stockKey), bought ? 2 + (c.three ? 3 : 1) : 2);
  EXPECT_EQ(LevelWorld::shown(level.huds->morePUPWindow), !bought);
  EXPECT_EQ(level.huds->windowStackCloseFunctions.empty(), bought);
  EXPECT_EQ(level.plays("buyPowerUp"), bought ? 1u : 0u);
}

// setPUCost writes the names, descriptions and prices of one offer into texts that are reused from
// offer to offer. Going through the offers forwards and backwards makes short texts follow long
// ones and long ones follow short ones, so a text that had to grow would be caught.
TEST(PowerUpPurchase, EachOffersWindowShowsItsTextsAndWritesThemWithoutAHeapBlock) {
  struct Offer {
    int id;
    const char* nameKey;
    const char* descriptionKey;
  };
  const Offer offers[] = {
      {1, "vacuumClnr", "pu6"}, {2, "r_plane", "pu2"}, {3, "nameDrill", "pu3"}, {4, "nameTNT", "pu4"}, {5, "unicorn", "pu7"}};
  LevelWorld level;
  level.startGame();
  level.frame();  // the level's first frame writes the HUD's fixed texts
  GameHuds& h = *level.huds;
  const auto dbText = [&](const char* key) { return std::string(level.db->getInGameText(key).value_or("?")); };
  // Each in turn, the longest texts at any place in the order.
  const std::array<std::array<int, 5>, 2> orders{{{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}}};
  for (const std::array<int, 5>& order : orders) {
    for (int i = 0; i < 5; ++i) {
      const Offer& o = offers[order[i]];
      // Only the call under test stands between begin and end. The comparisons below build strings
      // of their own, and those would be counted too.
      counting_allocator::begin();
      h.setPUCost(o.id);
      EXPECT_EQ(counting_allocator::end(), 0) << "offer " << o.id;
      EXPECT_EQ(LevelWorld::text(h.puTitle), dbText(o.nameKey));
      EXPECT_EQ(LevelWorld::text(h.puTitle2), dbText(o.nameKey));
      EXPECT_EQ(LevelWorld::text(h.puDescription), dbText(o.descriptionKey));
      EXPECT_EQ(LevelWorld::text(h.puDescription2), dbText(o.descriptionKey));
      // The prices shown are the prices a press pays.
      EXPECT_EQ(LevelWorld::text(h.newPUCostOne), std::to_string(h.actualPUCostOne)) << "offer " << o.id;
      EXPECT_EQ(LevelWorld::text(h.newPUCost), std::to_string(h.actualPUCost)) << "offer " << o.id;
    }
  }
}

// The first opening on a level shows the tapped button's picture without a heap
// block, whichever button comes first and however long its picture's name.
TEST(PowerUpPurchase, TheWindowShowsEachButtonsPictureWithoutAHeapBlock) {
  const std::array<std::array<int, 5>, 2> orders{{{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}}};
  for (const std::array<int, 5>& order : orders) {
    // Each order gets a fresh level, since a text or picture grown during the first order would
    // hide a heap block in the second.
    LevelWorld level;
    level.startGame();
    level.run(3.f);  // the HUD has placed its windows
    GameHuds& h = *level.huds;
    // A window opened and closed before, as the level's first window is.
    h.requestExtraPUP("", 1);
    h.cancelExtraPUP();
    level.run(0.5f);
    // The order matters: a button's index plus 1 is the power-up id passed to requestExtraPUP.
    const std::array<engine::Button*, 5> buttons{h.blockPUButton.get(), h.rowPUButton.get(), h.colPUButton.get(),
                                                 h.areaPUButton.get(), h.colorPUButton.get()};
    std::size_t longest = 0;
    for (const engine::Button* b : buttons) {
      ASSERT_NE(b, nullptr);
      longest = std::max(longest, b->gameObject().getComponent<engine::Image>()->sprite.size());
    }
    // A name that fits inside the string object needs no heap block anyway, so at least one
    // picture name must be longer for the count to prove anything.
    ASSERT_GT(longest, std::string().capacity()) << "a name a short string cannot hold";
    for (int i : order) {
      // The copy is made before counting starts, because copying a long name may itself take a
      // heap block.
      const std::string picture = buttons[i]->gameObject().getComponent<engine::Image>()->sprite;
      counting_allocator::begin();
      h.requestExtraPUP(picture, i + 1);
      EXPECT_EQ(counting_allocator::end(), 0) << picture;
      EXPECT_EQ(h.powerUpImage->sprite, picture);
      EXPECT_TRUE(LevelWorld::shown(h.morePUPWindow));
      // Half a second lets the window shrink away completely, so the next request opens it from
      // the closed state.
      h.cancelExtraPUP();
      level.run(0.5f);
      EXPECT_FALSE(LevelWorld::shown(h.morePUPWindow)) << picture;
    }
  }
}

// OneVacuum has exactly its price and ends with 0 coins. ThreePlanes goes from 3000 to 800 with 5
// in stock, OneUnicorn from 1400 to 67 with 3, and ThreeTntShort keeps its 2799 coins.
INSTANTIATE_TEST_SUITE_P(
    ByPowerUp, PowerUpPurchase,
    ::testing::Values(PurchaseCase{"OneVacuum", 1, false, 889, "BlockPowerUp", 889},
                      PurchaseCase{"ThreePlanes", 2, true, 3000, "RowPowerUp", 2200},
                      PurchaseCase{"ThreeTntShort", 4, true, 2799, "AreaPowerUp", 0},
                      PurchaseCase{"OneUnicorn", 5, false, 1400, "ColorPowerUp", 1333}),
    [](const ::testing::TestParamInfo<PurchaseCase>& i) { return std::string(i.param.name); });

// A purchase has to reach the controller's running counter as well as the stored stock, or the
// level would go on with the old number. Here id 3 belongs to colPUCounter, which goes from 0 to 3
// without a frame in between.
TEST(PowerUpPurchase, TheControllerStockFollowsThePreference) {
  LevelWorld level;
  level.store.setInt("coins", 5000);
  level.gc->colPUCounter = 0;
  level.huds->requestExtraPUP("", 3);
  EXPECT_EQ(LevelWorld::text(level.huds->newPUCostOne), "1111");
  EXPECT_EQ(LevelWorld::text(level.huds->newPUCost), "2200");
  level.huds->addExtraPUP();
  EXPECT_EQ(level.gc->colPUCounter, 3);
}

// Searches the window's direct children and takes the first with that name; the result is null
// when there is none.
engine::Button* button(engine::GameObject& window, const char* name) {
  for (engine::GameObject* c : window.children())
    if (c->name() == name) return c->getComponent<engine::Button>();
  return nullptr;
}

// Presses on a window's buttons while it shrinks away: only the first counts.
struct LatePressCase {
  const char* name;
  std::vector<const char*> presses;  ///< buttons of the purchase window, one frame apart
  int coinsAfter;
  int stockAfter;
};

class PurchaseWindowPresses : public ::testing::TestWithParam<LatePressCase> {};

// The window is given half a second to open, then the buttons are clicked one frame apart, so the
// second click lands while the window is still shrinking. The stored stock and the controller's
// counter must agree on the first answer.
TEST_P(PurchaseWindowPresses, TheFirstAnswerIsTheOnlyOne) {
  const LatePressCase& c = GetParam();
  LevelWorld level;
  level.startGame();
  level.store.setInt("coins", 10000);
  level.store.setInt("RowPowerUp", 0);
  level.gc->rowPUCounter = 0;
  level.huds->requestExtraPUP("GUI/RowPowerUp", 2);
  level.run(0.5f);
  for (const char* name : c.presses) {
    engine::Button* b = button(*level.huds->morePUPWindow, name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
    level.frame();
  }
  level.run(0.5f);
  EXPECT_EQ(level.coins(), c.coinsAfter);
  EXPECT_EQ(level.store.getInt("RowPowerUp"), c.stockAfter);
  EXPECT_EQ(level.gc->rowPUCounter, c.stockAfter);
  EXPECT_FALSE(LevelWorld::shown(level.huds->morePUPWindow));
}

// Buying three twice pays once and leaves 7800 coins. Buying one and then three leaves 8889 coins
// and one piece, and closing first means the later purchase is neither charged nor delivered.
INSTANTIATE_TEST_SUITE_P(
    WhileItCloses, PurchaseWindowPresses,
    ::testing::Values(LatePressCase{"BuyThreeTwice", {"BuyThree", "BuyThree"}, 10000 - 2200, 3},
                      LatePressCase{"BuyOneThenThree", {"BuyOne", "BuyThree"}, 10000 - 1111, 1},
                      LatePressCase{"CloseThenBuy", {"Close", "BuyThree"}, 10000, 0}),
    [](const ::testing::TestParamInfo<LatePressCase>& i) { return std::string(i.param.name); });

// The second press comes one frame after the first, while the offer is shrinking. After Buy, a
// late Close must not end the level that was just paid for and a late Buy must not charge another
// price. After Close, a late Buy must not take coins from a level that is already ending.
TEST(ExtraMoveOffer, APressWhileTheOfferClosesChangesNothing) {
  struct Case {
    const char* first;
    const char* second;
    bool bought;
  };
  // Each pair needs a level of its own, because the first answer either spends coins or ends the
  // level.
  for (const Case& c : {Case{"Buy", "Close", true}, Case{"Buy", "Buy", true}, Case{"Close", "Buy", false}}) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    LevelWorld level(GameControl::gamplayType::Defend, 30);
    level.startGame();
    level.store.setInt("coins", 10000);
    level.loseByMoves();
    button(*level.huds->moreMovesWindow, c.first)->click();
    level.frame();
    button(*level.huds->moreMovesWindow, c.second)->click();
    level.run(1.f);
    EXPECT_EQ(level.coins(), c.bought ? 9000 : 10000);
    EXPECT_EQ(level.moves(), c.bought ? 5 : 0);
    EXPECT_EQ(level.gc->stop, !c.bought) << "a bought offer keeps the level going";
    EXPECT_EQ(level.tower->endSecuence, !c.bought);
  }
}

TEST(BoosterStore, BuysOneWhenThreeAreTooDearAndClosesOverTheReplayWindow) {
  LevelWorld level;
  level.startGame();
  level.store.setInt("coins", 1399);
  BoosterStore& shop = *level.huds->newMoreBoostersWindow;
  shop.updateInfo(2);
  // The close function is on the stack as soon as the shop is active, before any frame has run.
  shop.gameObject().setActive(true);
  ASSERT_EQ(level.huds->windowStackCloseFunctions.size(), 1u);
  level.run(0.5f);

  // 1399 coins are too few for the pack but enough for one: 1399 - 670 leaves 729. The refused try
  // comes first to show that it costs nothing and leaves the shop open for the second.
  shop.buyBooster();
  EXPECT_EQ(level.coins(), 1399);
  EXPECT_EQ(level.huds->windowStackCloseFunctions.size(), 1u) << "not enough coins: the shop stays open";
  shop.buyOneBooster();
  EXPECT_EQ(level.coins(), 729);
  EXPECT_EQ(level.store.getInt("NumberBombsPowers"), 1);
  EXPECT_TRUE(level.huds->windowStackCloseFunctions.empty());
  // The stack entry goes at once, but the shop's object is switched off only after its closing
  // time.
  level.run(0.5f);
  EXPECT_FALSE(shop.gameObject().activeSelf());
  EXPECT_TRUE(level.huds->newReplayWindow->gameObject().activeSelf()) << "the window behind it shows again";
}

}  // namespace
}  // namespace huds_test
