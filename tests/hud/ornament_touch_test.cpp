// A tap beside a static ornament lands on the cell the finger is on, not on the
// ornament's own contact box.
#include <string>
#include <utility>

#include "touch_level.h"

namespace {

using touch_level::kFront;
using touch_level::TouchLevel;

TEST_F(TouchLevel, ATapBesideAnOrnamentLandsOnThatCell) {
  // One ornament every 19 cells from row 2: the first stands in the front column.
  start(Gameplay::Defend, {}, {{0, 2, 19}});
  int row = -1;
  for (int r = 0; r < touch_level::kRows - 1 && row < 0; ++r)
    if (at(r, kFront)->ornamentInstance) row = r;
  ASSERT_GE(row, 0) << "no ornament in the front column";

  int checked = 0;
  for (const auto& [r, c] : {std::pair{row + 1, kFront}, std::pair{row, kFront + 1}, std::pair{row - 1, kFront}}) {
    const Block* b = at(r, c);
    if (!b || b->staticBlock) continue;
    SCOPED_TRACE(testing::Message() << "cell (" << r << ", " << c << ")");
    const engine::GameObject* mesh = b->blockMesh.get();
    ASSERT_NE(mesh, nullptr);
    // The cell's middle and the part of its face nearest the ornament.
    const glm::vec3 middle = mesh->transform().position();
    const glm::vec3 towardOrnament = at(row, kFront)->blockMesh.get()->transform().position() - middle;
    for (const glm::vec3 p : {middle, middle + towardOrnament * 0.45f}) {
      const glm::vec3 s = camera->worldToScreenPoint(p);
      ASSERT_GT(s.z, 0.f);
      EXPECT_EQ(touch().pick({s.x, s.y}), &b->gameObject());
    }
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

}  // namespace
