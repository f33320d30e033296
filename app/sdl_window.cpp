#include "app/sdl_window.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "app/png_writer.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/world.h"

namespace app {
namespace {

// The window and framebuffer show the device screen at half size.
constexpr int kScreenDivisor = 2;

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

glm::vec2 windowToScreen(const glm::vec2& windowPoint, const glm::ivec2& windowSize, const glm::ivec2& screenSize) {
  const glm::vec2 window = glm::max(glm::vec2(windowSize), glm::vec2(1.f));
  const glm::vec2 screen(screenSize);
  // Pixel centres, so the window's corner pixels land inside the screen.
  const glm::vec2 p = windowPoint + 0.5f;
  return {p.x * screen.x / window.x, (window.y - p.y) * screen.y / window.y};
}

bool displayNamed() { return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"); }

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  Uint64 nextFrameMs = 0;

  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::open(int width, int height, const std::string& title) {
  SDL_SetMainReady();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    engine::log().warn("no window: the video system did not start ({})", SDL_GetError());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
  if (impl->window) {
    impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl->window || !impl->renderer) {
    engine::log().warn("no window: {}", SDL_GetError());
    return nullptr;
  }
  engine::log().info("window {}x{} open ({})", width, height, SDL_GetCurrentVideoDriver());
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

void SdlWindow::pumpEvents(engine::World& world) {
  engine::Input& input = world.service<engine::Input>();
  const glm::ivec2 screen{engine::device().screenWidth(), engine::device().screenHeight()};
  glm::ivec2 size{1, 1};
  SDL_GetWindowSize(impl_->window, &size.x, &size.y);
  auto at = [&](int x, int y) { return windowToScreen({static_cast<float>(x), static_cast<float>(y)}, size, screen); };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine::device().quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) input.touchDown(at(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        input.touchMove(at(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) input.touchUp(at(e.button.x, e.button.y));
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) input.pressBack();
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE) input.releaseBack();
        break;
      default:
        break;
    }
  }
}

void SdlWindow::present(const Framebuffer& framebuffer) {
  if (framebuffer.width() == 0) return;
  Impl& w = *impl_;
  if (!w.texture || w.textureWidth != framebuffer.width() || w.textureHeight != framebuffer.height()) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, framebuffer.width(),
                                  framebuffer.height());
    if (!w.texture) {
      engine::log().error("window: no texture for the frame ({})", SDL_GetError());
      return;
    }
    w.textureWidth = framebuffer.width();
    w.textureHeight = framebuffer.height();
  }
  SDL_UpdateTexture(w.texture, nullptr, framebuffer.data(), framebuffer.pitch());
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
}

void SdlWindow::pace(float seconds) {
  const Uint64 stepMs = static_cast<Uint64>(std::max(0.f, seconds) * 1000.f);
  const Uint64 now = SDL_GetTicks64();
  Impl& w = *impl_;
  if (w.nextFrameMs > now) SDL_Delay(static_cast<Uint32>(w.nextFrameMs - now));
  // After a slow frame the clock restarts rather than rushing to catch up.
  w.nextFrameMs = std::max(w.nextFrameMs, now) + stepMs;
}

// ---- FrameOutput ------------------------------------------------------------------

FrameOutput::FrameOutput(FrameOutputOptions options) : options_(std::move(options)) {
  const int width = engine::device().screenWidth() / kScreenDivisor;
  const int height = engine::device().screenHeight() / kScreenDivisor;
  framebuffer_.resize(width, height);
  if (options_.headless) {
    engine::log().info("headless: no window");
  } else if (!displayNamed()) {
    engine::log().info("no display: running headless");
  } else {
    window_ = SdlWindow::open(width, height, "Corvalin");
  }
}

FrameOutput::~FrameOutput() = default;

bool FrameOutput::afterFrame(engine::World& world) {
  ++frames_;
  const bool shoot = !options_.screenshot.empty() && frames_ == options_.screenshotFrame;
  if (window_ || shoot) renderer_.render(world, framebuffer_);
  if (shoot) {
    screenshotWritten_ = writePng(options_.screenshot, framebuffer_);
    screenshotError_ = !screenshotWritten_;
    if (screenshotWritten_) engine::log().info("frame {} written to '{}'", frames_, options_.screenshot);
  }
  if (window_) {
    window_->present(framebuffer_);
    window_->pumpEvents(world);
    window_->pace(options_.step);
  }
  return true;
}

bool FrameOutput::screenshotFailed() const {
  return !options_.screenshot.empty() && (screenshotError_ || !screenshotWritten_);
}

}  // namespace app
