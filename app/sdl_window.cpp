/*
 * Shows the game in a letterboxed window, turns window events into the engine's input and decides
 * after each game frame whether a picture is due. FrameOutput::afterFrame drives it: it takes the
 * screenshot, asks FrameClock whether the game is still behind, and if not fits the screen,
 * presents, pumps events and waits. The letterbox is worked out afresh from the current output
 * size at each use, so drawing and pointer mapping follow a resize without handling its event.
 * SdlWindow::lap cuts wall time into pieces without gaps, which the clock relies on.
 */
#include "app/sdl_window.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "app/application_state.h"
#include "app/png_writer.h"
#include "app/sdl_audio.h"
#include "app/screen_fit.h"
#include "app/sdl_painter.h"
#include "engine/device.h"
#include "engine/touch.h"
#include "engine/input.h"
#include "engine/touch.h"
#include "engine/log.h"
#include "engine/world.h"

namespace app {
namespace {

// The window opens, and the screenshot is taken, at half the device screen.
constexpr int kScreenDivisor = 2;

// A variable that is set but empty counts as unset.
bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

// Scales the pixel's centre and turns y upwards: in a 540 x 960 window on a 1080 x 1920 screen,
// (0, 0) becomes (1, 1919) and (539, 959) becomes (1079, 1). Nothing is clamped, so a point on a
// bar lands outside the screen.
glm::vec2 windowToScreen(const glm::vec2& windowPoint, const glm::ivec2& windowSize, const glm::ivec2& screenSize) {
  // letterbox gives a zero size when there is no output; the floor of 1 keeps the divisions
  // defined.
  const glm::vec2 window = glm::max(glm::vec2(windowSize), glm::vec2(1.f));
  const glm::vec2 screen(screenSize);
  // Pixel centres, so the window's corner pixels land inside the screen.
  const glm::vec2 p = windowPoint + 0.5f;
  return {p.x * screen.x / window.x, (window.y - p.y) * screen.y / window.y};
}

// A 1920 x 1080 output for a 1080 x 1920 screen gives wide = 3686400 and tall = 1166400, so the
// height stays 1080, the width is 1166400 / 1920 = 607 and the left bar 656. A zero or negative
// side gives an empty box.
Letterbox letterbox(const glm::ivec2& outputSize, const glm::ivec2& logicalSize) {
  if (outputSize.x <= 0 || outputSize.y <= 0 || logicalSize.x <= 0 || logicalSize.y <= 0) return {};
  Letterbox box;
  // Integer cross-multiplication: the side that limits keeps the whole output.
  const long long wide = static_cast<long long>(outputSize.x) * logicalSize.y;
  const long long tall = static_cast<long long>(outputSize.y) * logicalSize.x;
  if (wide > tall) {
    box.size = {static_cast<int>(tall / logicalSize.y), outputSize.y};
  } else {
    box.size = {outputSize.x, static_cast<int>(wide / logicalSize.x)};
  }
  // The division can round a very narrow side down to 0; it keeps one pixel.
  box.size = glm::max(box.size, glm::ivec2(1));
  box.origin = (outputSize - box.size) / 2;
  return box;
}

// Pays for one step. With steps of 1/60 s and 33.3 ms owed, 16.7 ms remain, above the threshold of
// 7/8 of a step (14.6 ms), so the game steps again; after that nothing is owed and a picture is
// due.
bool FrameClock::afterStep() {
  owed_ -= step_;
  return owed_ >= step_ - slack();
}

// A negative lap counts as 0 and the total is capped: after a stall of 2 s only 0.25 s is owed, 15
// steps of 1/60 s.
double FrameClock::afterPresent(double wallSeconds) {
  owed_ = std::min(owed_ + std::max(wallSeconds, 0.0), kMaxOwed);
  return owed_ >= step_ - slack() ? 0.0 : step_ - owed_;
}

// Video is started just for this query; SDL counts starts and stops, so SdlWindow::open makes its
// own. Half size stands when video or the bounds of display 0 are not to be had.
glm::ivec2 windowSizeFor(const glm::ivec2& screen) {
  glm::ivec2 size = screen / kScreenDivisor;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return size;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= screen.x && usable.h >= screen.y) size = screen;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return size;
}

bool displayNamed() { return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"); }

// Owns the SDL objects and one start of the video system. open creates it only after that start
// succeeded, so a later failure can simply return and the destructor undoes what exists.
struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::unique_ptr<SdlPainter> painter;
  glm::ivec2 logical{1080, 1920};
  // The size `texture` was made with, to tell when a framebuffer needs another.
  int textureWidth = 0;
  int textureHeight = 0;
  bool vsync = false;
  Uint64 lastLap = 0;
  ApplicationState application;

  ~Impl() {
    // The reverse of creation: the painter needs its renderer to the end, the texture belongs to
    // the renderer, and the renderer to the window.
    painter.reset();
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Falls back to the window's size in points, which on a high-DPI screen is less than its pixels.
  glm::ivec2 output() const {
    glm::ivec2 size{0};
    if (SDL_GetRendererOutputSize(renderer, &size.x, &size.y) != 0) SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
  }

  // Bars, when the shapes differ, then the viewport set on the letterbox.
  Letterbox beginFrame() {
    const glm::ivec2 out = output();
    const Letterbox box = letterbox(out, logical);
    SDL_RenderSetViewport(renderer, nullptr);
    // A box that fills the output leaves no bars to blacken, so the clear is saved.
    if (box.size != out) {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
    }
    const SDL_Rect rect{box.origin.x, box.origin.y, box.size.x, box.size.y};
    SDL_RenderSetViewport(renderer, &rect);
    return box;
  }
};

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::open(int width, int height, const std::string& title, glm::ivec2 logicalSize,
                                           bool vsync) {
  // With SDL_MAIN_HANDLED the program keeps its own main, so SDL must be told before it starts.
  SDL_SetMainReady();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    engine::log().warn("no window: the video system did not start ({})", SDL_GetError());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->logical = glm::max(logicalSize, glm::ivec2(1));
  // The renderer draws in painting order: a depth buffer would only be memory to keep.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (impl->window) {
    const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // An accelerated driver first, then whichever SDL finds, then the software one without vsync;
    // each is tried only if the one before failed.
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | sync);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, sync);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!impl->window || !impl->renderer) {
    engine::log().warn("no window: {}", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(impl->renderer, &info);
  // Read back from the renderer, as a driver may come up without the vsync asked for.
  impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  impl->painter = std::make_unique<SdlPainter>(impl->renderer);
  impl->lastLap = SDL_GetPerformanceCounter();
  const glm::ivec2 out = impl->output();
  engine::log().info("window {}x{} ({}x{} pixels) open ({}, {} renderer{})", width, height, out.x, out.y,
                     SDL_GetCurrentVideoDriver(), info.name ? info.name : "?", impl->vsync ? ", vsync" : "");
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

// A side below 1 would make letterbox return an empty box.
void SdlWindow::setLogicalSize(const glm::ivec2& logicalSize) { impl_->logical = glm::max(logicalSize, glm::ivec2(1)); }

glm::ivec2 SdlWindow::outputSize() const { return impl_->output(); }

Letterbox SdlWindow::box() const { return letterbox(impl_->output(), impl_->logical); }

bool SdlWindow::vsync() const { return impl_->vsync; }

int SdlWindow::batches() const { return impl_->painter->batches(); }

namespace {
/// A touch point, by its id, to the second touch layer; the pointer it also
/// moves stays Input's.
void feedFinger(engine::World& world, const SDL_TouchFingerEvent& f, const glm::vec2& screen) {
  engine::Fingers& fingers = world.service<engine::Fingers>();
  // The 64-bit id keeps its low 31 bits, so it fits a non-negative int and one finger's down, move
  // and up agree.
  const int id = static_cast<int>(f.fingerId & 0x7fffffff);
  if (f.type == SDL_FINGERDOWN)
    fingers.fingerDown(id, screen);
  else if (f.type == SDL_FINGERUP)
    fingers.fingerUp(id, screen);
  else
    fingers.fingerMove(id, screen);
}
}  // namespace

// Sizes are measured once, before the queue is emptied, so all events of one call are mapped
// alike.
void SdlWindow::pumpEvents(engine::World& world) {
  engine::Input& input = world.service<engine::Input>();
  const glm::ivec2 screen{engine::device().screenWidth(), engine::device().screenHeight()};
  glm::ivec2 points{1, 1};
  SDL_GetWindowSize(impl_->window, &points.x, &points.y);
  const glm::ivec2 pixels = impl_->output();
  const Letterbox box = letterbox(pixels, impl_->logical);
  // Window points to drawable pixels to the letterbox's pixels.
  const glm::vec2 perPoint = glm::vec2(pixels) / glm::max(glm::vec2(points), glm::vec2(1.f));
  auto at = [&](int x, int y) {
    const glm::vec2 p = glm::vec2(static_cast<float>(x), static_cast<float>(y)) * perPoint - glm::vec2(box.origin);
    return windowToScreen(p, box.size, screen);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine::device().quit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: impl_->application.setFocus(world, true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: impl_->application.setFocus(world, false); break;
          case SDL_WINDOWEVENT_MINIMIZED: impl_->application.minimise(world); break;
          case SDL_WINDOWEVENT_RESTORED:
            // A restore from a maximised window changes nothing here.
            if (impl_->application.paused()) impl_->application.restore(world);
            break;
          default: break;
        }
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
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        // SDL gives finger positions as fractions of the window; they become points first, the
        // unit `at` takes.
        feedFinger(world, e.tfinger, at(static_cast<int>(e.tfinger.x * static_cast<float>(points.x)),
                                        static_cast<int>(e.tfinger.y * static_cast<float>(points.y))));
        break;
      case SDL_MOUSEWHEEL:
        world.service<engine::Fingers>().wheel(static_cast<float>(e.wheel.y));
        break;
      case SDL_KEYDOWN:
        // Repeats are ignored for Escape, so holding it is one press until its key-up; Backspace
        // does repeat and goes on erasing.
        if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) input.pressBack();
        if (e.key.keysym.sym == SDLK_BACKSPACE) input.eraseBack();
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) input.submitText();
        break;
      case SDL_TEXTINPUT:
        input.typeText(e.text.text);
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE) input.releaseBack();
        break;
      default:
        break;
    }
  }
}

void SdlWindow::present(engine::World& world, SceneRenderer& renderer) {
  draw(world, renderer);
  show();
}

// The painter gathers during render and submits in finish, so finish has to come before show.
void SdlWindow::draw(engine::World& world, SceneRenderer& renderer) {
  Impl& w = *impl_;
  const Letterbox box = w.beginFrame();
  w.painter->begin(box.size.x, box.size.y, box.size == w.output());
  renderer.render(world, *w.painter);
  w.painter->finish();
}

void SdlWindow::show() { SDL_RenderPresent(impl_->renderer); }

// The texture is kept between calls and replaced when the framebuffer's size changes. After a
// failed creation the pointer is null, so the next call tries again.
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
  // Sets the viewport to the letterbox, which the null rectangles of the copy then fill.
  w.beginFrame();
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
}

double SdlWindow::lap() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const double seconds = static_cast<double>(now - impl_->lastLap) / static_cast<double>(SDL_GetPerformanceFrequency());
  impl_->lastLap = now;
  return seconds;
}

void SdlWindow::wait(double seconds) {
  if (seconds <= 0.0) return;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // The deadline is fixed before the sleep, so a late wake-up is not added to the wait: 9.7 ms
  // sleeps for 7 and yields through the other 2.7.
  const Uint64 until = SDL_GetPerformanceCounter() + static_cast<Uint64>(seconds * frequency);
  // Sleep in whole milliseconds while more than two remain, then yield to the end.
  constexpr double kSpinSeconds = 0.002;
  if (seconds > kSpinSeconds) SDL_Delay(static_cast<Uint32>((seconds - kSpinSeconds) * 1000.0));
  while (SDL_GetPerformanceCounter() < until) std::this_thread::yield();
}

// ---- FrameOutput ------------------------------------------------------------------

FrameOutput::FrameOutput(FrameOutputOptions options) : options_(std::move(options)), clock_(options_.step) {
  // Sized with or without a window, since the screenshot is painted here: 1080 x 1920 gives 540 x
  // 960.
  const int width = engine::device().screenWidth() / kScreenDivisor;
  const int height = engine::device().screenHeight() / kScreenDivisor;
  framebuffer_.resize(width, height);
  if (options_.headless) {
    engine::log().info("headless: no window");
  } else if (!displayNamed()) {
    engine::log().info("no display: running headless");
  } else {
    const glm::ivec2 size = windowSizeFor({engine::device().screenWidth(), engine::device().screenHeight()});
    // If this fails, window_ stays null and the loop runs on as if headless, without sound.
    window_ = SdlWindow::open(size.x, size.y, "Corvalin",
                              {engine::device().screenWidth(), engine::device().screenHeight()});
    if (window_ && options_.sound) audio_ = SdlAudio::open();
  }
}

FrameOutput::~FrameOutput() {
  // Only paced frames add to wallSeconds_, so an unpaced run logs no rate.
  if (window_ && pictures_ > 0 && wallSeconds_ > 0.0)
    engine::log().info("window: {} pictures in {:.1f} s, {:.1f} a second", pictures_, wallSeconds_,
                       static_cast<double>(pictures_) / wallSeconds_);
}

bool FrameOutput::afterFrame(engine::World& world) {
  // Counted before the comparison, so frames start at 1 and a screenshotFrame of 0 never matches.
  ++frames_;
  // The screenshot is the software painter's, the same in a window or not.
  if (!options_.screenshot.empty() && frames_ == options_.screenshotFrame) {
    renderer_.render(world, framebuffer_);
    screenshotWritten_ = writePng(options_.screenshot, framebuffer_);
    screenshotError_ = !screenshotWritten_;
    if (screenshotWritten_) engine::log().info("frame {} written to '{}'", frames_, options_.screenshot);
  }
  if (!window_) return true;
  if (audio_) audio_->sync(world);
  const bool paced = options_.step > 0.f;
  if (paced && frames_ == 1) window_->lap();  // the time before the first frame is not owed
  // A catch-up step ends here: its sound is synced, but it shows no picture and pumps no events.
  if (paced && clock_.afterStep()) return true;
  // The window's shape sets the screen's; the interface follows it.
  if (fitScreen(world, logicalScreen(window_->outputSize()))) {
    framebuffer_.resize(engine::device().screenWidth() / kScreenDivisor,
                        engine::device().screenHeight() / kScreenDivisor);
  }
  // Comes before presenting, so the letterbox and the pointer mapping both use the screen just
  // fitted.
  window_->setLogicalSize({engine::device().screenWidth(), engine::device().screenHeight()});
  window_->present(world, renderer_);
  window_->pumpEvents(world);
  ++pictures_;
  if (paced) {
    // Covers everything since the last lap: game steps, drawing and any wait for the display.
    const double lap = window_->lap();
    wallSeconds_ += lap;
    const double wait = clock_.afterPresent(lap);
    if (wait > 0.0) {
      window_->wait(wait);
      // The time really waited is credited, so an overlong wait shortens the next one. At 144 Hz a
      // lap of 6.9 ms leaves 9.7 ms to wait, which brings the clock to one whole step.
      const double waited = window_->lap();
      wallSeconds_ += waited;
      clock_.waited(waited);
    }
  }
  return true;
}

// Also true when the run ended before the frame came, as both flags are then still false.
bool FrameOutput::screenshotFailed() const {
  return !options_.screenshot.empty() && (screenshotError_ || !screenshotWritten_);
}

}  // namespace app
