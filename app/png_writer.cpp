#include "app/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/log.h"

namespace app {
namespace {

// The largest picture read: the assets' largest is 3000 pixels wide, a
// screenshot 1080 x 1920. A file asking for more is refused before its pixels
// are held, as a broken one is.
constexpr png_uint_32 kMaxSide = 4096;
constexpr std::uint64_t kMaxPixels = std::uint64_t{4096} * 2048;

}  // namespace

bool writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba, int pitch) {
  if (width <= 0 || height <= 0 || !rgba) {
    engine::log().error("PNG '{}': nothing to write ({}x{})", file.string(), width, height);
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&image, file.c_str(), 0, rgba, pitch > 0 ? pitch : width * 4, nullptr);
  if (!ok) {
    engine::log().error("PNG '{}' not written: {}", file.string(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool writePngRows(const std::filesystem::path& file, int width, int height,
                  const std::function<void(int y, std::uint8_t* out)>& row) {
  if (width <= 0 || height <= 0 || !row) {
    engine::log().error("PNG '{}': nothing to write ({}x{})", file.string(), width, height);
    return false;
  }
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    engine::log().error("PNG '{}' not written: {}", file.string(), std::strerror(errno));
    return false;
  }
  struct Failure {
    char message[200] = "";
  } failure;
  png_structp png = png_create_write_struct(
      PNG_LIBPNG_VER_STRING, &failure,
      [](png_structp p, png_const_charp message) {
        auto* f = static_cast<Failure*>(png_get_error_ptr(p));
        std::snprintf(f->message, sizeof f->message, "%s", message);
        png_longjmp(p, 1);
      },
      [](png_structp, png_const_charp) {});
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Made before the jump point: a write error jumps back past nothing that owns memory.
  std::vector<png_byte> line;
  bool written = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    line.resize(static_cast<std::size_t>(width) * 4);
    png_init_io(png, out);
    // The chunks and settings of libpng's whole-picture writer, so both give the same file.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      row(y, line.data());
      png_write_row(png, line.data());
    }
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    engine::log().error("PNG '{}' not written: {}", file.string(), written ? std::strerror(errno) : failure.message);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return false;
  }
  return true;
}

bool writePng(const std::filesystem::path& file, const Framebuffer& framebuffer) {
  if (framebuffer.bytesPerPixel() != 4) {
    engine::log().error("PNG '{}' not written: the frame holds no alpha", file.string());
    return false;
  }
  const Framebuffer::Window& held = framebuffer.window();
  return writePng(file, held.width, held.height, framebuffer.data(), framebuffer.pitch());
}

namespace {

// The storage `out` held, emptied, and `out` left as a new picture.
std::vector<std::uint8_t> takeStorage(PixelImage& out) {
  std::vector<std::uint8_t> storage = std::move(out.rgba);
  out = PixelImage();
  storage.clear();
  return storage;
}

}  // namespace

std::optional<PixelImage> readPng(const std::filesystem::path& file) {
  PixelImage out;
  if (!readPng(file, out)) return std::nullopt;
  return out;
}

std::optional<PixelImage> readPngPart(const std::filesystem::path& file, int left, int top, int width, int height) {
  PixelImage out;
  if (!readPngPart(file, left, top, width, height, out)) return std::nullopt;
  return out;
}

bool readPng(const std::filesystem::path& file, PixelImage& out) {
  std::vector<std::uint8_t> storage = takeStorage(out);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    engine::log().warn("PNG '{}' not read: {}", file.string(), image.message);
    png_image_free(&image);
    return false;
  }
  if (image.width > kMaxSide || image.height > kMaxSide ||
      std::uint64_t{image.width} * image.height > kMaxPixels) {
    engine::log().warn("PNG '{}' not read: {}x{} pixels is more than a picture may hold ({} a side, {} in all)",
                       file.string(), image.width, image.height, kMaxSide, kMaxPixels);
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  try {
    storage.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    engine::log().warn("PNG '{}' not read: no memory for {}x{} pixels", file.string(), image.width, image.height);
    png_image_free(&image);
    return false;
  }
  if (!png_image_finish_read(&image, nullptr, storage.data(), 0, nullptr)) {
    engine::log().warn("PNG '{}' not decoded: {}", file.string(), image.message);
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(storage);
  return true;
}

bool readPngPart(const std::filesystem::path& file, int left, int top, int width, int height, PixelImage& into) {
  PixelImage out;
  out.rgba = takeStorage(into);
  if (left < 0 || top < 0 || width <= 0 || height <= 0) return false;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return false;
  // Quiet: a file that fails here is read whole by the caller, which tells of it.
  png_structp png = png_create_read_struct(
      PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
      [](png_structp, png_const_charp) {});
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Made before the jump point: a read error jumps back past nothing that owns memory.
  std::vector<png_byte> row;
  volatile bool read = false;  // set after the jump point
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, in);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    // Only files whose rows are the pixels as they stand: no conversion and
    // no colour space but the one `readPng` gives (sRGB, said or assumed),
    // so the part matches the whole picture's read.
    // (A file marked sRGB reads as also having that space's gamma and primaries.)
    const png_uint_32 space = png_get_valid(png, info, PNG_INFO_sRGB | PNG_INFO_gAMA | PNG_INFO_iCCP | PNG_INFO_cHRM);
    const bool plain = depth == 8 && colour == PNG_COLOR_TYPE_RGBA && interlace == PNG_INTERLACE_NONE &&
                       (space == 0 || (space & PNG_INFO_sRGB) != 0);
    const bool fits = w <= kMaxSide && h <= kMaxSide && std::uint64_t{w} * h <= kMaxPixels &&
                      static_cast<png_uint_32>(left) + static_cast<png_uint_32>(width) <= w &&
                      static_cast<png_uint_32>(top) + static_cast<png_uint_32>(height) <= h;
    bool room = plain && fits;
    if (room) {
      try {
        out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        row.resize(static_cast<std::size_t>(w) * 4);
      } catch (const std::bad_alloc&) {
        room = false;  // the whole read tells of it
      }
    }
    if (room) {
      out.width = width;
      out.height = height;
      // Every row is read, the ones below the part too: a file damaged or cut
      // short anywhere is refused, as the whole read refuses it.
      for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        const png_uint_32 partRow = y - static_cast<png_uint_32>(top);
        if (y >= static_cast<png_uint_32>(top) && partRow < static_cast<png_uint_32>(height))
          std::memcpy(out.rgba.data() + static_cast<std::size_t>(partRow) * static_cast<std::size_t>(width) * 4,
                      row.data() + static_cast<std::size_t>(left) * 4, static_cast<std::size_t>(width) * 4);
      }
      read = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  if (!read) return false;
  into = std::move(out);
  return true;
}

}  // namespace app
