#include "app/frame_capture.h"

#include <algorithm>
#include <cstring>

#include "app/png_writer.h"
#include "engine/device.h"
#include "engine/log.h"

namespace app {

FrameCaptureService::FrameCaptureService(engine::World& world) : world_(world) {
  // A capture holds one decoded picture at a time, not the whole scene's.
  renderer_.keepPictures = false;
  services::install(this);
}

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

std::size_t FrameCaptureService::keptBytes() const {
  return renderer_.decoded().bytes + static_cast<std::size_t>(frame_.pitch()) * static_cast<std::size_t>(frame_.height()) +
         crop_.capacity();
}

void FrameCaptureService::letGo() {
  renderer_.releasePictures();
  frame_ = Framebuffer();
  std::vector<std::uint8_t>().swap(crop_);
}

bool FrameCaptureService::capturePng(const std::filesystem::path& file, int width, int height) {
  const Framebuffer& fb = draw();
  renderer_.releasePictures();
  // A square or a strip asked beyond the frame is cut to it.
  const int w = width <= 0 ? fb.width() : std::min(width, fb.width());
  const int h = height <= 0 ? fb.height() : std::min(height, fb.height());
  bool written = false;
  if (w == fb.width()) {
    written = app::writePng(file, w, h, fb.data());
  } else {
    crop_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
      std::memcpy(crop_.data() + static_cast<std::size_t>(y) * w * 4,
                  fb.data() + static_cast<std::size_t>(y) * fb.pitch(), static_cast<std::size_t>(w) * 4);
    written = app::writePng(file, w, h, crop_.data());
  }
  letGo();
  return written;
}

bool FrameCaptureService::capture(services::Picture& out, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) {
    engine::log().warn("capture: an empty rectangle {}x{} was asked", width, height);
    return false;
  }
  const Framebuffer& fb = draw();
  // Given back before the picture takes its own room, so the two never add up.
  renderer_.releasePictures();
  out.width = width;
  out.height = height;
  out.serial = engine::nextPictureSerial();  // new pixels: never drawn from an old upload
  out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  // Rows are asked from the bottom of the frame; the framebuffer's run from the top.
  const int left = std::max(0, x), right = std::min(fb.width(), x + width);
  for (int row = 0; left < right && row < height; ++row) {
    const int fbRow = fb.height() - 1 - (y + height - 1 - row);
    if (fbRow < 0 || fbRow >= fb.height()) continue;
    const std::uint8_t* from = fb.data() + static_cast<std::size_t>(fbRow) * fb.pitch() + static_cast<std::size_t>(left) * 4;
    std::uint8_t* to = out.rgba.data() + (static_cast<std::size_t>(row) * width + static_cast<std::size_t>(left - x)) * 4;
    std::memcpy(to, from, static_cast<std::size_t>(right - left) * 4);
    for (int i = 0; i < right - left; ++i) to[i * 4 + 3] = 255;
  }
  letGo();
  return true;
}

bool FrameCaptureService::captureView(services::Picture& out) {
  renderer_.drawOverlays = false;
  const bool read = capture(out, 0, 0, frameWidth(), frameHeight());
  renderer_.drawOverlays = true;
  return read;
}

bool FrameCaptureService::writePng(const std::filesystem::path& file, const services::Picture& picture) {
  if (picture.empty() || picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    engine::log().warn("capture: the picture for '{}' is empty", file.string());
    return false;
  }
  return app::writePng(file, picture.width, picture.height, picture.rgba.data());
}

}  // namespace app
