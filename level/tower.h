#pragma once
// The tower of the level scene: a cylinder of `col` columns by `ren` rows of
// pooled blocks (row 0 at the bottom, the top row the hidden spawning row), the
// touch selection, the move, column gravity and refill, and the input lock.
// Other subsystems (obstacles, power-ups, characters) read and write its fields
// directly; their operations on the tower are declared here and grow with them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/instance_pool.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Material;
class Gesture;
struct Template;
struct AudioClip;
}  // namespace engine

class Block;
class BlockEater;
class NPC;
class GameControl;
class DataBase;

/// Cells indexed [row, column]; row 0 is the bottom row.
template <class T>
class Grid2D {
 public:
  void resize(int rows, int cols, T fill) {
    rows_ = rows < 0 ? 0 : rows;
    cols_ = cols < 0 ? 0 : cols;
    cells_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), fill);
  }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool inside(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }
  T& operator()(int r, int c) { return cells_[static_cast<std::size_t>(r) * cols_ + c]; }
  const T& operator()(int r, int c) const { return cells_[static_cast<std::size_t>(r) * cols_ + c]; }
  /// Null-like default outside the grid.
  T at(int r, int c) const { return inside(r, c) ? (*this)(r, c) : T{}; }

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<T> cells_;
};

/// Column scan codes of column gravity.
enum ColumnCode : int { kColEmpty = 0, kColMovable = 1, kColStatic = 2, kColFixed = 3, kColRising = 4 };

/// One template cell decoded: what the build puts in the cell.
struct CellPlan {
  enum class Kind { Random, Colour, StaticWall, StaticEater };
  Kind kind = Kind::Random;
  int colour = 0;       ///< for Kind::Colour
  bool piece = false;   ///< the piece placement is asked for code `code` with parameter `param`
  int code = 0;
  int param = 0;
};
/// Decodes template value v for a tower whose `materials` hold `materialCount` entries.
CellPlan decodeTemplateCell(int v, int materialCount);

class TowerControll : public engine::Component {
 public:
  using TemplateRef = const engine::Template*;
  using BlockList = std::vector<Block*>;
  using ObjectList = std::vector<engine::Ref<engine::GameObject>>;

  TowerControll();
  ~TowerControll() override;

  // --- fields, in declaration order --------------------------------------
 private:
  bool touchCoolDown = true;  ///< input gate: true while touches are accepted
 public:
  int emptyBlocksCoolDownCounter = 0;  ///< most static cells met in a falling column since the last turn end
  int minimunNumBlockSelection = 3;
  std::vector<TemplateRef> NpcCharsPrefabs;
  std::vector<engine::Ref<NPC>> NpcChars;
  std::vector<engine::Ref<NPC>> NpcWinners;
  int actualWinner = 0;
  engine::Ref<NPC> npcChar;
  engine::Ref<engine::GameObject> crownInstance;
  int ornamentFrecuency = 0;  ///< every how many ornament cells an ornament stands
  BlockList selectedBlocks;
  BlockList colateralVFXBlocks;
  BlockList blinkingBlocks;
  int fireSuggestionCounter = 1;  ///< seconds
  Block* lastSelectedBlock = nullptr;
  Grid2D<Block*> blockGrid;
  int ren = 20;
  int col = 30;
  float colHeight = 0.21f;  ///< world units per row
  bool avoidUndone = true;
  bool allowChains = true;
  int audioScaleIndex = 0;
  int audioScaleIncrement = 1;
  TemplateRef selectParticle = nullptr;
  TemplateRef chainParticle = nullptr;
  TemplateRef swapParticle = nullptr;
  int actualTowerHealt = 0;
  std::vector<std::shared_ptr<engine::Material>> materials;
  int avalibleMaterials = 4;
  bool endSecuence = false;
  bool shieldArmed = false;  ///< the shield booster waits to give the level's second chance
  float suggestionFrecuency = 10.f;  ///< seconds
  int noPlayCounter = 0;
  int noPlayCounterLimit = 2;
  BlockList initialBlockList;   ///< active pool; element 0 is the empty-cell marker
  BlockList remanentBlockList;  ///< spare pool
  engine::Ref<engine::Component> comboLabel;
  TemplateRef selectionPrefab = nullptr;
  char dir = 0;
  int lastSelectionHigerColumn = 0;
  int lastSelectionHigerRenglon = 0;
  int totalBlocksDestroyed = 0;  ///< blocks dropped in from above since level start
  std::vector<TemplateRef> emptyBlocks;
  BlockList conditionList;

  // Per-kind piece fields: template, list, counter.
  TemplateRef bubblePrefab = nullptr;
  ObjectList bubbleList;
  int bubbleCounter = 0;
  TemplateRef ballPrefab = nullptr;
  int ballCounter = 0;
  TemplateRef icePrefab = nullptr;
  int iceCounter = 0;
  BlockList iceList;
 private:
  bool allowIceExpansion = true;
 public:
  TemplateRef iceGeneratorPrefab = nullptr;
  TemplateRef jailPrefab = nullptr;
  int jailCounter = 0;
  TemplateRef legoPrefab = nullptr;
  int legoCounter = 0;
  TemplateRef colorLegoPrefab = nullptr;
  int colorLegoCounter = 0;
  TemplateRef prisonerPrefab = nullptr;
  int prisonerCounter = 0;
  TemplateRef moneyBoxPrefab = nullptr;
  int moneyBoxCounter = 0;
  TemplateRef bbombPrefab = nullptr;
  int bbombCounter = 0;
  TemplateRef bchameleonPrefab = nullptr;
  int bchameleonCounter = 0;
  TemplateRef randBlockPrefab = nullptr;
  int randBlockCounter = 0;
  TemplateRef randObjectPrefab = nullptr;
  int randObjectCounter = 0;
  TemplateRef toasterPrefab = nullptr;
  int toasterCounter = 0;
  TemplateRef voodieJailPrefab = nullptr;
  int voodieJailCounter = 0;
  TemplateRef sewingMachinePrefab = nullptr;
  int sewingMachineCounter = 0;
  TemplateRef sandClockPrefab = nullptr;
  int sandClockCounter = 0;
  TemplateRef secuencerPrefab = nullptr;
  BlockList secuencerList;
  int secuencerCounter = 0;
  TemplateRef randomSecuencerPrefab = nullptr;
  BlockList randomSecuencerList;
  int randomSecuencerCounter = 0;
  TemplateRef magnetPrefab = nullptr;
  int magnetCounter = 0;
  TemplateRef matcherPrefab = nullptr;
  BlockList matcherList;
  int matcherCounter = 0;
  TemplateRef poolColorPrefab = nullptr;
  int poolColorCounter = 0;
  TemplateRef pool8Prefab = nullptr;
  int pool8Counter = 0;
  TemplateRef ballonPrefab = nullptr;
  int ballonCounter = 0;
  TemplateRef ballonGeneratorPrefab = nullptr;
  BlockList ballonGeneratorList;
  TemplateRef voodieBallonPrefab = nullptr;
  int voodieBallonCounter = 0;
  TemplateRef voodieBallonGeneratorPrefab = nullptr;
  BlockList voodieBallonGeneratorList;
  TemplateRef laserAutoPrefab = nullptr;
  TemplateRef laserAutoPrefabV = nullptr;
  int laserAutoTimeLimit = 3;
  BlockList laserAutoList;
  TemplateRef laserManualPrefab = nullptr;
  TemplateRef laserManualPrefabV = nullptr;
  int laserManualCounter = 0;
  int laserManualTimeLimit = 3;
  BlockList laserManualList;
  TemplateRef randBObjectPrefab = nullptr;
  int randBObjectCounter = 0;
  TemplateRef flyingVoodiePrefab = nullptr;
  ObjectList flyingVoodieList;
  int flyingVoodieCounter = 0;
  std::vector<int> flyingVoodieSpawnCondition;
  int flyingVoodieSpawnRate = 0;
  TemplateRef ringSwapperLeftPrefab = nullptr;
  TemplateRef ringSwapperRightPrefab = nullptr;
  ObjectList ringSwapperList;
  int pup1Counter = 0;
  int pup2Counter = 0;
  int pup3Counter = 0;
  int pup4Counter = 0;
  TemplateRef rewardPrefab = nullptr;
  int rewardCounter = 0;
  TemplateRef blockGeneratorPrefab = nullptr;
  int blockGeneratorSpawnMin = 4;
  int blockGeneratorSpawnMax = 6;
  int blockGeneratorRadious = 3;
  TemplateRef blockEaterPrefab = nullptr;
  TemplateRef blockEaterPrefabBodyA = nullptr;
  TemplateRef blockEaterPrefabBodyB = nullptr;
  TemplateRef blockEaterPrefabBodyC = nullptr;
  TemplateRef blockEaterPrefabBodyD = nullptr;
  ObjectList blockEaterList;
  ObjectList blockEaterBodyList;
  TemplateRef molePrefab = nullptr;
  BlockList moleList;
  int moleCounter = 0;
  TemplateRef clamPrefab = nullptr;
  BlockList clamList;
  int clamCounter = 0;
  TemplateRef targetPrefab = nullptr;
  BlockList targetList;
  int targetCounter = 0;
  TemplateRef jellyPrefab = nullptr;
  int jellyCounter = 0;
  BlockList jellyList;
 private:
  bool allowJellyExpansion = true;
 public:
  TemplateRef ufoPrefab = nullptr;
  int ufoCounter = 0;
  TemplateRef curtainPrefab = nullptr;
  ObjectList curtainList;
  int curtainCounter = 0;
  TemplateRef honeyCombPrefab = nullptr;
  int honeyCombCounter = 0;
  TemplateRef lightSeriePrefab = nullptr;
  int lightSerieCounter = 0;

  std::vector<TemplateRef> blockPowerUps;
  int hSelectSize = 0;
  int vSelectSize = 0;
  int minSelectSize = 0;
  int maxSelectSize = 0;
  int minSelectCol = 0;
  int maxSelectCol = 0;
  int findColumnCounter = 0;
  bool decalReplasementOnTheGo = false;
  float endPUpFireRate = 1.5f;   ///< seconds
  float endPUpSpawnRate = 0.3f;  ///< seconds
  int targetColor = 0;
  TemplateRef voodieSpawnPoint = nullptr;
  ObjectList voodiesSpawnPointsList;
  int minCombinationForPlane = 4;
  int minCombinationForArrows = 5;
  int minCombinationForBombs = 8;
  int minCombinationForFireworks = 11;
  bool extraMovePrisonerPatch = false;
  bool silence = false;
  int charCounter = 0;
  bool forceMatcher = false;
  bool forceMatcher2 = false;
  int lastMatch = 0;
  int achivementPUCounter = 0;
  float baseTimeValue = 1.f;  ///< the level's time scale
  int matchState = 0;
  float baseDelayToDestroy = 0.1f;  ///< seconds per cell of distance
  BlockList fakePowSelection;
  BlockList originalPowSelection;
  Block* firstMatch = nullptr;
  bool danger = false;
  bool isLaserReady = false;
  bool comeFromAutoLaserTurn = false;
  ObjectList trapBalloons;
  int tryBlocks = 0;
  bool skipEndingSecuenceFlag = false;
  bool skipEndingCelebrationFlag = false;
  int hammerAcumulator = 0;
  BlockList targets;
  int blockRadius = 12;
  int colorCoolDown = -1;
  bool firePowUp = true;
  int nextMoveRadious = 4;
  int tryBlocksNM = 0;
  BlockList nextMoveBlocks;
  int helpRequestIn = 20;  ///< seconds

  // --- engine hooks ------------------------------------------------------
  void onEnable() override;
  void start() override;
  void onDestroy() override;

  // --- data model ----------------------------------------------------------
  int leftBlock(int c) const;
  int rightBlock(int c) const;
  int upBlock(int r) const;
  int downBlock(int r) const;
  int getCol() const { return col; }
  int getRen() const { return ren; }
  float getBaseDelayToDestroy() const { return baseDelayToDestroy; }
  /// The block in a cell, or null outside the grid.
  Block* blockAt(int r, int c) const { return blockGrid.at(r, c); }
  /// The empty-cell marker (element 0 of the active pool), or null.
  Block* emptyMarker() const { return initialBlockList.empty() ? nullptr : initialBlockList.front(); }

  // --- level start and build -------------------------------------------------
  void levelStart();
  void loadInitialPowerUps();
  void loadInitialBuyPowerUps();
  void loadInfinitePowerUps();
  void loadDataBase();
  /// Splits the tower's children tagged "Block" into the two pools by colour.
  void fillPools();
  /// Puts a block back into a pool at `index`.
  void insertIntoPool(BlockList& pool, std::size_t index, Block* b);
  /// Whether a pool holds the block.
  bool poolHolds(const BlockList& pool, const Block* b) const;
  void CreateCilinder();
  Block* spawnBlock(int row, int column);
  Block* spawnBlock(int row, int column, int colour);
  engine::Routine initTowerCoroutine();
  void reduceFragmentation();
  bool hasEqualNeighbor(int r, int c) const;
  int getRandNeighborColor(int r, int c) const;
  void CreateStaticOrnaments();
  engine::Routine initCoroutine();

  // --- column gravity and refill -----------------------------------------------
  void detachColumn(int row, int column, int extraDisplacement);
  bool isPlayOnThisColumn(int row, int column) const;
  bool isDetachOnThisColumn(int column) const;
  /// Column codes have `ren` entries, row 0 first.
  int getDisplacementForBlock(std::vector<int>& codes, int row) const;
  int getDisplacementUpForBlock(std::vector<int>& codes, int row) const;
  int getFirstEmptySpace(const std::vector<int>& codes, int row) const;
  int getLastEmptySpace(const std::vector<int>& codes, int row) const;
  int getEmptyCount(const std::vector<int>& codes) const;
  Block* spawnBlockForcePosition(int row, int column, int virtualRow);
  /// Fills in place the empty cells under a rising run (after the rises).
  void refillUnderRisingRuns(std::vector<int>& codes, int column);
  void updateBlockPosition(int row, int column, Block* block);
  void clearBlockPosition(int row, int column, Block* block);
  void disableColGravity(int column);

  // --- touch input and selection -------------------------------------------------
  virtual void On_TouchDown(engine::Gesture& gesture);
  void swipeSelection(engine::Gesture& gesture);
  void oneTapSelection(engine::Gesture& gesture);
  void matchSelection(engine::Gesture& gesture);
  bool isDiagonal(const Block* b1, const Block* b2) const;
  bool isAdjacent(const Block* b1, const Block* b2) const;
  void selectContiguousBlocks(int r, int c, int colorB, int virtualCol);
  void resetVisits(int toRen);
  void selectContiguousConditions(int colorB);
  bool isPlayableBlock(int ro, int co) const;
  bool isValidMatch(const Block* b) const;
  void activateMatchOptions();
  void disableMatchOptions();
  void swapMatchBlocks();
  /// Puts back the swap the finger made, which no move took: the pair it
  /// exchanged, kept past `resetMatch` (a drag starting clears the choice, not
  /// the swap). Nothing without one.
  void cancelSwapMatchBlocks();
  void resetMatch();
  void resetSelection();
  /// A selection marker a block lets go of rests in the tower's pool for the
  /// next selection.
  void releaseMarker(engine::GameObject& marker);
  /// Makes the markers and effects of the first moves while the scene is
  /// built, resting hidden, so no move frame makes them.
  void preparePools();
  engine::Routine resetDecalsIn();
  /// Next note of a selection sound scale (up, then down, then up...); null
  /// for an empty scale.
  const engine::AudioClip* nextScaleClip(const std::vector<const engine::AudioClip*>& scale);

  // --- the move ------------------------------------------------------------------
  virtual void On_TouchUp(engine::Gesture& gesture);
  /// Resolves the selection as one move; false, with nothing spent, when the
  /// selection is empty.
  bool fireActualChain();
  engine::Routine fireActualChainDelayed(int pType);
  void addConditionsToSelectedBlocks();
  void calcDestroyDelay();
  float maxXYDelay(const Block* origin, const Block* b) const;
  float getMaxY(int y1, int y2) const;
  float getMaxX(int x1, int x2) const;
  void findColateralVFXBlocks();
  void executeColateralHit();
  void addMatchElement(Block* b);
  bool checkMatch();
  void addMatchBlocks();
  void triggerCombo(int value);
  void playStar();
  int minOnActualSelection() const;
  void resetFireSuggestionCounter();
  /// Input-lock steps of a power-up tap by combo code.
  static int powerUpLockSteps(int comboCode);

  // --- turn end and input lock -----------------------------------------------------
  engine::Routine touchCoolDownCoroutine(int numBlocks);
  engine::Routine touchCoolDownBySecondsCoroutine(float timeInSeconds);
  bool getTouchCoolDown() const { return touchCoolDown; }
  /// The input gate; the middle turn and the tests close and open it.
  void setTouchCoolDown(bool open) { touchCoolDown = open; }
  engine::Routine comboMixCoroutine(int ro, int co, int t);

  // --- obstacles (grow with their subsystem) ---------------------------------------
  virtual void addCondition(int cond, int color, int ro, int co);
  virtual void addBlockEater(int ro, int co, engine::GameObject* head, int previousDir);
  virtual void addRing(bool right, int row);
  /// The random placements of the build, each until its kind's counter is spent.
  virtual void addPiecesRandom();
  virtual void checkGreen();
  virtual void checkGreenRandomSecuencer();
  virtual void spawnObstacleConditions(int column, int displacement);
  /// The obstacles' turn of a move, in its fixed order.
  void obstaclesTurn();
  virtual void expandIce();
  virtual void expandJelly();
  virtual void inflateBallon();
  virtual void inflateVoodieBallon();
  virtual void changeChameleonsColor();
  virtual void reduceBBombsTimer();
  virtual void flyingVoodiesFly();
  // The flying enemies (obstacles/flying_enemy.cpp): made on a cell's block
  // without touching it, listed in creation order.
  void addFlyingVoodie(int ro, int co);
  void addFlyingVoodieRandom();
  /// An enemy other than `actualFlyingVoodie` belongs to the cell.
  bool flyingVoodieIn(int aux_ren, int aux_col, const engine::GameObject* actualFlyingVoodie) const;
  void removeFlyingVoodie(const engine::GameObject* actualFlyingVoodie);
  virtual void increaseDecreaseFrecuency();
  virtual void blockEaterEat();
  virtual void hideMole();
  virtual void hideClam();
  virtual void switchTarget();
  virtual engine::Routine middleTurnProcess();
  virtual void releaseTrapBallons();
  virtual void fireManualLasers();
  // The middle turn's steps (obstacles/middle_turn.cpp).
  void ringSwappLeft(int row);
  void ringSwappRight(int row);
  void checkIfLaserReady();
  void fireAutoLasersFX();
  void fireAutoLasers();
  void safeFireManualLasers();
  // Block generator and block eater (obstacles/generator.cpp).
  /// Failed draws after which a generator activation gives up: its reach
  /// holds at most 25 cells, so a cell that can change is met long before.
  static constexpr int kBlockGeneratorTryLimit = 200;
  void spawnBlockGenerator(int row, int column, int colour, int n);
  Block* blockToEat(BlockEater& head);
  bool isValidFood(const Block* b) const;
  void destroyBubble(int r, int c);
  void destroyIce(Block* b);
  void destroyJelly(Block* b);
  void destroySecuencer(Block* b);
  void destroyRandomSecuencer(Block* b);
  void destroyMole(Block* b);
  void destroyClam(Block* b);
  void destroyTarget(Block* b);
  engine::GameObject* getBubble(int row, int column) const;
  void releasereleaseBallonCascade(int row, int column);
  void releasereleaseVoodieBallonCascade(int row, int column);
  void releasereleasePrisonerCascade(int row, int column);
  void releasereleasePool8Cascade(int row, int column);
  virtual void spawnRandObject(int row, int column, int contentCode);
  // Placing one piece on a cell (obstacles/placement.cpp). Each refuses, with a
  // log line, a cell that has no block or already holds a piece.
  void addBubble(int ro, int co);
  void addCurtain(int ro, int co);
  void addBall(int ro, int co, int hits);
  void addPrisoner(int ro, int co);
  void addMoneyBox(int ro, int co, int hits);
  void addBbomb(int ro, int co, int color);
  void addBchameleon(int ro, int co, int color);
  void addRandBlock(int ro, int co, int color);
  void addRandObject(int ro, int co, int color);
  void addVoodieJail(int ro, int co, int color);
  void addSewingMachine(int ro, int co);
  void addSandClock(int ro, int co);
  void addSecuencer(int ro, int co, int color);
  void addRandomSecuencer(int ro, int co, int color);
  void addMagnet(int ro, int co);
  void addMatcher(int ro, int co, int color);
  void addPoolColor(int ro, int co, int color);
  void addPool8(int ro, int co);
  void addRandBObject(int ro, int co, int color);
  void addReward(int ro, int co, int rewardType);
  void addUfo(int ro, int co);
  void addClam(int ro, int co, int hits);
  void addTarget(int ro, int co, int hits);
  void addLego(int ro, int co, int hits);
  void addMole(int ro, int co, int hits);
  void addColorLego(int ro, int co, int color);
  void addIce(int ro, int co, bool fx);
  void addJelly(int ro, int co, bool fx);
  void addJail(int ro, int co, int color);
  void addIceGenerator(int ro, int co);
  void addFallingBlock(int ro, int co);
  void addToaster(int ro, int co);
  void addHoneyComb(int ro, int co, int hits);
  void addLightSerie(int ro, int co, int hits);
  void addBallon(int ro, int co, bool fx, bool spawnCoolDown);
  void addLaserManual(int ro, int co, bool dirH);
  void addBallonGenerator(int ro, int co);
  void addLaserAuto(int ro, int co, int chargeAmount, bool dirH);
  void addVoodieBallon(int ro, int co, bool fx, bool spawnCoolDown);
  void addVoodieBallonGenerator(int ro, int co);
  void addBlockGenerator(int ro, int co, int idBlock);
  /// One more refilled block on the spawn clock, then the spawn check on it.
  void increaseTotalBlocksDestroyed(int column, int displacement);
  engine::GameObject* getCurtain(int row, int column) const;
  void scaleBubbleTutorial(int row, int column);
  bool validForIcing(int r, int c) const;
  bool validForJelly(int r, int c) const;
  bool validForBalloon(int r, int c) const;
  bool ballonInThisColumn(int column) const;
  bool voodieBallonInThisColumn(int column) const;
  void enableConditionLimbs();
  void disableConditionLimbs();
  virtual void blockGeneratorStartSpawning(int row, int column, int colour);

  // --- power-ups (grow with their subsystem) ---------------------------------------
  virtual int calcPowerCombo(int re, int co);
  virtual void spawnPowerUp(Block* b, int size);
  virtual void selectDecals();
  virtual void showPowArea(int r, int c);
  virtual void executePowerUP(Block* b);
  virtual void fireBlockPowerUp(int row, int column, int code, float delay);
  virtual void forceFirePowerUp(int r, int c, int code, int color);
  virtual void forceFirePowerUpStage2(int row, int column, int powerUpType);
  virtual void swapMaterial(int color);
  // In-level boosters (powerups/tower_boosters.cpp).
  /// The booster fired and not yet finished (0 drill .. 4 paint), -1 none. Its
  /// finish spends this one, whatever the armed flags became meanwhile.
  int runningPowerUp = -1;
  /// Moves given back to the booster in use that its chains have not spent yet.
  int boosterMoveCredit = 0;
  /// A shot's chain counts a move as any chain does, so the shot gives it back
  /// first; true when the moves left rose (none are given at 0).
  bool giveMoveBack();
  /// The chain of a move given back: a chain that selects nothing takes the
  /// move back, so the shot gains none.
  void chainOnGivenMove(bool given);
  engine::Routine executeBlockPUCoroutine(int re, int co);
  engine::Routine executePlanePUCoroutine(int re, int co, int oriCo);
  engine::Routine executeHammerPUCoroutine(int re, int co);
  void shootPlaneParticles(int re, int co);
  void shootHammerParticles(int re, int co);
  void shootShovelParticles(int re, int co);
  /// Hides the HUD frame, clears the armed flag and spends the running booster.
  void finishPowerUp();
  /// A chain of the booster in use: the move it spends comes out of the credit.
  void boosterChain();
  /// Gives the booster in use one move back ahead of a chain.
  void boosterMoveBack();
  /// Takes back what the credit still holds: a use costs no move, and gains none.
  void settleBoosterMoves();
  engine::Routine boosterChainDelayed();
  void resetContiguousPowerUps(int ro, int co);
  void resetFakePowSelection();
  void startDecalReplasement();
  // Creation and decals (powerups/tower_powerups.cpp).
  int translatePowerUpDecal(int size) const;
  int getMinCombinationForPlane() const { return minCombinationForPlane; }
  int getMinCombinationForArrows() const { return minCombinationForArrows; }
  int getMinCombinationForBombs() const { return minCombinationForBombs; }
  int getMinCombinationForFireworks() const { return minCombinationForFireworks; }
  /// The decal refresh's flood fills; they use the refresh's own scratch
  /// state, never the move's selection, spans or marks.
  void selectContiguousBlocksAuto(int r, int c, int colour, int virtualCol);
  void selectContiguousPowerUpsAuto(int r, int c, int virtualCol);
  void addPup1(int ro, int co, bool fx);
  void addPup3(int ro, int co, bool fx);
  void addPup4(int ro, int co, bool fx);
  // Cells hit (powerups/tower_shapes.cpp).
  void addBlockPowerUp(Block* b);
  void selectHorizontalBlockPowerUp(int pRen, int pCol);
  void selectVerticalBlockPowerUp(int pRen, int pCol);
  void selectAreaBlockPowerUp(int pRen, int pCol);
  void selectPaperPlaneBlockPowerUp(int pRen, int pCol);
  void selectCrossBlockPowerUp(int pRen, int pCol);
  void selectHorizontalTripleBlockPowerUp(int pRen, int pCol);
  void selectVerticalTripleBlockPowerUp(int pRen, int pCol);
  void selectTripleAreaBlockPowerUp(int pRen, int pCol);
  void selectTripleCrossBlockPowerUp(int pRen, int pCol);
  void selectDoublePaperPlaneBlockPowerUp(int pRen, int pCol);
  void selectColorBlockPowerUp(int pRen, int pCol, int sourceColor, bool executeColorCoolDown);
  void selectPowArea(int pRen, int pCol, int pType, int tColor);
  // The firing engine (powerups/tower_firing.cpp).
  void forceFirePowerUpStage1(int pRen, int pCol, int pType, int tColor);
  engine::Routine waitForColorBlockPowerUp(float timeToWait, int pRen, int pCol, int tColor);
  engine::Routine colorCoolDownCoroutine(int targetColorToCool);
  void replaceColorOnSpawningRow(int sourceColor);
  // Paper planes (powerups/tower_planes.cpp).
  void targetPlane(Block* origin, int n, char kind);
  Block* selectTarget(Block* origin, int p);
  Block* bruteForceGetPlaneTarget(int r, int c, int p, bool goalRequired);
  Block* validPlaneTarget(int r, int c, bool goalRequired, int k);
  engine::Routine crashPlaneCoroutine(char kind, BlockList launched);

  // --- characters (tower_characters/tower_characters.cpp) -----------------------------
  virtual void spawnCharsFloor();
  engine::Routine newWave();
  engine::Routine spawnNewCharCoroutine(int index, int row, int column, int templateIndex, bool marker);
  void spawnNewChar(int index, int row, int column, int templateIndex, int hitPoints);
  /// Characters of a wave without spawner columns: 0 when `numChars` < `waves`.
  int waveSize() const;
  bool waveRemanent() const;
  void deleteVoodiesSpawnPoints();
  /// The way-points of `npcChar` climbing from cell (row, column).
  std::vector<engine::Ref<engine::GameObject>> findInvaderPath(int row, int column);
  /// 1000 when nothing is coming down on the column above the cell; smaller for a coming block.
  int distanceToDetachedBlockOnThisColumn(int row, int column) const;
  int findNearestSafeColL(int row, int column);
  int findNearestSafeColR(int row, int column);
  /// Reports of a character; one that is no longer in `NpcChars` empties no slot.
  void aNpcDie(NPC* npc);
  void aNpcReachTop(NPC* npc);
  virtual void killNPC(int row, int column);
  virtual void checkDangerousNPC();
  virtual engine::Routine npcPathCoroutine();
  virtual engine::Routine invaderPathCoroutine();
  virtual engine::Routine findNpcsNextMoveCoroutine();
  virtual void forceSpawnCharOnBlock(Block* b);
  /// The first character standing at the cell, or null.
  NPC* getAnyNPC(int row, int column) const;
  bool isThereAnyNPC(int row, int column) const;
  void recalculateNPCPaths();
  void clearLastBlinkingBlocks();
  void resetPath();

  // --- end sequences and ending power-ups (level/tower_end.cpp) -----------------------
  void update() override;
  void winSecuence();
  void looseSecuence();
  void requestExtraMoves();
  engine::Routine requestExtraMovesCoroutine();
  void cancelExtraMoves();
  void addExtraMoves();
  void normalizeBombsBy(int minVal);
  void addPool8Chance();
  void addVoodieBallonChance();
  void getDownNpcsBy(int downBlocks);
  engine::Routine divideTimeForWinSecuence(int step);
  engine::Routine looseSecuenceCoroutine();
  engine::Routine divideTimeForLooseSecuence(int step);
  void updateStarChallenge();
  void addExtraPUP() {}
  int calcActualCol() const;
  void addEndingPup();
  static bool takesEndingPowerUp(const Block* b);
  engine::Routine addEndingPupInOrderCoroutine2(int co, std::vector<int> ro, int displacement, int puCount);
  engine::Routine addEndingPupInOrderCoroutine3(int co, std::vector<int> ro, int displacement, int puCount);
  engine::Routine placeEndingPowerUps(bool bombs, int co, std::vector<int> ro, int displacement, int puCount);
  TemplateRef translatePowerUpType(int powerUpType) const;
  void addPup1Forced(int ro, int co, bool dir, bool fx);
  void addPup2(int ro, int co, bool fx);
  engine::Routine destroyPupInOrderCoroutine(int re, int co, int fcol, float speedMultiplier);
  void destroyPupInOrder();
  bool findValidBlock(int renToLook) const;

  // --- idle help ------------------------------------------------------------------
  /// Starts the idle countdown: one tick per second of game time for the whole level.
  virtual void helpSystem();
  /// After a move (false): 20 idle seconds again and the marks taken away; after a
  /// camera drag (true): at least 9 seconds left, the marks kept.
  virtual void resetHelpSystem(bool onlyDrag);
  /// Marks one group near the start point (x row, y column) in the first goal
  /// colour, 0 to 5, that needs two or more blocks and has a move there.
  void markNextMoves(glm::ivec2 start);
  bool markNextMove(int colorMove, glm::ivec2 start);
  /// A random cell near (ro, co), never in its column, where a move of the colour
  /// starts; (0, 0) when none was found.
  glm::ivec2 findNextMove(int ro, int co, int color);
  /// The cell starts an unmarked group of usable blocks of the colour as large
  /// as the level's smallest played group (never a lone block).
  bool isValidPlay(int r, int c, int colorB) const;
  /// A resting, playable block of the colour.
  bool isValidBlock(int r, int c, int colorB) const;
  /// Flood fill that lists and marks the group.
  void selectMoveBlocks(int r, int c, int colorB);
  /// Takes the marks off the listed blocks without emptying the list.
  void deselectMoveBlocks();
  void resetNextMoveBlocks();
  /// Logs the grid's colours with rich-text tags, the top row first.
  void printMatrix() const;

  /// The level's game controller and data store, or null when absent.
  GameControl* gameControl() const;
  DataBase* dataBase() const;

 private:
  /// The data store last found, asked for by every refilled cell.
  mutable engine::KeptComponent<DataBase> dataBase_;
  void placeBlock(Block* b, int row, int column);
  /// The next blocks placed wait hidden: their cells are shown only once
  /// something falls from the top row.
  bool placeHidden_ = false;
  void turnToColumn(engine::Transform& t, int column);
  Block* takeFromPool(BlockList& pool, std::size_t index);
  /// The first block of `colour` in a pool from `first` on, or the pool's size.
  std::size_t findInPool(BlockList& pool, std::size_t first, int colour);
  Block* takeSpare(int colour);
  int drawPoolIndex(const BlockList& pool) const;
  void applyStaticToCell(int r, int c);
  void addSelectionMarker(Block* b);
  void spawnEffect(TemplateRef t, Block* at, bool turnLikeBlock);
  void finishTurn();
  // The steps of a move's resolution (`fireActualChain`), in their order.
  struct ChainTally {
    int blocks = 0;      ///< the combo count n
    int highestGem = 0;  ///< the highest gem height M
  };
  void wobbleNeighbours();
  void beginResolution();
  ChainTally resolveSelectedBlocks(int minRow);
  void stripCovers(Block* b);
  void markGemHeight(Block* b, int minRow, int& highestGem);
  void hitInGroupColour(Block* b, int colorHit, bool push);
  void addChainPoints(int blocks);
  /// Starts the characters' paths; the combo value: the group's count for invaders, else the highest gem.
  int moveTowerCharacters(bool booster, int highestGem, int count);
  void keepComboStatistics(int count);
  void showComboLabel(int value);
  void spendMove();
  void setChainRows();
  void startExtents();
  void showPreview();
  static bool contains(const BlockList& list, const Block* b);
  engine::Routine helpSystemCoroutine();

  /// The decal refresh's own group, spans and marks (one per cell).
  struct DecalScratch {
    BlockList group;
    std::vector<std::uint8_t> marks;
    int hSize = 0, vSize = 0, minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
  };
  DecalScratch decalScratch_;
  /// Each colour window's number; a window clears the cool-down only when
  /// no later window opened meanwhile.
  int colorCoolDownWindow_ = 0;

  int touchDownSubscription_ = 0;
  int touchUpSubscription_ = 0;
  /// The blocks of the swap the finger made and no move has taken yet.
  Block* swappedFirst_ = nullptr;
  Block* swappedSecond_ = nullptr;
  bool started_ = false;
  std::vector<int> columnCodes_;  ///< scratch of column gravity
  std::uint64_t columnPasses_ = 0;  ///< columns settled so far; moves when a fall settles another column, so the outer pass knows its scratch was reused
  /// Each column's turn, worked out once for the column count it was made for.
  struct ColumnTurn {
    int step = -1;
    bool exact = false;  ///< setting it as a rotation keeps it bit for bit
    glm::quat turn{1.f, 0.f, 0.f, 0.f};
  };
  std::vector<ColumnTurn> columnTurns_;
  // Selection markers and effects are pooled, so moves make no objects once
  // the pools hold what a move needs. Effects are never given back: past the
  // limit the oldest of a kind plays again.
  static constexpr std::size_t kEffectsOfAKind = 4;
  // The largest power-up preview (three rows and columns and a colour) marks
  // about a hundred cells of the standard tower.
  static constexpr std::size_t kPreparedMarkers = 128;
  struct EffectPool {
    TemplateRef effect = nullptr;
    engine::InstancePool pool{kEffectsOfAKind};
  };
  engine::InstancePool markerPool_;
  std::array<EffectPool, 4> effectPools_;
  // Each pool's blocks' colours in pool order, kept in step with the pool, so
  // that a search by colour reads one small array instead of every pooled
  // block. Read again whole once a pooled block's colour changed or the pool
  // changed other than through the functions below; unusable (the blocks are
  // read) while a pooled colour does not fit.
  struct PoolColours {
    std::vector<std::int8_t> codes;
    std::uint64_t writes = 0;
    bool valid = false;
  };
  PoolColours initialColours_;
  PoolColours remanentColours_;
  PoolColours& coloursOf(const BlockList& pool) { return &pool == &initialBlockList ? initialColours_ : remanentColours_; }
  const PoolColours& coloursOf(const BlockList& pool) const {
    return &pool == &initialBlockList ? initialColours_ : remanentColours_;
  }
  std::uint8_t poolBit(const BlockList& pool) const { return &pool == &initialBlockList ? 1 : 2; }
  void readColours(const BlockList& pool, PoolColours& colours);
};
