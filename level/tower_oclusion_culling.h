#pragma once
// Only the side of the tower that faces the camera is drawn. The culling
// component watches the camera rig's yaw and hides the blocks of the far-side
// columns (marking them occluded, so their effects are skipped), showing them
// again when they turn back into view. A pass runs only when the rig has turned
// by more than one column's angle since the last one, or when forced (the
// middle turn forces one after the rings have turned).
//
// The facing component keeps an object turned towards the tower's axis.
#include "engine/component.h"
#include "engine/routine.h"

class TowerControll;

class TowerOclusionCulling : public engine::Component {
 public:
  int cols = 0;             ///< columns of the tower
  int rens = 0;             ///< rows of the tower, the spawning row included
  float degreesUnit = 0.f;  ///< degrees per column: 360 div `cols`
  float lastAngle = 0.f;    ///< the rig's yaw at the last pass

  /// Starts the set-up 0.1 s later, when the tower is built.
  void start() override;
  void update() override;

  /// One pass over every column: the columns strictly between the first and
  /// the last visible one around the cylinder are hidden (10 of 24).
  void doOclusionCulling(bool force);
  /// Hides the column when min < column < max, shows it otherwise; a column
  /// already in the wanted state is skipped unless forced.
  void hideShowThisCol(int column, int min, int max, bool force);
  /// The occlusion mark of the column's lowest standing block; false when
  /// every block of the culled rows is falling.
  bool ocludedCol(int column) const;

  /// The first and last visible columns of a yaw, before a pass uses them.
  static void visibleRange(float yaw, int cols, float degreesUnit, int& first, int& last);
  bool ready() const { return ready_; }

 private:
  engine::Routine startRoutine();
  TowerControll* tower() const;
  static float rigYaw();

  bool ready_ = false;
};

class lookAtTower : public engine::Component {
 public:
  bool enable = true;  ///< keeps facing the tower's axis while true

  void update() override;
  /// Stops facing after `seconds`; nothing turns it back on.
  void disableLookAtTower(float seconds);

 private:
  engine::Routine disableRoutine(float seconds);
};
