// The older pre-level panel: a choice takes no stock, the level's start pays
// once, an empty booster opens the shop, the shown counts follow the stock;
// and its companions keep the level as a number.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "economy/power_up_activation.h"
#include "economy/pre_level_boosters.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "powerups/items_by_time.h"
#include "shell/window_animation.h"

namespace {

// Builds by hand what the panel works with: a hub object with the data base and GameControl, the
// panel with its bomb label, check mark, buy and timer objects, and a shop window. Tests put stock
// into the preferences, press the panel's methods and read back preferences, label text and active
// flags.
class OlderPanel : public ::testing::Test {
 protected:
  OlderPanel() {
    // Store and clock are installed before a component is added, so whatever runs on adding or in
    // the first tick already sees this test's preferences and time.
    engine::setCurrentPrefs(&store);
    // The clock reads the member at each call, so a test moves time by adding to `ticks`.
    engine::device().setClock([this] { return ticks; });
    engine::GameObject& hub = world.createObject("GameControl");
    hub.addComponent<DataBase>();
    gc = &hub.addComponent<GameControl>();
    gc->comingFrom = u'X';
    engine::GameObject& g = world.createObject("Panel");
    panel = &g.addComponent<PowerUpActivation>();
    panel->textBomb.reset(&world.createObject("TextBomb", &g).addComponent<engine::Text>());
    panel->palomitaBomba.reset(&world.createObject("Check", &g));
    panel->btnBuyMoves.reset(&world.createObject("Buy", &g));
    panel->btnTimerMoves.reset(&world.createObject("Timer", &g));
    engine::GameObject& shop = world.createObject("MiniShop");
    panel->store.reset(&shop.addComponent<WindowAnimation>());
    // Ticked after the wiring, so the first frame finds the references set.
    world.tick(0.1f);
  }
  ~OlderPanel() override {
    // The clock holds `this` and the current store points to a member, so both are detached while
    // the fixture still exists.
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  std::string shown() const { return panel->textBomb->text; }
  bool shopOpen() const { return panel->store->gameObject().activeSelf(); }

  engine::PreferenceStore store;
  long long ticks = engine::Device::toTicks(2022, 3, 1, 12, 0);
  engine::World world;
  GameControl* gc = nullptr;
  PowerUpActivation* panel = nullptr;
};

TEST_F(OlderPanel, TheBuyLabelsSayBuyInTheChosenLanguage) {
  for (const auto& [language, word] : {std::pair{engine::SystemLanguage::English, "Buy"},
                                       std::pair{engine::SystemLanguage::Spanish, "Comprar"}}) {
    engine::device().setSystemLanguage(language);
    gc->dataBase->updateLang();
    // A fresh label in each round, so the text left by the first language cannot pass for the
    // second's.
    panel->textBuy1.reset(&world.createObject("Buy1").addComponent<engine::Text>());
    panel->textBuy2.reset(&world.createObject("Buy3").addComponent<engine::Text>());
    panel->checkActivations();
    EXPECT_EQ(panel->textBuy1->text, std::string(word) + " 1");
    EXPECT_EQ(panel->textBuy2->text, std::string(word) + " 3");
  }
  // The device is shared by all tests of the program, so the language is put back.
  engine::device().setSystemLanguage(engine::SystemLanguage::English);
}

TEST_F(OlderPanel, AChoiceTakesNoStockAndTheLevelsStartPaysOnce) {
  store.setInt("NumberBombsPowers", 2);
  panel->loadItems();
  EXPECT_EQ(shown(), "2");
  panel->ActivarPowerBomb();
  EXPECT_EQ(shown(), "1") << "shown as taken";
  EXPECT_EQ(store.getInt("NumberBombsPowers"), 2);
  EXPECT_EQ(store.getInt("BombPowerActive"), 1);
  // The first payment takes the stock from 2 to 1; the second finds the choice already paid and
  // leaves it at 1.
  PreLevelBoosters::payArmed();
  PreLevelBoosters::payArmed();
  EXPECT_EQ(store.getInt("NumberBombsPowers"), 1);
  panel->disablePower();
  EXPECT_EQ(store.getInt("NumberBombsPowers"), 2) << "unchosen, what was paid comes back";
  EXPECT_EQ(store.getInt("BombPowerActive"), 0);
  EXPECT_EQ(shown(), "2");
}

TEST_F(OlderPanel, AnEmptyBoosterOpensTheShopInsteadOfBeingChosen) {
  panel->ActivarPowerBomb();
  EXPECT_TRUE(shopOpen());
  // The panel remembers which booster was asked for although nothing was armed.
  EXPECT_EQ(panel->selectedBomb, 1);
  EXPECT_EQ(store.getInt("BombPowerActive"), 0);
}

TEST_F(OlderPanel, DuringItsFreePeriodABoosterIsChosenFreeAndUnchosenWithoutAGift) {
  ItemsByTime::registerTimeForItem("NumberBombsPowers", 120);
  // Two seconds into the 120 s period; right at registration the item does not count as available
  // yet.
  ticks += 2 * engine::Device::kTicksPerSecond;
  panel->checkActivations();
  EXPECT_TRUE(panel->btnTimerMoves->activeSelf());
  EXPECT_FALSE(panel->btnBuyMoves->activeSelf());
  panel->ActivarPowerBomb();
  EXPECT_FALSE(shopOpen());
  EXPECT_EQ(store.getInt("BombPowerActive"), 1);
  EXPECT_EQ(shown(), "0");
  PreLevelBoosters::payArmed();
  panel->disablePower();
  EXPECT_EQ(shown(), "0") << "nothing was taken, so nothing is shown as given back";
  EXPECT_EQ(store.getInt("NumberBombsPowers"), 0);
}

TEST_F(OlderPanel, TheConditionsKeepTheLevelAsANumberAndSwitchOnlyChangedStars) {
  engine::GameObject& g = world.createObject("Conditions");
  SetConditions& c = g.addComponent<SetConditions>();
  c.txtLvl.reset(&world.createObject("Level", &g).addComponent<engine::Text>());
  engine::GameObject* stars[3];
  for (int i = 0; i < 3; ++i) stars[i] = &world.createObject("Star", &g);
  c.star1.reset(stars[0]);
  c.star2.reset(stars[1]);
  c.star3.reset(stars[2]);
  gc->level = 12;
  c.forceLevel();
  // The caption holds no digits, so a level read back from the text could not give 12.
  c.txtLvl->text = "Nivel doce";  // a caption in another form
  c.set();
  EXPECT_EQ(c.level(), 12);
  c.setStars(3);
  c.setStars(2);
  EXPECT_TRUE(stars[0]->activeSelf());
  EXPECT_TRUE(stars[1]->activeSelf());
  EXPECT_FALSE(stars[2]->activeSelf());
  // A count above three is ignored, not clamped: clamping 5 to 3 would switch the third star on.
  c.setStars(5);
  EXPECT_TRUE(stars[1]->activeSelf());
  EXPECT_FALSE(stars[2]->activeSelf());
}

}  // namespace
