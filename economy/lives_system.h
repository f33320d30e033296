#pragma once
// LivesSystem: the lives model. At most five lives, one more every 900 s of the
// local clock while fewer are held, and periods of infinite lives. There is no
// per-frame update: the count is recomputed from the stored times whenever it
// is read, so lives regenerate while the game is closed.
#include <string_view>

class LivesSystem {
 public:
  static constexpr int maximumLives = 5;
  static constexpr int secondsByLife = 900;
  static constexpr std::string_view livesTimeKey = "livesTime";
  static constexpr std::string_view infiniteLivesKey = "infiniteLives";
  /// The local clock when an infinite period was last seen running (ticks);
  /// a clock set back before it moves the period's start back as far.
  static constexpr std::string_view infiniteLivesSeenKey = "infiniteLivesByTimeSeen";

  /// Seconds to the next life as left by the last count; 0 when lives are full.
  static int remainingSecondsForAnotherLife;

  /// Whole seconds since the tick count stored under itemName + "ByTimeStart".
  static int GetTimeForItem(std::string_view itemName);
  static int GetElapsedTimeForLives();
  /// Puts the regeneration origin `extraSeconds` before now.
  static void StartTimeForLives(int extraSeconds);
  static int GetStoredLives();
  /// Stores the count as given (unchecked).
  static void SetTotalLives(int totalLives);
  /// Adds the lives regenerated since the origin (carrying the seconds already
  /// run toward the next one) and returns the count.
  static int GetTotalLives();
  static bool AreThereAvailableLives();
  /// All or nothing: adds only when the result stays at most five.
  static void AddLives(int amountLives);
  /// Free while infinite lives run; never below 0; spending from five restarts
  /// the regeneration clock.
  static void SpendLife();
  static int GetRemainingSecondsForCompleteLives();
  /// Starts an infinite-lives period, extending one that runs. The period is
  /// measured from the last time seen: setting the clock back lengthens none.
  static void RegisterTimeForInfiniteLives(int seconds);
  /// Negative once the period is over.
  static int GetRemainingTimeForInfiniteLives();
  static bool IsInfiniteLivesAvailable();
  /// An infinite period, and the lives filled to five.
  static void SetInfiniteLives(int secondsForInfiniteLives);
  static void DeleteInfiniteLivesKey();

 private:
  /// Keeps the seconds an infinite period has run when the clock is set back.
  static void followInfiniteClock();
};
