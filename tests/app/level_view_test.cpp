// The level as the camera sees it, in the real level scene: the column the
// rig reports in front of the camera is the nearest one, and the culling
// hides only columns on the far side of the tower.
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "level/block.h"
#include "level/tower.h"

namespace {

struct ViewCheck {
  int facingColumn = -1;
  int nearestColumn = -1;
  int hiddenBlocks = 0;
  int hiddenOnNearSide = 0;
  bool facingHidden = false;
};

/// Checks the view once the intro turn is over and the rig has stood still.
class ViewProbe : public app::FrameProbe {
 public:
  std::vector<ViewCheck> checks;

  bool afterFrame(engine::World& world, bool inLevel) override {
    if (!inLevel) return true;
    if (++levelFrames_ < 600 || levelFrames_ % 120 != 0) return true;
    CameraControll* rig = CameraControll::level();
    engine::GameObject* towerObject = world.find("TowerControll");
    TowerControll* tower = towerObject ? towerObject->getComponent<TowerControll>() : nullptr;
    engine::Camera* camera = engine::Camera::main(world);
    if (!rig || !tower || !camera) return true;

    ViewCheck check;
    const int cols = tower->getCol();
    check.facingColumn = rig->columnInFrontOfCamera() % cols;
    const glm::vec3 eye = camera->transform().position();
    const glm::vec2 toCamera = glm::normalize(glm::vec2(eye.x, eye.z));
    float nearest = std::numeric_limits<float>::max();
    for (int r = 0; r < tower->getRen() - 1; ++r)
      for (int c = 0; c < cols; ++c) {
        const Block* b = tower->blockAt(r, c);
        if (!b || !b->blockMesh) continue;
        const glm::vec3 p = b->blockMesh->transform().position();
        const glm::vec2 out = glm::normalize(glm::vec2(p.x, p.z));
        if (r == 0) {
          const float d = glm::distance(p, eye);
          if (d < nearest) {
            nearest = d;
            check.nearestColumn = c;
          }
        }
        if (b->isOcluded()) {
          ++check.hiddenBlocks;
          if (glm::dot(out, toCamera) > 0.f) ++check.hiddenOnNearSide;
          if (c == check.facingColumn) check.facingHidden = true;
        }
      }
    checks.push_back(check);
    return checks.size() < 4;
  }

 private:
  int levelFrames_ = 0;
};

TEST(LevelViewTest, TheFacingColumnIsNearestAndOnlyTheFarSideIsHidden) {
  ViewProbe probe;
  app::AutoplayOptions options;
  options.level = 1;
  options.seed = 3;
  options.probe = &probe;
  app::runAutoplay(options);

  ASSERT_FALSE(probe.checks.empty()) << "the level never ran long enough";
  for (std::size_t i = 0; i < probe.checks.size(); ++i) {
    const ViewCheck& c = probe.checks[i];
    SCOPED_TRACE(testing::Message() << "check " << i << ", facing column " << c.facingColumn);
    EXPECT_EQ(c.facingColumn, c.nearestColumn);
    EXPECT_GT(c.hiddenBlocks, 0);
    EXPECT_EQ(c.hiddenOnNearSide, 0);
    EXPECT_FALSE(c.facingHidden);
  }
}

}  // namespace
