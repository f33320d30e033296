// The pieces' own motions on the shipped level scene: a sand clock's hit
// sends its three moves flying to the moves label and adds them once, the
// colour roller sets off a firework box in its colour, the drill's air drier
// blows on its cell and goes, and the win sequence hides the pieces' moving
// parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/render.h"
#include "hud/game_huds.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/piece_props.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"
#include "scenes/game_world.h"

namespace {

class PlainLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    game.store.setInt("maxLevelPP", kLevel);
    game.load("Conquer1");
    for (int i = 0; i < 1200 && !(gc() && gc()->gameStarted && tower() && tower()->getTouchCoolDown()); ++i)
      game.world->tick(scenes_test::kStep);
    ASSERT_TRUE(gc() && gc()->gameStarted);
  }
  static constexpr int kLevel = 11;  // a plain tap level: no tutorial, no characters

  GameControl* gc() const { return GameControl::Instance(); }
  TowerControll* tower() const { return gc() ? gc()->towerControll.get() : nullptr; }
  DataBase* db() const { return gc() ? gc()->gameObject().getComponent<DataBase>() : nullptr; }
  std::vector<engine::GameObject*> made(const std::string& name) const {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* g : game.objects())
      if (g->name() == name + "(Clone)" && g->activeInHierarchy()) out.push_back(g);
    return out;
  }
  void run(float seconds) { game.run(seconds); }
  /// The chain of a move over one cell.
  void hit(int r, int c) {
    tower()->resetSelection();
    tower()->selectedBlocks = {tower()->blockAt(r, c)};
    tower()->fireActualChain();
    tower()->resetSelection();
  }

  scenes_test::GameWorld game;
};

TEST_F(PlainLevel, ASandClocksMovesFlyToTheMovesLabelAndAreAddedOnce) {
  tower()->addSandClock(3, 4);
  const int before = db()->looseConditionValue("moves");
  hit(3, 4);
  EXPECT_EQ(db()->looseConditionValue("moves"), before - 1 + 3) << "the move spent, the clock's three added";
  const std::vector<engine::GameObject*> flights = made("updateConditionPrefab");
  ASSERT_EQ(flights.size(), 1u);
  const GameHuds* huds = GameHuds::current();
  ASSERT_NE(huds, nullptr);
  engine::GameObject* flight = flights.front();
  const glm::vec3 label = huds->movesPosition();
  EXPECT_GT(glm::distance(flight->transform().position(), label), 0.1f) << "it starts at the clock's cell";
  run(0.15f);  // half the HUD's 0.25 s delay, and a frame
  EXPECT_LT(glm::distance(flight->transform().position(), label), 1e-3f);
  EXPECT_EQ(made("particleOnSandClock").size(), 1u);
  run(1.f);
  EXPECT_EQ(db()->looseConditionValue("moves"), before + 2) << "added once";
}

TEST_F(PlainLevel, TheColourRollerSetsOffAFireworkBoxInItsColour) {
  tower()->addPup3(3, 6, false);
  Block* roller = tower()->blockAt(3, 6);
  ASSERT_TRUE(roller && roller->powerUpInstance);
  const int colour = roller->powerUpInstance->colorTarget;
  // The level brings its box and the rockets' bursts with it: the swirl makes none.
  auto kept = [this](const std::string& name) {
    const std::vector<engine::GameObject*> all = game.objects();
    return std::count_if(all.begin(), all.end(), [&name](engine::GameObject* g) { return g->name() == name + "(Clone)"; });
  };
  EXPECT_EQ(kept("FireworkBox"), 1);
  EXPECT_EQ(kept("FireworkRocket"), 9);
  tower()->forceFirePowerUp(3, 6, powerups::kColorRoller, colour);
  const std::vector<engine::GameObject*> boxes = made("FireworkBox");
  ASSERT_EQ(boxes.size(), 1u);
  CajaFuegos* caja = boxes.front()->getComponent<CajaFuegos>();
  ASSERT_NE(caja, nullptr);
  EXPECT_EQ(caja->newColor, colour);
  run(0.1f);
  ASSERT_TRUE(colour >= 0 && colour < 6);
  EXPECT_EQ(caja->coheteColor->getColor("_Colortint"), CajaFuegos::kTints[static_cast<std::size_t>(colour)]);
  // The volleys at 0.91, 1.04, 1.17 and 1.24 s; each burst goes by itself.
  std::vector<engine::Ref<engine::GameObject>> rockets;  // a gone one reads null, so a new one is never taken for it
  for (int i = 0; i < 72; ++i) {
    game.world->tick(scenes_test::kStep);
    for (engine::GameObject* r : made("FireworkRocket"))
      if (std::none_of(rockets.begin(), rockets.end(), [r](const auto& seen) { return seen.get() == r; }))
        rockets.emplace_back(r);
  }
  EXPECT_EQ(rockets.size(), 9u) << "nine rockets in four volleys";
  EXPECT_TRUE(made("FireworkBox").empty()) << "the box goes after its last volley";
  EXPECT_EQ(kept("FireworkBox"), 1);
  EXPECT_EQ(kept("FireworkRocket"), 9);
}

TEST_F(PlainLevel, TheDrillsAirDrierBlowsOnItsCellAndGoes) {
  tower()->shootShovelParticles(2, 5);
  ASSERT_EQ(made("AirDrier").size(), 1u);
  run(2.2f);
  EXPECT_EQ(made("AirDrier").size(), 1u);
  run(0.2f);
  EXPECT_TRUE(made("AirDrier").empty()) << "gone 2.33 s later";
}

TEST_F(PlainLevel, TheWinSequenceHidesThePiecesMovingParts) {
  tower()->addReward(2, 3, 0);  // its coin turns
  WinCondition* reward = tower()->blockAt(2, 3)->winConditionInstance.get();
  ASSERT_NE(reward, nullptr);
  ASSERT_FALSE(reward->partToHide.empty());
  auto shown = [&] {
    int n = 0;
    for (const auto& part : reward->partToHide)
      if (const auto* r = part.get() ? part->getComponent<engine::MeshRenderer>() : nullptr) n += r->enabled() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(shown(), static_cast<int>(reward->partToHide.size()));
  // The level's goals met with no move left, so that no ending power-up fires
  // at the piece: the end check starts the win sequence.
  for (auto& [key, left] : db()->winConditions)
    if (left > 0) left = 0;
  db()->setLooseCondition("moves", 0);
  gc()->checkConditionsDelayed();
  for (int i = 0; i < 1800 && !gc()->winSecuenceFire; ++i) game.world->tick(scenes_test::kStep);
  ASSERT_TRUE(gc()->winSecuenceFire);
  for (int i = 0; i < 1800 && shown() > 0; ++i) game.world->tick(scenes_test::kStep);
  ASSERT_NE(tower()->blockAt(2, 3)->winConditionInstance.get(), nullptr) << "the piece is still there";
  EXPECT_EQ(shown(), 0);
}

}  // namespace
