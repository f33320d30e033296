#pragma once
// The scripted player's reading of the tower characters: the swipes that give
// Conquer climbers their next step, and the taps that fall on invaders.
#include <vector>

#include "app/autoplay.h"

class TowerControll;

namespace app {

/// Chains to swipe in a Conquer level, best first: for each climber below the
/// top row (the highest first) the climbing hint's group of three, ordered so
/// that each cell touches the next. Empty when no climber has one.
std::vector<Group> conquerChains(const TowerControll& tower);

/// Cells from `cells` to the highest living climber below the top row (rows
/// plus columns round the tower); large when there is none.
int climberDistance(const TowerControll& tower, const Group& cells);

/// The rows of the living climbers summed, those up counting the top row.
int climbersHeight(const TowerControll& tower);

/// True when no living climber is on its way to a cell or carried by a block:
/// a swipe while one walks would plan it again from where it stands.
bool climbersResting(const TowerControll& tower);

/// True when `cells` holds the cell of a living climber.
bool opensUnderClimber(const TowerControll& tower, const Group& cells);

/// How much a tap on `group` does against the invaders: the living invaders
/// whose column comes down on them when the group opens (a cell of the group
/// at most one row above them), nearer the top counting more; 0 when none.
int invaderScore(const TowerControll& tower, const Group& group);

/// How much a tap on `group` does against the flying enemies: 10 for each
/// living one whose column comes down through its cell when the group opens
/// (a cell of the group in its column at or below it); 0 when none.
int flyingEnemyScore(const TowerControll& tower, const Group& group);

}  // namespace app
