#pragma once
// PlayGameView: the level-start window, which shows the level's number and
// goals and whose play button starts the level. In a level the HUD keeps a copy
// as its replay window: opening it puts its close on the HUD's window stack,
// and its play button repeats the level.
//
// At home the view controller opens it; its play button spends one life, arms
// the chosen boosters and starts the level. The window takes a press of Play
// once: a second press before it has gone does nothing.
#include <array>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

class HintsManager;

class PlayGameView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> window;  ///< the body that scales in and out
  engine::Ref<engine::Image> panel;        ///< the dimmed backdrop
  engine::Ref<engine::GameObject> closeButton;
  std::array<engine::Ref<engine::GameObject>, 3> boosters;  ///< combos, moves, helmet
  engine::Ref<engine::Text> levelname;
  std::string TitleView = "Level";
  engine::Ref<engine::Text> InfoView;
  engine::Ref<engine::Text> txtPlay, txtPlayVideo;  ///< txtPlayVideo optional
  engine::Ref<engine::GameObject> playNow;
  engine::Ref<HintsManager> hints;
  engine::Ref<engine::GameObject> behindMask;  ///< optional

  void onEnable() override;
  void onDisable() override;

  void update() override;  ///< Back at home closes it

  void OpenView();
  void CloseView();
  /// The play button: at home one life, then the level; in a level the HUD
  /// repeats the level. Either way the chosen boosters are armed once.
  void goToPlay();
  void spendBooster();
  void boosterAnimations();
  void hideboosters();
  void enableBeat();
  void disableBeat();
  bool playing() const { return playing_; }
  void updateInformation();
  void updateLevelText();
  void levelInformation();
  void UpdatetextView();

 private:
  bool playing_ = false;  ///< Play was pressed; cleared when the window opens again
  bool closing_ = false;  ///< a close is on its way; one runs per opening
};
