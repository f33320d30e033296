// The window's drawing: the draw list painted through SDL's renderer matches
// the software framebuffer, the letterbox keeps the portrait shape, and the
// frame clock keeps game time on wall time whatever the display does.
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/scene_renderer.h"
#include "app/sdl_painter.h"
#include "app/sdl_window.h"
#include "engine/device.h"
#include "engine/world.h"

namespace {

struct Difference {
  double mean = 0.0;  ///< per channel, 0..255
  double far = 0.0;   ///< share of pixels off by more than a quarter in some channel
};

Difference compare(const app::Framebuffer& a, const std::vector<std::uint8_t>& b) {
  Difference d;
  const int pixels = a.width() * a.height();
  long long sum = 0;
  int farPixels = 0;
  for (int i = 0; i < pixels; ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int diff = std::abs(int(a.data()[i * 4 + c]) - int(b[static_cast<std::size_t>(i) * 4 + c]));
      sum += diff;
      worst = std::max(worst, diff);
    }
    farPixels += worst > 64 ? 1 : 0;
  }
  d.mean = static_cast<double>(sum) / (3.0 * pixels);
  d.far = static_cast<double>(farPixels) / pixels;
  return d;
}

/// Renders chosen frames of the first level both ways and compares them.
class BothWays : public app::FrameProbe {
 public:
  BothWays(SDL_Renderer* renderer, int width, int height)
      : renderer_(renderer), painter_(renderer), framebuffer_(width, height), pixels_(std::size_t(width) * height * 4) {}

  bool afterFrame(engine::World& world, bool inLevel) override {
    if (!inLevel) return true;
    ++levelFrames_;
    if (levelFrames_ % 60 != 0) return true;
    software_.render(world, framebuffer_);
    painter_.begin(framebuffer_.width(), framebuffer_.height());
    window_.render(world, painter_);
    painter_.finish();
    EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(), framebuffer_.width() * 4),
              0)
        << SDL_GetError();
    const Difference d = compare(framebuffer_, pixels_);
    EXPECT_LT(d.mean, 3.0) << "level frame " << levelFrames_;
    EXPECT_LT(d.far, 0.02) << "level frame " << levelFrames_;
    EXPECT_GT(painter_.batches(), 0);
    SDL_RenderPresent(renderer_);
    ++compared;
    return compared < 4;
  }

  int compared = 0;

 private:
  SDL_Renderer* renderer_;
  app::SdlPainter painter_;
  app::SceneRenderer software_;
  app::SceneRenderer window_;
  app::Framebuffer framebuffer_;
  std::vector<std::uint8_t> pixels_;
  int levelFrames_ = 0;
};

TEST(WindowPaintTest, TheRendererDrawsTheLevelAsTheSoftwarePainterDoes) {
  if (engine::device().quitRequested())
    GTEST_SKIP() << "an earlier test of this program asked the device to quit; run this test on its own";
  // On a display, the renderer a player gets; without one, SDL's own
  // software renderer on its display-less driver. The X11 and GL libraries
  // keep allocations a sanitizer build's leak check reports, so that build
  // always takes the software renderer.
#ifdef __SANITIZE_ADDRESS__
  const bool display = false;
#else
  const bool display = app::displayNamed();
#endif
  if (!display) setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  constexpr int kWidth = 270, kHeight = 480;
  SDL_Window* window = SDL_CreateWindow("paint", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    BothWays probe(renderer, kWidth, kHeight);
    app::AutoplayOptions options;
    options.probe = &probe;
    app::runAutoplay(options);
    EXPECT_EQ(probe.compared, 4);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(LetterboxTest, KeepsThePortraitShapeCentredInAnyOutput) {
  struct Case {
    glm::ivec2 output;
    glm::ivec2 origin;
    glm::ivec2 size;
  };
  const glm::ivec2 logical{1080, 1920};
  const Case cases[] = {
      {{540, 960}, {0, 0}, {540, 960}},         // the same shape
      {{2160, 3840}, {0, 0}, {2160, 3840}},     // a high-DPI output
      {{1000, 960}, {230, 0}, {540, 960}},      // wide: bars left and right
      {{540, 1200}, {0, 120}, {540, 960}},      // tall: bars above and below
      {{1, 1}, {0, 0}, {1, 1}},                 // never empty
      {{0, 100}, {0, 0}, {0, 0}},               // a window with no area
  };
  for (const Case& c : cases) {
    const app::Letterbox box = app::letterbox(c.output, logical);
    EXPECT_EQ(box.origin, c.origin) << c.output.x << "x" << c.output.y;
    EXPECT_EQ(box.size, c.size) << c.output.x << "x" << c.output.y;
  }
}

// Drives the clock as the window's loop does, on simulated wall time: each
// picture takes `present` seconds (a display's refresh with vsync, the
// drawing's time without), and waits take `overshoot` longer than asked.
// After each picture the game has had every whole step of the wall time
// that passed before it, over a minute as over a second.
struct Display {
  const char* name;
  double present;
  double jitter;  ///< every other picture is this much longer, the next this much shorter
  double overshoot;
};

class FrameClockTest : public testing::TestWithParam<Display> {};

TEST_P(FrameClockTest, GameTimeFollowsWallTimeOverAMinute) {
  const Display& d = GetParam();
  constexpr double kStep = 1.0 / 60.0;
  app::FrameClock clock(kStep);
  double wall = 0.0;
  long long steps = 0;
  int pictures = 0;
  while (wall < 60.0) {
    ++steps;
    if (clock.afterStep()) continue;
    const double present = d.present + ((pictures++ % 2) ? -d.jitter : d.jitter);
    wall += present;
    const double wait = clock.afterPresent(present);
    if (wait > 0.0) {
      wall += wait + d.overshoot;
      clock.waited(wait + d.overshoot);
    }
    // Behind by at most the picture just shown and a step; never drifting.
    const double game = static_cast<double>(steps) * kStep;
    ASSERT_LE(wall - game, present + d.overshoot + kStep + 1e-9) << "at " << wall << " s";
    ASSERT_GE(wall - game, -kStep * 0.125 - 1e-9) << "at " << wall << " s";
  }
  // On a display of about the step's rate, nearly every picture shows one new step.
  if (std::abs(d.present - kStep) < kStep * 0.1) {
    EXPECT_LE(std::abs(pictures - steps), steps / 50 + 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, FrameClockTest,
                         testing::Values(Display{"vsync_60", 1.0 / 60.0, 0.0, 0.0},
                                         Display{"vsync_59_94", 1.0 / 59.94, 0.0, 0.0},
                                         Display{"vsync_60_jittery", 1.0 / 60.0, 0.0015, 0.0},
                                         Display{"vsync_75", 1.0 / 75.0, 0.0, 0.0},
                                         Display{"vsync_144", 1.0 / 144.0, 0.0, 0.0},
                                         Display{"vsync_50", 1.0 / 50.0, 0.0, 0.0},
                                         Display{"no_vsync_fast_drawing", 0.002, 0.0, 0.0003},
                                         Display{"slow_drawing", 0.03, 0.005, 0.0}),
                         [](const testing::TestParamInfo<Display>& info) { return std::string(info.param.name); });

TEST(FrameClockStallTest, AStallIsNotMadeUpBeyondAQuarterSecond) {
  constexpr double kStep = 1.0 / 60.0;
  app::FrameClock clock(kStep);
  EXPECT_FALSE(clock.afterStep());
  EXPECT_EQ(clock.afterPresent(5.0), 0.0);
  int catchUp = 0;
  while (clock.afterStep()) ++catchUp;
  EXPECT_NEAR((catchUp + 1) * kStep, app::FrameClock::kMaxOwed + kStep, 2 * kStep);
}

}  // namespace
