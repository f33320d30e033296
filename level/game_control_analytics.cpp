// The analytics events, one method each. Nothing is sent without consent. Each
// event goes to the engine receiver under its own name and values, then to the
// analytics client under the client's names (`services::Analytics`).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/device.h"
#include "engine/math_util.h"
#include "engine/prefs.h"
#include "level/game_control.h"
#include "level/game_services.h"
#include "level/level_view.h"

namespace {

using services::EventFields;

// The client's own names of its predefined events and values.
constexpr std::string_view kLevelStart = "level_start";
constexpr std::string_view kLevelEnd = "level_end";
// The client's key is lower case where the engine events use "Level", so a field list written for
// one receiver does not suit the other.
constexpr std::string_view kLevelParam = "level";
constexpr std::string_view kLocationParam = "location";
constexpr std::string_view kCurrencyParam = "virtual_currency_name";
constexpr std::string_view kValueParam = "value";

// Widens to the 64-bit integer that the event fields carry for whole numbers.
std::int64_t num(int v) { return v; }
// The client gets yes/no values as 1 or 0, while the engine events below take the bool itself.
std::int64_t flag(bool v) { return v ? 1 : 0; }

// Neither this nor clientEvent() looks at the consent, so each method that sends must test
// _allowDataCollection before calling them.
void engineEvent(std::string_view name, EventFields fields) { services::analytics().event(name, fields); }
void clientEvent(std::string_view name, EventFields fields) { services::analytics().vendorEvent(name, fields); }

// Keeps a count together with the day it belongs to. Three events on one day leave 1, 2, 3, and
// the first on another day starts again at 1. Until that event the old count stays in the store,
// so it means something only while its day equals today.
void countToday(std::string_view dayKey, std::string_view countKey, int today) {
  engine::PreferenceStore& store = engine::prefs();
  if (store.getInt(dayKey) == today) {
    store.setInt(countKey, store.getInt(countKey) + 1);
  } else {
    store.setInt(dayKey, today);
    store.setInt(countKey, 1);
  }
}

}  // namespace

int GameControl::todayDate() {
  const engine::LocalTime t = engine::device().now();
  // Only year, month and day go in, so the number changes at local midnight and is the same all
  // day. Dividing the ticks by those of 86400 seconds gives whole days: 31 December and the
  // following 1 January are one apart. Present dates lie near 739000, well within an int.
  return static_cast<int>(engine::Device::toTicks(t.year, t.month, t.day) / (engine::Device::kTicksPerSecond * 86400));
}

void GameControl::increaseLevelsPlayedToday() { countToday("LevelDay", "LevelsPlayedToday", todayDate()); }

void GameControl::increaseVideosPlayedToday() { countToday("VideosDay", "VideosPlayedToday", todayDate()); }

void GameControl::GA_levelPlayed() {
  if (!_allowDataCollection) return;
  engineEvent("LevelPlayed", {{"Level", num(level)}, {"MaxLevel", num(maxLevel)}});
  // The client also learns whether this is a tutorial level, with the same bound as isTutorial():
  // level 15 gives 1, level 16 gives 0. GA_reportStats() repeats the bound, so the three must
  // change together.
  clientEvent(kLevelStart, {{kLevelParam, num(level)}, {"MaxLevel", num(maxLevel)}, {"IsTutorial", flag(level < 16)}});
}

void GameControl::GA_levelFinished() {
  // Stands before the consent test, so the achievement is reported for players who declined
  // analytics too.
  services::achievements().achivementReachLevel(maxLevel);
  if (!_allowDataCollection) return;
  const int reward = LevelView::of(world()).rewardsOpened();
  engineEvent("LevelFinished", {{"Level", num(level)}, {"MaxLevel", num(maxLevel)}});
  clientEvent(kLevelEnd, {{kLevelParam, num(level)},
                          {"MaxLevel", num(maxLevel)},
                          {"Mode", num(arcadeMode)},
                          {"Reward", num(reward)}});
  // An endless level, mode 1 or 2, sends a further pair after the normal one. The client's second
  // event has the same name but carries no level.
  if (arcadeMode > 0) {
    engineEvent("EndlessMode", {{"Mode", num(arcadeMode)}, {"MaxLevel", num(maxLevel)}, {"Reward", num(reward)}});
    clientEvent(kLevelEnd, {{"Mode", num(arcadeMode)}, {"MaxLevel", num(maxLevel)}, {"Reward", num(reward)}});
  }
}

// The status is taken by value because the map's suffix is appended to it here: "WIN" becomes
// "WIN_SE" on the special-event map and "WIN_DLC" on the bonus map. The special event wins if both
// flags are set.
void GameControl::GA_reportStats(std::string status) {
  // Counted before the consent test, since the daily count is local and must not depend on
  // analytics.
  increaseLevelsPlayedToday();
  if (specialEvent)
    status += "_SE";
  else if (dlcMap)
    status += "_DLC";
  if (!_allowDataCollection) return;
  engineEvent("LevelStats", {{"Level", num(level)},
                             {"MaxLevel", num(maxLevel)},
                             {"Stars", num(stars)},
                             {"Points", num(actualPoints)},
                             {"MaxCombo", num(maxCombo)},
                             {"MidCombo", num(midCombo)},
                             {"NumCombos", num(numCombo)},
                             {"SecondsPlayed", static_cast<double>(runTime)},
                             {"Status", status}});
  // The same values as above, except that the client gets whole seconds: a run of 83.7 is sent as
  // 83.7 to the engine receiver and as 83 here.
  clientEvent("LevelStats", {{kLevelParam, num(level)},
                             {"MaxLevel", num(maxLevel)},
                             {"Stars", num(stars)},
                             {"Points", num(actualPoints)},
                             {"MaxCombo", num(maxCombo)},
                             {"MidCombo", num(midCombo)},
                             {"NumCombos", num(numCombo)},
                             {"SecondsPlayed", static_cast<std::int64_t>(runTime)},
                             {"Status", status}});
  static constexpr std::array<int, 9> kReportLevels = {1, 2, 5, 15, 25, 50, 75, 100, 125};
  // Replays of earlier levels are left out. maxLevel is read as it stands now, so a caller that
  // raised it before this call would lose the report for the level just won.
  if (level == maxLevel && std::find(kReportLevels.begin(), kReportLevels.end(), level) != kReportLevels.end()) {
    // Rounded to whole minutes and capped at 8: 200 seconds give 3, 600 seconds give 8.
    const int minutes = std::min(engine::roundToInt(runTime / 60.f), 8);
    engineEvent("KPILevelStats", {{"Level", num(level)},
                                  {"MaxLevel", num(maxLevel)},
                                  {"Stars", num(stars)},
                                  {"Points", num(actualPoints)},
                                  {"MinutesPlayed", num(minutes)},
                                  {"Status", status}});
    // Goes out under "LevelStats" again, so on the listed levels the client receives two events of
    // that name; this one has MinutesPlayed in place of SecondsPlayed.
    clientEvent("LevelStats", {{kLevelParam, num(level)},
                               {"MaxLevel", num(maxLevel)},
                               {"Stars", num(stars)},
                               {"Points", num(actualPoints)},
                               {"MinutesPlayed", num(minutes)},
                               {"Status", status}});
  }
  const bool se = status.ends_with("_SE");
  // Cuts the three characters of "_SE", so "LOSE_SE" is judged as "LOSE", while a "_DLC" ending
  // stays and fails the test below. The view points into status, which must not change from here
  // on.
  const std::string_view base = std::string_view(status).substr(0, status.size() - (se ? 3 : 0));
  if (base != "WIN" && base != "LOSE") return;  // the bonus map's statuses have no mission event
  // Level 7 gives "leverl_7", or "leverl_se_7" on the special-event map. The spelling is part of
  // the value sent, so altering it would separate new data from old.
  const std::string mission = (se ? "leverl_se_" : "leverl_") + std::to_string(level);
  clientEvent(base == "WIN" ? "MissionCompleted" : "MissionFailed", {{kLevelParam, num(level)},
                                                                     {"MaxLevel", num(maxLevel)},
                                                                     {"IsTutorial", flag(level < 16)},
                                                                     {"MissionName", mission},
                                                                     {"UserScore", num(actualPoints)}});
}

void GameControl::GA_powerUpUsed(std::string_view puName) {
  if (!_allowDataCollection) return;
  engineEvent("PowerUpUsed", {{"Level", num(level)}, {"MaxLevel", num(maxLevel)}, {"PowerUp", std::string(puName)}});
  clientEvent("PowerUpUsed",
              {{kLevelParam, num(level)}, {"MaxLevel", num(maxLevel)}, {"PowerUp", std::string(puName)}});
}

void GameControl::GA_boosterUsed(std::string_view boostName) {
  if (!_allowDataCollection) return;
  engineEvent("BoosterUsed", {{"Level", num(level)}, {"MaxLevel", num(maxLevel)}, {"Booster", std::string(boostName)}});
  // The client knows this event by another name than the engine receiver, though both carry the
  // booster under the same key.
  clientEvent("ItemActioned",
              {{kLevelParam, num(level)}, {"MaxLevel", num(maxLevel)}, {"Booster", std::string(boostName)}});
}

void GameControl::GA_extraMoves(int cost) {
  if (!_allowDataCollection) return;
  engineEvent("ExtraMoves", {{"Level", num(level)}, {"MaxLevel", num(maxLevel)}, {"Cost", num(cost)}});
  // The cost goes to the client as a floating-point number and to the engine receiver as an
  // integer; the two purchase events below do the same.
  clientEvent("ExtraMoves", {{kLevelParam, num(level)}, {"MaxLevel", num(maxLevel)}, {"Cost", double(cost)}});
}

void GameControl::GA_extraPowerUp(int cost, std::string_view puName) {
  if (!_allowDataCollection) return;
  engineEvent("BuyPowerUp", {{"Level", num(level)},
                             {"MaxLevel", num(maxLevel)},
                             {"Cost", num(cost)},
                             {"PowerUp", std::string(puName)}});
  clientEvent("BuyPowerUp", {{kLevelParam, num(level)},
                             {"MaxLevel", num(maxLevel)},
                             {"Cost", double(cost)},
                             {"PowerUp", std::string(puName)}});
}

void GameControl::GA_extraBooster(int cost, std::string_view boostName) {
  if (!_allowDataCollection) return;
  engineEvent("BuyBooster", {{"Level", num(level)},
                             {"MaxLevel", num(maxLevel)},
                             {"Cost", num(cost)},
                             {"Booster", std::string(boostName)}});
  clientEvent("BuyBooster", {{kLevelParam, num(level)},
                             {"MaxLevel", num(maxLevel)},
                             {"Cost", double(cost)},
                             {"Booster", std::string(boostName)}});
}

void GameControl::GA_Share(std::string_view sceneInvocation) {
  if (!_allowDataCollection) return;
  engineEvent("FBShare", {{"Level", num(level)}, {"MaxLevel", num(maxLevel)}, {"Scene", std::string(sceneInvocation)}});
  // The client learns only that something was shared; the scene and the level go to the engine
  // receiver alone.
  clientEvent("Social", {{"MaxLevel", num(maxLevel)}, {"SocialType", std::string("share")}});
}

void GameControl::GA_View(std::string_view adLocation, bool increaseCounter) {
  // The daily count rises even without consent, and only when the caller asks for it, so a view
  // can be reported without being counted.
  if (increaseCounter) increaseVideosPlayedToday();
  if (!_allowDataCollection) return;
  engineEvent("ViewAd", {{"MaxLevel", num(maxLevel)}, {"Location", std::string(adLocation)}});
  clientEvent("ViewAd", {{"MaxLevel", num(maxLevel)}, {kLocationParam, std::string(adLocation)}});
}

void GameControl::GA_lifesPurchase(bool isFree) {
  if (!_allowDataCollection) return;
  engineEvent("LifesBuy", {{"MaxLevel", num(maxLevel)}, {"IsFree", isFree}});
  // Only rewardCount tells the two cases apart here: 1 for a free life, 5 for a purchase. The
  // currency and the value are the same in both.
  clientEvent("ItemCollected", {{"MaxLevel", num(maxLevel)},
                                {"Reward", std::string("lives")},
                                {kCurrencyParam, std::string("GOLD")},
                                {kValueParam, std::int64_t{25}},
                                {"rewardCount", std::int64_t{isFree ? 1 : 5}}});
}

void GameControl::GA_tutorial(int tutorialLevel, int index) {
  if (!_allowDataCollection) return;
  // The level's digits followed by the step's: level 3 step 2 is 32.
  const std::int64_t id = std::stoll(std::to_string(tutorialLevel) + std::to_string(index));
  // The underscore keeps level and step apart: level 11 step 2 is "Tutorial_11_2", where the id
  // runs them together as 112.
  const std::string name = "Tutorial_" + std::to_string(tutorialLevel) + "_" + std::to_string(index);
  engineEvent("Tutorial", {{"tutorialID", id}, {"tutorialName", name}});
  clientEvent("Tutorial", {{"TutorialID", id}, {"TutorialName", name}});
}

void GameControl::GA_reward(bool isFree, int itemWon) {
  if (!_allowDataCollection) return;
  engineEvent("Roulette", {{"Item", num(itemWon)}, {"IsFree", isFree}});
  clientEvent("Roulette", {{"MaxLevel", num(maxLevel)}, {"itemID", num(itemWon)}, {"IsFree", flag(isFree)}});
  // The client gets each reward a second time, described as a slot spin. Bet, lines and winning
  // lines are constants; only the item, the free flag and the highest level vary.
  clientEvent("SpinSummary", {{"MaxLevel", num(maxLevel)},
                              {"BetPerLine", std::int64_t{1}},
                              {"IsFreeSpin", flag(isFree)},
                              {"LinesBet", std::int64_t{8}},
                              {"NumberWinningLines", std::int64_t{1}},
                              {"Roulette", "roulete_" + std::to_string(itemWon)}});
}

void GameControl::GA_doTask(int IDTask, int CurrentDay, int CurrentRoom) {
  if (!_allowDataCollection) return;
  engineEvent("DoTask", {{"IDTask", num(IDTask)}, {"CurrentDay", num(CurrentDay)}, {"CurrentRoom", num(CurrentRoom)}});
  clientEvent("DoTask", {{"IDTask", num(IDTask)}, {"CurrentDay", num(CurrentDay)}, {"CurrentRoom", num(CurrentRoom)}});
}

void GameControl::GA_changeRoom(int IDObject, std::string_view RoomVersion, int CurrentDay, int CurrentRoom) {
  if (!_allowDataCollection) return;
  // One list serves both receivers, as their keys and value types agree here. A key that only one
  // of them should see needs separate lists, as in the other events.
  const EventFields fields = {{"IDObject", num(IDObject)},
                              {"RoomVersion", std::string(RoomVersion)},
                              {"CurrentDay", num(CurrentDay)},
                              {"CurrentRoom", num(CurrentRoom)}};
  engineEvent("ChangeRoom", fields);
  clientEvent("ChangeRoom", fields);
}

// Events that nothing fires yet; the engine receiver only, as the client has no such events.

void GameControl::GA_otherGames(std::string_view IdGame) {
  if (!_allowDataCollection) return;
  engineEvent("OtherGames", {{"GameID", std::string(IdGame)}, {"Level", num(level)}, {"MaxLevel", num(maxLevel)}});
}

void GameControl::GA_Comment(std::string_view sceneFrom) {
  if (!_allowDataCollection) return;
  engineEvent("Comment", {{"Level", num(level)}, {"MaxLevel", num(maxLevel)}, {"Scene", std::string(sceneFrom)}});
}

void GameControl::GA_enterSpecialEvent() {
  if (!_allowDataCollection) return;
  engineEvent("SpecialEvent", {{"Level", num(level)}, {"MaxLevel", num(maxLevel)}});
}

void GameControl::GA_enterDLC() {
  if (!_allowDataCollection) return;
  engineEvent("DLC", {{"Level", num(level)}, {"MaxLevel", num(maxLevel)}});
}

void GameControl::GA_Login(bool firstTime) {
  if (!_allowDataCollection) return;
  // The friend count is capped at 8, so 3 is sent as 3 and 40 as 8. GA_FBInvite() applies the same
  // cap.
  engineEvent("FBLogIn", {{"logInFirstTime", firstTime}, {"ActualFriends", num(std::min(friendCount, 8))}});
}

void GameControl::GA_FBInvite() {
  if (!_allowDataCollection) return;
  engineEvent("FBInvite", {{"MaxLevel", num(maxLevel)}, {"ActualFriends", num(std::min(friendCount, 8))}});
}

void GameControl::GA_orientation(int actualMaxLevel) {
  if (!_allowDataCollection) return;
  // The orientation is sent as its enum number, so reordering that enum would change what is
  // reported. The level comes from the argument, not from maxLevel, and the caller must pass the
  // right one.
  engineEvent("Orientation", {{"Orientation", num(static_cast<int>(engine::device().orientation()))},
                              {"MaxLevel", num(actualMaxLevel)}});
}
