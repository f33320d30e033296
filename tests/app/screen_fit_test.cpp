// A window's shape sets the device screen; the interface and the cameras follow it.
#include "app/screen_fit.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

TEST(LogicalScreenTest, IsPortraitAsWideAsThePhoneAndAsTallAsTheWindowAllows) {
  struct Case {
    glm::ivec2 output;
    glm::ivec2 screen;
  };
  const Case cases[] = {
      {{540, 960}, {1080, 1920}},    // the phone's shape
      {{1080, 1920}, {1080, 1920}},  // at any size
      {{500, 1000}, {1080, 2160}},   // taller: more screen
      {{400, 2000}, {1080, 2520}},   // taller than 9:21: bars above and below
      {{1600, 900}, {1080, 1920}},   // wide: bars at the sides
      {{0, 0}, {1080, 1920}},        // a minimised window
  };
  for (const Case& c : cases) EXPECT_EQ(app::logicalScreen(c.output), c.screen) << c.output.x << "x" << c.output.y;
}

class FitScreenTest : public testing::Test {
 protected:
  void SetUp() override { engine::device().setScreenSize(1080, 1920); }
  void TearDown() override { engine::device().setScreenSize(1080, 1920); }

  engine::GameObject& widget(const char* name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 at) {
    engine::GameObject& g = world.createObject(name, &parent);
    auto& rt = g.addComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = {100.f, 50.f};
    rt.setAnchoredPosition(at);
    return g;
  }

  engine::World world;
};

TEST_F(FitScreenTest, WidgetsKeepTheirPlaceOnTheirAnchorsAndCamerasTakeTheShape) {
  engine::GameObject& root = world.createObject("Canvas");
  root.addComponent<engine::RectTransform>();
  root.addComponent<engine::Canvas>();
  engine::GameObject& top = widget("Top", root, {1.f, 1.f}, {-60.f, -40.f});
  engine::GameObject& inner = widget("Inner", top, {0.5f, 0.5f}, {10.f, 0.f});
  engine::GameObject& bottom = widget("Bottom", root, {0.5f, 0.f}, {0.f, 30.f});
  engine::GameObject& middle = widget("Middle", root, {0.5f, 0.5f}, {0.f, 0.f});
  auto& camera = world.createObject("Main Camera").addComponent<engine::Camera>();
  world.tick(1.f / 60.f);
  ASSERT_EQ(top.transform().position(), glm::vec3(1020.f, 1880.f, 0.f));

  EXPECT_TRUE(app::fitScreen(world, {1080, 2400}));
  EXPECT_EQ(engine::device().screenHeight(), 2400);
  EXPECT_EQ(top.transform().position(), glm::vec3(1020.f, 2360.f, 0.f));   // still 40 below the top
  EXPECT_EQ(inner.transform().position(), glm::vec3(1030.f, 2360.f, 0.f));  // on its parent
  EXPECT_EQ(bottom.transform().position(), glm::vec3(540.f, 30.f, 0.f));    // still on the bottom
  EXPECT_EQ(middle.transform().position(), glm::vec3(540.f, 1200.f, 0.f));  // the new middle
  EXPECT_FLOAT_EQ(camera.aspect(), 1080.f / 2400.f);

  EXPECT_FALSE(app::fitScreen(world, {1080, 2400}));  // nothing to do
  // A camera made later, as a new scene's, takes the screen too.
  auto& later = world.createObject("Later").addComponent<engine::Camera>();
  app::fitScreen(world, {1080, 2400});
  EXPECT_EQ(later.pixelHeight(), 2400);
}

}  // namespace
