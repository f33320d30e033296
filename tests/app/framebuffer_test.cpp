/*
 * Checks the software framebuffer and the PNG reader and writer by drawing small scenes and
 * comparing the resulting pixels. Some tests work out the expected colour by hand. Others draw the
 * same thing two ways, such as split against whole, windowed against full frame, or packed against
 * plain picture, and count the pixels that differ. The helpers at the top serve the counting and
 * the picture comparisons. The PNG tests write into the test temp directory, read back or compare
 * the files, and remove what they wrote.
 */
#include "app/framebuffer.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/png_writer.h"

namespace {

using app::Framebuffer;
using app::Rgba8;

// Relies on a comparison adding 0 or 1, so it counts exact matches. A pixel that is merely close,
// such as a half-blended one, does not count.
int countCovered(const Framebuffer& fb, const Rgba8& colour) {
  int n = 0;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) n += fb.pixel(x, y) == colour;
  return n;
}

// Where a picture is put: its corner, its two sides and its tint.
struct Placing {
  const char* name;
  glm::vec2 origin, axisU, axisV;
  engine::Color tint;
};

// Two pictures that should look alike, each drawn the same way on the same ground.
struct DrawnAlike {
  // A comparison of two blank results would also give 0 here, so callers pair it with one of the
  // other two counts.
  int differ = 0;      ///< pixels where the two differ
  int overGround = 0;  ///< pixels the second changed from the ground
  int black = 0;       ///< pixels of the second that are black
};
// Both buffers get the same size, ground, placing and tint, so a difference can come only from how
// the two pictures are stored. The 24x20 size is repeated in the loops below and must change with
// them.
DrawnAlike drawAlike(const app::PixelImage& first, const app::PixelImage& second, const Placing& p,
                     engine::Color ground) {
  Framebuffer a(24, 20), b(24, 20);
  a.clear(ground);
  b.clear(ground);
  // Read after the clear and before the drawing, so it is the ground as the buffer stores it.
  // Comparing against the float colour would bring in rounding.
  const Rgba8 bare = b.pixel(0, 0);
  a.drawImage(p.origin, p.axisU, p.axisV, first, p.tint);
  b.drawImage(p.origin, p.axisU, p.axisV, second, p.tint);
  DrawnAlike d;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) {
      const Rgba8 px = b.pixel(x, y);
      d.differ += a.pixel(x, y) != px;
      d.overGround += px != bare;
      d.black += px.r == 0 && px.g == 0 && px.b == 0;
    }
  return d;
}

struct CoverageCase {
  const char* name;
  std::vector<glm::vec2> points;
  int covered;  ///< pixels whose centres lie inside, within the 10x10 framebuffer
};

// Carries no state of its own. It only ties the case type to the parameterised test, and each case
// builds a fresh framebuffer.
class FillConvex : public testing::TestWithParam<CoverageCase> {};

TEST_P(FillConvex, CoversThePixelsWhoseCentresLieInside) {
  Framebuffer fb(10, 10);
  fb.clear(engine::Color::black);
  // White on black at full alpha leaves a pixel either fully white or untouched, so the count
  // below is the coverage itself.
  fb.fillConvex(GetParam().points, engine::Color::white);
  EXPECT_EQ(countCovered(fb, Rgba8{255, 255, 255, 255}), GetParam().covered);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FillConvex,
    testing::Values(CoverageCase{"square", {{2, 2}, {6, 2}, {6, 5}, {2, 5}}, 12},
                    CoverageCase{"clockwise_square", {{2, 5}, {6, 5}, {6, 2}, {2, 2}}, 12},
                    // Centres strictly left of the hypotenuse: rows of 3, 2 and 1.
                    CoverageCase{"triangle", {{0, 0}, {4, 0}, {0, 4}}, 6},
                    CoverageCase{"clipped_by_the_edges", {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}, 100},
                    CoverageCase{"off_screen", {{20, 20}, {30, 20}, {30, 30}}, 0},
                    CoverageCase{"two_points", {{1, 1}, {8, 8}}, 0},
                    CoverageCase{"between_pixel_centres", {{2.6f, 2.6f}, {3.4f, 2.6f}, {3.4f, 3.4f}, {2.6f, 3.4f}}, 0}),
    [](const auto& info) { return info.param.name; });

TEST(FillConvexTest, PolygonsSharingAnEdgeNeitherOverlapNorLeaveAGap) {
  Framebuffer fb(16, 16);
  fb.clear(engine::Color::black);
  // Two triangles of one quad with a slanted shared edge, each at half alpha:
  // a doubly covered pixel would come out brighter, a gap black.
  const engine::Color half = engine::Color::white.withAlpha(0.5f);
  // The shared edge runs from (15,3) to (2,14) here and the other way in the second triangle. The
  // rule for centres on an edge must therefore give the pixel to exactly one of them.
  const std::array<glm::vec2, 3> a = {glm::vec2(1, 1), glm::vec2(15, 3), glm::vec2(2, 14)};
  const std::array<glm::vec2, 3> b = {glm::vec2(15, 3), glm::vec2(14, 15), glm::vec2(2, 14)};
  fb.fillConvex(a, half);
  fb.fillConvex(b, half);
  // Filling the quad in one call gives the reference. Comparing with it also catches outer edges
  // that move when the shape is split, not just faults along the seam.
  Framebuffer whole(16, 16);
  whole.clear(engine::Color::black);
  const std::array<glm::vec2, 4> quad = {glm::vec2(1, 1), glm::vec2(15, 3), glm::vec2(14, 15), glm::vec2(2, 14)};
  whole.fillConvex(quad, half);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(fb.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
}

TEST(FillConvexTest, BlendsByAlphaOverWhatIsThere) {
  Framebuffer fb(4, 4);
  fb.clear(engine::Color::blue);
  const std::array<glm::vec2, 4> all = {glm::vec2(0, 0), glm::vec2(4, 0), glm::vec2(4, 4), glm::vec2(0, 4)};
  fb.fillConvex(all, engine::Color{1.f, 0.f, 0.f, 0.25f});
  // A quarter of red over blue: 0.25 x 255 = 63.75 rounds to 64, and 0.75 x 255 = 191.25 rounds to
  // 191. The opaque ground stays opaque.
  EXPECT_EQ(fb.pixel(1, 1), (Rgba8{64, 0, 191, 255}));
  fb.fillConvex(all, engine::Color{0.f, 1.f, 0.f, 0.f});
  // Zero alpha must leave the bytes exactly as they were, with no drift from rounding them again.
  EXPECT_EQ(fb.pixel(1, 1), (Rgba8{64, 0, 191, 255}));
  // Channels outside 0..1 (an overshooting tween) are clamped.
  fb.fillConvex(all, engine::Color{2.f, -1.f, 0.f, 3.f});
  // The colour (2, -1, 0, 3) clamps to (1, 0, 0, 1), an opaque red that hides the earlier blend
  // completely.
  EXPECT_EQ(fb.pixel(1, 1), (Rgba8{255, 0, 0, 255}));
}

TEST(BlendMaskTest, TintsByCoverageAndClipsAtTheEdges) {
  Framebuffer fb(4, 4);
  fb.clear(engine::Color::black);
  const std::array<std::uint8_t, 4> mask = {255, 0, 128, 255};  // 2x2
  // Placed at the last pixel of the 4x4 frame, so just the mask's first value, 255, lands inside.
  // The sixth argument is the distance between mask rows, here equal to the width.
  fb.blendMask(3, 3, 2, 2, mask.data(), 2, engine::Color::white);
  EXPECT_EQ(fb.pixel(3, 3), (Rgba8{255, 255, 255, 255}));
  fb.blendMask(-1, -1, 2, 2, mask.data(), 2, engine::Color::white);
  EXPECT_EQ(fb.pixel(0, 0), (Rgba8{255, 255, 255, 255}));  // the mask's last pixel
  fb.blendMask(1, 1, 2, 2, mask.data(), 2, engine::Color::red);
  // Mask value 0 at column 1, row 0 falls here and must leave the black alone. The two earlier
  // calls touched only the corners (3,3) and (0,0), so both pixels probed here start out black.
  EXPECT_EQ(fb.pixel(2, 1), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(fb.pixel(1, 2), (Rgba8{128, 0, 0, 255}));
}

TEST(DrawImageTest, MapsTheImageOntoTheParallelogram) {
  // Rows run from the top: red and green first, then blue and white. Four different colours let
  // the probes below tell a flip from a swap of the axes.
  app::PixelImage image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  Framebuffer fb(8, 8);
  fb.clear(engine::Color::black);
  // Each image pixel spreads over a 4x4 block. The centre of frame pixel 6 is 6.5 / 8 x 2 = 1.625
  // across the image, so it falls in the second column.
  fb.drawImage({0, 0}, {8, 0}, {0, 8}, image, engine::Color::white);
  EXPECT_EQ(fb.pixel(1, 1), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(fb.pixel(6, 1), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(fb.pixel(1, 6), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(fb.pixel(6, 6), (Rgba8{255, 255, 255, 255}));
  // Mirrored: the top edge runs right to left.
  fb.drawImage({8, 0}, {-8, 0}, {0, 8}, image, engine::Color{1.f, 1.f, 1.f, 1.f});
  // The left-pointing side puts this centre at (8 - 6.5) / 8 = 0.1875 of the width, in the red
  // first column, where the unmirrored draw showed green.
  EXPECT_EQ(fb.pixel(6, 1), (Rgba8{255, 0, 0, 255}));
  // Tinted.
  fb.drawImage({0, 0}, {8, 0}, {0, 8}, image, engine::Color{0.5f, 0.5f, 0.5f, 1.f});
  // White times 0.5 is 127.5, which rounds up to 128.
  EXPECT_EQ(fb.pixel(6, 6), (Rgba8{128, 128, 128, 255}));
}

// A framebuffer holding a window of its frame draws there what the whole
// frame shows, and writes nothing around it: the storage it draws into may be
// a picture whose other pixels are already what they should be.
TEST(FramebufferWindowTest, DrawsWhatTheWholeFrameShowsThereAndNothingAround) {
  constexpr int kW = 23, kH = 17;
  const app::PixelImage picture{3, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255,  //
                                       9, 9, 9, 255, 200, 100, 0, 60, 255, 255, 255, 255}};
  const std::array<std::uint8_t, 12> mask = {255, 0, 128, 255, 40, 90, 10, 255, 0, 77, 200, 255};  // 4x3
  // Shared by the whole frame and every window, so the coordinates are always those of the frame.
  // The shapes run past the frame's edges and have fractional corners, so a window that restarted
  // its sampling at its own corner would show up as differing pixels.
  const auto draw = [&](Framebuffer& fb) {
    fb.clear(engine::Color{0.1f, 0.2f, 0.3f, 1.f});
    const std::array<glm::vec2, 3> tri = {glm::vec2{-4.f, 2.3f}, glm::vec2{30.f, 8.7f}, glm::vec2{5.5f, 19.f}};
    fb.fillConvex(tri, engine::Color{0.9f, 0.4f, 0.1f, 0.6f});
    fb.blendMask(-2, 12, 4, 3, mask.data(), 4, engine::Color{0.2f, 1.f, 0.5f, 0.8f});
    fb.blendMask(19, -1, 4, 3, mask.data(), 4, engine::Color::white);
    fb.drawImage({2.5f, -3.f}, {20.f, 6.f}, {-5.f, 18.f}, picture, engine::Color{1.f, 0.8f, 0.9f, 0.9f});
  };
  Framebuffer whole(kW, kH);
  draw(whole);

  struct Case {
    const char* name;
    Framebuffer::Window window;
    // For the window at (-6,-3) sized 10x8, six columns and three rows are cut off, leaving 4x5 at
    // the origin. A window wholly outside becomes all zeros and does not keep its position.
    Framebuffer::Window held;  ///< what is left of it once cut to the frame
  };
  const Case cases[] = {
      {"the whole frame", {0, 0, kW, kH}, {0, 0, kW, kH}},
      {"inside", {5, 4, 9, 7}, {5, 4, 9, 7}},
      {"over the left and top edges", {-6, -3, 10, 8}, {0, 0, 4, 5}},
      {"over the right and bottom edges", {18, 12, 10, 10}, {18, 12, 5, 5}},
      {"wider than the frame", {-8, 0, kW + 16, kH}, {0, 0, kW, kH}},
      {"one pixel", {22, 16, 1, 1}, {22, 16, 1, 1}},
      {"beyond the frame", {30, 2, 4, 4}, {0, 0, 0, 0}},
  };
  // A marker byte that fills the storage beforehand, so a write outside the window shows up as a
  // changed byte.
  constexpr std::uint8_t kAround = 0xA5;
  // Counted in bytes, so the held pixels begin three pixels into the storage. The bytes before
  // them must survive as well.
  constexpr std::size_t kOffset = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int pitch = (c.window.width + 3) * 4;  // rows padded, as a picture wider than the window is
    // One row more than the window needs, so that a write running past the bottom lands on marker
    // bytes inside the vector.
    std::vector<std::uint8_t> storage(kOffset + static_cast<std::size_t>(pitch) * (c.window.height + 1), kAround);
    Framebuffer part;
    // The storage is moved in here and handed back by release() further down, so the vector must
    // not be read in between.
    part.hold(kW, kH, c.window, std::move(storage), kOffset, pitch);
    EXPECT_EQ(part.window().left, c.held.left);
    EXPECT_EQ(part.window().top, c.held.top);
    EXPECT_EQ(part.window().width, c.held.width);
    EXPECT_EQ(part.window().height, c.held.height);
    draw(part);
    int differ = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inside = x >= c.held.left && x < c.held.left + c.held.width && y >= c.held.top &&
                            y < c.held.top + c.held.height;
        // Pixels of the frame that the window does not hold read as a default Rgba8, and nothing
        // is drawn for them.
        differ += part.pixel(x, y) != (inside ? whole.pixel(x, y) : Rgba8{});
      }
    EXPECT_EQ(differ, 0);
    // The pixel checks come before this, since releasing hands the storage back and leaves the
    // framebuffer empty.
    storage = part.release();
    int written = 0;
    for (std::size_t i = 0; i < storage.size(); ++i) {
      // For bytes before the offset the unsigned subtraction wraps to a huge number. The i >=
      // kOffset test in the next statement keeps those bytes out of the window whatever row and
      // column come out.
      const std::size_t at = i - kOffset, row = at / static_cast<std::size_t>(pitch), col = at % static_cast<std::size_t>(pitch);
      // Rows and columns count from the cut window's corner, not from the one asked for. For the
      // window at (-6,-3) rows stay (10 + 3) x 4 = 52 bytes apart, and the first 16 bytes of each
      // of five rows may change.
      const bool inWindow = i >= kOffset && row < static_cast<std::size_t>(c.held.height) &&
                            col < static_cast<std::size_t>(c.held.width) * 4;
      if (!inWindow) written += storage[i] != kAround;
    }
    EXPECT_EQ(written, 0) << "bytes changed outside the window";
  }
}

// A picture whose black sides are named, not held, draws as the whole
// picture with those columns black does, however it is placed and tinted.
TEST(DrawImageTest, APicturesBlackSidesAreDrawnAsTheBlackTheyStandFor) {
  constexpr int kSide = 3, kHeld = 4, kRows = 5;
  app::PixelImage whole{kSide + kHeld + 2, kRows, {}};
  // The width still counts the named sides, 3 + 4 + 2 = 9, while the stored rows hold only the 4
  // middle pixels.
  app::PixelImage banded{whole.width, kRows, {}};
  banded.blackLeft = kSide;
  banded.blackRight = 2;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < whole.width; ++x) {
      const bool held = x >= kSide && x < kSide + kHeld;
      // The held pixels are translucent, with alpha from 120 to 200, while the sides are opaque
      // black. Mixing up the two kinds of column would change the result.
      const std::uint8_t px[4] = {static_cast<std::uint8_t>(held ? 40 * x : 0),
                                  static_cast<std::uint8_t>(held ? 50 * y : 0), static_cast<std::uint8_t>(held ? 90 : 0),
                                  static_cast<std::uint8_t>(held ? 120 + 20 * y : 255)};
      whole.rgba.insert(whole.rgba.end(), px, px + 4);
      // Pixels are appended row by row, so the held columns of one row sit directly after those of
      // the row before, with no gap for the sides.
      if (held) banded.rgba.insert(banded.rgba.end(), px, px + 4);
    }
  ASSERT_EQ(banded.rgba.size(), static_cast<std::size_t>(kHeld) * kRows * 4);
  const Placing placings[] = {
      {"at its size", {2.f, 3.f}, {9.f, 0.f}, {0.f, 5.f}, engine::Color::white},
      {"scaled up past the edges", {-6.f, -2.f}, {40.f, 0.f}, {0.f, 30.f}, engine::Color{1.f, 0.5f, 0.8f, 0.7f}},
      {"scaled down", {4.f, 4.f}, {5.f, 0.f}, {0.f, 3.f}, engine::Color::white},
      {"turned and flipped", {20.f, 2.f}, {-12.f, 7.f}, {5.f, 14.f}, engine::Color{0.3f, 1.f, 1.f, 0.4f}},
  };
  for (const Placing& p : placings) {
    SCOPED_TRACE(p.name);
    const DrawnAlike d = drawAlike(whole, banded, p, engine::Color{0.2f, 0.6f, 0.4f, 1.f});
    EXPECT_EQ(d.differ, 0);
    // The other placings have a translucent tint, which mixes the ground into the sides so they
    // are no longer pure black. Only the opaque white tint can be checked this way.
    if (p.tint == engine::Color::white) {
      EXPECT_GT(d.black, 0) << "the sides show";
    }
  }
  // Sides that leave fewer held pixels than named draw nothing, as any picture short of pixels.
  banded.rgba.resize(banded.rgba.size() - 4);
  Framebuffer c(24, 20);
  c.clear(engine::Color::white);
  c.drawImage({0.f, 0.f}, {24.f, 0.f}, {0.f, 20.f}, banded, engine::Color::white);
  // The centre maps to 12.5 / 24 x 9 = 4.7, a held column, so drawing the shortened picture would
  // have coloured this pixel.
  EXPECT_EQ(c.pixel(12, 10), (Rgba8{255, 255, 255, 255}));
}

// An opaque picture kept without its alpha (a photo's still) draws exactly as
// the same picture with it, its black sides too, whatever the tint.
TEST(DrawImageTest, AnOpaquePictureKeptWithoutItsAlphaDrawsAsWithIt) {
  constexpr int kWide = 9, kRows = 5;
  // Side 0 stores all nine columns and side 2 only the middle five, so three-byte pixels are tried
  // both with and without named black columns.
  for (const int side : {0, 2}) {
    SCOPED_TRACE(side);
    app::PixelImage rgba{kWide, kRows, {}}, rgb{kWide, kRows, {}};
    rgba.blackLeft = rgb.blackLeft = side;
    rgba.blackRight = rgb.blackRight = side;
    // Tells the picture that its pixels take three bytes. It has to agree with the three bytes
    // appended per pixel below.
    rgb.channels = 3;
    for (int y = 0; y < kRows; ++y)
      for (int x = side; x < kWide - side; ++x) {
        const std::uint8_t px[4] = {static_cast<std::uint8_t>(25 * x + 7), static_cast<std::uint8_t>(45 * y + 3),
                                    static_cast<std::uint8_t>(200 - 11 * x), 255};
        rgba.rgba.insert(rgba.rgba.end(), px, px + 4);
        rgb.rgba.insert(rgb.rgba.end(), px, px + 3);
      }
    // Ensures the three-byte picture counts as complete. Otherwise the comparison would be about a
    // picture that draws nothing.
    ASSERT_TRUE(rgb.holdsPixels());
    const Placing placings[] = {
        {"at its size", {2.f, 3.f}, {9.f, 0.f}, {0.f, 5.f}, engine::Color::white},
        {"scaled up, tinted, translucent", {-6.f, -2.f}, {40.f, 0.f}, {0.f, 30.f}, engine::Color{1.f, 0.5f, 0.8f, 0.7f}},
        {"turned and flipped", {20.f, 2.f}, {-12.f, 7.f}, {5.f, 14.f}, engine::Color{0.3f, 1.f, 1.f, 0.4f}},
    };
    for (const Placing& p : placings) {
      SCOPED_TRACE(p.name);
      const DrawnAlike d = drawAlike(rgba, rgb, p, engine::Color{0.2f, 0.6f, 0.4f, 0.5f});
      EXPECT_EQ(d.differ, 0);
      // Guards against two blank results agreeing. At its own size the picture covers 9 x 5 = 45
      // pixels, so more than 20 is well within reach.
      EXPECT_GT(d.overGround, 20);
    }
  }
}

// A frame drawn into storage of three bytes a pixel has the colours the same
// frame has drawn whole, translucent layers included.
TEST(FramebufferWindowTest, StorageWithoutAlphaGetsTheColoursOfTheWholeFrame) {
  constexpr int kW = 16, kH = 12;
  const auto paint = [](Framebuffer& fb) {
    fb.clear(engine::Color{0.1f, 0.2f, 0.3f, 1.f});
    const std::array<glm::vec2, 3> tri = {glm::vec2(1, 1), glm::vec2(15, 2), glm::vec2(4, 11)};
    fb.fillConvex(tri, engine::Color{0.9f, 0.4f, 0.1f, 0.6f});
    const std::array<glm::vec2, 4> quad = {glm::vec2(6, 0), glm::vec2(14, 0), glm::vec2(14, 9), glm::vec2(6, 9)};
    fb.fillConvex(quad, engine::Color{0.2f, 0.8f, 0.9f, 0.35f});
  };
  Framebuffer whole(kW, kH);
  paint(whole);
  const Framebuffer::Window window{3, 2, 10, 8};
  Framebuffer part;
  // Rows are packed with no padding: 10 x 3 = 30 bytes each, 240 in all. The last argument is the
  // bytes per pixel and must match the pitch and the size of the storage.
  part.hold(kW, kH, window, std::vector<std::uint8_t>(static_cast<std::size_t>(window.width) * window.height * 3), 0,
            window.width * 3, 3);
  paint(part);
  EXPECT_EQ(part.bytesPerPixel(), 3);
  const std::vector<std::uint8_t> held = part.release();
  ASSERT_EQ(held.size(), static_cast<std::size_t>(window.width) * window.height * 3);
  int differ = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x) {
      // The whole frame is read in frame coordinates and the released bytes in window coordinates,
      // so byte 0 belongs to frame pixel (3,2).
      const Rgba8 w = whole.pixel(window.left + x, window.top + y);
      const std::uint8_t* p = &held[(static_cast<std::size_t>(y) * window.width + x) * 3];
      differ += p[0] != w.r || p[1] != w.g || p[2] != w.b;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(part.bytesPerPixel(), 4) << "released, it is an empty frame again";
}

TEST(PngTest, RoundTripsSizeAndPixels) {
  Framebuffer fb(7, 3);
  fb.clear(engine::Color{0.f, 0.f, 0.f, 1.f});
  const std::array<glm::vec2, 3> tri = {glm::vec2(0, 0), glm::vec2(7, 0), glm::vec2(0, 3)};
  fb.fillConvex(tri, engine::Color{1.f, 0.5f, 0.f, 1.f});
  const auto file = std::filesystem::path(testing::TempDir()) / "corvalin_round_trip.png";
  ASSERT_TRUE(app::writePng(file, fb));
  const auto read = app::readPng(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 7);
  EXPECT_EQ(read->height, 3);
  ASSERT_EQ(read->rgba.size(), 7u * 3u * 4u);
  // Reads 84 bytes straight through from data(), which relies on this framebuffer keeping its rows
  // of 28 bytes without padding.
  EXPECT_TRUE(std::equal(read->rgba.begin(), read->rgba.end(), fb.data()));
  std::filesystem::remove(file);
}

// A framebuffer holding a part of its frame in padded rows writes that part.
TEST(PngTest, AFramebufferHoldingAPartWritesThatPart) {
  constexpr int kW = 9, kH = 7;
  const Framebuffer::Window window{2, 3, 5, 3};
  // Each row takes 28 bytes, of which the first 20 are pixels. A writer that took the rows as
  // packed would put padding into the picture from the second row on.
  const int pitch = (window.width + 2) * 4;
  Framebuffer whole(kW, kH), part;
  part.hold(kW, kH, window, std::vector<std::uint8_t>(static_cast<std::size_t>(pitch) * window.height, 0x5A), 0, pitch);
  for (Framebuffer* fb : {&whole, &part}) {
    fb->clear(engine::Color{0.1f, 0.2f, 0.9f, 1.f});
    const std::array<glm::vec2, 3> tri = {glm::vec2(0, 0), glm::vec2(9, 1), glm::vec2(1, 7)};
    fb->fillConvex(tri, engine::Color{1.f, 0.5f, 0.f, 1.f});
  }
  const auto file = std::filesystem::path(testing::TempDir()) / "corvalin_part.png";
  ASSERT_TRUE(app::writePng(file, part));
  const auto read = app::readPng(file);
  // Removed before the assertions, so a failing one does not leave the file behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->width, window.width);
  ASSERT_EQ(read->height, window.height);
  int differ = 0;
  for (int y = 0; y < window.height; ++y)
    for (int x = 0; x < window.width; ++x) {
      const std::uint8_t* p = &read->rgba[(static_cast<std::size_t>(y) * window.width + x) * 4];
      differ += Rgba8{p[0], p[1], p[2], p[3]} != whole.pixel(window.left + x, window.top + y);
    }
  EXPECT_EQ(differ, 0);
}

// A picture written a row at a time is the file of the whole picture, byte
// for byte: flat and noisy pixels (several data chunks), one row, one column.
TEST(PngTest, APictureWrittenRowByRowIsTheFileOfTheWholePicture) {
  struct Case {
    const char* name;
    int width, height;
    bool noisy;
  };
  const Case cases[] = {{"flat", 40, 30, false}, {"noisy", 300, 200, true}, {"one row", 257, 1, true},
                        {"one column", 1, 90, true}};
  const auto dir = std::filesystem::path(testing::TempDir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 4);
    // The fixed seed gives the same bytes on each run. The unsigned multiplication wraps by
    // definition, and the top byte is used because the low bits of such a sequence repeat quickly.
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
      noise = noise * 1664525u + 1013904223u;
      rgba[i] = c.noisy ? static_cast<std::uint8_t>(noise >> 24) : static_cast<std::uint8_t>(i % 4 == 3 ? 255 : 90);
    }
    const auto whole = dir / "corvalin_whole.png", rows = dir / "corvalin_rows.png";
    ASSERT_TRUE(app::writePng(whole, c.width, c.height, rgba.data()));
    const std::size_t rowBytes = static_cast<std::size_t>(c.width) * 4;
    // The callback must fill the whole of row y, width x 4 bytes, into the buffer it is given.
    // Here it copies that row from the picture used for the other file.
    ASSERT_TRUE(app::writePngRows(rows, c.width, c.height, [&](int y, std::uint8_t* out) {
      std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes), rowBytes, out);
    }));
    const auto bytes = [](const std::filesystem::path& f) {
      std::ifstream in(f, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string expected = bytes(whole);
    EXPECT_FALSE(expected.empty());
    // Byte equality is stricter than equal pixels: compression and chunk boundaries must also
    // match, so both writers have to feed the encoder alike.
    EXPECT_EQ(bytes(rows), expected);
    std::filesystem::remove(whole);
    std::filesystem::remove(rows);
  }
  // Nothing to write, or nowhere to write it: false, and no file is left.
  const auto fill = [](int, std::uint8_t*) {};
  EXPECT_FALSE(app::writePngRows(dir / "corvalin_rows_empty.png", 0, 4, fill));
  EXPECT_FALSE(std::filesystem::exists(dir / "corvalin_rows_empty.png"));
  EXPECT_FALSE(app::writePngRows(dir / "no_such_folder" / "x.png", 2, 2, fill));
}

TEST(PngTest, RefusesWhatIsNotThere) {
  const auto dir = std::filesystem::path(testing::TempDir());
  EXPECT_FALSE(app::readPng(dir / "corvalin_no_such.png").has_value());
  const auto text = dir / "corvalin_not_a.png";
  { std::ofstream(text) << "not a picture"; }
  // The stream that wrote the text was a temporary, so the file is flushed and closed before it is
  // read here.
  EXPECT_FALSE(app::readPng(text).has_value());
  std::filesystem::remove(text);
  EXPECT_FALSE(app::writePng(dir / "corvalin_empty.png", Framebuffer(0, 5)));
  EXPECT_FALSE(app::writePng(dir / "no_such_folder" / "x.png", Framebuffer(2, 2)));
}

// The start of a PNG file: its signature and a header chunk declaring the
// size; no pixels follow.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
  // The bitwise form of the CRC that PNG uses. Subtracting the low bit from 0 gives a mask of all
  // ones or all zeros, so the polynomial is applied only when that bit is set.
  const auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (const char ch : bytes) {
      // The cast stops a char of 0x80 or above from being sign-extended into the upper bits where
      // char is signed.
      c ^= static_cast<std::uint8_t>(ch);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  // PNG stores numbers with the high byte first, so 20000, or 0x4E20, becomes the bytes 00 00 4E
  // 20.
  const auto be = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // The five closing bytes are bit depth 8, colour type 6 (RGBA), and zeros for compression,
  // filter and interlace.
  const std::string chunk = "IHDR" + be(width) + be(height) + std::string{8, 6, 0, 0, 0};
  // The length 13 counts only the data: two four-byte sizes and five single bytes. The checksum
  // also covers the four letters of the type, but not the length.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + chunk + be(crc(chunk));
}

TEST(PngTest, APictureTooLargeToHoldIsRefusedAsABrokenOneIs) {
  const auto dir = std::filesystem::path(testing::TempDir());
  // A whole, valid file, too wide.
  const auto wide = dir / "corvalin_too_wide.png";
  // One row of 20,000 bytes is far smaller than the picture accepted below, so the refusal must
  // come from the width and not from the total size.
  const std::vector<std::uint8_t> row(5000 * 4, 255);
  ASSERT_TRUE(app::writePng(wide, 5000, 1, row.data()));
  EXPECT_FALSE(app::readPng(wide).has_value());
  // One declaring 20000 x 20000 pixels: refused before they are decoded.
  const auto huge = dir / "corvalin_too_large.png";
  { std::ofstream(huge, std::ios::binary) << pngHeader(20000, 20000); }
  EXPECT_FALSE(app::readPng(huge).has_value());
  // The largest the assets hold still reads.
  const auto big = dir / "corvalin_large.png";
  // 3000 x 1200 x 4 = 14,400,000 bytes. Together with the 5000-wide file this brackets the limit,
  // so a change to the limit must keep this size readable.
  const std::vector<std::uint8_t> pixels(3000 * 1200 * 4, 128);
  ASSERT_TRUE(app::writePng(big, 3000, 1200, pixels.data()));
  const auto read = app::readPng(big);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 3000);
  for (const auto& f : {wide, huge, big}) std::filesystem::remove(f);
}

}  // namespace
