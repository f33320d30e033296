// The analytics events, one method each. Nothing is sent without consent. This
// build links no analytics receiver, so an event is only written to the log.
#include <array>
#include <string>

#include <fmt/format.h>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/prefs.h"
#include "level/game_control.h"
#include "level/level_view.h"

namespace {

void send(std::string_view event, const std::string& values) { engine::log().debug("analytics {}: {}", event, values); }

void countToday(std::string_view dayKey, std::string_view countKey) {
  engine::PreferenceStore& store = engine::prefs();
  const int today = engine::device().now().dayOfYear;
  if (store.getInt(dayKey) == today) {
    store.setInt(countKey, store.getInt(countKey) + 1);
  } else {
    store.setInt(dayKey, today);
    store.setInt(countKey, 1);
  }
}

}  // namespace

void GameControl::increaseLevelsPlayedToday() { countToday("LevelDay", "LevelsPlayedToday"); }

void GameControl::increaseVideosPlayedToday() { countToday("VideosDay", "VideosPlayedToday"); }

void GameControl::GA_levelPlayed() {
  if (!_allowDataCollection) return;
  send("LevelPlayed", fmt::format("Level={} MaxLevel={}", level, maxLevel));
}

void GameControl::GA_levelFinished() {
  // The level-reached achievement is raised here too, with or without consent,
  // once the achievements exist.
  if (!_allowDataCollection) return;
  send("LevelFinished", fmt::format("Level={} MaxLevel={}", level, maxLevel));
  if (arcadeMode > 0) {
    send("EndlessMode", fmt::format("Mode={} MaxLevel={} Reward={}", arcadeMode, maxLevel,
                                    LevelView::of(world()).rewardsOpened()));
  }
}

void GameControl::GA_reportStats(std::string status) {
  increaseLevelsPlayedToday();
  if (specialEvent)
    status += "_SE";
  else if (dlcMap)
    status += "_DLC";
  if (!_allowDataCollection) return;
  send("LevelStats", fmt::format("Level={} MaxLevel={} Stars={} Points={} MaxCombo={} MidCombo={} NumCombos={} "
                                 "SecondsPlayed={} Status={}",
                                 level, maxLevel, stars, actualPoints, maxCombo, midCombo, numCombo, runTime, status));
  static constexpr std::array<int, 9> kReportLevels = {1, 2, 5, 15, 25, 50, 75, 100, 125};
  if (level == maxLevel && std::find(kReportLevels.begin(), kReportLevels.end(), level) != kReportLevels.end()) {
    const int minutes = std::min(engine::roundToInt(runTime / 60.f), 8);
    send("KPILevelStats", fmt::format("Level={} MaxLevel={} Stars={} Points={} MinutesPlayed={} Status={}", level,
                                      maxLevel, stars, actualPoints, minutes, status));
  }
}

void GameControl::GA_powerUpUsed(std::string_view puName) {
  if (!_allowDataCollection) return;
  send("PowerUpUsed", fmt::format("Level={} MaxLevel={} PowerUp={}", level, maxLevel, puName));
}

void GameControl::GA_boosterUsed(std::string_view boostName) {
  if (!_allowDataCollection) return;
  send("BoosterUsed", fmt::format("Level={} MaxLevel={} Booster={}", level, maxLevel, boostName));
}

void GameControl::GA_extraMoves(int cost) {
  if (!_allowDataCollection) return;
  send("ExtraMoves", fmt::format("Level={} MaxLevel={} Cost={}", level, maxLevel, cost));
}

void GameControl::GA_extraPowerUp(int cost, std::string_view puName) {
  if (!_allowDataCollection) return;
  send("BuyPowerUp", fmt::format("Level={} MaxLevel={} Cost={} PowerUp={}", level, maxLevel, cost, puName));
}

void GameControl::GA_Share(std::string_view sceneInvocation) {
  if (!_allowDataCollection) return;
  send("FBShare", fmt::format("Level={} MaxLevel={} Scene={}", level, maxLevel, sceneInvocation));
}

void GameControl::GA_View(std::string_view adLocation, bool increaseCounter) {
  if (increaseCounter) increaseVideosPlayedToday();
  if (!_allowDataCollection) return;
  send("ViewAd", fmt::format("MaxLevel={} Location={}", maxLevel, adLocation));
}
