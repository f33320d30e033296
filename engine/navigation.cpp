/*
 * Plans routes over a flat floor and moves agents along them. A query tries the straight segment
 * first, then runs A* over start, goal and the box corners pushed out by the radius, testing edges
 * only when they would shorten a route. The agent stores the corners after its own position, and a
 * tick spends its walking distance on them, erasing those it reaches; an empty list means no path.
 * Geometry is 2D, with the second component holding world z. The agent keeps a bare pointer to the
 * floor, which must outlive its use, and later obstacle changes do not alter a path already
 * planned.
 */
#include "engine/navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <glm/geometric.hpp>

namespace engine {
namespace {

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

/// Whether the open segments ab and cd cross (touching ends do not count).
bool crosses(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  // The first pair tells on which side of ab the points c and d lie, the second does the same for
  // a and b against cd. Both pairs need opposite signs beyond e, so sliding along an outline edge
  // does not count as crossing it.
  const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
  const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  constexpr float e = 1e-6f;
  return ((d1 > e && d2 < -e) || (d1 < -e && d2 > e)) && ((d3 > e && d4 < -e) || (d3 < -e && d4 > e));
}

bool insidePolygon(const std::vector<glm::vec2>& poly, glm::vec2 p) {
  bool in = false;
  // Even-odd rule: a ray toward +x flips the flag at each edge it meets. The half-open test on y
  // skips horizontal edges, so the division never sees zero, and counts a shared vertex once.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const glm::vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

/// Whether segment ab passes through the open box.
bool throughBox(glm::vec2 a, glm::vec2 b, glm::vec2 lo, glm::vec2 hi) {
  // Slab clipping of the segment against the box shrunk by a hair, so a
  // path along an edge or through a corner is clear.
  constexpr float e = 1e-4f;
  lo += glm::vec2(e);
  hi -= glm::vec2(e);
  float t0 = 0.f, t1 = 1.f;
  const glm::vec2 d = b - a;
  for (int k = 0; k < 2; ++k) {
    // Parallel to this axis's slab: the segment is either outside it for its whole length or not
    // limited by it, and dividing would blow up.
    if (std::fabs(d[k]) < 1e-9f) {
      if (a[k] <= lo[k] || a[k] >= hi[k]) return false;
      continue;
    }
    float ta = (lo[k] - a[k]) / d[k], tb = (hi[k] - a[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 >= t1) return false;
  }
  return true;
}

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

}  // namespace

void NavFloor::setOutline(std::vector<glm::vec2> outline) { outline_ = std::move(outline); }

void NavFloor::addObstacle(glm::vec2 min, glm::vec2 max) {
  obstacles_.push_back({glm::min(min, max), glm::max(min, max)});
}

bool NavFloor::walkable(glm::vec2 p, float radius) const {
  if (outline_.size() < 3 || !insidePolygon(outline_, p)) return false;
  // The comparisons are strict, so a point exactly on a grown border is still walkable.
  for (const Box& b : obstacles_)
    if (p.x > b.min.x - radius && p.x < b.max.x + radius && p.y > b.min.y - radius && p.y < b.max.y + radius)
      return false;
  return true;
}

bool NavFloor::clear(glm::vec2 a, glm::vec2 b, float radius) const {
  for (std::size_t i = 0, j = outline_.size() - 1; i < outline_.size(); j = i++)
    if (crosses(a, b, outline_[j], outline_[i])) return false;
  // A segment can join two outline vertices across a notch without crossing an edge; its midpoint
  // then lies outside. The radius widens only the boxes, not the outline.
  if (!insidePolygon(outline_, (a + b) * 0.5f)) return false;
  for (const Box& o : obstacles_)
    if (throughBox(a, b, o.min - glm::vec2(radius), o.max + glm::vec2(radius))) return false;
  return true;
}

std::optional<std::vector<glm::vec2>> NavFloor::findPath(glm::vec2 from, glm::vec2 to, float radius) const {
  if (!walkable(to, radius) || outline_.size() < 3) return std::nullopt;
  if (clear(from, to, radius)) return std::vector<glm::vec2>{from, to};
  // The graph: start, goal and every grown corner that stands on the floor.
  std::vector<glm::vec2> nodes{from, to};
  // The extra hair puts a box's own corners strictly outside its grown border, so rounding does
  // not make walkable reject them.
  const float grow = radius + 1e-3f;
  for (const Box& o : obstacles_)
    for (const glm::vec2 c : {glm::vec2(o.min.x - grow, o.min.y - grow), glm::vec2(o.max.x + grow, o.min.y - grow),
                              glm::vec2(o.max.x + grow, o.max.y + grow), glm::vec2(o.min.x - grow, o.max.y + grow)})
      if (walkable(c, radius)) nodes.push_back(c);
  const std::size_t n = nodes.size();
  std::vector<float> dist(n, std::numeric_limits<float>::infinity());
  // The value n means no predecessor; node 0 is the start and node 1 the goal.
  std::vector<std::size_t> prev(n, n);
  using Item = std::pair<float, std::size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[0] = 0.f;
  open.push({glm::distance(from, to), 0});
  while (!open.empty()) {
    const auto [f, u] = open.top();
    open.pop();
    if (u == 1) break;
    // Improved nodes are pushed again instead of updated, so an entry whose cost exceeds the
    // node's current distance is stale.
    if (f - glm::distance(nodes[u], to) > dist[u] + 1e-5f) continue;
    for (std::size_t v = 1; v < n; ++v) {
      if (v == u) continue;
      const float d = dist[u] + glm::distance(nodes[u], nodes[v]);
      // The cheap distance test comes first because clear walks the whole outline and all boxes.
      if (d >= dist[v] || !clear(nodes[u], nodes[v], radius)) continue;
      dist[v] = d;
      prev[v] = u;
      open.push({d + glm::distance(nodes[v], to), v});
    }
  }
  if (prev[1] == n) return std::nullopt;
  std::vector<glm::vec2> path;
  for (std::size_t v = 1; v != n; v = prev[v]) {
    path.push_back(nodes[v]);
    if (v == 0) break;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

void NavAgent::warp(const glm::vec3& position) {
  position_ = position;
  corners_.clear();
}

bool NavAgent::SetDestination(const glm::vec3& target) {
  destination_ = target;
  corners_.clear();
  // A new destination also lifts an earlier Stop, even when planning then fails.
  isStopped = false;
  if (!floor_) return false;
  const auto path = floor_->findPath(flat(position_), flat(target), radius);
  if (!path) return false;
  // Index 0 is the agent's own position and is left out.
  for (std::size_t i = 1; i < path->size(); ++i) corners_.push_back({(*path)[i].x, target.y, (*path)[i].y});
  // Already close enough: the call succeeds, yet hasPath is false.
  if (remainingDistance() <= stoppingDistance) corners_.clear();
  return true;
}

float NavAgent::remainingDistance() const {
  float d = 0.f;
  glm::vec2 at = flat(position_);
  for (const glm::vec3& c : corners_) {
    d += glm::distance(at, flat(c));
    at = flat(c);
  }
  return d;
}

glm::vec3 NavAgent::desiredVelocity() const {
  if (isStopped || corners_.empty()) return glm::vec3(0.f);
  const glm::vec2 to = flat(corners_.front()) - flat(position_);
  const float len = glm::length(to);
  if (len < 1e-6f) return glm::vec3(0.f);
  return glm::vec3(to.x / len, 0.f, to.y / len) * speed;
}

void NavAgent::ResetPath() { corners_.clear(); }

void NavAgent::tick(float dt) {
  if (isStopped) return;
  float step = speed * dt;
  while (step > 0.f && !corners_.empty()) {
    const float left = remainingDistance() - stoppingDistance;
    if (left <= step) {
      // The last stretch: stop short of the destination by the stopping distance.
      const glm::vec2 dir = flat(corners_.back()) - flat(position_);
      // Only a single remaining corner allows the straight cut. With a step of 0.65, a stopping
      // distance of 0.2 and the corner 0.7 away, left is 0.5 and the agent halts 0.2 short.
      if (corners_.size() == 1 && glm::length(dir) > 1e-6f) {
        const glm::vec2 p = flat(position_) + dir * (std::max(0.f, left) / glm::length(dir));
        position_ = {p.x, position_.y, p.y};
        corners_.clear();
        return;
      }
    }
    const glm::vec2 to = flat(corners_.front()) - flat(position_);
    const float len = glm::length(to);
    if (len <= step) {
      position_ = {corners_.front().x, position_.y, corners_.front().z};
      corners_.erase(corners_.begin());
      // The unused distance carries over to the next corner, so a long tick does not lose ground
      // at turns.
      step -= len;
    } else {
      const glm::vec2 p = flat(position_) + to * (step / len);
      position_ = {p.x, position_.y, p.y};
      step = 0.f;
    }
    if (!corners_.empty() && remainingDistance() <= stoppingDistance) corners_.clear();
  }
}

}  // namespace engine
