// The home windows' sounds in the home as it ships: what each opening, closing
// and press asks of the home's sound control (one call each, nothing for a
// closing that is silent), and that the rooms' control sounds those calls
// through the audio service only while the player's sound switch is on.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/lives_system.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "home/home_fixture.h"
#include "level/game_control.h"
#include "shell/default_window_manager.h"
#include "shell/home_sounds.h"
#include "shell/recording_sounds.h"
#include "shell/settings_view.h"

namespace {

using Calls = std::vector<std::string>;

// gtest builds a new fixture, and with it a new HomeWorld, for each test. The members are public
// because the case table below works through free functions and lambdas that take the fixture by
// reference.
class WindowSounds : public ::testing::Test {
 public:
  UIController& ui() { return *home.ui(); }
  DefaultWindowManager& header() { return *ui().defaultWindow->getComponent<DefaultWindowManager>(); }
  /// Presses the button at "root/child/..." (active ones only).
  bool press(const std::string& path) {
    // "SettingsView/Window/CloseButton" splits into the root "SettingsView" and the child path
    // "Window/CloseButton". A path without a slash stands for the root object itself.
    const auto slash = path.find('/');
    engine::GameObject* root = home.game.world().find(path.substr(0, slash));
    engine::GameObject* g = root && slash != std::string::npos ? root->findChild(path.substr(slash + 1)) : root;
    // A missing object, an inactive one, one without a button and a refused click all end as
    // false, so the ASSERT_TRUE at the callers covers each of these.
    engine::Button* b = g && g->activeInHierarchy() ? g->getComponent<engine::Button>() : nullptr;
    return b && b->click();
  }
  void run(float seconds = 0.6f) { home.game.runSeconds(seconds); }
  engine::Audio& audio() { return home.game.world().service<engine::Audio>(); }

  home_test::HomeWorld home;
};

// ---- what each window asks for, through a recording control ----

struct SoundCase {
  const char* name;
  // May be null when the window under test needs no preparation.
  std::function<void(WindowSounds&)> before;  ///< brings the window up; its calls are not counted
  // Called without a null check, so each case must set it.
  std::function<void(WindowSounds&)> act;
  // Compared as a whole list: order and number count, and an empty list demands silence.
  Calls expected;
};

// gtest finds this by argument lookup, so it must stay in the namespace of SoundCase. Failures
// then show the case name instead of raw bytes.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class WindowSoundCalls : public WindowSounds, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(WindowSoundCalls, AskOnceForTheirClip) {
  // The recorder goes in before any window is brought up, so that the calls of the preparation
  // also reach it and can be dropped together below.
  sound_test::RecordingSounds& sounds = sound_test::RecordingSounds::install(home.game.world());
  if (GetParam().before) GetParam().before(*this);
  run();
  // Preparation makes calls of its own. Without this, SettingsClose would see "open" and "close"
  // instead of "close" alone.
  sounds.calls.clear();
  GetParam().act(*this);
  // Time runs before the comparison, so a call that comes late, or one too many, is still caught.
  run();
  EXPECT_EQ(sounds.calls, GetParam().expected);
}

void openSettings(WindowSounds& t) { t.ui().openSettings(); }
void openName(WindowSounds& t) { t.ui().openUsername(); }
// The window is made active first, as press() refuses buttons that are not active in the
// hierarchy.
void showHeader(WindowSounds& t) {
  t.ui().defaultWindow->setActive(true);
  t.ui().OpenDefaultView();
}

// The last argument turns each case name into the test's suffix, so names must be unique and hold
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Home, WindowSoundCalls,
    ::testing::Values(
        SoundCase{"SettingsOpen", nullptr, openSettings, {"open"}},
        SoundCase{"SettingsClose", openSettings, [](WindowSounds& t) { ASSERT_TRUE(t.press("SettingsView/Window/CloseButton")); },
                  {"close"}},
        SoundCase{"SettingsNotifications", openSettings,
                  [](WindowSounds& t) {
                    // Looked up by hand because press() handles Button components and this control
                    // is a Toggle.
                    engine::GameObject* g = t.home.game.world().find("NotificationsToggle");
                    ASSERT_TRUE(g && g->getComponent<engine::Toggle>()->click());
                  },
                  {"button"}},
        SoundCase{"SettingsRate", openSettings, [](WindowSounds& t) { ASSERT_TRUE(t.press("SettingsView/Window/RateButton")); },
                  {"button"}},
        // Without consent these are not available: the refusal only.
        SoundCase{"SettingsGameServicesRefused", openSettings,
                  [](WindowSounds& t) { ASSERT_TRUE(t.press("SettingsView/Window/GameServices")); }, {"cancel"}},
        SoundCase{"SettingsGameServicesWithConsent",
                  [](WindowSounds& t) {
                    // Consent is given before the window opens. The press is then accepted with
                    // "button", and the refusal still follows as "cancel".
                    GameControl::Instance()->setAllowDataCollection(true);
                    openSettings(t);
                  },
                  [](WindowSounds& t) { ASSERT_TRUE(t.press("SettingsView/Window/GameServices")); }, {"button", "cancel"}},
        SoundCase{"SettingsProfileRefused", openSettings,
                  [](WindowSounds& t) { t.home.find<settingsView>()->editProfileView(); }, {"cancel"}},
        SoundCase{"NameOpen", nullptr, openName, {"open"}},
        SoundCase{"NameSaved", openName,
                  [](WindowSounds& t) {
                    // The name is filled in before saving. The save gives the click first and the
                    // closing second, and the expected list fixes that order.
                    t.home.find<userNameView>()->username->setText("Ana");
                    ASSERT_TRUE(t.press("UserNameView/Window/SaveButton"));
                  },
                  {"button", "close"}},
        SoundCase{"ExitDialogOpen", nullptr, [](WindowSounds& t) { t.ui().openExitView(); }, {"open"}},
        SoundCase{"ExitDialogCloseIsSilent", [](WindowSounds& t) { t.ui().openExitView(); },
                  [](WindowSounds& t) { ASSERT_TRUE(t.press("ExitView/Window/ExitNoButton")); }, {}},
        SoundCase{"NoStarsNotice", nullptr, [](WindowSounds& t) { t.ui().openNotification(); }, {"button"}},
        SoundCase{"HeaderTaskButton", showHeader, [](WindowSounds& t) { t.header().OpenTask(); }, {"openTasks"}},
        SoundCase{"HeaderLivesBarWhenFull", showHeader, [](WindowSounds& t) { t.header().OpenLivesView(); }, {"cancel"}},
        SoundCase{"HeaderLivesBarOpensTheLivesWindow",
                  [](WindowSounds& t) {
                    // With 3 lives the same bar opens its window, where the case above, with full
                    // lives, gets "cancel". Both values are set before the header is shown.
                    LivesSystem::StartTimeForLives(0);  // regeneration from now on
                    LivesSystem::SetTotalLives(3);
                    showHeader(t);
                  },
                  [](WindowSounds& t) { t.header().OpenLivesView(); }, {"open"}},
        SoundCase{"HeaderLivesPlus", showHeader,
                  [](WindowSounds& t) { ASSERT_TRUE(t.press("DefaultWindow/TopBar/LivesBar/AddLives")); }, {"button"}},
        SoundCase{"LevelStartOpen", nullptr, [](WindowSounds& t) { t.ui().playViewOpen(); }, {"open"}},
        SoundCase{"LevelStartClose", [](WindowSounds& t) { t.ui().playViewOpen(); },
                  [](WindowSounds& t) { ASSERT_TRUE(t.press("PlayView/Window/PlayCloseButton")); }, {"close"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the rooms' control, as the home installs it ----

TEST_F(WindowSounds, TheHomeInstallsTheRoomsControlWhichIsSilentWhileSoundIsOff) {
  ASSERT_TRUE(shell::atHome(home.game.world()));
  // The counts below run on from this point: 1 after the first opening, still 1 while sound is
  // off, 2 at the end.
  audio().clearLog();
  ui().openSettings();
  run();
  EXPECT_EQ(audio().countPlays("openWindow"), 1u);

  settingsView* settings = home.find<settingsView>();
  // This flips the switch. The assertion after it makes sure that it went to off, or the silence
  // expected below would prove nothing.
  settings->EnableDisableSounds();
  ASSERT_EQ(engine::prefs().getInt("SoundOff"), 1);
  ASSERT_TRUE(press("SettingsView/Window/CloseButton"));
  run();
  ui().openUsername();
  run();
  // By now the settings have closed and the name window has opened, both with sound off, so
  // neither count may have moved.
  EXPECT_EQ(audio().countPlays("closeWindow"), 0u);
  EXPECT_EQ(audio().countPlays("openWindow"), 1u);
  engine::GameObject* sounds = home.game.world().find("SoundControl_Room");
  ASSERT_TRUE(sounds);
  home.find<userNameView>()->username->setText("Ana");
  ASSERT_TRUE(press("UserNameView/Window/SaveButton"));
  // Read straight after the press with no time run between, since a short click could otherwise
  // have ended unnoticed.
  EXPECT_FALSE(sounds->getComponent<engine::AudioSource>()->isPlaying()) << "the click stays silent";
  run();

  // Sound on again: the next window sounds.
  GameControl::Instance()->enableSound();
  ui().openSettings();
  run();
  EXPECT_EQ(audio().countPlays("openWindow"), 2u);
  ASSERT_TRUE(press("SettingsView/Window/RateButton"));
  // The same source that stayed silent for the save button now plays, which shows that the silence
  // came from the switch.
  EXPECT_TRUE(sounds->getComponent<engine::AudioSource>()->isPlaying());
}

}  // namespace
