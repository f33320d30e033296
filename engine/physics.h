#pragma once
// Colliders, ray queries and trigger contacts; there are no bodies and no
// forces. 3D colliders are posed by their object's transform and scaled by its
// lossy scale; 2D colliders lie in the world XY plane (sprites).
//
// Trigger contacts: each frame's fixedUpdate finds the overlapping pairs of
// enabled colliders on active objects, at least one of them a trigger and the
// two on different objects. When a pair starts overlapping every active and
// enabled component of both objects gets onTriggerEnter(the other collider),
// the object of the collider created first being told first; when it stops (or
// one collider is disabled or its object deactivated) both get onTriggerExit.
// When a collider is destroyed, the components still alive on either side get
// onTriggerExit at once, while the destroyed collider can still be read.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

class GameObject;
class Physics;

/// Every layer; a layer outside 0..31 is in no mask.
constexpr int kAllLayers = ~0;

/// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 center{0.f};
  glm::vec3 extents{0.f};  ///< half the size

  static Bounds fromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  glm::vec3 size() const { return extents * 2.f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  bool contains(const glm::vec3& p) const;
  /// Touching boxes intersect.
  bool intersects(const Bounds& other) const;
};

/// A collider's volume posed in world space.
struct ColliderShape {
  enum class Kind { Sphere, Box, Capsule };
  Kind kind = Kind::Sphere;
  glm::vec3 center{0.f};
  glm::mat3 axes{1.f};          ///< box: its unit world axes, one per column
  glm::vec3 halfExtents{0.f};   ///< box
  float radius = 0.f;           ///< sphere, capsule
  glm::vec3 segmentStart{0.f};  ///< capsule: the core segment the radius is around
  glm::vec3 segmentEnd{0.f};
};

class Collider : public Component {
 public:
  bool isTrigger = false;

  GameObject& attachedObject() const { return gameObject(); }
  /// The world axis-aligned box around the volume.
  Bounds bounds() const;
  /// The volume made anew from the pose and the settings.
  virtual ColliderShape worldShape() const = 0;
  /// The volume as worldShape() makes it, kept until the transform or a
  /// setting changes.
  const ColliderShape& keptShape() const;
  /// The volumes overlap; touching counts.
  bool overlaps(const Collider& other) const;

  void awake() final;
  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 protected:
  /// What the volume is made of besides the pose; unused fields stay zero.
  struct ShapeSettings {
    glm::vec3 center{0.f};
    glm::vec3 size{0.f};
    float radius = 0.f;
    float height = 0.f;
    int direction = 0;
    bool operator==(const ShapeSettings&) const = default;
  };
  virtual ShapeSettings shapeSettings() const = 0;
  /// Logs a bad setting, once per collider.
  void reportBadShape(const char* what) const;

 private:
  friend class Physics;
  void keepShape() const;

  std::uint64_t serial_ = 0;  ///< creation rank once registered; 0 before
  Physics* physics_ = nullptr;  ///< where it is registered, while that lives
  mutable bool reported_ = false;
  std::size_t listedAt_ = kUnlisted;  ///< its place among the physics' enabled colliders
  static constexpr std::size_t kUnlisted = ~std::size_t{0};
  mutable std::uint64_t keptPose_ = 0;  ///< the transform's pose version kept; 0 none
  mutable ShapeSettings keptSettings_;
  mutable ColliderShape keptShape_;
  mutable Bounds keptBounds_;
};

class SphereCollider final : public Collider {
 public:
  glm::vec3 center{0.f};  ///< local
  float radius = 0.5f;    ///< local; scaled by the largest axis of the scale
  ColliderShape worldShape() const override;

 protected:
  ShapeSettings shapeSettings() const override { return {center, glm::vec3(0.f), radius, 0.f, 0}; }
};

class BoxCollider final : public Collider {
 public:
  glm::vec3 center{0.f};  ///< local
  glm::vec3 size{1.f};    ///< local, full edge lengths
  ColliderShape worldShape() const override;

 protected:
  ShapeSettings shapeSettings() const override { return {center, size, 0.f, 0.f, 0}; }
};

class CapsuleCollider final : public Collider {
 public:
  glm::vec3 center{0.f};  ///< local
  float radius = 0.5f;    ///< local; scaled by the larger of the two cross axes
  float height = 2.f;     ///< local, end to end including the caps
  int direction = 1;      ///< the long axis: 0 X, 1 Y, 2 Z
  ColliderShape worldShape() const override;

 protected:
  ShapeSettings shapeSettings() const override { return {center, glm::vec3(0.f), radius, height, direction}; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
  explicit operator bool() const { return collider != nullptr; }
  GameObject* gameObject() const;
};

enum class QueryTriggers { UseGlobal, Ignore, Collide };

class Physics : public Service {
 public:
  explicit Physics(World& world);
  ~Physics() override;

  /// Whether ray queries see trigger colliders unless a query says otherwise.
  bool queriesHitTriggers = true;

  /// The nearest hit within maxDistance among enabled colliders of active
  /// objects on the mask's layers. A collider the ray starts inside is not hit.
  /// Equal distances go to the collider created first.
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& out, int layerMask = kAllLayers,
               QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  /// Every hit as for raycast, nearest first.
  std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, int layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal) const;

  void fixedUpdate() override;

 private:
  friend class Collider;

  struct Proxy {
    Collider* collider;
    GameObject* object;
    std::uint64_t serial;
    bool trigger;
  };
  struct Pair {
    std::uint64_t first;  ///< the smaller serial
    std::uint64_t second;
    Ref<Collider> a;
    Ref<Collider> b;
  };
  struct Event {
    bool enter;
    Ref<Collider> a;
    Ref<Collider> b;
  };

  void add(Collider& c);
  void remove(Collider& c);
  void list(Collider& c);
  void unlist(Collider& c);
  bool hitTest(Collider& c, const Ray& ray, float maxDistance, int layerMask, bool withTriggers, RaycastHit& out) const;
  void findPairs();
  void deliver(GameObject& obj, Collider& other, bool enter);

  std::vector<Collider*> colliders_;  ///< creation order; null once removed
  bool hasHoles_ = false;
  /// Those between onEnable and onDisable, in no order: a step looks at these
  /// only, as pooled objects resting inactive are most of the others, and the
  /// contacts it finds are sorted anyway.
  std::vector<Collider*> enabled_;
  std::uint64_t nextSerial_ = 1;
  std::vector<Proxy> proxies_;       ///< this step's usable colliders
  std::vector<std::size_t> awake_;  ///< the places of the triggers among them
  std::vector<Pair> pairs_;    ///< current contacts, sorted by (first, second)
  std::vector<Pair> scratch_;  ///< this step's contacts while they are found
  std::vector<Event> events_;
  std::size_t nextEvent_ = 0;  ///< the next event to deliver
  bool delivering_ = false;
};

// --- 2D ----------------------------------------------------------------------

class Collider2D : public Component {
 public:
  glm::vec2 offset{0.f};  ///< local
  /// The stacking rank of the sprite it stands for: among overlapping 2D
  /// colliders the higher one is on top, then the one with the smaller world z.
  int sortingOrder = 0;

  /// The world box around the outline; z is the object's, with no depth.
  Bounds bounds() const;
  bool overlapPoint(const glm::vec2& worldPoint) const;

  void awake() final;
  void onDestroy() final;

 protected:
  /// Fills the world outline: a polygon (outline_) or a circle.
  virtual void buildOutline() const = 0;
  void reportBadShape(const char* what) const;

  mutable std::vector<glm::vec2> outline_;
  mutable bool circle_ = false;
  mutable glm::vec2 circleCenter_{0.f};
  mutable float circleRadius_ = 0.f;

 private:
  friend class Physics2D;
  /// Assumes buildOutline() ran.
  bool outlineContains(const glm::vec2& p) const;
  /// Distance along a unit direction to the outline, 0 when the origin is in.
  bool raycast(const glm::vec2& origin, const glm::vec2& direction, float maxDistance, float& distance,
               glm::vec2& normal) const;
  std::uint64_t serial_ = 0;
  mutable bool reported_ = false;
};

class BoxCollider2D final : public Collider2D {
 public:
  glm::vec2 size{1.f};  ///< local, full edge lengths

 protected:
  void buildOutline() const override;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;  ///< local; scaled by the larger of the X and Y scale

 protected:
  void buildOutline() const override;
};

class PolygonCollider2D final : public Collider2D {
 public:
  std::vector<glm::vec2> points;  ///< local outline, at least three, in order

 protected:
  void buildOutline() const override;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  glm::vec2 point{0.f};
  glm::vec2 normal{0.f};
  float distance = 0.f;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D : public Service {
 public:
  explicit Physics2D(World& world);

  /// The topmost enabled 2D collider of an active object that holds the point.
  Collider2D* overlapPoint(const glm::vec2& point, int layerMask = kAllLayers) const;
  /// The nearest outline along the ray, ties to the topmost; a zero direction
  /// asks for the topmost collider at the origin. A ray starting inside a
  /// collider hits it at distance 0.
  RaycastHit2D raycast2D(const glm::vec2& origin, const glm::vec2& direction,
                         float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers) const;

 private:
  friend class Collider2D;
  bool usable(const Collider2D& c, int layerMask) const;
  static bool above(const Collider2D& a, const Collider2D& b);

  std::vector<Collider2D*> colliders_;  ///< creation order
  std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
