/*
 * Raises saved progress counters as game events arrive and gives notice when one reaches its goal.
 * An event maps to a fixed list of indexes, and the same index picks the counter in the DataBase
 * and its goal in a static table. The raising methods share one path: get the data through
 * loaded(), ask allowAchievements, change the counters, send notices through addCoins, then save
 * the whole array. Missing data or a refusal ends the call with no counter changed. Claims sit in
 * a second array, searched and saved apart from the counters.
 */
#include "economy/achievements.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/array_prefs.h"
#include "engine/log.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_tutorial.h"

namespace {

// Counters raised by each event, in the order they are raised.
constexpr std::array<int, 7> kStarCounters = {19, 20, 28, 36, 40, 43, 47};
constexpr std::array<int, 6> kVoodieCounters = {4, 3, 41, 38, 37, 26};
constexpr std::array<int, 4> kPlushieCounters = {7, 6, 5, 27};
constexpr std::array<int, 2> kAirDrierCounters = {10, 30};
constexpr std::array<int, 2> kHammerCounters = {9, 31};
constexpr std::array<int, 2> kAirplaneCounters = {8, 34};
constexpr std::array<int, 1> kTNTCounters = {33};
constexpr std::array<int, 1> kUnicornCounters = {32};
constexpr std::array<int, 1> kShareCounters = {15};
constexpr std::array<int, 2> kRouletteCounters = {21, 23};
constexpr std::array<int, 1> kBuyLivesCounters = {12};
constexpr std::array<int, 1> kInvitationCounters = {13};
constexpr std::array<int, 1> kSendLivesCounters = {14};
// Stands alone rather than in a list because its event fills the counter in one step instead of
// raising it.
constexpr int kAnyPowerUp = 11;
/// The level milestones: each counter's goal is its level.
constexpr std::array<int, 16> kLevelCounters = {22, 24, 25, 29, 35, 0, 39, 1, 2, 42, 44, 46, 48, 49, 50, 51};

// Neither helper checks the index; callers pass constants from the lists above or test the range
// first.
int goal(int i) { return DataBase::achivementReachValue[static_cast<std::size_t>(i)]; }
int& counter(DataBase& db, int i) { return db.achivements[static_cast<std::size_t>(i)]; }

}  // namespace

// Fills in only the hooks that are still empty, so ones set before this runs are kept.
void Achievements::awake() {
  if (!counters) {
    // The game control is looked up at each call, not once here, so data that appears later or
    // goes away is noticed.
    counters = [] {
      GameControl* gc = GameControl::Instance();
      return gc ? gc->dataBase.get() : nullptr;
    };
  }
  // A level on which the tutorial highlighted cells counts no achievements.
  if (!allowAchievements) {
    allowAchievements = [] {
      const LevelTutorial* t = levelTutorial();
      return !t || t->allowAchievements();
    };
  }
  // The first one serves the run; a copy on a later hub leaves it in place.
  if (!dynamic_cast<Achievements*>(&services::achievements())) services::install(this);
}

// Only the installed instance withdraws itself, so destroying a later copy leaves the service
// working. The cast gives the null pointer the type that install() needs.
void Achievements::onDestroy() {
  if (&services::achievements() == this) services::install(static_cast<services::AchievementEvents*>(nullptr));
}

// Returns null unless there are at least as many counters as goals, so an index that is valid for
// the goals is also valid for the counters.
DataBase* Achievements::loaded() const {
  DataBase* db = counters ? counters() : nullptr;
  if (!db || db->achivements.size() < static_cast<std::size_t>(DataBase::achivementReachValue.size())) return nullptr;
  return db;
}

void Achievements::store(const DataBase& db) const { engine::ArrayPrefs::setIntArray("Achivements", db.achivements); }

// No coins change hands here. The window opens only if the whole chain from game control to HUD
// exists, while the log line and onNotice do not depend on it. The raising methods call this
// before store(), so a listener runs before the new counts are saved.
void Achievements::addCoins(int /*coinsToAdd*/, int indexAchivement) {
  if (GameControl* gc = GameControl::Instance()) {
    engine::GameObject* rig = gc->cameraControll.get();
    CameraControll* camera = rig ? rig->getComponent<CameraControll>() : nullptr;
    if (GameHuds* huds = camera ? camera->gameHuds.get() : nullptr) huds->showAchivementDescriptionWindow(indexAchivement);
  }
  engine::log().info("WIN ACHIVEMENT {}", indexAchivement);
  if (onNotice) onNotice(indexAchivement);
}

template <std::size_t N>
void Achievements::increment(const std::array<int, N>& indexes) {
  DataBase* db = loaded();
  if (!db || (allowAchievements && !allowAchievements())) return;
  for (const int i : indexes) {
    int& c = counter(*db, i);
    // Full counters are skipped, so the notice comes once: with a goal of 3, the call that moves 2
    // to 3 reports it and the next one does nothing.
    if (c >= goal(i)) continue;
    if (++c == goal(i)) addCoins(0, i);
  }
  store(*db);
}

void Achievements::achivementReachLevel(int maxLevel) {
  DataBase* db = loaded();
  if (!db || (allowAchievements && !allowAchievements())) return;
  for (const int i : kLevelCounters) {
    // The goal is itself a level number. With maxLevel 25, a goal of 20 is met and its counter
    // jumps straight to 20, while a goal of 30 is left untouched.
    if (goal(i) > maxLevel) continue;
    int& c = counter(*db, i);
    // A milestone already met is passed over, so reporting the same level again sends no second
    // notice.
    if (c == goal(i)) continue;
    c = goal(i);
    addCoins(0, i);
  }
  store(*db);
}

void Achievements::achivementAddStar(int newStars) {
  DataBase* db = loaded();
  if (!db || (allowAchievements && !allowAchievements())) return;
  for (const int i : kStarCounters) {
    int& c = counter(*db, i);
    if (c >= goal(i)) continue;
    // Negative input counts as zero and the sum stops at the goal: 8 of 10 plus 5 new stars gives
    // 10, not 13.
    c = std::min(goal(i), c + std::max(0, newStars));
    if (c == goal(i)) addCoins(0, i);
  }
  store(*db);
}

void Achievements::achivementAddVoodie() { increment(kVoodieCounters); }
void Achievements::achivementAddPlushie() { increment(kPlushieCounters); }
void Achievements::achivementAddAirDrier() { increment(kAirDrierCounters); }
void Achievements::achivementAddHammer() { increment(kHammerCounters); }
void Achievements::achivementAddAirplane() { increment(kAirplaneCounters); }
void Achievements::achivementAddTNT() { increment(kTNTCounters); }
void Achievements::achivementAddUnicorn() { increment(kUnicornCounters); }
void Achievements::achivementShareScore() { increment(kShareCounters); }
void Achievements::achivementUseRoulete() { increment(kRouletteCounters); }
void Achievements::achivementBuyLives() { increment(kBuyLivesCounters); }
void Achievements::achivementSendInvitation() { increment(kInvitationCounters); }
void Achievements::achivementSendLives() { increment(kSendLivesCounters); }

void Achievements::achivementFourPowerUps() {
  DataBase* db = loaded();
  if (!db || (allowAchievements && !allowAchievements())) return;
  int& c = counter(*db, kAnyPowerUp);
  // A single call completes this one: any count up to 3 jumps to the goal and is reported. A
  // higher count is left as it is.
  if (c <= 3) {
    c = goal(kAnyPowerUp);
    addCoins(0, kAnyPowerUp);
  }
  store(*db);
}

void Achievements::achivementSincStars(int newStars) {
  DataBase* db = loaded();
  if (!db || (allowAchievements && !allowAchievements())) return;
  // Overwrites the counts instead of adding, so they can also fall, and sends no notice even when
  // one lands on its goal. A total of 14 against a goal of 10 is stored as 10, which
  // achivementAddStar then skips as full.
  for (const int i : kStarCounters) counter(*db, i) = std::clamp(newStars, 0, goal(i));
  store(*db);
}

void Achievements::achivement3FriendsReach150(int friends) {
  // Recorded before the checks, so the friend count is updated even when no achievements may be
  // counted.
  if (GameControl* gc = GameControl::Instance()) gc->friendCount = friends;
  DataBase* db = loaded();
  if (!db || (allowAchievements && !allowAchievements())) return;
  for (const int i : {18, 17, 16}) {
    int& c = counter(*db, i);
    if (c >= goal(i)) continue;
    // The argument is the current total, not an increase, so an unfinished counter can go down
    // again; a finished one was skipped above.
    c = std::clamp(friends, 0, goal(i));
    if (c == goal(i)) addCoins(0, i);
  }
  store(*db);
}

bool Achievements::achivementGranted(int i) const {
  const DataBase* db = loaded();
  return db && i >= 0 && i < static_cast<int>(db->achivements.size()) && db->achivements[std::size_t(i)] >= goal(i);
}

std::string Achievements::achivementStatus(int i) const {
  if (!loaded() || i < 0 || i >= int(DataBase::achivementReachValue.size())) return "";
  return fmt::format("({}/{})", achivementCurrentVal(i), achivementMaxVal(i));
}

// Falls back to 1 where achivementCurrentVal falls back to 0, so an unknown index reads as 0 of 1
// and the maximum can still serve as a divisor.
int Achievements::achivementMaxVal(int i) const {
  return loaded() && i >= 0 && i < int(DataBase::achivementReachValue.size()) ? goal(i) : 1;
}

int Achievements::achivementCurrentVal(int i) const {
  const DataBase* db = loaded();
  return db && i >= 0 && i < int(db->achivements.size()) ? db->achivements[std::size_t(i)] : 0;
}

int Achievements::getNextAchivementIndex() const {
  // Goes to the hook directly, since the size test in loaded() concerns the counters and not the
  // claims.
  const DataBase* db = counters ? counters() : nullptr;
  if (!db) return -1;
  // Finds the lowest index whose claim is 1; the result is -1 when there is none.
  const auto it = std::find(db->achivementsClaim.begin(), db->achivementsClaim.end(), 1);
  return it == db->achivementsClaim.end() ? -1 : static_cast<int>(it - db->achivementsClaim.begin());
}

void Achievements::claimNextAchivement() {
  DataBase* db = counters ? counters() : nullptr;
  const int i = getNextAchivementIndex();
  if (!db || i < 0) return;
  // Changing 1 to 2 takes the entry out of the search, so the next call moves on to the following
  // one.
  db->achivementsClaim[std::size_t(i)] = 2;
  engine::ArrayPrefs::setIntArray("AchivementsClaim", db->achivementsClaim);
}

// Sends index 0 down the notice path, onNotice included, without touching a counter or saving.
void Achievements::forceAchivementWindow() { addCoins(0, 0); }
