// The header's gift offer keeps its period across a re-showing and paces the
// next offers; the replay window's video gives the booster the lives call for.
#include <gtest/gtest.h>

#include <string>

#include "economy/continue_with_booster_by_video.h"
#include "economy/gift_video.h"
#include "economy/lives_system.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"

namespace {

// Runs the gift button and the replay offer in a bare world, on a settable device clock and an
// in-memory preference store. The fixture installs both before it adds components, and seconds()
// moves clock and frames together in steps of a tenth. The tests then drive a component and read
// the result from its fields, from GameControl or from the store. VideoBooster reuses the same
// fixture with a table of life counts.
class Offers : public ::testing::Test {
 protected:
  Offers() {
    engine::setCurrentPrefs(&store);
    engine::device().setClock([this] { return ticks; });
    engine::GameObject& hub = world.createObject("GameControl");
    hub.addComponent<DataBase>();
    gc = &hub.addComponent<GameControl>();
    gc->comingFrom = u'X';
    world.tick(0.1f);
  }
  ~Offers() override {
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  /// Seconds of game time with the device clock along.
  void seconds(float s) {
    // Adding 0.5 rounds to the nearest frame count, so 0.5 s gives 5 frames even if the float
    // product falls just short.
    for (int i = 0; i < static_cast<int>(s * 10.f + 0.5f); ++i) {
      ticks += engine::Device::kTicksPerSecond / 10;
      world.tick(0.1f);
    }
  }
  engine::PreferenceStore store;
  long long ticks = engine::Device::toTicks(2022, 5, 2, 10, 0);
  engine::World world;
  GameControl* gc = nullptr;
};

TEST_F(Offers, TheGiftButtonResumesItsPeriodAndPacesTheNextOffer) {
  engine::GameObject& button = world.createObject("GiftButton");
  button.addComponent<engine::Button>();
  // Hidden while the component gets its label, so the first showing already has timerGif set.
  button.setActive(false);
  GiftVideoBehaviour& gift = button.addComponent<GiftVideoBehaviour>();
  gift.timerGif.reset(&world.createObject("Timer", &button).addComponent<engine::Text>());
  button.setActive(true);
  seconds(18.f);
  button.setActive(false);
  seconds(0.5f);
  button.setActive(true);
  EXPECT_NEAR(gift.valuefill, 19.f / 60.f, 0.02f) << "the bar goes on from where the period is";
  EXPECT_EQ(gift.timerGif->text, "00:41");
  EXPECT_EQ(gc->timeForWaitGif(), 5);
  // 18.5 s have passed, so 45 more reach 63.5 and cross the 60 s end.
  seconds(45.f);
  EXPECT_FALSE(button.activeSelf()) << "the period ended and the button went";
  EXPECT_EQ(gc->timeForWaitGif(), 10);
  EXPECT_EQ(store.getInt("sesionTime"), 10 * 60) << "the next wait counts from the minute the period ended";
  seconds(2.f);
  button.setActive(true);
  EXPECT_EQ(gift.timerGif->text, "00:59") << "a fresh period is a whole one again";
  seconds(62.f);
  EXPECT_EQ(gc->timeForWaitGif(), 60);
}

// The combos columns check the arrow keys and the moves columns the bomb keys. Two lives give one
// armed bomb power, three give one armed arrow power, and one or four give nothing.
struct VideoBoosterCase {
  int lives;
  int combos, combosArmed, moves, movesArmed;
};

class VideoBooster : public Offers, public ::testing::WithParamInterface<VideoBoosterCase> {};

TEST_P(VideoBooster, TheLivesDecideWhichBoosterTheVideoGives) {
  const VideoBoosterCase& c = GetParam();
  LivesSystem::StartTimeForLives(0);
  LivesSystem::SetTotalLives(c.lives);
  ContinueWithBoosterByVideo& offer = world.createObject("Replay").addComponent<ContinueWithBoosterByVideo>();
  offer.giveReward();
  EXPECT_EQ(store.getInt("NumberArrowPowers"), c.combos);
  EXPECT_EQ(store.getInt("ArrowPowerActive"), c.combosArmed);
  EXPECT_EQ(store.getInt("NumberBombsPowers"), c.moves);
  EXPECT_EQ(store.getInt("BombPowerActive"), c.movesArmed);
}

INSTANTIATE_TEST_SUITE_P(Lives, VideoBooster,
                         ::testing::Values(VideoBoosterCase{2, 0, 0, 1, 1}, VideoBoosterCase{3, 1, 1, 0, 0},
                                           VideoBoosterCase{4, 0, 0, 0, 0}, VideoBoosterCase{1, 0, 0, 0, 0}));

}  // namespace
