// The economy's home windows and their sounds in the home as it ships: the
// lives window, the booster shop, the video's reward and the calendar ask
// once for their clips; the calendar's duck of the music under its gift clip
// comes back to the volume from before the first of the ducks, and stays
// silent with the music switched off.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/daily_reward_controller.h"
#include "economy/lives_system.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "home/home_fixture.h"
#include "home/rooms/room_sounds.h"
#include "level/game_control.h"
#include "shell/home_sounds.h"
#include "shell/recording_sounds.h"

namespace {

using Calls = std::vector<std::string>;

class EconomySounds : public ::testing::Test {
 public:
  EconomySounds() { GameControl::Instance()->maxLevel = 8; }  // the calendar shows from level 6

  UIController& ui() { return *home.ui(); }
  bool press(const std::string& path) {
    const auto slash = path.find('/');
    engine::GameObject* root = home.game.world().find(path.substr(0, slash));
    engine::GameObject* g = root && slash != std::string::npos ? root->findChild(path.substr(slash + 1)) : root;
    engine::Button* b = g && g->activeInHierarchy() ? g->getComponent<engine::Button>() : nullptr;
    return b && b->click();
  }
  void run(float seconds) { home.game.runSeconds(seconds); }
  DailyRewardController& calendar() { return *home.find<DailyRewardController>(); }
  void openCalendar() {
    calendar().gameObject().setActive(false);
    calendar().gameObject().setActive(true);
  }
  engine::AudioSource& music() { return *GameControl::Instance()->musicAudioSource.get(); }

  home_test::HomeWorld home;
};

struct SoundCase {
  const char* name;
  std::function<void(EconomySounds&)> before;  ///< its calls are not counted
  std::function<void(EconomySounds&)> act;
  float seconds;  ///< run after the act
  Calls expected;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class EconomySoundCalls : public EconomySounds, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(EconomySoundCalls, AskOnceForTheirClips) {
  sound_test::RecordingSounds& sounds = sound_test::RecordingSounds::install(home.game.world());
  if (GetParam().before) GetParam().before(*this);
  run(0.6f);
  sounds.calls.clear();
  GetParam().act(*this);
  run(GetParam().seconds);
  EXPECT_EQ(sounds.calls, GetParam().expected);
}

void openLives(EconomySounds& t) {
  LivesSystem::StartTimeForLives(0);
  LivesSystem::SetTotalLives(2);
  t.ui().openBuyLives();
}

INSTANTIATE_TEST_SUITE_P(
    Home, EconomySoundCalls,
    ::testing::Values(
        SoundCase{"LivesWindowOpen", nullptr, openLives, 0.6f, {"open"}},
        SoundCase{"LivesWindowClose", openLives,
                  [](EconomySounds& t) { ASSERT_TRUE(t.press("BuyLivesView/Window/LivesCloseButton")); }, 0.6f, {"close"}},
        SoundCase{"LivesRefillClosesOnce",
                  [](EconomySounds& t) {
                    engine::prefs().setInt("coins", 2000);
                    openLives(t);
                  },
                  [](EconomySounds& t) {
                    ASSERT_TRUE(t.press("BuyLivesView/Window/FillButton"));
                    t.press("BuyLivesView/Window/FillButton");
                  },
                  2.f, {"close"}},
        SoundCase{"BoosterShopOpen", nullptr, [](EconomySounds& t) { t.ui().openBoosterStore(); }, 0.6f, {"open"}},
        SoundCase{"BoosterShopClose", [](EconomySounds& t) { t.ui().openBoosterStore(); },
                  [](EconomySounds& t) { ASSERT_TRUE(t.press("BoosterStore/Window/StoreCloseButton")); }, 0.6f, {"close"}},
        // The box opens with the gift clip; the coins sound as they fly to the bar.
        SoundCase{"VideoReward", nullptr, [](EconomySounds& t) { t.ui().OpenVideoReward(); }, 4.f, {"gift", "coins@0.25"}},
        SoundCase{"CalendarOpen", nullptr, [](EconomySounds& t) { t.openCalendar(); }, 0.6f,
                  {"duck@0.20", "gift", "restore@2.00"}},
        SoundCase{"CalendarClaimClosesOnce", [](EconomySounds& t) { t.openCalendar(); },
                  [](EconomySounds& t) {
                    ASSERT_TRUE(t.press("DailyWindow/ClaimButton"));
                    t.calendar().Claim();
                  },
                  1.f, {"close"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the music under the calendar, with the rooms' control ----

TEST_F(EconomySounds, TheCalendarDucksTheMusicForItsGiftClipAndRestoresTheVolumeFromBeforeTheFirstDuck) {
  RoomSoundControl* room = home.find<RoomSoundControl>();
  ASSERT_TRUE(room);
  const float gift = room->giftDailyLength();
  ASSERT_GT(gift, 1.f);
  music().setVolume(0.8f);
  engine::Audio& audio = home.game.world().service<engine::Audio>();
  audio.clearLog();

  // Another duck holds the music down when the calendar opens, and ends first.
  room->SetMusicVolume(0.5f);
  room->SetDefaultMusicVolume(0.5f);
  openCalendar();
  home.game.tick();
  EXPECT_EQ(audio.countPlays("giftDaily"), 1u);
  EXPECT_NEAR(music().volume(), 0.16f, 1e-4f) << "a fifth of the volume before any duck";
  run(1.f);
  EXPECT_NEAR(music().volume(), 0.16f, 1e-4f) << "the calendar's duck still holds";
  run(gift - 1.f + 0.5f);
  EXPECT_NEAR(music().volume(), 0.8f, 1e-4f);
  EXPECT_EQ(room->duckDepth(), 0);
}

TEST_F(EconomySounds, WithTheMusicSwitchedOffTheCalendarLeavesItPaused) {
  GameControl::Instance()->disableMusic();
  ASSERT_TRUE(music().isPaused() || !music().isPlaying());
  openCalendar();
  run(3.f);
  EXPECT_FALSE(music().isPlaying());
  GameControl::Instance()->enableMusic();
  home.game.tick();
  EXPECT_TRUE(music().isPlaying());
}

}  // namespace
