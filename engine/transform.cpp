/*
 * Computes world poses from local ones and back. Reads climb the parent chain and keep matrix,
 * rotation and scale in mutable members flagged in kept_; a write ends in changed(), which takes a
 * new stamp and drops the kept values here and in the descendants that hold some. World setters
 * convert through the parent and store local values, so the local pose is the one source
 * everything else is made from.
 */
#include "engine/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"

namespace engine {
namespace {

// Maps -90 to 270 and 730 to 10. The last check is needed because a tiny negative angle plus 360
// rounds to exactly 360.
float wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  if (a >= 360.f) a -= 360.f;
  return a;
}

}  // namespace

// Quaternion products apply from right to left, so this turns about Z first, then X, then Y;
// quatToEuler undoes the same order.
glm::quat eulerToQuat(const glm::vec3& e) {
  const glm::vec3 r = glm::radians(e);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 quatToEuler(const glm::quat& qIn) {
  const glm::quat q = glm::normalize(qIn);
  // Rotation matrix of Ry * Rx * Rz; m[col][row].
  const glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the entry slightly past 1, where asin would return NaN.
  const float sinX = glm::clamp(-m[2][1], -1.f, 1.f);
  float x = std::asin(sinX);
  float y, z;
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With X close to 90 degrees up or down, Y and Z turn about the same axis and cannot be told
    // apart. The whole turn goes to Y and Z becomes 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localMatrix() const {
  return glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
         glm::scale(glm::mat4(1.f), localScale_);
}

// Must be used whenever a value made through the parent is kept here. Without the mark, the
// parent's forget would stop early and leave this transform with a stale value.
Transform* Transform::parentKeptBelow() const {
  Transform* p = parent();
  if (p) p->kept_ |= kKeptBelow;
  return p;
}

std::uint64_t Transform::poseVersion() const {
  std::uint64_t v = stamp_;
  // With an own stamp of 7 and a parent's of 12 the result is 12; the next change anywhere in the
  // chain takes a higher stamp than both.
  for (const GameObject* g = owner_->parent(); g; g = g->parent()) v = std::max(v, g->transform().stamp_);
  return v;
}

void Transform::forget() {
  // Read before the flags are cleared, since it decides whether the children are visited. The next
  // kept read below sets the mark again.
  const bool keptBelow = (kept_ & kKeptBelow) != 0;
  kept_ = 0;
  if (!keptBelow) return;
  for (GameObject* child : owner_->children())
    if (Transform& t = child->transform(); t.kept_ != 0) t.forget();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (!(kept_ & kMatrix)) {
    const glm::mat4 local = localMatrix();
    if (auto* p = parentKeptBelow())
      world_ = p->localToWorldMatrix() * local;
    else
      world_ = local;
    kept_ |= kMatrix;
  }
  return world_;
}

glm::vec3 Transform::position() const {
  if (auto* p = parent()) return p->transformPoint(localPosition_);
  return localPosition_;
}

void Transform::setPosition(const glm::vec3& pos) {
  // Needs a parent matrix that can be inverted, so no zero scale on an axis above.
  if (auto* p = parent())
    localPosition_ = p->inverseTransformPoint(pos);
  else
    localPosition_ = pos;
  changed();
}

glm::quat Transform::rotation() const {
  if (auto* p = parent()) return p->keptRotation() * localRotation_;
  return localRotation_;
}

const glm::quat& Transform::keptRotation() const {
  if (!(kept_ & kRotation)) {
    if (auto* p = parentKeptBelow())
      worldRotation_ = p->keptRotation() * localRotation_;
    else
      worldRotation_ = localRotation_;
    kept_ |= kRotation;
  }
  return worldRotation_;
}

void Transform::setRotation(const glm::quat& q) {
  // World rotation is parent times local, so local is the parent's inverse times the wanted
  // rotation. Normalizing stops rounding from building up over many calls.
  if (auto* p = parent())
    localRotation_ = glm::normalize(glm::inverse(p->keptRotation()) * q);
  else
    localRotation_ = glm::normalize(q);
  changed();
}

// Multiplies scales per axis, so the skew that a rotated child gets under an unevenly scaled
// parent does not show in it.
glm::vec3 Transform::lossyScale() const {
  if (auto* p = parent()) return p->keptScale() * localScale_;
  return localScale_;
}

const glm::vec3& Transform::keptScale() const {
  if (!(kept_ & kScale)) {
    if (auto* p = parentKeptBelow())
      worldScale_ = p->keptScale() * localScale_;
    else
      worldScale_ = localScale_;
    kept_ |= kScale;
  }
  return worldScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& pt) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(pt, 1.f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& pt) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(pt, 1.f));
}

void Transform::translate(const glm::vec3& d, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat q = eulerToQuat(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's. The
  // Self case needs no parent lookup.
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    changed();
  } else
    setRotation(q * rotation());
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
  // The axis may have any length but zero, which cannot be normalized.
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    changed();
  } else
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  // A target at the own position gives no direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  // quatLookAtLH looks along +Z, matching forward().
  setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

}  // namespace engine
