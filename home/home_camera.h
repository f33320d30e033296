#pragma once
// The home camera on "Main Camera": CameraControl sets the zoom limits for the
// screen's shape, scrolls the background against the camera, drifts the
// clouds, lets the player pan and pinch while the game allows it, follows a
// character, centres and zooms for the staged scenes, restores the zoom on a
// double tap and, each frame after the camera moved, hands the touches to the
// room editor. TouchCameraMove pans with the fingers inside the flat's
// rectangle and lets a flick glide on; TouchCameraZoom pinches (the mouse
// wheel stands in) within its limits.
//
// A centring or zoom asked while an earlier one is pending takes the earlier
// callback over: every callback runs once, when the camera settles.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
class CameraControl;
class PropBehaviour;
class RoomEditor;
class RoomManager;

class TouchCameraMove : public engine::Component {
 public:
  float sensitivity = 1.f;
  glm::vec2 minBounds{-15.65f, -8.13f}, maxBounds{16.12f, 13.8f};  ///< world rectangle the view may show
  engine::Ref<engine::Camera> mainCamera;
  bool ignoreStartedOverGui = true, ignoreIsOverGui = false;
  int requiredFingerCount = 0;
  float initialTime = 0.f;  ///< game seconds of the last press
  glm::vec3 initialCamPos{0.f}, finalPos{0.f};
  bool isDrag = false;
  glm::vec2 iMousePos{0.f};
  bool takeMousPos = false;
  glm::vec2 minCameraPosition{0.f}, maxCameraPosition{0.f};
  engine::Ref<CameraControl> cameraControl;

  void Init();
  /// The limits of the camera's position; a view wider (or taller) than the
  /// bounds is held at their centre.
  void UpdateCameraBounds();
  void PanningBehaviour();
  glm::vec3 clamped(const glm::vec3& p) const;
  void stopRoutines();
  bool gliding() const;

 private:
  engine::Routine LerpCamera();
  engine::RoutineHandle glide_;
};

class TouchCameraZoom : public engine::Component {
 public:
  float zoom = 10.f;
  bool zoomClamp = true;
  float zoomMin = 5.f, zoomMax = 15.f;  ///< orthographic half-height, world units
  float wheelSensitivity = 0.f;          ///< share of the size one wheel step zooms
  engine::Ref<engine::Camera> mainCamera;
  bool ignoreStartedOverGui = true, ignoreIsOverGui = false;
  int requiredFingerCount = 0;
  float defaultCameraSize = 5.f;
  engine::Ref<CameraControl> cameraControl;

  void Init();
  void ZoomBehaviour();
  float GetClampZoomValue(float zoomValue) const;
  void SetZoom(float value);
  void RestartCameraSize();
  void stopRoutines();
  bool restoring() const;

 private:
  engine::Routine RestartCameraSizeCoroutine();
  engine::RoutineHandle restore_;
  engine::TweenHandle sizeTween_;
};

class CameraControl : public engine::Component {
 public:
  using ActionIDCallback = std::function<void()>;

  engine::Ref<engine::GameObject> buildings;
  float speed = 6.25f;  ///< parallax, hundredths of the camera's x
  engine::Ref<engine::GameObject> parentClouds;
  float cloudSpeed = 0.25f;  ///< world units a second, leftwards
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<TouchCameraMove> touchCameraMove;
  engine::Ref<TouchCameraZoom> touchCameraZoom;
  engine::Ref<engine::GameObject> principalNPC;
  bool followTarget = false;
  engine::Ref<engine::GameObject> target;
  std::vector<engine::Ref<engine::GameObject>> clouds;
  bool allowUserInteraction = true;
  engine::Ref<RoomEditor> roomEditor;
  engine::Ref<RoomManager> roomManager;
  /// The reachable props on screen, refreshed when the camera settles.
  std::vector<engine::Ref<PropBehaviour>> propsInCamera;
  /// The main character is out of view and not on her way into it.
  bool principalMustMove = false;
  /// Runs after each refresh of the props on screen: the room characters hear of them.
  std::function<void()> propsInViewChanged;

  void Init();
  void CenterCamera(const glm::vec2& finalPos, ActionIDCallback completeAction);
  /// Tweens the size, held within the zoom limits.
  void ZoomCamera(float zoomSize, float duration, ActionIDCallback completeAction);
  /// Shakes the camera's position, fading out over `duration` seconds and
  /// ending where it started; a new shake replaces a running one.
  void ShakeCamera(float duration);
  bool shaking() const { return shake_.isActive(); }
  void CallOnCompleteAction();
  void SetCameraPosition(const glm::vec2& newPos);
  void FollowNPC(engine::GameObject& npc);
  void StopFollowNPC() { followTarget = false; }
  void RestartCameraSize();
  void AllowUserCameraInteraction(bool allowInteraction);
  void Restart();
  void UpdateCameraBounds();
  void CacheCloudsInScene();
  void CachePropsIntoCameraView();
  bool OnScreen(const glm::vec3& point, float offsetMinX, float offsetMaxX, float offsetMinY, float offsetMaxY) const;
  bool callbackPending() const { return !pending_.empty(); }

  /// Sets itself up unless the character manager did first.
  void start() override;
  void update() override;
  void lateUpdate() override;

 private:
  bool initialised_ = false;
  void settle(engine::TweenHandle& finished);
  std::vector<ActionIDCallback> pending_;
  engine::TweenHandle move_, size_, shake_;
};

/// Zooms the main camera by two touches: the size grows by the fingers'
/// closing in since the last frame, times `orthoZoomSpeed`. It keeps to the
/// limits of a TouchCameraZoom on the camera's object, and above a small
/// positive size without one.
class PinchZoom : public engine::Component {
 public:
  static inline float orthoZoomSpeed = 0.05f;  ///< world units of size per pixel of spread
  static constexpr float kSmallestSize = 0.1f;  ///< world units

  void update() override;
};
