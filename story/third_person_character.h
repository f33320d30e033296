#pragma once
// ThirdPersonCharacter: what the room's persons and the cat share: walking
// to a point or to a prop's stand point on the room's floor, the route check
// that reports the arrival once, and the turn toward the way it walks.
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/navigation.h"
#include "engine/routine.h"

class ThirdPersonCharacter : public engine::Component {
 public:
  /// A walk still under way after this long ends where the character
  /// stands, so that no scene waits on an arrival for ever (seconds).
  static constexpr float kRouteTimeout = 20.f;

  /// The character as the story numbers it: 2 Zazor, 3 Revera, 4 Dizaro,
  /// 5 Vozov, 6 the cat Ravav, any other Redazerer.
  int npcID = 1;
  float speed = 1.3f;
  engine::NavAgent myAgent;
  glm::vec3 lookAtDirection{0.f};
  float turnAmount = 0.f;
  float forwardAmount = 0.f;

  /// The stand point a prop offers this character, none when its list of
  /// `count` points is too short.
  static std::optional<std::size_t> standPointIndex(int npcID, bool reveraLoaded, std::size_t count);
  /// The turn toward a move in the character's own axes (radians, signed).
  static float turnFrom(const glm::vec3& localMove);

  void setFloor(const engine::NavFloor* floor) { myAgent.setFloor(floor); }
  /// Walks to `target` and then faces `lookAt`; none when there is no way.
  ThirdPersonCharacter* SetTarget(const glm::vec3& target, const glm::vec3& lookAt);
  /// Walks to this character's stand point among `helpers`; none (no walk)
  /// when the list lacks it or it cannot be reached.
  ThirdPersonCharacter* SetTarget(const std::vector<glm::vec3>& helpers, bool reveraLoaded, const glm::vec3& lookAt);
  /// The arrival callback, replacing a pending one.
  void OnCompleteDestinationReached(std::function<void()> completeAction) { OnCompleteAction = std::move(completeAction); }
  bool IsCharacterWalking() const { return walking_; }

  void update() override;
  void onDisable() override;

 protected:
  virtual void DestinationReached();

 private:
  engine::Routine CheckRoute();
  std::function<void()> OnCompleteAction;
  engine::RoutineHandle route_;
  bool walking_ = false;
};
