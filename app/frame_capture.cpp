#include "app/frame_capture.h"

#include <algorithm>
#include <cstring>

#include "app/png_writer.h"
#include "engine/device.h"

namespace app {

FrameCaptureService::FrameCaptureService(engine::World& world) : world_(world) { services::install(this); }

FrameCaptureService::~FrameCaptureService() {
  if (&services::frameCapture() == this) services::install(static_cast<services::FrameCapture*>(nullptr));
}

int FrameCaptureService::frameWidth() const { return engine::device().screenWidth(); }
int FrameCaptureService::frameHeight() const { return engine::device().screenHeight(); }

const Framebuffer& FrameCaptureService::draw() {
  if (frame_.width() != frameWidth() || frame_.height() != frameHeight()) frame_.resize(frameWidth(), frameHeight());
  renderer_.render(world_, frame_);
  return frame_;
}

bool FrameCaptureService::capturePng(const std::filesystem::path& file, int width, int height) {
  const Framebuffer& fb = draw();
  // A square or a strip asked beyond the frame is cut to it.
  const int w = width <= 0 ? fb.width() : std::min(width, fb.width());
  const int h = height <= 0 ? fb.height() : std::min(height, fb.height());
  if (w == fb.width()) return writePng(file, w, h, fb.data());
  crop_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(crop_.data() + static_cast<std::size_t>(y) * w * 4, fb.data() + static_cast<std::size_t>(y) * fb.pitch(),
                static_cast<std::size_t>(w) * 4);
  return writePng(file, w, h, crop_.data());
}

}  // namespace app
