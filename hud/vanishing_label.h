#pragma once
// VanishingLabel, the tower's combo label: "X " and the combo value shown at a
// world point, rising from `originPos` to `finalPos`, growing to 1.5 and fading
// out in one second.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class MeshRenderer;
class TextMesh;
}  // namespace engine

class VanishingLabel : public engine::Component {
 public:
  static constexpr float kSeconds = 1.f;
  /// Seconds after which both texts are made transparent, cut short or not.
  static constexpr float kResetSeconds = 1.1f;

  /// Each carries a text mesh and a mesh renderer.
  engine::Ref<engine::GameObject> textLabel;
  engine::Ref<engine::GameObject> shadowLabel;
  /// Parent of the two texts; the part that moves and grows.
  engine::Ref<engine::GameObject> textContainer;
  engine::Ref<engine::GameObject> originPos;
  engine::Ref<engine::GameObject> finalPos;

  /// Nothing for a value below 1; a new call restarts a running label.
  void playVanishingLabel(const glm::vec3& showPosition, int labelValue);
  engine::Routine resetCoroutine();

 private:
  /// The text's alpha follows its material's as that fades.
  void followFade(int text) const;

  engine::Ref<engine::TextMesh> fadingMesh_[2];
  engine::Ref<engine::MeshRenderer> fadingRenderer_[2];
  float ownAlpha_[2] = {1.f, 1.f};  ///< the text's and the shadow's alpha at full show
  bool ownAlphaRead_ = false;
  engine::RoutineHandle reset_;
};
