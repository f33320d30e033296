#pragma once
// The window backend and the main loop's per-frame output. The window draws
// the scene renderer's draw list through SDL's renderer, letterboxed at the
// device screen's portrait shape in a resizable, high-DPI window, and feeds
// the engine's input: a mouse press, drag and release are a touch, Escape is
// the Back key, closing the window quits; its focus and its minimising reach
// the game as the application's focus and pause. Without a display the same loop
// runs headless; either way a screenshot of one frame can be written. Only
// sdl_window.cpp and sdl_painter.cpp see SDL.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "app/framebuffer.h"
#include "app/scene_renderer.h"

namespace engine {
class World;
}  // namespace engine

namespace app {

/// A window point (pixels from the top-left of a window of `windowSize`) on
/// the engine's screen (pixels from the bottom-left of a screen of `screenSize`).
glm::vec2 windowToScreen(const glm::vec2& windowPoint, const glm::ivec2& windowSize, const glm::ivec2& screenSize);

/// The largest rect of the logical shape centred in an output of `outputSize`
/// pixels; the rest of the output is bars.
struct Letterbox {
  glm::ivec2 origin{0};
  glm::ivec2 size{0};
};
Letterbox letterbox(const glm::ivec2& outputSize, const glm::ivec2& logicalSize);

/// Keeps game time on wall time in a window: the game advances in exact steps,
/// as many as the wall time that passed holds, however fast the display runs.
/// Wall time owed to the game is carried from frame to frame.
class FrameClock {
 public:
  /// `step`: game seconds per frame.
  explicit FrameClock(double step) : step_(step) {}
  /// After a game step: true while the game is still behind, so it steps again
  /// before the next picture.
  bool afterStep();
  /// After a picture, with the wall seconds since the last call: the seconds
  /// to wait before the next step is due (0 when it is).
  double afterPresent(double wallSeconds);
  /// Wall seconds spent waiting.
  void waited(double wallSeconds) { owed_ = std::min(owed_ + wallSeconds, kMaxOwed); }
  /// Wall seconds not yet turned into steps (negative when the game is a little ahead).
  double owed() const { return owed_; }

  /// A stall longer than this is not made up.
  static constexpr double kMaxOwed = 0.25;

 private:
  /// A step is due this close to a whole one, so a display whose frame is a
  /// hair shorter than the step does not show every picture twice.
  double slack() const { return step_ * 0.125; }

  double step_;
  double owed_ = 0.0;
};

/// The size a window opens at: the whole screen where the display holds it,
/// else half of it each way.
glm::ivec2 windowSizeFor(const glm::ivec2& screen);

/// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool displayNamed();

class SdlAudio;

class SdlWindow {
 public:
  /// A resizable window of `width` x `height` points showing a device screen
  /// of `logicalSize`, presenting in step with the display where it can
  /// (`vsync`); null (with a log line) when SDL can open no window.
  static std::unique_ptr<SdlWindow> open(int width, int height, const std::string& title,
                                         glm::ivec2 logicalSize = {1080, 1920}, bool vsync = true);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Hands the pending window events to the world's input (applied at its
  /// next frame); closing the window asks the device to quit; the focus and
  /// minimising are told to the world's components at once.
  void pumpEvents(engine::World& world);
  /// Draws the world through the renderer into the letterbox and shows it.
  void present(engine::World& world, SceneRenderer& renderer);
  /// The two halves of `present`: the picture submitted, then shown.
  void draw(engine::World& world, SceneRenderer& renderer);
  void show();
  /// Shows a software framebuffer stretched over the letterbox.
  void present(const Framebuffer& framebuffer);
  /// The device screen the letterbox shows from now on.
  void setLogicalSize(const glm::ivec2& logicalSize);
  /// The window's drawable pixels (more than its points on a high-DPI screen).
  glm::ivec2 outputSize() const;
  Letterbox box() const;
  /// Whether presenting waits for the display.
  bool vsync() const;
  /// Geometry submissions of the last picture drawn from a world.
  int batches() const;
  /// Wall seconds since the last call (the first: since opening).
  double lap();
  /// Waits `seconds` of wall time, to well under a millisecond.
  void wait(double seconds);

 private:
  struct Impl;
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

struct FrameOutputOptions {
  bool headless = false;              ///< never open a window
  std::string screenshot;             ///< PNG file of one frame; empty for none
  std::uint64_t screenshotFrame = 0;  ///< 1-based frame of the screenshot
  float step = 1.f / 60.f;            ///< game seconds per frame, kept on wall time in a window; 0: unpaced
  bool sound = false;                 ///< play the game's audio while a window is open
};

/// Drawn after every frame of the main loop: the window (when a display is
/// there and headless was not asked for) and the screenshot.
class FrameOutput {
 public:
  explicit FrameOutput(FrameOutputOptions options);
  ~FrameOutput();

  bool hasWindow() const { return window_ != nullptr; }
  /// Always true: the loop's end is the frame count's or the device's.
  bool afterFrame(engine::World& world);
  /// A screenshot was asked for and could not be written (or its frame never came).
  bool screenshotFailed() const;

 private:
  FrameOutputOptions options_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlAudio> audio_;
  SceneRenderer renderer_;
  Framebuffer framebuffer_;
  FrameClock clock_;
  std::uint64_t frames_ = 0;
  std::uint64_t pictures_ = 0;
  double wallSeconds_ = 0.0;
  bool screenshotWritten_ = false;
  bool screenshotError_ = false;
};

}  // namespace app
