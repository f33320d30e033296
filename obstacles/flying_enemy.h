#pragma once
// The flying enemy: a free figure that hovers over one tower cell (by row and
// column only; the block under it stays an ordinary block). In the obstacles'
// turn of every move it hops to a free block near it or, every few moves,
// plants a piece from the level's spawn codes on its own cell. A block coming
// down through its cell hits it; with no hit points left it dies and counts
// the goal "flyingVoodies".
//
// Times are seconds of game time; distances world units.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Collider;
class World;
struct Template;
struct AudioClip;
}  // namespace engine

class Block;
class TowerControll;

class FliyingNPC : public engine::Component {
 public:
  static constexpr std::string_view kTemplatePath = "Conditions/FliyingNPCVoodie03";
  /// Rounds of the far try and the planting check, taking turns, before a
  /// move gives up and leaves the enemy where it is.
  static constexpr int kAlternationRounds = 8;
  static constexpr float kSecondsPerUnit = 1.3f;  ///< flight time per unit of distance
  static constexpr float kSwing = -0.33f;         ///< the pivot's sideways swing, its parent's local units

  int ren = 0;  ///< the cell it belongs to, row 0 at the bottom
  int col = 0;
  engine::Ref<Block> actualBlock;              ///< the block it last flew to
  engine::Ref<engine::GameObject> npcModel;    ///< carries the animator ("Mosca_fly", "None")
  int blockRadius = 4;
  int hitPoints = 1;
  const engine::AudioClip* deathSound = nullptr;
  const engine::Template* deathParticles = nullptr;
  int flyingVoodieSpawnCondition = 0;  ///< cell code of the piece planted last
  int flyingVoodieSpawnRate = 0;
  int spawnMoves = -1;  ///< flight moves before the next planting; -1 draws a new count
  engine::Ref<engine::GameObject> flyPivot;
  bool flying = false;
  engine::Ref<engine::GameObject> actualPosition;  ///< its up is the model's up when it turns
  int tryBlocks = 0;
  bool checkPlayOnCol = true;

  /// The per-move step: a hop, a planting, or nothing when no cell fits.
  void flyToRandBlock();
  void flyTo(engine::GameObject& blockDest);
  /// Counts once: a hit while dying does nothing.
  void getHit(int hitPower);
  void killNPC();
  void stopFly();
  void spawnUpdateConditionParticle();
  bool dying() const { return dying_; }

  void onTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine invinceble(float time);
  engine::Routine randMovementCoroutine(int loop);
  engine::Routine killNPCCorutine();
  void plant(TowerControll& t);
  void setCollider(bool on);
  void playState(std::string_view state);
  TowerControll* tower() const;

  bool dying_ = false;
  int idleLoop_ = 0;  ///< the newest idle loop; an older one ends at its check
};

namespace obstacles {

/// The enemy's template under `FliyingNPC::kTemplatePath`, registered on first use.
const engine::Template* flyingEnemyTemplate(engine::World& w);

/// The cell reached from (row, column) by the offsets: the column always
/// moves (a negative offset towards the next columns), the row moves up for
/// an offset of 0 or more and is clamped to the visible rows.
struct TargetCell {
  int row = 0;
  int col = 0;
};
TargetCell flightTarget(const TowerControll& t, int row, int column, int dr, int dc);

}  // namespace obstacles
