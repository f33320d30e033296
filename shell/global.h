#pragma once
// Global: the game's tuning constants. Only the two extra-move prices in force
// change during a run: the level HUD sets them from the FT_ (new player) or LT_
// pair when each level starts.
struct Global {
  /// Data version of the story database shipped with the build; a working
  /// copy of a lower version is upgraded at the home's start.
  static constexpr int DB_VERSION = 5;

  // Highest level reached from which an offer or a power-up appears.
  static constexpr int MIN_LEVEL_FOR_CONTINUE_BY_VIDEO = 1000;
  static constexpr int MIN_LEVEL_FOR_PU_PLANES = 1000;
  static constexpr int MIN_LEVEL_FOR_PU_ARROWS = 3;
  static constexpr int MIN_LEVEL_FOR_PU_BOMBS = 5;
  static constexpr int MIN_LEVEL_FOR_PU_COLOR = 7;

  // Extra-move prices in coins: first price and step per offer.
  static constexpr int FT_INITIAL_EXTRA_MOVES_COST = 0;
  static constexpr int FT_INCREMENT_EXTRA_MOVES_COST = 0;
  static constexpr int LT_INITIAL_EXTRA_MOVES_COST = 750;
  static constexpr int LT_INCREMENT_EXTRA_MOVES_COST = 250;
  static inline int INITIAL_EXTRA_MOVES_COST = 750;
  static inline int INCREMENT_EXTRA_MOVES_COST = 250;

  // Booster shop, coins for one / three: arrows and bombs, five moves, shield.
  static constexpr int COST_BOOSTER_01_X1 = 670;
  static constexpr int COST_BOOSTER_01_X3 = 1400;
  static constexpr int COST_BOOSTER_02_X1 = 670;
  static constexpr int COST_BOOSTER_02_X3 = 1400;
  static constexpr int COST_BOOSTER_03_X1 = 670;
  static constexpr int COST_BOOSTER_03_X3 = 1400;

  // In-level boosters, coins for one / three: vacuum, plane, drill, TNT, unicorn.
  static constexpr int COST_POW_01_X1 = 889;
  static constexpr int COST_POW_01_X3 = 1800;
  static constexpr int COST_POW_02_X1 = 1111;
  static constexpr int COST_POW_02_X3 = 2200;
  static constexpr int COST_POW_03_X1 = 1111;
  static constexpr int COST_POW_03_X3 = 2200;
  static constexpr int COST_POW_04_X1 = 1333;
  static constexpr int COST_POW_04_X3 = 2800;
  static constexpr int COST_POW_05_X1 = 1333;
  static constexpr int COST_POW_05_X3 = 2800;
};
