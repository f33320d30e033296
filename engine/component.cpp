/*
 * Connects a component to its owner and world: lookups are forwarded, and enabling or coroutine
 * calls are passed to the world. The lookups dereference owner_, so they need an attached
 * component.
 */
#include "engine/component.h"

#include "engine/game_object.h"
#include "engine/world.h"

namespace engine {

Component::~Component() {
  if (owner_)
    owner_->stampChange();
  else
    GameObject::hierarchyChanged();
}

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }

void Component::update() {
  // Reaching this body shows that nothing overrides it; an override calling it would mark itself
  // as idle.
  noUpdate_ = true;
  if (owner_) world().tickingSlim_ = true;
}

void Component::lateUpdate() {
  noLateUpdate_ = true;
  if (owner_) world().tickingSlim_ = true;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_) {
    if (on)
      world().joinTicking(*this);
    else
      world().tickingSlim_ = true;
  }
  // On an inactive object the flag has changed, but no hook runs.
  if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) return;
  World& w = world();
  // Raised around the hook and lowered before the flush, so a nested setEnabled still sees the
  // outer call counted.
  ++w.hookDepth_;
  if (on)
    w.enableComponent(*this);
  else
    w.disableComponent(*this);
  --w.hookDepth_;
  w.flushIfIdle();
}

RoutineHandle Component::startCoroutine(Routine routine) {
  if (destroyed_ || !owner_ || !owner_->activeInHierarchy()) return {};
  return world().routines().start(std::move(routine), this);
}

void Component::stopCoroutine(RoutineHandle& handle) {
  world().routines().stop(handle);
  handle = {};
}

void Component::stopAllCoroutines() { world().routines().stopOwner(this); }

}  // namespace engine
