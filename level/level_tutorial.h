#pragma once
#include <string_view>

namespace engine {
class GameObject;
}
namespace tables {
class TextTable;
}

/// What the level (the rig, the HUD, the tower's move, intro and idle help)
/// asks of the level tutorial. The tutorial component implements it on the
/// object the game controller holds as `gameTutorial`; a level without one
/// behaves as a level whose tutorial is off (step counter 1, no drag hint).
/// The hooks added after the first ones do nothing by default.
class LevelTutorial {
 public:
  virtual ~LevelTutorial() = default;
  /// True when the level has no scripted tutorial or it has ended.
  virtual bool disableTutorial() const = 0;
  /// The step counter; 0 until the tutorial's first frame.
  virtual int tutorialIndex() const = 0;
  /// The drag hint is showing.
  virtual bool helpDrag() const = 0;
  virtual void markDragTower() = 0;
  virtual void stopHand() = 0;
  virtual void tutorialMarkPowerUp() = 0;
  virtual void tutorialCleanDragTower() = 0;
  virtual void disableTutorialDragDefend() = 0;
  virtual void tutorialMarkHealth() = 0;

  /// Advances the step script by one step (the intro's end, a move, a lesson's power-up armed).
  virtual void showTutorialDefend() {}
  /// A move with a selection, before it is counted.
  virtual void tutorialCleanSelectionPath() {}
  /// A gem is picked up, before its coins count.
  virtual void tutorialMarkCoinCounter() {}
  /// A special-power button was pressed: "freeze", "reverse", "push", "slow", "swap" or "chain".
  virtual void tutorialCleanPowerUp(std::string_view /*key*/) {}
  /// The win sequence starts: the mask goes up and holds the camera.
  virtual void masckTower() {}
  /// The no-characters explanation of a won swipe level with no next level.
  virtual void tutorialExplainNoNPC() {}
  /// A character pointer is switched on: its portrait and whether it stands on the left.
  virtual void tutorialMarkPortrait(engine::GameObject& /*portrait*/, bool /*left*/) {}
  /// False once a cell highlight ran in this level: no achievement counts.
  virtual bool allowAchievements() const { return true; }
  /// The step dialogs' table of a language, living as long as the program.
  virtual const tables::TextTable* pombleDialogTable(bool /*spanish*/) const { return nullptr; }
};

/// The level tutorial of the game controller's scene, or null.
LevelTutorial* levelTutorial();
