// The rig's set-up, touch routing, motion, special powers and small operations.
#include "hud/camera_controll.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/itween.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "hud/tiger_control.h"
#include "hud/vfx_controll.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "shell/sound_control.h"
#include "tower_characters/npc.h"

namespace {

// Turns use this axis in the rig's own space, so they change its yaw about its own upright.
constexpr glm::vec3 kUp{0.f, 1.f, 0.f};
constexpr glm::vec3 kExtraLargeCameraOffset{0.f, 0.02f, -0.07f};
// Degrees per second for each unit of drag delta: a delta of 10 over a 0.02 s frame turns the rig
// 6 * 10 * 0.02 = 1.2 degrees.
constexpr float kConquerDragGain = 6.f;
constexpr float kRiseScale = 0.001f;
// One gear notch per 18 degrees, so a full turn has 20 notches.
constexpr float kGearDegrees = 18.f;
constexpr float kResetSeconds = 1.5f;

// May be null, so callers test the result before they use it.
GameControl* controller() { return GameControl::Instance(); }

// Takes a pointer to member rather than a clip, so the clip is read only once a sound control is
// known to exist; without one the call does nothing.
void play(SoundControl::Clip SoundControl::*clip) {
  if (SoundControl* sound = SoundControl::current()) sound->playOneShot(sound->*clip);
}

/// The level's particle registry flies goal particles from the HUD canvas to
/// the rig's hint target at the HUD's pace.
void bindEffects(CameraControll& rig) {
  engine::GameObject* holder = rig.world().find("VFXControll");
  VFXControll* vfx = holder ? holder->getComponent<VFXControll>() : nullptr;
  if (!vfx) return;
  engine::Ref<CameraControll> self(&rig);
  // The target is looked up again at every call through a weak reference, so a rig that has gone
  // yields null instead of a dangling pointer.
  vfx->hintTarget = [self]() -> engine::Transform* {
    const CameraControll* r = self.get();
    engine::GameObject* target = r ? r->getHintTarget() : nullptr;
    return target ? &target->transform() : nullptr;
  };
  if (GameHuds* huds = rig.gameHuds.get()) {
    vfx->delayForUpdate = huds->delayForUpdate;
    // A canvas already set on the registry is kept; the HUD's own object only fills the gap.
    if (!vfx->hUD) vfx->hUD = &huds->gameObject();
  }
}

}  // namespace

// Finds the running level's rig through the game control. Null when there is no game control, when
// it holds no rig object, or when that object lacks this component.
CameraControll* CameraControll::level() {
  GameControl* gc = controller();
  engine::GameObject* g = gc ? gc->cameraControll.get() : nullptr;
  return g ? g->getComponent<CameraControll>() : nullptr;
}

// --- set-up ---------------------------------------------------------------------------------

void CameraControll::onEnable() {
  // A nonzero id marks a live subscription. Without this test a second enable would subscribe
  // every handler again and overwrite the ids needed to unsubscribe the first set.
  if (subscriptions_[0] != 0) return;
  auto& touch = world().service<engine::TouchGestures>();
  using E = engine::GestureEvent;
  subscriptions_[0] = touch.subscribe(E::TouchHeld, [this](engine::Gesture& g) { On_TouchDown(g); }, this);
  subscriptions_[1] = touch.subscribe(E::TouchUp, [this](engine::Gesture& g) { On_TouchUp(g); }, this);
  subscriptions_[2] = touch.subscribe(E::DragStart, [this](engine::Gesture& g) { On_DragStart(g); }, this);
  subscriptions_[3] = touch.subscribe(E::Drag, [this](engine::Gesture& g) { On_Drag(g); }, this);
  subscriptions_[4] = touch.subscribe(E::DragEnd, [this](engine::Gesture& g) { On_DragEnd(g); }, this);
}

void CameraControll::onDestroy() {
  // Uses the finding call and checks its result, so teardown without a touch service merely skips
  // the unsubscribing. Each id goes back to zero, the value onEnable reads as not subscribed.
  if (auto* touch = world().findService<engine::TouchGestures>())
    for (int& id : subscriptions_) {
      if (id != 0) touch->unsubscribe(id);
      id = 0;
    }
  if (orientationListener_ != 0) engine::device().removeOrientationListener(orientationListener_);
  orientationListener_ = 0;
}

void CameraControll::start() {
  // Assigned at start, so these two replace whatever values the fields held before.
  manualRotationSpeed = 3.5f;
  manualSlowmoAmount = 1.3f;

  // The device outlives the scene: the listener holds the rig weakly.
  engine::Ref<CameraControll> self(this);
  orientationListener_ = engine::device().addOrientationListener([self](engine::ScreenOrientation) {
    if (CameraControll* rig = self.get()) rig->cameraPlacement();
  });

  GameControl* gc = controller();
  DataBase* db = gc ? gc->dataBase.get() : nullptr;
  // Only Conquer reads the Conquer table; Defend and Match both take the Defend values below.
  const bool conquer = gc && gc->typeGameplay == GameControl::gamplayType::Conquer;
  if (db) {
    rotationSpeed = templateFloat(conquer ? db->getDataForLevelConquer("rotationSpeed")
                                          : db->getDataForLevelDefend("rotationSpeed"));
    upSpeed = templateFloat(conquer ? db->getDataForLevelConquer("upSpeed") : db->getDataForLevelDefend("upSpeed"));
  } else {
    engine::log().warn("camera rig: no level data; keeping rotation speed {} and rise speed {}", rotationSpeed,
                       upSpeed);
  }
  if (gc) actualStamina = gc->maxStamina;

  // False in Conquer only. The touch handlers read it to decide whether deltas are zeroed at once
  // or left for freeCameraRotation to fade out.
  overrideFreeCamera = !conquer;
  // The object whose height cameraRotation compares with the highest character: the tolerance
  // limit in Conquer, the rig itself otherwise.
  limitTransform = conquer ? toleranceLimit : engine::Ref<engine::GameObject>(&gameObject());

  // Both positions are recorded before anything moves. The resets return to the first, and
  // cameraPlacement adds its offset to the second, so it must not run before this.
  originalPosition = transform().position();
  if (engine::Camera* cam = engine::Camera::main(world())) camPosition = cam->transform().localPosition();

  bindEffects(*this);
  startCoroutine(startRoutine());
  cameraPlacement();
  engine::prefs().setInt("levelEndsFine", 1);
}

// Stamina starts to drain and regenerate only after the level's start delay, or after 2 s when
// there is no game control.
engine::Routine CameraControll::startRoutine() {
  GameControl* gc = controller();
  co_await engine::waitSeconds(gc ? gc->delayStartGame : 2.f);
  startCoroutine(staminaRoutine());
  if (LevelTutorial* t = levelTutorial()) t->tutorialMarkPowerUp();
}

// Runs at start and again on each orientation change. The camera position is computed from the
// recorded base rather than the current one, so repeated calls do not add the offset up.
void CameraControll::cameraPlacement() {
  GameControl* gc = controller();
  const bool extraLarge = gc && gc->extraLargeDevice;
  if (engine::Camera* cam = engine::Camera::main(world())) {
    cam->transform().setLocalPosition(camPosition + (extraLarge ? kExtraLargeCameraOffset : glm::vec3(0.f)));
    // Keep this paired with the canvas distance below: the background plane sits 0.1 inside the
    // far clip, at 6.1 against 6.2 or 6.0 against 6.1. A plane beyond the far clip would not be
    // drawn.
    cam->farClipPlane = extraLarge ? 6.2f : 6.1f;
  }
  if (engine::Canvas* canvas = backgroundCanvas.get()) canvas->planeDistance = extraLarge ? 6.1f : 6.f;
  if (TigerControl* tiger = tigerControl.get()) tiger->MoveTigerHorizontal();
}

// --- touch routing --------------------------------------------------------------------------------

engine::Collider* CameraControll::dragSurface() const { return gameObject().getComponent<engine::Collider>(); }

void CameraControll::On_TouchDown(engine::Gesture& gesture) {
  // A touch takes its road where it went down: a swipe that slides off the
  // blocks stays a swipe, and a touch beside the tower stays the rig's.
  if (!touchDown_) {
    touchDown_ = true;
    engine::GameObject* picked = gesture.pickedObject();
    // A touch that picked nothing counts as the rig's, as does one on an object without a Block
    // component.
    touchOnRig_ = !(picked && picked->getComponent<Block>());
    // The enabled collider doubles as the flag that On_Drag checks, so a touch that starts on a
    // block leaves it as it was.
    if (touchOnRig_)
      if (engine::Collider* c = dragSurface()) c->setEnabled(true);
  } else if (!overrideFreeCamera && gesture.deltaPosition == glm::vec2(0.f)) {
    // No drag event comes while the finger rests, and Conquer's deltas never decay.
    deltaDirection = 0.f;
    // Without this, a finger held still in Conquer would keep turning the rig with the last delta
    // it reported.
    deltaElevation = 0.f;
  }
  // Repeated on every held event, so the gesture stays assigned to the rig even while the finger
  // passes over a block.
  if (touchOnRig_) gesture.setPickedObject(&gameObject());
}

// Ends the touch's ownership: the next held event decides afresh between rig and block, and drags
// are ignored until the surface is enabled again.
void CameraControll::On_TouchUp(engine::Gesture&) {
  touchDown_ = touchOnRig_ = false;
  if (engine::Collider* c = dragSurface(); c && c->enabled()) c->setEnabled(false);
}

// Decides by game mode whether a swipe may turn the rig. Defend and Match enable the surface even
// when the touch began on a block, and drop the tower's current selection or match if its touch
// cooldown is set.
void CameraControll::On_DragStart(engine::Gesture&) {
  GameControl* gc = controller();
  if (!gc) return;
  engine::Collider* surface = dragSurface();
  const bool onRig = surface && surface->enabled();
  TowerControll* tower = gc->towerControll.get();
  switch (gc->typeGameplay) {
    case GameControl::gamplayType::Conquer:
      // A chain swipe that began on a block never turns the rig.
      if (onRig)
        if (LevelTutorial* t = levelTutorial()) t->tutorialCleanDragTower();
      break;
    case GameControl::gamplayType::Defend:
      if (surface) surface->setEnabled(true);
      if (tower && tower->getTouchCoolDown()) tower->resetSelection();
      break;
    case GameControl::gamplayType::Match:
      if (surface) surface->setEnabled(true);
      if (tower && tower->getTouchCoolDown()) tower->resetMatch();
      break;
  }
}

// Only records the swipe; cameraRotation and freeCameraRotation apply it. The drag flag set here
// also makes staminaRoutine drain.
void CameraControll::On_Drag(engine::Gesture& gesture) {
  engine::Collider* surface = dragSurface();
  if (!surface || !surface->enabled()) return;
  deltaDirection = gesture.deltaPosition.x;
  deltaElevation = gesture.deltaPosition.y;
  cameraDrag = true;
}

void CameraControll::On_DragEnd(engine::Gesture&) {
  // Conquer stops dead when the finger lifts. In the other modes the last delta stays, and
  // freeCameraRotation lets the turn run out.
  if (!overrideFreeCamera) {
    deltaDirection = 0.f;
    deltaElevation = 0.f;
  }
  cameraDrag = false;
  if (!cameraHeld())
    if (LevelTutorial* t = levelTutorial()) t->disableTutorialDragDefend();
  GameControl* gc = controller();
  if (TowerControll* tower = gc ? gc->towerControll.get() : nullptr) tower->resetHelpSystem(true);
}

// --- motion -------------------------------------------------------------------------------------------

float CameraControll::yaw() const { return transform().eulerAngles().y; }

// Two tween systems move the rig: autoRotateTower keeps its handle in rotateTween_, while
// moveRigTo goes through ITween. Both have to be asked.
bool CameraControll::rigTweenRunning() const {
  return rotateTween_.isActive() || engine::ITween::count(gameObject()) > 0;
}

// Turns the rig, then adjusts its height. With the automatic turn on, a drag adds to it only while
// stamina is above 1: speed 10, delta 5 and a 0.02 s frame give -0.2 + 0.6 = 0.4 degrees. With it
// off, the drag turns the rig whatever the stamina.
void CameraControll::cameraRotation() {
  GameControl* gc = controller();
  if (!gc || gc->stop || cameraHeld()) return;
  const float dt = world().deltaTime();
  const bool dragTurn = cameraDrag && actualStamina > 1.f;
  float turn = 0.f;
  if (rotateCameraAuto)
    turn = -rotationSpeed * dt + (dragTurn ? kConquerDragGain * deltaDirection * dt : 0.f);
  else if (deltaDirection != 0.f)
    turn = kConquerDragGain * deltaDirection * dt;
  if (turn != 0.f) transform().rotate(kUp, turn, engine::Space::Self);

  const float h = maxCharHeight();
  engine::GameObject* limit = limitTransform.get();
  const float l = (limit ? limit : &gameObject())->transform().position().y;
  // Above the highest character the rig moves at its set pace. Otherwise it is shifted at once by
  // the difference: a limit at 4 with a character at 4.5 moves the rig up 0.5.
  if (l > h) {
    float rise = kRiseScale * upSpeed * dt;
    // A drag changes the pace by its direction: a delta of 0.2 gives a factor of 0.8 while
    // upDirection is 1, and 1.2 once onReverse has made it -1.
    if (dragTurn) rise *= 1.f - deltaDirection * upDirection;
    transform().translate(glm::vec3(0.f, rise, 0.f), engine::Space::Self);
  } else {
    glm::vec3 p = transform().position();
    p.y += h - l;
    transform().setPosition(p);
  }
}

// Turns by the stored delta and then shrinks it, which gives the glide after a swipe. With the
// divisor 1.3 a delta of 13 becomes 10, then about 7.7. The division happens once per call and not
// by elapsed time, so the glide's length depends on the frame rate.
void CameraControll::freeCameraRotation() {
  GameControl* gc = controller();
  if (!gc || gc->stop || cameraHeld()) return;
  if (deltaDirection != 0.f) {
    transform().rotate(kUp, manualRotationSpeed * deltaDirection * world().deltaTime(), engine::Space::Self);
    // The notch comes from the yaw after the turn: 100 degrees / 18 = 5.56, so notch 6.
    if (SoundControl* sound = SoundControl::current()) sound->playGear(engine::roundToInt(yaw() / kGearDegrees));
    deltaDirection /= manualSlowmoAmount;
  }
  if (deltaElevation != 0.f) deltaElevation /= manualSlowmoAmount;
}

// Height of the highest living reference in the tower's characters, measured at the model where
// there is one. Returns 0 without a tower or characters, which resetRoutine takes as nothing to go
// to.
float CameraControll::maxCharHeight() const {
  GameControl* gc = controller();
  TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
  if (!tower) return 0.f;
  float h = 0.f;
  bool any = false;
  for (const engine::Ref<NPC>& ref : tower->NpcChars) {
    const NPC* npc = ref.get();
    if (!npc) continue;
    const engine::GameObject* model = npc->npcModel.get();
    const float y = (model ? model : &npc->gameObject())->transform().position().y;
    // The first character's height is taken as it is, so a group standing entirely below zero
    // still gives its true maximum and not the initial 0.
    h = any ? std::max(h, y) : y;
    any = true;
  }
  return h;
}

CameraControll::ShakeParameters CameraControll::shakeParameters(float streng) {
  return {10.f * streng + 1.5f, glm::vec3(streng, 0.f, streng), static_cast<int>(streng * 50.f) + 6};
}

void CameraControll::shakeCameraPosition(float streng) {
  engine::Camera* cam = engine::Camera::main(world());
  if (!cam) return;
  const ShakeParameters s = shakeParameters(streng);
  engine::tweens(world()).doShakePosition(cam->transform(), s.duration, s.strength, s.vibrato, 90.f, true);
}

// Turns the rig by degreesOnY from its present yaw. Curve picks the easing from 1 to 4; any other
// value starts no tween at all.
void CameraControll::autoRotateTower(float degreesOnY, float timeToRotate, int curve) {
  engine::Ease ease = engine::Ease::Linear;
  switch (curve) {
    case 1: ease = engine::Ease::InOutSine; break;
    case 2: ease = engine::Ease::InSine; break;
    case 3: ease = engine::Ease::OutSine; break;
    case 4: ease = engine::Ease::Linear; break;
    default: return;
  }
  // The end angle is absolute and may pass 360: from yaw 300, a turn of 90 aims at 390.
  // FastBeyond360 keeps that direction, where the shortest way to an angle could run backwards.
  rotateTween_ = engine::tweens(world())
                     .doRotate(transform(), glm::vec3(0.f, yaw() + degreesOnY, 0.f), timeToRotate,
                               engine::RotateMode::FastBeyond360)
                     .setEase(ease);
}

int CameraControll::columnInFrontOfCamera() const {
  GameControl* gc = controller();
  TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
  // A column count of zero must not reach columnFacing, which divides by it.
  if (!tower || tower->getCol() <= 0) {
    engine::log().warn("camera rig: no tower to face; column 0");
    return 0;
  }
  return columnFacing(yaw(), tower->getCol());
}

// Column 0 lies at yaw 90 and the numbers grow with the yaw. With 12 columns of 30 degrees, yaw 0
// becomes -90, then 270, and 270 / 30 gives column 9.
int CameraControll::columnFacing(float yawDegrees, int columns) {
  float a = yawDegrees - 90.f;
  if (a < 0.f) a += 360.f;
  return engine::roundToInt(a / (360.f / static_cast<float>(columns)));
}

void CameraControll::disableKillBox() {
  if (engine::GameObject* k = killBox.get()) k->setActive(false);
}

// The stop flag is tested when the reset is asked for, not after the delay, so a reset already
// waiting still moves the rig if the level stops meanwhile.
void CameraControll::resetCamera(float timeToReset) {
  GameControl* gc = controller();
  if (gc && gc->stop) return;
  startCoroutine(resetRoutine(timeToReset, 0));
}

void CameraControll::resetCameraToHigestChar(float timeToReset) {
  GameControl* gc = controller();
  if (gc && gc->stop) return;
  startCoroutine(resetRoutine(timeToReset, 1));
}

// Skips the stop test of the other two resets, so it also works once the level has stopped.
void CameraControll::resetCameraToWinPosition(float timeToReset) { startCoroutine(resetRoutine(timeToReset, 2)); }

engine::Routine CameraControll::resetRoutine(float timeToReset, int target) {
  co_await engine::waitSeconds(timeToReset);
  switch (target) {
    case 0:
      moveRigTo(originalPosition);
      break;
    case 1:
      // Never goes below the starting height: characters at 2 with a start at 3 send the rig to 3.
      if (const float h = maxCharHeight(); h > 0.f)
        moveRigTo({originalPosition.x, std::max(h, originalPosition.y), originalPosition.z});
      break;
    default: {
      GameControl* gc = controller();
      TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
      engine::GameObject* crown = tower ? tower->crownInstance.get() : nullptr;
      if (!crown) {
        engine::log().warn("camera rig: no crown on the tower; the win reset is skipped");
        break;
      }
      // The crown's win camera point gives the height; a bare crown its own.
      const engine::GameObject* point = crown->findChild("WinCameraPosition");
      const float h = (point ? point : crown)->transform().position().y;
      moveRigTo({originalPosition.x, h, originalPosition.z});
      break;
    }
  }
}

// Shared by all resets. The move takes 1.5 s whatever the distance, so longer ways are covered
// faster.
void CameraControll::moveRigTo(const glm::vec3& position) {
  engine::ITween::Args a;
  a.position = position;
  a.time = kResetSeconds;
  a.easeType = engine::ITween::EaseType::easeInOutCubic;
  engine::ITween::moveTo(gameObject(), a);
}

// --- special powers ----------------------------------------------------------------------------------

void CameraControll::onFreeze() {
  GameControl* gc = controller();
  if (!gc || gc->stop || freezeCamera) return;
  if (gc->freezeCount > 0) gc->GA_powerUpUsed("Freeze");
  startCoroutine(freezeRoutine());
}

// Counts a freeze down one second per run, starting itself again until the counter runs out. The
// first run spends a freeze and sets the flag; later runs find the flag set and only count. A
// cooldown of 5.8 is cut to 5 and lasts five ticks.
engine::Routine CameraControll::freezeRoutine() {
  GameControl* gc = controller();
  if (gc && !freezeCamera && gc->freezeCount > 0) {
    freezeCamera = true;
    tmpFreezeCoolDown = static_cast<int>(gc->freezeCoolDown);
    --gc->freezeCount;
  }
  co_await engine::waitSeconds(1.f);
  --tmpFreezeCoolDown;
  if (tmpFreezeCoolDown <= 0) {
    freezeCamera = false;
    tmpFreezeCoolDown = 0;
    co_return;
  }
  startCoroutine(freezeRoutine());
}

// Holds the freeze while a push or swap is pending. Resetting the counter to 2 every 0.1 s means
// the one-second tick of freezeRoutine leaves 1 and cannot end it. Once the flags clear, the
// counter drops to 0 and the next tick lifts the freeze.
engine::Routine CameraControll::keepFreezeRoutine() {
  co_await engine::waitSeconds(0.1f);
  GameControl* gc = controller();
  if (gc && (gc->executeAllTiles || gc->executeOneTile || gc->allowOnePush)) {
    tmpFreezeCoolDown = 2;
    startCoroutine(keepFreezeRoutine());
  } else {
    tmpFreezeCoolDown = 0;
  }
}

void CameraControll::onPush() {
  GameControl* gc = controller();
  if (!gc || gc->stop || gc->executeOneTile || gc->oneTileCount < 1) return;
  gc->GA_powerUpUsed("Push");
  --gc->oneTileCount;
  gc->allowOnePush = true;
  // Lends the freeze that freezeRoutine spends when none is running, so the player's own stock is
  // untouched: 2 becomes 3 and then 2 again.
  ++gc->freezeCount;
  startCoroutine(freezeRoutine());
  startCoroutine(keepFreezeRoutine());
}

void CameraControll::onSwap() {
  GameControl* gc = controller();
  if (!gc || gc->stop || gc->executeAllTiles || gc->allTilesCount < 1) return;
  gc->GA_powerUpUsed("Swap");
  --gc->allTilesCount;
  // keepFreezeRoutine watches this flag, so it has to be set before that routine starts.
  gc->executeAllTiles = true;
  ++gc->freezeCount;
  startCoroutine(freezeRoutine());
  startCoroutine(keepFreezeRoutine());
}

void CameraControll::onSlow() {
  GameControl* gc = controller();
  if (!gc || gc->stop || slowmoCamera) return;
  if (gc->slowmoCounter > 0) gc->GA_powerUpUsed("Slow");
  startCoroutine(slowmoRoutine());
}

engine::Routine CameraControll::slowmoRoutine() {
  GameControl* gc = controller();
  if (gc && !slowmoCamera && gc->slowmoCounter > 0) {
    slowmoCamera = true;
    tmpSlowmoCoolDown = static_cast<int>(gc->slowmoCoolDown);
    --gc->slowmoCounter;
    // Only the turning is slowed; upSpeed keeps its value. The end of the slowdown multiplies by
    // the same amount, so a reverse in between survives: 12 / 3 = 4, reversed to -4, restored to
    // -12.
    rotationSpeed /= slowmoAmount;
    if (engine::GameObject* s = slowIstance.get()) s->setActive(true);
    play(&SoundControl::slowDownSound);
    // Start this after the cooldown is set, because the routine works out its delay from that
    // counter.
    startCoroutine(speedUpRoutine());
  }
  co_await engine::waitSeconds(1.f);
  if (slowmoCamera) --tmpSlowmoCoolDown;
  if (tmpSlowmoCoolDown <= 0 && slowmoCamera) {
    rotationSpeed *= slowmoAmount;
    if (engine::GameObject* s = slowIstance.get()) s->setActive(false);
    tmpSlowmoCoolDown = 0;
    slowmoCamera = false;
    co_return;
  }
  startCoroutine(slowmoRoutine());
}

// The speed-up sound comes halfway through the slowdown, after 2.5 s of a cooldown of 5.
engine::Routine CameraControll::speedUpRoutine() {
  co_await engine::waitSeconds(static_cast<float>(tmpSlowmoCoolDown) * 0.5f);
  play(&SoundControl::speedUpSound);
}

void CameraControll::onReverse() {
  GameControl* gc = controller();
  if (!gc || gc->stop || gc->inverseCount < 1) return;
  gc->GA_powerUpUsed("Reverse");
  // Both signs flip together, so the effect of a drag on the rise stays matched to the direction
  // of the turn. The particle below is chosen by the new sign.
  rotationSpeed = -rotationSpeed;
  upDirection = -upDirection;
  --gc->inverseCount;
  play(&SoundControl::reverseSound);
  if (TemplateRef t = rotationSpeed > 0.f ? forwardParticle : backwardParticle)
    world().instantiate(*t, glm::vec3(0.f), glm::vec3(-90.f, 0.f, 0.f));
}

// Refused while chain moves are left from an earlier use, so a charge is never spent on refilling
// a counter still in use.
void CameraControll::onChain() {
  GameControl* gc = controller();
  if (!gc || gc->stop || gc->actualChainCounter > 0 || gc->chainSelectionCounter < 1) return;
  gc->GA_powerUpUsed("Chain");
  play(&SoundControl::chainSound);
  --gc->chainSelectionCounter;
  gc->actualChainCounter = gc->maxChainCounter;
}

engine::Routine CameraControll::staminaRoutine() {
  for (;;) {
    // The wait stands first so that the continue below still yields; otherwise a missing game
    // control would make this loop spin without end.
    co_await engine::waitSeconds(0.1f);
    GameControl* gc = controller();
    if (!gc) continue;
    // Once a held drag has used up the stamina, the second branch applies and it recovers even
    // with the finger down. Steps are not clamped: with a maximum of 100 and a gain of 3, 99
    // becomes 102 and stays there until the next drag.
    if (cameraDrag && actualStamina > 0.f)
      actualStamina -= gc->staminaConsumByDeciSecond;
    else if (actualStamina < gc->maxStamina)
      actualStamina += gc->staminaRegenByDeciSecond;
  }
}

// --- small HUD operations ------------------------------------------------------------------------------------

void CameraControll::onPause() {
  // Fills the pause figures from the level's counters at the moment of the call; a label that is
  // absent is passed over.
  GameControl* gc = controller();
  GameHuds* huds = gameHuds.get();
  if (!gc || !huds) return;
  if (engine::Text* t = huds->charsText.get()) t->text = fmt::format("{} / {}", gc->leftChars, gc->numChars);
  if (engine::Text* t = huds->winersText.get()) t->text = fmt::format(" X {}", gc->winChars);
  if (engine::Text* t = huds->wavesText.get()) t->text = fmt::format("{} / {}", gc->leftWaves, gc->waves);
  if (engine::Text* t = huds->starsText.get()) t->text = fmt::format("{} / 3", gc->stars);
}

// Moves no camera itself: it asks the device for portrait, and the listener added in start places
// the camera anew when an orientation change is reported.
void CameraControll::onZoom() { engine::device().setOrientation(engine::ScreenOrientation::Portrait); }

// True means sound on, whatever the parameter's name suggests: the listener is unpaused and
// gameSound becomes true.
void CameraControll::onSound(bool desactiveAudio) {
  world().service<engine::Audio>().listener.pause = !desactiveAudio;
  if (GameControl* gc = controller()) gc->gameSound = desactiveAudio;
}

float CameraControll::DeviceDiagonalSizeInInches() const {
  const engine::Device& d = engine::device();
  const float dpi = d.dpi();
  // Returns 0 for an unknown density instead of dividing by it. Otherwise 1080 by 1920 pixels at
  // 400 dpi are 2.7 by 4.8 inches, a diagonal of about 5.5.
  if (dpi <= 0.f) return 0.f;
  const float w = static_cast<float>(d.screenWidth()) / dpi;
  const float h = static_cast<float>(d.screenHeight()) / dpi;
  return std::sqrt(w * w + h * h);
}
