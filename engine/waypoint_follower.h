#pragma once
// Moves its object through a list of way-points at a constant speed (world
// units per second of game time), in straight segments. Each way-point is a
// scene object whose current world position is read every frame, so points on
// a turning parent stay valid. Arriving at a point raises one event with the
// point's index; stopping, rewinding and the rotation locks are the caller's.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class GameObject;

class WaypointFollower : public Component {
 public:
  using PointRef = Ref<GameObject>;
  /// Called once per way-point reached, with its index in the list.
  using ReachedFn = std::function<void(int index)>;

  /// Replaces the point list, stops and rewinds to the first point.
  void setPoints(std::vector<PointRef> points);
  const std::vector<PointRef>& points() const { return points_; }
  void setSpeed(float unitsPerSecond) { speed_ = unitsPerSecond > 0.f ? unitsPerSecond : 0.f; }
  float speed() const { return speed_; }
  void setOnPointReached(ReachedFn fn) { onReached_ = std::move(fn); }

  void play();
  void stop() { running_ = false; }
  /// The next point to head for becomes the first one (the object stays where it is).
  void rewind() { target_ = 0; }
  bool running() const { return running_; }
  /// Index of the point being headed for; equals the point count when done.
  int targetIndex() const { return target_; }

  /// While moving the object turns to face its direction of travel; a locked
  /// axis keeps its current Euler angle. With X and Y locked it never pitches
  /// or turns.
  void lockRotation(bool x, bool y, bool z) { lockX_ = x, lockY_ = y, lockZ_ = z; }
  bool lockedX() const { return lockX_; }
  bool lockedY() const { return lockY_; }
  bool lockedZ() const { return lockZ_; }

  void update() override;

 private:
  void face(const glm::vec3& direction);

  std::vector<PointRef> points_;
  ReachedFn onReached_;
  float speed_ = 1.f;
  int target_ = 0;
  unsigned generation_ = 0;  ///< changes when the list is replaced inside an event
  bool running_ = false;
  bool lockX_ = false, lockY_ = false, lockZ_ = false;
};

}  // namespace engine
