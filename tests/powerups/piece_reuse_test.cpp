// Power-up pieces laid again from the level's pool: on the shipped level a
// piece that was fired, reset or taken with its block is the next piece of its
// kind, and a player sees it exactly as the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "hud/counting_allocator.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "powerups/block_power_up.h"
#include "powerups/piece_pool.h"
#include "scenes/game_world.h"

namespace {

/// What a player sees of a piece and its cell in one frame.
struct Look {
  bool shown = false;
  std::size_t children = 0;
  glm::vec3 position{0.f}, scale{0.f}, pivotPosition{0.f}, pivotScale{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f}, pivotRotation{1.f, 0.f, 0.f, 0.f};
  std::vector<bool> parts;
  bool beating = false;
  bool cellShowsBlock = false;
};

bool near(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b) < 1e-5f; }
bool near(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.f - 1e-6f; }

std::string differs(const Look& a, const Look& b) {
  if (a.shown != b.shown) return "shown";
  if (!a.shown) return "";  // what the shot clears depends on the tower around it
  if (a.children != b.children) return "children";
  if (!near(a.position, b.position) || !near(a.rotation, b.rotation) || !near(a.scale, b.scale)) return "pose";
  if (!near(a.pivotPosition, b.pivotPosition) || !near(a.pivotRotation, b.pivotRotation) ||
      !near(a.pivotScale, b.pivotScale))
    return "the model's pose";
  if (a.parts != b.parts) return "the parts shown";
  if (a.beating != b.beating) return "the beat";
  if (a.cellShowsBlock != b.cellShowsBlock) return "the cell's block";
  return "";
}

class PieceReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    game.store.setInt("maxLevelPP", 11);  // a plain tap level that makes every kind
    game.load("Conquer1");
    for (int i = 0; i < 1200 && !(gc() && gc()->gameStarted && tower() && tower()->getTouchCoolDown()); ++i)
      game.world->tick(scenes_test::kStep);
    ASSERT_TRUE(gc() && gc()->gameStarted);
  }
  GameControl* gc() const { return GameControl::Instance(); }
  TowerControll* tower() const { return gc() ? gc()->towerControll.get() : nullptr; }
  powerups::PiecePool& pool() { return game.world->service<powerups::PiecePool>(); }
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) game.world->tick(scenes_test::kStep);
  }

  blockPowerUp* place(int kind) {
    Block* b = tower()->blockAt(kRow, kCol);
    if (!b) return nullptr;
    b->setPowerUp(tower()->blockPowerUps[static_cast<std::size_t>(kind)], b->color);
    return b->powerUpInstance.get();
  }

  Look look(const engine::Ref<engine::GameObject>& piece, const engine::Ref<Block>& cell) const {
    Look l;
    const Block* b = cell.get();
    const engine::GameObject* mesh = b ? b->blockMesh.get() : nullptr;
    l.cellShowsBlock = mesh && mesh->activeInHierarchy();
    const engine::GameObject* g = piece.get();
    if (!g || !g->activeInHierarchy()) return l;
    l.shown = true;
    l.children = g->childCount();
    l.position = g->transform().localPosition();
    l.rotation = g->transform().localRotation();
    l.scale = g->transform().localScale();
    const auto* p = g->getComponent<blockPowerUp>();
    if (const engine::GameObject* pivot = p ? p->animationPivot.get() : nullptr) {
      l.pivotPosition = pivot->transform().localPosition();
      l.pivotRotation = pivot->transform().localRotation();
      l.pivotScale = pivot->transform().localScale();
      for (const engine::GameObject* part : pivot->children()) l.parts.push_back(part->activeInHierarchy());
    }
    l.beating = p && p->beating();
    return l;
  }

  /// A piece laid, shown as part of a combo look from frame 5, fired (or
  /// taken off its cell) at frame `endAt`, and watched until a second after;
  /// with the piece's object.
  std::vector<Look> showing(int kind, int endAt, bool fired, engine::GameObject** object) {
    std::vector<Look> frames;
    blockPowerUp* p = place(kind);
    if (!p) return frames;
    *object = &p->gameObject();
    const engine::Ref<engine::GameObject> piece(&p->gameObject());
    const engine::Ref<Block> cell(tower()->blockAt(kRow, kCol));
    const int lasts = fired ? 60 : 2;
    for (int f = 0; f < endAt + lasts; ++f) {
      if (f == 5)
        if (blockPowerUp* q = piece ? piece->getComponent<blockPowerUp>() : nullptr) q->setCombo();
      if (f == endAt && fired) tower()->forceFirePowerUp(kRow, kCol, p->powerUpType, p->colorTarget);
      if (f == endAt && !fired) cell->resetPowerUp();
      frames.push_back(look(piece, cell));
      tick();
    }
    if (fired) tick(150);  // the tower settles again
    return frames;
  }

  static constexpr int kRow = 3, kCol = 4;
  scenes_test::GameWorld game;
};

TEST_F(PieceReuse, APieceLaidAgainLooksAndGoesFrameByFrameAsTheFirstDid) {
  struct Case {
    const char* name;
    int kind;   ///< index in the tower's templates
    int endAt;  ///< frame: mid spawn animation, or beating
    bool fired;  ///< else taken off its cell, and the next laid two frames later
  };
  const Case cases[] = {
      {"row rockets fired mid spawn", 0, 15, true},  {"row rockets fired beating", 0, 75, true},
      {"column rockets fired mid spawn", 1, 15, true}, {"column rockets fired beating", 1, 75, true},
      {"bomb fired mid spawn", 2, 15, true},          {"bomb fired beating", 2, 75, true},
      {"roller fired mid spawn", 3, 12, true},        {"roller fired beating", 3, 70, true},
      {"plane fired mid spawn", 4, 20, true},         {"plane fired beating", 4, 80, true},
      {"row rockets reset mid spawn", 0, 10, false},  {"bomb reset mid spawn", 2, 10, false},
      {"roller reset beating", 3, 70, false},         {"plane reset mid spawn", 4, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
    const std::vector<Look> a = showing(c.kind, c.endAt, c.fired, &first);
    const std::vector<Look> b = showing(c.kind, c.endAt, c.fired, &second);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(first, second) << "the second piece is the first laid again";
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t f = 0; f < a.size(); ++f) ASSERT_EQ(differs(a[f], b[f]), "") << "frame " << f;
    EXPECT_TRUE(a.front().shown);
    EXPECT_FALSE(a.back().shown) << "ended, it is gone";
  }
}

}  // namespace

namespace {

TEST_F(PieceReuse, APieceEndedAnyWayIsLaidAgainAndOneGoneWithItsLevelIsMadeAfresh) {
  struct Case {
    const char* name;
    void (*end)(TowerControll& t, int r, int c);
  };
  const Case cases[] = {
      {"reset on its cell", [](TowerControll& t, int r, int c) { t.blockAt(r, c)->resetPowerUp(); }},
      {"released with its block", [](TowerControll& t, int r, int c) { t.blockAt(r, c)->inmediateReleaseBlock(); }},
      {"its block cleared", [](TowerControll& t, int r, int c) { t.blockAt(r, c)->SimulateDestroy(nullptr); }},
      {"fired by a combo",
       [](TowerControll& t, int r, int c) {
         // Two touching pieces tapped: the other one is reset, the tapped one fires the combo.
         t.selectedBlocks = {t.blockAt(r, c), t.blockAt(r, c + 1)};
         const int code = t.calcPowerCombo(r, c);
         const int colour = t.targetColor;
         t.resetContiguousPowerUps(r, c);
         t.forceFirePowerUp(r, c, code, colour);
         t.resetSelection();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tick(150);
    blockPowerUp* p = place(2);
    Block* neighbour = tower()->blockAt(kRow, kCol + 1);
    ASSERT_TRUE(p && neighbour);
    neighbour->setPowerUp(tower()->blockPowerUps[2], neighbour->color);
    const engine::Ref<engine::GameObject> first(&p->gameObject());
    const engine::Ref<engine::GameObject> other(&neighbour->powerUpInstance->gameObject());
    tick(30);
    c.end(*tower(), kRow, kCol);
    if (neighbour->powerUpInstance) neighbour->resetPowerUp();
    tick(2);
    ASSERT_TRUE(first) << "put away, not destroyed";
    EXPECT_FALSE(first->activeInHierarchy());
    tick(150);
    blockPowerUp* again = place(2);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(&again->gameObject() == first.get() || &again->gameObject() == other.get());
    EXPECT_TRUE(again->gameObject().activeInHierarchy());
    EXPECT_EQ(again->gameObject().parent(), &tower()->blockAt(kRow, kCol)->gameObject());
    EXPECT_TRUE(again->individualPart->activeSelf());
    EXPECT_FALSE(again->comboPart->activeSelf()) << "the combo look of its last showing is gone";
    EXPECT_EQ(again->gameObject().childCount(), 1u) << "nothing of its last showing hangs on it";
    tower()->blockAt(kRow, kCol)->resetPowerUp();
  }
  // A new level: the pieces that rested in the last one went with it.
  const engine::Ref<engine::GameObject> old(&place(2)->gameObject());
  tower()->blockAt(kRow, kCol)->resetPowerUp();
  tick(2);
  game.load("Conquer1");
  for (int i = 0; i < 1200 && !(tower() && tower()->getTouchCoolDown() && old.get() == nullptr); ++i) tick();
  ASSERT_EQ(old.get(), nullptr);
  tick(180);
  blockPowerUp* fresh = place(2);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->gameObject().activeInHierarchy());
  tick(30);
  EXPECT_TRUE(fresh->gameObject().activeInHierarchy());
}

TEST_F(PieceReuse, PiecesLaidAgainMakeNoHeapBlock) {
  // Each kind shown once first: the effects of a piece's spawn find their pools filled.
  for (int kind = 0; kind < 5; ++kind) {
    tower()->resetHelpSystem(false);
    ASSERT_NE(place(kind), nullptr);
    tick(90);
    tower()->blockAt(kRow, kCol)->resetPowerUp();
    tick(30);
  }
  counting_allocator::begin();
  for (int round = 0; round < 3; ++round)
    for (int kind = 0; kind < 5; ++kind) {
      tower()->resetHelpSystem(false);  // as a move does: no idle hint in between
      if (!place(kind)) break;
      tick(90);  // its spawn, its first beats
      tower()->blockAt(kRow, kCol)->resetPowerUp();
      tick(30);
    }
  EXPECT_EQ(counting_allocator::end(), 0);
  EXPECT_GT(pool().resting(), 0u);
}

}  // namespace

namespace {

TEST_F(PieceReuse, APieceLaidAgainGoesAsOneMadeInPlayWhenThePoolWasEmpty) {
  // Every resting piece of the kind out on other cells: the watched cell's
  // first piece is made from its template, as every piece was before the pool.
  for (const int kind : {2, 4}) {
    SCOPED_TRACE(kind);
    std::vector<engine::Ref<Block>> others;
    for (int r = 0; r < tower()->ren && others.size() < 8; ++r)
      for (int c = 0; c < tower()->col && others.size() < 8; ++c) {
        Block* b = tower()->blockAt(r, c);
        if (!b || b->powerUpInstance || (r == kRow && std::abs(c - kCol) <= 1)) continue;
        b->setPowerUp(tower()->blockPowerUps[static_cast<std::size_t>(kind)], b->color);
        if (b->powerUpInstance) others.emplace_back(b);
      }
    ASSERT_EQ(others.size(), 8u);
    engine::GameObject* made = nullptr;
    engine::GameObject* again = nullptr;
    const std::vector<Look> a = showing(kind, 70, false, &made);
    const std::vector<Look> b = showing(kind, 70, false, &again);
    for (const auto& o : others) o->resetPowerUp();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(made, again) << "the piece made in play is laid again";
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t f = 0; f < a.size(); ++f) ASSERT_EQ(differs(a[f], b[f]), "") << "frame " << f;
    tick(30);
  }
}

}  // namespace
