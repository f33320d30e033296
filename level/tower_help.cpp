// The tower's idle help: a countdown of idle seconds that, at 10, marks up to
// two groups of a colour that is still a goal and has the mascot call for
// attention, and at 0 shows the tutorial's drag hint. A move restarts it and
// takes the marks away; a camera drag only pushes the drag hint back.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_tutorial.h"
#include "level/level_view.h"
#include "level/tower.h"

namespace {

constexpr int kRestartSeconds = 20;
constexpr int kMarkAt = 10;
constexpr int kAfterDrag = 9;
constexpr int kHintCountCap = 32;
constexpr std::array<std::string_view, 6> kColourGoals = {"color1", "color2", "color3",
                                                          "color4", "color5", "color6"};

int wrap(int c, int cols) { return ((c % cols) + cols) % cols; }

/// The group size a suggestion needs: one the level plays, and never a lone block.
int hintGroupSize(const TowerControll& t) { return std::max(2, t.minimunNumBlockSelection); }

}  // namespace

void TowerControll::helpSystem() { startCoroutine(helpSystemCoroutine()); }

engine::Routine TowerControll::helpSystemCoroutine() {
  co_await engine::waitSeconds(1.f);
  LevelTutorial* tutorial = levelTutorial();
  // Held, not reset, while the level tutorial runs and during end sequences.
  if ((!tutorial || tutorial->disableTutorial()) && !endSecuence) --helpRequestIn;
  // Both tests read the value, so a held counter repeats its action each second.
  if (helpRequestIn == kMarkAt) {
    markNextMoves({4, 0});
    markNextMoves({4, 15});
    LevelView::of(world()).helpWanted();
  }
  if (helpRequestIn == 0) {
    GameControl* gc = gameControl();
    const bool paused = LevelView::of(world()).paused();
    const bool winning = gc && gc->winSecuenceFire;
    if (!paused && !winning && tutorial) tutorial->markDragTower();
  }
  helpSystem();
}

void TowerControll::resetHelpSystem(bool onlyDrag) {
  LevelTutorial* tutorial = levelTutorial();
  const bool dragHint = tutorial && tutorial->helpDrag();
  if (!onlyDrag) {
    helpRequestIn = kRestartSeconds;
    if (!nextMoveBlocks.empty() || dragHint) resetNextMoveBlocks();
  } else if (helpRequestIn < kAfterDrag) {
    helpRequestIn = kAfterDrag;
  }
  if (dragHint) tutorial->stopHand();
}

void TowerControll::markNextMoves(glm::ivec2 start) {
  DataBase* db = dataBase();
  if (!db) return;
  for (int k = 0; k < static_cast<int>(kColourGoals.size()); ++k) {
    auto it = db->winConditions.find(kColourGoals[static_cast<std::size_t>(k)]);
    // A colour that is not a goal, or needs one more block only, is never suggested.
    if (it == db->winConditions.end() || it->second < 2) continue;
    if (markNextMove(k, start)) return;
  }
}

bool TowerControll::markNextMove(int colorMove, glm::ivec2 start) {
  const glm::ivec2 found = findNextMove(start.x, start.y, colorMove);
  if (found == glm::ivec2(0, 0)) return false;
  const std::size_t before = nextMoveBlocks.size();
  selectMoveBlocks(found.x, found.y, colorMove);
  // Only the group just marked counts: a pair on a level that plays threes
  // would point at a tap that does nothing.
  if (nextMoveBlocks.size() - before >= static_cast<std::size_t>(hintGroupSize(*this))) return true;
  for (std::size_t i = before; i < nextMoveBlocks.size(); ++i) {
    nextMoveBlocks[i]->visited = false;
    nextMoveBlocks[i]->deselectBlock();
  }
  nextMoveBlocks.resize(before);
  return false;
}

glm::ivec2 TowerControll::findNextMove(int ro, int co, int color) {
  const int r = nextMoveRadious;
  if (col <= 0 || r <= 0) return {0, 0};
  for (;;) {
    const int dr = engine::random().range(-r, r);
    const int dc = engine::random().range(-r, r);
    // Never the start column: an offset of 0 moves one column left.
    const int c = dc < 0 ? wrap(co - dc, col) : wrap(co - std::max(1, dc), col);
    int row = dr < 0 ? ro + dr : ro + std::max(1, dr);
    if (row < 0) row = 0;
    if (row > ren - 2) row = ren - 2;
    if (isValidPlay(row, c, color)) {
      tryBlocksNM = 0;
      return {row, c};
    }
    // The tries run on across searches until one succeeds.
    if (++tryBlocksNM >= 4 * r) return {0, 0};
  }
}

bool TowerControll::isValidBlock(int r, int c, int colorB) const {
  const Block* b = blockAt(r, c);
  return b && b->color == colorB && isPlayableBlock(r, c) && !b->isBussyFalling;
}

// The cell starts a group of the colour, not yet marked, that the level plays.
bool TowerControll::isValidPlay(int r, int c, int colorB) const {
  // The marking's own test, so the search goes on past a group it would not mark.
  const auto markable = [&](int ro, int co) {
    const Block* b = blockAt(ro, co);
    return b && !b->visited && isValidBlock(ro, co, colorB);
  };
  if (!markable(r, c)) return false;
  // Counted without touching the blocks, and only as far as the size needed;
  // a longer need is settled by the marking's own count.
  const int need = std::min(hintGroupSize(*this), kHintCountCap);
  std::array<glm::ivec2, kHintCountCap> group;
  group[0] = {r, c};
  int n = 1;
  for (int i = 0; i < n && n < need; ++i) {
    const glm::ivec2 at = group[static_cast<std::size_t>(i)];
    for (const glm::ivec2 next : {glm::ivec2(at.x, leftBlock(at.y)), glm::ivec2(at.x, rightBlock(at.y)),
                                  glm::ivec2(upBlock(at.x), at.y), glm::ivec2(downBlock(at.x), at.y)}) {
      if (n == need || !markable(next.x, next.y)) continue;
      if (std::find(group.begin(), group.begin() + n, next) != group.begin() + n) continue;
      group[static_cast<std::size_t>(n++)] = next;
    }
  }
  return n >= need;
}

void TowerControll::selectMoveBlocks(int r, int c, int colorB) {
  Block* b = blockAt(r, c);
  if (!b || b->color != colorB || b->visited || !isPlayableBlock(r, c) || b->isBussyFalling) return;
  nextMoveBlocks.push_back(b);
  if (selectionPrefab) {
    const engine::GameObject* jp = b->jumpPoint.get();
    const engine::Transform& at = jp ? jp->transform() : b->transform();
    b->addMarker(markerPool_.take(world(), *selectionPrefab, at.position(), at.rotation()));
  }
  b->visited = true;
  selectMoveBlocks(r, leftBlock(c), colorB);
  selectMoveBlocks(r, rightBlock(c), colorB);
  selectMoveBlocks(upBlock(r), c, colorB);
  selectMoveBlocks(downBlock(r), c, colorB);
}

void TowerControll::deselectMoveBlocks() {
  for (Block* b : nextMoveBlocks) {
    b->visited = false;
    b->deselectBlock();
  }
}

void TowerControll::resetNextMoveBlocks() {
  for (Block* b : nextMoveBlocks) b->deselectBlock();
  nextMoveBlocks.clear();
}

void TowerControll::printMatrix() const {
  static constexpr std::array<std::string_view, 6> kTags = {"<color=yellow>", "<color=red>",    "<color=blue>",
                                                            "<color=purple>", "<color=green>", "<color=orange>"};
  engine::log().info("{}", std::string(128, '-'));
  for (int r = ren - 1; r >= 0; --r) {
    std::string line = (r + 1 < 10 ? "r0" : "r") + std::to_string(r + 1) + ": | ";
    for (int c = col - 1; c >= 0; --c) {
      const Block* b = blockAt(r, c);
      const int code = b ? b->color : -1;
      line += code == -1 ? "<color=gray>"
              : code >= 0 && code < 6 ? std::string(kTags[static_cast<std::size_t>(code)])
                                      : std::string("<color=black>");
      line += std::to_string(std::abs(code) % 10);
      line += "</color> | ";
    }
    engine::log().info("{}", line);
  }
}
