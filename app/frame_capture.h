#pragma once
// The game's frame capture: the world drawn by the scene renderer, only the
// asked part of the screen's frame and straight into the picture or the
// PNG's rows; nothing of the draw is kept once it is done.
#include "app/framebuffer.h"
#include "app/scene_renderer.h"
#include "level/game_services.h"

namespace engine {
class World;
}

namespace app {

class FrameCaptureService : public services::FrameCapture {
 public:
  /// Installs itself as the game's capture while it lives.
  explicit FrameCaptureService(engine::World& world);
  ~FrameCaptureService() override;
  FrameCaptureService(const FrameCaptureService&) = delete;
  FrameCaptureService& operator=(const FrameCaptureService&) = delete;

  bool capturePng(const std::filesystem::path& file, int width = 0, int height = 0) override;
  int frameWidth() const override;
  int frameHeight() const override;
  bool capture(services::Picture& out, int x, int y, int width, int height) override;
  bool writePng(const std::filesystem::path& file, const services::Picture& picture) override;
  bool captureView(services::Picture& out) override;
  /// Draws the frame at the screen's size (the pictures its particles show
  /// are kept until a capture lets go of them).
  const Framebuffer& draw();
  /// The bytes kept between captures: pictures the renderer decoded, its
  /// draw lists and the frame (0 once a capture is done).
  std::size_t keptBytes() const;
  /// What the last draw drew and held.
  const RenderStats& lastDraw() const { return renderer_.stats(); }

 private:
  /// A capture is seldom repeated soon: the pictures it decoded (a
  /// panorama alone is megabytes) and its frame are given back.
  void letGo();
  /// Draws the frame's `window` into `pixels` (from byte `offset`, `pitch`
  /// bytes a row), holding no frame of its own.
  void drawInto(std::vector<std::uint8_t>& pixels, const Framebuffer::Window& window, std::size_t offset, int pitch,
                int bytesPerPixel = 4);

  engine::World& world_;
  SceneRenderer renderer_;
  Framebuffer frame_;
};

}  // namespace app
