// Two mechanisms that act on blocks rather than on pieces: the block generator
// (a cake whose every third hit turns 4 to 6 plain blocks near it into blocks
// of its colour) and the block eater (a head that eats a neighbouring plain
// block each obstacles' turn, turns it into a wall and leaves a body piece on
// the cell it left).
#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/small_pieces.h"
#include "level/tower.h"
#include "obstacles/middle_templates.h"
#include "obstacles/win_condition.h"

using engine::GameObject;

namespace {

// Makes the tower's generator and eater act on the block grid. A generator activation draws a
// number of blocks and replaces random valid targets one by one until the number is met or too
// many tries in a row fail. The eater's turn takes each head off blockEaterList, has blockToEat
// choose a neighbour and hands the head to addBlockEater, which leaves a body piece behind, moves
// the head and lists it again. Both draw on the shared random generator and reach sound and
// effects through the block presentation, which may be absent.
void playDirect(std::string_view clip) {
  if (CellPresentation* p = Block::presentation()) p->playSound(SoundCue{clip, 1.f, SoundRoute::Direct});
}

BlockEater* eaterOf(const engine::Ref<GameObject>& ref) {
  GameObject* g = ref.get();
  return g ? g->getComponent<BlockEater>() : nullptr;
}

}  // namespace

// --- block generator ------------------------------------------------------------------------

void TowerControll::blockGeneratorStartSpawning(int row, int column, int colour) {
  // The upper end of range is excluded, so the 1 is added to make the maximum possible: 4 and 6
  // draw 4, 5 or 6.
  const int n = engine::random().range(blockGeneratorSpawnMin, blockGeneratorSpawnMax + 1);
  // An earlier activation that gave up holds no later one back.
  tryBlocks = 0;
  spawnBlockGenerator(row, column, colour, n);
}

void TowerControll::spawnBlockGenerator(int row, int column, int colour, int n) {
  // With fewer than two columns the sideways step could not leave the generator's own column.
  if (!blockGrid.inside(row, column) || col < 2) return;
  engine::Random& rng = engine::random();
  const int reach = blockGeneratorRadious;
  // Each attempt starts from the generator's own cell again.
  while (n >= 1 && tryBlocks < kBlockGeneratorTryLimit) {
    const int dRow = rng.range(-reach, reach);
    const int dCol = rng.range(-reach, reach);
    int c = column;
    // Offsets 0 and 1 both mean one step; the column always moves.
    if (dCol < 0)
      for (int i = 0; i < -dCol; ++i) c = rightBlock(c);
    else
      for (int i = 0; i < std::max(1, dCol); ++i) c = leftBlock(c);
    int r = row;
    // Rows are clamped, not wrapped: from row 1 an offset of -3 gives row 0, and going up stops at
    // ren - 2, below the top row. At that limit the row stays as it is and just the column
    // changes.
    if (dRow < 0)
      r = std::max(0, r + dRow);
    else
      r = std::min(ren - 2, r + std::max(1, dRow));
    Block* target = blockAt(r, c);
    if (!target || target == emptyMarker() || !target->isValidForBlockGenerator()) {
      ++tryBlocks;
      continue;
    }
    // The limit counts failures in a row, so each block made earns a full set of tries for the
    // next.
    tryBlocks = 0;
    // The old block goes first to free the cell for the new one; target must not be used after
    // this.
    target->destroyBlock();
    if (Block* fresh = spawnBlock(r, c, colour)) {
      if (CellPresentation* p = Block::presentation()) {
        const GameObject* j = fresh->jumpPoint.get();
        p->spawnEffect(EffectCue{"particleOpenBchameleon", EffectAnchor::GivenPoint, EffectTurn::None, -1},
                       j ? j->transform().position() : fresh->transform().position(), glm::vec3(0.f), nullptr);
      }
      playDirect("swapSound");
    }
    // Counted even if spawnBlock returned null, because the old block is already gone.
    --n;
  }
  if (n >= 1)
    engine::log().debug("tower: block generator at ({}, {}) gave up with {} blocks to make", row, column, n);
}

// --- block eater ------------------------------------------------------------------------------

bool TowerControll::isValidFood(const Block* b) const {
  // Only rows 1 to 8 count as food, and only blocks that carry no piece or power-up, are not
  // static and are not falling.
  return b && b != emptyMarker() && b->ren >= 1 && b->ren <= 8 && !b->winConditionInstance && !b->powerUpInstance &&
         !b->staticBlock && !b->isBussyFalling;
}

// Picks the head's next cell and turns the head towards it. Plain food wins at once; a static
// block is just a fallback, and null means the head stays where it is.
Block* TowerControll::blockToEat(BlockEater& head) {
  const int a = engine::random().range(0, 4);
  // Called before the search changes the direction, so that it works on the one the head came
  // with.
  head.backupDir();
  Block* candidate = nullptr;
  for (int j = 0; j < 4; ++j) {
    // Tries the four directions in a circle from a random start: a start of 2 gives 2, 3, 0, 1. At
    // the lowest or highest row the vertical step stays put and looks at the head's own cell.
    const int d = (a + j) % 4;
    int r = head.ren;
    int c = head.col;
    switch (d) {
      case 0: c = leftBlock(c); break;
      case 1: r = r >= ren - 2 ? r : r + 1; break;
      case 2: c = rightBlock(c); break;
      default: r = r <= 0 ? 0 : r - 1; break;
    }
    Block* n = blockAt(r, c);
    if (isValidFood(n)) {
      head.changedirection(d);
      return n;
    }
    // A later static neighbour replaces an earlier one, and the direction is changed with it, so
    // the two agree at the return.
    if (n && n != emptyMarker() && n->staticBlock) {
      head.changedirection(d);
      candidate = n;
    }
  }
  return candidate;
}

void TowerControll::blockEaterEat() {
  // From the last head down: a moved head goes to the end, past the walk.
  for (int i = static_cast<int>(blockEaterList.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(blockEaterList.size())) continue;
    // Copied, because the erase below would leave a reference into the vector dangling.
    const engine::Ref<GameObject> ref = blockEaterList[static_cast<std::size_t>(i)];
    BlockEater* head = eaterOf(ref);
    if (!head) continue;
    Block* food = blockToEat(*head);
    if (!food) continue;
    // Taken out first because addBlockEater appends the head again. Heads A, B, C become A, C, B
    // after B's turn, and A at index 0 is next, so each head moves once.
    blockEaterList.erase(blockEaterList.begin() + i);
    food->spawnEatParticles();
    food->setStatic(false, false, true);
    addBlockEater(food->ren, food->col, &head->gameObject(), head->LastDir());
  }
}

// With a null headObject it makes a new head on the cell; otherwise it moves the given head there.
// The caller must already have removed a moved head from blockEaterList, or it would be listed
// twice.
void TowerControll::addBlockEater(int ro, int co, GameObject* headObject, int /*previousDir*/) {
  Block* cell = blockAt(ro, co);
  if (!cell) {
    engine::log().warn("tower: no cell ({}, {}) for a block eater", ro, co);
    return;
  }
  const GameObject* mesh = cell->blockMesh.get();
  const glm::vec3 at = mesh ? mesh->transform().position() : cell->transform().position();
  const glm::quat turn = mesh ? mesh->transform().rotation() : cell->transform().rotation();
  BlockEater* head = headObject ? headObject->getComponent<BlockEater>() : nullptr;
  if (!headObject) {
    if (!blockEaterPrefab) blockEaterPrefab = obstacles::middleTemplate(world(), obstacles::kBlockEaterPath);
    GameObject* made = blockEaterPrefab ? world().instantiate(*blockEaterPrefab, at, turn) : nullptr;
    head = made ? made->getComponent<BlockEater>() : nullptr;
    if (!head) return;
  } else if (head) {
    TemplateRef* bodies[] = {&blockEaterPrefabBodyA, &blockEaterPrefabBodyB, &blockEaterPrefabBodyC,
                             &blockEaterPrefabBodyD};
    const int kind = head->chooseNextPiece();
    // Kinds 1 to 4 map to indices 0 to 3, and any other value falls back to the first body.
    const int index = kind >= 1 && kind <= 4 ? kind - 1 : 0;
    TemplateRef& body = *bodies[index];
    if (!body) body = obstacles::middleTemplate(world(), obstacles::kBlockEaterBodyPaths[static_cast<std::size_t>(index)]);
    if (body)
      if (GameObject* made = world().instantiate(*body, headObject->transform().position(),
                                                 headObject->transform().rotation()))
        if (auto* piece = made->getComponent<BlockEater>()) {
          piece->isHead = false;
          piece->changedirection(head->dir);
          // The piece takes the head's old cell, so it must be made before the head's position,
          // ren and col change below.
          piece->ren = head->ren;
          piece->col = head->col;
          blockEaterBodyList.emplace_back(made);
        }
    headObject->transform().setPosition(at);
    headObject->transform().setRotation(turn);
    playDirect("snakeEatBlock");
  } else {
    return;
  }
  head->ren = ro;
  head->col = co;
  blockEaterList.emplace_back(&head->gameObject());
  for (auto it = blockEaterBodyList.begin(); it != blockEaterBodyList.end(); ++it) {
    BlockEater* body = eaterOf(*it);
    if (!body || body->ren != ro || body->col != co) continue;
    // The head may have entered a cell that holds a body piece, which then goes. The object is
    // fetched before the erase makes the iterator invalid, and the loop must end right after.
    GameObject* obj = &body->gameObject();
    blockEaterBodyList.erase(it);
    world().destroy(obj);
    engine::log().info("DESTROY");
    break;
  }
}
