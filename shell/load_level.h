#pragma once
// LoadLevel: a level button. It starts its level when that level is at most
// one above the highest reached and a life (or an infinite-lives period) is
// there, after taking the stock of each armed pre-level booster; a level
// started from the home takes its life, as one from the level-start window does.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"

namespace engine {
class Text;
}

class LoadLevel : public engine::Component {
 public:
  float yPos = 0.f;
  engine::Ref<engine::GameObject> load;
  engine::Ref<engine::Text> txtLvl;
  engine::Ref<engine::GameObject> buttonAddLife;
  engine::Ref<engine::GameObject> closethis;  ///< not used
  int numberLvl = 0;  ///< the level the button starts
  int maxLevel = 77;  ///< copied from the controller at every press

  /// `numberLvl` becomes the controller's level.
  void SetLevel();
  /// The button's press; true when it starts (or plays again) a level.
  bool click();
};
