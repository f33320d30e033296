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
  renderer_.keepLists = false;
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
  return renderer_.decoded().bytes + renderer_.listBytes() + frame_.capacity();
}

void FrameCaptureService::letGo() {
  renderer_.releasePictures();
  frame_ = Framebuffer();
}

void FrameCaptureService::drawInto(std::vector<std::uint8_t>& pixels, const Framebuffer::Window& window,
                                   std::size_t offset, int pitch) {
  frame_.hold(frameWidth(), frameHeight(), window, std::move(pixels), offset, pitch);
  renderer_.render(world_, frame_);
  pixels = frame_.release();
  letGo();
}

bool FrameCaptureService::capturePng(const std::filesystem::path& file, int width, int height) {
  // A square or a strip asked beyond the frame is cut to it.
  const int w = width <= 0 ? frameWidth() : std::min(width, frameWidth());
  const int h = height <= 0 ? frameHeight() : std::min(height, frameHeight());
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)) * 4);
  drawInto(pixels, {0, 0, w, h}, 0, w * 4);
  return app::writePng(file, w, h, pixels.data());
}

bool FrameCaptureService::capture(services::Picture& out, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) {
    engine::log().warn("capture: an empty rectangle {}x{} was asked", width, height);
    return false;
  }
  out.width = width;
  out.height = height;
  out.serial = engine::nextPictureSerial();  // new pixels: never drawn from an old upload
  out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  // Only the asked rectangle is drawn, straight into the picture: rows are
  // asked from the bottom of the frame, the framebuffer's run from the top.
  const int top = frameHeight() - y - height;
  const int left = std::max(0, x), right = std::min(frameWidth(), x + width);
  const int first = std::max(0, top), last = std::min(frameHeight(), top + height);
  if (left >= right || first >= last) {
    letGo();
    return true;
  }
  const std::size_t pitch = static_cast<std::size_t>(width) * 4;
  const std::size_t offset = static_cast<std::size_t>(first - top) * pitch + static_cast<std::size_t>(left - x) * 4;
  drawInto(out.rgba, {left, first, right - left, last - first}, offset, static_cast<int>(pitch));
  for (int row = 0; row < last - first; ++row) {
    std::uint8_t* to = out.rgba.data() + offset + static_cast<std::size_t>(row) * pitch;
    for (int i = 0; i < right - left; ++i) to[i * 4 + 3] = 255;
  }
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
