/*
 * Turns queued pointer and Back calls into one steady state per frame, and that state into touch
 * and drag events. Input::earlyUpdate drains the queue into flags and an ordered event list, then
 * hands the list to the interface. TouchGestures::earlyUpdate reads the same list, so it has to
 * run after Input in a frame. It follows one touch at a time through begin() and runFrame(), while
 * dispatch() fills the one shared Gesture record and calls the handlers. Handlers may subscribe
 * and unsubscribe; the list itself changes only after the dispatch.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/ui_events.h"

namespace engine {

// --- Input ---------------------------------------------------------------------

Input::Input(World& world) : ui_(world.service<UiEvents>()) {
  queue_.reserve(32);
  applied_.reserve(32);
}

void Input::enqueue(Kind kind, const glm::vec2& position, const char* what) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
    log().warn("input: {} at a non-finite position ignored", what);
    return;
  }
  queue_.push_back({kind, position});
}

void Input::touchDown(const glm::vec2& screenPos) { enqueue(Kind::Down, screenPos, "touch-down"); }
void Input::touchMove(const glm::vec2& screenPos) { enqueue(Kind::Move, screenPos, "touch-move"); }
void Input::touchUp(const glm::vec2& screenPos) { enqueue(Kind::Up, screenPos, "touch-up"); }
void Input::pressBack() { queue_.push_back({Kind::BackPress, glm::vec2(0.f)}); }
void Input::releaseBack() { queue_.push_back({Kind::BackRelease, glm::vec2(0.f)}); }

void Input::earlyUpdate() {
  // These flags last one frame, so they fall before the queue is applied. A touch that starts and
  // ends between two frames leaves both pointer flags true and touching_ false.
  backDown_ = backUp_ = pointerDown_ = pointerUp_ = false;
  applied_.clear();
  for (const Queued& q : queue_) {
    switch (q.kind) {
      case Kind::Down:
        position_ = q.position;
        if (touching_) {
          log().warn("input: touch-down while already touching, taken as a move");
          // Taking a second press as a move keeps Down and Up strictly alternating in applied_.
          applied_.push_back({PointerPhase::Move, q.position});
          break;
        }
        touching_ = pointerDown_ = true;
        applied_.push_back({PointerPhase::Down, q.position});
        break;
      case Kind::Move:
        position_ = q.position;
        if (touching_) applied_.push_back({PointerPhase::Move, q.position});
        break;
      case Kind::Up:
        if (!touching_) {
          log().warn("input: touch-up without a touch ignored");
          break;
        }
        position_ = q.position;
        touching_ = false;
        pointerUp_ = true;
        applied_.push_back({PointerPhase::Up, q.position});
        break;
      case Kind::BackPress:
        // A repeated press while the key is held sets nothing, so backDown_ marks only the first.
        if (!backHeld_) backHeld_ = backDown_ = true;
        break;
      case Kind::BackRelease:
        if (backHeld_) {
          backHeld_ = false;
          backUp_ = true;
        } else {
          log().warn("input: Back released without a press ignored");
        }
        break;
    }
  }
  // Emptied before the interface runs, so input queued from its handlers is kept for the next
  // frame.
  queue_.clear();
  ui_.handle(applied_);
}

// --- Gesture -------------------------------------------------------------------

GameObject* Gesture::pickedObject() const {
  // The flag is tested, not the reference, because a handler may have set null as the answer.
  if (isReplaced_) return replaced_.get();
  if (!owner_) return nullptr;
  if (owner_->settings.autoUpdatePickedObject) return framePick_.get();
  return owner_->pick(position);
}

void Gesture::setPickedObject(GameObject* obj) {
  replaced_.reset(obj);
  isReplaced_ = true;
}

// --- TouchGestures -------------------------------------------------------------

TouchGestures::TouchGestures(World& world)
    : world_(world),
      input_(world.service<Input>()),
      ui_(world.service<UiEvents>()),
      physics_(world.service<Physics>()) {
  subscriptions_.reserve(16);
  pending_.reserve(8);
  gesture_.owner_ = this;
}

int TouchGestures::subscribe(GestureEvent event, Handler handler, Object* owner) {
  if (!handler) {
    log().warn("touch gestures: empty handler not subscribed");
    return 0;
  }
  // Ids start at 1, so the 0 returned for a refused handler never names a subscription.
  const int id = nextId_++;
  // hasOwner tells a subscription without an owner from one whose owner is gone; the reference is
  // null in both cases.
  Subscription s{id, event, std::move(handler), Ref<Object>(owner), owner != nullptr, true};
  if (dispatchDepth_ > 0)
    pending_.push_back(std::move(s));
  else
    subscriptions_.push_back(std::move(s));
  return id;
}

// Only marks the entry while a dispatch runs: erasing it would shift the list being walked and
// could destroy the handler that is executing. pending_ is searched too, for a handler subscribed
// and dropped within one dispatch.
void TouchGestures::unsubscribe(int id) {
  for (auto* list : {&subscriptions_, &pending_})
    for (Subscription& s : *list)
      if (s.id == id && s.alive) {
        s.alive = false;
        hasDead_ = true;
      }
  if (dispatchDepth_ == 0) compact();
}

void TouchGestures::compact() {
  if (!hasDead_) return;
  hasDead_ = false;
  const auto dead = [](const Subscription& s) { return !s.alive; };
  subscriptions_.erase(std::remove_if(subscriptions_.begin(), subscriptions_.end(), dead), subscriptions_.end());
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), dead), pending_.end());
}

GameObject* TouchGestures::pick(const glm::vec2& screenPos) const {
  const Camera* camera = Camera::main(world_);
  if (!camera) return nullptr;
  RaycastHit hit;
  if (!physics_.raycast(camera->screenPointToRay(screenPos), std::numeric_limits<float>::infinity(), hit))
    return nullptr;
  return hit.gameObject();
}

void TouchGestures::dispatch(GestureEvent event) {
  Gesture& g = gesture_;
  g.fingerIndex = 0;
  g.position = position_;
  g.startPosition = startPosition_;
  // With a start at x 100, the last frame at 110 and the finger now at 130, deltaPosition.x is 20
  // and swipeVector.x is 30.
  g.deltaPosition = position_ - lastFramePosition_;
  g.swipeVector = position_ - startPosition_;
  g.actionTime = world_.unscaledTime() - startTime_;
  g.replaced_.reset();
  g.isReplaced_ = false;

  ++dispatchDepth_;
  // Handlers subscribed meanwhile wait in pending_, so this list stays put.
  const std::size_t n = subscriptions_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Subscription& s = subscriptions_[i];
    if (!s.alive || s.event != event) continue;
    if (s.hasOwner && !s.owner) {
      s.alive = false;
      hasDead_ = true;
      continue;
    }
    s.handler(g);
  }
  --dispatchDepth_;

  g.replaced_.reset();
  g.isReplaced_ = false;
  if (dispatchDepth_ > 0) return;
  // Dead entries go first, so a pending subscription already cancelled never joins the list.
  compact();
  for (Subscription& s : pending_) subscriptions_.push_back(std::move(s));
  pending_.clear();
}

void TouchGestures::begin(const glm::vec2& position) {
  active_ = began_ = true;
  dragging_ = false;
  position_ = startPosition_ = lastFramePosition_ = position;
  startTime_ = world_.unscaledTime();
}

void TouchGestures::runFrame(bool released) {
  if (settings.autoUpdatePickedObject) gesture_.framePick_.reset(pick(position_));
  // A release frame sends no TouchHeld unless the touch also began in it; a quick tap thus still
  // gets one.
  if (!released || began_) dispatch(GestureEvent::TouchHeld);
  // The distance must exceed the threshold: at 20, a finger 20 pixels away starts nothing and one
  // 21 away does. Once started, a drag goes on even if the finger comes back.
  if (!dragging_ && glm::length(position_ - startPosition_) > settings.dragThreshold) {
    dragging_ = true;
    dispatch(GestureEvent::DragStart);
  } else if (dragging_ && position_ != lastFramePosition_) {
    dispatch(GestureEvent::Drag);
  }
  if (released) {
    if (dragging_) dispatch(GestureEvent::DragEnd);
    dispatch(GestureEvent::TouchUp);
    active_ = dragging_ = false;
  }
  began_ = false;
  lastFramePosition_ = position_;
}

void TouchGestures::earlyUpdate() {
  const std::vector<Input::PointerEvent>& events = input_.pointerEventsThisFrame();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Input::PointerEvent& e = events[i];
    switch (e.phase) {
      case Input::PointerPhase::Down:
        // A press on the interface belongs to it, for its whole touch.
        if (!ui_.pressCaught(i)) begin(e.position);
        break;
      case Input::PointerPhase::Move:
        // Several moves in one frame collapse into the last position, giving at most one drag
        // event.
        if (active_) position_ = e.position;
        break;
      case Input::PointerPhase::Up:
        if (!active_) break;
        position_ = e.position;
        // The touch is finished here, not after the loop, so a later press in the same list can
        // begin a new one.
        runFrame(true);
        break;
    }
  }
  if (active_) runFrame(false);
}

// Text calls go to the interface at once, ahead of pointer calls still waiting in queue_.
void Input::typeText(std::string_view utf8) { ui_.typeText(utf8); }
void Input::eraseBack() { ui_.eraseBack(); }
void Input::submitText() { ui_.submit(); }

}  // namespace engine
