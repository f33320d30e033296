#pragma once
// The power-up rules that need no tower: which piece a cleared group leaves,
// the decal that previews it, the code that touching pieces combine into, and
// the cells each shape visits, in their order, on a cylinder of `ren` rows
// (the top one the hidden spawning row, never visited) by `col` columns.
#include <span>

namespace powerups {

/// Group sizes of the pieces and the highest levels reached that open them.
struct CreationRules {
  int planeSize = 4;
  int arrowsSize = 5;
  int bombsSize = 8;
  int fireworksSize = 11;
  int planesLevel = 1000;
  int arrowsLevel = 3;
  int bombsLevel = 5;
  int colorLevel = 7;
};

/// A group's shape from its spans (columns and rows spanned, minus one).
struct GroupShape {
  int hSize = 0;
  int vSize = 0;
  bool square() const { return hSize == vSize; }
  bool wide() const { return hSize > vSize; }
};

/// The piece type the template choice gives for a group of n (no size or
/// level check of its own: the fixed-size placements rely on that).
int pieceTypeFor(int n, GroupShape shape, int maxLevel, const CreationRules& rules = {});
/// Whether a cleared group of n makes a piece at all.
bool groupMakesPiece(int n, GroupShape shape, int maxLevel, const CreationRules& rules = {});
/// The decal code (0 none, 1 to 5) previewing the piece a group of n would make.
int decalFor(int n, GroupShape shape, int maxLevel, const CreationRules& rules = {});

/// One piece of a tapped group: its type and target colour.
struct ComboPiece {
  int type = 0;
  int colorTarget = 0;
};
/// The code of a tapped group (element 0 the tapped piece); `targetColor`
/// receives the colour of the last piece of the final highest type. Empty: 0.
int comboCode(std::span<const ComboPiece> group, int& targetColor);

/// The cell shapes of the shots.
enum class Shape {
  Row,            ///< 1, 51, 52
  Column,         ///< 2, 61, 62
  Diamond,        ///< 3: radius 2
  Plus,           ///< 9: the cell and its four neighbours
  Cross,          ///< 11, 21, 22, 41, 42
  TripleRows,     ///< 31
  TripleColumns,  ///< 32
  FourDiamonds,   ///< 7, 33, 43
  TripleCross,    ///< 44
  Square3,        ///< 90 to 99
};

/// Wrapping column and clamped row steps of the shapes.
struct Steps {
  int ren = 0;
  int col = 0;
  int left(int j) const { return j == 0 ? col - 1 : j - 1; }
  int right(int j) const { return j == col - 1 ? 0 : j + 1; }
  int up(int i) const { return i < ren - 2 ? i + 1 : i; }
  int down(int i) const { return i > 0 ? i - 1 : 0; }
  int top() const { return ren - 2; }
};

/// Calls visit(row, column) for every cell of the shape around (r, c), in
/// visiting order; a cell may come more than once (the per-cell rule's marks
/// take it once).
template <class Visit>
void visitShape(Shape shape, int r, int c, int ren, int col, Visit&& visit);

}  // namespace powerups

#include "powerups/power_up_shapes.inl"
