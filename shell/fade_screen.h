#pragma once
// FadeScreen: the persistent full-screen overlay through which the game
// changes scenes. It darkens while swallowing touches, loads the next scene in
// place of the loaded ones, and clears whenever a scene has loaded (an added
// scene too). The first overlay created is kept for the run; a later copy
// removes itself.
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

/// While the overlay's raycaster is enabled, the overlay swallows touches.
using GraphicRaycaster = engine::GraphicRaycaster;

class FadeScreen : public engine::Component {
 public:
  float _FadeInTime = 0.3f;   ///< seconds of darkening
  float _FadeOutTime = 0.3f;  ///< seconds of clearing
  engine::Ref<engine::CanvasGroup> _CanvasGroup;  ///< its alpha is the overlay's opacity
  engine::Ref<GraphicRaycaster> _GraphicRaycast;

  /// The overlay kept for the run; none before the first one exists.
  static FadeScreen* Instance();

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  /// Darkens, then loads `sceneName` in place of every loaded scene. A call
  /// while an earlier one is still darkening is ignored, so one press never
  /// loads its scene twice.
  void FadeIntoScene(const std::string& sceneName);
  /// Jumps to opaque and clears; runs on every scene-loaded event.
  void FadeOut();

  /// Touches are swallowed: from a FadeIntoScene until the clearing after the
  /// load has ended.
  bool blocksTouches() const;
  bool fadingIn() const { return fadingIn_; }

 private:
  static engine::Ref<FadeScreen> instance;
  int sceneLoadedHandler_ = 0;
  bool fadingIn_ = false;
};
