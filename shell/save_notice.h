#pragma once
// SaveNotice: tells the player, once in the game, that progress cannot be saved now
// (the preference store refused its file: a full disk, a read-only or busy file).
// It lives on a canvas of its own that outlasts scene loads, built by the splash.
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

class SaveNotice : public engine::Component {
 public:
  static constexpr std::string_view kMessage = "Progress cannot be saved now";

  engine::Ref<engine::GameObject> panel;  ///< hidden until the notice shows
  engine::Ref<engine::Text> label;
  float showSeconds = 4.f;  ///< game seconds on screen

  void update() override;
  bool showing() const { return left_ > 0.f; }

 private:
  float left_ = 0.f;
};
