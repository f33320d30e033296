#pragma once
// The character pointer beside the tower: an arrow and the character's
// portrait that keep the character's height and stand at whichever of two
// side pivots is nearer to it; the portrait pulses.
#include <memory>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

class Neddle : public engine::Component {
 public:
  static constexpr float kPulseSeconds = 0.5f;  ///< one punch of the scale
  static constexpr float kPauseSeconds = 1.f;   ///< before every punch

  engine::Ref<engine::GameObject> arrow;     ///< local z turn 180 on the left, 0 on the right
  engine::Ref<engine::GameObject> portrait;  ///< its renderer shows the character's portrait
  engine::Ref<engine::GameObject> targetToFollow;
  /// The character followed; the character side binds it with its portrait.
  engine::Ref<engine::Component> npcToFollow;
  std::shared_ptr<engine::Material> portraitMaterial;
  engine::Ref<engine::GameObject> leftPivot, rightPivot;
  bool left = false;
  bool neddleIsOn = true;
  float extraX = 0.f;  ///< inset from the pivot, local units

  void start() override;
  void update() override;
  void needleOn();
  void needleOff();

 private:
  engine::Routine pulse();
};
