// The block cell's data and state: colour codes, visibility with pieces and
// power-ups, static cells, decals and the selection marker.
#include <gtest/gtest.h>

#include "level/block_fixture.h"

using Kind = WinCondition::conditionType;
using testing_cells::CellWorld;

namespace {

// Checks what a single block cell shows and remembers: its colour code, whether its mesh is
// active, its static state, its decal look and its selection marker. Tests build their own
// CellWorld, place a block in the grid and call the block directly, reading its fields and child
// objects afterwards. The fixture's tower is disabled, so its materials, colour count and delays
// are just the values set by hand. Where work belongs to the block's first frame or has to settle,
// the test ticks the world before it looks.
TEST(BlockColour, SetMaterialTakesOnlyCodesTheTowerHasMaterialsFor) {
  struct Case {
    int code;
    int expected;
  };
  // The tower holds six materials, so 0 to 5 are valid and 6 is the first code past the end. A
  // refused code leaves both fields at 1, the colour the block was placed with.
  for (const Case c : {Case{-1, 1}, Case{6, 1}, Case{99, 1}, Case{0, 0}, Case{5, 5}}) {
    CellWorld cw;
    Block& b = cw.place(1, 0, 0);
    b.setMaterial(c.code);
    EXPECT_EQ(b.color, c.expected) << c.code;
    EXPECT_EQ(b.originalColor, c.expected) << c.code;
  }
}

TEST(BlockColour, TheLookFollowsTheCode) {
  CellWorld cw;
  Block& b = cw.place(1, 0, 0);
  b.setMaterial(3);
  auto* r = b.blockMesh->getComponent<engine::Renderer>();
  EXPECT_EQ(r->sharedMaterial(), cw.tower->materials[3]);
}

TEST(BlockColour, ChangeMaterialAlwaysPicksAnotherColourInPlay) {
  CellWorld cw;
  Block& b = cw.place(2, 0, 0);
  // One round could pass by luck, hence fifty. The fixture has six materials but only 4 in play,
  // so a pick from the whole list would show up as a 4 or 5.
  for (int i = 0; i < 50; ++i) {
    const int before = b.color;
    b.changeMaterial();
    EXPECT_NE(b.color, before);
    EXPECT_LT(b.color, cw.tower->avalibleMaterials);
  }
}

TEST(BlockColour, ChangeMaterialWithOneColourInPlayKeepsTheColourAndSaysSo) {
  CellWorld cw;
  // With a single colour in play there is no other to pick, so both calls must come back with the
  // colour unchanged instead of searching on.
  cw.tower->avalibleMaterials = 1;
  Block& b = cw.place(0, 0, 0);
  engine::LogCapture log;
  b.changeMaterial();
  b.swapMaterial();
  EXPECT_EQ(b.color, 0);
  EXPECT_TRUE(log.contains("no other colour"));
}

TEST(BlockVisibility, APowerUpCellStaysHidden) {
  CellWorld cw;
  Block& b = cw.place(0, 2, 2);
  b.setPowerUp(cw.world.loadTemplate(testing_cells::kPowerUpTemplate), 0);
  ASSERT_TRUE(b.powerUpInstance);
  b.showBlock();
  EXPECT_FALSE(b.blockMesh->activeSelf());
  b.enableBlock();
  EXPECT_FALSE(b.blockMesh->activeSelf());
}

TEST(BlockVisibility, PiecesThatSitOnTheBlockKeepItShown) {
  struct Case {
    Kind kind;
    bool shown;
    int colour;
  };
  // The last two kinds go through the branch of attach that hides the block and sets code 98;
  // showBlock must not undo that. The first three are playable, so the cell keeps its own colour
  // 2.
  for (const Case c : {Case{Kind::jail, true, 2}, Case{Kind::bbomb, true, 2}, Case{Kind::bchameleon, true, 2},
                       Case{Kind::ball, false, 98}, Case{Kind::ice, false, 98}}) {
    CellWorld cw;
    Block& b = cw.place(2, 2, 2);
    cw.attach(b, c.kind);
    b.showBlock();
    EXPECT_EQ(b.blockMesh->activeSelf(), c.shown) << WinCondition::kindName(c.kind);
    EXPECT_EQ(b.color, c.colour) << WinCondition::kindName(c.kind);
  }
}

TEST(BlockStatic, StaticWithModelShowsTheEmptyModelAndDropsItsDecals) {
  CellWorld cw;
  Block& b = cw.place(1, 3, 3);
  const std::size_t children = b.gameObject().childCount();
  b.setStatic(false, false, true);
  // The children are counted after a frame, once the dropped decal has left the block.
  cw.frame();
  EXPECT_TRUE(b.staticBlock);
  EXPECT_EQ(b.color, -1);
  EXPECT_FALSE(b.blockMesh->activeSelf());
  // One empty-cell model more, the combo decal gone.
  EXPECT_EQ(b.gameObject().childCount(), children + 1 - 1);
  EXPECT_FALSE(b.comboDecal);
  b.selectDecal(2);
  EXPECT_EQ(b.comboDecalIndex, 0);  // nothing changes once the decals are gone
}

TEST(BlockStatic, StaticWithOpenBlockOpensTheCell) {
  CellWorld cw(GameControl::gamplayType::Conquer);
  Block& b = cw.place(1, 3, 3);
  b.setStatic(true, false, false);
  EXPECT_TRUE(b.open);
  EXPECT_TRUE(b.staticBlock);
  // Opening the cell keeps its colour, unlike the variant with a model above, which sets -1.
  EXPECT_EQ(b.color, 1);
}

TEST(BlockDecals, SelectDecalShowsTheChosenLookUnlessOccluded) {
  CellWorld cw;
  Block& b = cw.place(1, 3, 3);
  engine::GameObject& mark = *b.comboDecal;
  auto* renderer = mark.getComponent<engine::MeshRenderer>();
  b.selectDecal(3);
  EXPECT_TRUE(mark.activeSelf());
  EXPECT_EQ(renderer->sharedMaterial(), b.comboDecals[3].material);
  // Look i of the fixture is scaled 0.01 * i, so look 3 is 0.03 and look 1 is 0.01; a stale scale
  // cannot pass for the right one.
  EXPECT_EQ(mark.transform().localScale(), b.comboDecals[3].scale);
  b.ocluded = true;
  // A choice made while occluded is only remembered: the index moves to 1 but the mark stays
  // hidden until showBlock.
  b.selectDecal(1);
  EXPECT_EQ(b.comboDecalIndex, 1);
  EXPECT_FALSE(mark.activeSelf());
  // Shown with its block once it is back in front, in the look chosen while hidden.
  b.ocluded = false;
  b.showBlock();
  EXPECT_TRUE(mark.activeSelf());
  EXPECT_EQ(renderer->sharedMaterial(), b.comboDecals[1].material);
  EXPECT_EQ(mark.transform().localScale(), b.comboDecals[1].scale);
}

TEST(BlockSelection, MarkerSitsBesideTheJumpPointAndGoesWithTheSelection) {
  CellWorld cw;
  Block& b = cw.place(1, 3, 3);
  engine::GameObject& first = cw.world.createObject("Marker");
  engine::GameObject& second = cw.world.createObject("Marker");
  // The Ref turns false once its object is destroyed, which is how the test tells a pooled marker
  // from a deleted one.
  engine::Ref<engine::GameObject> firstRef = &first;
  b.selectBlock();
  b.addMarker(&first);
  b.addMarker(&second);
  cw.frame();
  ASSERT_TRUE(firstRef);  // replaced: it rests, hidden, in the tower's marker pool
  EXPECT_FALSE(first.activeSelf());
  EXPECT_EQ(second.parent(), &b.gameObject());
  // Read from the jump point itself, so the check pins the 0.07 offset along x and not a fixed
  // place.
  const glm::vec3 expected = b.jumpPoint->transform().localPosition() + glm::vec3(0.07f, 0.f, 0.f);
  EXPECT_EQ(second.transform().localPosition(), expected);
  b.deselectBlock();
  EXPECT_FALSE(b.alreadySelected);
  EXPECT_FALSE(b.selectionMarker);
  EXPECT_FALSE(second.activeSelf());
}

TEST(BlockFirstFrame, TakesTheTowersBaseDelayAndShiftsTheWalkPointOutsideConquer) {
  for (auto type : {GameControl::gamplayType::Conquer, GameControl::gamplayType::Defend}) {
    CellWorld cw(type);
    cw.tower->baseDelayToDestroy = 0.25f;
    Block& b = cw.place(1, 3, 3);
    // A wrong scale is set before the first frame, so that the frame's reset to 1 can be seen.
    b.transform().setLocalScale(glm::vec3(2.f));
    cw.frame();
    EXPECT_FLOAT_EQ(b.delayToDestroy, 0.25f);
    EXPECT_EQ(b.transform().localScale(), glm::vec3(1.f));
    // The template leaves the walk point at x = 0, so the whole value is the shift.
    const float shift = type == GameControl::gamplayType::Conquer ? 0.f : 0.02f;
    EXPECT_FLOAT_EQ(b.walkPoint->transform().localPosition().x, shift);
  }
}

}  // namespace
