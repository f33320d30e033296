#pragma once
// What the scripted player knows of the middle turn's pieces: which pieces
// hold the cells below them empty, and what a group is worth for the lasers
// and cakes beside it.
#include "app/autoplay.h"

class TowerControll;
class DataBase;
class WinCondition;

namespace app {

/// A piece that keeps the cells below it empty until it goes: one whose
/// gravity is off, and a balloon, through which no block falls.
bool holdsColumnBelow(const WinCondition* piece);

/// The worth of a group for the pieces beside it beyond their goals: a manual
/// laser whose goal is open and that this group's charge fires, and a cake
/// whose next hits turn blocks into a colour still wanted.
int middleScore(const TowerControll& tower, const DataBase& db, const Group& group);

}  // namespace app
