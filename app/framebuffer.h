#pragma once
// An RGBA software framebuffer and its rasteriser: convex polygons by scanline,
// alpha masks and images. Pixel coordinates run from the top-left corner, rows
// top-down (the order of PNG files and window textures); a pixel's centre is
// at (x + 0.5, y + 0.5).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render.h"

namespace app {

struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  bool operator==(const Rgba8&) const = default;
};

/// A colour clamped to 0..1 and scaled to bytes.
Rgba8 toRgba8(const engine::Color& c);

/// Decoded pixels, rows top-down, 4 bytes per pixel (R, G, B, A); the
/// pictures the game makes at run time are drawn as they are.
using PixelImage = engine::Picture;

class Framebuffer {
 public:
  /// The pixels of the frame that are held: columns [left, left + width),
  /// rows [top, top + height).
  struct Window {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };

  Framebuffer() = default;
  Framebuffer(int width, int height);

  /// Holds the whole frame; non-positive sizes give an empty framebuffer.
  void resize(int width, int height);
  /// A `width` x `height` frame of which only `window` (cut to the frame) is
  /// held, in `storage` from byte `offset` on, `pitch` bytes a row; what is
  /// drawn outside it is dropped as what falls beyond the frame's edge is, and
  /// what is drawn inside it is what the whole frame shows there. The storage
  /// is given back by `release`. With `bytesPerPixel` 3 the storage keeps
  /// R, G, B only: what is drawn's colours never depend on the alpha beneath.
  void hold(int width, int height, Window window, std::vector<std::uint8_t> storage, std::size_t offset, int pitch,
            int bytesPerPixel = 4);
  /// The storage, the framebuffer left empty.
  std::vector<std::uint8_t> release();
  int width() const { return width_; }
  int height() const { return height_; }
  const Window& window() const { return window_; }
  /// The window's top-left pixel.
  const std::uint8_t* data() const { return bytes_.data() + offset_; }
  /// Bytes per row.
  int pitch() const { return pitch_; }
  /// 4 (R, G, B, A) but while holding storage of 3.
  int bytesPerPixel() const { return bpp_; }
  /// The bytes held.
  std::size_t capacity() const { return bytes_.capacity(); }

  void clear(const engine::Color& c);
  /// Transparent black outside the window.
  Rgba8 pixel(int x, int y) const;

  /// Blends a convex polygon (either winding) over the framebuffer; fewer
  /// than three points draw nothing. Pixels whose centres lie inside are
  /// covered, so polygons sharing an edge never overlap.
  void fillConvex(std::span<const glm::vec2> points, const engine::Color& c);
  /// Blends `c` through an 8-bit coverage mask whose top-left lands at (x, y).
  void blendMask(int x, int y, int maskWidth, int maskHeight, const std::uint8_t* mask, int maskPitch,
                 const engine::Color& c);
  /// Draws an image on the parallelogram spanned from `origin` (the image's
  /// top-left) by `axisU` (its top edge) and `axisV` (its left edge), nearest
  /// pixel, multiplied by `tint`; a picture's black sides it does not hold
  /// are drawn black.
  void drawImage(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, const PixelImage& image,
                 const engine::Color& tint);
  /// The pixels of a `width` x `height` picture that `drawImage` on this
  /// parallelogram reads: columns [left, right], rows [top, bottom]. False
  /// when it reads none.
  bool sampledRegion(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, int width, int height,
                     int& left, int& top, int& right, int& bottom) const;
  /// As `drawImage` of a `fullWidth` x `fullHeight` picture of which `part`
  /// holds the columns from `left` and the rows from `top`, at least those
  /// `sampledRegion` names.
  void drawImagePart(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, const PixelImage& part,
                     int left, int top, int fullWidth, int fullHeight, const engine::Color& tint);

 private:
  /// Calls `visit(x, y, sx, sy)` for each pixel the parallelogram covers and
  /// the picture's pixel drawn there; with `kRowEnds`, for the first and last
  /// of each row only.
  template <bool kRowEnds, class Visit>
  void forSampled(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, int width, int height,
                  Visit&& visit) const;
  /// Draws the `partWidth` x `partHeight` pixels at `rgba`, the columns
  /// from `left` and rows from `top` of a `fullWidth` x `fullHeight` picture;
  /// what lies outside them is opaque black when `blackOutside`, else left.
  void drawSampled(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, const std::uint8_t* rgba,
                   int partWidth, int partHeight, int left, int top, int fullWidth, int fullHeight,
                   const engine::Color& tint, bool blackOutside, int channels = 4);
  void blend(int x, int y, const Rgba8& src);
  /// The pixel rows [first, last] whose centres the polygon's vertical span covers, clipped.
  bool rowSpan(std::span<const glm::vec2> points, int& first, int& last) const;
  /// The covered pixel columns [first, last] of a row, clipped; false when none.
  bool columnSpan(std::span<const glm::vec2> points, float centreY, int& first, int& last) const;

  std::uint8_t* at(int x, int y) {
    return bytes_.data() + offset_ + static_cast<std::size_t>(y - window_.top) * static_cast<std::size_t>(pitch_) +
           static_cast<std::size_t>(x - window_.left) * static_cast<std::size_t>(bpp_);
  }

  int width_ = 0;
  int height_ = 0;
  Window window_;
  std::vector<std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  int pitch_ = 0;
  int bpp_ = 4;
};

}  // namespace app
