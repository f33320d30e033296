// What the game makes while it runs is drawn on both backends alike: the
// pictures it takes of its own frame and the particles of its effects.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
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
#include "engine/particles.h"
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

  /// How far the backends' pictures differ, as the level's comparison measures.
  struct Difference {
    double mean = 0.0;  ///< per channel, 0..255
    double far = 0.0;   ///< share of pixels off by more than a quarter in some channel
  };
  Difference difference() const {
    Difference d;
    long long sum = 0;
    int farPixels = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgba8 a = fb.pixel(x, y), b = windowPixel(x, y);
        const int dr = std::abs(a.r - b.r), dg = std::abs(a.g - b.g), db = std::abs(a.b - b.b);
        sum += dr + dg + db;
        farPixels += std::max({dr, dg, db}) > 64 ? 1 : 0;
      }
    d.mean = static_cast<double>(sum) / (3.0 * kWidth * kHeight);
    d.far = static_cast<double>(farPixels) / (kWidth * kHeight);
    return d;
  }
  int litPixels() const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgba8 p = fb.pixel(x, y);
        n += (p.r || p.g || p.b) ? 1 : 0;
      }
    return n;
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

// ---- particles --------------------------------------------------------------------

/// A burst of particles spreading across the view from a point in front of
/// the camera, as a block's break does.
class ParticleTest : public BothBackends {
 protected:
  void SetUp() override {
    BothBackends::SetUp();
    effect = &world.createObject("VFX_InGame_Block_Break");
    effect->transform().setPosition({0.f, 0.f, 8.f});
    ps = &effect->addComponent<engine::ParticleSystem>();
    ps->main.looping = false;
    ps->main.duration = 0.2f;
    ps->main.startLifetime = 2.f;
    ps->main.startSpeed = 0.f;
    ps->main.startSize = 0.4f;
    ps->main.startColor = engine::MinMaxGradient::between(engine::Color{1.f, 0.3f, 0.1f}, engine::Color{0.2f, 0.6f, 1.f});
    ps->main.maxParticles = 24;
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {engine::ParticleBurst{0.f, 24, 1, 0.01f}};
    ps->velocityOverLifetime.enabled = true;
    ps->velocityOverLifetime.x = engine::MinMaxCurve::between(-4.f, 4.f);
    ps->velocityOverLifetime.y = engine::MinMaxCurve::between(-4.f, 4.f);
  }

  engine::GameObject* effect = nullptr;
  engine::ParticleSystem* ps = nullptr;
};

struct LookCase {
  const char* name;
  bool picture;  ///< the effect's own sprite holds a picture; else flat squares
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class ParticleLooks : public ParticleTest, public testing::WithParamInterface<LookCase> {};

TEST_P(ParticleLooks, ABurstIsDrawnAsTheSoftwarePainterDrawsIt) {
  if (GetParam().picture) {
    // The effect's flash, hidden, lends its picture to the particles.
    engine::GameObject& flash = world.createObject("Flash", effect);
    auto& own = flash.addComponent<engine::SpriteRenderer>();
    own.picture = solidPicture(16, 16, Rgba8{255, 255, 255, 255});
    own.color = engine::Color::clear;
  }
  ps->simulate(0.35f);
  ASSERT_EQ(ps->particleCount(), 24);
  render();
  EXPECT_EQ(software.stats().particles, 24);
  EXPECT_EQ(window.stats().particles, 24);
  // Spread out, each a square some pixels wide.
  EXPECT_GT(litPixels(), 24 * 20);
  const Difference d = difference();
  EXPECT_LT(d.mean, 3.0);
  EXPECT_LT(d.far, 0.02);
  // Each particle shows its own colour at its place.
  const glm::mat4 m = effect->transform().localToWorldMatrix();
  for (const engine::Particle& p : ps->particles()) {
    const glm::vec3 v = camera->worldToViewportPoint(glm::vec3(m * glm::vec4(p.position, 1.f)));
    const int x = static_cast<int>(v.x * kWidth), y = static_cast<int>((1.f - v.y) * kHeight);
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
    const Rgba8 seen = fb.pixel(x, y);
    EXPECT_TRUE(seen.r > 40 || seen.g > 40 || seen.b > 40) << "a particle at " << x << "," << y << " is not drawn";
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, ParticleLooks,
                         testing::Values(LookCase{"flat_squares", false}, LookCase{"the_effects_picture", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, AnEffectWhoseObjectGoesInactiveOrIsDisabledStopsBeingDrawn) {
  ps->simulate(0.2f);
  render();
  ASSERT_GT(litPixels(), 0);
  const auto hide = std::vector<std::function<void()>>{
      [&] { effect->setActive(false); },
      [&] { ps->setEnabled(false); },
  };
  for (std::size_t i = 0; i < hide.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "object inactive" : "system disabled");
    effect->setActive(true);
    ps->setEnabled(true);
    ps->play();
    ps->simulate(0.2f);
    render();
    ASSERT_GT(litPixels(), 0);
    hide[i]();
    render();
    EXPECT_EQ(software.stats().particles, 0);
    EXPECT_EQ(litPixels(), 0);
    EXPECT_LT(difference().mean, 0.01);
  }
}

TEST_F(ParticleTest, ASheetOnARowShowsItsFramesAsTheParticleAges) {
  // A 2x2 sheet: the lower row's tiles are green, then blue.
  engine::Picture sheet;
  sheet.width = sheet.height = 32;
  sheet.rgba.assign(32 * 32 * 4, 255);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      std::uint8_t* px = sheet.rgba.data() + (y * 32 + x) * 4;
      const bool lower = y >= 16, right = x >= 16;
      px[0] = lower ? 0 : 255;
      px[1] = lower && !right ? 255 : 0;
      px[2] = lower && right ? 255 : 0;
    }
  sheet.serial = engine::nextPictureSerial();
  auto& own = effect->addComponent<engine::SpriteRenderer>();
  own.picture = std::make_shared<const engine::Picture>(std::move(sheet));
  own.color = engine::Color::clear;
  ps->main.startColor = engine::Color::white;
  ps->main.maxParticles = 1;
  ps->emission.bursts = {engine::ParticleBurst{0.f, 1, 1, 0.01f}};
  ps->velocityOverLifetime.enabled = false;
  ps->textureSheetAnimation.enabled = true;
  ps->textureSheetAnimation.numTilesX = 2;
  ps->textureSheetAnimation.numTilesY = 2;
  ps->textureSheetAnimation.rowIndex = 1;
  ps->textureSheetAnimation.fps = 10.f;
  const int cx = kWidth / 2, cy = kHeight / 2;
  ps->simulate(0.05f);  // frame 0
  render();
  EXPECT_TRUE(bothShow(cx, cy, Rgba8{0, 255, 0, 255}));
  ps->simulate(0.1f);  // frame 1
  render();
  EXPECT_TRUE(bothShow(cx, cy, Rgba8{0, 0, 255, 255}));
}

}  // namespace
