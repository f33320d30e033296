/*
 * Poses colliders in world space, answers ray and point queries on them, and turns overlaps with
 * triggers into enter and exit calls. In 3D, each collider keeps its last world shape and remakes
 * it only when its pose or settings change; queries and the fixed step both read that kept shape.
 * The fixed step gathers the overlapping pairs, compares them with those of the step before, and
 * then delivers the differences as events. Callbacks may destroy colliders or objects, so the
 * contact list is brought up to date before the first event goes out, and references are checked
 * again before each call. The 2D part has no contacts, and builds its outlines anew for each
 * query.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/game_object.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr float kEps = 1e-6f;

// The range test comes before the shift, since shifting by a negative count or by 32 or more is
// undefined. A mask of 5 (binary 101) takes layers 0 and 2.
bool inMask(int layer, int mask) {
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

float maxAbs(const glm::vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Zero passes, so a flat box or a point sphere is a valid setting; NaN and infinity fail the
// finite test.
bool validLength(float f) { return std::isfinite(f) && f >= 0.f; }

// The z part of the 3D cross product: zero for parallel vectors, positive when b lies
// counter-clockwise from a.
float cross2(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

glm::vec3 closestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A segment shrunk to a point would divide by almost zero below, so its start stands for all of
  // it.
  if (len2 < kEps * kEps) return a;
  return a + ab * glm::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
}

float distance2(const glm::vec3& a, const glm::vec3& b) { return glm::dot(a - b, a - b); }

// Closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
float segmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
  const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.f, t = 0.f;
  // These are squared lengths, so a segment shorter than about 0.001 is treated as a point.
  if (a <= kEps && e <= kEps) return glm::dot(r, r);
  if (a <= kEps) {
    t = glm::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = glm::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments have no single closest pair, so s = 0 is taken and t follows from it.
      // Otherwise s is the closest point on the first segment to the infinite line through the
      // second.
      s = denom > kEps ? glm::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      // The best t for the chosen s. If it falls outside the second segment it is pinned to the
      // nearer end, and s must then be solved again for that end, or the distance would come out
      // too large.
      t = (b * s + f) / e;
      if (t < 0.f) {
        t = 0.f;
        s = glm::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = glm::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  return distance2(p1 + d1 * s, p2 + d2 * t);
}

// The axes are orthonormal, so the transpose is the inverse rotation. Lengths are unchanged, which
// lets distances found in box space be compared with world radii.
glm::vec3 toBoxLocal(const ColliderShape& box, const glm::vec3& p) {
  return glm::transpose(box.axes) * (p - box.center);
}

float pointBoxDistance2(const glm::vec3& local, const glm::vec3& half) {
  // Only the part sticking out of the box on each axis counts: local (3, 0, 0) against half
  // extents of 1 leaves (2, 0, 0), a squared distance of 4. A point inside gives 0.
  const glm::vec3 out = glm::max(glm::abs(local) - half, glm::vec3(0.f));
  return glm::dot(out, out);
}

// Entry and exit of the line p + t d through an origin-centred box, t in [lo, hi].
bool slab(const glm::vec3& p, const glm::vec3& d, const glm::vec3& half, float& lo, float& hi, int& axis, float& sign) {
  axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A line parallel to this pair of faces never crosses them: it either lies between them all
    // along or misses the box, and dividing by d[i] would be meaningless.
    if (std::fabs(d[i]) < kEps) {
      if (std::fabs(p[i]) > half[i]) return false;
      continue;
    }
    // The distances to the two faces, swapped so that t1 is the entry. From p = 5 with d = -1 and
    // half = 1 they are 6 and 4, so the line enters at 4 through the positive face and sign
    // becomes 1.
    float t1 = (-half[i] - p[i]) / d[i];
    float t2 = (half[i] - p[i]) / d[i];
    float s = -1.f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.f;
    }
    // The latest entry and the earliest exit over the three axes bound the part inside the box.
    // The axis that last raised lo is the face entered; it stays -1 when the caller's starting lo
    // was never exceeded.
    if (t1 > lo) {
      lo = t1;
      axis = i;
      sign = s;
    }
    hi = std::min(hi, t2);
    if (lo > hi) return false;
  }
  return true;
}

// Distance from a segment (in box space) to the box: zero when it crosses it,
// else the minimum of a convex function, found by golden-section search.
float segmentBoxDistance2(const glm::vec3& a, const glm::vec3& b, const glm::vec3& half) {
  float lo = 0.f, hi = 1.f, sign = 0.f;
  int axis = -1;
  // With t limited to [0, 1], a segment lying wholly inside counts as crossing too.
  if (slab(a, b - a, half, lo, hi, axis, sign)) return 0.f;
  const auto f = [&](float t) { return pointBoxDistance2(a + (b - a) * t, half); };
  constexpr float kGolden = 0.618034f;
  float x0 = 0.f, x1 = 1.f;
  float m0 = x1 - kGolden * (x1 - x0), m1 = x0 + kGolden * (x1 - x0);
  float f0 = f(m0), f1 = f(m1);
  // Each round keeps 0.618 of the interval and reuses one of the two inner samples, so it costs
  // one new evaluation. After 40 rounds the interval is near the limit of float precision.
  for (int i = 0; i < 40; ++i) {
    if (f0 < f1) {
      x1 = m1;
      m1 = m0;
      f1 = f0;
      m0 = x1 - kGolden * (x1 - x0);
      f0 = f(m0);
    } else {
      x0 = m0;
      m0 = m1;
      f0 = f1;
      m1 = x0 + kGolden * (x1 - x0);
      f1 = f(m1);
    }
  }
  // The inner samples only approach the ends, so both ends are measured exactly as well.
  return std::min({f0, f1, f(0.f), f(1.f)});
}

// Separating-axis test of two oriented boxes (Ericson 4.4.1); touching overlaps.
bool boxBox(const ColliderShape& a, const ColliderShape& b) {
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // When two edges are nearly parallel their cross product is nearly zero and its test
      // compares rounding noise. The small addition keeps that noise from being taken for a
      // separating axis.
      absR[i][j] = std::fabs(r[i][j]) + kEps;
    }
  const glm::vec3 d = b.center - a.center;
  const glm::vec3 t{glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const glm::vec3& ea = a.halfExtents;
  const glm::vec3& eb = b.halfExtents;
  // Three groups of axes follow: the face normals of a, those of b, then the nine cross products
  // of their edges. One axis with a gap proves the boxes apart; overlap is certain only after all
  // fifteen.
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      // The axis here is a's edge i crossed with b's edge j. It is not unit length, but both sides
      // of the comparison scale by the same factor, so no normalising is needed.
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Spheres are capsules whose core segment is a point.
bool shapesOverlap(const ColliderShape& a, const ColliderShape& b) {
  using Kind = ColliderShape::Kind;
  const bool boxA = a.kind == Kind::Box, boxB = b.kind == Kind::Box;
  if (boxA && boxB) return boxBox(a, b);
  if (!boxA && !boxB) {
    const float reach = a.radius + b.radius;
    return segmentSegmentDistance2(a.segmentStart, a.segmentEnd, b.segmentStart, b.segmentEnd) <= reach * reach;
  }
  // Exactly one of the two is a box here, so the round shape's core is moved into its space and
  // compared with the radius.
  const ColliderShape& box = boxA ? a : b;
  const ColliderShape& round = boxA ? b : a;
  return segmentBoxDistance2(toBoxLocal(box, round.segmentStart), toBoxLocal(box, round.segmentEnd), box.halfExtents) <=
         round.radius * round.radius;
}

Bounds boundsOf(const ColliderShape& s) {
  if (s.kind == ColliderShape::Kind::Box) {
    glm::vec3 ext{0.f};
    // Each box axis adds its reach along every world axis. A cube with half extents of 1 turned 45
    // degrees about Y reaches 0.707 + 0.707 = 1.414 along X and Z, and still 1 along Y.
    for (int j = 0; j < 3; ++j) ext += glm::abs(s.axes[j]) * s.halfExtents[j];
    return {s.center, ext};
  }
  return Bounds::fromMinMax(glm::min(s.segmentStart, s.segmentEnd) - s.radius,
                            glm::max(s.segmentStart, s.segmentEnd) + s.radius);
}

// Ray from outside a sphere; `dir` is unit length.
bool raySphere(const glm::vec3& o, const glm::vec3& dir, const glm::vec3& c, float radius, float& t) {
  const glm::vec3 m = o - c;
  // Solves t² + 2bt + cc = 0 for the nearer root. From 5 units away, aimed at the centre of a
  // sphere of radius 1: b = -5, cc = 24, disc = 1, so t = 5 - 1 = 4.
  const float b = glm::dot(m, dir);
  const float cc = glm::dot(m, m) - radius * radius;
  if (cc > 0.f && b > 0.f) return false;
  const float disc = b * b - cc;
  if (disc < 0.f) return false;
  t = std::max(0.f, -b - std::sqrt(disc));
  return true;
}

// A capsule is two spheres joined by a cylinder, and the ray enters the whole where it first
// enters one of the parts. The direction must be unit length for t to be a distance. A zero
// radius, or an origin inside the volume, gives no hit.
bool rayRound(const ColliderShape& s, const glm::vec3& o, const glm::vec3& dir, float& t, glm::vec3& normal) {
  if (s.radius <= 0.f) return false;
  const float r2 = s.radius * s.radius;
  if (distance2(o, closestOnSegment(o, s.segmentStart, s.segmentEnd)) < r2) return false;
  float best = std::numeric_limits<float>::infinity();
  float cap = 0.f;
  if (raySphere(o, dir, s.segmentStart, s.radius, cap)) best = std::min(best, cap);
  if (raySphere(o, dir, s.segmentEnd, s.radius, cap)) best = std::min(best, cap);
  const glm::vec3 axis = s.segmentEnd - s.segmentStart;
  const float length = glm::length(axis);
  // A sphere has both ends at its centre, so it skips the cylinder and the two equal sphere tests
  // decide.
  if (length > kEps) {
    const glm::vec3 u = axis / length;
    const glm::vec3 m = o - s.segmentStart;
    // With the part along the axis removed, the cylinder becomes a circle in the plane across it,
    // met by a 2D ray.
    const glm::vec3 dPerp = dir - u * glm::dot(dir, u);
    const glm::vec3 mPerp = m - u * glm::dot(m, u);
    const float a = glm::dot(dPerp, dPerp);
    const float b = glm::dot(mPerp, dPerp);
    const float c = glm::dot(mPerp, mPerp) - r2;
    const float disc = b * b - a * c;
    // A ray running along the axis has almost no cross part and can only enter through a cap.
    if (a > kEps && disc >= 0.f) {
      const float side = (-b - std::sqrt(disc)) / a;
      // The circle test is for an endless cylinder, so a hit counts only between the two ends of
      // the core; beyond them the caps decide.
      const float along = glm::dot(m + dir * side, u);
      if (side >= 0.f && along >= 0.f && along <= length) best = std::min(best, side);
    }
  }
  if (!std::isfinite(best)) return false;
  t = best;
  const glm::vec3 p = o + dir * t;
  const glm::vec3 out = p - closestOnSegment(p, s.segmentStart, s.segmentEnd);
  normal = glm::length(out) > kEps ? glm::normalize(out) : -dir;
  return true;
}

bool rayBox(const ColliderShape& s, const glm::vec3& o, const glm::vec3& dir, float& t, glm::vec3& normal) {
  const glm::vec3 p = toBoxLocal(s, o);
  // The comparison is strict, so an origin exactly on a face does not count as inside. A box with
  // a zero extent has no inside, yet can still be hit.
  if (glm::all(glm::lessThan(glm::abs(p), s.halfExtents))) return false;
  const glm::vec3 d = glm::transpose(s.axes) * dir;
  // Starting from an infinite range makes slab report the entry face even when it lies behind the
  // origin; the test of hi then drops boxes wholly behind the ray.
  float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity(), sign = 0.f;
  int axis = -1;
  if (!slab(p, d, s.halfExtents, lo, hi, axis, sign) || axis < 0 || hi < 0.f) return false;
  t = std::max(lo, 0.f);
  // The column of axes is the face normal already in world space, so only its sign is applied.
  normal = s.axes[axis] * sign;
  return true;
}

// The point is placed at local z 0 and the resulting z dropped, so an object tilted out of the XY
// plane gets its outline as projected onto that plane.
glm::vec2 applyXY(const glm::mat4& m, const glm::vec2& p) { return glm::vec2(m * glm::vec4(p, 0.f, 1.f)); }

}  // namespace

// --- bounds ------------------------------------------------------------------

bool Bounds::contains(const glm::vec3& p) const { return glm::all(glm::lessThanEqual(glm::abs(p - center), extents)); }

bool Bounds::intersects(const Bounds& o) const {
  return glm::all(glm::lessThanEqual(glm::abs(o.center - center), extents + o.extents));
}

// --- 3D colliders --------------------------------------------------------------

void Collider::awake() { world().service<Physics>().add(*this); }

// Pooled objects shown and hidden in bulk ask for their physics each time:
// kept at hand, not looked up among the services.
void Collider::onEnable() {
  // The pointer is null before awake has registered the collider and again after the Physics
  // service is destroyed.
  if (physics_) physics_->list(*this);
}

// A hook that shows the object again part way through hiding it leaves this
// enabled on an active object with no onEnable to come: it stays listed, and
// the step still checks it.
void Collider::onDisable() {
  if (physics_ && !isActiveAndEnabled()) physics_->unlist(*this);
}

void Collider::onDestroy() {
  if (physics_) physics_->remove(*this);
}

// Must run before keptShape_ or keptBounds_ is read directly, as findPairs does. The cache holds
// only while both the pose version and the settings match, so a new field that alters the volume
// has to appear in shapeSettings() too, or its change goes unnoticed. A NaN setting never equals
// itself and makes the shape anew each time.
void Collider::keepShape() const {
  const std::uint64_t pose = transform().poseVersion();
  const ShapeSettings settings = shapeSettings();
  if (keptPose_ == pose && keptSettings_ == settings) return;
  keptShape_ = worldShape();
  keptBounds_ = boundsOf(keptShape_);
  keptSettings_ = settings;
  keptPose_ = pose;
}

// The reference points into this collider's cache: a later call made after a move or a changed
// setting overwrites what it refers to.
const ColliderShape& Collider::keptShape() const {
  keepShape();
  return keptShape_;
}

Bounds Collider::bounds() const {
  keepShape();
  return keptBounds_;
}

bool Collider::overlaps(const Collider& other) const { return shapesOverlap(keptShape(), other.keptShape()); }

// One flag covers every kind of fault, so after the first message a different fault on the same
// collider is not logged.
void Collider::reportBadShape(const char* what) const {
  if (reported_) return;
  reported_ = true;
  log().error("collider on '{}': {}", name(), what);
}

ColliderShape SphereCollider::worldShape() const {
  const Transform& t = transform();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = t.transformPoint(center);
  // Both ends at the centre let the capsule routines handle a sphere unchanged.
  s.segmentStart = s.segmentEnd = s.center;
  // Negative scales count by their size: radius 0.5 under scale (1, -3, 2) becomes 1.5.
  if (validLength(radius))
    s.radius = radius * maxAbs(t.lossyScale());
  else
    reportBadShape("negative or non-finite radius, taken as zero");
  return s;
}

ColliderShape BoxCollider::worldShape() const {
  const Transform& t = transform();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = t.transformPoint(center);
  // Taken from the rotation alone so the columns stay unit length, which the box tests rely on;
  // scale goes into the half extents instead.
  s.axes = glm::mat3_cast(t.rotation());
  if (validLength(size.x) && validLength(size.y) && validLength(size.z))
    s.halfExtents = glm::abs(size * t.lossyScale()) * 0.5f;
  else
    reportBadShape("negative or non-finite size, taken as zero");
  return s;
}

ColliderShape CapsuleCollider::worldShape() const {
  const Transform& t = transform();
  int axis = direction;
  if (axis < 0 || axis > 2) {
    reportBadShape("direction outside 0..2, the Y axis is used");
    axis = 1;
  }
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = t.transformPoint(center);
  s.segmentStart = s.segmentEnd = s.center;
  if (!validLength(radius) || !validLength(height)) {
    reportBadShape("negative or non-finite radius or height, taken as zero");
    return s;
  }
  const glm::vec3 scale = glm::abs(t.lossyScale());
  // Scale across the long axis widens the capsule and scale along it only lengthens it. With axis
  // 1 the two remainders pick Z and X.
  s.radius = radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  // The height includes both caps, so the core is what remains: height 2 and radius 0.5 unscaled
  // give 1 - 0.5 = 0.5 either side of the centre. A height below the diameter gives 0, leaving a
  // sphere.
  const float halfCore = std::max(0.f, height * scale[axis] * 0.5f - s.radius);
  glm::vec3 unit{0.f};
  unit[axis] = 1.f;
  const glm::vec3 along = t.rotation() * unit * halfCore;
  s.segmentStart = s.center - along;
  s.segmentEnd = s.center + along;
  return s;
}

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// --- Physics -------------------------------------------------------------------

Physics::Physics(World&) {
  // Starting capacities only, to spare early regrowth; the lists can grow past them.
  colliders_.reserve(512);
  enabled_.reserve(512);
  proxies_.reserve(512);
  awake_.reserve(64);
  pairs_.reserve(128);
  scratch_.reserve(128);
  events_.reserve(64);
}

// Colliders that outlive the service have their pointer cleared, so their later onDisable and
// onDestroy do not reach into it.
Physics::~Physics() {
  for (Collider* c : colliders_)
    if (c) c->physics_ = nullptr;
}

// Serials rise from 1 in the order of colliders_, so creation order can be told either from the
// list or from the number.
void Physics::add(Collider& c) {
  c.physics_ = this;
  c.serial_ = nextSerial_++;
  colliders_.push_back(&c);
}

// Swapped out rather than erased: showing and hiding pooled objects in bulk
// moves no list.
void Physics::list(Collider& c) {
  if (c.listedAt_ != Collider::kUnlisted) return;
  c.listedAt_ = enabled_.size();
  enabled_.push_back(&c);
}

void Physics::unlist(Collider& c) {
  const std::size_t at = c.listedAt_;
  if (at == Collider::kUnlisted) return;
  c.listedAt_ = Collider::kUnlisted;
  // Removing B from [A, B, C, D] puts D in place 1 and records that place in D, giving [A, D, C].
  // The last entry needs no move.
  if (at + 1 != enabled_.size()) {
    enabled_[at] = enabled_.back();
    enabled_[at]->listedAt_ = at;
  }
  enabled_.pop_back();
}

// The slot in colliders_ becomes null rather than being erased, which keeps creation order without
// shifting the list; the next step closes the holes. Contacts are taken out of pairs_ first and
// reported afterwards, because an exit callback may destroy another collider and come back into
// this method.
void Physics::remove(Collider& c) {
  unlist(c);
  auto it = std::find(colliders_.begin(), colliders_.end(), &c);
  if (it != colliders_.end()) {
    *it = nullptr;
    hasHoles_ = true;
  }
  const std::uint64_t serial = c.serial_;
  std::vector<Pair> ended;
  for (std::size_t i = 0; i < pairs_.size();) {
    if (pairs_[i].first != serial && pairs_[i].second != serial) {
      ++i;
      continue;
    }
    // Copied before the erase, which would otherwise leave nothing to report from.
    const Pair p = pairs_[i];
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
    // An enter not yet delivered this step is dropped, and no exit follows.
    bool pendingEnter = false;
    for (std::size_t k = nextEvent_; k < events_.size(); ++k)
      if (events_[k].enter && events_[k].a == p.a.get() && events_[k].b == p.b.get()) {
        events_[k].a.reset();
        events_[k].b.reset();
        pendingEnter = true;
      }
    if (!pendingEnter) ended.push_back(p);
  }
  for (const Pair& p : ended) {
    // Both sides are checked again before each call, since the first callback may have destroyed
    // either one.
    if (Collider* a = p.a.get(); a && p.b) deliver(a->gameObject(), *p.b, false);
    if (Collider* b = p.b.get(); b && p.a) deliver(b->gameObject(), *p.a, false);
  }
}

// A callback may destroy the object or the other collider, or change the component list, so both
// references, the destroying state and the size are read again on every round. A component added
// at the end during the loop is told as well. Components not active and enabled at that moment are
// skipped, for exits as for enters.
void Physics::deliver(GameObject& obj, Collider& other, bool enter) {
  const Ref<GameObject> target(&obj);
  const Ref<Collider> otherRef(&other);
  for (std::size_t i = 0;; ++i) {
    GameObject* g = target.get();
    Collider* o = otherRef.get();
    if (!g || !o || g->isDestroying() || i >= g->components().size()) return;
    Component* c = g->components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (enter)
      c->onTriggerEnter(*o);
    else
      c->onTriggerExit(*o);
  }
}

// Only a trigger makes contacts, so each awake trigger is tested against the
// usable colliders; shapes are made again only for colliders that moved.
void Physics::findPairs() {
  proxies_.clear();
  awake_.clear();
  scratch_.clear();
  for (Collider* c : enabled_) {
    if (!c->isActiveAndEnabled() || c->gameObject().isDestroying()) continue;
    if (c->isTrigger) awake_.push_back(proxies_.size());
    proxies_.push_back({c, &c->gameObject(), c->serial_, c->isTrigger});
  }
  // Leaving here keeps scratch_ empty, so fixedUpdate sees every earlier contact as ended.
  if (awake_.empty() || proxies_.size() < 2) return;
  // The inner loop reads the triggers' kept fields directly, so they are brought up to date first.
  // The other colliders are refreshed only once a trigger is really to be tested against them.
  for (const std::size_t t : awake_) proxies_[t].collider->keepShape();
  for (std::size_t i = 0; i < proxies_.size(); ++i) {
    const Proxy& q = proxies_[i];
    bool kept = false;
    for (const std::size_t t : awake_) {
      const Proxy& p = proxies_[t];
      // Two triggers meet once: from the side of the one created later.
      if (t == i || p.object == q.object || (q.trigger && p.serial > q.serial)) continue;
      if (!kept) {
        q.collider->keepShape();
        kept = true;
      }
      // The box comparison is cheap and rejects distant pairs before the exact shape test.
      if (!p.collider->keptBounds_.intersects(q.collider->keptBounds_) ||
          !shapesOverlap(p.collider->keptShape_, q.collider->keptShape_))
        continue;
      // The earlier created collider goes first, which gives a pair the same key every step and
      // makes its object the first to be told.
      const bool pFirst = p.serial < q.serial;
      const Proxy& lo = pFirst ? p : q;
      const Proxy& hi = pFirst ? q : p;
      scratch_.push_back({lo.serial, hi.serial, Ref<Collider>(lo.collider), Ref<Collider>(hi.collider)});
    }
  }
  // enabled_ has no fixed order, while the comparison of old and new contacts walks both lists in
  // step and needs them sorted.
  std::sort(scratch_.begin(), scratch_.end(),
            [](const Pair& a, const Pair& b) { return a.first != b.first ? a.first < b.first : a.second < b.second; });
}

void Physics::fixedUpdate() {
  // A callback that leads back here must not rebuild the event list and contacts still being
  // walked.
  if (delivering_) return;
  if (hasHoles_) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
    hasHoles_ = false;
  }
  findPairs();

  events_.clear();
  nextEvent_ = 0;
  const auto before = [](const Pair& a, const Pair& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  };
  // Ended contacts first, then new ones, each in pair order.
  for (int pass = 0; pass < 2; ++pass) {
    // A walk through two sorted lists. With old contacts (1,2), (3,5) and new ones (1,2), (2,4),
    // the first pass finds (3,5) gone and queues its exit, the second finds (2,4) unknown and
    // queues its enter; (1,2) is in both and gives nothing.
    const std::vector<Pair>& from = pass == 0 ? pairs_ : scratch_;
    const std::vector<Pair>& against = pass == 0 ? scratch_ : pairs_;
    std::size_t j = 0;
    for (const Pair& p : from) {
      while (j < against.size() && before(against[j], p)) ++j;
      const bool kept = j < against.size() && !before(p, against[j]);
      if (!kept) events_.push_back({pass == 1, p.a, p.b});
    }
  }
  // Swapped before any callback runs, so a collider destroyed by one finds its present contacts in
  // pairs_ and can end them.
  pairs_.swap(scratch_);

  delivering_ = true;
  while (nextEvent_ < events_.size()) {
    // The event is copied and the index moved on before delivery. remove() clears only enters from
    // nextEvent_ onward, so a collider destroyed during its own enter counts as already announced
    // and gets an exit.
    const Event e = events_[nextEvent_++];
    if (Collider* a = e.a.get(); a && e.b) deliver(a->gameObject(), *e.b, e.enter);
    if (Collider* b = e.b.get(); b && e.a) deliver(b->gameObject(), *e.a, e.enter);
  }
  delivering_ = false;
  events_.clear();
  nextEvent_ = 0;
}

// Expects a unit direction. The cheap filters run before the shape is refreshed, and out is
// written only on a hit, so a failed test leaves the caller's value alone.
bool Physics::hitTest(Collider& c, const Ray& ray, float maxDistance, int layerMask, bool withTriggers,
                      RaycastHit& out) const {
  if (!c.isActiveAndEnabled() || c.gameObject().isDestroying()) return false;
  if (c.isTrigger && !withTriggers) return false;
  if (!inMask(c.gameObject().layer(), layerMask)) return false;
  const ColliderShape& shape = c.keptShape();
  float t = 0.f;
  glm::vec3 normal{0.f};
  const bool hit = shape.kind == ColliderShape::Kind::Box ? rayBox(shape, ray.origin, ray.direction, t, normal)
                                                          : rayRound(shape, ray.origin, ray.direction, t, normal);
  // A hit at exactly maxDistance counts, and an infinite maximum accepts any distance.
  if (!hit || t > maxDistance) return false;
  out = {&c, ray.getPoint(t), normal, t};
  return true;
}

namespace {
// A unit-direction copy of the query ray; false (logged) for a ray that cannot be cast.
bool prepareRay(const Ray& in, float maxDistance, Ray& out) {
  const float length = glm::length(in.direction);
  // Written as a negated comparison so that a NaN length fails as well. Adding the origin's parts
  // tests all three at once, since one NaN or infinity makes the sum non-finite.
  if (!(length > kEps) || !std::isfinite(length) || !std::isfinite(in.origin.x + in.origin.y + in.origin.z)) {
    log().warn("raycast: invalid ray ({}, {}, {}) -> ({}, {}, {}) ignored", in.origin.x, in.origin.y, in.origin.z,
               in.direction.x, in.direction.y, in.direction.z);
    return false;
  }
  if (std::isnan(maxDistance) || maxDistance < 0.f) {
    log().warn("raycast: invalid maximum distance {} ignored", maxDistance);
    return false;
  }
  // Normalising makes hit distances world units whatever length the caller gave: (0, 0, 5) becomes
  // (0, 0, 1).
  out = {in.origin, in.direction / length};
  return true;
}
}  // namespace

bool Physics::raycast(const Ray& ray, float maxDistance, RaycastHit& out, int layerMask, QueryTriggers triggers) const {
  // Cleared first, so an invalid ray or a miss leaves an empty hit rather than an old one.
  out = {};
  Ray unit;
  if (!prepareRay(ray, maxDistance, unit)) return false;
  const bool withTriggers =
      triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers);
  RaycastHit hit;
  // Walks all registered colliders in creation order; as only a strictly nearer hit replaces the
  // best, ties stay with the earlier one.
  for (Collider* c : colliders_)
    if (c && hitTest(*c, unit, maxDistance, layerMask, withTriggers, hit) && (!out || hit.distance < out.distance))
      out = hit;
  return static_cast<bool>(out);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggers triggers) const {
  std::vector<RaycastHit> hits;
  Ray unit;
  if (!prepareRay(ray, maxDistance, unit)) return hits;
  const bool withTriggers =
      triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers);
  RaycastHit hit;
  for (Collider* c : colliders_)
    if (c && hitTest(*c, unit, maxDistance, layerMask, withTriggers, hit)) hits.push_back(hit);
  // A stable sort keeps hits at equal distance in creation order, matching the choice raycast
  // makes.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// --- 2D colliders --------------------------------------------------------------

void Collider2D::awake() {
  Physics2D& p = world().service<Physics2D>();
  serial_ = p.nextSerial_++;
  p.colliders_.push_back(this);
}

void Collider2D::onDestroy() {
  // Serials start at 1, so 0 means awake never ran and there is no entry to take out.
  if (serial_ == 0) return;
  if (Physics2D* p = world().findService<Physics2D>())
    p->colliders_.erase(std::remove(p->colliders_.begin(), p->colliders_.end(), this), p->colliders_.end());
}

void Collider2D::reportBadShape(const char* what) const {
  if (reported_) return;
  reported_ = true;
  log().error("2D collider on '{}': {}, it holds no point", name(), what);
}

Bounds Collider2D::bounds() const {
  // There is no kept outline in 2D: each query rebuilds it from the present transform and
  // settings.
  buildOutline();
  const float z = transform().position().z;
  if (circle_) return {glm::vec3(circleCenter_, z), glm::vec3(circleRadius_, circleRadius_, 0.f)};
  // A box or polygon with bad settings has no outline and shrinks to a point at the object's
  // position.
  if (outline_.empty()) return {transform().position(), glm::vec3(0.f)};
  glm::vec2 lo = outline_[0], hi = outline_[0];
  for (const glm::vec2& p : outline_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Bounds::fromMinMax(glm::vec3(lo, z), glm::vec3(hi, z));
}

// Counts how many edges a line running right from the point crosses; an odd number means inside.
// For (1, 1) in a square from 0 to 2, only the right edge lies further along, so the count is 1.
bool Collider2D::outlineContains(const glm::vec2& p) const {
  if (circle_) return glm::dot(p - circleCenter_, p - circleCenter_) <= circleRadius_ * circleRadius_;
  const std::size_t n = outline_.size();
  if (n < 3) return false;
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const glm::vec2& a = outline_[i];
    const glm::vec2& b = outline_[j];
    // Treating the upper and lower ends differently counts a vertex at the point's height once
    // where the outline passes through it. It also skips level edges, which would divide by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

bool Collider2D::overlapPoint(const glm::vec2& worldPoint) const {
  buildOutline();
  return outlineContains(worldPoint);
}

bool Collider2D::raycast(const glm::vec2& origin, const glm::vec2& dir, float maxDistance, float& distance,
                         glm::vec2& normal) const {
  buildOutline();
  // Tested first, so a start inside is a hit whatever the maximum distance, with the normal facing
  // back along the ray.
  if (outlineContains(origin)) {
    distance = 0.f;
    normal = -dir;
    return true;
  }
  float best = std::numeric_limits<float>::infinity();
  if (circle_) {
    const glm::vec2 m = origin - circleCenter_;
    const float b = glm::dot(m, dir);
    const float disc = b * b - (glm::dot(m, m) - circleRadius_ * circleRadius_);
    // The origin is known to be outside here, so a positive b means the ray moves away, and
    // otherwise the nearer root lies ahead.
    if (b > 0.f || disc < 0.f) return false;
    best = -b - std::sqrt(disc);
    normal = glm::normalize(origin + dir * best - circleCenter_);
  } else {
    const std::size_t n = outline_.size();
    for (std::size_t i = 0; n >= 3 && i < n; ++i) {
      const glm::vec2& a = outline_[i];
      const glm::vec2 edge = outline_[(i + 1) % n] - a;
      const float denom = cross2(dir, edge);
      if (std::fabs(denom) < kEps) continue;
      const glm::vec2 w = a - origin;
      // Solves origin + t dir = a + u edge. From (0, 0) along (1, 0), with a = (3, -1) and edge
      // (0, 2): denom = 2, t = 6 / 2 = 3 and u = 1 / 2, so the edge is hit at its middle, 3 units
      // away.
      const float t = cross2(w, edge) / denom;
      const float u = cross2(w, dir) / denom;
      if (t < 0.f || u < 0.f || u > 1.f || t >= best) continue;
      best = t;
      glm::vec2 side = glm::normalize(glm::vec2(edge.y, -edge.x));
      // Turned to face the ray, so the result does not depend on whether the outline runs
      // clockwise. A mirroring scale reverses that order.
      normal = glm::dot(side, dir) > 0.f ? -side : side;
    }
  }
  if (!std::isfinite(best) || best > maxDistance) return false;
  distance = best;
  return true;
}

void BoxCollider2D::buildOutline() const {
  circle_ = false;
  outline_.clear();
  if (!validLength(size.x) || !validLength(size.y)) {
    reportBadShape("negative or non-finite size");
    return;
  }
  const glm::mat4 m = transform().localToWorldMatrix();
  const glm::vec2 h = size * 0.5f;
  // The corners go round the box in order, since neighbours in the list are joined as edges. Each
  // passes through the full matrix, so rotation and uneven scale shape the outline.
  outline_.push_back(applyXY(m, offset + glm::vec2(-h.x, -h.y)));
  outline_.push_back(applyXY(m, offset + glm::vec2(h.x, -h.y)));
  outline_.push_back(applyXY(m, offset + glm::vec2(h.x, h.y)));
  outline_.push_back(applyXY(m, offset + glm::vec2(-h.x, h.y)));
}

void CircleCollider2D::buildOutline() const {
  circle_ = true;
  outline_.clear();
  circleCenter_ = applyXY(transform().localToWorldMatrix(), offset);
  circleRadius_ = 0.f;
  if (!validLength(radius)) {
    reportBadShape("negative or non-finite radius");
    return;
  }
  const glm::vec3 scale = transform().lossyScale();
  // A circle stays a circle under uneven scale: radius 0.5 with scale (2, -3) becomes 1.5.
  circleRadius_ = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

void PolygonCollider2D::buildOutline() const {
  circle_ = false;
  outline_.clear();
  if (points.size() < 3) {
    reportBadShape("fewer than three outline points");
    return;
  }
  const glm::mat4 m = transform().localToWorldMatrix();
  for (const glm::vec2& p : points) outline_.push_back(applyXY(m, offset + p));
}

// --- Physics2D -----------------------------------------------------------------

Physics2D::Physics2D(World&) { colliders_.reserve(256); }

bool Physics2D::usable(const Collider2D& c, int layerMask) const {
  return c.isActiveAndEnabled() && !c.gameObject().isDestroying() && inMask(c.gameObject().layer(), layerMask);
}

// A strict order: the higher sortingOrder, then the smaller z, then the earlier serial. Serials
// differ between registered colliders, so two of them never tie.
bool Physics2D::above(const Collider2D& a, const Collider2D& b) {
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  const float za = a.transform().position().z, zb = b.transform().position().z;
  if (za != zb) return za < zb;
  return a.serial_ < b.serial_;
}

Collider2D* Physics2D::overlapPoint(const glm::vec2& point, int layerMask) const {
  Collider2D* best = nullptr;
  // The layer and state filter comes first, so no outline is built for a collider that cannot be
  // chosen.
  for (Collider2D* c : colliders_)
    if (usable(*c, layerMask) && c->overlapPoint(point) && (!best || above(*c, *best))) best = c;
  return best;
}

RaycastHit2D Physics2D::raycast2D(const glm::vec2& origin, const glm::vec2& direction, float maxDistance,
                                  int layerMask) const {
  RaycastHit2D best;
  const float length = glm::length(direction);
  if (!std::isfinite(length) || std::isnan(maxDistance) || maxDistance < 0.f) {
    log().warn("raycast2D: invalid direction ({}, {}) or distance {} ignored", direction.x, direction.y, maxDistance);
    return best;
  }
  // With no direction to follow this becomes a point query: point is set to the origin even when
  // no collider is found, so a hit is told by collider, not by point.
  if (length <= kEps) {
    best.collider = overlapPoint(origin, layerMask);
    best.point = origin;
    return best;
  }
  const glm::vec2 dir = direction / length;
  float distance = 0.f;
  glm::vec2 normal{0.f};
  for (Collider2D* c : colliders_) {
    if (!usable(*c, layerMask) || !c->raycast(origin, dir, maxDistance, distance, normal)) continue;
    // Exact equality matters most for rays starting inside several colliders: all report 0, and
    // above() picks the topmost.
    if (best && (distance > best.distance || (distance == best.distance && !above(*c, *best.collider)))) continue;
    best = {c, origin + dir * distance, normal, distance};
  }
  return best;
}

}  // namespace engine
