// The Back key goes to one taker per press; the exit handler keeps the list of
// open windows it closes, newest first; the header's countdown text and its
// gift-video gate across midnight.
#include <gtest/gtest.h>

#include <string>

#include "economy/video_ad_manager.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "hud/counting_allocator.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/back_key.h"
#include "shell/default_window_manager.h"
#include "shell/exit_script.h"
#include "shell/window_animation.h"

namespace {

// Drives a small simulated world by hand to check who gets a Back press, in what order windows
// close, and when the header shows its gift button. The fixture installs its own preference store
// and a clock that reads `ticks`, so a test moves time by assigning that field. Window tests open
// windows, run frames so the fades advance, press Back through the input service and read the exit
// handler's list. Gift tests set the start of the wait, move the clock and ask the header's rule.
// Nothing advances unless a test calls `world.tick` or a helper that does.
class HubWorld : public ::testing::Test {
 protected:
  HubWorld() {
    engine::setCurrentPrefs(&store);
    engine::device().setClock([this] { return ticks; });
    engine::GameObject& hub = world.createObject("GameControl");
    hub.addComponent<DataBase>();
    gc = &hub.addComponent<GameControl>();
    gc->comingFrom = u'X';
    world.tick(0.1f);
  }
  // The clock lambda captures this object and the preferences point at a member, so both globals
  // are cleared before the members are destroyed.
  ~HubWorld() override {
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  // Each frame is 0.1 s of world time; `ticks`, the wall clock, does not move with it.
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(0.1f);
  }
  // Holds the key for one frame, then runs three more after the release. Those 0.3 s outlast the
  // 0.1 s fade-out given by `window()`, so a window closed by the press is already inactive when
  // this returns.
  void back() {
    world.service<engine::Input>().pressBack();
    world.tick(0.1f);
    world.service<engine::Input>().releaseBack();
    frames(3);
  }
  WindowAnimation& window(const char* name) {
    engine::GameObject& g = world.createObject(name);
    WindowAnimation& w = g.addComponent<WindowAnimation>();
    w.fadeOutDuration = 0.1f;
    return w;
  }

  engine::PreferenceStore store;
  // Two minutes before midnight at the end of a year. The clock lambda reads the field at every
  // call, so a later assignment takes effect at once.
  long long ticks = engine::Device::toTicks(2021, 12, 31, 23, 58);
  engine::World world;
  GameControl* gc = nullptr;
};

// Two presses are compared. The first is taken while the key is down, so its release yields
// nothing. The second is left alone while down, so its release can be taken, once.
TEST_F(HubWorld, APressGoesToOneTakerAndItsReleaseToNoOther) {
  BackKey& key = world.service<BackKey>();
  world.service<engine::Input>().pressBack();
  world.tick(0.1f);
  ASSERT_TRUE(world.service<engine::Input>().backDown()) << world.frameCount();
  EXPECT_TRUE(key.takePress());
  EXPECT_FALSE(key.takePress()) << "a second window in the same frame";
  world.service<engine::Input>().releaseBack();
  world.tick(0.1f);
  EXPECT_FALSE(key.takeRelease()) << "the release of a press already used";
  world.service<engine::Input>().pressBack();
  world.tick(0.1f);
  world.service<engine::Input>().releaseBack();
  world.tick(0.1f);
  EXPECT_TRUE(key.takeRelease()) << "a press nobody took is given on its release";
  EXPECT_FALSE(key.takeRelease());
}

TEST_F(HubWorld, BackClosesTheNewestOpenWindowThenTogglesTheExitWindow) {
  WindowAnimation& exitWindow = window("ExitWindow");
  // The handler lives on the exit window, which stays active at scale 0.
  exitWindow.deactivateAfterStart = false;
  exitWindow.stayActive = true;
  ExitScript& exit = exitWindow.gameObject().addComponent<ExitScript>();
  WindowAnimation& first = window("First");
  WindowAnimation& second = window("Second");
  // One frame has to pass before the controller knows its exit handler, and the windows start in
  // it as well.
  frames(1);
  ASSERT_EQ(gc->ExitScript(), &exit);
  // The order of these two calls, not the order of creation, makes `second` the newest, so the
  // first Back closes it and leaves `first` open.
  first.ShowWindow();
  second.ShowWindow();
  frames(2);
  ASSERT_EQ(exit.OpenWindows().size(), 2u);
  back();
  EXPECT_TRUE(second.IsClosed());
  EXPECT_FALSE(first.IsClosed());
  EXPECT_FALSE(second.gameObject().activeSelf());
  ASSERT_EQ(exit.OpenWindows().size(), 1u);
  // An instant close leaves the list too.
  first.HideWindow(true);
  EXPECT_TRUE(exit.OpenWindows().empty());
  EXPECT_TRUE(first.IsClosed());
  back();
  EXPECT_FALSE(exitWindow.IsClosed()) << "with nothing open Back shows the exit window";
  EXPECT_TRUE(exit.OpenWindows().empty()) << "the exit window is not a window it closes";
  back();
  EXPECT_TRUE(exitWindow.IsClosed()) << "and Back hides it again";
  back();
  EXPECT_FALSE(exitWindow.IsClosed()) << "so it can come back";
  // The window is open at this point. With the handler disabled, it has to end closed after both
  // NoExit() and one more Back press, which with an enabled handler would act as a toggle.
  exit.setEnabled(false);  // a level's win or loss
  exit.NoExit();
  frames(2);
  back();
  EXPECT_TRUE(exitWindow.IsClosed());
}

// Windows opened and closed in play join and leave the exit handler's list with
// no heap block, and Back still closes the newest.
TEST_F(HubWorld, WindowsOpenedInPlayJoinTheExitListWithNoHeapBlock) {
  WindowAnimation& exitWindow = window("ExitWindow");
  exitWindow.deactivateAfterStart = false;
  exitWindow.stayActive = true;
  ExitScript& exit = exitWindow.gameObject().addComponent<ExitScript>();
  WindowAnimation* windows[] = {&window("First"), &window("Second"), &window("Third")};
  frames(1);
  windows[0]->ShowWindow();  // the routine frames are at hand from a first show
  frames(2);
  // The instant close takes the window off the list again, so the counted part starts with no
  // window open.
  windows[0]->HideWindow(true);
  counting_allocator::begin();
  // Counting covers the three shows and the two frames after them, so neither joining the list nor
  // running the show routines may allocate. The array order makes "Third" the newest, the one Back
  // closes below.
  for (WindowAnimation* w : windows) w->ShowWindow();
  frames(2);
  const long long blocks = counting_allocator::end();
  EXPECT_EQ(blocks, 0);
  ASSERT_EQ(exit.OpenWindows().size(), 3u);
  back();
  EXPECT_TRUE(windows[2]->IsClosed());
  EXPECT_FALSE(windows[1]->IsClosed());
  EXPECT_EQ(exit.OpenWindows().size(), 2u);
}

struct CountdownCase {
  int seconds;
  const char* text;
};

class Countdown : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(Countdown, ShowsMinutesAndSecondsBelowAnHourElseHoursAndMinutes) {
  EXPECT_EQ(DefaultWindowManager::countdownText(GetParam().seconds), GetParam().text);
}

// 3599 s is the last value shown as minutes and seconds. 7530 s is 2 h 5 min 30 s and gives
// "02:05", the seconds dropped. 25 h 10 min 30 s gives "01:10", since the hours wrap at 24.
// Negative input is shown as zero.
INSTANTIATE_TEST_SUITE_P(Texts, Countdown,
                         ::testing::Values(CountdownCase{899, "14:59"}, CountdownCase{1, "00:01"},
                                           CountdownCase{0, "00:00"}, CountdownCase{-3, "00:00"},
                                           CountdownCase{3599, "59:59"}, CountdownCase{2 * 3600 + 5 * 60 + 30, "02:05"},
                                           CountdownCase{25 * 3600 + 10 * 60 + 30, "01:10"}));

struct GiftCase {
  const char* name;
  int sesionMinute;  ///< of the day the run started
  int hour, minute;  ///< now
  bool nextDay;
  bool shown;
};

class GiftGate : public HubWorld, public ::testing::WithParamInterface<GiftCase> {};

// The rule both returns its answer and switches the button, so the two are checked against the
// same expectation. The button starts inactive, which means an active one was turned on by the
// rule.
TEST_P(GiftGate, CountsTheRunsMinutesAcrossMidnight) {
  const GiftCase& c = GetParam();
  engine::GameObject& manager = world.createObject("VideoAdManagerEvents");
  gc->_AdManagerInstance.reset(&manager.addComponent<VideoAdManager>());
  store.setInt("giftVideo", 0);
  // The start is given in minutes of 31 December: 600 is 10:00, and 23 * 60 + 58 = 1438 splits
  // into hour 23 and minute 58.
  gc->setGiftWaitStart(engine::Device::toTicks(2021, 12, 31, c.sesionMinute / 60, c.sesionMinute % 60));
  ticks = c.nextDay ? engine::Device::toTicks(2022, 1, 1, c.hour, c.minute)
                    : engine::Device::toTicks(2021, 12, 31, c.hour, c.minute);
  engine::GameObject& header = world.createObject("DefaultWindow");
  DefaultWindowManager& h = header.addComponent<DefaultWindowManager>();
  engine::GameObject& gift = world.createObject("GiftButton", &header);
  gift.setActive(false);
  h.giftButton.reset(&gift);
  EXPECT_EQ(h.giftVideoRule(), c.shown);
  EXPECT_EQ(gift.activeSelf(), c.shown);
}

// The wait is five minutes, with the fifth included. From 23:58 to 0:05 the next day is 7 minutes,
// so the button shows; to 0:00 it is 2, so it does not. Subtracting minutes of the day would give
// 5 - 1438, a negative wait.
INSTANTIATE_TEST_SUITE_P(
    Runs, GiftGate,
    ::testing::Values(GiftCase{"FiveMinutesIn", 600, 10, 5, false, true},
                      GiftCase{"FourMinutesIn", 600, 10, 4, false, false},
                      GiftCase{"StartedBeforeMidnightSevenMinutesIn", 23 * 60 + 58, 0, 5, true, true},
                      GiftCase{"StartedBeforeMidnightTwoMinutesIn", 23 * 60 + 58, 0, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The button waits its minutes of the run: a clock set back shows it no
// earlier, whether it went back a minute or a day.
TEST_F(HubWorld, TheGiftWaitIsNotShortenedByAClockSetBack) {
  engine::GameObject& manager = world.createObject("VideoAdManagerEvents");
  gc->_AdManagerInstance.reset(&manager.addComponent<VideoAdManager>());
  store.setInt("giftVideo", 0);
  engine::GameObject& header = world.createObject("DefaultWindow");
  DefaultWindowManager& h = header.addComponent<DefaultWindowManager>();
  engine::GameObject& gift = world.createObject("GiftButton", &header);
  gift.setActive(false);
  h.giftButton.reset(&gift);
  // The first round sets the clock back one minute before the start, the second a whole day.
  for (const int back : {1, 24 * 60}) {
    const long long start = engine::Device::toTicks(2022, 3, 1, 10, 0);
    gc->setGiftWaitStart(start);
    const auto at = [&](int minutes) { ticks = start + minutes * 60 * engine::Device::kTicksPerSecond; };
    at(3);
    EXPECT_FALSE(h.giftVideoRule());
    // The rule has to be asked at this moment, because that call is what sees the clock before the
    // start. With `back` at 1 the next time is 10:03, the same as the earlier check, and would not
    // reveal the jump.
    at(-back);  // set back, before the run began
    EXPECT_FALSE(h.giftVideoRule()) << "set back " << back << " minutes";
    at(-back + 4);
    EXPECT_FALSE(h.giftVideoRule()) << "four minutes after the clock was set back";
    // The wait begins again from the moment the clock was seen set back. For one minute back, this
    // is 10:04, four minutes after the first start but five after 9:59. The three minutes counted
    // before the jump are not credited.
    at(-back + 5);
    EXPECT_TRUE(h.giftVideoRule()) << "five minutes after";
    // Hides the button so that the second round starts from the same state as the first.
    gift.setActive(false);
  }
}

}  // namespace
