// The home's settings, name and notice windows as the home ships them: the
// name that reaches the story, Back through every window in turn with one
// window per press, and the settings' own switches.
#include <string>

#include <gtest/gtest.h>

#include "economy/lives_system.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "home/home_fixture.h"
#include "shell/settings_view.h"
#include "shell/user_name.h"

namespace {

struct CleanCase {
  const char* typed;
  const char* kept;
};

class UserNameCleaning : public ::testing::TestWithParam<CleanCase> {};

// Expects markup gone, control characters dropped, broken bytes removed and the rest cut to
// sixteen characters.
TEST_P(UserNameCleaning, KeepsNoMarkupAndAtMostSixteenCharacters) {
  EXPECT_EQ(shell::cleanUserName(GetParam().typed), GetParam().kept);
}

// The limit counts characters, not bytes: sixteen "ñ" take 32 bytes and all stay, while the
// alphabet ends at "p". In "a>b<c" the lone ">" is dropped and the unclosed "<" takes the "c" with
// it, leaving "ab". The literal "\xC3" "A" is split in two because a hex escape would otherwise
// take the A as another digit.
INSTANTIATE_TEST_SUITE_P(
    Names, UserNameCleaning,
    ::testing::Values(CleanCase{"Ana", "Ana"}, CleanCase{"<color=#ff0000>Bob</color>", "Bob"},
                      CleanCase{"<b><size=90>", ""}, CleanCase{"a>b<c", "ab"}, CleanCase{"Tab\tand\nline", "Tabandline"},
                      CleanCase{"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
                      // Sixteen characters of two bytes each stay whole.
                      CleanCase{"ñññññññññññññññññññ", "ññññññññññññññññ"}, CleanCase{"  ", "  "},
                      // Only whole, valid characters: a bad byte goes alone, never with what follows.
                      CleanCase{"\xC3" "A", "A"}, CleanCase{"\xF0<b>Max", "Max"},
                      CleanCase{"\xF0<i>\xF0</b\xE0>x", "x"}, CleanCase{"\x80\xBFok", "ok"},
                      CleanCase{"\xC0\xAFslash", "slash"},          // an overlong "/"
                      CleanCase{"\xED\xA0\x80s", "s"},             // a surrogate
                      CleanCase{"\xF4\x90\x80\x80z", "z"},        // beyond U+10FFFF
                      CleanCase{"\xC2\x85nl", "nl"},                // a C1 control
                      CleanCase{"caf\xC3\xA9\xE2\x82", "caf\xC3\xA9"},  // a cut-off last character
                      CleanCase{"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"}));

class HomeWindows : public ::testing::Test {
 protected:
  HomeWindows() {
    ui = home.ui();
    settings = home.find<settingsView>();
    name = home.find<userNameView>();
  }
  void back() {
    home.game.world().service<engine::Input>().pressBack();
    home.game.tick();
    home.game.world().service<engine::Input>().releaseBack();
    home.game.runSeconds(0.6f);
  }
  // Opens a window as the home would for Back's purposes: the view is recorded with the controller
  // first, then shown, then given time to finish opening. Showing it without the record would
  // leave the controller unaware of it.
  void open(engine::GameObject* view, Views v) {
    ui->saveLastView(v);
    view->setActive(true);
    home.game.runSeconds(0.6f);
  }
  /// Types a name in the name window and saves it.
  void save(const std::string& typed) {
    name->username->setText(typed);
    ASSERT_TRUE(home.press("SaveButton"));
    home.game.runSeconds(0.6f);
  }

  home_test::HomeWorld home;
  UIController* ui = nullptr;
  settingsView* settings = nullptr;
  userNameView* name = nullptr;
};

TEST_F(HomeWindows, TheHomeCarriesTheWindows) {
  ASSERT_TRUE(ui && settings && name);
  EXPECT_EQ(ui->settingsView.get(), &settings->gameObject());
  EXPECT_EQ(ui->userNameView.get(), &name->gameObject());
  EXPECT_FALSE(home.shown("SettingsView"));
  EXPECT_FALSE(home.shown("DailyWindow"));
  ui->openCallView();
  EXPECT_TRUE(home.shown("CallView"));
  ui->closeCallView();
  home.game.runSeconds(0.5f);
  EXPECT_FALSE(home.shown("CallView"));
}

TEST_F(HomeWindows, BackClosesOneWindowPerPressInTurn) {
  open(ui->settingsView.get(), Views::settingsView);
  // Opened over the settings, so two windows stand at once and the presses have to take them one
  // by one.
  open(ui->NotificationView.get(), Views::noStars);
  ASSERT_TRUE(home.shown("SettingsView") && home.shown("NotificationView"));
  back();
  // Exactly one of the two may still be shown. The test does not say which goes first, only that
  // one press does not close both or neither.
  EXPECT_NE(home.shown("SettingsView"), home.shown("NotificationView")) << "one press, one window";
  back();
  EXPECT_FALSE(home.shown("SettingsView"));
  EXPECT_FALSE(home.shown("NotificationView"));

  // The name being edited from the settings closes without storing a name.
  engine::prefs().setString("UserName", "Ana");
  // Called after the stored name is set, and the window then opens as an edit from the settings,
  // which Back may close. The typed "Zoe" must be dropped and "Ana" kept.
  name->SetNameUser();
  open(ui->userNameView.get(), Views::userNameView);
  name->username->setText("Zoe");
  back();
  EXPECT_FALSE(home.shown("UserNameView"));
  EXPECT_EQ(engine::prefs().getString("UserName"), "Ana");

  // The story's prompt ends only with a name: Back is taken and ignored.
  ui->openUsername();
  home.game.runSeconds(0.6f);
  back();
  EXPECT_TRUE(home.shown("UserNameView"));
  EXPECT_FALSE(home.shown("SettingsView"));
  save("Zoe");
  EXPECT_FALSE(home.shown("UserNameView"));
  EXPECT_EQ(engine::prefs().getString("UserName"), "Zoe");
}

struct NameCase {
  const char* typed;
  const char* stored;
};

class NameWindow : public HomeWindows, public ::testing::WithParamInterface<NameCase> {};

// Covers what saving adds to the cleaning: a result that is empty or a single space is stored as
// "Friend". Two spaces are kept as typed, and "<i></i>" cleans to nothing and so becomes "Friend".
TEST_P(NameWindow, StoresTheNameAsItMayEnterDialogue) {
  ui->openUsername();
  home.game.runSeconds(0.6f);
  save(GetParam().typed);
  EXPECT_EQ(engine::prefs().getString("UserName"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Names, NameWindow,
                         ::testing::Values(NameCase{" ", "Friend"}, NameCase{"  ", "  "},
                                           NameCase{"<color=red>Max</color>", "Max"}, NameCase{"<i></i>", "Friend"}));

TEST_F(HomeWindows, SavingTwiceStoresOnceAndAnEmptyFieldCannotSave) {
  ui->openUsername();
  home.game.runSeconds(0.6f);
  name->username->setText("");
  // The press itself must fail on an empty field, so nothing is stored and the window stays open
  // for the next try.
  EXPECT_FALSE(home.press("SaveButton"));
  name->username->setText("Lea");
  ASSERT_TRUE(home.press("SaveButton"));
  name->username->setText("Other");
  // The result is not checked, because the button may or may not still take a press while the
  // window closes. What counts is that "Other" does not replace "Lea".
  home.press("SaveButton");
  home.game.runSeconds(0.6f);
  EXPECT_EQ(engine::prefs().getString("UserName"), "Lea");
}

TEST_F(HomeWindows, SoundAndMusicSwitchBackAndForth) {
  open(ui->settingsView.get(), Views::settingsView);
  settings->EnableDisableSounds();
  EXPECT_EQ(engine::prefs().getInt("SoundOff"), 1);
  EXPECT_TRUE(settings->DisableSound->activeSelf());
  settings->EnableDisableSounds();
  // Sound switched back on is stored as 2, while music goes back to 0. Only 1 means off for sound,
  // so code that reads any non-zero SoundOff as off would be wrong.
  EXPECT_EQ(engine::prefs().getInt("SoundOff"), 2);
  EXPECT_FALSE(settings->DisableSound->activeSelf());
  settings->EnableDisableMusic();
  EXPECT_EQ(engine::prefs().getInt("MusicOff"), 1);
  settings->EnableDisableMusic();
  EXPECT_EQ(engine::prefs().getInt("MusicOff"), 0);
}

TEST_F(HomeWindows, ARefusedCodeUnlocksAndAStatusIsClearedOnClosing) {
  open(ui->settingsView.get(), Views::settingsView);
  // No cloud service runs here: the request is refused before it starts.
  settings->inputCode->setText("GIFT2026");
  settings->redeemCode();
  // The panel must not stay locked after a refusal, or the player could not try another code. The
  // field is emptied and the status shown in red.
  EXPECT_FALSE(settings->lockPanel->activeSelf());
  EXPECT_TRUE(settings->notificationText->gameObject().activeSelf());
  EXPECT_EQ(settings->notificationText->color, (engine::Color{1.f, 0.f, 0.f, 1.f}));
  EXPECT_TRUE(settings->inputCode->text().empty());
  settings->CloseView(false);
  home.game.runSeconds(0.6f);
  EXPECT_FALSE(home.shown("SettingsView"));
  EXPECT_FALSE(settings->notificationText->gameObject().activeSelf());
  // Closing hides the status and also puts its usual colour back, so the red of a refusal does not
  // carry over to the next message.
  EXPECT_EQ(settings->notificationText->color, (engine::Color{202.f / 255.f, 89.f / 255.f, 33.f / 255.f, 1.f}));
}

TEST_F(HomeWindows, TheDeveloperPanelOpensOnlyInDevelopmentBuilds) {
  open(ui->settingsView.get(), Views::settingsView);
  // Presses exactly as often as the panel asks for. The checks compare with kDevelopmentBuild, so
  // one test holds in both kinds of build: the panel replaces the settings in one, and the
  // settings stay in the other.
  for (int i = 0; i < settingsView::kResetViewPresses; ++i) settings->OpenResetView();
  home.game.runSeconds(0.6f);
  EXPECT_EQ(home.shown("ResetView"), shell::kDevelopmentBuild);
  EXPECT_EQ(home.shown("SettingsView"), !shell::kDevelopmentBuild);
}

TEST_F(HomeWindows, PlayNowWithoutLivesClosesTheNoticeAndTheListForTheLivesWindow) {
  LivesSystem::SetTotalLives(0);
  LivesSystem::StartTimeForLives(0);
  // The task list is opened first and the notice over it, so Play has two windows to clear before
  // the lives window can be the current view.
  open(ui->TaskView.get(), Views::taskView);
  open(ui->NotificationView.get(), Views::noStars);
  ASSERT_TRUE(home.press("PlayNow"));
  // Pressed again at once, with the result ignored: a quick double press must end in the same
  // state as a single one.
  home.press("PlayNow");
  EXPECT_FALSE(home.shown("NotificationView"));
  EXPECT_FALSE(home.shown("TaskView"));
  EXPECT_EQ(ui->currentView, Views::livesView);
}

}  // namespace
