#pragma once

/// What the rig, the HUD refresh and the tower's idle help ask of the level
/// tutorial. The tutorial component implements it on the object the game
/// controller holds as `gameTutorial`; a level without one behaves as a level
/// whose tutorial is off (step counter 1, no drag hint).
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
};

/// The level tutorial of the game controller's scene, or null.
LevelTutorial* levelTutorial();
