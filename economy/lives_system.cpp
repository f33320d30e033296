/*
 * Keeps the count of lives and the infinite-lives period as stored numbers and clock readings, and
 * works out the present state on each read. GetTotalLives is the centre: it turns elapsed time
 * into lives, writes the result back and leaves the wait for the next life in a shared static.
 * Spending, adding and the time to full lives all go through it first. The infinite period has its
 * own start, duration and last-seen mark, which followInfiniteClock corrects before the remaining
 * time is read.
 */
#include "economy/lives_system.h"

#include <string>

#include "economy/amounts.h"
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
  // A full or higher count is returned as stored, and the regeneration clock is not consulted.
  if (stored >= maximumLives) return stored;
  const int elapsed = GetElapsedTimeForLives();
  const int gained = elapsed / secondsByLife;
  // With 2 lives stored and 2000 s elapsed, 2 are gained and 200 s carried: 4 is stored, the
  // origin moves to 200 s ago and 700 s remain. Without the carry, each read that gains a life
  // would throw away the seconds already run.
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
  // Regenerated lives are counted first: 3 stored with 900 s run make 4, so adding 2 changes
  // nothing.
  const int total = GetTotalLives();
  if (total + amountLives <= maximumLives) SetTotalLives(total + amountLives);
}

void LivesSystem::SpendLife() {
  if (IsInfiniteLivesAvailable()) return;
  const int count = GetTotalLives();
  if (count <= 0) return;
  SetTotalLives(count - 1);
  // At five the stored origin may be long past, and the next count would give the spent life
  // straight back. Below five the clock is already running, and a restart would lose its progress.
  if (count == maximumLives) StartTimeForLives(0);
}

int LivesSystem::GetRemainingSecondsForCompleteLives() {
  // This call also refreshes the static used below. With 3 lives and 700 s to the next one, the
  // result is 700 + 900 * 1 = 1600 s.
  const int count = GetTotalLives();
  if (count >= maximumLives) return 0;
  return remainingSecondsForAnotherLife + secondsByLife * (maximumLives - 1 - count);
}

void LivesSystem::RegisterTimeForInfiniteLives(int seconds) {
  // Read before the start is overwritten, because the remainder depends on the old start. With 600
  // s left, a grant of 1800 s stores 2400 s from now; a finished period adds nothing.
  const int left = GetRemainingTimeForInfiniteLives();
  engine::PreferenceStore& p = engine::prefs();
  const long long now = engine::device().ticks();
  auto batch = p.beginBatch();
  engine::ArrayPrefs::setLong(key(infiniteLivesKey, "ByTimeStart"), now);
  p.setInt(key(infiniteLivesKey, "ByTimeDuration"), left > 0 ? economy::addSaturated(seconds, left) : seconds);
  p.setLong(infiniteLivesSeenKey, now);
  batch.commit();
}

int LivesSystem::GetRemainingTimeForInfiniteLives() {
  followInfiniteClock();
  return ItemsByTime::getRamainingTimeForItem(infiniteLivesKey);
}

void LivesSystem::followInfiniteClock() {
  engine::PreferenceStore& p = engine::prefs();
  const std::string durationKey = key(infiniteLivesKey, "ByTimeDuration");
  if (!p.hasKey(durationKey)) return;
  const std::string startKey = key(infiniteLivesKey, "ByTimeStart");
  const long long start = engine::ArrayPrefs::getLong(startKey);
  // A period stored before this mark existed was last seen at its start.
  const long long seen = p.hasKey(infiniteLivesSeenKey) ? p.getLong(infiniteLivesSeenKey) : start;
  const long long now = engine::device().ticks();
  // In seconds: start 1000, seen 1300 and now 1100 move the start to 800, so 300 s still count as
  // run.
  if (now < seen) {
    // The clock went back: the start goes back as far, so the seconds the
    // period had run stay run and none are given again.
    auto batch = p.beginBatch();
    engine::ArrayPrefs::setLong(startKey, start - (seen - now));
    p.setLong(infiniteLivesSeenKey, now);
    batch.commit();
    return;
  }
  // Seen once a second while it runs, and once more when it is over.
  const long long end = start + (static_cast<long long>(p.getInt(durationKey)) + 1) * engine::Device::kTicksPerSecond;
  if (now - seen >= engine::Device::kTicksPerSecond && seen <= end) p.setLong(infiniteLivesSeenKey, now);
}

bool LivesSystem::IsInfiniteLivesAvailable() {
  const int left = GetRemainingTimeForInfiniteLives();
  // A remainder longer than the stored duration would mean a start later than now, so it does not
  // count as a running period.
  return left > 0 && left <= engine::prefs().getInt(key(infiniteLivesKey, "ByTimeDuration"));
}

void LivesSystem::SetInfiniteLives(int secondsForInfiniteLives) {
  RegisterTimeForInfiniteLives(secondsForInfiniteLives);
  // SpendLife takes nothing while the period runs, so the player leaves it with the five lives set
  // here.
  SetTotalLives(maximumLives);
}

void LivesSystem::DeleteInfiniteLivesKey() {
  // The start is kept in two halves by the array-preference utility.
  const std::string start = key(infiniteLivesKey, "ByTimeStart");
  engine::prefs().deleteKey(start + "_lowBits");
  engine::prefs().deleteKey(start + "_highBits");
  engine::prefs().deleteKey(start);
  engine::prefs().deleteKey(key(infiniteLivesKey, "ByTimeDuration"));
  engine::prefs().deleteKey(infiniteLivesSeenKey);
}
