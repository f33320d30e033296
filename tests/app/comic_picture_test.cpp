// The comic as the window draws it: its pages come in one after another and
// its figure moves between them.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/framebuffer.h"
#include "app/game_scenes.h"
#include "app/scene_renderer.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/world.h"

namespace {

constexpr float kStep = 1.f / 60.f;

class ComicPictureTest : public testing::Test {
 protected:
  ComicPictureTest() {
    engine::setCurrentPrefs(&store);
    engine::Device& d = engine::device();
    d.setClock([] { return engine::Device::toTicks(2020, 6, 15, 10, 30); });
    d.setNetworkReachable(false);
    d.setScreenSize(1080, 1920);
    world = std::make_unique<engine::World>();
    app::registerGame(*world);
    world->scenes().loadScene("Comic");
  }
  ~ComicPictureTest() override {
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }

  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world->tick(kStep);
  }
  std::vector<std::uint8_t> picture() {
    renderer.render(*world, fb);
    return {fb.data(), fb.data() + fb.pitch() * fb.height()};
  }
  /// Colours that cover at least a hundredth of the picture.
  std::size_t broadColours() const {
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < fb.height(); ++y)
      for (int x = 0; x < fb.width(); ++x) {
        const app::Rgba8 p = fb.pixel(x, y);
        ++counts[(std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b];
      }
    std::size_t broad = 0;
    for (const auto& [colour, n] : counts) broad += n * 100 >= fb.width() * fb.height() ? 1 : 0;
    return broad;
  }

  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  app::SceneRenderer renderer;
  app::Framebuffer fb{135, 240};
};

TEST_F(ComicPictureTest, PagesComeInAndTheFigureMovesBetweenThem) {
  run(1.7f);
  const std::vector<std::uint8_t> first = picture();
  const std::size_t firstColours = broadColours();
  run(0.25f);
  EXPECT_NE(picture(), first) << "the figure moves while the first page shows";
  run(3.f);
  picture();
  EXPECT_GT(broadColours(), firstColours) << "later pages came in";
}

}  // namespace
