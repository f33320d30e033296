// The game's captures of its own frame show the scene as it is at each
// capture, and give back what the draw decoded once they are done.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "app/frame_capture.h"
#include "app/painter.h"
#include "app/png_writer.h"
#include "app/scene_renderer.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/home_fixture.h"
#include "shell/ui_controller.h"

namespace {

namespace fs = std::filesystem;
using app::Rgba8;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr Rgba8 kRed{200, 30, 30, 255};
constexpr Rgba8 kBlue{30, 60, 220, 255};
constexpr Rgba8 kGreen{40, 180, 60, 255};

void writeSolidPng(const fs::path& file, int width, int height, Rgba8 colour) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = colour.r;
    rgba[i + 1] = colour.g;
    rgba[i + 2] = colour.b;
    rgba[i + 3] = colour.a;
  }
  ASSERT_TRUE(app::writePng(file, width, height, rgba.data()));
}

/// A small screen whose camera looks at one sprite read from a picture file
/// in assets of the test's own, as the home's room pieces are.
class FrameCaptureTest : public testing::Test {
 protected:
  static constexpr int kWidth = 90, kHeight = 160;

  void SetUp() override {
    assets = fs::path(testing::TempDir()) / ("corvalin_capture_" + std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::create_directories(assets / "Room");
    writeSolidPng(assets / "Room" / "Wall.png", 400, 400, kRed);
    writeSolidPng(assets / "Room" / "Floor.png", 400, 400, kGreen);
    restoreRoot = engine::resources().root();
    engine::resources().setRoot(assets);
    engine::device().setScreenSize(kWidth, kHeight);

    engine::GameObject& cameraObject = world.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    engine::Camera& camera = cameraObject.addComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 1.f;
    engine::GameObject& wall = world.createObject("Wall");
    wall.transform().setPosition({0.f, 0.f, 5.f});
    sprite = &wall.addComponent<engine::SpriteRenderer>();
    sprite->sprite = "Room/Wall";  // four units square: it fills the view
  }
  void TearDown() override {
    engine::resources().setRoot(restoreRoot);
    std::error_code ec;
    fs::remove_all(assets, ec);
  }

 public:
  /// The captured picture's pixel, counted from its top-left.
  /// Its black sides, not held, are black.
  static Rgba8 at(const services::Picture& p, int x, int y) {
    if (x < p.blackLeft || x >= p.width - p.blackRight) return {0, 0, 0, 255};
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.heldWidth()) + static_cast<std::size_t>(x - p.blackLeft)) *
        static_cast<std::size_t>(p.channels);
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.channels == 4 ? p.rgba[i + 3] : std::uint8_t{255}};
  }

  // the steps of a table change the scene through these
  engine::World world;
  engine::SpriteRenderer* sprite = nullptr;
  fs::path assets;
  fs::path restoreRoot;
};

TEST_F(FrameCaptureTest, EachCaptureShowsTheSceneAsItIsThenAndKeepsNothingOfItsDraw) {
  app::FrameCaptureService frames(world);
  EXPECT_EQ(frames.keptBytes(), 0u) << "nothing is held before the first capture";
  struct Step {
    const char* what;
    void (*change)(FrameCaptureTest&);
    Rgba8 shown;
  };
  const Step steps[] = {
      {"the first capture", [](FrameCaptureTest&) {}, kRed},
      {"taken again, nothing changed", [](FrameCaptureTest&) {}, kRed},
      {"the sprite shows another file", [](FrameCaptureTest& t) { t.sprite->sprite = "Room/Floor"; }, kGreen},
      {"back to the first file", [](FrameCaptureTest& t) { t.sprite->sprite = "Room/Wall"; }, kRed},
      {"the file was replaced on disk",
       [](FrameCaptureTest& t) { writeSolidPng(t.assets / "Room" / "Wall.png", 400, 400, kBlue); }, kBlue},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(*this);
    services::Picture still;
    ASSERT_TRUE(frames.captureView(still));
    ASSERT_EQ(still.width, kWidth);
    ASSERT_EQ(still.height, kHeight);
    EXPECT_EQ(at(still, kWidth / 2, kHeight / 2), step.shown);
    EXPECT_EQ(at(still, 0, 0), step.shown);
    EXPECT_EQ(at(still, kWidth - 1, kHeight - 1), step.shown);
    // The picture holds the pixels; the service holds no decoded picture, draw list or frame.
    EXPECT_EQ(frames.keptBytes(), 0u);
  }
}

TEST_F(FrameCaptureTest, ACutAndAFileWrittenGiveBackTheirRoomToo) {
  app::FrameCaptureService frames(world);
  // A square as tall as the screen, wider than it: the sides beyond the frame are black.
  services::Picture square;
  ASSERT_TRUE(frames.capture(square, kWidth / 2 - kHeight / 2, 0, kHeight, kHeight));
  EXPECT_EQ(at(square, kHeight / 2, kHeight / 2), kRed);
  EXPECT_EQ(at(square, 0, 0), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(frames.keptBytes(), 0u);
  // Only the frame's columns are held; the sides are named black.
  EXPECT_EQ(square.blackLeft, (kHeight - kWidth) / 2);
  EXPECT_EQ(square.blackRight, (kHeight - kWidth) / 2);
  EXPECT_EQ(square.rgba.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
  // Written out, the file holds the whole square, its sides black.
  const fs::path squareFile = assets / "square.png";
  ASSERT_TRUE(frames.writePng(squareFile, square));
  const std::optional<app::PixelImage> squareRead = app::readPng(squareFile);
  ASSERT_TRUE(squareRead);
  ASSERT_EQ(squareRead->width, kHeight);
  ASSERT_EQ(squareRead->height, kHeight);
  int differ = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kHeight; ++x) differ += at(*squareRead, x, y) != at(square, x, y);
  EXPECT_EQ(differ, 0);

  const fs::path strip = assets / "strip.png";
  ASSERT_TRUE(frames.capturePng(strip, kWidth / 2, kHeight));
  EXPECT_EQ(frames.keptBytes(), 0u);
  const std::optional<app::PixelImage> written = app::readPng(strip);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->width, kWidth / 2);
  EXPECT_EQ(at(*written, 1, 1), kRed);
}

TEST_F(FrameCaptureTest, ACaptureHoldsOneDecodedPictureAtATimeAndShowsEach) {
  // Two pictures side by side, each on half the view, the left one drawn
  // again in front of the right (a room's pieces share their pictures).
  sprite->transform().setPosition({-2.f, 0.f, 5.f});
  engine::GameObject& floor = world.createObject("Floor");
  floor.transform().setPosition({2.f, 0.f, 5.f});
  floor.addComponent<engine::SpriteRenderer>().sprite = "Room/Floor";
  engine::GameObject& again = world.createObject("Wall again");
  again.transform().setPosition({0.3f, 0.5f, 4.f});
  again.transform().setLocalScale({0.1f, 0.1f, 1.f});
  again.addComponent<engine::SpriteRenderer>().sprite = "Room/Wall";
  constexpr std::size_t kOnePicture = 400u * 400u * 4u;

  app::SceneRenderer kept;
  app::Framebuffer fb(kWidth, kHeight);
  kept.render(world, fb);
  EXPECT_GE(kept.stats().pictureBytes, 2 * kOnePicture);

  app::FrameCaptureService frames(world);
  services::Picture still;
  ASSERT_TRUE(frames.captureView(still));
  // Each is read where the view shows it: most of the picture, never two at once.
  EXPECT_GE(frames.lastDraw().pictureBytes, kOnePicture / 2);
  EXPECT_LT(frames.lastDraw().pictureBytes, 2 * kOnePicture);
  EXPECT_EQ(frames.keptBytes(), 0u);
  // The same pixels as the renderer that keeps its pictures.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgba8 want = fb.pixel(x, y);
      ASSERT_EQ(at(still, x, y), (Rgba8{want.r, want.g, want.b, 255})) << "at " << x << "," << y;
    }
  EXPECT_EQ(at(still, kWidth / 4, kHeight / 2), kRed);
  EXPECT_EQ(at(still, kWidth * 3 / 4, kHeight * 3 / 4), kGreen);
  EXPECT_EQ(at(still, 69, 40), kRed);  // the small one in front of the right half
}

// A room's wall, far short of a panorama, of which the view shows a strip: a
// capture reads that strip, not the wall.
TEST_F(FrameCaptureTest, ACaptureReadsOnlyTheStripItShowsOfAMidSizedPicture) {
  constexpr std::size_t kOnePicture = 400u * 400u * 4u;
  app::FrameCaptureService frames(world);
  services::Picture still;
  ASSERT_TRUE(frames.captureView(still));
  EXPECT_GT(frames.lastDraw().pictureBytes, 0u);
  EXPECT_LT(frames.lastDraw().pictureBytes, kOnePicture / 4);  // about 113 x 200 of its 400 x 400 pixels
  EXPECT_EQ(at(still, 0, 0), kRed);
  EXPECT_EQ(at(still, kWidth - 1, kHeight - 1), kRed);
}

// A text placed in the world hangs from its point by its anchor: a cut whose
// rows its point misses still shows the lines that reach into it.
TEST_F(FrameCaptureTest, AWorldTextReachingIntoACutFromBesideItIsDrawnThere) {
  // The cut: rows 60..100 of the 160, counted from the top.
  constexpr int kCutY = 60, kCutH = 40;
  constexpr int kCutTop = kHeight - kCutY - kCutH;
  struct Case {
    const char* name;
    float y;  ///< of its point, in world units: 80 pixels each from the middle
    engine::TextAnchor anchor;
  };
  const Case cases[] = {
      {"hanging down from above", 0.375f, engine::TextAnchor::UpperCenter},
      {"rising from below", -0.375f, engine::TextAnchor::LowerCenter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& g = world.createObject("Label");
    g.transform().setPosition({0.f, c.y, 4.f});
    auto& label = g.addComponent<engine::TextMesh>();
    label.text = "Top\nall\nend";
    label.characterSize = 0.2f;  // about 21 pixels a line
    label.anchor = c.anchor;
    g.addComponent<engine::MeshRenderer>();
    app::SceneRenderer whole;
    if (!whole.textAvailable()) GTEST_SKIP() << "no font on this machine";
    app::Framebuffer frame(kWidth, kHeight);
    whole.render(world, frame);
    app::FrameCaptureService frames(world);
    services::Picture cut;
    ASSERT_TRUE(frames.capture(cut, 0, kCutY, kWidth, kCutH));
    int differ = 0, lettered = 0;
    for (int row = 0; row < kCutH; ++row)
      for (int col = 0; col < kWidth; ++col) {
        Rgba8 expected = frame.pixel(col, kCutTop + row);
        expected.a = 255;
        const Rgba8 got = at(cut, col, row);
        differ += got != expected;
        lettered += got.g > 128;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lettered, 20) << "the text reaches into the cut";
    world.destroyImmediate(&g);
  }
}

TEST_F(FrameCaptureTest, APartOfAPictureFileIsThosePixelsOfTheWholeAndOtherFilesAreReadWhole) {
  // A picture of many colours: each pixel tells where it is.
  constexpr int kW = 37, kH = 23;
  std::vector<std::uint8_t> rgba(kW * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &rgba[(y * kW + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 11);
      p[2] = static_cast<std::uint8_t>(x * y);
      p[3] = static_cast<std::uint8_t>(255 - x);
    }
  const fs::path file = assets / "many.png";
  ASSERT_TRUE(app::writePng(file, kW, kH, rgba.data()));
  const std::optional<app::PixelImage> whole = app::readPng(file);
  ASSERT_TRUE(whole);
  struct Part {
    int left, top, width, height;
  };
  for (const Part& part : {Part{0, 0, kW, kH}, Part{5, 3, 10, 7}, Part{kW - 1, kH - 1, 1, 1}, Part{0, 20, kW, 3}}) {
    SCOPED_TRACE(testing::Message() << part.left << "," << part.top << " " << part.width << "x" << part.height);
    const std::optional<app::PixelImage> cut = app::readPngPart(file, part.left, part.top, part.width, part.height);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->width, part.width);
    ASSERT_EQ(cut->height, part.height);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        ASSERT_EQ(at(*cut, x, y), at(*whole, part.left + x, part.top + y)) << x << "," << y;
  }
  // Beyond the picture: nothing.
  EXPECT_FALSE(app::readPngPart(file, 30, 0, 10, 5));
  EXPECT_FALSE(app::readPngPart(file, 0, 20, 5, 4));
  // A grey file needs converting: left to the whole read.
  png_image grey{};
  grey.version = PNG_IMAGE_VERSION;
  grey.width = kW;
  grey.height = kH;
  grey.format = PNG_FORMAT_GRAY;
  const std::vector<std::uint8_t> shades(kW * kH, 128);
  ASSERT_TRUE(png_image_write_to_file(&grey, (assets / "grey.png").c_str(), 0, shades.data(), kW, nullptr));
  EXPECT_FALSE(app::readPngPart(assets / "grey.png", 0, 0, 4, 4));
  EXPECT_TRUE(app::readPng(assets / "grey.png"));
  // A file cut short fails without harm.
  fs::copy_file(file, assets / "short.png");
  fs::resize_file(assets / "short.png", fs::file_size(file) / 2);
  EXPECT_FALSE(app::readPngPart(assets / "short.png", 0, 0, kW, kH));
  EXPECT_FALSE(app::readPngPart(assets / "missing.png", 0, 0, 1, 1));
}

// Pictures read one after another into one storage (as a capture paints its
// pictures) are each only themselves: no size, pixels or black sides of the
// one before, and nothing at all after a read that fails.
TEST_F(FrameCaptureTest, APictureReadIntoTheLastOnesStorageIsItselfAlone) {
  std::vector<std::uint8_t> rgba(7 * 5 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 13);
  ASSERT_TRUE(app::writePng(assets / "small.png", 7, 5, rgba.data()));
  const fs::path wall = assets / "Room" / "Wall.png", small = assets / "small.png";
  const std::optional<app::PixelImage> wholeSmall = app::readPng(small);
  ASSERT_TRUE(wholeSmall);
  const auto same = [](const app::PixelImage& a, const app::PixelImage& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba && a.channels == b.channels &&
           a.blackLeft == b.blackLeft && a.blackRight == b.blackRight;
  };
  app::PixelImage storage;
  storage.blackLeft = 3;  // as a captured still may have left it
  storage.channels = 3;
  ASSERT_TRUE(app::readPng(wall, storage));
  EXPECT_TRUE(same(storage, *app::readPng(wall)));
  ASSERT_TRUE(app::readPng(small, storage));
  EXPECT_TRUE(same(storage, *wholeSmall));
  ASSERT_TRUE(app::readPngPart(wall, 10, 20, 30, 40, storage));
  EXPECT_TRUE(same(storage, *app::readPngPart(wall, 10, 20, 30, 40)));
  ASSERT_TRUE(app::readPngPart(small, 2, 1, 3, 2, storage));
  EXPECT_TRUE(same(storage, *app::readPngPart(small, 2, 1, 3, 2)));
  EXPECT_FALSE(app::readPngPart(small, 6, 0, 3, 2, storage));  // beyond the picture
  EXPECT_FALSE(storage.holdsPixels());
  EXPECT_EQ(storage.width, 0);
  ASSERT_TRUE(app::readPng(small, storage));
  EXPECT_FALSE(app::readPng(assets / "missing.png", storage));
  EXPECT_FALSE(storage.holdsPixels());
  EXPECT_EQ(storage.width, 0);
}

// A large picture is read by parts in a capture; a file that is not a plain
// picture must still get the whole read's line and be drawn as any renderer
// draws it (a flat quad for a file that cannot be read).
TEST_F(FrameCaptureTest, ALargeFileThatCannotBeReadByPartsIsToldOfAndDrawnAsTheWindowDrawsIt) {
  // 11 x 10 units: the view shows rows 400 to 599 of it.
  constexpr int kW = 1100, kH = 1000;
  const fs::path big = assets / "Room" / "Big.png";
  const auto writeRows = [&](png_uint_32 format) {
    const int channels = PNG_IMAGE_PIXEL_CHANNELS(format);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kW) * kH * channels);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int c = 0; c < channels; ++c)
          pixels[(static_cast<std::size_t>(y) * kW + x) * channels + c] =
              static_cast<std::uint8_t>(c == 3 ? 255 : (y * (c + 1) + x / 50) & 0xFF);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kW;
    image.height = kH;
    image.format = format;
    ASSERT_TRUE(png_image_write_to_file(&image, big.c_str(), 0, pixels.data(), 0, nullptr));
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* told;  ///< a fragment of the line; null: read without a word
  };
  const Case cases[] = {
      {"cut short below the rows in view",
       [&] {
         writeRows(PNG_FORMAT_RGBA);
         fs::resize_file(big, fs::file_size(big) * 9 / 10);
       },
       "not decoded"},
      {"damaged below the rows in view",
       [&] {
         writeRows(PNG_FORMAT_RGBA);
         std::fstream f(big, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(fs::file_size(big) * 9 / 10));
         f.write("garbage!", 8);
       },
       "not decoded"},
      {"more pixels than a picture may hold",
       [&] {
         writeSolidPng(big, 5000, 1000, kGreen);
       },
       "more than a picture may hold"},
      {"colours without alpha, read whole", [&] { writeRows(PNG_FORMAT_RGB); }, nullptr},
      {"a plain picture", [&] { writeRows(PNG_FORMAT_RGBA); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    engine::resources().setRoot(assets);  // forgets the size read before
    sprite->sprite = "Room/Big";
    engine::LogCapture log;
    app::FrameCaptureService frames(world);
    services::Picture still;
    ASSERT_TRUE(frames.captureView(still));
    if (c.told)
      EXPECT_TRUE(log.contains(c.told) && log.contains("Big.png")) << testing::PrintToString(log.lines());
    else
      EXPECT_TRUE(log.warnings().empty()) << testing::PrintToString(log.warnings());
    app::SceneRenderer kept;
    kept.drawOverlays = false;
    app::Framebuffer fb(kWidth, kHeight);
    kept.render(world, fb);
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgba8 want = fb.pixel(x, y);
        differ += at(still, x, y) != Rgba8{want.r, want.g, want.b, 255};
      }
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(FrameCaptureTest, TheWindowsRendererKeepsWhatItDecodedFromFrameToFrame) {
  // Only a capture lets go: a renderer drawing every frame decodes a file once.
  app::SceneRenderer renderer;
  app::Framebuffer fb(kWidth, kHeight);
  for (int frame = 0; frame < 3; ++frame) renderer.render(world, fb);
  EXPECT_EQ(renderer.decoded().pictures, 1u);
  EXPECT_GE(renderer.decoded().bytes, 400u * 400u * 4u);
  EXPECT_EQ(fb.pixel(kWidth / 2, kHeight / 2), kRed);

  renderer.releasePictures();
  EXPECT_EQ(renderer.decoded().pictures, 0u);
  EXPECT_EQ(renderer.decoded().bytes, 0u);
  writeSolidPng(assets / "Room" / "Wall.png", 400, 400, kBlue);
  renderer.render(world, fb);
  EXPECT_EQ(fb.pixel(kWidth / 2, kHeight / 2), kBlue);
}

// What a drawing reads of a picture is exactly the region `sampledRegion`
// names, and drawing from that part alone gives the whole picture's pixels,
// however the picture is placed.
TEST(FramebufferPartTest, APictureDrawnFromItsSampledPartIsTheWholePicturesDrawing) {
  // Each pixel tells its column (red) and row (green); blue marks it drawn.
  constexpr int kW = 200, kH = 120;
  app::PixelImage picture;
  picture.width = kW;
  picture.height = kH;
  picture.rgba.resize(kW * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &picture.rgba[(y * kW + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 255;
      p[3] = 255;
    }
  const glm::vec2 kRight{1.f, 0.f}, kDown{0.f, 1.f};
  const auto turned = [](float degrees, float length) {
    const float a = degrees * 3.14159265f / 180.f;
    return glm::vec2(std::cos(a), std::sin(a)) * length;
  };
  struct Case {
    const char* what;
    glm::vec2 origin, axisU, axisV;
  };
  const Case cases[] = {
      {"at its size", {10.f, 12.f}, kRight * 200.f, kDown * 120.f},
      {"scaled up past the edges", {-150.3f, -90.7f}, kRight * 613.f, kDown * 377.f},
      {"scaled down", {20.25f, 30.5f}, kRight * 37.f, kDown * 21.f},
      {"turned", {80.f, -20.f}, turned(30.f, 260.f), turned(120.f, 150.f)},
      {"turned the other way, mostly off", {-40.f, 110.f}, turned(-70.f, 400.f), turned(20.f, 300.f)},
      {"flipped across", {170.f, 5.f}, kRight * -150.f, kDown * 90.f},
      {"flipped upside down", {5.f, 150.f}, kRight * 150.f, kDown * -140.f},
      {"a sliver", {33.5f, 40.f}, kRight * 0.6f, kDown * 80.f},
      {"huge, a corner far off", {-1.e5f, -3.e4f}, kRight * 1.3e5f, kDown * 4.e4f},
      {"wholly off the frame", {500.f, 40.f}, kRight * 50.f, kDown * 50.f},
  };
  const engine::Color tint{1.f, 1.f, 1.f, 1.f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::Framebuffer whole(180, 160), part(180, 160);
    whole.drawImage(c.origin, c.axisU, c.axisV, picture, tint);
    int drawn = 0, left = kW, top = kH, right = -1, bottom = -1;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x)
        if (const Rgba8 p = whole.pixel(x, y); p.b == 255) {
          ++drawn;
          left = std::min(left, int{p.r});
          right = std::max(right, int{p.r});
          top = std::min(top, int{p.g});
          bottom = std::max(bottom, int{p.g});
        }
    int l = 0, t = 0, r = 0, b = 0;
    const bool reads = whole.sampledRegion(c.origin, c.axisU, c.axisV, kW, kH, l, t, r, b);
    ASSERT_EQ(reads, drawn > 0);
    if (!reads) continue;
    EXPECT_EQ(l, left);
    EXPECT_EQ(t, top);
    EXPECT_EQ(r, right);
    EXPECT_EQ(b, bottom);
    app::PixelImage cut;
    cut.width = r - l + 1;
    cut.height = b - t + 1;
    for (int y = t; y <= b; ++y)
      cut.rgba.insert(cut.rgba.end(), picture.rgba.begin() + (y * kW + l) * 4,
                      picture.rgba.begin() + (y * kW + r + 1) * 4);
    part.drawImagePart(c.origin, c.axisU, c.axisV, cut, l, t, kW, kH, tint);
    int differ = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x) differ += whole.pixel(x, y) != part.pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}

// Texts hang out of their rects by as much as their lines and sizes make
// them: a cut draws each that reaches into it, over its edge or from beside
// it, exactly as the whole frame shows it there.
TEST(CaptureTextTest, ATextReachingIntoACutIsDrawnThereAsTheWholeFrameShowsIt) {
  const int restoreWidth = engine::device().screenWidth(), restoreHeight = engine::device().screenHeight();
  constexpr int kW = 360, kH = 640;
  engine::device().setScreenSize(kW, kH);
  engine::World world;
  engine::GameObject& root = world.createObject("Canvas");
  root.addComponent<engine::RectTransform>();
  root.addComponent<engine::Canvas>();
  const auto widget = [&](const char* name, const glm::vec2& at, const glm::vec2& size) -> engine::GameObject& {
    engine::GameObject& g = world.createObject(name, &root);
    auto& rt = g.addComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.f);
    rt.sizeDelta = size;
    rt.setAnchoredPosition(at);
    return g;
  };
  widget("Backdrop", {0.f, 0.f}, {kW, kH}).addComponent<engine::Image>().color = engine::Color{0.1f, 0.2f, 0.6f, 1.f};

  // The cut: rows 200..440 from the bottom, the screen's whole width.
  constexpr int kCutY = 200, kCutH = 240;
  struct Case {
    const char* name;
    glm::vec2 at, size;  ///< the text's rect, in screen points from the bottom-left
    engine::TextAnchor anchor;
    int fontSize;
    const char* text;
  };
  const Case cases[] = {
      {"hanging down from a rect above the cut", {20.f, 445.f}, {300.f, 10.f}, engine::TextAnchor::UpperLeft, 40,
       "Hanging words"},
      {"wrapped lines falling from a rect above", {20.f, 452.f}, {110.f, 20.f}, engine::TextAnchor::UpperLeft, 24,
       "one two three four five six"},
      {"lines rising from a rect below", {20.f, 150.f}, {300.f, 20.f}, engine::TextAnchor::LowerLeft, 30,
       "many words rise\nfrom under the cut"},
      {"centred on the cut's top edge", {20.f, 430.f}, {300.f, 20.f}, engine::TextAnchor::MiddleCenter, 40,
       "Straddling"},
      {"a size tag swelling out of a thin rect below", {20.f, 180.f}, {300.f, 12.f}, engine::TextAnchor::MiddleLeft,
       10, "<size=90>Tall</size>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& label = widget("Label", c.at, c.size);
    engine::Text& text = label.addComponent<engine::Text>();
    text.text = c.text;
    text.richText = true;
    text.fontSize = c.fontSize;
    text.alignment = c.anchor;
    text.color = engine::Color::white;
    app::SceneRenderer whole;
    if (!whole.textAvailable()) GTEST_SKIP() << "no font on this machine";
    app::Framebuffer frame(kW, kH);
    whole.render(world, frame);
    app::FrameCaptureService frames(world);
    for (const int channels : {4, 3}) {
      SCOPED_TRACE(channels);
      services::Picture cut;
      cut.channels = channels;
      ASSERT_TRUE(frames.capture(cut, 0, kCutY, kW, kCutH));
      int differ = 0, lettered = 0;
      for (int row = 0; row < kCutH; ++row)
        for (int col = 0; col < kW; ++col) {
          Rgba8 expected = frame.pixel(col, kH - kCutY - kCutH + row);
          expected.a = 255;
          const Rgba8 got = FrameCaptureTest::at(cut, col, row);
          differ += got != expected;
          lettered += got.r > 128;
        }
      EXPECT_EQ(differ, 0);
      EXPECT_GT(lettered, 20) << "the text reaches into the cut";
    }
    world.destroyImmediate(&label);
  }
  engine::device().setScreenSize(restoreWidth, restoreHeight);
}

// A window's renderer also draws the whole frame into a framebuffer (a
// screenshot): a growing text off the frame there is still drawn, so that
// when it comes into view the next frames show it as they would have.
TEST(CaptureTextTest, AWholeFrameDrawsATextOffItAsAWindowDoes) {
  const int restoreWidth = engine::device().screenWidth(), restoreHeight = engine::device().screenHeight();
  constexpr int kW = 200, kH = 200;
  engine::device().setScreenSize(kW, kH);
  engine::World world;
  engine::GameObject& root = world.createObject("Canvas");
  root.addComponent<engine::RectTransform>();
  root.addComponent<engine::Canvas>();
  engine::GameObject& g = world.createObject("Label", &root);
  auto& rt = g.addComponent<engine::RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.f);
  rt.sizeDelta = {180.f, 30.f};
  engine::Text& text = g.addComponent<engine::Text>();
  text.text = "Growing words";
  text.fontSize = 20;
  text.color = engine::Color::white;

  app::SceneRenderer framed, painted;
  if (!framed.textAvailable()) GTEST_SKIP() << "no font on this machine";
  app::Framebuffer a(kW, kH), b(kW, kH);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    // Well above the frame for the first frames, then in it; growing throughout.
    rt.setAnchoredPosition({10.f, i < 6 ? kH + 300.f : 80.f});
    g.transform().setLocalScale(glm::vec3(1.f + 0.04f * static_cast<float>(i)));
    framed.render(world, a);
    app::FramebufferPainter painter(b);
    painted.render(world, painter);
    EXPECT_TRUE(std::equal(a.data(), a.data() + a.pitch() * a.height(), b.data()));
  }
  engine::device().setScreenSize(restoreWidth, restoreHeight);
}

// The room as a player first sees it: the opening dialogue closed, the header shown.
void showTheRoom(home_test::HomeWorld& home) {
  home.game.runSeconds(1.f);
  home.ui()->CloseDialogueView();
  home.ui()->OpenDefaultView();
  home.game.runSeconds(0.5f);
}

// The shipped room, whose city panorama (megabytes decoded) the view shows a
// strip of: the capture reads only that strip, and shows what a renderer
// keeping every picture whole draws, wherever the camera stands.
TEST(HomeCaptureTest, TheRoomCapturedIsTheFrameDrawnWithEveryPictureWhole) {
  home_test::HomeWorld home;
  showTheRoom(home);
  engine::World& world = home.game.world();
  const engine::Camera* camera = engine::Camera::main(world);
  ASSERT_NE(camera, nullptr);
  engine::Transform& eye = const_cast<engine::Camera*>(camera)->transform();
  const glm::vec3 home_at = eye.position();
  constexpr std::size_t kPanorama = 3000u * 1200u * 4u;

  app::FrameCaptureService frames(world);
  app::SceneRenderer kept;
  kept.drawOverlays = false;
  for (const float dx : {0.f, -9.f, 9.f, 30.f}) {
    SCOPED_TRACE(dx);
    eye.setPosition(home_at + glm::vec3(dx, 0.f, 0.f));
    services::Picture still;
    ASSERT_TRUE(frames.captureView(still));
    app::Framebuffer fb(frames.frameWidth(), frames.frameHeight());
    kept.render(world, fb);
    ASSERT_EQ(still.width, fb.width());
    ASSERT_EQ(still.height, fb.height());
    int differ = 0;
    for (int y = 0; y < fb.height(); ++y)
      for (int x = 0; x < fb.width(); ++x) {
        const Rgba8 p = fb.pixel(x, y);
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(fb.width()) + static_cast<std::size_t>(x)) * 4;
        differ += still.rgba[i] != p.r || still.rgba[i + 1] != p.g || still.rgba[i + 2] != p.b;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_LT(frames.lastDraw().pictureBytes, kPanorama / 2);
    EXPECT_EQ(frames.keptBytes(), 0u);
  }
  EXPECT_GE(kept.stats().pictureBytes, kPanorama);  // the panorama is in view
}

// The home's frozen backdrop is the room as the capture draws it, held
// without its alpha, and shown in place of the room.
TEST(HomeCaptureTest, TheFrozenBackdropIsHeldWithoutItsAlpha) {
  home_test::HomeWorld home;
  showTheRoom(home);
  app::FrameCaptureService frames(home.game.world());
  UIController* ui = home.ui();
  ASSERT_TRUE(ui && ui->backgroundImage.get());
  ui->activeImageBackground();
  home.game.runSeconds(0.2f);
  const engine::GameObject* frozen = ui->backgroundImage->findChild("Capture");
  ASSERT_TRUE(frozen && frozen->activeInHierarchy());
  const engine::Image* image = frozen->getComponent<engine::Image>();
  ASSERT_TRUE(image && image->picture);
  const services::Picture& picture = *image->picture;
  EXPECT_EQ(picture.width, frames.frameWidth());
  EXPECT_EQ(picture.channels, 3);
  ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(frames.frameWidth()) * frames.frameHeight() * 3);
  // The room is drawn in it: not one shade.
  int differ = 0;
  for (std::size_t i = 3; i < picture.rgba.size(); i += 3) differ += picture.rgba[i] != picture.rgba[0];
  EXPECT_GT(differ, frames.frameWidth() * frames.frameHeight() / 4);
}

// A cut of the frame (the photo's square wider than the screen, its framed
// picture, one over a corner, one beside the screen) is those pixels of the
// whole frame, interface included, and black beyond the frame's edges, kept
// with its alpha or without; written to a file, the same file either way.
TEST(HomeCaptureTest, ACutIsThosePixelsOfTheWholeFrame) {
  home_test::HomeWorld home;
  showTheRoom(home);
  engine::World& world = home.game.world();
  app::FrameCaptureService frames(world);
  const int fw = frames.frameWidth(), fh = frames.frameHeight();
  app::SceneRenderer kept;
  app::Framebuffer whole(fw, fh);
  kept.render(world, whole);

  struct Cut {
    const char* name;
    int x, y, width, height;  ///< from the frame's lower-left corner
  };
  const Cut cuts[] = {
      {"the square as tall as the screen", fw / 2 - fh / 2, 0, fh, fh},
      {"a framed picture", 88, 559, 903, 802},
      {"over the top right corner", fw - 100, fh - 70, 300, 200},
      {"beside the screen", fw + 10, 40, 50, 60},
  };
  const fs::path dir = fs::temp_directory_path() / ("corvalin-cut-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const Cut& c : cuts) {
    for (const int channels : {4, 3}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(channels);
      services::Picture cut;
      cut.channels = channels;
      ASSERT_TRUE(frames.capture(cut, c.x, c.y, c.width, c.height));
      ASSERT_EQ(cut.channels, channels);
      EXPECT_EQ(cut.rgba.size(), static_cast<std::size_t>(cut.heldWidth()) * static_cast<std::size_t>(c.height) *
                                     static_cast<std::size_t>(channels));
      ASSERT_EQ(cut.width, c.width);
      ASSERT_EQ(cut.height, c.height);
      // Columns beyond the frame's sides are not held.
      EXPECT_EQ(cut.heldWidth(), std::clamp(c.x + c.width, 0, fw) - std::clamp(c.x, 0, fw));
      ASSERT_TRUE(cut.holdsPixels());
      int differ = 0;
      for (int row = 0; row < c.height; ++row)
        for (int col = 0; col < c.width; ++col) {
          const int x = c.x + col, y = fh - c.y - c.height + row;
          Rgba8 expected{0, 0, 0, 255};
          if (x >= 0 && x < fw && y >= 0 && y < fh) {
            expected = whole.pixel(x, y);
            expected.a = 255;
          }
          differ += FrameCaptureTest::at(cut, col, row) != expected;
        }
      EXPECT_EQ(differ, 0);
      EXPECT_EQ(frames.keptBytes(), 0u);
      const fs::path file = dir / (std::to_string(channels) + ".png");
      ASSERT_TRUE(frames.writePng(file, cut));
      if (channels == 3) {
        EXPECT_EQ(readAll(file), readAll(dir / "4.png")) << "the file does not depend on how the cut is kept";
      }
    }
  }
  fs::remove_all(dir);
}

}  // namespace
