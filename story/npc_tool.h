#pragma once
// NPCTool: a tool a room character holds or puts down during a task (hammer,
// sponge, duster, tool box, bath set, the cat's bowl). It pops into view and
// shrinks away with a tap; the bowl shows and hides its food. The size it
// grows back to is the template's, kept the first time, so a tool or food
// shown again while shrunk or half grown still comes back whole.
#include <optional>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Animator;
}

class NPCTool : public engine::Component {
 public:
  glm::vec3 initialScale{1.f};
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> catFood;

  void Show();
  void Hide();
  void ShowFood();
  void HideFood();
  void SetPosition(const engine::GameObject& target, const glm::vec3& targetOffsetPosition);

 private:
  void tap();
  std::optional<glm::vec3> foodScale_;
  bool scaleKept_ = false;
};
