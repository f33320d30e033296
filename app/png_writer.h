#pragma once
// PNG files of RGBA pixels, rows top-down: screenshots out, sprites and checks in.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/framebuffer.h"

namespace app {

/// Writes 8-bit RGBA, `pitch` bytes a row (0: packed rows); false (with a
/// log line) when the size is empty or the file cannot be written.
bool writePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba, int pitch = 0);
/// Writes 8-bit RGBA a row at a time: `row(y, out)` fills row `y`'s
/// `width` * 4 bytes, so no whole picture of 4 bytes a pixel is held. The
/// file is the one `writePng` of the same pixels gives.
bool writePngRows(const std::filesystem::path& file, int width, int height,
                  const std::function<void(int y, std::uint8_t* out)>& row);
/// The pixels the framebuffer holds: its window, the whole frame unless it
/// holds only a part.
bool writePng(const std::filesystem::path& file, const Framebuffer& framebuffer);

/// Any PNG converted to 8-bit RGBA; absent (with a log line) when the file is
/// missing or not a PNG.
std::optional<PixelImage> readPng(const std::filesystem::path& file);
/// Columns [left, left + width) and rows [top, top + height) of an 8-bit RGBA
/// PNG, the same pixels `readPng` gives there, without holding the rest.
/// Absent for files of any other kind or damaged anywhere (read them whole,
/// which tells of it) and for a part beyond the picture.
std::optional<PixelImage> readPngPart(const std::filesystem::path& file, int left, int top, int width, int height);
/// As the two above, into `into`, whose storage is reused: pictures read one
/// after another touch the same memory rather than each its own. False, and
/// `into` left empty, when nothing was read.
bool readPng(const std::filesystem::path& file, PixelImage& into);
bool readPngPart(const std::filesystem::path& file, int left, int top, int width, int height, PixelImage& into);

}  // namespace app
