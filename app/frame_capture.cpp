#include "app/frame_capture.h"

#include <algorithm>
#include <cstring>
#include <malloc.h>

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
  // The heap's free pages go back too: a capture comes at a scene's largest
  // moment (the photo's still is held while its framed cut is drawn).
  malloc_trim(0);
}

void FrameCaptureService::drawInto(std::vector<std::uint8_t>& pixels, const Framebuffer::Window& window,
                                   std::size_t offset, int pitch, int bytesPerPixel) {
  frame_.hold(frameWidth(), frameHeight(), window, std::move(pixels), offset, pitch, bytesPerPixel);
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
  const int frameW = frameWidth(), frameH = frameHeight();
  out.width = width;
  out.height = height;
  out.serial = engine::nextPictureSerial();  // new pixels: never drawn from an old upload
  // Columns beyond the frame's sides are black: named, not held (the photo's
  // square, as tall as a portrait screen, is mostly such sides).
  out.blackLeft = std::clamp(-x, 0, width);
  out.blackRight = std::clamp(x + width - frameW, 0, width - out.blackLeft);
  const int held = out.heldWidth();
  const int channels = out.channels == 3 ? 3 : 4;
  out.channels = channels;
  // The scene since the last capture left freed pages resident; the picture
  // and the draw lists should not stack on top of them.
  malloc_trim(0);
  out.rgba.assign(static_cast<std::size_t>(held) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels), 0);
  if (channels == 4)
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  // Only the asked rectangle is drawn, straight into the picture: rows are
  // asked from the bottom of the frame, the framebuffer's run from the top.
  const int top = frameH - y - height;
  const int left = x + out.blackLeft;
  const int first = std::max(0, top), last = std::min(frameH, top + height);
  if (held <= 0 || first >= last) {
    letGo();
    return true;
  }
  const std::size_t pitch = static_cast<std::size_t>(held) * static_cast<std::size_t>(channels);
  const std::size_t offset = static_cast<std::size_t>(first - top) * pitch;
  drawInto(out.rgba, {left, first, held, last - first}, offset, static_cast<int>(pitch), channels);
  if (channels == 3) return true;
  for (int row = 0; row < last - first; ++row) {
    std::uint8_t* to = out.rgba.data() + offset + static_cast<std::size_t>(row) * pitch;
    for (int i = 0; i < held; ++i) to[i * 4 + 3] = 255;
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
  if (!picture.holdsPixels()) {
    engine::log().warn("capture: the picture for '{}' is empty", file.string());
    return false;
  }
  if (picture.heldWidth() == picture.width && picture.channels == 4)
    return app::writePng(file, picture.width, picture.height, picture.rgba.data());
  // The file holds every pixel, the black sides too, with their alpha: made
  // a row at a time, as a whole copy would stand beside the picture.
  const std::size_t heldPixels = static_cast<std::size_t>(picture.heldWidth());
  const std::size_t channels = static_cast<std::size_t>(picture.channels);
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
  return app::writePngRows(file, picture.width, picture.height, [&](int y, std::uint8_t* row) {
    std::memset(row, 0, rowBytes);
    for (std::size_t i = 3; i < rowBytes; i += 4) row[i] = 255;
    if (heldPixels == 0) return;  // wholly beside the frame: black, and no bytes to read
    const std::uint8_t* from = picture.rgba.data() + static_cast<std::size_t>(y) * heldPixels * channels;
    std::uint8_t* to = row + static_cast<std::size_t>(picture.blackLeft) * 4;
    if (channels == 4) {
      std::memcpy(to, from, heldPixels * 4);
      return;
    }
    for (std::size_t i = 0; i < heldPixels; ++i) std::memcpy(to + i * 4, from + i * 3, 3);
  });
}

}  // namespace app
