#pragma once
// Walking in a room: a floor polygon with the props' footprints as obstacles
// (`NavFloor`), and agents that find a path of corners over it and follow it
// on game time (`NavAgent`). The floor lies in the x-z plane; heights are
// kept as given. Paths run along the obstacles' corners, pushed out by the
// agent's radius, so the same query always gives the same corners.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class NavFloor {
 public:
  /// The walkable outline, corners in order (either winding).
  void setOutline(std::vector<glm::vec2> outline);
  /// A prop's footprint, an axis-aligned box from `min` to `max` (x, z).
  void addObstacle(glm::vec2 min, glm::vec2 max);
  void clearObstacles() { obstacles_.clear(); }

  /// Inside the outline and outside every obstacle grown by `radius`.
  bool walkable(glm::vec2 p, float radius = 0.f) const;
  /// The corners from `from` to `to`, both included; none when `to` cannot
  /// be reached (outside the floor, inside a prop).
  std::optional<std::vector<glm::vec2>> findPath(glm::vec2 from, glm::vec2 to, float radius) const;

 private:
  struct Box {
    glm::vec2 min, max;
  };
  bool clear(glm::vec2 a, glm::vec2 b, float radius) const;

  std::vector<glm::vec2> outline_;
  std::vector<Box> obstacles_;
};

class NavAgent {
 public:
  float speed = 1.3f;            ///< units per second
  float stoppingDistance = 0.f;  ///< stops this far before the destination
  float radius = 0.25f;

  void setFloor(const NavFloor* floor) { floor_ = floor; }
  void warp(const glm::vec3& position);
  const glm::vec3& position() const { return position_; }

  /// Plans the way to `target`; false (and no path) when there is none.
  bool SetDestination(const glm::vec3& target);
  const glm::vec3& destination() const { return destination_; }
  bool hasPath() const { return !corners_.empty(); }
  /// The path's corners still ahead, the next first.
  const std::vector<glm::vec3>& corners() const { return corners_; }
  /// Along the path; 0 without one.
  float remainingDistance() const;
  /// Toward the next corner at `speed`; zero when stopped, arrived or pathless.
  glm::vec3 desiredVelocity() const;
  bool isStopped = false;
  /// Halts where it stands, keeping the path (a later `resume` goes on).
  void Stop() { isStopped = true; }
  void resume() { isStopped = false; }
  void ResetPath();
  /// Walks `dt` seconds of game time; the path ends within the stopping distance.
  void tick(float dt);

 private:
  const NavFloor* floor_ = nullptr;
  glm::vec3 position_{0.f};
  glm::vec3 destination_{0.f};
  std::vector<glm::vec3> corners_;
};

}  // namespace engine
