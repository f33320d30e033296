/*
 * Chooses the piece and preview decal for a group from its size, shape and highest level reached,
 * and folds a tapped group into one firing code. `pieceTypeFor` picks a type for whatever size it
 * gets, so `groupMakesPiece` and `decalFor` add the limits themselves.
 */
#include "powerups/power_up_rules.h"

#include "powerups/block_power_up.h"

namespace powerups {

int pieceTypeFor(int n, GroupShape shape, int maxLevel, const CreationRules& r) {
  if (n < r.arrowsSize && shape.square() && maxLevel >= r.planesLevel) return kPaperPlane;
  if ((n < r.bombsSize && maxLevel >= r.arrowsLevel) || maxLevel < r.bombsLevel)
    return shape.wide() ? kHorizontalRockets : kVerticalRockets;
  if (n < r.fireworksSize || maxLevel < r.colorLevel) return kBomb;
  return kColorRoller;
}

bool groupMakesPiece(int n, GroupShape shape, int maxLevel, const CreationRules& r) {
  return (n == r.planeSize && shape.square() && maxLevel >= r.planesLevel) ||
         (n >= r.arrowsSize && maxLevel >= r.arrowsLevel);
}

int decalFor(int n, GroupShape shape, int maxLevel, const CreationRules& r) {
  if (maxLevel < r.arrowsLevel) return 0;
  if (n < r.planeSize || (n == r.planeSize && !shape.square())) return 0;
  const int type = pieceTypeFor(n, shape, maxLevel, r);
  // With the default rules, a square group of 4 at level 10 is typed as rockets, yet 4 is below
  // `arrowsSize`, so it previews nothing.
  if ((type == kHorizontalRockets || type == kVerticalRockets) && n < r.arrowsSize) return 0;
  return decalCodeForType(type);
}

int comboCode(std::span<const ComboPiece> group, int& targetColor) {
  if (group.empty()) return 0;
  const int tapped = group.front().type;
  if (group.size() < 2) {
    targetColor = group.front().colorTarget;
    return tapped;
  }
  int max = 0, second = 0;
  // Types 1, 3, 2 end with max 3 and second 1: a later, lower piece does not replace a second
  // already found. The code is 31.
  for (const ComboPiece& p : group) {
    if (p.type >= max) {
      second = max;
      max = p.type;
      targetColor = p.colorTarget;
    } else if (second == 0) {
      second = p.type;
    }
  }
  if (max == kPaperPlane && group.size() >= 3) return tapped > kColorRoller ? 90 : 94 + tapped;
  if (second <= 2) return 10 * max + (tapped <= 2 ? tapped : second);
  if (max == kBomb && second == kBomb) return tapped <= 2 ? 30 + tapped : 33;
  return 10 * max + second;
}

}  // namespace powerups
