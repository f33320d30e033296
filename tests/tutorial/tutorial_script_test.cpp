// The level tutorial's script on the campaign's tutorial levels, played through
// the level scene with scripted touches: for each level, the steps reached in
// order, each with its dialog, mask, marked cell and pointed HUD element.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "level/level_data.h"
#include "tutorial/level_tutorial_fixture.h"
#include "tutorial/tutorial_script.h"

namespace {

using tutorial_test::TutorialLevel;

// What the player does before an expectation is checked. Intro only waits for the level's start,
// TapMarked and ArmPointed follow the hand the tutorial shows at that moment, Drag turns the
// tower, and Move is a free play that the tutorial does not point to.
enum class Act { Intro, TapMarked, Drag, ArmPointed, Move };

// One act and the state the tutorial must be in afterwards. The defaults stand for a tutorial that
// still runs with no mask, no marked cell and no pointed element, so a row names only what
// differs.
struct Expect {
  Act act;
  int index;                          ///< the step counter afterwards
  std::string key;                    ///< the dialog shown ("" none)
  bool mask = false;
  std::optional<glm::ivec2> marked;   ///< the 3D hand's cell
  // Compared with disableTutorial. The step counter alone cannot tell the end, because it may stay
  // where it was: level 2 reads 2 both before and after its last tap.
  bool ended = false;
  std::string pointed = "";           ///< the 2D hand's target
};

// The steps share one running level, so each expectation starts from the tower and tutorial state
// the one before it left; their order cannot be changed.
struct Lesson {
  int level;
  std::vector<Expect> steps;
};

// Lets GoogleTest print the failing parameter as "level 7" instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Lesson& l) { return os << "level " << l.level; }

// Rows and columns count from 0, so this value can never equal a real cell.
const glm::ivec2 kAny{-1, -1};  ///< a marked cell whose place depends on the play (a choice)

class TutorialScript : public ::testing::TestWithParam<Lesson> {};

/// Any move of the largest group in view.
bool playAnyMove(TutorialLevel& l) {
  const TowerControll* t = l.tower();
  // The top index is left out because the search below also reads row r + 1.
  for (int r = 0; r < t->ren - 1; ++r)
    for (int c = 0; c < t->col; ++c) {
      // Read again for each cell, since a failed tap has already let frames pass and the tower may
      // have changed.
      const Block* b = t->blockAt(r, c);
      if (!b || b->color < 0 || b->hasPowerUp()) continue;
      int same = 0;
      // Columns wrap around the tower: with 24 columns, column 23 has column 0 on its right, and
      // column 0 has column 23 on its left.
      for (const glm::ivec2 n : {glm::ivec2(r, (c + 1) % t->col), glm::ivec2(r, (c + t->col - 1) % t->col),
                                 glm::ivec2(r + 1, c)})
        if (const Block* o = t->blockAt(n.x, n.y); o && o->color == b->color && !o->hasPowerUp()) ++same;
      // Two matching neighbours and the block itself make a group of at least three. A tap fails
      // when the cell is out of view or covered, and the search then goes on to the next
      // candidate.
      if (same >= 2 && l.tap({r, c})) return true;
    }
  return false;
}

TEST_P(TutorialScript, StepsFollowInOrderWithTheirDialogMaskAndHighlight) {
  const Lesson& lesson = GetParam();
  TutorialLevel l(lesson.level);
  const DataBase* db = l.gc()->dataBase.get();
  ASSERT_TRUE(db);
  int n = 0;
  for (const Expect& e : lesson.steps) {
    SCOPED_TRACE("expectation " + std::to_string(++n));
    GameTutorial* t = l.tutorial();
    ASSERT_TRUE(t);
    switch (e.act) {
      case Act::Intro:
        // A tutorial that switches itself off also ends the wait, so a wrong start shows up in the
        // checks below and not as a timeout.
        ASSERT_TRUE(l.runUntil([&] { return t->tutorialIndex > 1 || t->disableTutorial; }, 20.f));
        break;
      case Act::TapMarked: {
        // Taken before the tap, because the tap moves the tutorial on and the mark with it.
        const std::optional<glm::ivec2> cell = t->markedCell();
        ASSERT_TRUE(cell);
        ASSERT_TRUE(l.tap(*cell));
        break;
      }
      case Act::Drag:
        l.drag();
        break;
      case Act::ArmPointed: {
        engine::GameObject* target = t->pointedTarget();
        ASSERT_TRUE(target);
        l.tick();
        // The button is clicked directly and not through a touch, so this act does not depend on
        // where the HUD element lies on the screen.
        ASSERT_TRUE(target->getComponent<engine::Button>()->click());
        l.tick();
        break;
      }
      case Act::Move:
        ASSERT_TRUE(playAnyMove(l));
        break;
    }
    EXPECT_EQ(t->tutorialIndex, e.index);
    EXPECT_EQ(t->disableTutorial, e.ended);
    // A key missing from the table becomes "?", which fails the comparison instead of passing as
    // an empty dialog. With no key, the dialog's text must be empty as well as its window hidden.
    const std::string text = e.key.empty() ? std::string() : std::string(db->tutorialPombleDialogBase().find(e.key).value_or("?"));
    EXPECT_EQ(l.dialogText(), text);
    EXPECT_EQ(l.shown(t->dialogWindow), !e.key.empty());
    EXPECT_EQ(l.shown(t->towerMask), e.mask);
    // Where the place depends on play, it is enough that some cell is marked. Otherwise the cells
    // must match exactly, and an empty expectation means that no cell may be marked.
    if (e.marked == kAny) {
      EXPECT_TRUE(t->markedCell());
    } else {
      EXPECT_EQ(t->markedCell(), e.marked);
    }
    engine::GameObject* pointed = t->pointedTarget();
    // An empty name stands for no pointed element, so a hand left on the HUD fails here too.
    EXPECT_EQ(pointed ? pointed->name() : std::string(), e.pointed);
    // The enlarged cells of a running step are the highlighted ones; none stay once it ends.
    if (e.ended) {
      for (int r = 0; r < l.tower()->ren; ++r)
        for (int c = 0; c < l.tower()->col; ++c) {
          const Block* b = l.tower()->blockAt(r, c);
          // Empty cells and inactive blocks are passed over; the limit of 1.01 leaves room for
          // rounding around the normal scale of 1.
          if (b && b->gameObject().activeInHierarchy()) {
            EXPECT_LE(b->transform().localScale().x, 1.01f) << "(" << r << ", " << c << ")";
          }
        }
    }
  }
}

const glm::ivec2 at(int r, int c) { return {r, c}; }

// A lesson whose last row is not marked as ended checks only the opening part of its tutorial, as
// level 9 does with its intro alone. Level 7 goes to the end: the intro leaves the counter at 2,
// two taps bring it to 3 and 4, and a free move then ends the tutorial with the counter still at
// 4.
INSTANTIATE_TEST_SUITE_P(
    CampaignTutorialLevels, TutorialScript,
    ::testing::Values(
        Lesson{1,
               {{Act::Intro, 2, "1_1", true, at(5, 0)},
                {Act::TapMarked, 3, "1_2", false, std::nullopt},
                {Act::Drag, 3, "", false, std::nullopt, true}}},
        Lesson{2, {{Act::Intro, 2, "2_1", true, at(5, 22)}, {Act::TapMarked, 2, "", false, std::nullopt, true}}},
        Lesson{3,
               {{Act::Intro, 2, "3_1", true, at(5, 0)},
                {Act::TapMarked, 3, "", true, kAny},
                // The rocket's shot jumps to step 4, whose wait runs step 4 a second later.
                {Act::TapMarked, 5, "3_4", true, at(4, 0)},
                {Act::TapMarked, 6, "", true, at(1, 0)}}},
        Lesson{4, {{Act::Intro, 2, "4_1", true, at(3, 0)}, {Act::TapMarked, 2, "", false, std::nullopt, true}}},
        Lesson{5,
               {{Act::Intro, 2, "5_1", true, at(4, 23)},
                {Act::TapMarked, 3, "", true, kAny},
                {Act::TapMarked, 3, "", false, std::nullopt, true}}},
        Lesson{6, {{Act::Intro, 2, "6_1", true, at(7, 0)}, {Act::TapMarked, 2, "", false, std::nullopt, true}}},
        Lesson{7,
               {{Act::Intro, 2, "7_1", true, at(3, 23)},
                {Act::TapMarked, 3, "", true, kAny},
                {Act::TapMarked, 4, "", false, std::nullopt, false, "MovesNumber"},
                {Act::Move, 4, "", false, std::nullopt, true}}},
        Lesson{9, {{Act::Intro, 2, "9_1", true, at(3, 23)}}},
        Lesson{10,
               {{Act::Intro, 2, "10_1", true, std::nullopt, false, "BlockPowerUp"},
                {Act::ArmPointed, 3, "", true, at(4, 1)}}},
        Lesson{12, {{Act::Intro, 2, "12_1", true, at(5, 0)}, {Act::TapMarked, 2, "", false, std::nullopt, true}}},
        Lesson{13,
               {{Act::Intro, 2, "13_1", true, std::nullopt, false, "RowPowerUp"},
                {Act::ArmPointed, 3, "", true, at(4, 1)}}},
        Lesson{16,
               {{Act::Intro, 2, "16_1", true, at(5, 23)}, {Act::TapMarked, 3, "", false, std::nullopt, true}}},
        Lesson{19,
               {{Act::Intro, 2, "19_1", true, std::nullopt, false, "ColorPowerUp"},
                {Act::ArmPointed, 3, "19_1", true, at(5, 0)}}},
        Lesson{20, {{Act::Intro, 2, "20_1", true, at(6, 0)}}},
        Lesson{31, {{Act::Intro, 2, "31_1", true, at(4, 0)}}},
        Lesson{37, {{Act::Intro, 2, "37_1", true, at(5, 0)}, {Act::TapMarked, 3, "", false, std::nullopt}}}),
    [](const ::testing::TestParamInfo<Lesson>& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
