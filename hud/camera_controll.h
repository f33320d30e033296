#pragma once
// CameraControll, the camera rig of the level scene: the object "CameraControll"
// on the tower's vertical axis with the main camera under it. The tower never
// turns; the rig turns about its own vertical axis (its yaw, the Euler y angle
// in degrees, the player's viewing direction) and so orbits the tower, and in
// the Conquer gameplay it rises to keep the highest climber in view.
//
// The same component runs the level HUD's per-frame refresh (health bar,
// power-up labels, goal panels, moves label, kill-box row), arms the five
// in-level power-ups and saves the level's result at its end. Other parts
// reach the HUD as `gameHuds` and the mascot as `tigerControl`.
//
// One owner for the rig's transform: while a turn tween (`autoRotateTower`) or
// a position reset runs, the per-frame turn and rise are skipped, so the tween
// is never fought frame by frame.
//
// Sounds go through the level's sound controller (on "SoundControll").
//
// Times are seconds of game time, angles degrees, finger movements pixels.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "level/level_tutorial.h"

namespace engine {
class Camera;
class Canvas;
class Collider;
class Gesture;
class GameObject;
class Text;
struct Template;
}  // namespace engine

class GameControl;
class GameHuds;
class TigerControl;
class TowerControll;
class DataBase;


class CameraControll : public engine::Component {
 public:
  using TemplateRef = const engine::Template*;

  /// The rig of the running level (on the controller's "CameraControll"), or null.
  static CameraControll* level();

  // --- fields, in declaration order ------------------------------------------------
  bool rotateCameraAuto = true;  ///< Conquer's automatic turn (when `overrideFreeCamera` is false)
  /// Free rotation with inertia (Defend, Match) instead of Conquer's turn and rise; set on the first frame.
  bool overrideFreeCamera = true;
  bool cameraDrag = false;    ///< a drag on the rig is under way
  bool freezeCamera = false;  ///< the freeze power's hold: turn and rise stop
  /// The level tutorial's hold while its mask is up, kept apart from the
  /// freeze power's so that neither releases the other.
  bool tutorialHold = false;
  bool slowmoCamera = false;  ///< a slow motion runs
  float rotationSpeed = 10.f;  ///< degrees per second; the sign is the direction; the level's on the first frame
  float upDirection = 1.f;     ///< factor of the drag's effect on the rise
  float upSpeed = 1.f;         ///< Conquer's rise; the level's on the first frame
  float slowmoAmount = 3.f;    ///< `rotationSpeed` is divided by it during a slow motion
  float manualRotationSpeed = 2.5f;  ///< gain of the free rotation; 3.5 from the first frame
  float manualSlowmoAmount = 1.5f;   ///< per-frame decay divisor of the drag deltas; 1.3 from the first frame
  int tmpFreezeCoolDown = 0;  ///< seconds of freeze left
  int tmpSlowmoCoolDown = 0;  ///< seconds of slow motion left
  float actualStamina = 0.f;  ///< drag stamina; the controller's maximum from the first frame
  float lastHealth = 0.f;     ///< the health bar's last value
  engine::Ref<engine::GameObject> toleranceLimit;  ///< Conquer's height reference (scene)
  engine::Ref<engine::GameObject> limitTransform;  ///< the height reference in use
  engine::Ref<engine::GameObject> navControll;     ///< the characters' path needle (scene)
  float deltaDirection = 0.f;  ///< horizontal finger movement of the last drag event
  float deltaElevation = 0.f;  ///< vertical finger movement of the last drag event
  bool quitScene = false;      ///< leave the level on the next frame
  engine::Ref<engine::GameObject> killBox;  ///< the kill-box marker (scene)
  int killBoxRow = -1;                      ///< tower row of the kill box
  engine::Ref<GameHuds> gameHuds;           ///< the level HUD (scene)
  engine::Ref<TigerControl> tigerControl;   ///< the HUD mascot (scene)
  glm::vec3 originalPosition{0.f};          ///< the rig's world position on the first frame
  bool quitGame = true;  ///< the quit path still has to store the result
  TemplateRef backwardParticle = nullptr;
  TemplateRef forwardParticle = nullptr;
  /// Shown during a slow motion; also the anchor of the mascot blast effect.
  engine::Ref<engine::GameObject> slowIstance;
  bool execReferencesOnce = false;  ///< the level's result is stored
  glm::vec3 camPosition{0.f};       ///< the main camera's rest local position
  /// One extra use shown on each power-up label during an unlimited period.
  std::array<int, 5> extraInfinitePowCounter{};
  engine::Ref<engine::Canvas> backgroundCanvas;  ///< may be absent
  engine::Ref<engine::GameObject> mainScreenShoot;  ///< the screenshot object (scene)

  // --- engine hooks ------------------------------------------------------------------
  void onEnable() override;
  void start() override;
  void update() override;  ///< the per-frame HUD refresh
  void onDestroy() override;

  // --- rig motion ----------------------------------------------------------------------
  /// The rig's yaw in [0, 360).
  float yaw() const;
  /// Turns to yaw + `degreesOnY` (x and z 0) in `timeToRotate`, past 360 when
  /// asked; curve 1 in-out sine, 2 in sine, 3 out sine, 4 linear, else nothing.
  void autoRotateTower(float degreesOnY, float timeToRotate, int curve);
  /// The tower column facing the camera, 0 to `col` inclusive (the caller wraps `col`).
  int columnInFrontOfCamera() const;
  /// The same for a yaw on a tower of `columns` columns; halves go to the even column.
  static int columnFacing(float yawDegrees, int columns);
  /// The level tutorial's hold (its mask).
  void doFreezeCamera() { tutorialHold = true; }
  void doReleaseCamera() { tutorialHold = false; }
  /// Either hold stops the turn, the rise and the drag's tutorial advance.
  bool cameraHeld() const { return freezeCamera || tutorialHold; }
  struct ShakeParameters {
    float duration;     ///< seconds
    glm::vec3 strength;  ///< world units per axis
    int vibrato;        ///< jumps per second
  };
  /// 10 x `streng` + 1.5 s, strength (`streng`, 0, `streng`), vibrato 50 x `streng` cut, plus 6.
  static ShakeParameters shakeParameters(float streng);
  /// Shakes the main camera's position, fading out, with randomness 90.
  void shakeCameraPosition(float streng);
  void disableKillBox();
  void resetCamera(float timeToReset);
  void resetCameraToHigestChar(float timeToReset);
  void resetCameraToWinPosition(float timeToReset);
  /// Conquer's turn and rise of one frame.
  void cameraRotation();
  /// Defend's and Match's free rotation of one frame.
  void freeCameraRotation();
  /// Main camera position, far clip and background plane for the device.
  void cameraPlacement();

  // --- special powers ----------------------------------------------------------------------
  void onFreeze();
  void onReverse();
  void onPush();
  void onSlow();
  void onSwap();
  void onChain();

  // --- HUD operations --------------------------------------------------------------------------
  /// The pause window's statistics texts.
  void onPause();
  /// Portrait orientation.
  void onZoom();
  /// True resumes the audio listener and sets the game sound; false pauses both.
  void onSound(bool desactiveAudio);
  float DeviceDiagonalSizeInInches() const;

  // --- per-frame HUD refresh -------------------------------------------------------------------
  /// Goal widgets of both panels from the goal table.
  void mapWinConditions();
  /// The moves label and its colour from the loss counter "moves".
  void mapLooseConditions();
  /// "mm:ss" of a number of seconds; hours are dropped.
  static std::string castToClock(int secs);
  /// The first goal widget of the HUD panel ready for a particle, else the panel.
  engine::GameObject* getHintTarget() const;
  void onBlockPU();
  void onRowPU();
  void onColPU();
  void onAreaPU();
  void onColorPU();
  void resetPU();

  // --- level end save --------------------------------------------------------------------------
  /// Stores and reports the result once the level has ended.
  void saveData();
  /// Stores the result, once per level.
  void exitReferences();
  void onNext();
  void onRepeat();
  void onSkip();
  void onQuit() { quitScene = true; }

  // --- touch ----------------------------------------------------------------------------------------
  void On_TouchDown(engine::Gesture& gesture);
  void On_TouchUp(engine::Gesture& gesture);
  void On_DragStart(engine::Gesture& gesture);
  void On_Drag(engine::Gesture& gesture);
  void On_DragEnd(engine::Gesture& gesture);

  /// The rig's drag surface, or null.
  engine::Collider* dragSurface() const;

 private:
  engine::Routine startRoutine();
  engine::Routine staminaRoutine();
  engine::Routine freezeRoutine();
  engine::Routine keepFreezeRoutine();
  engine::Routine slowmoRoutine();
  engine::Routine speedUpRoutine();
  engine::Routine resetRoutine(float timeToReset, int target);
  void moveRigTo(const glm::vec3& position);
  bool rigTweenRunning() const;
  /// The largest world height of a living tower character; 0 when none.
  float maxCharHeight() const;
  void refreshHealth();
  void refreshPowerUpLabels();
  void refreshKillBox();
  void armPowerUp(int index);
  void quitPath();
  void reportLoss();

  int subscriptions_[5] = {0, 0, 0, 0, 0};
  int orientationListener_ = 0;
  bool touchDown_ = false;   ///< a touch has had its first frame and is not lifted yet
  bool touchOnRig_ = false;  ///< that touch went down off the blocks
  bool warnedGoalOverflow_ = false;
  engine::TweenHandle rotateTween_;
};
