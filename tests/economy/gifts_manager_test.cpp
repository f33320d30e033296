// The reward service: what each reward type grants, the item code it reports,
// the first coins, and a second copy of the service.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/gifts_manager.h"
#include "economy/lives_system.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/game_services.h"
#include "level/level_data.h"
#include "powerups/items_by_time.h"

namespace {

using Type = GiftsManager::TypeOfPresent;

/// Keeps the item numbers of the rewards the controller reports.
class RewardReports : public services::Analytics {
 public:
  void event(std::string_view name, services::EventFields fields) override {
    if (name != "Roulette") return;
    for (const services::EventField& f : fields)
      if (f.name == "Item") items.push_back(static_cast<int>(std::get<std::int64_t>(f.value)));
  }
  std::vector<int> items;
};

class GiftsTest : public ::testing::Test {
 protected:
  GiftsTest() {
    engine::setCurrentPrefs(&store);
    engine::device().setClock([this] { return now; });
    store.setInt("allowDataCollection", 1);
    world = std::make_unique<engine::World>();
    engine::GameObject& g = world->createObject("GameControl");
    g.addComponent<DataBase>();
    g.addComponent<GameControl>();
    gifts = &world->createObject("Gifts").addComponent<GiftsManager>();
    services::install(&reports);
  }
  ~GiftsTest() override {
    services::install(static_cast<services::Analytics*>(nullptr));
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  engine::PreferenceStore store;
  long long now = engine::Device::toTicks(2026, 5, 1, 12);
  std::unique_ptr<engine::World> world;
  GiftsManager* gifts = nullptr;
  RewardReports reports;
};

struct GrantCase {
  Type type;
  const char* key;  ///< the stock the plain grant raises
  int code;
  int timedCode;
};

TEST_F(GiftsTest, EachBoosterTypeRaisesItsStockOrFreesItForAPeriod) {
  const std::vector<GrantCase> cases = {
      {Type::Varita, "BlockPowerUp", 6, 16},       {Type::Avion, "RowPowerUp", 4, 14},
      {Type::Taladro, "ColPowerUp", 5, 15},        {Type::TNT, "AreaPowerUp", 7, 17},
      {Type::Unicornio, "ColorPowerUp", 8, 18},    {Type::FlechasBombas, "NumberArrowPowers", 1, 11},
      {Type::CincoMovimientos, "NumberBombsPowers", 2, 12}, {Type::Escudo, "NumberBoxesPowers", 3, 13}};
  for (const GrantCase& c : cases) {
    store.setInt(c.key, 2);
    reports.items.clear();
    gifts->GivePresent(c.type, 3);
    EXPECT_EQ(store.getInt(c.key), 5) << c.key;
    gifts->GiveUnlimitedPower(c.type, 900);
    EXPECT_EQ(store.getInt(c.key), 5) << c.key;
    EXPECT_EQ(reports.items, (std::vector<int>{c.code, c.timedCode})) << c.key;
  }
  now += engine::Device::kTicksPerSecond;  // the period counts from its first whole second
  for (const GrantCase& c : cases) EXPECT_TRUE(ItemsByTime::isItemAvailable(c.key)) << c.key;
  now += 900 * engine::Device::kTicksPerSecond;
  for (const GrantCase& c : cases) EXPECT_FALSE(ItemsByTime::isItemAvailable(c.key)) << c.key;
}

TEST_F(GiftsTest, CoinsAndInfiniteLives) {
  store.setInt("coins", 40);
  gifts->GivePresent(Type::Monedas, 100);
  EXPECT_EQ(store.getInt("coins"), 140);
  gifts->GiveUnlimitedPower(Type::Monedas, 100);
  EXPECT_EQ(store.getInt("coins"), 240);
  EXPECT_EQ(reports.items, std::vector<int>{9});  // the timed form reports nothing

  LivesSystem::SetTotalLives(2);
  gifts->GivePresent(Type::VidasInfinitas, 3600);
  EXPECT_TRUE(LivesSystem::IsInfiniteLivesAvailable());
  EXPECT_EQ(LivesSystem::GetRemainingTimeForInfiniteLives(), 3600);
  EXPECT_EQ(LivesSystem::GetTotalLives(), 5);
  EXPECT_EQ(reports.items, (std::vector<int>{9, 10}));
}

// Grants near the top of the range stop at it: a balance never wraps to a
// negative one, and a second huge period keeps infinite lives on.
TEST_F(GiftsTest, HugeGrantsStopAtTheLargestAmount) {
  constexpr int kMax = std::numeric_limits<int>::max();
  store.setInt("coins", kMax - 10);
  gifts->GiveCoins(100);
  EXPECT_EQ(store.getInt("coins"), kMax);
  gifts->GivePresent(Type::Monedas, 100);
  EXPECT_EQ(store.getInt("coins"), kMax);
  store.setInt("NumberBoxesPowers", kMax - 1);
  gifts->GivePresent(Type::Escudo, 3);
  EXPECT_EQ(store.getInt("NumberBoxesPowers"), kMax);

  gifts->GiveInfiniteLives(kMax);
  now += engine::Device::kTicksPerSecond;
  gifts->GiveInfiniteLives(kMax);
  now += engine::Device::kTicksPerSecond;
  EXPECT_TRUE(LivesSystem::IsInfiniteLivesAvailable());
  EXPECT_GT(LivesSystem::GetRemainingTimeForInfiniteLives(), 0);
}

// A period runs on the time that passed: setting the clock back gives none of
// its run seconds again, and setting it forward uses them up.
TEST_F(GiftsTest, AClockSetBackGivesNoInfiniteLivesTimeBack) {
  constexpr long long kSecond = engine::Device::kTicksPerSecond;
  gifts->GiveInfiniteLives(3600);
  for (int i = 0; i < 10; ++i) {
    now += 100 * kSecond;  // the header asks now and then
    ASSERT_TRUE(LivesSystem::IsInfiniteLivesAvailable());
  }
  EXPECT_EQ(LivesSystem::GetRemainingTimeForInfiniteLives(), 2600);
  now -= 2 * 24 * 3600 * kSecond;
  EXPECT_EQ(LivesSystem::GetRemainingTimeForInfiniteLives(), 2600);
  now -= 3600 * kSecond;
  EXPECT_EQ(LivesSystem::GetRemainingTimeForInfiniteLives(), 2600) << "set back twice";
  now += 2000 * kSecond;
  EXPECT_EQ(LivesSystem::GetRemainingTimeForInfiniteLives(), 600);
  now += 601 * kSecond;
  EXPECT_FALSE(LivesSystem::IsInfiniteLivesAvailable());
  // Once over, a clock set back does not start it again.
  now -= 3000 * kSecond;
  EXPECT_FALSE(LivesSystem::IsInfiniteLivesAvailable());
}

TEST_F(GiftsTest, OtherTypesAndNegativeQuantitiesGrantNothing) {
  store.setInt("coins", 40);
  for (int t = 10; t <= 18; ++t) gifts->GivePresent(static_cast<Type>(t), 50);
  gifts->GiveUnlimitedPower(Type::RuComboOne, 60);
  EXPECT_EQ(reports.items, std::vector<int>(10, 0));
  gifts->GivePresent(Type::Monedas, -30);
  gifts->GivePresent(Type::Escudo, -1);
  EXPECT_EQ(store.getInt("coins"), 40);
  EXPECT_EQ(store.getInt("NumberBoxesPowers"), 0);
  EXPECT_EQ(reports.items.size(), 10u);

  // The timed form refuses them too: no coins taken, no period shortened.
  gifts->GivePresent(Type::VidasInfinitas, 3600);
  gifts->GiveUnlimitedPower(Type::Monedas, -30);
  gifts->GiveUnlimitedPower(Type::VidasInfinitas, -3000);
  gifts->GiveUnlimitedPower(Type::Escudo, -60);
  EXPECT_EQ(store.getInt("coins"), 40);
  EXPECT_EQ(LivesSystem::GetRemainingTimeForInfiniteLives(), 3600);
  EXPECT_FALSE(ItemsByTime::isItemAvailable("NumberBoxesPowers"));
}

TEST_F(GiftsTest, ASecondCopyRemovesItselfOnlyAndTheFirstCoinsComeOnce) {
  engine::GameObject& shared = world->createObject("Header");
  engine::Text& label = shared.addComponent<engine::Text>();
  GiftsManager& copy = shared.addComponent<GiftsManager>();
  EXPECT_EQ(GiftsManager::Instance(), gifts);
  world->tick(0.f);
  EXPECT_EQ(shared.getComponent<GiftsManager>(), nullptr);
  (void)copy;
  ASSERT_EQ(shared.getComponent<engine::Text>(), &label);

  GetCoins& counter = shared.addComponent<GetCoins>();
  counter.coins.reset(&label);
  world->tick(0.f);
  EXPECT_EQ(store.getInt("coins"), 25);
  EXPECT_EQ(label.text, "25");
  world->createObject("Other").addComponent<GetCoins>();
  world->tick(0.f);
  EXPECT_EQ(store.getInt("coins"), 25);
}

}  // namespace
