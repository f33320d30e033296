// The window's painter groups a frame's polygons and images into few
// submissions through an atlas: whatever it groups, the picture keeps the
// painting order, and images beyond the atlas's room still draw.
#include "app/sdl_painter.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <array>
#include <functional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "app/text_painter.h"

namespace {

using app::Rgba8;

constexpr int kSize = 200;

app::PixelImage solid(int width, int height, Rgba8 colour, bool cached = true) {
  app::PixelImage image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = colour.r;
    image.rgba[i + 1] = colour.g;
    image.rgba[i + 2] = colour.b;
    image.rgba[i + 3] = colour.a;
  }
  image.serial = cached ? app::nextImageSerial() : 0;
  return image;
}

std::array<glm::vec2, 4> square(float x, float y, float side) {
  return {glm::vec2(x, y), glm::vec2(x + side, y), glm::vec2(x + side, y + side), glm::vec2(x, y + side)};
}

std::string show(const Rgba8& p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

bool near(const Rgba8& a, const Rgba8& b) {
  return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

/// An SDL software renderer on a surface, and the framebuffer painter beside it.
class SdlPainterTest : public testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    painter = std::make_unique<app::SdlPainter>(renderer);
  }
  void TearDown() override {
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  /// Paints one frame both ways.
  void frame(const std::function<void(app::Painter&)>& paint) {
    painter->begin(kSize, kSize, true);
    painter->clear(engine::Color::black);
    paint(*painter);
    painter->finish();
    SDL_RenderFlush(renderer);
    fb.clear(engine::Color::black);
    paint(software);
  }

  Rgba8 window(int x, int y) const {
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  /// The whole window as the last frame left it.
  std::vector<Rgba8> windowPixels() const {
    std::vector<Rgba8> all;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) all.push_back(window(x, y));
    return all;
  }

  /// How many of the window's pixels differ from those of an earlier frame.
  int pixelsChangedFrom(const std::vector<Rgba8>& earlier) const {
    const std::vector<Rgba8> now = windowPixels();
    int differ = 0;
    for (std::size_t i = 0; i < now.size(); ++i) differ += now[i] != earlier[i];
    return differ;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<app::SdlPainter> painter;
  app::Framebuffer fb{kSize, kSize};
  app::FramebufferPainter software{fb};
};

TEST_F(SdlPainterTest, OverlappingItemsKeepThePaintingOrderHoweverTheyAreGrouped) {
  const app::PixelImage green = solid(8, 8, {0, 200, 0, 255});
  const app::PixelImage blue = solid(16, 4, {0, 0, 220, 255});
  const app::PixelImage yellow = solid(4, 4, {230, 220, 0, 255});
  // A staircase down the diagonal, each item over the one before: flat and
  // image, small and large, opaque and translucent, one reaching off the left edge.
  frame([&](app::Painter& p) {
    p.fillConvex(square(0.f, 0.f, 200.f), engine::Color{0.4f, 0.4f, 0.4f});
    p.drawImage({10.f, 10.f}, {40.f, 0.f}, {0.f, 40.f}, green, engine::Color::white);
    p.fillConvex(square(30.f, 30.f, 40.f), engine::Color{0.9f, 0.1f, 0.1f});
    p.drawImage({50.f, 50.f}, {40.f, 0.f}, {0.f, 40.f}, blue, engine::Color::white);
    p.fillConvex(square(70.f, 70.f, 40.f), engine::Color{1.f, 1.f, 1.f, 0.5f});
    p.fillConvex(square(100.f, -50.f, 150.f), engine::Color{0.f, 0.f, 0.f, 0.5f});
    p.drawImage({150.f, 150.f}, {40.f, 0.f}, {0.f, 40.f}, yellow, engine::Color{1.f, 1.f, 1.f, 0.5f});
    p.fillConvex(square(-20.f, 150.f, 40.f), engine::Color{0.9f, 0.1f, 0.1f});
    p.fillConvex(square(400.f, 400.f, 40.f), engine::Color::white);  // wholly outside
  });
  const glm::ivec2 points[] = {{5, 5},     {15, 15},   {35, 35},  {55, 55},   {75, 75},  {95, 95},
                               {120, 40},  {105, 105}, {160, 160}, {185, 185}, {5, 170},  {60, 150}};
  for (const glm::ivec2& at : points)
    EXPECT_TRUE(near(window(at.x, at.y), fb.pixel(at.x, at.y)))
        << "at " << at.x << "," << at.y << ": " << show(window(at.x, at.y)) << " against " << show(fb.pixel(at.x, at.y));
  // The first polygon, over the whole viewport, is the clear; the other large
  // ones keep submissions of their own; the small items between them share the atlas's.
  EXPECT_EQ(painter->batches(), 3);
}

TEST_F(SdlPainterTest, PolygonsOverTheWholeViewportPaintWhatBlendingThemWould) {
  const app::PixelImage green = solid(8, 8, {0, 200, 0, 255});
  const std::array<glm::vec2, 4> whole = square(0.f, 0.f, 200.f);
  // Larger than the viewport, turned a little: still over all of it.
  const std::array<glm::vec2, 4> tilted = {glm::vec2(-60.f, -20.f), glm::vec2(240.f, -60.f), glm::vec2(260.f, 240.f),
                                           glm::vec2(-40.f, 260.f)};
  // One corner of the viewport left out.
  const std::array<glm::vec2, 4> almost = {glm::vec2(0.f, 0.f), glm::vec2(200.f, 0.f), glm::vec2(200.f, 190.f),
                                           glm::vec2(0.f, 200.f)};
  struct Case {
    const char* name;
    std::span<const glm::vec2> cover;
    engine::Color color;
    int batches;  ///< of the frame: the items under it, then what is over it
  };
  const Case cases[] = {
      {"an opaque one hides what is under it", whole, engine::Color{0.2f, 0.3f, 0.4f}, 1},
      {"a black veil darkens what is under it", whole, engine::Color{0.f, 0.f, 0.f, 0.45f}, 3},
      {"a tilted veil beyond the edges", tilted, engine::Color{0.f, 0.f, 0.f, 0.6f}, 3},
      {"a coloured veil is blended", whole, engine::Color{0.2f, 0.f, 0.5f, 0.5f}, 4},
      {"a veil short of a corner is blended", almost, engine::Color{0.f, 0.f, 0.f, 0.5f}, 4},
  };
  for (const Case& c : cases) {
    frame([&](app::Painter& p) {
      p.fillConvex(square(20.f, 20.f, 120.f), engine::Color{0.9f, 0.6f, 0.1f});
      p.fillConvex(square(60.f, 60.f, 40.f), engine::Color{1.f, 1.f, 1.f, 0.5f});
      p.drawImage({100.f, 100.f}, {60.f, 0.f}, {0.f, 60.f}, green, engine::Color{1.f, 1.f, 1.f, 0.75f});
      p.fillConvex(c.cover, c.color);
      p.fillConvex(square(150.f, 20.f, 30.f), engine::Color{0.1f, 0.2f, 0.9f});  // over the veil
    });
    for (const glm::ivec2 at : {glm::ivec2(5, 5), glm::ivec2(30, 30), glm::ivec2(80, 80), glm::ivec2(120, 120),
                                glm::ivec2(190, 195), glm::ivec2(165, 35)})
      EXPECT_TRUE(near(window(at.x, at.y), fb.pixel(at.x, at.y)))
          << c.name << ", at " << at.x << "," << at.y << ": " << show(window(at.x, at.y)) << " against "
          << show(fb.pixel(at.x, at.y));
    EXPECT_EQ(painter->batches(), c.batches) << c.name;
  }
}

TEST_F(SdlPainterTest, TranslucentPanelsOverTheClearAloneArePaintedAsTheirBlend) {
  // Two panels side by side over nothing but the clear, then one across both.
  frame([&](app::Painter& p) {
    p.fillConvex(square(10.f, 10.f, 80.f), engine::Color{0.1f, 0.2f, 0.6f, 0.85f});
    p.fillConvex(square(110.f, 10.f, 80.f), engine::Color{0.9f, 0.5f, 0.1f, 0.6f});
    p.fillConvex(square(50.f, 50.f, 100.f), engine::Color{1.f, 1.f, 1.f, 0.5f});
  });
  for (const glm::ivec2 at : {glm::ivec2(20, 20), glm::ivec2(180, 20), glm::ivec2(70, 70), glm::ivec2(130, 70),
                              glm::ivec2(100, 120), glm::ivec2(5, 195)})
    EXPECT_TRUE(near(window(at.x, at.y), fb.pixel(at.x, at.y)))
        << "at " << at.x << "," << at.y << ": " << show(window(at.x, at.y)) << " against " << show(fb.pixel(at.x, at.y));
  // The first two share one opaque submission; the third over them blends.
  EXPECT_EQ(painter->batches(), 2);
}

TEST_F(SdlPainterTest, AWallOfSmallOpaqueFacesLeavesTheAtlasBatchAndKeepsItsPlace) {
  const app::PixelImage green = solid(8, 8, {0, 200, 0, 255});
  const app::PixelImage blue = solid(4, 4, {0, 0, 220, 255});
  struct Case {
    const char* name;
    int across, down;
    int glassAfter;  ///< faces painted before a translucent one over the wall; -1: none
    int batches;
  };
  // Small opaque squares side by side in a grid, as a tower's faces are, and
  // maybe a translucent one among them.
  const auto wall = [](app::Painter& p, const Case& c) {
    for (int y = 0; y < c.down; ++y)
      for (int x = 0; x < c.across; ++x) {
        if (y * c.across + x == c.glassAfter) p.fillConvex(square(30.f, 25.f, 40.f), engine::Color{1.f, 0.9f, 0.2f, 0.5f});
        p.fillConvex(square(20.f + static_cast<float>(x) * 14.f, 20.f + static_cast<float>(y) * 14.f, 12.f),
                     engine::Color{0.2f + 0.05f * static_cast<float>(x), 0.3f, 0.8f - 0.1f * static_cast<float>(y)});
      }
  };
  const Case cases[] = {
      // Together they cover more than a small polygon may: a batch of their own between the images'.
      {"a wall of faces between images", 10, 4, -1, 3},
      // A few small ones stay in the atlas's batch.
      {"a few faces between images", 3, 1, -1, 1},
      // Over the faces before it and under those after: it parts the run, and blends.
      {"a translucent face amid the wall", 10, 4, 20, 5},
  };
  for (const Case& c : cases) {
    frame([&](app::Painter& p) {
      // Under the wall, reaching out of it; then over it, opaque and translucent.
      p.drawImage({10.f, 10.f}, {60.f, 0.f}, {0.f, 60.f}, green, engine::Color::white);
      wall(p, c);
      p.drawImage({40.f, 40.f}, {30.f, 0.f}, {0.f, 30.f}, blue, engine::Color::white);
      p.fillConvex(square(60.f, 30.f, 20.f), engine::Color{1.f, 1.f, 1.f, 0.5f});
    });
    for (int y = 5; y < 90; y += 3)
      for (int x = 5; x < 170; x += 3)
        ASSERT_TRUE(near(window(x, y), fb.pixel(x, y)))
            << c.name << ", at " << x << "," << y << ": " << show(window(x, y)) << " against " << show(fb.pixel(x, y));
    EXPECT_EQ(painter->batches(), c.batches) << c.name;
  }
}

// A picture whose black sides are named, not held (the photo's still), shows
// in the window exactly as the whole picture with those columns black does.
TEST_F(SdlPainterTest, APicturesBlackSidesShowBlackInTheWindow) {
  constexpr int kWide = 30, kRows = 10, kSide = 8;
  app::PixelImage whole = solid(kWide, kRows, {0, 0, 0, 255});
  app::PixelImage banded = solid(kWide - 2 * kSide, kRows, {0, 0, 0, 255});
  banded.width = kWide;
  banded.blackLeft = banded.blackRight = kSide;
  for (int y = 0; y < kRows; ++y)
    for (int x = kSide; x < kWide - kSide; ++x) {
      const std::uint8_t px[4] = {static_cast<std::uint8_t>(15 * x), static_cast<std::uint8_t>(25 * y), 200, 255};
      std::copy_n(px, 4, &whole.rgba[(static_cast<std::size_t>(y) * kWide + x) * 4]);
      std::copy_n(px, 4, &banded.rgba[(static_cast<std::size_t>(y) * (kWide - 2 * kSide) + (x - kSide)) * 4]);
    }
  // The same held without its alpha, as a photo's still is.
  app::PixelImage bandedRgb = banded;
  bandedRgb.channels = 3;
  bandedRgb.serial = app::nextImageSerial();
  bandedRgb.rgba.clear();
  for (std::size_t i = 0; i < banded.rgba.size(); i += 4)
    bandedRgb.rgba.insert(bandedRgb.rgba.end(), banded.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                          banded.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
  const auto draw = [](const app::PixelImage& picture) {
    return [&picture](app::Painter& p) {
      p.fillConvex(square(0.f, 0.f, 200.f), engine::Color{0.2f, 0.5f, 0.3f});
      p.drawImage({10.f, 40.f}, {180.f, 0.f}, {0.f, 60.f}, picture, engine::Color::white);
    };
  };
  frame(draw(whole));
  const std::vector<Rgba8> expected = windowPixels();
  for (const app::PixelImage* picture : {&banded, &bandedRgb}) {
    SCOPED_TRACE(picture->channels);
    frame(draw(*picture));
    EXPECT_EQ(pixelsChangedFrom(expected), 0);
  }
  EXPECT_EQ(window(15, 70), (Rgba8{0, 0, 0, 255})) << "the left side is black";
  EXPECT_TRUE(near(window(100, 70), fb.pixel(100, 70)));
}

// A picture held whole without its alpha (the home's frozen backdrop) shows in
// the window as the same picture with it, packed with others or on its own.
TEST_F(SdlPainterTest, AWholePictureKeptWithoutItsAlphaShowsAsWithIt) {
  struct Case {
    const char* name;
    int wide, rows;
  };
  const Case cases[] = {{"small enough to share the atlas", 30, 10}, {"taller than the atlas takes", 30, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::PixelImage rgba = solid(c.wide, c.rows, {0, 0, 0, 255});
    app::PixelImage rgb = rgba;
    rgb.channels = 3;
    rgb.serial = app::nextImageSerial();
    rgb.rgba.clear();
    for (int y = 0; y < c.rows; ++y)
      for (int x = 0; x < c.wide; ++x) {
        const std::uint8_t px[4] = {static_cast<std::uint8_t>(8 * x), static_cast<std::uint8_t>(y * 255 / c.rows),
                                    static_cast<std::uint8_t>(255 - 8 * x), 255};
        std::copy_n(px, 4, &rgba.rgba[(static_cast<std::size_t>(y) * c.wide + x) * 4]);
        rgb.rgba.insert(rgb.rgba.end(), px, px + 3);
      }
    const auto draw = [](const app::PixelImage& picture) {
      return [&picture](app::Painter& p) {
        p.fillConvex(square(0.f, 0.f, 200.f), engine::Color{0.2f, 0.5f, 0.3f});
        p.drawImage({10.f, 20.f}, {180.f, 0.f}, {0.f, 160.f}, picture, engine::Color::white);
      };
    };
    frame(draw(rgba));
    const std::vector<Rgba8> expected = windowPixels();
    frame(draw(rgb));
    EXPECT_EQ(pixelsChangedFrom(expected), 0);
    EXPECT_NE(window(20, 30), window(180, 170)) << "the picture shows, not one shade";
  }
}

TEST_F(SdlPainterTest, ImagesBeyondTheAtlasRoomStillDraw) {
  // Each frame draws twelve images of the atlas's largest height, more than
  // it holds at once, in a grid of cells, and one image whose pixels change.
  constexpr int kImages = 12;
  std::vector<app::PixelImage> first, second;
  for (int i = 0; i < kImages; ++i) {
    const auto shade = static_cast<std::uint8_t>(40 + i * 17);
    first.push_back(solid(512, 512, {shade, 0, 100, 255}));
    second.push_back(solid(512, 512, {0, shade, 100, 255}));
  }
  app::PixelImage changing = solid(4, 4, {10, 10, 10, 255}, false);
  const auto cell = [](int i) { return glm::vec2(static_cast<float>(i % 4) * 50.f, static_cast<float>(i / 4) * 50.f); };
  for (int round = 0; round < 3; ++round) {
    const std::vector<app::PixelImage>& images = round == 1 ? second : first;
    changing = solid(4, 4, {static_cast<std::uint8_t>(200 - round * 50), 10, 10, 255}, false);
    frame([&](app::Painter& p) {
      for (int i = 0; i < kImages; ++i) p.drawImage(cell(i), {40.f, 0.f}, {0.f, 40.f}, images[i], engine::Color::white);
      p.drawImage(cell(kImages), {40.f, 0.f}, {0.f, 40.f}, changing, engine::Color::white);
    });
    for (int i = 0; i <= kImages; ++i) {
      const glm::ivec2 at = glm::ivec2(cell(i)) + 20;
      EXPECT_TRUE(near(window(at.x, at.y), fb.pixel(at.x, at.y)))
          << "round " << round << ", image " << i << ": " << show(window(at.x, at.y)) << " against " << show(fb.pixel(at.x, at.y));
    }
  }
}

}  // namespace
