// The level scene's replay window, as the game registers it: three pre-level
// booster slots and the video offer; a replay with a chosen booster arms it
// once, takes its stock once, and the repeated level starts with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/booster_behaviour.h"
#include "economy/booster_store.h"
#include "economy/continue_with_booster_by_video.h"
#include "economy/lives_system.h"
#include "economy/pre_level_boosters.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "scenes/game_scenes.h"
#include "shell/play_game_view.h"

namespace {

// One frame at 60 frames per second.
constexpr float kStep = 1.f / 60.f;

// Runs the real level scene over a private store, so the tests press what the registered scenes
// built and not objects wired by hand.
class ReplayWindow : public ::testing::Test {
 protected:
  ReplayWindow() {
    engine::setCurrentPrefs(&store);
    engine::Device& d = engine::device();
    // The clock stands still, so no life can regrow during the frames and the count of lives
    // changes by spending alone.
    d.setClock([] { return engine::Device::toTicks(2021, 3, 10, 12, 0); });
    d.setNetworkReachable(false);
    d.setScreenSize(1080, 1920);
    world = std::make_unique<engine::World>();
    // The level scene's own registration, as the game makes it.
    scenes::registerGameScenes(*world);
    // The load gets a second of frames, so the scene and its HUD are up before a test asks for
    // them.
    world->scenes().loadScene("Conquer1");
    run(1.f);
  }
  ~ReplayWindow() override {
    // The world goes first, while its components can still reach the store and the clock.
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.05 s is 3 frames, even if the division comes out
    // slightly under 3 and would be cut to 2.
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world->tick(kStep);
  }
  // Opens the window and lets a second pass for it to settle. Null comes back when there is no
  // HUD, so callers assert on the result before using it.
  PlayGameView* openReplay() {
    GameHuds* huds = GameHuds::current();
    if (!huds) return nullptr;
    huds->openReplayWindow();
    run(1.f);
    return huds->newReplayWindow.get();
  }
  // Types count from 1 and the array from 0, so `type` must be at least 1. Null means an empty
  // slot or an object without the component.
  static BoosterBehaviour* slot(PlayGameView& view, int type) {
    engine::GameObject* g = view.boosters[static_cast<std::size_t>(type - 1)].get();
    return g ? g->getComponent<BoosterBehaviour>() : nullptr;
  }

  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
};

TEST_F(ReplayWindow, HasTheThreeSlotsAndTheVideoOffer) {
  GameHuds* huds = GameHuds::current();
  ASSERT_NE(huds, nullptr);
  PlayGameView* view = huds->newReplayWindow.get();
  ASSERT_NE(view, nullptr);
  for (int type = 1; type <= 3; ++type) {
    BoosterBehaviour* b = slot(*view, type);
    ASSERT_NE(b, nullptr) << "slot " << type;
    EXPECT_EQ(PreLevelBoosters::normalType(b->typeBooster), type);
    EXPECT_TRUE(b->ButtonBooster) << "slot " << type << " has its toggle";
  }
  ContinueWithBoosterByVideo* offer = view->gameObject().getComponent<ContinueWithBoosterByVideo>();
  ASSERT_NE(offer, nullptr);
  // Offer and view must share the same play button object, not two that look alike.
  EXPECT_EQ(offer->buttonPlay.get(), view->playNow.get());
  EXPECT_TRUE(offer->buttonPlayVideo);
}

// The shop's close runs once however often it is asked for: a second one
// while it closes would take the replay window's Back along with its own.
TEST_F(ReplayWindow, ClosingTheBoosterShopTwiceLeavesBackToTheReplayWindow) {
  // This is the stock of type 2, the slot switched on below.
  store.setInt("NumberBombsPowers", 0);
  PlayGameView* view = openReplay();
  ASSERT_NE(view, nullptr);
  BoosterBehaviour* b = slot(*view, 2);
  ASSERT_TRUE(b && b->ButtonBooster);
  b->ButtonBooster->setIsOn(true);
  run(0.5f);
  GameHuds* huds = GameHuds::current();
  BoosterStore* shop = huds->newMoreBoostersWindow.get();
  ASSERT_TRUE(shop && shop->gameObject().activeInHierarchy()) << "an empty slot opens the shop";
  shop->closeWindow();
  run(0.1f);
  // The second close comes 0.1 s after the first, while the window is still closing.
  shop->closeWindow();
  run(1.f);
  EXPECT_FALSE(shop->gameObject().activeInHierarchy());
  ASSERT_TRUE(view->gameObject().activeInHierarchy());
  // Press and release are kept some frames apart, so the key is seen held before it is let go.
  world->service<engine::Input>().pressBack();
  run(0.05f);
  world->service<engine::Input>().releaseBack();
  run(1.f);
  EXPECT_FALSE(view->gameObject().activeInHierarchy()) << "Back closes the replay window";
}

// `startedAfter` serves twice: as the armed flag expected right after the play button, and as the
// level's own flag once it has started.
struct ReplayCase {
  const char* name;
  int type;
  int stock;
  int stockAfter;
  bool GameControl::*started;  ///< the repeated level's "in effect" flag for the booster
  bool startedAfter;
};

// Adds parameters to the same fixture, so plain and parameterised tests run on the same scene.
class ReplayWithBooster : public ReplayWindow, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayWithBooster, ArmsOnceTakesStockOnceAndTheLevelStartsWithIt) {
  const ReplayCase& c = GetParam();
  const PreLevelBoosters::Keys& k = PreLevelBoosters::keys(c.type);
  store.setInt(std::string(k.stock), c.stock);
  // Capturing starts before the window opens, so a warning from any later step of the replay fails
  // the test.
  engine::LogCapture log;
  PlayGameView* view = openReplay();
  ASSERT_NE(view, nullptr);
  BoosterBehaviour* b = slot(*view, c.type);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->ButtonBooster.get(), nullptr);
  b->ButtonBooster->setIsOn(true);
  EXPECT_EQ(PreLevelBoosters::stock(c.type), c.stock) << "choosing takes nothing";
  const int lives = LivesSystem::GetTotalLives();
  view->goToPlay();
  // No frame runs between the two presses, so the second meets the state the first has just left.
  // It must not take another booster or another life.
  view->goToPlay();  // a second press before the level goes
  // Checked before the next tick: the payment happens inside goToPlay() and does not wait for the
  // level to load.
  EXPECT_EQ(PreLevelBoosters::stock(c.type), c.stockAfter);
  EXPECT_EQ(PreLevelBoosters::armed(c.type), c.startedAfter);
  run(3.f);
  // Asked for after the three seconds, so it is the repeated level's control.
  GameControl* gc = GameControl::Instance();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->*c.started, c.startedAfter);
  EXPECT_FALSE(PreLevelBoosters::armed(c.type)) << "the level's start consumes the flag";
  EXPECT_EQ(PreLevelBoosters::stock(c.type), c.stockAfter) << "the start takes nothing more";
  EXPECT_EQ(LivesSystem::GetTotalLives(), lives - 1) << "one life for one replay";
  // The message is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
}

// The Moves case: stock 1 stays 1 when the slot is switched on, drops to 0 on play with the flag
// set, and after the start the flag is cleared, initialBooster2 is true and the stock is still 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayWithBooster,
    ::testing::Values(ReplayCase{"Combos", 1, 3, 2, &GameControl::initialBooster1, true},
                      ReplayCase{"Moves", 2, 1, 0, &GameControl::initialBooster2, true},
                      ReplayCase{"Helmet", 3, 2, 1, &GameControl::initialBooster3, true},
                      // No stock: the slot opens the shop instead and nothing is armed.
                      ReplayCase{"MovesWithoutStock", 2, 0, 0, &GameControl::initialBooster2, false}),
    [](const ::testing::TestParamInfo<ReplayCase>& i) { return std::string(i.param.name); });

}  // namespace
