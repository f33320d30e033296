#pragma once
// CharacterDialog: a room person's speech bubble. On its first frame it takes
// its animator and moves under the "NPCManager" object, keeping its place in
// the world, so it stays where it was shown while the person walks on. It
// speaks only while the player has control of the home; a line asked for
// before the first frame waits for it.
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Text;
class TextMesh;
}
class NPCManager;

class CharacterDialog : public engine::Component {
 public:
  /// The bubble sits in front of the room.
  static constexpr float kDepth = -10.f;

  engine::Ref<engine::Text> m_dialogText;
  /// The bubble's words in the room, empty while hidden.
  engine::Ref<engine::TextMesh> m_dialogMesh;
  engine::Ref<engine::Animator> myAnimator;

  void start() override;
  void Move(const glm::vec3& position);
  void ShowDialog(const std::string& message, const glm::vec3& position);
  void HideDialog();
  bool shown() const;

 private:
  NPCManager* manager() const;
  struct Pending {
    std::string message;
    glm::vec3 position;
  };
  std::optional<Pending> pending_;
  bool started_ = false;
};
