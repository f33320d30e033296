// The shipped tutorial levels as each lesson's first step leaves them: every
// cell a highlight enlarges holds the group or the piece its text names, and
// the pieces a lesson is about "next to" stand beside its cells. The cells
// come from the highlight table; the table here says what they must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"
#include "tutorial/level_tutorial_fixture.h"
#include "tutorial/tutorial_script.h"

namespace {

using Kind = WinCondition::conditionType;
using tutorial_script::Cell;
using tutorial_test::TutorialLevel;

enum class Group {
  None,    ///< the cells need not be one group
  Exact,   ///< they are one colour group, and nothing else is in it but `joined` pieces
  Within,  ///< they lie in one colour group of at least the level's minimum
};
enum class Cover { None, Bubble, Curtain };

/// What every enlarged cell of one size holds.
struct Holds {
  std::optional<Kind> piece;
  Cover cover = Cover::None;
  int powerUp = 0;  ///< a power-up piece of this type; -1 any; 0 none asked
  bool plain = false;  ///< a block with no piece, in play
};

struct Lesson {
  int level;
  int code;
  Group group = Group::None;
  Holds small;   ///< the cells enlarged to 1.1
  Holds large;   ///< the cells enlarged to 1.14
  std::optional<Kind> beside;  ///< the piece named "next to" the cells
  int besideCount = 0;
  std::optional<Kind> joined;  ///< a piece that joins the group (a jail keeps its block in play)
};

constexpr Holds kPlain{std::nullopt, Cover::None, 0, true};
constexpr Holds kAny{std::nullopt, Cover::None, 0, false};
constexpr Holds piece(Kind k) { return Holds{k, Cover::None, 0, false}; }
/// A plain block in play under an overlay.
constexpr Holds under(Cover c) { return Holds{std::nullopt, c, 0, true}; }
constexpr Holds overlay(Cover c) { return Holds{std::nullopt, c, 0, false}; }
constexpr Holds powerUp(int type) { return Holds{std::nullopt, Cover::None, type, false}; }

Lesson lesson(int level, int code, Group group, Holds small, Holds large = kAny,
              std::optional<Kind> beside = std::nullopt, int besideCount = 0,
              std::optional<Kind> joined = std::nullopt) {
  return Lesson{level, code, group, small, large, beside, besideCount, joined};
}

void PrintTo(const Lesson& l, std::ostream* os) { *os << "level " << l.level << " code " << l.code; }

struct Cells {
  std::vector<Cell> small, large;
  std::vector<Cell> all() const {
    std::vector<Cell> out = small;
    out.insert(out.end(), large.begin(), large.end());
    return out;
  }
};

Cells enlargedBy(int level, int code) {
  Cells out;
  const tutorial_script::Highlight* h = tutorial_script::highlight(level, code);
  if (!h) return out;
  for (const tutorial_script::CellChange& c : h->changes) {
    if (c.op == tutorial_script::CellOp::Enlarge) out.small.push_back(c.cell);
    if (c.op == tutorial_script::CellOp::EnlargePU) out.large.push_back(c.cell);
  }
  return out;
}

bool contains(const std::vector<Cell>& cells, Cell c) { return std::find(cells.begin(), cells.end(), c) != cells.end(); }

std::vector<Cell> neighbours(const TowerControll& t, Cell c) {
  std::vector<Cell> out = {{c.x, (c.y + 1) % t.col}, {c.x, (c.y + t.col - 1) % t.col}};
  if (c.x + 1 < t.ren - 1) out.push_back({c.x + 1, c.y});
  if (c.x > 0) out.push_back({c.x - 1, c.y});
  return out;
}

/// A block a group can take: in play, resting, in colour.
bool inPlay(const Block* b) {
  return b && !b->staticBlock && !b->isBussyFalling && !b->powerUpInstance && b->color >= 0 && b->color < 6;
}

/// The tower's same-colour group of a cell.
std::vector<Cell> groupAt(const TowerControll& t, Cell start) {
  std::vector<Cell> group;
  const Block* first = t.blockAt(start.x, start.y);
  if (!inPlay(first)) return group;
  std::vector<Cell> open = {start};
  while (!open.empty()) {
    const Cell c = open.back();
    open.pop_back();
    if (contains(group, c)) continue;
    const Block* b = t.blockAt(c.x, c.y);
    if (!inPlay(b) || b->color != first->color) continue;
    group.push_back(c);
    for (const Cell n : neighbours(t, c)) open.push_back(n);
  }
  return group;
}

std::optional<Kind> kindAt(const TowerControll& t, Cell c) {
  const Block* b = t.blockAt(c.x, c.y);
  const WinCondition* w = b ? b->winConditionInstance.get() : nullptr;
  return w ? std::optional<Kind>(w->typeCondition) : std::nullopt;
}

void expectHolds(const TowerControll& t, const std::vector<Cell>& cells, const Holds& h, const char* size) {
  for (const Cell c : cells) {
    SCOPED_TRACE(testing::Message() << size << " cell (" << c.x << ", " << c.y << ")");
    const Block* b = t.blockAt(c.x, c.y);
    ASSERT_NE(b, nullptr);
    if (h.piece) {
      EXPECT_EQ(kindAt(t, c), h.piece);
    }
    if (h.cover == Cover::Bubble) {
      EXPECT_NE(t.getBubble(c.x, c.y), nullptr) << "a bubble over it";
    }
    if (h.cover == Cover::Curtain) {
      EXPECT_NE(t.getCurtain(c.x, c.y), nullptr) << "a curtain over it";
    }
    if (h.powerUp != 0) {
      ASSERT_NE(b->powerUpInstance.get(), nullptr) << "a power-up on it";
      if (h.powerUp > 0) {
        EXPECT_EQ(b->powerUpInstance->powerUpType, h.powerUp);
      }
    }
    if (h.plain) {
      EXPECT_TRUE(inPlay(b) && !b->winConditionInstance) << "a plain block";
    }
  }
}

class LessonCells : public ::testing::TestWithParam<Lesson> {};

TEST_P(LessonCells, HoldWhatTheLessonNames) {
  const Lesson& l = GetParam();
  const Cells cells = enlargedBy(l.level, l.code);
  ASSERT_FALSE(cells.all().empty()) << "the entry enlarges cells";
  TutorialLevel level(l.level);
  ASSERT_TRUE(level.started());
  const TowerControll& t = *level.tower();

  expectHolds(t, cells.small, l.small, "1.1");
  expectHolds(t, cells.large, l.large, "1.14");
  // An entry that enlarges its cells' bubbles finds them there.
  if (tutorial_script::highlight(l.level, l.code)->bubbles) {
    for (const Cell c : cells.small) {
      const engine::GameObject* bubble = t.getBubble(c.x, c.y);
      ASSERT_NE(bubble, nullptr) << "a bubble to enlarge at (" << c.x << ", " << c.y << ")";
      EXPECT_EQ(bubble->transform().localScale(), glm::vec3(1.15f, 1.82f, 1.4f));
    }
  }

  if (l.group != Group::None) {
    const std::vector<Cell> group = groupAt(t, cells.small.front());
    for (const Cell c : cells.small) EXPECT_TRUE(contains(group, c)) << "(" << c.x << ", " << c.y << ") in the group";
    if (l.group == Group::Exact) {
      for (const Cell c : group) {
        if (!contains(cells.small, c)) {
          EXPECT_TRUE(l.joined && kindAt(t, c) == l.joined) << "(" << c.x << ", " << c.y << ") joins the group";
        }
      }
    } else {
      EXPECT_GE(static_cast<int>(group.size()), t.minimunNumBlockSelection) << "a group a tap clears";
    }
  }

  if (l.beside) {
    std::vector<Cell> around;
    for (const Cell c : cells.all())
      for (const Cell n : neighbours(t, c))
        if (!contains(around, n) && kindAt(t, n) == l.beside) around.push_back(n);
    EXPECT_GE(static_cast<int>(around.size()), l.besideCount) << "the lesson's pieces beside its cells";
  }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, LessonCells,
    ::testing::Values(
        lesson(1, 1, Group::Exact, kPlain), lesson(2, 1, Group::Exact, kPlain), lesson(3, 1, Group::Exact, kPlain),
        lesson(3, 4, Group::Exact, kPlain),
        lesson(4, 1, Group::Exact, kPlain, kAny, Kind::prisoner, 1),  // the suitcase above the column
        lesson(5, 1, Group::Exact, kPlain),
        lesson(6, 1, Group::Exact, kPlain, kAny, Kind::lightSerie, 2),  // the light bulbs
        lesson(7, 1, Group::Exact, kPlain),
        lesson(9, 1, Group::None, kAny, powerUp(-1)),  // two power-ups to combine
        lesson(10, 2, Group::Exact, kPlain), lesson(13, 2, Group::Exact, kPlain),
        lesson(14, 2, Group::Exact, kPlain), lesson(17, 2, Group::Exact, kPlain),
        lesson(19, 2, Group::Within, kPlain),
        lesson(12, 1, Group::Exact, under(Cover::Bubble)),  // the tied pillows
        lesson(16, 1, Group::Exact, kPlain, kAny, Kind::target, 2),
        // The rockets the entry places, and the concrete block on their row.
        lesson(20, 1, Group::None, kPlain, powerUp(powerups::kHorizontalRockets),
               Kind::moneyBox, 1),
        lesson(31, 1, Group::Exact, kPlain, piece(Kind::ball)),  // the darts
        lesson(37, 1, Group::Exact, kPlain, kAny, Kind::jail, 2, Kind::jail),  // the locks
        lesson(48, 1, Group::Exact, under(Cover::Bubble)),  // the bubble blocks
        lesson(48, 2, Group::None, overlay(Cover::Bubble)),           // the bubbles that grow
        lesson(57, 1, Group::Exact, under(Cover::Curtain)),  // the blankets
        lesson(68, 1, Group::Within, kPlain, piece(Kind::colorLego)),  // the buttons
        lesson(68, 2, Group::Within, kPlain, piece(Kind::colorLego))),
    [](const ::testing::TestParamInfo<Lesson>& info) {
      return "Level" + std::to_string(info.param.level) + "Code" + std::to_string(info.param.code);
    });

}  // namespace
