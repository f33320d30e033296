// What the game makes while it runs is drawn on both backends alike: the
// pictures it takes of its own frame and the particles of its effects.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_capture.h"
#include "app/scene_renderer.h"
#include "app/sdl_painter.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

using app::Rgba8;

constexpr int kWidth = 270, kHeight = 480;

std::shared_ptr<const engine::Picture> solidPicture(int width, int height, Rgba8 colour) {
  engine::Picture p;
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = colour.r;
    p.rgba[i + 1] = colour.g;
    p.rgba[i + 2] = colour.b;
    p.rgba[i + 3] = colour.a;
  }
  p.serial = engine::nextPictureSerial();
  return std::make_shared<const engine::Picture>(std::move(p));
}

std::string show(const Rgba8& p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

bool near(const Rgba8& a, const Rgba8& b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// A world with a main camera, drawn each frame by the software framebuffer
/// and by the window's painter on an SDL software renderer; each backend
/// keeps its own scene renderer, as the screenshot and the window do.
class BothBackends : public testing::Test {
 protected:
  void SetUp() override {
    cameraObject = &world.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    camera = &cameraObject->addComponent<engine::Camera>();
    software.background = window.background = engine::Color::black;
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    painter = std::make_unique<app::SdlPainter>(sdl);
  }
  void TearDown() override {
    painter.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }

  void render() {
    software.render(world, fb);
    painter->begin(kWidth, kHeight, true);
    window.render(world, *painter);
    painter->finish();
    SDL_RenderFlush(sdl);
  }

  Rgba8 windowPixel(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], 255};
  }

  /// The same pixel on both backends, or a failure naming both.
  testing::AssertionResult bothShow(int x, int y, const Rgba8& expected, int tolerance = 3) const {
    const Rgba8 a = fb.pixel(x, y), b = windowPixel(x, y);
    if (near(a, expected, tolerance) && near(b, expected, tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at " << x << "," << y << " the framebuffer shows " << show(a)
                                       << " and the window " << show(b) << ", not " << show(expected);
  }

  engine::World world;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  app::SceneRenderer software;
  app::SceneRenderer window;
  app::Framebuffer fb{kWidth, kHeight};
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<app::SdlPainter> painter;
};

// ---- pictures made at run time ---------------------------------------------------

constexpr Rgba8 kRed{200, 30, 30, 255};
constexpr Rgba8 kBlue{30, 60, 220, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};

/// A full-screen image (as the home's frozen backdrop) and a sprite in the
/// scene (as a photo on a wall), each showing a picture made at run time.
class RuntimePictureTest : public BothBackends {
 protected:
  void SetUp() override {
    BothBackends::SetUp();
    engine::device().setScreenSize(1080, 1920);
    engine::GameObject& canvasObject = world.createObject("Canvas");
    canvasObject.addComponent<engine::RectTransform>();
    canvasObject.addComponent<engine::Canvas>();
    engine::GameObject& backdrop = world.createObject("Backdrop", &canvasObject);
    auto& rt = backdrop.addComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.f);
    rt.sizeDelta = glm::vec2(1080.f, 960.f);  // the screen's lower half
    rt.setAnchoredPosition(glm::vec2(0.f));
    image = &backdrop.addComponent<engine::Image>();
    engine::GameObject& photo = world.createObject("Photo");
    photo.transform().setPosition({0.f, 2.f, 10.f});
    sprite = &photo.addComponent<engine::SpriteRenderer>();
  }

  // The image's middle, in the lower half, and the sprite's, in the upper.
  static constexpr int kImageX = kWidth / 2, kImageY = kHeight * 3 / 4;
  int spriteY() const {
    const glm::vec3 v = camera->worldToViewportPoint({0.f, 2.f, 10.f});
    return static_cast<int>((1.f - v.y) * kHeight);
  }

  engine::Image* image = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(RuntimePictureTest, IsDrawnAndAReplacedOrFreedPictureNeverShowsStale) {
  image->picture = solidPicture(64, 64, kRed);
  sprite->picture = solidPicture(100, 100, kRed);  // one unit wide
  render();
  EXPECT_TRUE(bothShow(kImageX, kImageY, kRed));
  EXPECT_TRUE(bothShow(kWidth / 2, spriteY(), kRed));

  // A new capture replaces the old at once, though it has the same size.
  image->picture = solidPicture(64, 64, kBlue);
  sprite->picture = solidPicture(100, 100, kBlue);
  render();
  EXPECT_TRUE(bothShow(kImageX, kImageY, kBlue));
  EXPECT_TRUE(bothShow(kWidth / 2, spriteY(), kBlue));

  // Freed: the image shows its own colour again, a dark backdrop here; the
  // sprite's picture no longer shows.
  image->picture.reset();
  image->color = engine::Color::black;
  sprite->picture.reset();
  sprite->color = engine::Color::clear;
  for (int i = 0; i < 3; ++i) render();
  EXPECT_TRUE(bothShow(kImageX, kImageY, kBlack));
  EXPECT_TRUE(bothShow(kWidth / 2, spriteY(), kBlack));
}

TEST_F(RuntimePictureTest, ACapturedFrameGivenToAnImageShowsWhatWasOnScreenEachTime) {
  app::FrameCaptureService frames(world);
  services::Picture still;
  for (const Rgba8& colour : {kRed, kBlue}) {
    // The scene as it is: a sprite filling the view; the backdrop hidden.
    image->gameObject().setActive(false);
    sprite->picture = solidPicture(1000, 1000, colour);
    sprite->color = engine::Color::white;
    ASSERT_TRUE(services::frameCapture().capture(still, 0, 0, 1080, 1920));
    // Frozen: the scene goes, the backdrop shows the capture (reusing the
    // same picture, as a window that takes a photo again does).
    sprite->picture.reset();
    sprite->color = engine::Color::clear;
    image->picture = std::make_shared<const services::Picture>(still);
    image->gameObject().setActive(true);
    render();
    EXPECT_TRUE(bothShow(kImageX, kImageY, colour));
  }
}

TEST_F(RuntimePictureTest, APictureWithoutPixelsDrawsWhatTheImageWouldWithoutIt) {
  image->color = engine::Color{0.f, 0.f, 1.f};
  engine::Picture broken;
  broken.width = 50;
  broken.height = 50;  // and no pixels
  image->picture = std::make_shared<const engine::Picture>(broken);
  render();
  EXPECT_TRUE(bothShow(kImageX, kImageY, Rgba8{0, 0, 255, 255}));
}

}  // namespace
