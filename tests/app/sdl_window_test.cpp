/*
 * Checks the path from SDL's event queue to the game: tests push synthetic events, pumpEvents
 * hands them to a world, and a tick follows before the resulting state is read. Pointer positions
 * are compared with windowToScreen, whose own arithmetic is checked first against a table. A
 * second fixture runs the home in a window and follows focus and minimise events through to
 * pending notifications, a saved preference and the header's lives text. The last tests start the
 * built executable in a shell and judge it by its exit code and the PNG it writes. The event
 * queue, device, preferences and notifications are reached through global calls, not held by a
 * fixture.
 */
#include "app/sdl_window.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/png_writer.h"
#include "economy/lives_system.h"
#include "economy/notifications_system.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/home_fixture.h"
#include "shell/default_window_manager.h"
#include "shell/services/local_notifications.h"
#include "shell/ui_controller.h"
#include "test_paths.h"

namespace {

// One row of the mapping table: a pixel in a window of the given size, counted from the top left,
// and the point expected on the screen, counted from the bottom left.
struct PointCase {
  glm::vec2 window;
  glm::ivec2 windowSize;
  glm::vec2 screen;
};

TEST(WindowToScreenTest, FlipsYAndScalesPixelCentresToTheScreen) {
  const glm::ivec2 screen{1080, 1920};
  const PointCase cases[] = {
      {{0.f, 0.f}, {540, 960}, {1.f, 1919.f}},         // top-left pixel
      {{539.f, 959.f}, {540, 960}, {1079.f, 1.f}},     // bottom-right pixel
      {{269.5f, 479.5f}, {540, 960}, {540.f, 960.f}},  // the middle
      {{49.5f, 0.f}, {100, 100}, {540.f, 1910.4f}},    // a window of another shape
  };
  // Half a pixel is added before scaling, and y is measured from the bottom. In the last row x is
  // (49.5 + 0.5) * 1080 / 100 = 540 and y is (100 - 0.5) * 1920 / 100 = 1910.4, so each axis has
  // its own scale.
  for (const PointCase& c : cases) {
    const glm::vec2 p = app::windowToScreen(c.window, c.windowSize, screen);
    EXPECT_NEAR(p.x, c.screen.x, 1e-3f) << c.window.x << "," << c.window.y;
    EXPECT_NEAR(p.y, c.screen.y, 1e-3f) << c.window.x << "," << c.window.y;
  }
}

/// A window on SDL's display-less video driver, fed synthetic events.
class WindowEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the window opens, because SDL picks its video driver when video is initialised.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    window = app::SdlWindow::open(54, 96, "test");
    ASSERT_NE(window, nullptr);
  }

  // SDL_PushEvent returns 1 when the event is queued, 0 when it is filtered out and a negative
  // number on failure. A failed ASSERT here leaves this helper, not the test that called it.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and motion and button events keep their coordinates in different
    // members. The button argument has no effect on a motion.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    push(e);
  }
  void key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    push(e);
  }
  // Events are pumped before the tick, so the world's input has them when the frame runs and the
  // tests read the state it leaves.
  void frame() {
    window->pumpEvents(world);
    world.tick(1.f / 60.f);
  }
  // The mapping for a 54 by 96 window without bars. On a 1080 by 1920 screen, pixel (10, 80) would
  // give x = 10.5 * 20 = 210 and y = (96 - 80.5) * 20 = 310.
  glm::vec2 screenOf(int x, int y) const {
    return app::windowToScreen({static_cast<float>(x), static_cast<float>(y)}, {54, 96},
                               {engine::device().screenWidth(), engine::device().screenHeight()});
  }

  // Declared before input, which is a reference to this world's service and is bound during
  // construction.
  engine::World world;
  engine::Input& input = world.service<engine::Input>();
  std::unique_ptr<app::SdlWindow> window;
};

TEST_F(WindowEventsTest, APressDragAndReleaseOfTheLeftButtonIsATouch) {
  mouse(SDL_MOUSEBUTTONDOWN, 10, 80);
  frame();
  EXPECT_TRUE(input.touching());
  EXPECT_TRUE(input.pointerDownThisFrame());
  EXPECT_EQ(input.pointerPosition(), screenOf(10, 80));
  mouse(SDL_MOUSEMOTION, 40, 20);
  frame();
  EXPECT_TRUE(input.touching());
  EXPECT_EQ(input.pointerPosition(), screenOf(40, 20));
  // The release is one pixel away from the last motion, so the position expected below has to come
  // from the button event itself.
  mouse(SDL_MOUSEBUTTONUP, 41, 21);
  frame();
  EXPECT_FALSE(input.touching());
  EXPECT_TRUE(input.pointerUpThisFrame());
  EXPECT_EQ(input.pointerPosition(), screenOf(41, 21));
  // Other buttons are no touch.
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
  frame();
  EXPECT_FALSE(input.touching());
}

TEST_F(WindowEventsTest, EscapeIsTheBackKeyAndOtherKeysAreNot) {
  key(SDL_KEYDOWN, SDLK_a);
  frame();
  EXPECT_FALSE(input.backDown());
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  frame();
  EXPECT_TRUE(input.backDown());
  key(SDL_KEYUP, SDLK_ESCAPE);
  frame();
  EXPECT_TRUE(input.backUp());
}

// Passes by getting through the three calls without a crash; the picture itself is not examined.
TEST_F(WindowEventsTest, PresentingAFrameOfAnySizeIsSafe) {
  window->present(app::Framebuffer(54, 96));
  window->present(app::Framebuffer(20, 30));  // a new texture
  window->present(app::Framebuffer());        // nothing to show
  SUCCEED();
}

TEST(LetterboxedWindowTest, PressesAreMappedThroughTheBarsToTheScreen) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // Twice as wide as the portrait shape: bars of 27 points left and right.
  std::unique_ptr<app::SdlWindow> window = app::SdlWindow::open(108, 96, "test");
  ASSERT_NE(window, nullptr);
  // The height of 96 fixes the box's width at 54, and the remaining 54 points are split evenly:
  // (108 - 54) / 2 = 27.
  EXPECT_EQ(window->box().origin, glm::ivec2(27, 0));
  EXPECT_EQ(window->box().size, glm::ivec2(54, 96));
  engine::World world;
  engine::Input& input = world.service<engine::Input>();
  const glm::ivec2 screen{engine::device().screenWidth(), engine::device().screenHeight()};
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  // The left bar's 27 points plus 10 inside the box, which is why the expected position is mapped
  // from x = 10 with the box's size, not the window's.
  e.button.x = 27 + 10;
  e.button.y = 80;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  window->pumpEvents(world);
  world.tick(1.f / 60.f);
  EXPECT_EQ(input.pointerPosition(), app::windowToScreen({10.f, 80.f}, {54, 96}, screen));
}

// ---- the window's focus and minimising reach the home ---------------------------

/// The home as the game ships it, with the run's notification scheduler, in
/// a window on the display-less driver.
class HomeWindowFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    window = app::SdlWindow::open(54, 96, "test");
    ASSERT_NE(window, nullptr);
    world().createObject("NotificationsSystem").addComponent<NotificationsSystem>();
    // Runs one frame with the notifications component in place before a test pushes its first
    // event.
    home.game.tick();
  }
  engine::World& world() { return home.game.world(); }
  void push(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  /// The events handed over, then a frame.
  void pump() {
    window->pumpEvents(world());
    home.game.tick();
  }
  // Gives "?" when a link on the way to the label is null, so a header that is absent shows up as
  // a text mismatch instead of a null dereference.
  std::string headerLives() {
    UIController* ui = home.ui();
    engine::GameObject* header = ui ? ui->defaultWindow.get() : nullptr;
    auto* h = header ? header->getComponent<DefaultWindowManager>() : nullptr;
    engine::Text* t = h ? h->currentLives.get() : nullptr;
    return t ? t->text : "?";
  }
  // True for exactly one pending full-lives notice, so scheduling it twice fails a test that
  // expects true. Each call also checks that the preference key exists just when a notice is
  // pending.
  bool fullLivesNoticeScheduled() {
    int found = 0;
    for (const shell::LocalNotification& n : shell::LocalNotifications::pending())
      found += n.text == NotificationsSystem::kFullLivesText;
    EXPECT_EQ(found != 0, engine::prefs().hasKey("NotifCompletedLives"));
    return found == 1;
  }

  home_test::HomeWorld home;
  std::unique_ptr<app::SdlWindow> window;
};

TEST_F(HomeWindowFocusTest, MinimisingSchedulesFullLivesAndRestoringRefreshesTheHeader) {
  LivesSystem::SpendLife();
  LivesSystem::SpendLife();
  home.ui()->OpenDefaultView();
  home.game.runSeconds(0.5f);
  ASSERT_EQ(headerLives(), "3");
  // Both events go into the same pump, and together they must leave a single notice.
  push(SDL_WINDOWEVENT_FOCUS_LOST);
  push(SDL_WINDOWEVENT_MINIMIZED);
  pump();
  EXPECT_TRUE(fullLivesNoticeScheduled()) << "scheduled once for the moment the lives are full";
  // Away for a life's time: the header learns of it when the game comes back.
  home.game.clockTicks += 901LL * engine::Device::kTicksPerSecond;
  push(SDL_WINDOWEVENT_RESTORED);
  push(SDL_WINDOWEVENT_FOCUS_GAINED);
  pump();
  EXPECT_EQ(headerLives(), "4");
  EXPECT_FALSE(fullLivesNoticeScheduled()) << "back in focus: the notice is cancelled";
}

TEST_F(HomeWindowFocusTest, AFocusChangeAloneSchedulesAndCancelsButFullLivesNeedNoNotice) {
  LivesSystem::SpendLife();
  // Losing focus twice in a row must still leave one notice pending.
  push(SDL_WINDOWEVENT_FOCUS_LOST);
  push(SDL_WINDOWEVENT_FOCUS_LOST);
  pump();
  EXPECT_TRUE(fullLivesNoticeScheduled());
  push(SDL_WINDOWEVENT_FOCUS_GAINED);
  pump();
  EXPECT_FALSE(fullLivesNoticeScheduled());
  LivesSystem::SetTotalLives(LivesSystem::maximumLives);
  push(SDL_WINDOWEVENT_FOCUS_LOST);
  pump();
  EXPECT_FALSE(fullLivesNoticeScheduled());
}

// Last in this program: the device's quit request cannot be taken back.
TEST_F(WindowEventsTest, ZClosingTheWindowQuits) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  frame();
  EXPECT_TRUE(engine::device().quitRequested());
}

// ---- the executable -----------------------------------------------------------

int run(const std::string& args) {
  // The arguments reach the shell unquoted, so paths passed in must hold no blanks or shell
  // characters. Output is discarded, leaving the exit code as the result.
  const std::string command = std::string(CORVALIN_BINARY_DIR) + "/corvalin " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code itself. Anything but a normal exit gives
  // -1, which no exit code can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExecutableTest, WritesAScreenshotOfTheLastFrameHeadless) {
  const auto dir = std::filesystem::path(testing::TempDir()) / "corvalin_shot";
  // Clears what an earlier run left, so a stale out.png cannot satisfy the checks.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto shot = dir / "out.png";
  ASSERT_EQ(run("--headless --frames 3 --screenshot " + shot.string() + " --data-dir " + (dir / "data").string()), 0);
  const auto image = app::readPng(shot);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 540);
  EXPECT_EQ(image->height, 960);
  std::filesystem::remove_all(dir);
}

TEST(ExecutableTest, RefusesAScreenshotWithoutAFrameCountOrAPlaceToWrite) {
  const auto dir = std::filesystem::path(testing::TempDir()) / "corvalin_shot_refused";
  std::filesystem::create_directories(dir);
  const std::string data = " --data-dir " + (dir / "data").string();
  // A screenshot without a frame count is refused with exit code 2, while the unwritable path in
  // the next call ends with 1.
  EXPECT_EQ(run("--headless --screenshot " + (dir / "a.png").string() + data), 2);
  // The directory "missing" is not created here, so the picture has no place to go although the
  // frame count is given.
  EXPECT_EQ(run("--headless --frames 2 --screenshot " + (dir / "missing" / "a.png").string() + data), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
