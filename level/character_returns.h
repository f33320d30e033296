#pragma once
// How the tower's second chance sends back the characters that reached the
// top; the tower characters install it with their templates. Without it the
// second chance only resets the count.
class TowerControll;

struct CharacterReturns {
  /// Spawns `count` characters at random cells below rows - `heightLimit` - 1,
  /// `delaySeconds` from now.
  using SpawnLater = void (*)(TowerControll& tower, int count, int heightLimit, float delaySeconds);
  static inline SpawnLater spawnLater = nullptr;
};
