#include "app/framebuffer.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/png_writer.h"

namespace {

using app::Framebuffer;
using app::Rgba8;

int countCovered(const Framebuffer& fb, const Rgba8& colour) {
  int n = 0;
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) n += fb.pixel(x, y) == colour;
  return n;
}

struct CoverageCase {
  const char* name;
  std::vector<glm::vec2> points;
  int covered;  ///< pixels whose centres lie inside, within the 10x10 framebuffer
};

class FillConvex : public testing::TestWithParam<CoverageCase> {};

TEST_P(FillConvex, CoversThePixelsWhoseCentresLieInside) {
  Framebuffer fb(10, 10);
  fb.clear(engine::Color::black);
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
  const std::array<glm::vec2, 3> a = {glm::vec2(1, 1), glm::vec2(15, 3), glm::vec2(2, 14)};
  const std::array<glm::vec2, 3> b = {glm::vec2(15, 3), glm::vec2(14, 15), glm::vec2(2, 14)};
  fb.fillConvex(a, half);
  fb.fillConvex(b, half);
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
  EXPECT_EQ(fb.pixel(1, 1), (Rgba8{64, 0, 191, 255}));
  fb.fillConvex(all, engine::Color{0.f, 1.f, 0.f, 0.f});
  EXPECT_EQ(fb.pixel(1, 1), (Rgba8{64, 0, 191, 255}));
  // Channels outside 0..1 (an overshooting tween) are clamped.
  fb.fillConvex(all, engine::Color{2.f, -1.f, 0.f, 3.f});
  EXPECT_EQ(fb.pixel(1, 1), (Rgba8{255, 0, 0, 255}));
}

TEST(BlendMaskTest, TintsByCoverageAndClipsAtTheEdges) {
  Framebuffer fb(4, 4);
  fb.clear(engine::Color::black);
  const std::array<std::uint8_t, 4> mask = {255, 0, 128, 255};  // 2x2
  fb.blendMask(3, 3, 2, 2, mask.data(), 2, engine::Color::white);
  EXPECT_EQ(fb.pixel(3, 3), (Rgba8{255, 255, 255, 255}));
  fb.blendMask(-1, -1, 2, 2, mask.data(), 2, engine::Color::white);
  EXPECT_EQ(fb.pixel(0, 0), (Rgba8{255, 255, 255, 255}));  // the mask's last pixel
  fb.blendMask(1, 1, 2, 2, mask.data(), 2, engine::Color::red);
  EXPECT_EQ(fb.pixel(2, 1), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(fb.pixel(1, 2), (Rgba8{128, 0, 0, 255}));
}

TEST(DrawImageTest, MapsTheImageOntoTheParallelogram) {
  app::PixelImage image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  Framebuffer fb(8, 8);
  fb.clear(engine::Color::black);
  fb.drawImage({0, 0}, {8, 0}, {0, 8}, image, engine::Color::white);
  EXPECT_EQ(fb.pixel(1, 1), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(fb.pixel(6, 1), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(fb.pixel(1, 6), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(fb.pixel(6, 6), (Rgba8{255, 255, 255, 255}));
  // Mirrored: the top edge runs right to left.
  fb.drawImage({8, 0}, {-8, 0}, {0, 8}, image, engine::Color{1.f, 1.f, 1.f, 1.f});
  EXPECT_EQ(fb.pixel(6, 1), (Rgba8{255, 0, 0, 255}));
  // Tinted.
  fb.drawImage({0, 0}, {8, 0}, {0, 8}, image, engine::Color{0.5f, 0.5f, 0.5f, 1.f});
  EXPECT_EQ(fb.pixel(6, 6), (Rgba8{128, 128, 128, 255}));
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
  EXPECT_TRUE(std::equal(read->rgba.begin(), read->rgba.end(), fb.data()));
  std::filesystem::remove(file);
}

TEST(PngTest, RefusesWhatIsNotThere) {
  const auto dir = std::filesystem::path(testing::TempDir());
  EXPECT_FALSE(app::readPng(dir / "corvalin_no_such.png").has_value());
  const auto text = dir / "corvalin_not_a.png";
  { std::ofstream(text) << "not a picture"; }
  EXPECT_FALSE(app::readPng(text).has_value());
  std::filesystem::remove(text);
  EXPECT_FALSE(app::writePng(dir / "corvalin_empty.png", Framebuffer(0, 5)));
  EXPECT_FALSE(app::writePng(dir / "no_such_folder" / "x.png", Framebuffer(2, 2)));
}

// The start of a PNG file: its signature and a header chunk declaring the
// size; no pixels follow.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
  const auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (const char ch : bytes) {
      c ^= static_cast<std::uint8_t>(ch);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  const auto be = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  const std::string chunk = "IHDR" + be(width) + be(height) + std::string{8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + chunk + be(crc(chunk));
}

TEST(PngTest, APictureTooLargeToHoldIsRefusedAsABrokenOneIs) {
  const auto dir = std::filesystem::path(testing::TempDir());
  // A whole, valid file, too wide.
  const auto wide = dir / "corvalin_too_wide.png";
  const std::vector<std::uint8_t> row(5000 * 4, 255);
  ASSERT_TRUE(app::writePng(wide, 5000, 1, row.data()));
  EXPECT_FALSE(app::readPng(wide).has_value());
  // One declaring 20000 x 20000 pixels: refused before they are decoded.
  const auto huge = dir / "corvalin_too_large.png";
  { std::ofstream(huge, std::ios::binary) << pngHeader(20000, 20000); }
  EXPECT_FALSE(app::readPng(huge).has_value());
  // The largest the assets hold still reads.
  const auto big = dir / "corvalin_large.png";
  const std::vector<std::uint8_t> pixels(3000 * 1200 * 4, 128);
  ASSERT_TRUE(app::writePng(big, 3000, 1200, pixels.data()));
  const auto read = app::readPng(big);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 3000);
  for (const auto& f : {wide, huge, big}) std::filesystem::remove(f);
}

}  // namespace
