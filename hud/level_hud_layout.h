#pragma once
// Where the level HUD's widgets sit on the screen, their sizes, colours and
// font sizes, and which of them catch touches. Positions hang on anchors of
// the screen's edges and centre; sizes are reference pixels of a 540 x 960
// portrait screen, scaled with the screen's smaller ratio to it.
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

class GameHuds;

/// Draws a slider's value as the fill of an image, each frame. A bar that only
/// means something while characters climb the tower shows its parts only then.
class SliderFill : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Image> fill;
  bool onlyWithCharacters = false;
  std::vector<engine::Ref<engine::GameObject>> parts;  ///< shown with the bar

  void lateUpdate() override;
};

/// Keeps the shown goal widgets of the goal panel on its object centred as a
/// group, one slot apart, however many of its slots the level uses.
class GoalRow : public engine::Component {
 public:
  void lateUpdate() override;
};

namespace level_hud {

/// Lays out every widget of the HUD built by `buildLevelHud` for the current
/// screen size. Objects the HUD code moves or scales keep the local position
/// and scale the code expects; objects that start hidden stay hidden.
void layoutLevelHud(GameHuds& huds);

}  // namespace level_hud
