#pragma once
// Block, one cell of the tower: a pooled scene object (never created or
// destroyed during play) that the tower places in its grid, and that returns
// to its pool when destroyed. It knows its row and column, its colour code, the
// state flags that the tower and the obstacles, power-ups and characters read
// and write directly, at most one piece (`winConditionInstance`) and one
// power-up piece (`powerUpInstance`), and the way-points of climbing characters.
//
// Colour codes: 0 to 5 yellow, red, blue, purple, green, orange; -1 a static
// cell showing an empty-cell model; 98 a cell hidden behind a piece; 99 a cell
// carrying a power-up piece. `originalColor` keeps the creation colour.
//
// All timings are seconds of game time.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"

namespace engine {
class GameObject;
class Material;
class Collider;
struct Template;
}  // namespace engine

class TowerControll;
class GameControl;
class DataBase;
class NPC;
class Block;

// --- what a cell asks of the level's sound controller and particle registry ---

/// How a clip reaches the sound controller.
enum class SoundRoute {
  Direct,        ///< once, at the controller's position
  Condition,     ///< the rate-limited condition sound
  Hit,           ///< the rate-limited block hit sound
  HitDelayed,    ///< the block hit sound after 0.05 s
  BlockDestroy,  ///< the block destroy sound
};

struct SoundCue {
  std::string_view clip;
  float volume = 1.f;
  SoundRoute route = SoundRoute::Condition;
  int variant = -1;  ///< for a clip list of the controller: the entry; else -1
  bool operator==(const SoundCue&) const = default;
};

/// Where an effect of the cell appears.
enum class EffectAnchor { JumpPoint, DecalPoint, PiecePosition, GivenPoint };
/// How it is turned: not at all, like its anchor, or like its anchor and then
/// -90 degrees about x.
enum class EffectTurn { None, Anchor, AnchorMinus90X };

struct EffectCue {
  std::string_view effect;  ///< a template of the particle registry
  EffectAnchor anchor = EffectAnchor::JumpPoint;
  EffectTurn turn = EffectTurn::None;
  /// For the colour break: the colour code of its start colour; for the
  /// coloured feathers: the piece's `forceColorHit`; else -1.
  int colour = -1;
  bool operator==(const EffectCue&) const = default;
};

/// The level's presentation of cell and piece sounds and effects. The sound
/// controller and the particle registry install one; without it nothing plays.
class CellPresentation {
 public:
  virtual ~CellPresentation() = default;
  virtual void playSound(const SoundCue& cue) = 0;
  /// `parent` is null for an effect that stands on its own.
  virtual void spawnEffect(const EffectCue& cue, const glm::vec3& position, const glm::vec3& eulerDegrees,
                           engine::GameObject* parent) = 0;
  /// The goal mark that flies from a point to the goal panel.
  virtual void goalParticle(const glm::vec3& from) = 0;
};

/// A power-up preview look: the mark's material and size on the face. A look
/// without a material is the plain face and draws nothing.
struct ComboDecalLook {
  std::shared_ptr<engine::Material> material;
  glm::vec3 scale{1.f};
};

/// A block's colour code, read and written as an int. A write that changes the
/// colour of a block waiting in a tower's pool moves a process-wide count, so
/// the pool's copy of its blocks' colours knows when it must read them again.
class BlockColour {
 public:
  BlockColour() = default;
  BlockColour(const BlockColour&) = delete;
  BlockColour& operator=(const BlockColour& other) { return *this = static_cast<int>(other); }
  BlockColour& operator=(int v) {
    if (pools_ && v != value_) ++pooledWrites_;
    value_ = v;
    return *this;
  }
  operator int() const { return value_; }
  static std::uint64_t pooledWrites() { return pooledWrites_; }

 private:
  friend class TowerControll;
  int value_ = 0;
  std::uint8_t pools_ = 0;  ///< a bit for each of its tower's pools it waits in
  static inline std::uint64_t pooledWrites_ = 0;
};

class Block : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;
  using TemplateRef = const engine::Template*;
  using conditionType = WinCondition::conditionType;

  /// The presentation every cell uses; null plays nothing.
  static void setPresentation(CellPresentation* p);
  static CellPresentation* presentation();

  // --- template fields --------------------------------------------------------
  NodeRef blockMesh;  ///< the visible block model
  NodeRef walkPoint, jumpPoint, climbPointL, climbPointR, climbPointC, jumpPointC, winPoint;
  NodeRef decalPoint;          ///< anchor of destroy effects of plain cells
  NodeRef spawnPoint;          ///< where a gem is made
  NodeRef particleSpawnPoint;  ///< anchor of power-up shot effects
  std::vector<TemplateRef> ornaments;
  std::vector<TemplateRef> gemPrefab;  ///< the second entry is the one used
  bool allowDecals = false;
  std::vector<TemplateRef> decalPrefabOptions;
  std::shared_ptr<engine::Material> decalMat;
  /// The power-up preview looks by decal code; `comboDecal` wears the one shown.
  std::span<const ComboDecalLook> comboDecals;
  NodeRef comboDecal;  ///< the face's preview mark; gone once the cell turns static
  NodeRef selectionMarker;
  BlockColour color;
  int ren = 0;  ///< grid row, 0 at the bottom
  int col = 0;  ///< grid column around the cylinder

  // --- fields that code sets ------------------------------------------------------
  int originalColor = 0;     ///< the creation colour
  float blockHeight = 0.21f;  ///< world units per row
  float originalScale = 1.f;
  bool open = false;
  bool staticBlock = false;
  bool avoidUndone = false;
  bool isDetachable = false;
  bool isDetachableDummy = false;  ///< a power-up block took this cell's slot
  bool isDetached = false;
  bool isBussyFalling = true;  ///< moving, being destroyed, pooled, or the empty-cell marker in a slot
  int rowsToGetDown = 0;       ///< rows still to fall (positive) or rise (negative)
  bool alreadySelected = false;
  bool visited = false;
  int pathValue = 0;
  std::string_view actionToTriger;
  std::string_view directionToTriger;
  float delayToDestroy = 0.f;
  float delayForPowerUp = 0.f;  ///< first wait of the detach countdown
  float timeToDetach = 0.1f;
  float tmpTimeToDetach = 0.f;
  float timeForSwap = 1.f;  ///< colour tween of swapMaterial
  int hitPower = 1;         ///< damage dealt to a character that touches the cell
  bool animateBlock = true;  ///< gate of the punches
  char colateralHit = 'n';   ///< 'n', or 'd', 'u', 'l', 'r'
  bool ocluded = false;
  bool playSound = false;
  bool enableFireParticle = false;
  bool alternativeParticles = false;
  bool webReady = false;
  int gemValue = 0;  ///< below 1: no gem
  NodeRef gemInstance;
  engine::Ref<NPC> capturedNPC;
  bool prisonerReleased = false;
  engine::Ref<WinCondition> winConditionInstance;
  engine::Ref<blockPowerUp> powerUpInstance;
  engine::Ref<blockPowerUp> firePowerUpStage;  ///< a power-up piece held for two-stage firing
  int generatorColor = 0;
  NodeRef ornamentInstance;
  NodeRef decalMesh;
  int comboDecalIndex = 0;
  glm::vec3 swapPositionOrigin{0.f}, swapRotationOrigin{0.f};
  glm::vec3 swapPositionDestiny{0.f}, swapRotationDestiny{0.f};
  int swapRenOrigin = 0;
  int swapColOrigin = 0;

  // --- engine hooks -------------------------------------------------------------------
  void awake() override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;

  // --- colour ---------------------------------------------------------------------
  void setMaterial(int matNum);
  void changeMaterial();
  void swapMaterial();
  void swapMaterial(int matOrigin, int matDestiny);
  void forceMaterial(std::shared_ptr<engine::Material> nMat);

  // --- visibility and static state ---------------------------------------------------
  void hideBlock();
  void showBlock();
  void enableBlock();
  void disableBlock();
  bool isPlayableCondition() const;
  bool isOcluded() const { return ocluded; }
  void setStatic(bool openBlock, bool ornament, bool staticMaterial);
  void resetStaticOnOpenBlock();

  // --- scale ------------------------------------------------------------------------
  void resetScale();
  void tutorialScale();
  void tutorialPUScale();

  // --- selection, markers and decals ----------------------------------------------------
  void selectBlock();
  void deselectBlock();
  void deselectBlockWithSound();
  void addMarker(engine::GameObject* marker);
  /// Back to the tower's marker pool; destroyed when no tower holds the block.
  void letGoOfMarker(engine::GameObject& marker);
  void selectDecal(int decalNumber);

  // --- other ------------------------------------------------------------------------
  void fixWinPoint();
  void playStar() {}

  // --- open and close ---------------------------------------------------------------
  void OpenClose();
  /// Reads as changed at once; the real change comes on the next frame. Both
  /// arguments are accepted and have no effect.
  void OpenCloseDelayed(int delay, int maxDelay);

  // --- destruction and pool ------------------------------------------------------------
  void destroyBlock();
  /// Resets the block and puts it back into its pool; `self` is its own object.
  void SimulateDestroy(engine::GameObject* self);
  void forceToPoolDelayed();

  // --- open and destroy effects ----------------------------------------------------------
  void playSoundOnOpenClose();
  void spawnParticleOnOpenClose();
  void playSoundOnDestroy();
  void SpawnParticleOnDestroy();
  void SpawnBlockBreakByColor(int colorID);
  void SpawnPillowFeathersByColor();
  void spawnEatParticles();
  /// The cues of the tables by kind; none where the table names none.
  std::optional<SoundCue> openSoundCue() const;
  std::optional<EffectCue> openEffectCue() const;
  std::optional<SoundCue> destroySoundCue() const;
  std::optional<EffectCue> destroyEffectCue() const;
  /// The burst a prisoner's release shows at each figure it frees.
  static constexpr EffectCue kReleaseEffectCue{"VFX_InGame_Suitcase_Grabbed", EffectAnchor::GivenPoint,
                                               EffectTurn::Anchor, -1};
  /// How many figures the piece's release would free now.
  int figuresToRelease() const;

  // --- motion: detach, fall, rise, swap --------------------------------------------------
  void detachBlock();
  void onDetach();
  void getDown();
  void getUp();
  void forceGetDown();
  bool validPosition() const;
  void forceBlockPosition();
  void captureNPC();
  void releaseNPC();
  void downCompressScale();
  void upCompressScale();
  void countPrisoner();
  void releasePrisoner(int posRen);
  void releasePool8(int posRen);
  void releaseBallon(int posRen);
  void releaseVoodieBallon(int posRen);
  void startSwap(engine::GameObject* swapDestiny, int dRen, int dCol);
  void cancelSwap();

  // --- attaching a piece ------------------------------------------------------------------
  void setWinConditionBall();
  void setWinConditionIce();
  void setWinConditionLego();
  void setWinConditionColorLego();
  void setWinConditionPrisoner();
  void setWinConditionMoneyBox();
  void setWinConditionRandBlock();
  void setWinConditionRandObject();
  void setWinConditionRandBObject();
  void setWinConditionToaster();
  void setWinConditionVoodieJail();
  void setWinConditionSewingMachine();
  void setWinConditionSandClock();
  void setWinConditionSecuencer();
  void setWinConditionRandomSecuencer();
  void setWinConditionMagnet();
  void setWinConditionMatcher();
  void setWinConditionBallon();
  void setWinConditionBallonGenerator();
  void setWinConditionVoodieBallon();
  void setWinConditionVoodieBallonGenerator();
  void setWinConditionLaserAuto();
  void setWinConditionLaserManual();
  void setWinConditionPoolColor();
  void setWinConditionPool8();
  void setWinConditionReward();
  void setWinConditionBlockGenerator();
  void setWinConditionMole();
  void setWinConditionClam();
  void setWinConditionTarget();
  void setWinConditionJelly();
  void setWinConditionUfo();
  void setWinConditionCurtain();
  void setWinConditionHoneyComb();
  void setWinConditionLightSerie();
  /// These three sit on the visible block, which keeps its colour code.
  void setWinConditionJail() {}
  void setWinConditionBbomb() {}
  void setWinConditionBchameleon() {}

  // --- kind tests (false without a piece) --------------------------------------------------
  bool hasPiece() const { return static_cast<bool>(winConditionInstance); }
  bool hasPowerUp() const { return static_cast<bool>(powerUpInstance); }
  bool pieceIs(conditionType t) const;
  bool isJail() const { return pieceIs(conditionType::jail); }
  bool isRandBlock() const { return pieceIs(conditionType::randBlock); }
  bool isRandObject() const { return pieceIs(conditionType::randObject); }
  bool isRandBObject() const { return pieceIs(conditionType::randBObject); }
  bool isVoodieJail() const { return pieceIs(conditionType::voodieJail); }
  bool isMatcher() const { return pieceIs(conditionType::matcher); }
  bool isPrisoner() const { return pieceIs(conditionType::prisoner); }
  bool isBallon() const { return pieceIs(conditionType::ballon); }
  bool isVoodieBallon() const { return pieceIs(conditionType::voodieBallon); }
  bool isIceGenerator() const { return pieceIs(conditionType::iceGenerator); }
  bool isBallonGenerator() const { return pieceIs(conditionType::ballonGenerator); }
  bool isVoodieBallonGenerator() const { return pieceIs(conditionType::voodieBallonGenerator); }
  bool isLaserManual() const { return pieceIs(conditionType::laserManual); }
  bool isLaserAuto() const { return pieceIs(conditionType::laserAuto); }
  bool isMole() const { return pieceIs(conditionType::mole); }
  bool isClam() const { return pieceIs(conditionType::clam); }
  bool isTarget() const { return pieceIs(conditionType::target); }
  bool isSecuencerRed() const;
  bool isSecuencerGreen() const;
  bool isRandomSecuencerRed() const;
  bool isRandomSecuencerGreen() const;

  // --- suitability tests -------------------------------------------------------------------
  /// Whether a group of colour `colorB` beside the cell hits its piece.
  bool isValidWinCondition(int colorB) const;
  /// Whether a power-up hit may land; advances a matcher and charges a manual laser.
  bool isValidForPU();
  /// Whether the cell's goal still has a count above 0.
  bool isGoal() const;
  bool isValidForFlyingVoodie(bool checkPlayOnCol) const;
  bool isValidForBlockGenerator() const;

  // --- hits ---------------------------------------------------------------------------
  /// One hit of the move on the cell's piece; the hits left (0 for a plain cell).
  int updateConditionHits(int colorHit);
  /// The goal a finished cell counts: "color1" to "color6" for a plain cell,
  /// the piece kind's plural name otherwise; empty for balloons, which count
  /// when freed at the top.
  std::string_view finishedGoalKey() const;
  void setSafeAction();
  void spawnUpdateConditionParticle();
  void KillVoodieDelayed(int delay, int maxDelay);

  // --- freeing a piece ------------------------------------------------------------------
  void freeWinCondition();
  void inmediateFreeWinCondition();
  void releaseBlock();
  void inmediateReleaseBlock();
  void postReleaseActions(conditionType t, int randObject);

  // --- sequence lights -------------------------------------------------------------------
  void setSecuencerGreen();
  void setRandomSecuencerGreen();

  // --- power-up pieces -------------------------------------------------------------------
  void setPowerUp(TemplateRef powerUpPrefab, int tColor);
  void freePowerUp();
  void resetPowerUp();
  void firePowerUp();
  void firePowerUpStage1();
  void firePowerUpStage2();
  void firePowerUpDelay(float timeToWait);
  void playPower();
  void setTimeToOpen(float newTimeToOpen, float newTimeToDetach, float delayToOpen);

  // --- web ---------------------------------------------------------------------------
  void prepareWeb();
  void fireWeb(std::shared_ptr<engine::Material> nMat, TemplateRef nPart);

  // --- small effects -------------------------------------------------------------------
  void explode();
  void swap();
  void punchBlockScale();
  void inversePunchBlockScale();
  void executeColateralHit();
  void resetAnimation() { animateBlock = true; }

  /// The tower this cell belongs to (its parent's), else the level's.
  TowerControll* tower() const;
  /// The cell's own collider, or null.
  engine::Collider* collider() const;
  /// Makes the routine frames the cells of the tower can run at once (a fall,
  /// a rise, an opening, its props, a detach and a removal each) and the
  /// scheduler's room for them, so that a cascade in play takes its frames
  /// and tasks from what is ready instead of the heap.
  static void reserveRoutineFrames(TowerControll& tower);

 private:
  // A look-up kept with the hierarchy stamp of the object it was made on:
  // the stamp moves whenever that object gains or loses a component or moves.
  // The cells of a tower share one for their parent's controller.
  template <class T>
  struct LookupCache {
    const engine::GameObject* on = nullptr;
    std::uint64_t stamp = 0;
    T* found = nullptr;
    engine::Ref<T> kept;  ///< `found`, to tell whether it still lives
  };
  template <class T>
  static T* lookUp(LookupCache<T>& c, const engine::GameObject& g);
  static LookupCache<TowerControll> towerCache_;
  mutable LookupCache<engine::Collider> colliderCache_;

  GameControl* controller() const;
  DataBase* levelData() const;
  float rowTime() const;
  int towerRows() const;
  int towerCols() const;
  int drawDifferentColour() const;
  void cue(const std::optional<SoundCue>& s) const;
  bool isComboDecal(int index) const { return index >= 0 && index < static_cast<int>(comboDecals.size()); }
  /// Shows the mark when the look of `comboDecalIndex` has one.
  void showComboDecal();
  void cue(const std::optional<EffectCue>& e) const;
  bool effectsAllowed() const;
  void punch(const glm::vec3& amount, float duration, int vibrato, float elasticity);
  void compressScale(float b);
  void tweenToRow(float dy);
  bool rowReachedBottom(int posRen) const { return posRen >= ren - rowsToGetDown; }
  bool rowReachedTop(int posRen) const { return ren + rowsToGetDown >= posRen; }
  void arriveBookkeeping();
  void settleColumn(int row);
  engine::Routine OpenCloseCorutine();
  engine::Routine spawnPropsCorutine();
  engine::Routine destroyBlockCorutine(float waitTime);
  engine::Routine forceToPoolCoroutine();
  engine::Routine detachCountDownCorutine();
  engine::Routine getDownCoroutine();
  engine::Routine getUpCoroutine();
  engine::Routine releaseCascadeCoroutine(int which);
  engine::Routine KillVoodieDelayedCorutine();
  engine::Routine firePowerUpDelayCoroutine(float timeToWait);
  engine::Routine playPowerCoroutine();

  static CellPresentation* presentation_;
};
