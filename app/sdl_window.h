#pragma once
// The window backend and the main loop's per-frame output. The window shows
// the scene renderer's framebuffer and feeds the engine's input: a mouse
// press, drag and release are a touch, Escape is the Back key, closing the
// window quits. Without a display the same loop runs headless; either way a
// screenshot of one frame can be written. Only sdl_window.cpp sees SDL.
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

/// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool displayNamed();

class SdlWindow {
 public:
  /// Null (with a log line) when SDL can open no window.
  static std::unique_ptr<SdlWindow> open(int width, int height, const std::string& title);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Hands the pending window events to the world's input (applied at its
  /// next frame); closing the window asks the device to quit.
  void pumpEvents(engine::World& world);
  /// Shows the framebuffer stretched over the window.
  void present(const Framebuffer& framebuffer);
  /// Waits so that consecutive calls lie `seconds` of wall time apart.
  void pace(float seconds);

 private:
  struct Impl;
  explicit SdlWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

struct FrameOutputOptions {
  bool headless = false;              ///< never open a window
  std::string screenshot;             ///< PNG file of one frame; empty for none
  std::uint64_t screenshotFrame = 0;  ///< 1-based frame of the screenshot
  float step = 1.f / 60.f;            ///< seconds of wall time per frame in a window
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
  SceneRenderer renderer_;
  Framebuffer framebuffer_;
  std::uint64_t frames_ = 0;
  bool screenshotWritten_ = false;
  bool screenshotError_ = false;
};

}  // namespace app
