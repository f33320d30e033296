#pragma once
// LevelHudView: the HUD's side of the level's announcements. It turns each one
// into the HUD's, the mascot's, the camera rig's, the effects' and the sound
// controller's operations. It sits on the rig's object; the level scene's
// builder installs it as the world's level view.
#include "engine/component.h"
#include "engine/object.h"
#include "level/level_view.h"

class CameraControll;
class GameHuds;
class TigerControl;

class LevelHudView final : public engine::Component, public LevelView {
 public:
  engine::Ref<GameHuds> huds;
  engine::Ref<CameraControll> rig;

  /// The mascot: the HUD's, or the rig's when the HUD has none.
  TigerControl* mascot() const;

  void introBackgroundShown(bool on) override;
  void goalsWindowIn() override;
  void goalsWindowOut() override;
  float goalsWindowOutSeconds() const override;
  void freeBoostersShown() override;
  void goalsSet(int baseMoves) override;
  void movesUnlimited() override;
  void starBarLaidOut(int star3Points, int star1MarkerX, int star2MarkerX) override;
  void playBegins() override;

  void pointsChanged(int points) override;
  void moveSpent() override;
  void comboMade(int blocks) override;
  void comboSounded(int value) override;
  void comboLabelShown(engine::Component& label, const glm::vec3& at, int value) override;
  void chainGrew() override;
  void selectionGrew() override;
  void swapped() override;
  void pieceTouched() override;
  void endingPowerUpPlaced() override;
  void effectAt(LevelEffect effect, const glm::vec3& at, const glm::quat& rotation) override;
  void towerTurn(float degrees, float seconds, int curve) override;
  float towerYaw() const override;
  void killBoxDisabled() override;
  void goalReached() override;
  void rewardOpened() override;
  int rewardsOpened() const override;
  void prisonerRescued() override;
  void lastMoves() override;
  void helpWanted() override;
  bool paused() const override;
  void starReached(int n) override;
  void starsFilled(bool sharePlus) override;
  void starProgress(int points) override;
  void backPressed() override;

  void shieldArmed() override;
  void shieldUsed() override;
  void secondChance() override;
  void outOfMoves() override;
  void extraMovesAsked() override;
  void exitsLocked() override;
  void won() override;
  void winCelebrationStarted() override;
  float countDelay() const override;
  void endingPowerUpsStarted() override;
  void endingFinished() override;
  void winShown() override;
  void lossShown() override;
};

namespace level_hud {

/// Adds the level view to the rig's object, reaching `huds` and the rig, and
/// installs it in `world`.
LevelHudView& installLevelHudView(engine::World& world, CameraControll& rig, GameHuds* huds);

}  // namespace level_hud
