#pragma once
// JumpAndPuff, the small figure inside a prisoner or 8-ball piece: it blinks
// and now and then shakes while it waits, squashes along curves while its
// block falls and lands, and leaves when the piece releases it (a prisoner
// escapes, an 8-ball jumps up and vanishes).
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ease.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

class WinCondition;

class JumpAndPuff : public engine::Component {
 public:
  /// Scale offsets by elapsed fraction, times the multipliers' x and y.
  engine::AnimationCurve fallScaleXCurve;
  engine::AnimationCurve fallScaleYCurve;
  glm::vec3 fallScaleMultiplier{1.f};
  engine::AnimationCurve endFallScaleXCurve;
  engine::AnimationCurve endFallScaleYCurve;
  glm::vec3 endFallScaleMultiplier{1.f};
  float fallDuration = 2.f;     ///< seconds for a fraction of 1
  float endFallDuration = 2.f;  ///< seconds

  engine::Ref<engine::Animator> animator;
  engine::Ref<WinCondition> winCondition;
  float originalScale = 1.f;
  glm::vec3 originalLocalPos{0.f};
  /// A prisoner's figure: the holder its escape needs is made with it.
  bool escapes = false;

  enum class State { None, FirstShake, ShakeX, ShakeY, Falling, Landing };
  State state() const { return state_; }

  void awake() override;
  void start() override;
  void onDestroy() override;

  /// Stops the running state and starts `next` (None: no state runs).
  void ChangeState(State next);
  /// Kills the figure's tweens and state; back to its first pose, rotation (90, 0, 0).
  void LocalReset();
  /// An empty object at the parent's position and rotation holds the figure:
  /// the one made with an escaping figure, else a new one.
  void InstantiateReleaseParent(const engine::Transform& parent);
  /// The prisoner's escape: "Escape", and the figure's parent goes 2.5 s later.
  void jumpAndPuff();
  /// The 8-ball's jump: to the point and down to 0.15 in 0.75 s, then gone.
  void jumpAndPuff(const glm::vec3& positionToPuff);
  /// The block-break effect where the figure stands, and the figure goes.
  void destroyObject();

  void OnStartFall();
  void OnEndFall();

 private:
  engine::Routine stateRoutine(State s);
  engine::Routine blinkLoop();
  void applyCurves(float t, bool landing);

  State state_ = State::None;
  engine::RoutineHandle current_{};
  engine::Ref<engine::GameObject> holder_;  ///< hidden under the figure until its escape
  int startId_ = 0;
  int endId_ = 0;
  bool subscribed_ = false;
  bool destroying_ = false;
};
