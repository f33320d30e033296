#include "story/third_person_character.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"

std::optional<std::size_t> ThirdPersonCharacter::standPointIndex(int npcID, bool reveraLoaded, std::size_t count) {
  std::size_t index = 0;
  switch (npcID) {
    case 3: index = 1; break;                    // Revera
    case 2: index = reveraLoaded ? 2 : 1; break;  // Zazor stands beside Revera
    case 4: case 5: index = 2; break;            // Dizaro, Vozov
    default: index = 0; break;                   // Redazerer, Ravav
  }
  if (index >= count) return std::nullopt;
  return index;
}

float ThirdPersonCharacter::turnFrom(const glm::vec3& m) {
  // atan2 keeps a sideways move (z = 0) defined.
  return m.x == 0.f && m.z == 0.f ? 0.f : std::atan2(m.x, m.z);
}

ThirdPersonCharacter* ThirdPersonCharacter::SetTarget(const glm::vec3& target, const glm::vec3& lookAt) {
  lookAtDirection = lookAt;
  stopCoroutine(route_);
  myAgent.warp(gameObject().transform().position());
  if (!myAgent.SetDestination(target)) {
    walking_ = false;
    return nullptr;
  }
  walking_ = true;
  route_ = startCoroutine(CheckRoute());
  return this;
}

ThirdPersonCharacter* ThirdPersonCharacter::SetTarget(const std::vector<glm::vec3>& helpers, bool reveraLoaded,
                                                      const glm::vec3& lookAt) {
  const auto i = standPointIndex(npcID, reveraLoaded, helpers.size());
  if (!i) return nullptr;
  return SetTarget(helpers[*i], lookAt);
}

engine::Routine ThirdPersonCharacter::CheckRoute() {
  co_await engine::waitSeconds(0.1f);
  float waited = 0.1f;
  while (myAgent.hasPath() && waited < kRouteTimeout) {
    co_await engine::nextFrame();
    waited += world().deltaTime();
  }
  if (myAgent.hasPath()) {
    engine::log().info("character {}: the walk did not end in {} s; it ends here", npcID, kRouteTimeout);
    myAgent.ResetPath();
  }
  DestinationReached();
}

void ThirdPersonCharacter::update() {
  if (!walking_) return;
  const glm::vec3 before = myAgent.position();
  myAgent.speed = speed;
  myAgent.tick(world().deltaTime());
  const glm::vec3 move = myAgent.position() - before;
  turnAmount = turnFrom(move);
  forwardAmount = std::sqrt(move.x * move.x + move.z * move.z) > 0.f ? 1.f : 0.f;
  gameObject().transform().setPosition(myAgent.position());
}

void ThirdPersonCharacter::DestinationReached() {
  walking_ = false;
  forwardAmount = 0.f;
  auto done = std::move(OnCompleteAction);
  OnCompleteAction = nullptr;
  if (done) done();
}

void ThirdPersonCharacter::onDisable() {
  // Hidden: the walk and its pending callback are dropped.
  stopCoroutine(route_);
  myAgent.ResetPath();
  walking_ = false;
  OnCompleteAction = nullptr;
}
