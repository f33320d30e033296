/*
 * Turns queued touch feeds and the mouse pointer into one list of fingers per frame. The feed
 * calls append to a queue; earlyUpdate drops the fingers released a frame ago, saves last-frame
 * values, replays the queue in arrival order through press and release, then lets the pointer
 * stand in as a finger. A finger released this frame stays listed with `set` false until the next
 * earlyUpdate, so gesture code can still see it go up. The centre and pinch helpers work on the
 * filtered list that get returns.
 */
#include "engine/touch.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui_events.h"

namespace engine {

Fingers::Fingers(World& world)
    : world_(world), input_(world.service<Input>()), ui_(world.service<UiEvents>()) {
  fingers_.reserve(10);
  filtered_.reserve(10);
  taps_.reserve(10);
  queue_.reserve(32);
}

void Fingers::fingerDown(int id, const glm::vec2& p) { queue_.push_back({Kind::Down, id, p}); }
void Fingers::fingerMove(int id, const glm::vec2& p) { queue_.push_back({Kind::Move, id, p}); }
void Fingers::fingerUp(int id, const glm::vec2& p) { queue_.push_back({Kind::Up, id, p}); }
void Fingers::wheel(float steps) { pendingWheel_ += steps; }

Finger* Fingers::find(int id) {
  for (Finger& f : fingers_)
    if (f.index == id) return &f;
  return nullptr;
}

void Fingers::press(int id, const glm::vec2& p) {
  Finger* f = find(id);
  if (f && f->set) {
    f->screenPosition = p;  // a second down without an up moves the finger
    return;
  }
  // A finger that went up earlier in this frame still has its entry; taking that entry again keeps
  // an id from being listed twice.
  if (!f) {
    fingers_.push_back({});
    f = &fingers_.back();
  }
  *f = Finger{};
  f->index = id;
  f->screenPosition = f->lastScreenPosition = f->startScreenPosition = p;
  f->set = true;
  f->startedOverGui = f->isOverGui = ui_.raycast(p) != nullptr;
}

void Fingers::release(Finger& f) {
  f.set = false;
  // Both limits are inclusive and the distance runs from the press to the release point. With the
  // defaults, 0.25 s and 25 pixels still tap. A press and release applied in one frame have age 0.
  if (f.age > settings.tapThreshold || glm::distance(f.startScreenPosition, f.screenPosition) > settings.swipeThreshold)
    return;
  const float now = world_.unscaledTime();
  // With the default gap, releases at 1.0, 1.3 and 1.6 s on one spot count 1, 2, 3; one at 2.1 s
  // starts again at 1. The second tap may land up to twice the swipe threshold away.
  const bool series = now - lastTapTime_ <= settings.multiTapGap &&
                      glm::distance(lastTapPosition_, f.screenPosition) <= settings.swipeThreshold * 2.f;
  f.tapCount = series ? lastTapCount_ + 1 : 1;
  f.tap = true;
  lastTapCount_ = f.tapCount;
  lastTapTime_ = now;
  lastTapPosition_ = f.screenPosition;
  // A copy, taken after the tap fields are set, so the tap list does not depend on where fingers_
  // keeps its entries.
  taps_.push_back(f);
}

void Fingers::mirrorPointer() {
  const bool realDown = std::any_of(fingers_.begin(), fingers_.end(),
                                    [](const Finger& f) { return f.index != kMouse && f.set; });
  Finger* mouse = find(kMouse);
  if (realDown) {
    // A touch screen also moves the pointer; the touch points stand for it.
    if (mouse) fingers_.erase(fingers_.begin() + (mouse - fingers_.data()));
    return;
  }
  const glm::vec2 p = input_.pointerPosition();
  if (input_.pointerDownThisFrame()) press(kMouse, p);
  // Looked up again because press may have grown fingers_ and moved its entries.
  mouse = find(kMouse);
  if (!mouse || !mouse->set) return;
  // Written before the release below, which measures the tap distance to this point.
  mouse->screenPosition = p;
  if (!input_.touching()) release(*mouse);
}

void Fingers::earlyUpdate() {
  taps_.clear();
  wheel_ = pendingWheel_;
  pendingWheel_ = 0.f;
  // Fingers released in the previous frame are gone now.
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.set; }),
                 fingers_.end());
  const float dt = world_.unscaledDeltaTime();
  // Must run before the queue is replayed: the feeds overwrite `set` and the position, and down(),
  // up() and the last centre compare against what is saved here.
  for (Finger& f : fingers_) {
    f.lastSet = f.set;
    f.lastScreenPosition = f.screenPosition;
    f.age += dt;
    f.tap = false;
  }
  for (const Queued& q : queue_) {
    if (q.kind == Kind::Down) {
      press(q.id, q.position);
      continue;
    }
    Finger* f = find(q.id);
    if (!f || !f->set) {
      log().debug("touch: finger {} moved or lifted without a press; ignored", q.id);
      continue;
    }
    f->screenPosition = q.position;
    if (q.kind == Kind::Up) release(*f);
  }
  queue_.clear();
  mirrorPointer();
  for (Finger& f : fingers_)
    if (f.set) f.isOverGui = ui_.raycast(f.screenPosition) != nullptr;
}

const std::vector<const Finger*>& Fingers::get(bool ignoreStartedOverGui, bool ignoreIsOverGui, int requiredCount) {
  filtered_.clear();
  for (const Finger& f : fingers_) {
    // A finger pressed and released within one frame has both flags false and is left out here;
    // its tap still shows in the tap list.
    if (!f.set && !f.lastSet) continue;
    if (ignoreStartedOverGui && f.startedOverGui) continue;
    if (ignoreIsOverGui && f.isOverGui) continue;
    // The pointers lead into fingers_, so they hold until the next earlyUpdate erases or adds
    // entries.
    filtered_.push_back(&f);
  }
  if (requiredCount > 0 && static_cast<int>(filtered_.size()) != requiredCount) filtered_.clear();
  return filtered_;
}

glm::vec2 Fingers::screenCenter(const std::vector<const Finger*>& fingers) {
  if (fingers.empty()) return glm::vec2(0.f);
  glm::vec2 sum(0.f);
  for (const Finger* f : fingers) sum += f->screenPosition;
  return sum / static_cast<float>(fingers.size());
}

glm::vec2 Fingers::lastScreenCenter(const std::vector<const Finger*>& fingers) {
  if (fingers.empty()) return glm::vec2(0.f);
  glm::vec2 sum(0.f);
  for (const Finger* f : fingers) sum += f->lastScreenPosition;
  return sum / static_cast<float>(fingers.size());
}

// Two fingers going from 100 to 200 pixels apart have summed distances to their centre of 100 and
// then 200, giving 0.5. One wheel step at sensitivity 0.1 multiplies that by 0.9; the floor of
// 0.01 keeps the ratio above zero however far the wheel turns.
float Fingers::pinchRatio(const std::vector<const Finger*>& fingers, float wheelSensitivity) const {
  float ratio = 1.f;
  if (fingers.size() >= 2) {
    const glm::vec2 center = screenCenter(fingers);
    const glm::vec2 lastCenter = lastScreenCenter(fingers);
    float spread = 0.f;
    float lastSpread = 0.f;
    for (const Finger* f : fingers) {
      spread += glm::distance(f->screenPosition, center);
      lastSpread += glm::distance(f->lastScreenPosition, lastCenter);
    }
    // Fingers on one point have no spread to compare.
    if (spread > 0.f && lastSpread > 0.f) ratio = lastSpread / spread;
  }
  if (wheel_ != 0.f && wheelSensitivity != 0.f) ratio *= std::max(0.01f, 1.f - wheel_ * wheelSensitivity);
  return ratio;
}

glm::vec3 Fingers::worldDelta(const Camera* camera, const glm::vec2& lastScreen, const glm::vec2& screen) {
  if (!camera) return glm::vec3(0.f);
  // Both points use one depth, so their difference lies in the view plane. An orthographic view
  // gives the same difference at any depth.
  const float depth = camera->nearClipPlane + 1.f;
  return camera->screenToWorldPoint(glm::vec3(screen, depth)) - camera->screenToWorldPoint(glm::vec3(lastScreen, depth));
}

}  // namespace engine
