#pragma once
// The Back key's two quit dialogs. `ExitView` is the home's exit dialog (the
// header opens it on Back; Back, its close button or No hide it; Yes quits).
// `ExitScript` is the Back-key handler of a scene whose windows use the
// window animator: Back closes the newest open window or, with none open,
// shows its own exit window, and hides that window when it is already open.
// Both take the key through `BackKey`, so one press closes one thing.
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "shell/window_animation.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class ExitView : public engine::Component {
 public:
  engine::Ref<engine::Text> titleWindow, descriptionText, noText, yesText;
  engine::Ref<engine::GameObject> window;  ///< the body that scales
  engine::Ref<engine::Image> panel;        ///< the dimming image
  engine::Ref<engine::GameObject> closeButton;

  void start() override;  ///< Localization
  void onEnable() override;  ///< OpenView
  void update() override;    ///< Back closes
  void OpenView();
  void CloseView();
  void exitGame();
  void Localization();
  bool closing() const { return closing_; }

 private:
  bool closing_ = false;
};

class ExitScript : public engine::Component {
 public:
  engine::Ref<WindowAnimation> exitAnimations;  ///< the exit window, on this object

  void awake() override;  ///< finds its exit window and becomes the scene's handler
  void onDestroy() override;
  void update() override;
  void click();
  void NoExit();
  void YesExit();

  /// Open windows, newest last (stale ones read as absent).
  const std::vector<engine::Ref<WindowAnimation>>& OpenWindows() const { return openWindows; }
  void addOpenWindow(WindowAnimation& w);
  void removeOpenWindow(WindowAnimation& w);

 private:
  std::vector<engine::Ref<WindowAnimation>> openWindows;
  static constexpr std::size_t kOpenWindowsAtHand = 8;  ///< room made with the scene: windows open in play make no heap block
};
