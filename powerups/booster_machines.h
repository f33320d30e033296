#pragma once
// The boosters' presentation: the machine that drives in front of the tower
// when a booster fires (a skeletal animation with named clips), the glow of a
// booster's HUD button, and the countdown label of an unlimited period.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "hud/small_behaviours.h"

class GameControl;

namespace powerups {

enum class PowerUpType : int;

class PowerUpSystemGO : public engine::Component {
 public:
  engine::Ref<engine::SkeletonAnimation> skeletonPowerUp;
  engine::Ref<engine::GameObject> PowPivot;  ///< x scale 1 or -1 mirrors the machine
  /// The skeleton's ghost trail; may be absent.
  engine::Ref<engine::GameObject> ghostTrail;
  engine::Ref<engine::GameObject> rainbowTrail, vacumeMachineSmokeTrail;
  engine::Ref<engine::GameObject> bulldozerMachineSmokeTrail;  ///< may be absent
  std::vector<engine::Ref<engine::GameObject>> bulldozerParts;
  engine::Ref<engine::GameObject> bulldozerBridge;

  void fireDriller(const glm::vec3& at);
  void fireFlexometer(const glm::vec3& at);
  void fireVacumMachine(const glm::vec3& at);
  void fireWreckingBall(const glm::vec3& at);
  void firePaintingBoard();

  /// Puts the machine at a world point, then pulls it in (x 0.8, y 0.875, z 0 locally).
  glm::vec3 powPosition(const glm::vec3& at);
  void mirrorSkeleton(const glm::vec3& at, bool inverse);
  void startGhost() { show(ghostTrail, true); }
  void endGhost() { show(ghostTrail, false); }
  void endGhostDelayed(float seconds);
  void showBridge(bool on) { show(bulldozerBridge, on); }
  void startSuction() { show(vacumeMachineSmokeTrail, true); }
  void stopSuction() { show(vacumeMachineSmokeTrail, false); }
  /// 1.5 s later the smoke trails and the bulldozer's parts are hidden.
  void stopSmokeBull() { disableParticlesVacum(); }
  void disableParticlesVacum();
  /// The rainbow trail for 4 s, the ghost off meanwhile.
  void enableColorTrail();
  void bulldozerPartsOn();
  void bulldozerPartsOff();

  /// Each machine's clip names, for the skeleton the scene builds.
  static const std::vector<std::string>& animationNames();

 private:
  static void show(const engine::Ref<engine::GameObject>& o, bool on);
  engine::Transform* machine();
  /// Shows the machine; null when it has no skeleton.
  engine::SkeletonAnimation* begin();
  engine::Routine later(float seconds, void (PowerUpSystemGO::*step)());
};

/// The glow of an in-level booster's HUD button: on while the booster is
/// unlimited, or armed with stock.
class PowerUpButton : public engine::Component {
 public:
  int _PowerUpType = 0;  ///< a PowerUpType
  engine::Ref<engine::GameObject> _AvailableParticle;

  void start() override { UpdatePowerUpButton(); }
  void update() override { UpdatePowerUpButton(); }
  void UpdatePowerUpButton();
  void ActivateParticle(bool isActive);
  static bool glows(const GameControl& gc, PowerUpType type);
};

/// The camera effect of the helmet's second chance: a tint whose strength
/// and colour its clip drives, pushed to the effect material as "_ColorVal"
/// and "_Color" every frame. It sleeps (disabled) until the second chance
/// enables it and puts itself back to sleep at the clip's end.
class ShieldBehaviour : public ImageEffectBehaviour {
 public:
  engine::Color color{1.f, 1.f, 1.f, 0.f};
  float brightness = 0.f;
  engine::Ref<engine::Component> imageEffect;  ///< not read
  /// The animator of its own object, when it has one: its "play" trigger
  /// runs the clip instead of the built-in one.
  engine::Ref<engine::Animator> animator;
  float clipSeconds = 1.2f;  ///< the built-in clip: a flash up and back

  float Brightness() const { return brightness; }
  void setBrightness(float v);
  const engine::Color& Color() const { return color; }
  void setColor(const engine::Color& c);

  void awake() override;
  void onEnable() override;
  void update() override;
  /// The clip's end: disabled, strength 0, colour transparent.
  void FinishEffect();

 private:
  void push();
  float elapsed_ = 0.f;
};

/// The mm:ss countdown that stands in for a buy button while a booster's
/// unlimited period runs.
class TimerPowerUp : public engine::Component {
 public:
  bool routineRunning = false;
  int timesRepeat = 0;
  int contSegundos = 0;  ///< the count last shown
  int cont = 0;          ///< seconds
  engine::Ref<engine::Text> counter;
  engine::Ref<engine::GameObject> BtnBuy;
  std::string namePU;
  bool exito = false;  ///< the countdown ended or was stopped

  /// A new countdown of `seconds`, replacing any running one; the first tick
  /// comes at once.
  void runTimer(int seconds);
  void StopTimer() { exito = true; }
  void setName(std::string name) { namePU = std::move(name); }
  /// "mm:ss" of the minutes within the hour; never negative.
  static std::string clock(int seconds);

 private:
  engine::Routine countdown(int seconds, unsigned run);
  unsigned run_ = 0;
};

}  // namespace powerups
