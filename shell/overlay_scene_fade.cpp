/*
 * Routes the level's scene changes to the shell's fade screen, looked up afresh on each call.
 */
#include "shell/overlay_scene_fade.h"

#include "shell/fade_screen.h"

bool OverlaySceneFade::fadeIntoScene(const std::string& sceneName) {
  FadeScreen* fade = FadeScreen::Instance();
  if (!fade) return false;
  fade->FadeIntoScene(sceneName);
  return true;
}

void OverlaySceneFade::install() {
  static OverlaySceneFade fade;
  SceneFade::install(&fade);
}
