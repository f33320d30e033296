#include "economy/lives_system.h"

#include <string>

#include "engine/array_prefs.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "powerups/items_by_time.h"

int LivesSystem::remainingSecondsForAnotherLife = 0;

namespace {

std::string key(std::string_view stem, std::string_view suffix) { return std::string(stem) + std::string(suffix); }

}  // namespace

int LivesSystem::GetTimeForItem(std::string_view itemName) { return ItemsByTime::getTimeForItem(itemName); }

int LivesSystem::GetElapsedTimeForLives() { return GetTimeForItem(livesTimeKey); }

void LivesSystem::StartTimeForLives(int extraSeconds) {
  const long long origin =
      engine::device().ticks() - static_cast<long long>(extraSeconds) * engine::Device::kTicksPerSecond;
  engine::ArrayPrefs::setLong(key(livesTimeKey, "ByTimeStart"), origin);
}

int LivesSystem::GetStoredLives() { return engine::prefs().getInt("lives", 0); }

void LivesSystem::SetTotalLives(int totalLives) { engine::prefs().setInt("lives", totalLives); }

int LivesSystem::GetTotalLives() {
  remainingSecondsForAnotherLife = 0;
  const int stored = GetStoredLives();
  if (stored >= maximumLives) return stored;
  const int elapsed = GetElapsedTimeForLives();
  const int gained = elapsed / secondsByLife;
  if (stored + gained < maximumLives) {
    const int carried = elapsed % secondsByLife;
    if (gained > 0) {
      SetTotalLives(stored + gained);
      StartTimeForLives(carried);
    }
    remainingSecondsForAnotherLife = secondsByLife - carried;
  } else {
    SetTotalLives(maximumLives);
  }
  return GetStoredLives();
}

bool LivesSystem::AreThereAvailableLives() { return GetTotalLives() > 0; }

void LivesSystem::AddLives(int amountLives) {
  const int total = GetTotalLives();
  if (total + amountLives <= maximumLives) SetTotalLives(total + amountLives);
}

void LivesSystem::SpendLife() {
  if (IsInfiniteLivesAvailable()) return;
  const int count = GetTotalLives();
  if (count <= 0) return;
  SetTotalLives(count - 1);
  if (count == maximumLives) StartTimeForLives(0);
}

int LivesSystem::GetRemainingSecondsForCompleteLives() {
  const int count = GetTotalLives();
  if (count >= maximumLives) return 0;
  return remainingSecondsForAnotherLife + secondsByLife * (maximumLives - 1 - count);
}

void LivesSystem::RegisterTimeForInfiniteLives(int seconds) {
  const int left = GetRemainingTimeForInfiniteLives();
  engine::ArrayPrefs::setLong(key(infiniteLivesKey, "ByTimeStart"), engine::device().ticks());
  engine::prefs().setInt(key(infiniteLivesKey, "ByTimeDuration"), left > 0 ? seconds + left : seconds);
}

int LivesSystem::GetRemainingTimeForInfiniteLives() {
  return ItemsByTime::getRamainingTimeForItem(infiniteLivesKey);
}

bool LivesSystem::IsInfiniteLivesAvailable() {
  const int left = GetRemainingTimeForInfiniteLives();
  return left > 0 && left <= engine::prefs().getInt(key(infiniteLivesKey, "ByTimeDuration"));
}

void LivesSystem::SetInfiniteLives(int secondsForInfiniteLives) {
  RegisterTimeForInfiniteLives(secondsForInfiniteLives);
  SetTotalLives(maximumLives);
}

void LivesSystem::DeleteInfiniteLivesKey() {
  // The start is kept in two halves by the array-preference utility.
  const std::string start = key(infiniteLivesKey, "ByTimeStart");
  engine::prefs().deleteKey(start + "_lowBits");
  engine::prefs().deleteKey(start + "_highBits");
  engine::prefs().deleteKey(start);
  engine::prefs().deleteKey(key(infiniteLivesKey, "ByTimeDuration"));
}
