#include "engine/waypoint_follower.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/math_util.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace engine {

void WaypointFollower::setPoints(std::vector<PointRef> points) {
  points_ = std::move(points);
  ++generation_;
  running_ = false;
  target_ = 0;
}

void WaypointFollower::play() {
  if (target_ >= static_cast<int>(points_.size())) return;
  running_ = true;
}

void WaypointFollower::face(const glm::vec3& direction) {
  if (lockX_ && lockY_) return;  // rotation about Z alone never faces a direction
  // Straight up or down has no heading to face.
  if (direction.x * direction.x + direction.z * direction.z < 1e-12f) return;
  Transform& t = transform();
  const glm::vec3 before = t.eulerAngles();
  t.lookAt(t.position() + direction);
  glm::vec3 after = t.eulerAngles();
  if (lockX_) after.x = before.x;
  if (lockY_) after.y = before.y;
  if (lockZ_) after.z = before.z;
  t.setEulerAngles(after);
}

void WaypointFollower::update() {
  if (!running_) return;
  float budget = speed_ * world().deltaTime();
  Transform& t = transform();
  // Each pass either reaches a point (at most one per point) or spends the
  // whole budget, so the loop ends within the list's length.
  while (running_ && target_ < static_cast<int>(points_.size())) {
    GameObject* p = points_[static_cast<std::size_t>(target_)].get();
    if (!p) {  // a destroyed point is passed over without an event
      ++target_;
      continue;
    }
    const glm::vec3 here = t.position();
    const glm::vec3 goal = p->transform().position();
    const glm::vec3 d = goal - here;
    const float dist = std::sqrt(glm::dot(d, d));
    if (dist > budget) {
      if (budget > 0.f) {
        t.setPosition(here + d * (budget / dist));
        face(d);
      }
      return;
    }
    budget -= dist;
    t.setPosition(goal);
    if (dist > 0.f) face(d);
    const int reached = target_++;
    const unsigned gen = generation_;
    if (onReached_) onReached_(reached);
    if (gen != generation_) return;  // a new list starts on the next frame
  }
  if (target_ >= static_cast<int>(points_.size())) running_ = false;
}

}  // namespace engine
