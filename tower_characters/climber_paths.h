#pragma once
// Climbers of a Conquer tower: the planning pass that gives each climber a
// path over opened blocks, the action letters and way-points of that path, and
// the idle hint that looks for a group of three blocks that would give a
// climber its next step.
//
// A climber "in" cell (r, c) stands in front of that cell, on the cell below
// it; an open cell is a step. Columns wrap around the tower; the kill row and
// everything below it are never part of a path.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "tower_characters/npc.h"

class Block;
class TowerControll;
namespace engine {
class GameObject;
}

namespace tower_characters {

/// The walk's step rule over the values below/left (a), here (b) and
/// above/right (c): -1, 0 or +1.
int bigger(int a, int b, int c);

/// 'l' or 'r': the side from which a climber in column `n` approaches the
/// last group's highest column `h` the shorter way round `cols` columns.
char directionForNpcOnTop(int n, int h, int cols);

/// "L", "R" or "C": which climbing side of `from` is nearer `to`'s walk point.
std::string_view directionBetweenBlock(const Block& from, const Block& to);

/// Writes the action and direction letters on the cells of a walked list; a
/// soldier's floorless crossing lists its cell three times; a spider prepares
/// its webs under the gaps it crosses.
void markPath(std::vector<Block*>& cells, NPC::npcType kind);

/// The way-point of cell `a` for heading to `b` (null: none), tagged.
engine::GameObject* correctPoint(Block& a, Block* b, NPC::npcType kind);

/// The climber planning over one tower; the field lives in the cells.
class ClimberPlanner {
 public:
  /// `killRow`: cells at or below it are never stepped on (-1: none).
  ClimberPlanner(TowerControll& tower, int killRow);

  /// One pass over every climber in index order (the tower's `NpcChars`).
  void planAll();
  /// Plans climber `index` and sets it on its way; skipped when empty or up.
  void planOne(int index);

  // --- the parts of a pass, open for tests ---------------------------------------
  /// The highest open, unvisited cell with a closed cell above: marked and
  /// returned; none when there is none (a goal may lie in row 0).
  std::optional<std::array<int, 2>> lookForGoal();
  /// The depth-first value field from (r, c) with value v towards `npcChar`;
  /// true when it reached it. Iterative: each cell is entered once.
  bool flood(int r, int c, int v, NPC::npcType kind);
  bool isValidBlock(int r, int c, NPC::npcType kind) const;
  /// Extends the field along the goal row in the direction the climber came.
  void patchPath(int r, int c);
  /// The walked cell list from (r, c), before marking; bounded.
  std::vector<Block*> walk(int r, int c) const;
  /// The walk marked and turned into way-points, with the top ending.
  std::vector<engine::Ref<engine::GameObject>> shortestPath(int r, int c, NPC::npcType kind) const;
  /// Marks the destinations of the climbers before `index` as taken.
  void markNpcsPosition(int index);

 private:
  bool open(int r, int c) const;
  bool closed(int r, int c) const;
  int value(int r, int c) const;
  int wrap(int c) const;
  bool footing(int r, int c, NPC::npcType kind) const;

  TowerControll& tower_;
  int killRow_;
};

/// Gives `npc` its path, or lets its opening block carry it first.
void followPath(TowerControll& tower, NPC& npc, const ClimberPlanner& planner);

// ================================ the idle hint ================================

/// Three blocks of one colour, anchor first; none when no shape fits.
using BlockTriple = std::optional<std::array<Block*, 3>>;

/// The shapes on side `s` (-1 left, +1 right) at (r, c).
BlockTriple minimunBlockCombinationSide(const TowerControll& tower, int r, int c, int s, bool jumpOnly);
/// The group that gives the climber at (r, c) of kind `kind` its next step.
BlockTriple minimunBlockCombination(const TowerControll& tower, int r, int c, NPC::npcType kind);
/// One search over every climber below the top row; the found groups go to
/// the tower's `blinkingBlocks`, marked as blinking.
bool findNpcsNextMove(TowerControll& tower);
/// Every closed, non-fixed block of rows 0 to rows - 3 takes another colour.
void reconfigureTower(TowerControll& tower);
/// Every living character dies.
void killRemainingNPCs(TowerControll& tower);

/// `count` new characters at random cells of rows 0 to rows - `heightLimit` - 2
/// that hold no piece, power-up or fixed block; returns how many were started.
int spawnRandNPCs(TowerControll& tower, int count, int heightLimit);
/// The same after `delaySeconds`: the winners sent back by the second chance.
void spawnRandNPCsDelayed(TowerControll& tower, int count, int heightLimit, float delaySeconds);

}  // namespace tower_characters
