#pragma once
// ZelvoraSplash: the maker's splash, the first scene of the game. Its logo pops
// in, and when that ends the next screen is loaded on top of the splash with
// activation held 2 s: the consent screen until it has been passed once, else
// the first loading screen. The splash stays loaded underneath; later screens
// find it by name to hide its logo and fade its background.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
struct AudioClip;
class World;
}  // namespace engine

class ZelvoraSplash : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ZelvoLogo;        ///< carries an image
  engine::Ref<engine::GameObject> ZelvoBackground;  ///< full-screen image
  const engine::AudioClip* zelvoIntroSound = nullptr;  ///< never played: the object's own source plays

  void start() override;
  /// The logo tween's completion: starts the load of the next screen.
  void loadGame();

  /// For the screens above the splash: hides the logo and fades the background
  /// out in 1 s; nothing when the splash is not loaded.
  static void hideUnderLaterScreen(engine::World& world);
  /// Fades the splash background back in over 1 s; nothing without a splash.
  static void showBackground(engine::World& world);

 private:
  engine::Routine loadRoutine();
  engine::Routine introSound();
};
