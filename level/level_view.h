#pragma once
// LevelView: what the level announces to whoever shows it. The level tells
// (points changed, a move spent, a combo, a goal reached, the end), the view
// shows: labels, the mascot, the camera rig's turns, effects and sounds. The
// level never writes a label or calls the HUD itself.
//
// Every announcement does nothing by default, so a level without a view (a
// test, a benchmark) runs silent. The level scene's builder installs the HUD's
// view in the world; the world keeps a handle, so a view whose scene was
// unloaded reads absent and the silent one answers again. The few questions
// (`goalsWindowOutSeconds`, `countDelay`, `towerYaw`, `paused`,
// `rewardsOpened`) have the values the level used before a HUD existed.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Component;
class World;
}  // namespace engine

/// Effects the level places itself (the cells' own effects go through `CellPresentation`).
enum class LevelEffect { ComboActivated, ComboBlockPressed, WinGameSpawn };

class LevelView {
 public:
  virtual ~LevelView() = default;

  // --- the level's start ---------------------------------------------------------------
  /// The dark background behind the start windows is shown or hidden.
  virtual void introBackgroundShown(bool /*on*/) {}
  /// The goals window slides in, and later out.
  virtual void goalsWindowIn() {}
  virtual void goalsWindowOut() {}
  /// Seconds the start waits after the goals window went out.
  virtual float goalsWindowOutSeconds() const { return 0.75f; }
  /// The free boosters of the level are presented.
  virtual void freeBoostersShown() {}
  /// The level's goals are set; `baseMoves` is the move count it starts with.
  virtual void goalsSet(int /*baseMoves*/) {}
  /// The level has no move limit.
  virtual void movesUnlimited() {}
  /// The star bar's scale: the points of the third star and the markers of the first two.
  virtual void starBarLaidOut(int /*star3Points*/, int /*star1MarkerX*/, int /*star2MarkerX*/) {}
  /// The play begins (no level tutorial holds it).
  virtual void playBegins() {}

  // --- the move ------------------------------------------------------------------------
  virtual void pointsChanged(int /*points*/) {}
  virtual void moveSpent() {}
  /// A move cleared `blocks` blocks.
  virtual void comboMade(int /*blocks*/) {}
  /// The combo value of a move, for its sound.
  virtual void comboSounded(int /*value*/) {}
  /// The level's combo label shows `value` at `at`.
  virtual void comboLabelShown(engine::Component& /*label*/, const glm::vec3& /*at*/, int /*value*/) {}
  /// A block joined the chain (also: a power-up combo starts merging).
  virtual void chainGrew() {}
  /// A block joined the swipe selection: the next note of the selection's
  /// scale sounds (`TowerControll::nextScaleClip`).
  virtual void selectionGrew() {}
  /// A swap, a single tap or a laser tap that resolves nothing.
  virtual void swapped() {}
  /// The first block of a selection carries a piece.
  virtual void pieceTouched() {}
  /// A power-up piece was placed for the level's ending.
  virtual void endingPowerUpPlaced() {}
  virtual void effectAt(LevelEffect /*effect*/, const glm::vec3& /*at*/, const glm::quat& /*rotation*/) {}
  /// The camera rig turns the view around the tower: `degrees` in `seconds`, on ease `curve`.
  virtual void towerTurn(float /*degrees*/, float /*seconds*/, int /*curve*/) {}
  /// The rig's current turn in degrees.
  virtual float towerYaw() const { return 0.f; }
  /// The rig's kill box is not needed any more.
  virtual void killBoxDisabled() {}
  /// A goal slot reached its count.
  virtual void goalReached() {}
  /// A reward piece was opened; `rewardsOpened` is the count shown.
  virtual void rewardOpened() {}
  virtual int rewardsOpened() const { return 0; }
  /// A prisoner reached the bottom.
  virtual void prisonerRescued() {}
  /// Few moves are left, or a balloon nears the top.
  virtual void lastMoves() {}
  /// The idle help wants the player's attention.
  virtual void helpWanted() {}
  /// The game is paused behind a window.
  virtual bool paused() const { return false; }
  /// Star `n` (1 to 3) was reached.
  virtual void starReached(int /*n*/) {}
  /// Every star is lit; `sharePlus` when the share reward is offered too.
  virtual void starsFilled(bool /*sharePlus*/) {}
  /// The star bar follows the points.
  virtual void starProgress(int /*points*/) {}
  /// The Back key was pressed during the level.
  virtual void backPressed() {}

  // --- the end -------------------------------------------------------------------------
  /// The shield booster is armed for this level, and later used.
  virtual void shieldArmed() {}
  virtual void shieldUsed() {}
  /// A second chance began (extra moves given).
  virtual void secondChance() {}
  /// The moves ran out: the extra-move offer is coming, then it is asked.
  virtual void outOfMoves() {}
  virtual void extraMovesAsked() {}
  /// The level's exits (pause) close for the ending.
  virtual void exitsLocked() {}
  virtual void won() {}
  /// The win celebration starts; `countDelay` is the seconds before a flight lands.
  virtual void winCelebrationStarted() {}
  virtual float countDelay() const { return 0.25f; }
  /// The ending power-ups start; the player may skip them.
  virtual void endingPowerUpsStarted() {}
  /// The ending ran to its end unskipped.
  virtual void endingFinished() {}
  virtual void winShown() {}
  virtual void lossShown() {}

  // --- installation ----------------------------------------------------------------------
  /// The view installed in `world`, or the silent one.
  static LevelView& of(engine::World& world);
  /// The view of the current world (the silent one with none).
  static LevelView& current();
  /// Makes `view` (a component that is a LevelView) the world's view while it lives;
  /// null uninstalls.
  static void install(engine::World& world, engine::Component* view);
};
