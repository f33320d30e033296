// The mini shop: what a purchase costs and adds to which stock, what it
// reports, and that a second press in the same showing buys nothing.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/buy_mini_store.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/game_services.h"
#include "level/level_data.h"

namespace {

// Records the names of bought boosters, so the tests can compare what the shop reports with what
// it takes from the coins and adds to the stock. The fixture installs the preference store first,
// then builds the world, the recorder and the shop. Each case sets the shop's power and prices,
// calls compra and reads the store back.
class Purchases : public services::Analytics {
 public:
  void event(std::string_view name, services::EventFields fields) override {
    if (name != "BuyBooster") return;
    for (const services::EventField& f : fields)
      if (f.name == "Booster") names.push_back(std::get<std::string>(f.value));
  }
  std::vector<std::string> names;
};

class MiniShopTest : public ::testing::Test {
 protected:
  MiniShopTest() {
    engine::setCurrentPrefs(&store);
    store.setInt("allowDataCollection", 1);
    world = std::make_unique<engine::World>();
    engine::GameObject& g = world->createObject("GameControl");
    g.addComponent<DataBase>();
    g.addComponent<GameControl>();
    services::install(&reports);
    shop = &world->createObject("MiniShop").addComponent<BuyMiniStore>();
    world->tick(0.f);
  }
  // The recorder and the store are members here, so the recorder is uninstalled and the world
  // destroyed while the store is still the current one.
  ~MiniShopTest() override {
    services::install(static_cast<services::Analytics*>(nullptr));
    world.reset();
    engine::setCurrentPrefs(nullptr);
  }
  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  BuyMiniStore* shop = nullptr;
  Purchases reports;
};

struct BuyCase {
  const char* name;
  // power picks the stock: 1 arrows, 2 bombs, 3 boxes. buy 1 adds one for cost1 and buy 2 adds
  // three for cost2, so 100 coins and a stock of 4 become 82 and 5 when one is bought at 18.
  int power, cost1, cost2, buy, coins, stockBefore;
  const char* key;
  int coinsAfter, stockAfter;
  const char* reported;  ///< "" when nothing is bought
};

class MiniShopBuys : public MiniShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(MiniShopBuys, SpendsAndAddsToTheStock) {
  const BuyCase& c = GetParam();
  store.setInt("coins", c.coins);
  store.setInt(c.key, c.stockBefore);
  shop->power = c.power;
  shop->cost1 = c.cost1;
  shop->cost2 = c.cost2;
  shop->compra(c.buy);
  EXPECT_EQ(store.getInt("coins"), c.coinsAfter);
  EXPECT_EQ(store.getInt(c.key), c.stockAfter);
  // Comparing the whole list also catches a purchase reported twice, or one reported although it
  // was refused.
  EXPECT_EQ(reports.names, std::string(c.reported).empty() ? std::vector<std::string>{}
                                                            : std::vector<std::string>{c.reported});
}

INSTANTIATE_TEST_SUITE_P(
    MiniShop, MiniShopBuys,
    ::testing::Values(BuyCase{"ShieldThreeWithExactCoins", 3, 25, 70, 2, 70, 0, "NumberBoxesPowers", 0, 3, "HELMET_X3"},
                      BuyCase{"ShieldThreeOneCoinShort", 3, 25, 70, 2, 69, 0, "NumberBoxesPowers", 69, 0, ""},
                      BuyCase{"MovesOneOnAStock", 2, 18, 59, 1, 100, 4, "NumberBombsPowers", 82, 5, "FIVE_MOVES_X1"},
                      BuyCase{"ArrowsThree", 1, 18, 59, 2, 59, 1, "NumberArrowPowers", 0, 4, "ARROW_BOMB_X3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniShopTest, ASecondPressBuysNothingUntilTheShopShowsAgain) {
  store.setInt("coins", 100);
  shop->power = 1;
  shop->cost1 = 18;
  shop->cost2 = 59;
  shop->compra(1);
  shop->compra(1);
  // The 82 coins left would cover the 59 for three, so it is the earlier purchase that blocks this
  // one and not the price.
  shop->compra(2);
  EXPECT_EQ(store.getInt("coins"), 82);
  EXPECT_EQ(store.getInt("NumberArrowPowers"), 1);
  // Hiding and showing the object starts a new showing, which accepts one more purchase: 82 - 18 =
  // 64.
  shop->gameObject().setActive(false);
  shop->gameObject().setActive(true);
  shop->compra(1);
  EXPECT_EQ(store.getInt("coins"), 64);
  EXPECT_EQ(store.getInt("NumberArrowPowers"), 2);
}

}  // namespace
