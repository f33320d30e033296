#pragma once
// Transform of a scene object: local pose relative to the parent, world pose
// computed through the parent chain and kept until this transform or one
// above it changes (the same products, so the same values as computed anew):
// the matrix once read, the rotation and scale where children read through
// them. Y is up, +Z forward; Euler angles are in degrees and apply Z, then X,
// then Y.
#include <atomic>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

enum class Space { World, Self };

glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& q);  ///< each angle in [0, 360)

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const;

  glm::vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    changed();
  }
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    changed();
  }
  glm::vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
  void setLocalEulerAngles(const glm::vec3& e) {
    localRotation_ = eulerToQuat(e);
    changed();
  }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    changed();
  }

  glm::vec3 position() const;
  void setPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const { return quatToEuler(rotation()); }
  void setEulerAngles(const glm::vec3& e) { setRotation(eulerToQuat(e)); }
  glm::vec3 lossyScale() const;

  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

  /// Relative to the parent: what the parent's world matrix multiplies.
  glm::mat4 localMatrix() const;
  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }

  void translate(const glm::vec3& d, Space space = Space::Self);
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  /// Changes each time the world pose may have changed (this transform or
  /// one above it moved, turned, scaled or was reparented), so a value made
  /// from the world pose can be kept while it stays the same. Read up the
  /// parent chain: a change does not write to the transforms below it.
  std::uint64_t poseVersion() const;

 private:
  friend class GameObject;
  /// Forgets the world values kept here and below: a value is kept only
  /// where the parent's pose is, so a forgotten one has nothing kept below it.
  /// Children are visited only when one of them kept a value of its own made
  /// through here since the last visit: the others hold nothing made from
  /// the pose (a position read below is made from the pose kept here).
  void changed() {
    stamp_ = nextStamp();
    if (kept_ != 0) forget();
  }
  void forget();
  /// The world rotation and scale as children read them, kept here. Asked of
  /// the transform itself they are made from the parent's and not kept: a
  /// pooled object's points are asked for theirs once a showing, and keeping
  /// them there would have the object's next move visit every point.
  const glm::quat& keptRotation() const;
  const glm::vec3& keptScale() const;
  /// The parent, marked as having a child that keeps a value made through it.
  Transform* parentKeptBelow() const;
  /// Every change takes a stamp above all earlier ones, so the largest stamp
  /// up a chain moves on with a change anywhere in it. Transforms are changed
  /// on one thread only, as their objects are: a plain increment.
  static std::uint64_t nextStamp() {
    const std::uint64_t next = lastStamp_.load(std::memory_order_relaxed) + 1;
    lastStamp_.store(next, std::memory_order_relaxed);
    return next;
  }
  static inline std::atomic<std::uint64_t> lastStamp_{1};

  enum : std::uint8_t { kMatrix = 1, kRotation = 2, kScale = 4, kKeptBelow = 8 };
  GameObject* owner_;
  std::uint64_t stamp_ = 1;
  mutable std::uint8_t kept_ = 0;
  mutable glm::mat4 world_{1.f};
  mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable glm::vec3 worldScale_{1.f};
  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
};

}  // namespace engine
