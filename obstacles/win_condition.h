#pragma once
// WinCondition, the piece that sits on one tower cell as a goal or an obstacle:
// one class for all 47 kinds. The kind, the model and the pins come with the
// piece's template ("Conditions/<name>"); the placing code parents the piece to
// its cell's Block and stores it as the block's `winConditionInstance`.
// Bubbles and curtains are overlays kept in the tower's lists instead.
//
// What each kind does on its own after a move (timers, lasers' beeps, moles)
// grows with the obstacles' turn; this header holds the data model, the pins,
// hits, the hit test, showing and hiding, removal and the falling events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Material;
class Animator;
class TextMesh;
}  // namespace engine

class Block;

/// A multicast event without arguments: subscribers are called in the order
/// they subscribed.
class PieceEvent {
 public:
  using Handler = std::function<void()>;
  /// An id for `unsubscribe`.
  int subscribe(Handler h);
  void unsubscribe(int id);
  bool hasSubscribers() const { return !handlers_.empty(); }
  /// Room for `n` subscribers, so they join without a heap block.
  void reserve(std::size_t n) { handlers_.reserve(n); }
  /// Calls every subscriber; a subscriber may unsubscribe while it runs.
  void raise();

 private:
  void compact();
  std::vector<std::pair<int, Handler>> handlers_;  ///< id 0: unsubscribed while raising
  int nextId_ = 1;
  bool raising_ = false;
};

class WinCondition : public engine::Component {
 public:
  /// The piece kinds; the values double as the game controller's challenge ids.
  enum class conditionType : std::int32_t {
    bubble = 0,
    ball,
    ice,
    jail,
    lego,
    colorLego,
    prisoner,
    moneyBox,
    bomb,
    bbomb,
    bchameleon,
    randBlock,
    randObject,
    toaster,
    voodieJail,
    poolColor,
    pool8,
    iceGenerator,
    sewingMachine,
    sandClock,
    secuencer,
    randomSecuencer,
    magnet,
    matcher,
    ballon,
    ballonGenerator,
    laserAuto,
    laserManual,
    voodieBallon,
    voodieBallonGenerator,
    randBObject,
    flyingVoodie,
    reward,
    blockGenerator,
    star,
    voodie,
    mole,
    clam,
    target,
    jelly,
    ufo,
    curtain,
    honeyComb,
    lightSerie,
    pup1,
    pup2,
    pup3,
  };
  static constexpr int kKindCount = 47;

  using StartFalling = PieceEvent;
  using EndFalling = PieceEvent;
  using NodeRef = engine::Ref<engine::GameObject>;

  /// The kind's name as the code spells it ("ball", "moneyBox", "lightSerie").
  static std::string_view kindName(conditionType t);
  /// The kind's name followed by "s", the key a finished piece of the kind
  /// counts ("balls", "moneyBoxs", "lightSeries"); empty for a value outside
  /// the enumeration.
  static std::string_view kindPluralKey(conditionType t);
  /// The resource path of the kind's template; empty for kinds without one.
  static std::string_view kindTemplatePath(conditionType t);
  /// Whether the piece's cell keeps its place when its column falls.
  static bool kindHasGravityOff(conditionType t);

  // --- fields, in declaration order ---------------------------------------------
  int ren = 0;
  int col = 0;
  NodeRef model;
  std::vector<NodeRef> pins;  ///< entries may be empty
  /// -1: any colour hits; 0 or more: a colour piece, hit only by a colour whose pin is present and active.
  int forceColorHit = -1;
  std::shared_ptr<engine::Material> modifierMaterial;  ///< lego: look of the pins kept when hits < pins
  conditionType typeCondition = conditionType::bubble;
  int hits = 0;  ///< hits left; 0 or less finishes the piece
  bool gravityOff = false;
  std::vector<NodeRef> expelPoints;  ///< way-points of an expelled pin's flight

 private:
  std::vector<glm::vec3> expelPath;  ///< world positions of `expelPoints`, taken at start

 public:
  float originalScale = 1.f;  ///< local x scale at start; base of the hit punch
  int spawnObject = 0;        ///< randObject, randBObject: content code of the box
  engine::Ref<engine::TextMesh> timerLabel;  ///< bbomb: the countdown label
  int timerCounter = 0;                       ///< bbomb: moves left; lasers: the charge
  NodeRef fan;
  bool startShakeSewing = false;  ///< a model shake is running
  std::vector<NodeRef> matchImgCilinder;  ///< matcher: the three turning cylinders
  std::vector<NodeRef> matchImgTarget;    ///< matcher: the cylinders' rest pose per symbol
  int order = 0;                          ///< sequencers: place in the sequence
  std::vector<NodeRef> particles;         ///< lasers: the two charge indicators
  NodeRef ledOn;
  bool spawnCoolDown = false;  ///< balloons
  bool directionIsH = true;    ///< lasers: along the row when true
  int hitAcumulator = 0;       ///< blockGenerator: hits so far
  int colorGenerator = 0;      ///< blockGenerator: colour + 1 of its blocks, 0 random
  std::vector<NodeRef> cakeOptions;  ///< blockGenerator: one marker per colour 0 to 5
  NodeRef berry;
  engine::Ref<engine::Animator> animationRoot;
  bool safeAction = false;  ///< pool8: a booster hit counts no loss
  std::vector<NodeRef> partToHide;
  bool allowHidePart = true;

 private:
  float laserTime = 1.f;  ///< lasers: seconds between beeps, 0 silent

 public:
  EndFalling OnEndFalling;
  StartFalling OnStartFalling;

 private:
  bool waitTurn = false;  ///< mole, clam: hit during the current turn

 public:
  // --- engine hooks -------------------------------------------------------------
  void start() override;
  void onEnable() override;

  // --- set-up and pins ----------------------------------------------------------
  void setPins();
  void randomizePins();
  void interChangePins();
  void randomizePinsZ();
  void forcePin(int pinNum);
  /// The pin change of one hit, judged on the hits left after it.
  void updatePins(int color);
  void expelPin(int pinNum);
  void expelNeddle(int pinNum);
  void removeRandomPin();
  void deletePin(int pinNum);
  void showTurtle(int pinNum);
  void showChiken(int pinNum);
  void setIce(int num);
  void setJelly(int num);

  // --- hits -------------------------------------------------------------------
  /// The hit feedback, then one hit off `hits`.
  void updateHits(int color);
  /// Whether a group of colour `colorB` beside the piece hits it.
  bool isValid(int colorB) const;

  // --- kind tests ---------------------------------------------------------------
  bool isIce() const { return typeCondition == conditionType::ice; }
  bool isIceGenerator() const { return typeCondition == conditionType::iceGenerator; }
  bool isBallon() const { return typeCondition == conditionType::ballon; }
  bool isBallonGenerator() const { return typeCondition == conditionType::ballonGenerator; }
  bool isVoodieBallon() const { return typeCondition == conditionType::voodieBallon; }
  bool isVoodieBallonGenerator() const { return typeCondition == conditionType::voodieBallonGenerator; }
  bool isLaserAuto() const { return typeCondition == conditionType::laserAuto; }
  bool isLaserManual() const { return typeCondition == conditionType::laserManual; }
  bool isJail() const { return typeCondition == conditionType::jail; }
  bool isBBomb() const { return typeCondition == conditionType::bbomb; }
  bool isBChameleon() const { return typeCondition == conditionType::bchameleon; }
  bool isRandBlock() const { return typeCondition == conditionType::randBlock; }
  bool isRandObject() const { return typeCondition == conditionType::randObject; }
  bool isRandBObject() const { return typeCondition == conditionType::randBObject; }
  bool isToaster() const { return typeCondition == conditionType::toaster; }
  bool isVoodieJail() const { return typeCondition == conditionType::voodieJail; }
  bool isPoolColor() const { return typeCondition == conditionType::poolColor; }
  bool isPool8() const { return typeCondition == conditionType::pool8; }
  bool isPrisoner() const { return typeCondition == conditionType::prisoner; }
  bool isMoneyBox() const { return typeCondition == conditionType::moneyBox; }
  bool isSewingMachine() const { return typeCondition == conditionType::sewingMachine; }
  bool isSandClock() const { return typeCondition == conditionType::sandClock; }
  bool isMagnet() const { return typeCondition == conditionType::magnet; }
  bool isMatcher() const { return typeCondition == conditionType::matcher; }
  bool isBlockGenerator() const { return typeCondition == conditionType::blockGenerator; }
  bool isMole() const { return typeCondition == conditionType::mole; }
  bool isClam() const { return typeCondition == conditionType::clam; }
  bool isTarget() const { return typeCondition == conditionType::target; }
  bool isJelly() const { return typeCondition == conditionType::jelly; }
  bool isUfo() const { return typeCondition == conditionType::ufo; }
  bool isCurtain() const { return typeCondition == conditionType::curtain; }
  bool isHoneyComb() const { return typeCondition == conditionType::honeyComb; }
  bool isLightSerie() const { return typeCondition == conditionType::lightSerie; }

  /// Sequence lights: pin 0 is the red light, pin 1 the green one.
  bool isSecuencerRed() const;
  bool isSecuencerGreen() const;
  void setSecuencerGreen();
  bool isRandomSecuencerRed() const;
  bool isRandomSecuencerGreen() const;
  void setRandomSecuencerGreen();

  // --- visibility and removal ---------------------------------------------------------
  void show();
  void hide();
  /// Removal of an overlay (bubble, curtain): counts its goal and removes it.
  void destroyCondition(const glm::vec3& partSpawnPoint);
  void updateDB();
  /// Removal 1 s later; an inactive piece (its block pooled or culled) goes at once.
  void deleteCondition();
  void inmediateDeleteCondition();

  // --- events -----------------------------------------------------------------
  void prisonerStartFall();
  void prisonerGoDown();

  // --- kind behaviours the cell calls -----------------------------------------------
  /// Matcher: the index of the first active symbol, 0 when none.
  int getMatch() const;
  /// Matcher: the next symbol becomes the shown one.
  void match();
  /// Matcher: the model leaves the cell for `onPosition`.
  void runMatch(const glm::vec3& onPosition);
  /// Lasers: adds to the charge and sets the indicators by the new charge.
  void laserCharge(int chargeAmount);
  /// Lasers: sets the charge; 0 also puts the indicators out and stops the beep.
  void laserReset(int resetTo);
  /// Automatic laser: the shot's sound and animation; the beep stops.
  void fireLaser();
  /// Manual laser: the shot's animation; the beep stops.
  void fireLaserOnOpen();
  /// Timed bomb: raises the countdown to at least `minVal`.
  void normalizeTimerBy(int minVal);
  /// A model shake unless one is running.
  void shakeSewing();
  void hitCake(int hitNum);
  /// Every shown prisoner figure leaves the piece.
  void releasePrisoner();
  /// The figures `releasePrisoner` would free now: a prisoner's shown ones.
  int figuresToRelease() const;
  /// Every shown pool ball leaves the piece.
  void releasePool8();
  void hideParts();
  void showParts();
  /// Matcher: a random first symbol other than the tower's last one, chosen
  /// among the symbols that qualify (no redraw loop).
  void setRandMatch();
  /// Matcher: first symbol `num` modulo the symbol count.
  void setMatch(int num);
  /// Timed bomb: adds `val` to a countdown of 1 or more and shows it; whether
  /// the bomb still counts down. Nothing for another kind or a spent bomb.
  bool updateTimer(int val);
  /// Timed bomb: an endless shake of the model, started once.
  void startShake();
  void startFan();
  void inflateBallon();
  void inflateVoodieBallon();
  void inflateBallonInmediate();
  void inflateVoodieBallonInmediate();
  /// Mole, clam: a piece left at one hit for a whole turn hides again with two.
  void hideMole();
  void hideClam();
  void switchTarget() {}

  float currentLaserTime() const { return laserTime; }
  bool isWaitingTurn() const { return waitTurn; }
  const std::vector<glm::vec3>& expelPathPoints() const { return expelPath; }

 private:
  static constexpr const char* kDestroyedName = "DestroyedInCoroutine";

  /// The block that carries the piece, or null.
  Block* carrier() const;
  bool pinPresentAndActive(int index) const;
  void setPinActive(int index, bool on);
  void playSoundOnHit();
  void punchScaleOnHit();
  void spawnParticleOnHit();
  void flyPin(int pinNum, bool needle);
  void setRenderers(bool on);
  void countChallenge();
  engine::Routine deleteConditionCoroutine();
  engine::Routine shakeSewingCoroutine();
  engine::Routine beepLoopCoroutine();
  engine::Routine ledFlashCoroutine();

  engine::RoutineHandle beepLoop_;
};

using conditionType = WinCondition::conditionType;
