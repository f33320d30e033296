#pragma once
// LoadingGameControl: the loading screens "IntroGame" and "LoadingGame". 0.1 s
// after the screen starts it acts on the controller's arrival code ('I' and
// 'G' load the home, 'R' the level of the highest level reached) in the
// background with activation held, and lets the target activate 3 s later, or
// after an interstitial when the advert gate passes.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/routine.h"

class LoadingGameControl : public engine::Component {
 public:
  engine::Ref<engine::GameObject> intro;  ///< not used
  engine::Ref<engine::GameObject> introBackground;  ///< shown for the first arrival
  engine::Ref<engine::GameObject> loadingBackground;  ///< shown for the other arrivals

  void start() override;

  /// The advert gate: consent and a connection, not 'R', not the first arrival,
  /// highest level above 5.
  bool validInterstitial() const;
  /// Called when the loading screen's interstitial is over: 0.1 s, then the
  /// loaded scene activates.
  void runGame();

 private:
  engine::Routine sequence();
  engine::Routine advertRoutine();
  engine::Routine plainWait();
  engine::Routine runGameRoutine();
};
