// The comic as the window draws it: its panels come in one after another, its
// hero moves in them, and no figure of bones is drawn over their pictures.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/framebuffer.h"
#include "app/scene_renderer.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "scenes/game_scenes.h"

namespace {

// Ticks a world holding the Comic scene in fixed steps, renders it into a small framebuffer and
// compares the raw pixels of different moments. The world is never rewound: each run() goes on
// from the last, so the three pictures are taken about 1.7, 1.95 and 4.95 seconds in. The clock,
// network state and preferences are set before the world is built.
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
    scenes::registerGameScenes(*world);
    world->scenes().loadScene("Comic");
  }
  ~ComicPictureTest() override {
    // The world goes first, while the store and the fixed clock it was built with are still in
    // place; both are process-wide and must not outlast the test.
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }

  void run(float seconds) {
    // The half rounds to the nearest tick, since a float quotient may fall just under a whole
    // number: 1.7 seconds gives 102 ticks, not 101.
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world->tick(kStep);
  }
  std::vector<std::uint8_t> picture() {
    renderer.render(*world, fb);
    return {fb.data(), fb.data() + fb.pitch() * fb.height()};
  }
  /// The share of pixels that differ between two pictures.
  static double changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t n = 0;
    // Four bytes to a pixel, the fourth ignored; a pixel counts once however many channels differ.
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
      n += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
    return static_cast<double>(n) / static_cast<double>(a.size() / 4);
  }

  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  app::SceneRenderer renderer;
  app::Framebuffer fb{135, 240};
};

TEST_F(ComicPictureTest, PanelsComeInAndTheHeroMovesWithNoBonesOverThem) {
  run(1.7f);
  const std::vector<std::uint8_t> coming = picture();
  EXPECT_EQ(renderer.stats().rigs, 0);
  run(0.25f);
  const std::vector<std::uint8_t> first = picture();
  EXPECT_NE(first, coming) << "the first panel and its hero move as they come in";
  run(3.f);
  EXPECT_GT(changed(picture(), first), 0.2) << "later panels came in";
  EXPECT_EQ(renderer.stats().rigs, 0);
}

}  // namespace
