// What a tower character shows and plays on the shipped level scene: its
// spawn, a jail's release, a hit it survives, its death and its arrival at the
// top each make their effect and reach the audio service with their clip; its
// own source carries the scale clip of its kind.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "scenes/game_world.h"
#include "tower_characters/npc.h"

namespace {

class CharacterLevel {
 public:
  explicit CharacterLevel(int level) {
    game.store.setInt("maxLevelPP", level);
    game.load("Conquer1");
    for (int i = 0; i < 1200 && !(gc() && gc()->gameStarted && tower() && tower()->getTouchCoolDown()); ++i)
      game.world->tick(scenes_test::kStep);
  }
  GameControl* gc() const { return GameControl::Instance(); }
  TowerControll* tower() const { return gc() ? gc()->towerControll.get() : nullptr; }
  engine::Audio& audio() const { return game.world->service<engine::Audio>(); }
  std::size_t plays(const std::string& clip) const { return audio().countPlays(clip); }
  /// Active objects made from a template of this name.
  int shown(const std::string& name) const {
    int n = 0;
    for (const engine::GameObject* g : game.objects()) n += g->name() == name + "(Clone)" && g->activeInHierarchy() ? 1 : 0;
    return n;
  }
  void run(float seconds) { game.run(seconds); }

  /// A character of a kind on a cell, through the tower's spawning routine.
  NPC* spawn(int kind, int row, int column) {
    TowerControll* t = tower();
    // The invaders' list holds the soldier and the archer; the others come as climbers do.
    for (std::size_t k = t->NpcCharsPrefabs.size(); k <= static_cast<std::size_t>(kind); ++k)
      t->NpcCharsPrefabs.push_back(game.world->loadTemplate(std::string(tower_characters::kCharacterPaths[k])));
    t->NpcChars.emplace_back();
    const int slot = static_cast<int>(t->NpcChars.size()) - 1;
    t->startCoroutine(t->spawnNewCharCoroutine(slot, row, column, kind, false));
    run(0.35f);
    return t->NpcChars[static_cast<std::size_t>(slot)].get();
  }

  scenes_test::GameWorld game;
};

struct Kind {
  const char* name;  ///< the clips' stem, with its pitch digit after the part
  int kind;
  char digit;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

class CharacterFeedback : public ::testing::TestWithParam<Kind> {
 protected:
  std::string clip(const char* part) const { return std::string(GetParam().name) + part + GetParam().digit; }
};

TEST_P(CharacterFeedback, EachMomentShowsItsEffectAndPlaysItsClip) {
  const Kind& k = GetParam();
  CharacterLevel l(11);  // a plain tap level: no waves of its own
  ASSERT_TRUE(l.tower());
  ASSERT_TRUE(l.gc()->gameStarted);
  l.gc()->ironclad = 0;
  l.gc()->towerHealt = 10;

  const std::size_t spawns = l.plays("voodieSpawn");
  TowerControll* t = l.tower();
  t->startCoroutine(t->spawnNewCharCoroutine(static_cast<int>(t->NpcChars.size()), 2, 3, 0, false));
  t->NpcChars.emplace_back();
  l.game.world->tick(scenes_test::kStep);
  EXPECT_EQ(l.plays("voodieSpawn"), spawns + 1) << "spawn";
  EXPECT_GE(l.shown("voodieSpawn"), 1) << "spawn";
  l.run(0.4f);

  NPC* npc = l.spawn(k.kind, 2, 6);
  ASSERT_NE(npc, nullptr);
  const engine::AudioSource* source = npc->gameObject().getComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->clip, nullptr);
  EXPECT_EQ(source->clip->name, clip("ScaleKnock")) << "an invader's own source scales";

  // A jail's release: the spawn burst and clip at the cell, the character after.
  const std::size_t beforeJail = l.plays("voodieSpawn");
  t->forceSpawnCharOnBlock(t->blockAt(3, 9));
  l.run(0.35f);
  EXPECT_EQ(l.plays("voodieSpawn"), beforeJail + 1) << "jail exit";
  EXPECT_GE(l.shown("voodieSpawn"), 1) << "jail exit";
  l.run(0.4f);

  // A hit it survives: sparks at the figure and the clip of its kind.
  l.run(0.6f);  // its collider is on
  npc->hitPoints = 2;
  npc->getHit(1);
  l.game.world->tick(scenes_test::kStep);
  EXPECT_EQ(l.plays(clip("HelmetHit")), 1u) << "hit";
  EXPECT_EQ(l.shown("CharacterHit"), 1) << "hit";

  // Its death: the burst of its kind and its cry.
  l.run(0.6f);
  npc->getHit(1);
  l.game.world->tick(scenes_test::kStep);
  EXPECT_EQ(l.plays(clip("DeathVoice")), 1u) << "death";
  EXPECT_EQ(l.shown("CharacterDeath" + std::to_string(k.kind)), 1) << "death";

  // Its arrival at the top: the win chord and the spawn burst at its figure.
  NPC* climber = l.spawn(k.kind, 2, 18);
  ASSERT_NE(climber, nullptr);
  const std::size_t bursts = l.plays("voodieSpawn");
  climber->reachTop();
  l.run(0.12f);
  EXPECT_EQ(l.plays(clip("WinReward")), 1u) << "win";
  EXPECT_GE(l.shown("voodieSpawn"), 1) << "win";
  EXPECT_EQ(l.plays("voodieSpawn"), bursts) << "the win shows the burst without the spawn clip";
}

INSTANTIATE_TEST_SUITE_P(Kinds, CharacterFeedback,
                         ::testing::Values(Kind{"Soldier", 0, '0'}, Kind{"Archer", 1, '4'}, Kind{"Fauno", 2, '2'},
                                           Kind{"Goblin", 3, '7'}, Kind{"Spider", 4, '9'}),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
