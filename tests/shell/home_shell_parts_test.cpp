// The shell's parts of the shipped home: the room frozen behind the task list
// (and left live where the frame cannot be frozen), the sky sized to the home
// camera, the texts the home fills from the text table, and the level window
// opened from the header's level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/lives_system.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/array_prefs.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/home_fixture.h"
#include "level/game_control.h"
#include "level/game_services.h"
#include "level/level_data.h"
#include "shell/backdrops.h"
#include "economy/power_up_activation.h"
#include "powerups/items_by_time.h"
#include "shell/default_window_manager.h"
#include "shell/level_info.h"
#include "shell/ui_controller.h"

namespace {

/// A frame that can be frozen: the camera's view is a picture of the screen.
class FreezingFrames : public services::FrameCapture {
 public:
  // Hands out a plain picture of 108 by 192 pixels at four bytes each, 82944 bytes in all, and
  // reports success. The width is what the test later looks for on the frozen image.
  bool captureView(services::Picture& out) override {
    ++views;
    out = services::Picture{108, 192, std::vector<std::uint8_t>(108 * 192 * 4, 90), engine::nextPictureSerial()};
    return true;
  }
  // Counts the captures, so a test can prove that one request takes one picture and not one per
  // frame.
  int views = 0;
};

class HomeShellParts : public ::testing::Test {
 protected:
  // A test's FreezingFrames is a local, already destroyed when this runs, while the home lives on
  // until the fixture is destroyed. Installing null here keeps the service from pointing at the
  // dead object. The cast gives the null the service's type.
  void TearDown() override { services::install(static_cast<services::FrameCapture*>(nullptr)); }
  engine::GameObject* camera() { return home.game.gc()->cameraControl.get(); }
  engine::GameObject* rooms() { return home.game.gc()->roomManager.get(); }
  // Holds the key for exactly one tick, then releases it, so each call is one press. The 0.6
  // seconds that follow let the closing or opening finish before the caller checks what is shown.
  void back() {
    home.game.world().service<engine::Input>().pressBack();
    home.game.tick();
    home.game.world().service<engine::Input>().releaseBack();
    home.game.runSeconds(0.6f);
  }
  home_test::HomeWorld home;
};

TEST_F(HomeShellParts, TheTaskListStandsOverTheFrozenRoomAndClosingGivesTheRoomBack) {
  FreezingFrames frames;
  // Must come before the background is asked for, since the request is answered on the next tick
  // by whatever capture service is installed then.
  services::install(&frames);
  UIController* ui = home.ui();
  ASSERT_TRUE(ui && camera() && rooms());
  ui->activeImageBackground();
  home.game.tick();
  EXPECT_EQ(frames.views, 1);
  engine::GameObject* frozen = ui->backgroundImage->findChild("Capture");
  ASSERT_NE(frozen, nullptr);
  EXPECT_TRUE(frozen->activeInHierarchy());
  const engine::Image* frozenImage = frozen->getComponent<engine::Image>();
  ASSERT_TRUE(frozenImage->picture);
  EXPECT_EQ(frozenImage->picture->width, 108);
  EXPECT_EQ(frozenImage->color, engine::Color::white) << "shown as it was taken";
  EXPECT_FALSE(camera()->activeSelf()) << "the picture stands for the camera";
  EXPECT_FALSE(rooms()->activeSelf());
  // Created after the freeze, so the warnings checked are those logged while the home runs two
  // seconds with its camera and rooms inactive.
  engine::LogCapture log;
  home.game.runSeconds(2.f);
  EXPECT_EQ(log.warnings(), std::vector<std::string>{}) << "the home runs on without its camera";
  ui->disableImageBackground();
  home.game.tick();
  EXPECT_TRUE(camera()->activeSelf());
  EXPECT_TRUE(rooms()->activeSelf());
  EXPECT_FALSE(frozen->activeInHierarchy());
  // The image object is only hidden, so this pointer is still good to read; what must be gone is
  // the picture it held.
  EXPECT_FALSE(frozenImage->picture) << "the picture is let go";
}

TEST_F(HomeShellParts, WhereTheFrameCannotBeFrozenTheRoomStaysLive) {
  UIController* ui = home.ui();
  ASSERT_TRUE(ui && camera());
  // This test installs no capture service, so the request cannot yield a picture. It must still be
  // cleared, and the camera and rooms must stay active, or the player would be left with neither
  // room nor picture.
  ui->activeImageBackground();
  home.game.runSeconds(0.2f);
  EXPECT_TRUE(camera()->activeSelf());
  EXPECT_TRUE(rooms()->activeSelf());
  EXPECT_FALSE(home.game.gc()->getCapture) << "the request was answered";
  EXPECT_FALSE(ui->backgroundImage->findChild("Capture")->activeSelf());
}

TEST_F(HomeShellParts, TheSkyFillsTheHomeCamerasView) {
  engine::GameObject* sky = camera()->findChild("SkyHolder/Sky");
  ASSERT_NE(sky, nullptr);
  const engine::Camera* cam = camera()->getComponent<engine::Camera>();
  const glm::vec3 scale = sky->transform().localScale();
  // The orthographic size is half the height of the view, so it is doubled. With a size of 5, h is
  // 1000, and a 1080 by 1920 screen then needs a width of 562.5.
  const float h = cam->orthographicSize * 2.f * 100.f;
  EXPECT_NEAR(scale.y, h, 1e-2f);
  EXPECT_NEAR(scale.x, h * 1080.f / 1920.f, 1e-2f);
}

TEST_F(HomeShellParts, TheHomesBoundTextsComeFromTheTextTable) {
  const DataBase* db = home.game.gc()->dataBase.get();
  ASSERT_NE(db, nullptr);
  const engine::Text* title = home.game.world().findObjectOfType<TextTranslate>()->translatableObjects.at(0).textObject.get();
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->text.empty());
  // A missing row turns into an empty string here, and the check above has already refused an
  // empty title, so the two cannot agree by both being blank.
  EXPECT_EQ(title->text, std::string(db->getInGameText("NoStars").value_or("")));
  for (const TranslatableText& t : home.game.world().findObjectOfType<TextTranslate>()->translatableObjects)
    EXPECT_FALSE(t.textObject->text.empty()) << t.dbkey;
}

TEST_F(HomeShellParts, TheHeadersLevelOpensItsWindowWhosePlayStartsTheLevelForALife) {
  UIController* ui = home.ui();
  // The level is set before the default view opens. The same 7 must then come back in the window's
  // number, in levelPlayed and in GOPlayOldMaxLevel.
  home.game.gc()->maxLevel = 7;
  ui->OpenDefaultView();
  home.game.runSeconds(0.5f);
  ASSERT_TRUE(home.press("LevelButton"));
  home.game.runSeconds(1.f);
  ASSERT_TRUE(home.shown("LevelInfoView"));
  EXPECT_EQ(ui->currentView, Views::levelInfoView);
  auto* view = home.game.world().findObjectOfType<LevelInfoView>();
  EXPECT_EQ(view->levelNumber->text, "7");
  EXPECT_NEAR(view->pieces->windowPanel->transform().localScale().x, 1.f, 1e-3f) << "popped in";
  // Back closes it, and the header is the current view again.
  back();
  EXPECT_FALSE(home.shown("LevelInfoView"));
  EXPECT_EQ(ui->currentView, Views::defaultView);
  EXPECT_FALSE(home.shown("ExitView")) << "the press was the window's";

  ASSERT_TRUE(home.press("LevelButton"));
  home.game.runSeconds(1.f);
  // Sets a known count just before Play, so the drop from 3 to 2 is the price of this start alone.
  LivesSystem::SetTotalLives(3);
  LivesSystem::StartTimeForLives(0);
  // The key must be absent beforehand; otherwise the non-empty array found after Play would not
  // prove that Play saved it.
  ASSERT_FALSE(engine::prefs().hasKey("NPC_IDs"));
  ASSERT_TRUE(home.press("LevelInfoPlay"));
  EXPECT_EQ(LivesSystem::GetTotalLives(), 2);
  EXPECT_EQ(engine::prefs().getInt("levelPlayed"), 7);
  // Left as from the level-start window: the people stand where they stood on
  // the way back, and the home greets the level's end.
  EXPECT_FALSE(engine::ArrayPrefs::getIntArray("NPC_IDs").empty());
  EXPECT_EQ(engine::prefs().getInt("GOPlayOldMaxLevel"), 7);
  EXPECT_GT(home.game.runUntil([this] { return home.game.loaded("LoadingGame"); }, 2.f), 0);
}

// The older booster panel in the header's level window: a choice arms the
// booster, the window's Play pays for it and the level starts with it; a
// booster with no stock opens the mini shop at its own prices.
class LevelWindowBoosters : public HomeShellParts {
 protected:
  // Brings the home to an open level window with three lives, so Play can be afforded. Boosters'
  // stock and free periods are set before calling this, so that the panel draws them as it opens.
  // A failed assertion in here ends only this helper, not the test that called it.
  void openLevelWindow() {
    home.game.gc()->maxLevel = 7;
    LivesSystem::SetTotalLives(3);
    LivesSystem::StartTimeForLives(0);
    home.ui()->OpenDefaultView();
    home.game.runSeconds(0.5f);
    ASSERT_TRUE(home.press("LevelButton"));
    home.game.runSeconds(1.f);
    ASSERT_TRUE(home.shown("LevelInfoView"));
  }
  PowerUpActivation* panel() { return home.game.world().findObjectOfType<PowerUpActivation>(true); }
};

TEST_F(LevelWindowBoosters, AChosenBoosterIsPaidByPlayAndTheLevelStartsWithIt) {
  engine::prefs().setInt("NumberBombsPowers", 2);
  openLevelWindow();
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(panel()->textBomb->text, "2");
  ASSERT_TRUE(home.press("btnBombas"));
  EXPECT_TRUE(panel()->palomitaBomba->activeSelf());
  // The label already shows 2 - 1 = 1 while the store still holds 2. Play then brings the store
  // down to the number on show.
  EXPECT_EQ(panel()->textBomb->text, "1") << "shown as it will be after Play";
  EXPECT_EQ(engine::prefs().getInt("NumberBombsPowers"), 2) << "choosing takes nothing";
  EXPECT_FALSE(home.shown("MiniStore"));
  ASSERT_TRUE(home.press("LevelInfoPlay"));
  EXPECT_EQ(engine::prefs().getInt("NumberBombsPowers"), 1);
  // The arrows were not chosen, so Play must charge the bombs alone.
  EXPECT_EQ(engine::prefs().getInt("NumberArrowPowers"), 0);
  GameControl* gc = home.game.gc();
  // Waits for the level to be loaded and also for the armed flag to fall back to 0, which marks
  // the booster as used. Checking on the load alone could look at the level before the booster was
  // applied.
  ASSERT_GT(home.game.runUntil([&] { return home.game.loaded("Conquer1") && engine::prefs().getInt("BombPowerActive") == 0; },
                               60.f),
            0);
  EXPECT_TRUE(gc->initialBooster2) << "the level has its five moves";
  // Looks at the stock again once the level has the booster: a second charge at the level's start
  // would leave 0 here.
  EXPECT_EQ(engine::prefs().getInt("NumberBombsPowers"), 1) << "paid once";
}

TEST_F(LevelWindowBoosters, AChoiceClosedWithoutPlayIsGivenUpAndNeverReachesALevel) {
  // Both ways of closing run in the same world, so each pass ends with the window closed and
  // starts by setting the stock back to 1, as the pass before leaves 4.
  for (const bool byBack : {false, true}) {
    SCOPED_TRACE(byBack ? "Back" : "close button");
    engine::prefs().setInt("NumberArrowPowers", 1);
    openLevelWindow();
    ASSERT_TRUE(home.press("btnFlechas"));
    // Confirms that the choice armed the booster, without which the 0 expected after closing would
    // prove nothing.
    ASSERT_EQ(engine::prefs().getInt("ArrowPowerActive"), 1);
    if (byBack)
      back();
    else
      ASSERT_TRUE(home.press("LevelInfoClose"));
    home.game.runSeconds(1.f);
    ASSERT_FALSE(home.shown("LevelInfoView"));
    EXPECT_EQ(engine::prefs().getInt("ArrowPowerActive"), 0) << "a later level gets it only by paying";
    EXPECT_EQ(engine::prefs().getInt("NumberArrowPowers"), 1);
    // Bought elsewhere meanwhile: the window shows the stock as it is now.
    engine::prefs().setInt("NumberArrowPowers", 4);
    ASSERT_TRUE(home.press("LevelButton"));
    home.game.runSeconds(1.f);
    EXPECT_EQ(panel()->textArrow->text, "4");
    EXPECT_FALSE(panel()->palomitaFlechas->activeSelf());
    ASSERT_TRUE(home.press("LevelInfoClose"));
    home.game.runSeconds(1.f);
  }
}

TEST_F(LevelWindowBoosters, DuringAFreePeriodTheTimerCountsDownAndPlayTakesNothing) {
  // Ten minutes are registered and the clock is then moved on five seconds, leaving 595 seconds,
  // or 9:55. That is well inside the minute, so the label starts with "09:" however long the
  // window takes to open.
  ItemsByTime::registerTimeForItem("NumberBoxesPowers", 600);
  home.game.clockTicks += 5 * engine::Device::kTicksPerSecond;
  openLevelWindow();
  EXPECT_FALSE(home.shown("btnBuyShield"));
  ASSERT_TRUE(home.shown("btnTimerShield"));
  const std::string first = home.game.world().find("btnTimerShield")->getComponentInChildren<engine::Text>()->text;
  EXPECT_EQ(first.substr(0, 3), "09:") << first;
  // Runs for longer than two seconds so the shown seconds must change, wherever within a second
  // the first reading fell.
  home.game.runSeconds(2.5f);
  EXPECT_NE(home.game.world().find("btnTimerShield")->getComponentInChildren<engine::Text>()->text, first) << "it counts";
  ASSERT_TRUE(home.press("btnCajas"));
  EXPECT_FALSE(home.shown("MiniStore")) << "free: chosen without stock";
  EXPECT_TRUE(panel()->palomitaCajas->activeSelf());
  ASSERT_TRUE(home.press("LevelInfoPlay"));
  // The stock was 0 from the start, and a charge made in spite of the free period would have shown
  // as a different number.
  EXPECT_EQ(engine::prefs().getInt("NumberBoxesPowers"), 0);
  EXPECT_EQ(engine::prefs().getInt("BoxPowerActive"), 1) << "armed for the level";
}

TEST_F(LevelWindowBoosters, ABoosterWithNoStockOpensTheMiniShopAtItsPrices) {
  struct Case {
    const char* button;
    const char* stockKey;
    const char* armedKey;
    const char* cost1;
    const char* cost2;
    const char* titleKey;
    // What is left of 100 coins after buying one: 100 - 18 = 82 for the arrows and the bombs, 100
    // - 25 = 75 for the boxes.
    int coinsAfterOne;
  };
  const Case cases[] = {{"btnFlechas", "NumberArrowPowers", "ArrowPowerActive", "18", "59", "r_bombsArrows", 82},
                        {"btnBombas", "NumberBombsPowers", "BombPowerActive", "18", "59", "r_moves", 82},
                        {"btnCajas", "NumberBoxesPowers", "BoxPowerActive", "25", "70", "r_shield", 75}};
  openLevelWindow();
  PowerUpActivation* p = panel();
  ASSERT_NE(p, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Refilled for each booster, so the coins left depend on that booster's price and not on the
    // purchases before it.
    engine::prefs().setInt("coins", 100);
    ASSERT_TRUE(home.press(c.button));
    home.game.runSeconds(0.5f);
    ASSERT_TRUE(home.shown("MiniStore"));
    EXPECT_EQ(p->costPower->text, c.cost1);
    EXPECT_EQ(p->costPower2->text, c.cost2);
    EXPECT_EQ(p->tittle->text, GameControl::inGameText(c.titleKey));
    EXPECT_EQ(engine::prefs().getInt(c.armedKey), 0) << "not chosen without stock";
    ASSERT_TRUE(home.press("MiniBuyOne"));
    home.game.runSeconds(0.5f);
    EXPECT_EQ(engine::prefs().getInt("coins"), c.coinsAfterOne);
    EXPECT_EQ(engine::prefs().getInt(c.stockKey), 1);
    EXPECT_FALSE(home.shown("MiniStore")) << "a purchase closes it";
  }
  EXPECT_EQ(p->textArrow->text, "1");
  EXPECT_EQ(p->textBox->text, "1");

  // Too few coins buy nothing and leave it open; its close button closes it.
  engine::prefs().setInt("coins", 10);
  // The boxes now have one in stock, so pressing the booster itself would choose it. The buy
  // button opens the shop whatever the stock.
  ASSERT_TRUE(home.press("btnBuyShield"));
  home.game.runSeconds(0.5f);
  ASSERT_TRUE(home.shown("MiniStore"));
  // The larger pack of boxes costs 70, far more than the 10 coins held, so neither coins nor stock
  // may move.
  ASSERT_TRUE(home.press("MiniBuyThree"));
  home.game.runSeconds(0.5f);
  EXPECT_EQ(engine::prefs().getInt("coins"), 10);
  EXPECT_EQ(engine::prefs().getInt("NumberBoxesPowers"), 1);
  EXPECT_TRUE(home.shown("MiniStore"));
  ASSERT_TRUE(home.press("MiniStoreClose"));
  home.game.tick();
  EXPECT_FALSE(home.shown("MiniStore"));
  EXPECT_TRUE(home.shown("LevelInfoView")) << "only the mini shop closed";

  // Back over an open mini shop closes the window; the next opening shows the panel, not the shop.
  ASSERT_TRUE(home.press("btnBuyShield"));
  home.game.runSeconds(0.5f);
  ASSERT_TRUE(home.shown("MiniStore"));
  back();
  home.game.runSeconds(1.f);
  ASSERT_FALSE(home.shown("LevelInfoView"));
  ASSERT_TRUE(home.press("LevelButton"));
  home.game.runSeconds(1.f);
  ASSERT_TRUE(home.shown("LevelInfoView"));
  // The shop was open when Back closed the window around it, so its open state must not survive
  // into the next opening.
  EXPECT_FALSE(home.shown("MiniStore"));
}

}  // namespace

namespace {

// The consent screen's Back key: the quit window over its dim, and back.
TEST(ConsentScreenBack, BackShowsTheQuitWindowOverItsDimAndHidesItAgain) {
  shell_test::ShellWorld game;
  game.world().scenes().loadScene("Policy");
  game.runSeconds(0.2f);
  const auto back = [&game] {
    game.world().service<engine::Input>().pressBack();
    game.tick();
    game.world().service<engine::Input>().releaseBack();
    game.runSeconds(0.6f);
  };
  engine::GameObject* window = game.world().find("ExitWindow");
  ASSERT_NE(window, nullptr);
  // The quit window is found even while hidden, because it is hidden by a scale of 0. The checks
  // therefore read its scale and not whether it is active.
  EXPECT_EQ(window->transform().localScale().x, 0.f);
  back();
  EXPECT_NEAR(window->transform().localScale().x, 1.f, 1e-3f);
  const engine::GameObject* dim = game.world().find("ExitDim");
  ASSERT_NE(dim, nullptr);
  EXPECT_NEAR(dim->getComponent<engine::Image>()->color.a, 0.6f, 1e-3f);
  back();
  EXPECT_NEAR(window->transform().localScale().x, 0.f, 1e-3f);
  // Looks the dim up again by name; the earlier pointer is not used after the second press, since
  // the object may be gone.
  EXPECT_EQ(game.world().find("ExitDim"), nullptr) << "the dim is put away";
  // A third press brings the window up again, so that its No button can be tried as the other way
  // out.
  back();
  ASSERT_TRUE(window->findChild("ExitNo")->getComponent<engine::Button>()->click());
  game.runSeconds(0.6f);
  EXPECT_NEAR(window->transform().localScale().x, 0.f, 1e-3f) << "No hides it too";
}

}  // namespace
