#pragma once
// Small components on tower objects: a block eater's segment record, the burst
// of an exploding piece, the gem that climbing characters collect, the size
// record of a static ornament and the record of a ring marker. The behaviour
// that moves block eaters, turns rings and places ornaments lives with the
// obstacles and the tower build; these hold the data those parts use.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Collider;
struct Template;
}  // namespace engine

/// One segment of a block eater: the head or a body piece.
class BlockEater : public engine::Component {
 public:
  int ren = 0;
  int col = 0;
  int dir = 0;  ///< 0 to 3; 0 and 2 are opposite, as are 1 and 3
  engine::Ref<engine::GameObject> model;  ///< turned to show the direction
  bool isHead = true;

  int LastDir() const { return lastDir; }
  void LastDir(int d) { lastDir = d; }
  void backupDir() { lastDir = dir; }
  /// Turns the model to the direction; a value outside 0 to 3 changes nothing.
  void changedirection(int direction);
  /// The body piece that goes behind the head: 4 on the first call, 1 the
  /// straight piece, 2 or 3 the turns.
  int chooseNextPiece();

 private:
  int lastDir = 1;
  bool firstTime = true;
};

/// The burst of an exploding piece: a punch, then a shrink, then it removes itself.
class BombExplode : public engine::Component {
 public:
  void start() override;
  void reduceScale();
  void destroyBomb();
};

/// A gem that a climbing character picks up for coins.
class Gem : public engine::Component {
 public:
  const engine::Template* particleColect = nullptr;  ///< the pickup effect
  int value = 1;

  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  /// The pickup's effects and coins.
  void pickUpGem();
};

/// Size of a static ornament model, read by the tower build.
class OrnamentSize : public engine::Component {
 public:
  int sx = 0;  ///< width in columns, counted leftward from the ornament's cell
  int sy = 0;  ///< height in rows, counted downward from the ornament's cell
  int freeRow = 0;  ///< the ornament's row, from 1 at its top, whose cells stay closed
  bool block = false;  ///< the ornament's other cells are marked open
};

/// A ring marker: the tower row it turns and the way it turns it.
class RingSwapper : public engine::Component {
 public:
  int row = 0;
  bool right = false;
};
