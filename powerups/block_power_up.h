#pragma once
// blockPowerUp, the power-up piece a tower block carries in place of its
// colour (the block's colour code is then 99), and the vocabulary every
// power-up Part shares: piece types, power-up codes, plane kinds and decal codes.
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class World;
struct Template;
}  // namespace engine

namespace powerups {

/// Piece types, the `powerUpType` of a piece template.
enum PieceType : int {
  kHorizontalRockets = 1,
  kVerticalRockets = 2,
  kBomb = 3,
  kColorRoller = 4,
  kPaperPlane = 9,
};

/// Index of the piece type's template in the tower's `blockPowerUps`; -1 for
/// an unknown type.
int templateIndexForType(int powerUpType);
/// Preview decal code of the piece type (1 to 5); 0 for an unknown type.
int decalCodeForType(int powerUpType);
/// The goal key its firing counts ("pup1" rockets, "pup2" bomb, "pup3"
/// roller, "pup4" plane, which no goal table holds); empty for an unknown type.
std::string_view goalKeyForType(int powerUpType);
/// The firing engine knows the code; any other code only removes the piece.
bool isKnownPowerUpCode(int code);
/// The code a paper plane of this kind fires where it lands: 0 for 'b' (the
/// target joins the group), -1 for a letter that only crashes.
int planeKindCode(char kind);

/// Registers the five piece templates ("PowerUps/Piece1" ... "PowerUps/Piece9")
/// once and fills `blockPowerUps` with them at their template indices.
/// The booster machine the level HUD puts in front of the tower; registered
/// with the pieces.
inline constexpr std::string_view kBoosterMachineTemplate = "PowerUps/BoosterMachine";
/// The glow of a booster's HUD button, one per booster type 0 to 4 appended.
inline constexpr std::string_view kBoosterGlowTemplate = "PowerUps/BoosterGlow";
/// The helmet's camera effect, which the level rig puts under its camera.
inline constexpr std::string_view kShieldEffectTemplate = "PowerUps/ShieldEffect";
/// The colour roller's firework box, whose nine rockets burst in its colour.
inline constexpr std::string_view kFireworkBoxTemplate = "PowerUps/FireworkBox";
/// The drill booster's air drier, blowing on its cell while it works.
inline constexpr std::string_view kAirDrierTemplate = "PowerUps/AirDrier";
void registerPieceTemplates(engine::World& world, std::vector<const engine::Template*>& blockPowerUps);

class PiecePool;

}  // namespace powerups

class blockPowerUp : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  // --- fields, in declaration order -------------------------------------------
  int powerUpType = 0;   ///< piece type, from the template
  int colorTarget = 0;   ///< colour code (0 to 5) of the block it was put on
  std::vector<NodeRef> meshByTarget;  ///< one child per colour code; empty when absent
  float originalScale = 1.f;          ///< local x scale at creation; sizes the idle beat
  NodeRef individualPart;
  NodeRef comboPart;
  NodeRef animationPivot;
  NodeRef spawnParticlePoint;
  NodeRef morphObj;  ///< paper plane: the folding model
  NodeRef modelObj;  ///< paper plane: the final model

  // --- engine hooks -------------------------------------------------------------
  void start() override;

  void SpawnInitialParticle();
  void setIndividual();
  void setCombo();
  void setMeshByTarget();
  /// Starts the idle beat of the piece type.
  void beatPowerUp();

  /// The spawn animation has ended and the idle beat is running.
  bool beating() const { return beating_; }

 private:
  engine::Routine spawnAnimationCoroutine();
  engine::Routine horizontalBeatCoroutine();
  engine::Routine verticalBeatCoroutine();
  engine::Routine beatCoroutine();
  engine::Routine shakeCoroutine();
  void punchBeat(bool rotation, float x, float y, float z);

  friend class powerups::PiecePool;  // puts a used piece back as new
  bool beating_ = false;
};
