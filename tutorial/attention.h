#pragma once
// Attention animations, configured in the scene and running on their own once
// shown: a pulsing button (`ButtonBeats`), a bouncing pointer (`PointerBeat`),
// a looping trail of paw prints (`HintBehaviour`) and a spawner of such trails
// (`HintController`). Other parts only show, hide, enable or disable them.
#include <array>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ease.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "shell/button_beat.h"

namespace engine {
class GameObject;
class SpriteRenderer;
struct Template;
}  // namespace engine

/// A pulse of the object's scale every `duration` + 1 s while it is shown and
/// enabled; windows switch it through `ButtonBeat`.
class ButtonBeats : public engine::Component, public ButtonBeat {
 public:
  void enableBeat() override { setEnabled(true); }
  void disableBeat() override { setEnabled(false); }
  float punchScale = 0.033f;  ///< added to the x and y scale at the pulse's peak
  float duration = 1.f;       ///< seconds of one pulse
  float delay = 1.1f;         ///< seconds before the first pulse
  float punchScaleOverride = 0.f, durationOverride = 0.f, delayOverride = 0.f;  ///< 0: not set
  bool beatOn = false;

  void onEnable() override;
  void onDisable() override;
  void beat();
  void nextBeat();

 private:
  engine::Routine startRoutine();
  engine::RoutineHandle start_;
};

/// A bounce along the local x or y axis: out by `move`, back, again.
class PointerBeat : public engine::Component {
 public:
  enum class Orientation { horizontal = 0, vertical = 1 };
  float move = 15.f;       ///< local units
  float duration = 0.15f;  ///< seconds of each half of the bounce
  float delay = 0.4f;      ///< seconds before the first bounce
  Orientation moveOrientation = Orientation::horizontal;
  float moveOverride = 0.f, durationOverride = 0.f, delayOverride = 0.f;  ///< 0: not set
  bool beatOn = false;

  void onEnable() override;
  void onDisable() override;
  void beat();
  void nextBeat();

 private:
  engine::Routine startRoutine();
  engine::RoutineHandle start_;
  glm::vec3 origin_{0.f};  ///< where the pointer rests; a hide mid-bounce returns it there
};

/// Paw prints that fade in one after another at growing waits, then a pause, in a loop.
class HintBehaviour : public engine::Component {
 public:
  engine::AnimationCurve alphaOverTime = engine::AnimationCurve::linear(0.f, 0.f, 1.f, 1.f);
  engine::AnimationCurve alphaIntensity = engine::AnimationCurve::linear(0.f, 1.f, 1.f, 1.f);
  glm::vec2 delayBetweenPawsRange{0.2f, 1.f};  ///< x the first wait, y the wait reached at the last paw (s)
  float pawDuration = 1.f;                     ///< seconds of a paw's fade
  float loopDuration = 30.f;                   ///< pause after the last paw (s)
  float betweenSteps = 0.f;
  float delayBetweenPaws = 0.f;
  std::vector<engine::Ref<engine::SpriteRenderer>> pawsSpriteRenderers;

  void awake() override;
  /// Room for its paws before it wakes, so waking makes no heap block.
  void reservePaws();
  void start() override;
  /// Shown again: the engine stopped the trail when the object was hidden.
  void onEnable() override;
  void StartSequence();
  /// Back to the state of a new copy (its paws' colours as `firstColours`
  /// holds them), the trail laid again from the next frame on, as a new copy's would be.
  void rewind(std::span<const engine::Color> firstColours);

 private:
  bool started_ = false;
  bool relaunch_ = false;  ///< laid again, its trail not yet restarted
  void restartTrail();
  engine::Routine restartNextFrame();
  engine::Routine StepedSequence();
  engine::Routine AlphaByCurve(int index, float currentDelay);
  engine::RoutineHandle currentSequence;
};

/// Spawns a copy of its hint template at its place after a first wait and then
/// at every respawn; it keeps at most `maxHints` copies, the oldest going first
/// (a plain trail's oldest copy is laid again as the new one).
class HintController : public engine::Component {
 public:
  const engine::Template* _HintPrefab = nullptr;
  float _SecondsToFirstSpawn = 0.f;
  float _SecondsToRespawn = 5.f;
  int maxHints = 2;

  HintController() {
    hints_.reserve(static_cast<std::size_t>(maxHints));
    ready_.reserve(static_cast<std::size_t>(maxHints));
  }
  void start() override;
  /// Shown again: the engine stopped the spawning when the object was hidden.
  void onEnable() override;
  void InstantiateHint();
  int liveHints() const;
  /// Makes the copies it will keep now, resting hidden under it, so its first
  /// lays in play make none.
  void prepare();

 private:
  bool started_ = false;
  engine::RoutineHandle spawning_;
  engine::Routine spawnRoutine();
  engine::GameObject* reuseOldest();
  engine::GameObject* takeReady();
  std::vector<engine::Ref<engine::GameObject>> hints_;
  std::vector<engine::Ref<engine::GameObject>> ready_;  ///< made by prepare, never shown yet
  // A new copy's look, taken from the first one made; held in place so taking it
  // makes no heap block. A trail of more paws is always made afresh.
  static constexpr std::size_t kMaxPaws = 8;
  glm::vec3 firstScale_{1.f};
  std::array<engine::Color, kMaxPaws> firstColours_{};
  std::size_t paws_ = 0;
  bool lookTaken_ = false;
};
