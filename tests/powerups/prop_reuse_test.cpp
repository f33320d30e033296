// The drill's air drier and the roller's firework box on the shipped level:
// made with the level and laid again after each use, they look to a player
// exactly as ones made for their use, and showing them makes no heap block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "hud/counting_allocator.h"
#include "level/game_control.h"
#include "level/block.h"
#include "level/tower.h"
#include "obstacles/piece_props.h"
#include "powerups/block_power_up.h"
#include "scenes/game_world.h"

namespace {

/// What a player sees of a drier in one frame: shown or not, and where each part is.
struct DrierFrame {
  bool shown = false;
  std::vector<glm::vec3> parts;
  bool operator==(const DrierFrame&) const = default;
};

DrierFrame look(const engine::GameObject* g) {
  DrierFrame now;
  if (!g || !g->activeInHierarchy()) return now;
  now.shown = true;
  now.parts.push_back(g->transform().position());
  for (const engine::GameObject* c : g->children())
    if (c->activeInHierarchy()) now.parts.push_back(c->transform().position());
  return now;
}

class PropsOnTheLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    game.store.setInt("maxLevelPP", 11);  // a plain tap level
    game.load("Conquer1");
    for (int i = 0; i < 1200 && !(gc() && gc()->gameStarted && tower() && tower()->getTouchCoolDown()); ++i)
      tick();
    ASSERT_TRUE(gc() && gc()->gameStarted);
  }

  GameControl* gc() const { return GameControl::Instance(); }
  TowerControll* tower() const { return gc() ? gc()->towerControll.get() : nullptr; }
  void tick() { game.world->tick(scenes_test::kStep); }

  std::vector<airDrier*> driers() const {
    std::vector<airDrier*> out;
    for (engine::GameObject* g : game.objects())
      if (airDrier* d = g->getComponent<airDrier>()) out.push_back(d);
    return out;
  }

  /// The drill on a cell, then every frame until its drier is put away and a few more.
  std::vector<DrierFrame> drill(int row, int col, engine::Ref<engine::GameObject>& used) {
    const std::vector<airDrier*> before = driers();
    tower()->shootShovelParticles(row, col);
    for (airDrier* d : driers())
      if (d->gameObject().activeSelf()) used = &d->gameObject();
    std::vector<DrierFrame> frames;
    for (int f = 0; f < 200; ++f) {
      frames.push_back(look(used.get()));
      tick();
    }
    return frames;
  }

  scenes_test::GameWorld game;
};

/// A drier as the drill made one for each use: a new object that removes itself 2.33 s
/// after its first frame.
class RemovesItself : public engine::Component {
 public:
  void start() override { world().destroy(&gameObject(), airDrier::kSeconds); }
};

TEST_F(PropsOnTheLevel, ADrierLaidAgainShowsFrameByFrameAsOneMadeForItsUse) {
  // The drier made for its use, on the drilled cell's face, turned as the cell.
  const Block* cell = tower()->blockAt(2, 5);
  ASSERT_TRUE(cell && cell->decalPoint);
  engine::GameObject* own = game.world->instantiate(*game.world->loadTemplate(powerups::kAirDrierTemplate),
                                                    cell->decalPoint.get()->transform().position(),
                                                    cell->transform().rotation());
  own->getComponent<airDrier>()->setEnabled(false);
  own->addComponent<RemovesItself>();
  engine::Ref<engine::GameObject> made(own);
  std::vector<DrierFrame> fresh;
  for (int f = 0; f < 200; ++f) {
    fresh.push_back(look(made.get()));
    tick();
  }
  ASSERT_FALSE(made) << "gone";

  // The one made with the level, never woken until the drill.
  std::vector<airDrier*> ready;
  for (airDrier* d : driers())
    if (d->enabled()) ready.push_back(d);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_FALSE(ready.front()->gameObject().activeSelf()) << "it waits hidden";
  engine::Ref<engine::GameObject> first;
  const std::vector<DrierFrame> readied = drill(2, 5, first);
  ASSERT_EQ(first.get(), &ready.front()->gameObject());

  // Without one waiting, the drill makes one, which is put away and laid again.
  game.world->destroy(first.get());
  tick();
  engine::Ref<engine::GameObject> anew;
  const std::vector<DrierFrame> madeAnew = drill(2, 5, anew);
  ASSERT_TRUE(anew);
  ASSERT_NE(anew.get(), first.get());
  engine::Ref<engine::GameObject> again;
  const std::vector<DrierFrame> laid = drill(2, 5, again);
  ASSERT_EQ(again.get(), anew.get()) << "the drier put away is the one laid again";
  EXPECT_EQ(driers().size(), 1u);

  int shown = 0;
  for (const DrierFrame& f : fresh) shown += f.shown ? 1 : 0;
  EXPECT_NEAR(shown * scenes_test::kStep, airDrier::kSeconds, 2 * scenes_test::kStep) << "shown for its time";
  EXPECT_FALSE(fresh.back().shown);
  for (std::size_t f = 0; f < fresh.size(); ++f) {
    ASSERT_EQ(readied[f], fresh[f]) << "frame " << f << ": the level's drier";
    ASSERT_EQ(madeAnew[f], fresh[f]) << "frame " << f << ": a drier made by the drill";
    ASSERT_EQ(laid[f], fresh[f]) << "frame " << f << ": the drier laid again";
  }

  // Laid on another cell, it stands there.
  engine::Ref<engine::GameObject> moved;
  const std::vector<DrierFrame> elsewhere = drill(4, 2, moved);
  EXPECT_EQ(moved.get(), anew.get());
  ASSERT_TRUE(elsewhere.front().shown);
  EXPECT_NE(elsewhere.front().parts.front(), fresh.front().parts.front());
}

TEST_F(PropsOnTheLevel, TheDrillsDrierAndTheRollersBoxMakeNoHeapBlockFromTheirFirstUse) {
  ASSERT_EQ(driers().size(), 1u);
  const engine::Template* boxTemplate = game.world->loadTemplate(powerups::kFireworkBoxTemplate);
  CajaFuegos* box = CajaFuegos::take(*game.world, nullptr);
  ASSERT_NE(box, nullptr) << "a box waits with the level";
  // Another box goes off first, so the process's routine frames are at hand as in the game.
  engine::GameObject* otherObject = game.world->instantiate(*boxTemplate);
  CajaFuegos* other = otherObject ? otherObject->getComponent<CajaFuegos>() : nullptr;
  ASSERT_TRUE(other && other != box);
  ASSERT_EQ(CajaFuegos::take(*game.world, nullptr), box) << "the level's box is handed out first";
  // Made ready with the level, its rockets' material reads as a new box's.
  EXPECT_EQ(box->coheteColor->hasColor("_Colortint"), other->coheteColor->hasColor("_Colortint"));
  EXPECT_EQ(box->coheteColor->getColor("_Color"), other->coheteColor->getColor("_Color"));
  for (int f = 0; f < 5; ++f) tick();
  other->launch({0.f, 1.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f), 1);
  for (int f = 0; f < 200; ++f) tick();
  std::vector<engine::ParticleSystem*> bursts;
  for (engine::ParticleSystem* ps : game.world->findObjectsOfType<engine::ParticleSystem>(true))
    if (ps->gameObject().name() == "FireworkRocket(Clone)") bursts.push_back(ps);
  const std::size_t objects = game.world->objectCount();
  const engine::Template* drierTemplate = game.world->loadTemplate(powerups::kAirDrierTemplate);

  counting_allocator::begin();
  airDrier* drier = airDrier::take(*game.world, drierTemplate);
  ASSERT_NE(drier, nullptr);
  drier->show({0.f, 1.f, 1.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
  box->launch({0.f, 1.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f), 3);
  int burning = 0;
  for (int f = 0; f < 200; ++f) {
    tick();
    for (const engine::ParticleSystem* ps : bursts) burning = std::max(burning, ps->particleCount());
  }
  const long long blocks = counting_allocator::end();

  EXPECT_EQ(blocks, 0);
  EXPECT_EQ(game.world->objectCount(), objects) << "nothing made for either";
  EXPECT_EQ(drier, driers().front()) << "the level's drier";
  EXPECT_FALSE(drier->gameObject().activeSelf()) << "the drier is put away";
  EXPECT_FALSE(box->gameObject().activeSelf()) << "the box is put away";
  EXPECT_GT(burning, 0) << "the box's rockets went off";
  EXPECT_EQ(box->coheteColor->getColor("_Colortint"), CajaFuegos::kTints[3]);
}

}  // namespace
