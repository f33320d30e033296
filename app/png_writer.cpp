#include "app/png_writer.h"

#include <png.h>

#include "engine/log.h"

namespace app {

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
  image.format = PNG_FORMAT_RGBA;
  PixelImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    engine::log().warn("PNG '{}' not decoded: {}", file.string(), image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace app
