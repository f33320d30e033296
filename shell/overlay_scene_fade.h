#pragma once
// The level's scene changes through the shell's fade overlay.
#include <string>

#include "level/scene_fade.h"

class OverlaySceneFade final : public SceneFade {
 public:
  /// Through `FadeScreen::Instance()`; false while there is none.
  bool fadeIntoScene(const std::string& sceneName) override;

  /// Installs the one overlay fade of the run (again is harmless).
  static void install();
};
