/*
 * Drives the home's orthographic camera from touches, tweens and a followed target, and holds
 * panning inside limits worked out from the view size. CameraControl's Init links the pan and zoom
 * components back to itself; afterwards its lateUpdate runs panning, then zooming, or instead
 * eases towards the followed target. The pan limits depend on the size, so SetZoom, the restore
 * routine and ZoomCamera recompute them after changing it. Centring and zooming share one list of
 * waiting callbacks, run once neither tween is active. Where a move settles, the list of props in
 * view is rebuilt for its listeners.
 */
#include "home/home_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/touch.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "home/task_characters.h"

namespace {
// A release sooner than this after the press is a flick, provided the pointer travelled more than
// kFlickPixels; a slower drag of that length only refreshes the props in view.
constexpr float kFlickSeconds = 0.2f;
constexpr float kFlickPixels = 22.f;
constexpr float kSizeTolerance = 1e-4f;
}  // namespace

// --- TouchCameraMove ---------------------------------------------------------

void TouchCameraMove::Init() {
  // A reference set beforehand is kept; only an empty one is looked up on this object.
  if (!mainCamera) mainCamera.reset(gameObject().getComponent<engine::Camera>());
  if (!cameraControl) cameraControl.reset(gameObject().getComponent<CameraControl>());
  finalPos = transform().position();
  UpdateCameraBounds();
}

// The view reaches h above and below the camera and w to each side, so the bounds shrink by that
// much. At size 2.75 on 1920 x 1080, w is about 4.89, and the default bounds let x run from about
// -10.76 to 11.23 and y from -5.38 to 11.05. The pixel height is raised to at least 1 to avoid a
// division by zero.
void TouchCameraMove::UpdateCameraBounds() {
  const engine::Camera* cam = mainCamera.get();
  if (!cam) return;
  const float h = cam->orthographicSize;
  const float w = h * static_cast<float>(cam->pixelWidth()) / static_cast<float>(std::max(1, cam->pixelHeight()));
  minCameraPosition = {minBounds.x + w, minBounds.y + h};
  maxCameraPosition = {maxBounds.x - w, maxBounds.y - h};
  // A view larger than the flat cannot move inside it: it stays at the centre.
  for (int axis = 0; axis < 2; ++axis)
    if (minCameraPosition[axis] > maxCameraPosition[axis])
      minCameraPosition[axis] = maxCameraPosition[axis] = (minBounds[axis] + maxBounds[axis]) * 0.5f;
}

// std::clamp needs its lower limit no greater than its upper one, which UpdateCameraBounds ensures
// by merging crossed limits. The depth passes through unchanged.
glm::vec3 TouchCameraMove::clamped(const glm::vec3& p) const {
  return {std::clamp(p.x, minCameraPosition.x, maxCameraPosition.x),
          std::clamp(p.y, minCameraPosition.y, maxCameraPosition.y), p.z};
}

// Subtracting the fingers' world movement keeps the grabbed spot under them. The pan is applied
// before press and release are handled, so both see this frame's position.
void TouchCameraMove::PanningBehaviour() {
  engine::Fingers& fingers = world().service<engine::Fingers>();
  const auto& list = fingers.get(ignoreStartedOverGui, ignoreIsOverGui, requiredFingerCount);
  const glm::vec2 last = engine::Fingers::lastScreenCenter(list);
  const glm::vec2 now = engine::Fingers::screenCenter(list);
  const glm::vec3 delta = engine::Fingers::worldDelta(mainCamera.get(), last, now);
  engine::Transform& t = transform();
  t.setPosition(clamped(t.position() - delta * sensitivity));

  const engine::Input& input = world().service<engine::Input>();
  const float time = world().time();
  // A press records the start of a possible flick. Setting finalPos to the current position also
  // retargets a glide still running, so the touch catches the camera.
  if (input.pointerDownThisFrame()) {
    initialCamPos = t.position();
    initialTime = time;
    iMousePos = input.pointerPosition();
    takeMousPos = true;
    finalPos = t.position();
    isDrag = false;
  }
  // takeMousPos pairs the release with a press seen here; a release whose press came while panning
  // was not being run is ignored.
  if (input.pointerUpThisFrame() && takeMousPos) {
    const glm::vec3 p = t.position();
    // The flick carries on by 0.8 of the distance already covered: pressed at x 1 and released at
    // x 2, the camera aims for 2.8, or for the limit if that is nearer.
    if (time < initialTime + kFlickSeconds) finalPos = clamped(p + 0.8f * (p - initialCamPos));
    if (glm::distance(iMousePos, input.pointerPosition()) > kFlickPixels) {
      if (time < initialTime + kFlickSeconds) {
        isDrag = true;
      } else if (time > initialTime + kFlickSeconds) {
        // A slow drag has already come to rest, so the props are refreshed now; after a flick
        // LerpCamera does it on arrival.
        if (CameraControl* c = cameraControl.get()) {
          c->CachePropsIntoCameraView();
          if (RoomEditor* e = c->roomEditor.get()) e->EventPanningOrZoomingUsed();
        }
      }
    }
    takeMousPos = false;
  }
  if (isDrag) {
    glide_ = startCoroutine(LerpCamera());
    isDrag = false;
  }
}

// Each frame covers a tenth of the distance left: from 1 unit away 0.9 remains, then 0.81, and
// after about 110 frames the 1e-5 threshold ends the approach. finalPos is read anew on each pass,
// so changing it redirects a running glide.
engine::Routine TouchCameraMove::LerpCamera() {
  if (CameraControl* c = cameraControl.get())
    if (RoomEditor* e = c->roomEditor.get()) e->EventPanningOrZoomingUsed();
  while (true) {
    engine::Transform& t = transform();
    if (glm::distance(t.position(), finalPos) <= 1e-5f) {
      if (CameraControl* c = cameraControl.get()) c->CachePropsIntoCameraView();
      co_return;
    }
    t.setPosition(glm::mix(t.position(), finalPos, 0.1f));
    co_await engine::nextFrame();
  }
}

void TouchCameraMove::stopRoutines() { world().routines().stopOwner(this); }
bool TouchCameraMove::gliding() const { return world().routines().isRunning(glide_); }

// --- TouchCameraZoom ---------------------------------------------------------

void TouchCameraZoom::Init() {
  if (!mainCamera) mainCamera.reset(gameObject().getComponent<engine::Camera>());
  if (!cameraControl) cameraControl.reset(gameObject().getComponent<CameraControl>());
  // This is the size a double tap returns to, so CameraControl::Init must have chosen the size for
  // the screen before this runs.
  if (const engine::Camera* cam = mainCamera.get()) defaultCameraSize = cam->orthographicSize;
}

// Sorting the two limits first accepts them in either order, since std::clamp is undefined when
// they are reversed.
float TouchCameraZoom::GetClampZoomValue(float zoomValue) const {
  return std::clamp(zoomValue, std::min(zoomMin, zoomMax), std::max(zoomMin, zoomMax));
}

void TouchCameraZoom::ZoomBehaviour() {
  engine::Fingers& fingers = world().service<engine::Fingers>();
  const auto& list = fingers.get(ignoreStartedOverGui, ignoreIsOverGui, requiredFingerCount);
  const float ratio = fingers.pinchRatio(list, wheelSensitivity);
  // A ratio of exactly 1 means no pinch. Leaving here keeps an idle frame from clamping the size
  // or telling the room editor of a zoom.
  if (ratio == 1.f) return;
  const engine::Camera* cam = mainCamera.get();
  if (!cam) return;
  zoom = ratio * cam->orthographicSize;
  if (zoomClamp) zoom = GetClampZoomValue(zoom);
  SetZoom(zoom);
}

// With a perspective camera the value is a field of view, and neither the pan limits nor the
// editor are involved.
void TouchCameraZoom::SetZoom(float value) {
  engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::main(world());
  if (!cam) return;
  if (!cam->orthographic) {
    cam->fieldOfView = value;
    return;
  }
  // A pinch pushing against a limit clamps to the same size again; stopping here spares the editor
  // an event when nothing changed.
  if (cam->orthographicSize == value) return;
  cam->orthographicSize = value;
  if (CameraControl* c = cameraControl.get()) {
    // The new size must be stored before this call, which reads it. Only the limits change here;
    // the position is drawn inside them by the next clamped move.
    c->UpdateCameraBounds();
    if (RoomEditor* e = c->roomEditor.get()) e->EventPanningOrZoomingUsed();
  }
}

void TouchCameraZoom::RestartCameraSize() { restore_ = startCoroutine(RestartCameraSizeCoroutine()); }

// The tween changes the size while this routine runs beside it, recomputing the pan limits each
// frame. The tween's functions hold a Ref and test it, because the camera may be gone before the
// tween ends.
engine::Routine TouchCameraZoom::RestartCameraSizeCoroutine() {
  engine::Camera* cam = mainCamera.get();
  if (!cam) co_return;
  engine::Ref<engine::Camera> ref(cam);
  sizeTween_ = world().service<engine::Tweens>().to([ref] { return ref ? ref->orthographicSize : 0.f; },
                                                    [ref](float v) {
                                                      if (ref) ref->orthographicSize = v;
                                                    },
                                                    defaultCameraSize, 0.5f);
  while (true) {
    // Updating before the exit test gives the final size its limits too.
    if (CameraControl* c = cameraControl.get()) c->UpdateCameraBounds();
    // Done at the size, or when the tween ended short of it (killed elsewhere).
    if (!ref || std::fabs(ref->orthographicSize - defaultCameraSize) <= kSizeTolerance || !sizeTween_.isActive())
      co_return;
    co_await engine::nextFrame();
  }
}

void TouchCameraZoom::stopRoutines() { world().routines().stopOwner(this); }
bool TouchCameraZoom::restoring() const { return world().routines().isRunning(restore_); }

// --- CameraControl -----------------------------------------------------------

void CameraControl::start() {
  // Running Init a second time would take a size the player has zoomed to as the new default on
  // narrower screens, so the flag keeps it to one pass here.
  if (!initialised_) Init();
}

void CameraControl::Init() {
  initialised_ = true;
  if (!mainCamera) mainCamera.reset(gameObject().getComponent<engine::Camera>());
  if (!touchCameraMove) touchCameraMove.reset(gameObject().getComponent<TouchCameraMove>());
  if (!touchCameraZoom) touchCameraZoom.reset(gameObject().getComponent<TouchCameraZoom>());
  if (!principalNPC)
    if (TaskCharacters* c = TaskCharacters::ofHome()) principalNPC.reset(c->GetNPCPerson(TaskNPC::Redazerer));
  engine::Camera* cam = mainCamera.get();
  if (!cam) return;
  cam->orthographic = true;
  float below = 1.5f;
  // A 16:9 screen (about 1.78) gets size 2.75 with zoom limits 1.85 to 4.25. A narrower one keeps
  // the size it was given: 5 would allow 3.5 to 6.5.
  if (cam->aspect() >= 1.7f) {
    cam->orthographicSize = 2.75f;
    below = 0.9f;
  }
  if (TouchCameraZoom* z = touchCameraZoom.get()) {
    z->zoom = cam->orthographicSize;
    z->zoomMin = cam->orthographicSize - below;
    z->zoomMax = cam->orthographicSize + 1.5f;
    z->cameraControl.reset(this);
  }
  if (TouchCameraMove* m = touchCameraMove.get()) {
    m->cameraControl.reset(this);
    // Init computes the pan limits from the camera's size, so it has to follow the choice of size
    // above.
    m->Init();
  }
  if (TouchCameraZoom* z = touchCameraZoom.get()) z->Init();
  CacheCloudsInScene();
  CachePropsIntoCameraView();
}

// Emptying the finished handle first leaves only the other move to decide. With a 0.6 s centring
// and a 1 s zoom started together, the callbacks of both wait for the zoom.
void CameraControl::settle(engine::TweenHandle& finished) {
  finished = engine::TweenHandle();
  if (move_.isActive() || size_.isActive()) return;  // the other move still runs
  CallOnCompleteAction();
}

void CameraControl::CenterCamera(const glm::vec2& finalPos, ActionIDCallback completeAction) {
  // Following would otherwise pull the camera away from the centring in each lateUpdate.
  followTarget = false;
  if (completeAction) pending_.push_back(std::move(completeAction));
  move_.kill();
  // The view stays inside the flat: a centre near its edge stops at the pan limits.
  glm::vec3 to{finalPos.x, finalPos.y, transform().position().z};
  if (const TouchCameraMove* m = touchCameraMove.get()) to = m->clamped(to);
  move_ = world().service<engine::Tweens>().doMove(transform(), to, 0.6f).setEase(engine::Ease::OutCirc).onComplete([this] {
    CachePropsIntoCameraView();
    // The refresh comes before the callbacks, so they find propsInCamera and principalMustMove up
    // to date.
    settle(move_);
  });
}

void CameraControl::ZoomCamera(float zoomSize, float duration, ActionIDCallback completeAction) {
  engine::Camera* cam = mainCamera.get();
  if (completeAction) pending_.push_back(std::move(completeAction));
  // With no camera nothing can settle, so the waiting callbacks run at once rather than hang.
  if (!cam) {
    CallOnCompleteAction();
    return;
  }
  // The limits apply here whatever zoomClamp says: on a wide screen a request for 1 ends at 1.85.
  if (const TouchCameraZoom* z = touchCameraZoom.get()) zoomSize = z->GetClampZoomValue(zoomSize);
  size_.kill();
  engine::Ref<engine::Camera> ref(cam);
  size_ = world()
              .service<engine::Tweens>()
              .to([ref] { return ref ? ref->orthographicSize : 0.f; },
                  [this, ref](float v) {
                    if (!ref) return;
                    ref->orthographicSize = v;
                    // The limits follow the size at each step, so a clamped move during the zoom
                    // uses the current view.
                    UpdateCameraBounds();
                  },
                  zoomSize, duration)
              .onComplete([this] { settle(size_); });
}

void CameraControl::ShakeCamera(float duration) {
  // A shake still running settles first, so the new one swings about the rest position.
  shake_.kill(true);
  constexpr glm::vec3 kStrength{0.15f, 0.1f, 0.f};  ///< world units
  shake_ = world().service<engine::Tweens>().doShakePosition(transform(), duration, kStrength, 10, 90.f, true);
}

// The list is swapped out before it runs, because a callback may itself call CenterCamera or
// ZoomCamera. Its new entry then waits for the next settling and does not disturb this loop.
void CameraControl::CallOnCompleteAction() {
  std::vector<ActionIDCallback> run;
  run.swap(pending_);
  for (ActionIDCallback& f : run)
    if (f) f();
}

// Jumps at once and without clamping, unlike CenterCamera, and keeps the camera's depth.
void CameraControl::SetCameraPosition(const glm::vec2& p) {
  transform().setPosition({p.x, p.y, transform().position().z});
  CachePropsIntoCameraView();
}

// Only sets the goal; lateUpdate does the moving. Following lasts until StopFollowNPC,
// CenterCamera, a return of control to the player, or Restart while the player has control.
void CameraControl::FollowNPC(engine::GameObject& npc) {
  target.reset(&npc);
  followTarget = true;
}

void CameraControl::RestartCameraSize() {
  if (TouchCameraZoom* z = touchCameraZoom.get()) z->RestartCameraSize();
}

// Pan and zoom routines are stopped in both directions. Taking control from the player leaves
// followTarget alone, so a staged scene can go on following, and the centring and ZoomCamera
// tweens keep their callbacks.
void CameraControl::AllowUserCameraInteraction(bool allow) {
  allowUserInteraction = allow;
  if (allow) followTarget = false;
  if (TouchCameraMove* m = touchCameraMove.get()) m->stopRoutines();
  if (TouchCameraZoom* z = touchCameraZoom.get()) z->stopRoutines();
}

void CameraControl::Restart() {
  if (allowUserInteraction) followTarget = false;
}

void CameraControl::UpdateCameraBounds() {
  if (TouchCameraMove* m = touchCameraMove.get()) m->UpdateCameraBounds();
}

// The list is rebuilt from empty, so repeated calls add no duplicates.
void CameraControl::CacheCloudsInScene() {
  clouds.clear();
  if (engine::GameObject* parent = parentClouds.get())
    for (engine::GameObject* c : parent->children()) clouds.emplace_back(c);
}

bool CameraControl::OnScreen(const glm::vec3& point, float minX, float maxX, float minY, float maxY) const {
  const engine::Camera* cam = mainCamera.get();
  if (!cam) return false;
  const glm::vec3 v = cam->worldToViewportPoint(point);
  return v.x > minX && v.x < 1.f - maxX && v.y > minY && v.y < 1.f - maxY && v.z > 0.f;
}

void CameraControl::CachePropsIntoCameraView() {
  propsInCamera.clear();
  if (RoomManager* rooms = roomManager.get())
    for (auto& r : rooms->propsUnlockedInScene) {
      PropBehaviour* p = r.get();
      // A prop is placed by its first helper, not by its own transform, so one without that helper
      // cannot be tested and is left out.
      if (!p || p->version == PropBehaviour::kAbsent || p->helpers.empty() || !p->helpers.front()) continue;
      if (OnScreen(p->helpers.front()->transform().position(), 0.04f, 0.04f, 0.04f, 0.1f)) propsInCamera.emplace_back(p);
    }
  const engine::GameObject* npc = principalNPC.get();
  principalMustMove = npc && !OnScreen(npc->transform().position(), 0.04f, 0.04f, 0.04f, 0.1f);
  // Out of view but walking to a point in view, she needs no call.
  if (principalMustMove)
    if (const TaskCharacters* c = TaskCharacters::ofHome())
      if (const auto to = c->walkingTo(TaskNPC::Redazerer); to && OnScreen(*to, 0.04f, 0.04f, 0.04f, 0.1f))
        principalMustMove = false;
  // Called last, so listeners read a finished list and a final principalMustMove.
  if (propsInViewChanged) propsInViewChanged();
}

void CameraControl::update() {
  const glm::vec3 cam = transform().position();
  if (engine::GameObject* g = buildings.get()) {
    engine::Transform& b = g->transform();
    const glm::vec3 p = b.position();
    // Worked out from the camera's absolute x, so no error builds up: at x 8 and speed 6.25 the
    // buildings stand at -0.5.
    b.setPosition({-(cam.x * speed / 100.f), p.y, p.z});
  }
  const float dt = world().deltaTime();
  for (auto& r : clouds)
    if (engine::GameObject* g = r.get()) {
      engine::Transform* c = &g->transform();
      glm::vec3 p = c->position();
      p.x -= cloudSpeed * dt;
      // A cloud leaving on the left re-enters on the right; at 0.25 units a second the 46 units
      // take 184 seconds.
      if (p.x < -23.f) p.x = 23.f;
      c->setPosition(p);
    }
  if (!allowUserInteraction) return;
  for (const engine::Finger& tap : world().service<engine::Fingers>().tapsThisFrame())
    if (tap.tapCount == 2 && !tap.startedOverGui) {  // two quick presses of a button are no double tap
      RestartCameraSize();
      // One restore is enough, even if two fingers double-tap in the same frame.
      break;
    }
}

void CameraControl::lateUpdate() {
  // A centring or zoom whose tween was killed elsewhere still lets its waiters go on.
  if (!pending_.empty() && !move_.isActive() && !size_.isActive()) CallOnCompleteAction();
  if (allowUserInteraction && !followTarget && touchCameraMove) {
    touchCameraMove->PanningBehaviour();
    if (TouchCameraZoom* z = touchCameraZoom.get()) z->ZoomBehaviour();
  }
  if (followTarget)
    if (const engine::GameObject* t = target.get()) {
      const glm::vec3 p = transform().position();
      glm::vec3 to{t->transform().position().x, t->transform().position().y, p.z};
      if (const TouchCameraMove* m = touchCameraMove.get()) to = m->clamped(to);
      // The share is capped at 1 so a long frame cannot overshoot: 0.02 s covers a tenth of the
      // distance, while 0.25 s would give 1.25 and lands exactly on the target.
      transform().setPosition(glm::mix(p, to, std::min(1.f, world().deltaTime() * 5.f)));
    }
  if (RoomEditor* e = roomEditor.get()) e->CheckUserInteractionOnPropsInScene();
}

// --- PinchZoom ---------------------------------------------------------------

void PinchZoom::update() {
  const auto& fingers = world().service<engine::Fingers>().get(false, false);
  const engine::Finger* two[2] = {nullptr, nullptr};
  int down = 0;
  for (const engine::Finger* f : fingers) {
    if (!f->set || f->index == engine::Fingers::kMouse) continue;
    // Further touches are counted but not stored, so three fingers fail the test below instead of
    // zooming by the first two.
    if (down < 2) two[down] = f;
    ++down;
  }
  if (down != 2) return;
  engine::Camera* cam = engine::Camera::main(world());
  if (!cam) return;
  // The previous positions are where each finger was a frame ago.
  const float lastSpread = glm::distance(two[0]->lastScreenPosition, two[1]->lastScreenPosition);
  const float spread = glm::distance(two[0]->screenPosition, two[1]->screenPosition);
  // Spreading the fingers from 200 to 210 pixels gives -10 x 0.05, so size 5 becomes 4.5 and the
  // view closes in.
  float size = cam->orthographicSize + (lastSpread - spread) * orthoZoomSpeed;
  if (const TouchCameraZoom* z = cam->gameObject().getComponent<TouchCameraZoom>())
    size = z->GetClampZoomValue(size);
  cam->orthographicSize = std::max(kSmallestSize, size);
}
