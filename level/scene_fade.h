#pragma once
// SceneFade: how the level asks for a change of scene. The shell's fade
// overlay does it; the shell installs its side once for the run. With none
// installed no scene changes.
#include <string>

class SceneFade {
 public:
  virtual ~SceneFade() = default;
  /// Darkens and loads `sceneName` in place of the loaded scenes; false when
  /// there is no overlay to do it.
  virtual bool fadeIntoScene(const std::string& sceneName) = 0;

  /// The installed side, or null.
  static SceneFade* installed();
  /// `fade` keeps no level state and outlives every scene; null uninstalls.
  static void install(SceneFade* fade);
};
