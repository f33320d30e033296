// A prisoner's release on the shipped level: the holder its figure escapes
// under and the burst it shows are made with the level, look frame by frame
// as ones made for the release, and the release makes no heap block.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "hud/counting_allocator.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "obstacles/figures.h"
#include "obstacles/piece_templates.h"
#include "obstacles/win_condition.h"
#include "scenes/game_world.h"

namespace {

constexpr std::string_view kHolder = "ReleasedFigure";
constexpr std::string_view kBurst = "VFX_InGame_Suitcase_Grabbed(Clone)";
constexpr int kFrames = 200;  // past the figure's removal 2.5 s after its escape

/// What a player sees of a released figure in one frame.
struct ReleaseFrame {
  bool figure = false;  ///< it still exists
  bool shown = false;
  glm::vec3 at{0.f};
  glm::quat turn{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{0.f};
  bool held = false;  ///< under a holder of its own
  glm::vec3 holderAt{0.f};
  glm::quat holderTurn{1.f, 0.f, 0.f, 0.f};
  bool burst = false;  ///< its release burst shows on it
  glm::vec3 burstAt{0.f};
  std::vector<glm::vec3> particles;
  bool operator==(const ReleaseFrame&) const = default;
};

ReleaseFrame look(const engine::GameObject* figure) {
  ReleaseFrame now;
  if (!figure) return now;
  now.figure = true;
  now.shown = figure->activeInHierarchy();
  now.at = figure->transform().position();
  now.turn = figure->transform().rotation();
  now.scale = figure->transform().lossyScale();
  if (const engine::GameObject* h = figure->parent(); h && h->name() == kHolder) {
    now.held = true;
    now.holderAt = h->transform().position();
    now.holderTurn = h->transform().rotation();
  }
  for (const engine::GameObject* c : figure->children()) {
    if (c->name() != kBurst || !c->activeInHierarchy()) continue;
    now.burst = true;
    now.burstAt = c->transform().position();
    if (const auto* ps = c->getComponent<engine::ParticleSystem>())
      for (const engine::Particle& p : ps->particles()) now.particles.push_back(p.position);
  }
  return now;
}

/// Level 4 (its prisoners) played to its first move from the same seed.
class LevelFour {
 public:
  LevelFour() {
    engine::random().seed(4);
    game.store.setInt("maxLevelPP", 4);
    game.load("Conquer1");
    for (int i = 0; i < 1200 && !(gc() && gc()->gameStarted && tower() && tower()->getTouchCoolDown()); ++i)
      tick();
  }

  bool started() const { return gc() && gc()->gameStarted && tower(); }
  GameControl* gc() const { return GameControl::Instance(); }
  TowerControll* tower() const { return gc() ? gc()->towerControll.get() : nullptr; }
  void tick() { game.world->tick(scenes_test::kStep); }

  /// The tower's prisoners with a figure shown, lowest row first.
  std::vector<WinCondition*> prisoners() const {
    std::vector<WinCondition*> out;
    for (int r = 0; r < tower()->blockGrid.rows(); ++r)
      for (int c = 0; c < tower()->blockGrid.cols(); ++c)
        if (const Block* b = tower()->blockAt(r, c))
          if (WinCondition* w = b->winConditionInstance.get(); w && w->isPrisoner() && w->figuresToRelease() > 0)
            out.push_back(w);
    return out;
  }

  Block* cellOf(const WinCondition& piece) const {
    for (int r = 0; r < tower()->blockGrid.rows(); ++r)
      for (int c = 0; c < tower()->blockGrid.cols(); ++c)
        if (Block* b = tower()->blockAt(r, c); b && b->winConditionInstance.get() == &piece) return b;
    return nullptr;
  }

  /// The level's objects waiting hidden under `name`.
  std::vector<engine::GameObject*> waiting(std::string_view name) const {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* g : game.objects())
      if (g->name() == name && !g->activeSelf()) out.push_back(g);
    return out;
  }

  /// Releases `piece` and looks at its shown figure every frame after;
  /// `blocks` gets the heap blocks the release and those frames made.
  std::vector<ReleaseFrame> release(WinCondition& piece, long long& blocks) {
    engine::Ref<engine::GameObject> figure;
    for (const auto& pin : piece.pins)
      if (engine::GameObject* g = pin.get(); g && g->activeSelf() && g->getComponent<JumpAndPuff>()) figure = g;
    EXPECT_TRUE(figure) << "a shown figure";
    std::vector<ReleaseFrame> frames;
    frames.reserve(kFrames);
    counting_allocator::begin();
    piece.releasePrisoner();
    blocks = counting_allocator::end();
    for (int f = 0; f < kFrames; ++f) {
      frames.push_back(look(figure.get()));  // outside the count: the look's own lists
      tower()->resetHelpSystem(false);       // the idle help held off, as a player's moves do
      counting_allocator::begin();
      tick();
      blocks += counting_allocator::end();
    }
    return frames;
  }

  scenes_test::GameWorld game;
};

TEST(PrisonerRelease, TheLevelsHolderAndBurstShowFrameByFrameAsOnesMadeForTheRelease) {
  // The reference: the level's waiting holders and bursts removed first, so the
  // release makes its own, as one did before they were made with the level.
  std::vector<ReleaseFrame> fresh;
  long long madeBlocks = 0;
  {
    LevelFour level;
    ASSERT_TRUE(level.started());
    for (engine::GameObject* g : level.waiting(kHolder)) level.game.world->destroy(g);
    for (engine::GameObject* g : level.waiting(kBurst)) level.game.world->destroy(g);
    level.tick();
    ASSERT_TRUE(level.waiting(kHolder).empty() && level.waiting(kBurst).empty());
    const std::vector<WinCondition*> pieces = level.prisoners();
    ASSERT_FALSE(pieces.empty());
    fresh = level.release(*pieces.front(), madeBlocks);
  }
  EXPECT_GT(madeBlocks, 0) << "making them shows in the count";
  ASSERT_TRUE(fresh.front().held && fresh.front().burst && fresh.front().shown);
  int bursting = 0;
  for (const ReleaseFrame& f : fresh) bursting += f.particles.empty() ? 0 : 1;
  EXPECT_GT(bursting, 10) << "its burst's particles fly";
  EXPECT_FALSE(fresh.back().figure) << "the figure goes with its holder";
  int kept = 0;
  for (const ReleaseFrame& f : fresh) kept += f.figure ? 1 : 0;
  EXPECT_NEAR(kept * scenes_test::kStep, 2.5f, 2 * scenes_test::kStep) << "gone 2.5 s after its escape";

  LevelFour level;
  ASSERT_TRUE(level.started());
  const std::vector<WinCondition*> pieces = level.prisoners();
  ASSERT_FALSE(pieces.empty());
  std::size_t figures = 0;
  for (const WinCondition* w : pieces) figures += w->pins.size();
  EXPECT_EQ(level.waiting(kHolder).size(), figures) << "a holder waits on each prisoner's figure";
  EXPECT_GE(level.waiting(kBurst).size(), pieces.size()) << "a burst waits for each release";
  level.tick();
  long long blocks = 0;
  const std::vector<ReleaseFrame> readied = level.release(*pieces.front(), blocks);
  for (std::size_t f = 0; f < fresh.size(); ++f) ASSERT_EQ(readied[f], fresh[f]) << "frame " << f;
  EXPECT_EQ(level.waiting(kHolder).size(), figures - 1) << "the used holder went with its figure";
}

TEST(PrisonerRelease, EveryReleaseOfTheLevelMakesNoHeapBlock) {
  LevelFour level;
  ASSERT_TRUE(level.started());
  // As in a level in play, pieces gone before left the engine room for freed
  // objects, and a few seconds of play the routines' frames.
  const engine::Template* piece = obstacles::pieceTemplate(*level.game.world, "Conditions/Prisoner_v2");
  ASSERT_NE(piece, nullptr);
  std::vector<engine::GameObject*> gone;
  for (int i = 0; i < 20; ++i) gone.push_back(level.game.world->instantiate(*piece));
  for (engine::GameObject* g : gone) level.game.world->destroy(g);
  level.game.run(5.f);
  const std::vector<WinCondition*> pieces = level.prisoners();
  ASSERT_FALSE(pieces.empty());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::size_t objects = level.game.world->objectCount();
    long long blocks = -1;
    const std::vector<ReleaseFrame> frames = level.release(*pieces[i], blocks);
    EXPECT_EQ(blocks, 0) << "release " << i + 1 << " of " << pieces.size();
    ASSERT_TRUE(frames.front().held && frames.front().burst) << "release " << i + 1;
    EXPECT_FALSE(frames.back().figure);
    EXPECT_LT(level.game.world->objectCount(), objects) << "the figure went and nothing was made";
  }
}

TEST(PrisonerRelease, NoHolderOutlivesItsPiece) {
  // Released as the game does, from its cell: the freed figure goes with its
  // holder, the piece with its hidden figures and the holders waiting on them.
  LevelFour level;
  ASSERT_TRUE(level.started());
  const std::vector<WinCondition*> pieces = level.prisoners();
  ASSERT_FALSE(pieces.empty());
  engine::Ref<engine::GameObject> piece = &pieces.front()->gameObject();
  Block* cell = level.cellOf(*pieces.front());
  ASSERT_NE(cell, nullptr);
  const std::size_t figures = pieces.front()->pins.size();
  ASSERT_EQ(level.waiting(kHolder).size(), pieces.size() * figures);
  cell->releasePrisoner(cell->ren);
  level.game.run(3.f);
  EXPECT_FALSE(piece) << "the piece went";
  std::size_t holders = 0;
  for (const engine::GameObject* g : level.game.objects()) holders += g->name() == kHolder ? 1 : 0;
  EXPECT_EQ(holders, (pieces.size() - 1) * figures) << "the other pieces' only";
}

TEST(PrisonerRelease, APrisonersFiguresJoinItsFallEventsWithoutAHeapBlock) {
  engine::World world;
  const engine::Template* t = obstacles::pieceTemplate(world, "Conditions/Prisoner_v2");
  ASSERT_NE(t, nullptr);
  // A piece gone after its first frame: the routines' frames its figures gave back are at hand.
  engine::GameObject* before = world.instantiate(*t);
  world.tick(scenes_test::kStep);
  world.destroy(before);
  world.tick(scenes_test::kStep);
  engine::GameObject* piece = world.instantiate(*t);
  counting_allocator::begin();
  world.tick(scenes_test::kStep);
  EXPECT_EQ(counting_allocator::end(), 0) << "the figures' first frame";

  WinCondition* w = piece->getComponent<WinCondition>();
  ASSERT_NE(w, nullptr);
  const std::vector<JumpAndPuff*> figures = piece->getComponentsInChildren<JumpAndPuff>();
  ASSERT_EQ(figures.size(), w->pins.size());
  w->OnStartFalling.raise();
  for (const JumpAndPuff* f : figures) EXPECT_EQ(f->state(), JumpAndPuff::State::Falling) << "each hears the fall";
  w->OnEndFalling.raise();
  for (const JumpAndPuff* f : figures) EXPECT_EQ(f->state(), JumpAndPuff::State::Landing) << "and the landing";
}

}  // namespace
