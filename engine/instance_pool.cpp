/*
 * Hands out instances of one template, waking a resting one where it can and making one otherwise.
 * Both take() forms bind the template, try reuse(), and fall back to make(), which also learns the
 * template's pose and scale. The instances are held by Ref, so one destroyed elsewhere reads as
 * null and is passed over.
 */
#include "engine/instance_pool.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

namespace {
void place(GameObject& g, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
  Transform& t = g.transform();
  t.setLocalPosition(position);
  t.setLocalRotation(rotation);
  t.setLocalScale(scale);
}
}  // namespace

void InstancePool::bind(const Template& t) {
  if (template_ == &t) return;
  template_ = &t;
  resting_.clear();
  out_.clear();
  next_ = 0;
  knowsPose_ = false;
  knowsScale_ = false;
}

GameObject* InstancePool::take(World& world, const Template& t) {
  bind(t);
  if (knowsPose_)
    if (GameObject* g = reuse(made_)) return g;
  return make(world, t, nullptr);
}

GameObject* InstancePool::take(World& world, const Template& t, const glm::vec3& localPosition,
                               const glm::quat& localRotation) {
  bind(t);
  // The caller supplies position and rotation, so only the template's scale has to be known.
  if (knowsScale_)
    if (GameObject* g = reuse({localPosition, localRotation, made_.scale})) return g;
  const Pose pose{localPosition, localRotation, glm::vec3(1.f)};
  return make(world, t, &pose);
}

// The instance given back last is taken first. The pose is set before activation, so whatever runs
// on waking sees the new one.
GameObject* InstancePool::reuse(const Pose& pose) {
  while (!resting_.empty()) {
    GameObject* g = resting_.back().get();
    resting_.pop_back();
    if (!g || g->isDestroying()) continue;
    place(*g, pose.position, pose.rotation, pose.scale);
    g->setActive(true);
    remember(*g);
    return g;
  }
  if (limit_ == 0 || out_.size() < limit_) return nullptr;
  GameObject* oldest = out_[next_].get();
  if (!oldest || oldest->isDestroying()) return nullptr;  // its slot goes to a new one
  // With a limit of 3, A, B and C out and none given back, this take returns A and moves next_ to
  // 1, so B follows.
  next_ = (next_ + 1) % limit_;
  place(*oldest, pose.position, pose.rotation, pose.scale);
  oldest->setActive(false);
  oldest->setActive(true);
  return oldest;
}

GameObject* InstancePool::make(World& world, const Template& t, const Pose* pose) {
  GameObject* g = pose ? world.instantiate(t, pose->position, pose->rotation) : world.instantiate(t);
  if (!g) return nullptr;
  const Transform& tr = g->transform();
  if (!pose && !knowsPose_) {
    made_.position = tr.localPosition();
    made_.rotation = tr.localRotation();
    knowsPose_ = true;
  }
  if (!knowsScale_) {
    made_.scale = tr.localScale();  // a pose given to a new one leaves the template's scale
    knowsScale_ = true;
  }
  remember(*g);
  return g;
}

void InstancePool::remember(GameObject& obj) {
  if (limit_ == 0) return;
  if (out_.size() < limit_) {
    out_.emplace_back(&obj);
    return;
  }
  out_[next_] = &obj;
  next_ = (next_ + 1) % limit_;
}

void InstancePool::prepare(World& world, const Template& t, std::size_t count) {
  bind(t);
  resting_.reserve(count);
  while (resting_.size() < count) {
    GameObject* g = make(world, t, nullptr);
    // Without this exit, a template that yields no instance would keep the loop running forever.
    if (!g) return;
    give(*g);
  }
}

void InstancePool::give(GameObject& obj) {
  for (Ref<GameObject>& r : out_)
    if (r == &obj) r.reset();
  obj.setActive(false);
  resting_.emplace_back(&obj);
}

}  // namespace engine
