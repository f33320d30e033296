#pragma once
// The window animator shared by home and level windows: sections scale in one
// after another along an authored curve over a dimmed background, and the
// window scales out (or closes at once) when hidden. `BackgroundManager`
// keeps one dimmed background per window level and stops a lower background
// from showing twice when windows stack.
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/ease.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/transform.h"

namespace engine {
class Image;
}

struct AnimatedSection {
  engine::Transform* section = nullptr;  ///< the part of the window to scale
  float overrideDelay = -1.f;            ///< 0 or more replaces the window's delay
  float overrideDuration = -1.f;         ///< 0 or more replaces fadeInDuration
  float overrideTargetScale = 0.f;       ///< above 0 replaces the target scale 1
  bool scaleToCeroOnClose = false;       ///< shrink in 0.1 s when the window closes
};

class BackgroundManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> backgrounds;  ///< index = window level
  float alphaMax = 0.75f;
  int gradientLevel = 1;
  std::vector<float> backgroundsAlpha;  ///< logical openness per level, 0..1

  void awake() override;
  void OpenBackground(int level, float duration, bool isStacking);
  void CloseBackground(int level, float duration, bool isStacking);

 private:
  bool validLevel(int level) const;
  float& logicalAlpha(int level);
  /// Linear 0..1 ramp from `from` to `to` over `duration`, reporting each step.
  engine::Routine ramp(float from, float to, float duration, std::function<void(float, bool)> step);
  void applyOpen(int level, bool isStacking, float v);
  void applyClose(int level, bool isStacking, float v, bool finished);
};

class WindowAnimation : public engine::Component {
 public:
  std::vector<AnimatedSection> animatedSections;
  int windowLevel = 1;
  engine::Ref<BackgroundManager> backgroundManager;
  /// Progress 0..1 to interpolation weight; values above 1 overshoot.
  engine::AnimationCurve curve = engine::AnimationCurve::linear(0.f, 0.f, 1.f, 1.f);
  float outScaleOverride = 0.f;
  bool stayActive = false;
  bool deactivateAfterStart = true;
  bool isLevelReqWindow = false;
  float delay = 0.f;
  float fadeInDuration = 0.f;
  float fadeOutDuration = 0.f;
  float duration = 0.f;
  float eLDscaleMultiplier = 0.85f;
  float androidHeightOverride = 0.f;

  float Duration() const { return duration; }
  float FadeInDuration() const { return fadeInDuration; }
  bool IsClosed() const { return isClosed; }
  bool StayActive() const { return stayActive; }

  void start() override;
  void ShowWindow();
  void HideWindow();
  void HideWindow(bool instant);

  /// True while the scene's Back-key handler lists this window as open.
  bool listedInExit() const { return listedInExit_; }

  /// Set again by every close, animated or instant, so the Back-key handler
  /// never waits on a window that is gone.
  bool isClosed = true;

 private:
  engine::Routine openSequence();
  engine::Routine scaleSection(std::size_t index, float duration, float target);
  engine::Routine scaleWindow(glm::vec3 from, glm::vec3 to);
  bool extraLarge() const;
  /// Joins the scene's Back-key handler's list of open windows.
  void joinExitList();
  /// Marks the window closed and leaves that list.
  void markClosed();

  /// Each section's wait, duration and target scale, taken as the window is shown.
  struct OpenStep {
    float wait;
    float duration;
    float target;
  };

  engine::RoutineHandle currentState;
  std::vector<OpenStep> openSteps_;  ///< read by the one opening routine, kept between shows
  bool listedInExit_ = false;
};

/// A window's body swells in after 0.2 s, a little past its size, and settles.
void swellInWindow(engine::GameObject* body);

/// A window's body swells a little and shrinks away, then `closed` runs; with
/// no body `closed` runs at once.
void popOutWindow(engine::GameObject* body, std::function<void()> closed);
