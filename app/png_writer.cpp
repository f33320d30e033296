#include "app/png_writer.h"

#include <png.h>

#include <new>

#include "engine/log.h"

namespace app {
namespace {

// The largest picture read: the assets' largest is 3000 pixels wide, a
// screenshot 1080 x 1920. A file asking for more is refused before its pixels
// are held, as a broken one is.
constexpr png_uint_32 kMaxSide = 4096;
constexpr std::uint64_t kMaxPixels = std::uint64_t{4096} * 2048;

}  // namespace

bool writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) {
    engine::log().error("PNG '{}': nothing to write ({}x{})", file.string(), width, height);
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&image, file.c_str(), 0, rgba, width * 4, nullptr);
  if (!ok) {
    engine::log().error("PNG '{}' not written: {}", file.string(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool writePng(const std::filesystem::path& file, const Framebuffer& framebuffer) {
  return writePng(file, framebuffer.width(), framebuffer.height(), framebuffer.data());
}

std::optional<PixelImage> readPng(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    engine::log().warn("PNG '{}' not read: {}", file.string(), image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  if (image.width > kMaxSide || image.height > kMaxSide ||
      std::uint64_t{image.width} * image.height > kMaxPixels) {
    engine::log().warn("PNG '{}' not read: {}x{} pixels is more than a picture may hold ({} a side, {} in all)",
                       file.string(), image.width, image.height, kMaxSide, kMaxPixels);
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  PixelImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  try {
    out.rgba.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    engine::log().warn("PNG '{}' not read: no memory for {}x{} pixels", file.string(), image.width, image.height);
    png_image_free(&image);
    return std::nullopt;
  }
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    engine::log().warn("PNG '{}' not decoded: {}", file.string(), image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace app
