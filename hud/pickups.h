#pragma once
// Pickup flights: a small animated object (a coin, a heart, a star, a reward
// icon) flies in a straight line from where it is shown to a target object,
// paced and scaled by curves, and on arrival plays a sound, makes particle
// effects at the target, makes the target pulse to 1.5 times its size and
// removes itself.
//
// A pickup's timing is shared with its own animator: the pickup sets the
// triggers "Travel" (start) and "Finish" (flight over), and the animator's
// clips call back `TravelToTarget` to start the flight and the subclass's
// arrival (`GetPowerUpAnimation`, `GetStarAnimation`), and may call
// `EnterPowerUpCoroutine`, `StopPSystem` and `PlaySFX` (onAnimationEvent).
// Owners start a pickup with `TriggerTravel`. Times are seconds of game time;
// skip mode runs a pickup at double speed.
#include <glm/glm.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ease.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Animator;
struct AudioClip;
class GameObject;
class Material;
class SpriteRenderer;
struct Template;
}  // namespace engine

/// The pulse of a pickup's target, one per enabling of a pickup: from the
/// target's scale up by half and back along a curve; then it is put away and
/// the target keeps the last scale set. Targets keep their put-away
/// controllers for later pickups, so a star or an icon flying makes no new
/// component; a controller handed out again behaves as a new one would (it
/// takes the scale on its next first frame and is the newest of its target).
class VFXDestinationController : public engine::Component {
 public:
  engine::AnimationCurve scaleCurve;  ///< weight of the extra half over 0..1
  float timeScale = 1.f;
  static constexpr float kDuration = 0.6f;
  float duration = kDuration;          ///< seconds at time scale 1
  engine::RoutineHandle currentState;  ///< the running pulse, if any
  float currentScale = 1.f;            ///< the target's x scale when the controller started

  /// Gives `target` a controller for a pickup just enabled: a put-away one
  /// handed out again, else a new one.
  static VFXDestinationController& attachTo(engine::GameObject& target);
  /// The controller an arrival at `target` pulses: the oldest one not put
  /// away; null when there is none.
  static VFXDestinationController* pulseOf(const engine::GameObject& target);
  /// Scene build: `count` put-away controllers on `target`, their curve's room
  /// made for `shape`, and a pulse's routine frame ready.
  static void prepare(engine::GameObject& target, int count, const engine::AnimationCurve& shape);
  /// Its pulse is over and it waits for the next pickup.
  bool putAway() const;

  /// Takes the target's scale and enables the target's `ChangeImage`.
  void start() override;

  /// Stores the three values and starts the pulse, replacing a running one.
  void ScalePickup(float newTimeScale, float newDuration, const engine::AnimationCurve& newScaleCurve);
  /// Stops the routine in `currentState`, keeps `next` there and starts it.
  void ChangeState(engine::Routine next);

 private:
  /// `late`: started after this controller's pulse ended in the same frame,
  /// so it makes its first step only, as a removed controller's would.
  engine::Routine pulse(bool late);
  void wake();
  /// Put away at the end of the pulse's last frame, as a removal would be.
  void retire();
  bool endingThisFrame() const;
  bool scaleTaken_ = false;  ///< a pulse asked for before the first frame took the scale
  bool retired_ = false;
  std::uint64_t retiredFrame_ = 0;
  std::uint64_t order_ = 0;  ///< when it was last handed out; the oldest pulses first
};

/// Base of the pickups: the flight, the arrival and the reset.
class CurveAnimation : public engine::Component {
 public:
  using TemplateRef = const engine::Template*;

  // --- scene settings -------------------------------------------------------
  /// The target; set in the scene or by the owner before the flight.
  engine::Ref<engine::GameObject> finalPosGO;
  /// Progress of the flight at normalised time 0..1 (may overshoot; the position is clamped).
  engine::AnimationCurve timeCurve = engine::AnimationCurve::linear(0.f, 0.f, 1.f, 1.f);
  /// The pickup's scale factor at normalised time 0..1.
  engine::AnimationCurve scaleCurve = engine::AnimationCurve::linear(0.f, 1.f, 1.f, 1.f);
  /// The target's pulse, handed to its destination controller: up and back.
  engine::AnimationCurve finalDestinationScalecurve{{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}};
  float travelDuration = 1.5f;                 ///< seconds at time scale 1
  float finalDestinationScaleDuration = 0.6f;  ///< seconds at time scale 1
  /// Effects made at the target on arrival, as its children.
  std::vector<TemplateRef> particlePrefabs;
  /// At the end the pickup is deactivated instead of destroyed.
  bool disableInstead = false;
  /// Optional title that travels with the pickup (animator and text).
  engine::Ref<engine::GameObject> titleGO;
  /// Keep the scale and position found on the first frame as the rest pose.
  bool overrideScale = false;

  // --- state ------------------------------------------------------------------
  engine::Ref<engine::Animator> animator;  ///< its own, fetched when created
  bool isSkipped = false;
  /// Cleared when a star pickup arrives; the level HUD reads it before retargeting.
  bool isPlaying = true;
  float speed = 0.f;        ///< last value of `timeCurve`
  float scaleSpeed = 0.f;   ///< last value of `scaleCurve`
  float timeScale = 1.f;    ///< 2 when skipped
  glm::vec3 finalPos{0.f};  ///< the target's world position when the flight started
  float startScale = 1.f;
  glm::vec3 startPos{0.f};  ///< world position the flight starts from

  // --- engine hooks -------------------------------------------------------------
  void awake() override;
  void start() override;
  void onEnable() override;
  /// Back to the rest pose, unrotated.
  void onDisable() override;
  bool onAnimationEvent(const std::string& method) override;

 protected:
  /// The arrival events a pickup's clip raises, for pickups that have them.
  template <class Pickup>
  static bool arrivalEvent(Pickup& p, const std::string& method) {
    if (method == "GetPowerUpAnimation") p.GetPowerUpAnimation();
    else if (method == "EnterPowerUpCoroutine") p.EnterPowerUpCoroutine();
    else if (method == "StopPSystem") p.StopPSystem();
    else return false;
    return true;
  }

 public:
  // --- operations ---------------------------------------------------------------
  /// The arrival for a target at `targetPos` (world): sound, particles, pulse,
  /// wait out the pulse, then `DestroySystem` when asked. The caller starts it.
  virtual engine::Routine GetAnimationCoRoutine(glm::vec3 targetPos, bool destroySystem);
  /// Takes the target's current position and starts the flight (a clip calls it).
  virtual void TravelToTarget();
  /// The arrival sound; the base has none.
  virtual void PlaySFX() {}
  /// Sets the animator's "Travel" trigger: how owners start a pickup.
  virtual void TriggerTravel();

  /// Skip mode: double speed for the flight, the pulse and the animator.
  void IsSkipped(bool skipped);
  bool IsPlaying() const { return isPlaying; }
  void IsPlaying(bool playing) { isPlaying = playing; }
  /// The title's world text and interface text, where present.
  void AddText(std::string_view desText);
  /// Moves the title's parent to the anchored position (0, -15).
  void RaiseText();
  /// Deactivates the pickup when `disableInstead`, else destroys it 1 s later.
  void DestroySystem();

 protected:
  /// The arrival at the target's current position; logged and skipped without a target.
  void startArrival();
  /// Every particle system under the pickup, inactive ones included.
  void stopParticleSystems();
  /// Entry 0 of the level sound controller's `starSounds` at its position;
  /// false when the scene has no level sound controller.
  static bool playStarSound();
  /// A clip once at the main camera's position; nothing for a null clip.
  static void playAtCamera(const engine::AudioClip* clip);
  static void show(const engine::Ref<engine::GameObject>& g, bool on);
  /// Sets a trigger on the animator of `owner`, when it has one.
  static void triggerOn(const engine::Ref<engine::GameObject>& owner, std::string_view trigger);

 private:
  engine::Routine flight();
  engine::RoutineHandle flight_;
};

/// A coin; a leader coin starts a stream of follower coins as it leaves.
class PickupCoinAnimation : public CurveAnimation {
 public:
  engine::Ref<engine::GameObject> trail, shards;  ///< shown during the flight
  engine::Ref<engine::GameObject> powerUpFXGO;    ///< its animator gets "close" as the coin leaves
  const engine::AudioClip* soundFX = nullptr;     ///< used when there is no level sound controller
  bool isFollower = false;                        ///< a follower starts no stream of its own
  TemplateRef coinFollower = nullptr;
  int coinClamp = 15;  ///< most coins in a stream, and the divisor of its spacing
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  std::vector<std::string> sprites;                     ///< the pictures `ChangeSprite` can show
  std::vector<engine::Ref<PickupCoinAnimation>> coins;  ///< followers of the current stream

  /// The leader asks for this many coins, itself included.
  static constexpr int kStreamCoins = 10;
  static constexpr float kFollowerLifetime = 6.f;  ///< seconds

  void onDisable() override;
  bool onAnimationEvent(const std::string& method) override;
  void TravelToTarget() override;
  void PlaySFX() override;

  void GetPowerUpAnimation() { startArrival(); }
  void EnterPowerUpCoroutine() {}
  void StopPSystem() { stopParticleSystems(); }
  void ChangeSprite(int index);
  /// One follower at this coin's start, sent to its target; null without a usable template.
  PickupCoinAnimation* SpawnCoin();
  void Destroy(float delay);
  /// min(numberOfCoins, coinClamp) - 1 followers, 0.5 / coinClamp s apart.
  engine::Routine TravelFollowerCoinsCoroutine(int numberOfCoins);
};

/// A heart; the economy puts it away towards its target.
class PickupHeartAnimation : public CurveAnimation {
 public:
  engine::Ref<engine::GameObject> powerUpFXGO, trail, shards, BackgroundPanel;
  engine::Ref<engine::Animator> titleAnimator, subtitleAnimator;
  bool hasText = true;
  engine::Ref<engine::Animator> goAnimator;  ///< its own, kept on the first frame

  void start() override;
  void onDisable() override;
  bool onAnimationEvent(const std::string& method) override;
  engine::Routine GetAnimationCoRoutine(glm::vec3 targetPos, bool destroySystem) override;
  void TravelToTarget() override;
  void PlaySFX() override;

  void GetPowerUpAnimation() { startArrival(); }
  void EnterPowerUpCoroutine() { show(powerUpFXGO, true); }
  void StopPSystem() { stopParticleSystems(); }
  /// Background hidden; the texts leave first (1 s) when it has them, then the heart.
  void PutAway();
  /// Waits, puts away, waits, then deactivates the heart.
  void PutAway(float beforeDelay, float afterDelay);

 private:
  engine::Routine putAwayRoutine();
  engine::Routine putAwayDelayed(float beforeDelay, float afterDelay);
};

/// The star of the HUD's star bar: lights the slot it reaches.
class PickupStarAnimation : public CurveAnimation {
 public:
  /// Given to the reached slot's image; the HUD also fills the bar with it.
  std::shared_ptr<engine::Material> activatedStarMaterial;
  const engine::AudioClip* getStarAudio = nullptr;  ///< used when there is no level sound controller

  void start() override;
  void onEnable() override;
  void onDisable() override;
  bool onAnimationEvent(const std::string& method) override;
  void PlaySFX() override;

  /// Clears `isPlaying` for good, lights the target's image, then the arrival.
  void GetStarAnimation();
  /// Back to the start position at interface scale 1.
  void ResetPosition();
};

/// Moves its object along a smooth path through marker points on its first frame.
class CurveTravel : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> curvePointsGO;  ///< the path markers, in order
  std::vector<glm::vec3> curvePoints;                          ///< their world positions, taken on the first frame
  float duration = 1.f;                                        ///< seconds
  engine::AnimationCurve acceleration = engine::AnimationCurve::linear(0.f, 0.f, 1.f, 1.f);  ///< the path's easing

  void start() override;
};
