#pragma once
// NPC, one character on the tower of a level: it stands on a cell (`ren`,
// `col`) and moves from cell to cell along way-points, one cell per player
// move. Invaders climb straight up in the Defend and Match types; climbers walk
// over opened blocks in Conquer. The moving, animated body is the child object
// `npcModel`, which carries the animator and the collider.
//
// The body carries an `engine::WaypointFollower`; a path is a list of points
// of tower cells, each tagged with how to move towards it ("Walk", "Climb",
// "Jump", "Fall", "Stand", "Grab", "Scale", "ScaleLR").
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "level/game_control.h"

namespace engine {
class GameObject;
class Material;
class Animator;
class Collider;
struct AudioClip;
struct Template;
}  // namespace engine

class Block;
class TowerControll;
namespace engine {
class WaypointFollower;
class World;
}  // namespace engine

class Neddle;
class NPC : public engine::Component {
 public:
  enum class npcType : std::int32_t { soldier = 0, archer = 1, fauno = 2, goblin = 3, spider = 4 };
  using NodeRef = engine::Ref<engine::GameObject>;

  // --- fields, in declaration order -------------------------------------------
  int ren = 0;  ///< tower row of the character's cell (0 = bottom row)
  int col = 0;
  engine::Ref<Block> actualBlock;
  int npcID = 0;  ///< index in the tower's `NpcChars`
  npcType typeNpc = npcType::soldier;
  std::vector<NodeRef> walkPath;
  int walkPathIndex = 0;  ///< the last way-point passed
  GameControl::gamplayType typeGameplay = GameControl::gamplayType::Defend;
  NodeRef wayPoint;
  NodeRef npcModel;
  bool winner = false;
  const engine::AudioClip* deathSound = nullptr;
  const engine::AudioClip* winSound = nullptr;
  const engine::AudioClip* surviveSound = nullptr;  ///< may be absent
  const engine::AudioClip* walkSound = nullptr;
  const engine::AudioClip* scaleSound = nullptr;
  const engine::AudioClip* jumpSound = nullptr;
  const engine::Template* deathParticles = nullptr;
  const engine::Template* winParticles = nullptr;
  const engine::Template* surviveHitParticle = nullptr;
  NodeRef spawnPoint;
  std::shared_ptr<engine::Material> portrait;
  engine::Ref<engine::Component> npcMarker;  ///< the off-screen pointer, optional
  float speed = 3.f;
  int hitPoints = 1;
  int tmpCollection = 0;  ///< gem value picked up on the current path
  int comboMin = 6;       ///< gem value that plays the combo animation
  NodeRef actualPosition;
  std::shared_ptr<engine::Material> webMaterial;
  const engine::Template* webParticle = nullptr;
  bool reachTopFlag = false;
  NodeRef ironCladPiece;  ///< an armoured soldier's helmet
  std::vector<NodeRef> expelPoints;
  std::vector<glm::vec3> expelPath;
  engine::Ref<Block> carriedBy;  ///< the opened block that carried the climber last

  // --- engine hooks -------------------------------------------------------------
  void start() override;
  /// A pointer that stands on the camera rig goes with its character.
  void onDestroy() override;

  // --- operations ---------------------------------------------------------------
  void setSpeed(float movement, float animation);
  /// Replaces the path: index 0, the follower stopped and rewound.
  void newWalkPath(std::vector<NodeRef> points);
  /// Starts along the path; ignored while the collider is off or a block carries it.
  void moveOnPath();
  /// An arrival at a way-point: advances one point once the body has passed
  /// the current one, and stands at the first point of another cell below the top row.
  void reachPathPosition();
  /// `ren`/`col` become the next point's cell when the body is nearer to it.
  void updateToNearestBlock();
  /// The animation name for heading from the current way-point to the next.
  std::string_view selectAnimation() const;
  void setAnimation();
  void disablePath();
  /// The cell whose child the last way-point is; null without a path.
  Block* getFinalPathElementPos() const;
  /// The body entered the top: counted once.
  void reachTop();
  /// Stops the character's path movement.
  void pauseMovement();
  /// True while a moving block carries the character.
  bool isCaptured() const;
  /// Hit points drop by `hitPower`; at 0 or below the character dies,
  /// otherwise it loses its helmet (or its armoured scale) and stands.
  void getHit(int hitPower);
  /// Starts the death routine once.
  void killNPC();
  /// After `timeToWait` s the animator flag "win" is set.
  void winSecuenceByTime(float timeToWait);
  /// The animator flag "loose" at once.
  void looseSecuence();
  void expelHelmet();
  void deleteHelmet();
  /// Puts the character back on the walk point of the block at its cell.
  void resetNPCPosition();
  void forceStand();
  void spawnUpdateConditionParticle();

  bool dying() const { return dying_; }

 private:
  engine::Animator* bodyAnimator() const;
  engine::WaypointFollower* follower() const;
  void applyAnimation(std::string_view name);
  engine::Collider* bodyCollider() const;
  void setBodyCollider(bool on);
  engine::Routine deathCoroutine();
  engine::Routine winByTimeCoroutine(float timeToWait);
  engine::Routine invulnerableCoroutine();
  engine::Routine winRoutine();
  engine::Routine comboCoroutine();
  engine::Routine idleLoop();
  engine::Routine positionWatchdog();

  bool dying_ = false;
};

namespace tower_characters {

/// Character template paths, in `NPC::npcType` order (the soldier first, then the archer).
inline constexpr std::string_view kCharacterPaths[] = {"Characters/Soldier", "Characters/Archer", "Characters/Fauno",
                                                       "Characters/Goblin", "Characters/Spider"};
inline constexpr std::string_view kSpawnMarker = "Characters/SpawnMarker";
inline constexpr std::string_view kFirework = "FX/WinFirework";  ///< set off over the crown at a win

/// The level's spawn burst at a point, upright; `presentSpawn` also plays the
/// sound controller's spawn clip.
void presentSpawnEffect(const glm::vec3& at);
void presentSpawn(const glm::vec3& at);

/// Makes `pointer` follow `npc` with its portrait; its death turns it off.
void followWithPointer(Neddle& pointer, NPC& npc);

/// Moves the character's pointer, with its two pivots, onto the camera rig:
/// the pivots then stand left and right of the tower as the player sees it.
void anchorPointer(NPC& npc, engine::GameObject& rig);

/// Registers the character templates once (a root with its `NPC`; a body with
/// the animator, trigger collider and way-point follower), gives the tower
/// its invader kinds and spawn marker, and builds the win box on the tower's
/// crown. The level scene builder calls it.
void registerCharacterTemplates(engine::World& world, TowerControll& tower);

}  // namespace tower_characters
