/*
 * Rasterises polygons, masks and pictures in software into a byte buffer that holds either a whole
 * frame or one window of it. A shape is cut to rows by rowSpan and to columns by columnSpan, a
 * mask directly, and each covered pixel then goes to blend. blend checks no bounds, so this
 * clipping is what keeps its writes inside the window. Coordinates stay those of the full frame;
 * window_, offset_, pitch_ and bpp_ turn them into byte positions and have to change together, as
 * in resize, hold and release.
 */
#include "app/framebuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace app {
namespace {

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// x * y / 255, rounded, for bytes.
std::uint8_t mul255(int x, int y) {
  // Shifts replace the division: 200 * 128 gives t = 25728, then (25728 + 100) >> 8 = 100, and 255
  // * y gives exactly y.
  const int t = x * y + 128;
  return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

Rgba8 toRgba8(const engine::Color& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Framebuffer::Framebuffer(int width, int height) { resize(width, height); }

void Framebuffer::resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // One zero side empties both, so a frame is never wide but without rows.
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  window_ = {0, 0, width_, height_};
  offset_ = 0;
  bpp_ = 4;
  pitch_ = width_ * 4;
  bytes_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

// The storage's bytes are kept as they are, so drawing blends over what the caller put there.
// `offset` names the first pixel of the window after it is cut to the frame; it is not moved when
// the cut removes columns or rows.
void Framebuffer::hold(int width, int height, Window window, std::vector<std::uint8_t> storage, std::size_t offset,
                       int pitch, int bytesPerPixel) {
  bpp_ = bytesPerPixel == 3 ? 3 : 4;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  // A window of left -10 and width 30 becomes columns 0 to 19: the right edge is taken from the
  // uncut left, not from the clamped one.
  const int left = std::clamp(window.left, 0, width_), top = std::clamp(window.top, 0, height_);
  const int right = std::clamp(window.left + std::max(window.width, 0), left, width_);
  const int bottom = std::clamp(window.top + std::max(window.height, 0), top, height_);
  window_ = {left, top, right - left, bottom - top};
  // An empty window loses its position too, so testing its width alone is enough in rowSpan.
  if (window_.width == 0 || window_.height == 0) window_ = {};
  pitch_ = std::max(pitch, window_.width * bpp_);
  offset_ = offset;
  // The last row needs only its pixels, not a full pitch: 3 rows of 8 four-byte pixels at pitch 40
  // need 2 * 40 + 32 = 112 bytes.
  const std::size_t needed =
      window_.height == 0 ? 0
                          : static_cast<std::size_t>(window_.height - 1) * static_cast<std::size_t>(pitch_) +
                                static_cast<std::size_t>(window_.width) * static_cast<std::size_t>(bpp_);
  if (storage.size() < offset_ + needed) storage.resize(offset_ + needed, 0);
  bytes_ = std::move(storage);
}

// The sizes are zeroed with the bytes, so a later draw or pixel read finds an empty window instead
// of reaching for storage that has left.
std::vector<std::uint8_t> Framebuffer::release() {
  std::vector<std::uint8_t> storage = std::move(bytes_);
  bytes_ = {};
  width_ = height_ = 0;
  window_ = {};
  offset_ = 0;
  pitch_ = 0;
  bpp_ = 4;
  return storage;
}

// Overwrites without blending, alpha included. Bytes before the offset and between the rows' ends
// and the pitch keep their values.
void Framebuffer::clear(const engine::Color& c) {
  const Rgba8 fill = toRgba8(c);
  const std::uint8_t px[4] = {fill.r, fill.g, fill.b, fill.a};
  for (int y = 0; y < window_.height; ++y) {
    std::uint8_t* row = bytes_.data() + offset_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_);
    for (int x = 0; x < window_.width; ++x)
      std::memcpy(row + static_cast<std::size_t>(x) * static_cast<std::size_t>(bpp_), px, static_cast<std::size_t>(bpp_));
  }
}

Rgba8 Framebuffer::pixel(int x, int y) const {
  if (x < window_.left || y < window_.top || x >= window_.left + window_.width || y >= window_.top + window_.height)
    return {};
  const std::uint8_t* p = bytes_.data() + offset_ +
                          static_cast<std::size_t>(y - window_.top) * static_cast<std::size_t>(pitch_) +
                          static_cast<std::size_t>(x - window_.left) * static_cast<std::size_t>(bpp_);
  return {p[0], p[1], p[2], bpp_ == 4 ? p[3] : std::uint8_t{255}};
}

// Source-over with a source colour not yet multiplied by its alpha; (x, y) must lie inside the
// window. Colour 200 at alpha 128 over 100 gives 100 + 50 = 150. The two rounded parts sum to at
// most 255, so the casts lose nothing.
void Framebuffer::blend(int x, int y, const Rgba8& src) {
  if (src.a == 0) return;
  std::uint8_t* d = at(x, y);
  if (src.a == 255) {
    d[0] = src.r;
    d[1] = src.g;
    d[2] = src.b;
    if (bpp_ == 4) d[3] = src.a;
    return;
  }
  const int keep = 255 - src.a;
  d[0] = static_cast<std::uint8_t>(mul255(src.r, src.a) + mul255(d[0], keep));
  d[1] = static_cast<std::uint8_t>(mul255(src.g, src.a) + mul255(d[1], keep));
  d[2] = static_cast<std::uint8_t>(mul255(src.b, src.a) + mul255(d[2], keep));
  if (bpp_ == 4) d[3] = static_cast<std::uint8_t>(src.a + mul255(d[3], keep));
}

bool Framebuffer::rowSpan(std::span<const glm::vec2> points, int& first, int& last) const {
  if (points.size() < 3 || window_.width == 0) return false;
  float minY = std::numeric_limits<float>::max();
  float maxY = std::numeric_limits<float>::lowest();
  for (const glm::vec2& p : points) {
    // One point that is not finite drops the whole shape.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // A row counts when its centre is at or below minY and above maxY. From 2 to 5 this gives
  // ceil(1.5) = 2 and ceil(4.5) - 1 = 4, and a shape starting at 5 begins with row 5.
  first = std::max(window_.top, static_cast<int>(std::ceil(std::max(minY - 0.5f, -1.f))));
  last = std::min(window_.top + window_.height - 1,
                  static_cast<int>(std::ceil(std::min(maxY - 0.5f, static_cast<float>(height_)))) - 1);
  return first <= last;
}

// Takes the leftmost and rightmost crossing of the row's centre line with the edges. That
// describes the row only for a convex polygon; a gap between crossings would be filled.
bool Framebuffer::columnSpan(std::span<const glm::vec2> points, float centreY, int& first, int& last) const {
  float minX = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::vec2& a = points[i];
    const glm::vec2& b = points[(i + 1) % points.size()];
    // Half-open in y so a vertex shared by two edges counts once.
    if ((a.y <= centreY && centreY < b.y) || (b.y <= centreY && centreY < a.y)) {
      // A horizontal edge never passes the half-open test, so the divisor is not zero. From (0, 0)
      // to (4, 8) at height 2, x is 1.
      const float x = a.x + (centreY - a.y) * (b.x - a.x) / (b.y - a.y);
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
    }
  }
  if (minX > maxX) return false;
  // Crossings at 1.2 and 4.7 give columns 1 to 4; a neighbour starting at 4.7 begins with column
  // 5.
  first = std::max(window_.left, static_cast<int>(std::ceil(std::max(minX - 0.5f, -1.f))));
  last = std::min(window_.left + window_.width - 1,
                  static_cast<int>(std::ceil(std::min(maxX - 0.5f, static_cast<float>(width_)))) - 1);
  return first <= last;
}

void Framebuffer::fillConvex(std::span<const glm::vec2> points, const engine::Color& c) {
  const Rgba8 src = toRgba8(c);
  if (src.a == 0) return;
  int firstRow = 0, lastRow = 0;
  if (!rowSpan(points, firstRow, lastRow)) return;
  for (int y = firstRow; y <= lastRow; ++y) {
    int x0 = 0, x1 = 0;
    // A row can be within the vertical span and still cover no pixel centre, or lie beside the
    // window.
    if (!columnSpan(points, static_cast<float>(y) + 0.5f, x0, x1)) continue;
    for (int x = x0; x <= x1; ++x) blend(x, y, src);
  }
}

void Framebuffer::blendMask(int x, int y, int maskWidth, int maskHeight, const std::uint8_t* mask, int maskPitch,
                            const engine::Color& c) {
  Rgba8 src = toRgba8(c);
  if (!mask || src.a == 0) return;
  const std::uint8_t alpha = src.a;
  // The limits are in mask coordinates: with the window at 0 and x = -3, mask column 3 is the
  // first used.
  const int y0 = std::max(0, window_.top - y), y1 = std::min(maskHeight, window_.top + window_.height - y);
  const int x0 = std::max(0, window_.left - x), x1 = std::min(maskWidth, window_.left + window_.width - x);
  for (int my = y0; my < y1; ++my) {
    const std::uint8_t* row = mask + static_cast<std::ptrdiff_t>(my) * maskPitch;
    for (int mx = x0; mx < x1; ++mx)
      if (row[mx] != 0) {
        src.a = mul255(alpha, row[mx]);
        blend(x + mx, y + my, src);
      }
  }
}

// Drawing and sampledRegion share this walk, so the region reported is found with the same
// arithmetic that later reads the pixels. The width and height must be positive, as the clamps
// below need a valid range.
template <bool kRowEnds, class Visit>
void Framebuffer::forSampled(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, int width,
                             int height, Visit&& visit) const {
  const float det = axisU.x * axisV.y - axisU.y * axisV.x;
  // The determinant is the parallelogram's signed area; near zero the shape has no usable inverse
  // and is not drawn.
  if (std::fabs(det) < 1e-6f) return;
  const std::array<glm::vec2, 4> corners = {origin, origin + axisU, origin + axisU + axisV, origin + axisV};
  int firstRow = 0, lastRow = 0;
  if (!rowSpan(corners, firstRow, lastRow)) return;
  for (int y = firstRow; y <= lastRow; ++y) {
    int x0 = 0, x1 = 0;
    const float cy = static_cast<float>(y) + 0.5f;
    if (!columnSpan(corners, cy, x0, x1)) continue;
    const auto sample = [&](int x) {
      const glm::vec2 d = glm::vec2(static_cast<float>(x) + 0.5f, cy) - origin;
      // Solves d = u * axisU + v * axisV for the pixel centre. With axes (100, 0) and (0, 50) and
      // d = (25.5, 10.5), u is 0.255 and v is 0.21, which in a 64 x 32 picture is pixel (16, 6).
      const float u = (d.x * axisV.y - d.y * axisV.x) / det;
      const float v = (axisU.x * d.y - axisU.y * d.x) / det;
      // Rounding can put u or v slightly outside the picture at its edges, so the index is
      // clamped.
      const int sx = std::clamp(static_cast<int>(u * static_cast<float>(width)), 0, width - 1);
      const int sy = std::clamp(static_cast<int>(v * static_cast<float>(height)), 0, height - 1);
      visit(x, y, sx, sy);
    };
    if constexpr (kRowEnds) {
      // Each step of the sample's arithmetic keeps the order of x, so along a
      // row the picture's first and last columns and rows are read at its ends.
      sample(x0);
      if (x1 != x0) sample(x1);
    } else {
      for (int x = x0; x <= x1; ++x) sample(x);
    }
  }
}

// Column numbers refer to the full picture, so with blackLeft 20 its column 25 is read from held
// column 5.
void Framebuffer::drawImage(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV,
                            const PixelImage& image, const engine::Color& tint) {
  if (!image.holdsPixels()) return;
  // The black sides a picture does not hold are drawn as the black they stand for.
  drawSampled(origin, axisU, axisV, image.rgba.data(), image.heldWidth(), image.height, image.blackLeft, 0,
              image.width, image.height, tint, image.blackLeft > 0 || image.blackRight > 0, image.channels);
}

bool Framebuffer::sampledRegion(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, int width,
                                int height, int& left, int& top, int& right, int& bottom) const {
  if (width <= 0 || height <= 0) return false;
  // Every visited column is at least 0, so a right of -1 at the end means nothing was visited. The
  // outputs are meaningful only when the result is true.
  left = top = std::numeric_limits<int>::max();
  right = bottom = -1;
  forSampled<true>(origin, axisU, axisV, width, height, [&](int, int, int sx, int sy) {
    left = std::min(left, sx);
    right = std::max(right, sx);
    top = std::min(top, sy);
    bottom = std::max(bottom, sy);
  });
  return right >= 0;
}

void Framebuffer::drawImagePart(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV,
                                const PixelImage& part, int left, int top, int fullWidth, int fullHeight,
                                const engine::Color& tint) {
  // A part has to carry four bytes per pixel; one with too few bytes draws nothing.
  if (part.width <= 0 || part.height <= 0 ||
      part.rgba.size() < static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height) * 4)
    return;
  drawSampled(origin, axisU, axisV, part.rgba.data(), part.width, part.height, left, top, fullWidth, fullHeight, tint,
              false);
}

void Framebuffer::drawSampled(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV,
                              const std::uint8_t* rgba, int partWidth, int partHeight, int left, int top,
                              int fullWidth, int fullHeight, const engine::Color& tint, bool blackOutside,
                              int channels) {
  if (fullWidth <= 0 || fullHeight <= 0) return;
  const Rgba8 t = toRgba8(tint);
  // The black sides take the tint's alpha, so they fade together with the picture.
  const Rgba8 black{0, 0, 0, t.a};
  forSampled<false>(origin, axisU, axisV, fullWidth, fullHeight, [&](int x, int y, int sx, int sy) {
    const int px = sx - left, py = sy - top;
    if (px < 0 || py < 0 || px >= partWidth || py >= partHeight) {  // outside the part: not held
      if (blackOutside) blend(x, y, black);
      return;
    }
    const std::uint8_t* s = rgba + (static_cast<std::size_t>(py) * static_cast<std::size_t>(partWidth) +
                                    static_cast<std::size_t>(px)) *
                                       static_cast<std::size_t>(channels);
    // Pixels without an alpha byte count as opaque, leaving the tint's alpha alone to decide.
    blend(x, y, {mul255(s[0], t.r), mul255(s[1], t.g), mul255(s[2], t.b), mul255(channels == 4 ? s[3] : 255, t.a)});
  });
}

}  // namespace app
