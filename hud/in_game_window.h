#pragma once
// A level window: opens and closes through the window animator on its object.
#include "engine/component.h"
#include "engine/object.h"
#include "shell/window_animation.h"

class InGameWindow : public engine::Component {
 public:
  void awake() override { windowAnimation_ = gameObject().getComponent<WindowAnimation>(); }
  void openWindow() {
    if (auto* w = animation()) w->ShowWindow();
  }
  void closeWindow() {
    if (auto* w = animation()) w->HideWindow();
  }

 private:
  WindowAnimation* animation() {
    // The animator may be added after this component while a window is built.
    if (!windowAnimation_) windowAnimation_ = gameObject().getComponent<WindowAnimation>();
    return windowAnimation_.get();
  }
  engine::Ref<WindowAnimation> windowAnimation_;
};
