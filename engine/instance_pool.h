#pragma once
// Instances of one template kept for reuse, so frames that keep showing and
// hiding the same kind of object (selection marks, effects) make none anew
// once the pool has met the most they need at once.
//
//   GameObject* mark = pool.take(world, *markTemplate);   // woken or made
//   pool.give(*mark);                                     // rests, inactive
//   pool.prepare(world, *markTemplate, 32);               // when the scene is built
//
// A taken instance has the pose a new one would have: the template's own pose,
// or the local pose asked for (a new one is a root, so it is also its world
// pose). The template's own pose is read off the first instance made without
// a pose; until then a take without one makes a new instance. A resting instance stays where it was given back, under the same
// parent, and drops out of the pool if that parent goes. With a limit, once
// that many instances are out and none rests, take() hands out again the one
// taken longest ago, restarted (disabled and enabled again). A pool serves one
// template; asked for another, it starts again from nothing for that one.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object.h"

namespace engine {

class GameObject;
class World;
struct Template;

class InstancePool {
 public:
  /// `limit` 0: every take beyond the resting ones makes a new instance.
  explicit InstancePool(std::size_t limit = 0) : limit_(limit) { out_.reserve(limit); }

  /// Makes instances until `count` rest, so the first takes make none (a
  /// scene builder calls it).
  void prepare(World& world, const Template& t, std::size_t count);

  GameObject* take(World& world, const Template& t);
  GameObject* take(World& world, const Template& t, const glm::vec3& localPosition, const glm::quat& localRotation);
  /// Deactivates it and keeps it for the next take.
  void give(GameObject& obj);
  std::size_t restingCount() const { return resting_.size(); }

 private:
  struct Pose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
  };
  /// A pool asked for another template forgets the instances of the last.
  void bind(const Template& t);
  GameObject* reuse(const Pose& pose);
  GameObject* make(World& world, const Template& t, const Pose* pose);
  void remember(GameObject& obj);

  std::size_t limit_;
  const Template* template_ = nullptr;
  std::vector<Ref<GameObject>> resting_;
  std::vector<Ref<GameObject>> out_;  ///< with a limit: the instances handed out, oldest at `next_`
  std::size_t next_ = 0;
  Pose made_;  ///< the template's own pose, read off the first instances made
  bool knowsPose_ = false;   ///< position and rotation, known once one is made without a pose
  bool knowsScale_ = false;  ///< known once any is made
};

}  // namespace engine
