#pragma once
// What the tower and the HUD ask of the crown at the level's end: the music,
// the win celebration and the loss sound. The obstacles' win box implements
// it; a crown without one stays silent.
#include "engine/component.h"
#include "engine/game_object.h"

class CrownEnding : public engine::Component {
 public:
  virtual void playMusic() = 0;
  virtual void winSecuence() = 0;
  virtual void looseSecuence() = 0;

  /// The ending under `crown` (inactive ones too), or null.
  static CrownEnding* on(const engine::GameObject* crown) {
    return crown ? crown->getComponentInChildren<CrownEnding>(true) : nullptr;
  }
};
