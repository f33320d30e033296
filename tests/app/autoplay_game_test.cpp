// The scripted player's game mode: a day played end to end through the home's
// own controls, the same lines for the same seed.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/game_object.h"
#include "home/data_manager.h"
#include "level/game_control.h"

namespace {

std::vector<std::string> playDays(int days, std::uint64_t seed, AdSource ads = AdSource::Off) {
  app::AutoplayOptions o;
  o.game = true;
  o.ads = ads;
  o.days = days;
  o.seed = seed;
  std::vector<std::string> lines;
  o.onGameLine = [&lines](const std::string& line) { lines.push_back(line); };
  for (const app::LevelReport& r : app::runAutoplay(o, [&lines](const app::LevelReport& r) {
         lines.push_back(app::toJsonLine(r, false));
       }))
    EXPECT_NE(r.result, "error");
  return lines;
}

TEST(AutoplayGame, PlaysADayForItsTasksAndEndsIt) {
  const std::vector<std::string> lines = playDays(1, 2);
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> tasks;
  int levels = 0;
  std::vector<std::string> away;  ///< the day's time out of sight, checked
  std::vector<std::string> levelButton;  ///< a level started from the header's level window
  for (const std::string& l : lines) {
    if (l.rfind("{\"task\":", 0) == 0) tasks.push_back(l.substr(0, l.find(',')));
    levels += l.rfind("{\"level\":", 0) == 0;
    if (l.rfind("{\"check\":\"away\"", 0) == 0) away.push_back(nlohmann::json::parse(l).value("result", ""));
    if (l.rfind("{\"check\":\"levelButton\"", 0) == 0)
      levelButton.push_back(nlohmann::json::parse(l).value("result", ""));
  }
  EXPECT_EQ(away, std::vector<std::string>{"ok"});
  EXPECT_EQ(levelButton, std::vector<std::string>{"ok"});
  EXPECT_EQ(tasks, (std::vector<std::string>{"{\"task\":1", "{\"task\":2", "{\"task\":3", "{\"task\":4",
                                              "{\"task\":5"}));
  EXPECT_GE(levels, 3);  // three tasks cost a star each
  EXPECT_EQ(lines.back().rfind("{\"day\":1,\"tasks\":5,", 0), 0u) << lines.back();
  EXPECT_EQ(playDays(1, 2), lines);
}

// The video and the booster come on the second day; the third shows the video
// is not offered again. The short span (the sanitizer build's) ends after the
// second.
#ifdef CORVALIN_SHORT_RUNS
constexpr int kAdvertDays = 2;
#else
constexpr int kAdvertDays = 3;
#endif

TEST(AutoplayGame, WithHouseAdvertsWatchesTheGiftVideoAndTakesABoosterIntoALevel) {
  const std::vector<std::string> lines = playDays(kAdvertDays, 1, AdSource::House);
  int videos = 0, boosters = 0;
  for (const std::string& l : lines) {
    videos += l.rfind("{\"video\":", 0) == 0;
    boosters += l.rfind("{\"booster\":", 0) == 0;
  }
  EXPECT_EQ(videos, 1) << "the gift video is offered once a run";
  EXPECT_GE(boosters, 1);
  EXPECT_EQ(lines.back().rfind("{\"day\":" + std::to_string(kAdvertDays) + ",", 0), 0u) << lines.back();
}

// A task's line acknowledges its payment: a prop task is paid by its scene or
// the editor after the card was pressed, and a crash in between must not leave
// a printed task open in the store.
TEST(AutoplayGame, ATaskIsPrintedOnlyOnceTheStoreHoldsItsPayment) {
  app::AutoplayOptions o;
  o.game = true;
  o.days = 1;
  o.seed = 2;
  int checked = 0;
  o.onGameLine = [&checked](const std::string& line) {
    const nlohmann::json j = nlohmann::json::parse(line);
    if (!j.contains("task")) return;
    const GameControl* gc = GameControl::Instance();
    DataManager* data = gc && gc->dataManager ? gc->dataManager->getComponent<DataManager>() : nullptr;
    ASSERT_TRUE(data && data->query);
    SQLite::Statement done(data->query->db(), "SELECT done FROM Dialogue_Objectives WHERE objectiveID = ?");
    done.bind(1, j["task"].get<int>());
    ASSERT_TRUE(done.executeStep());
    EXPECT_GE(done.getColumn(0).getInt(), 1) << line;
    ++checked;
  };
  app::runAutoplay(o, [](const app::LevelReport&) {});
  EXPECT_EQ(checked, 5);
}

}  // namespace
