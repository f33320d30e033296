// The shipped level scene started after other levels in one process: each
// level starts with what a fresh start of it has, whatever the level before
// left in the goal, loss and spawn tables (a tap level's spent moves and
// unmet goals, a goal preview at home), so a climbing level after a tap
// level is played, not lost before a move.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/autoplay_start.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "scenes/game_world.h"

namespace {

using scenes_test::GameWorld;
using Type = GameControl::gamplayType;

struct Played {
  int level;
  Type type;
};

/// One run of the game: levels started one after another in its world.
class LevelRun {
 public:
  LevelRun() {
    // A scene with nothing but the controller: the run's first, no level played yet.
    game.world->scenes().registerScene("Blank", [](engine::World& w, engine::Scene&) {
      engine::GameObject& g = w.createObject("GameControl");
      g.addComponent<DataBase>();
      g.addComponent<GameControl>();
    });
    game.load("Blank");
    // Past the game's start delay, as the home's first frames are in the game:
    // every level, the first or not, starts in a game already started.
    game.run(GameControl::Instance()->delayStartGame + 0.1f);
    db().drawEndlessVariant = [](float) { return 3.f; };  // every run draws the same endless variant
  }

  GameControl& gc() { return *GameControl::Instance(); }
  DataBase& db() { return *gc().dataBase; }

  /// The level's start, once its tower is built.
  app::LevelStart start(const Played& p) {
    gc().winChars = 0;  // as a level's load clears it
    gc().level = gc().maxLevel = p.level;
    gc().typeGameplay = p.type;
    // Each level draws from a seed of its own, as the scripted player seeds it
    // at Play, so that the blocks it starts with are compared too.
    engine::random().seed(7000 + static_cast<std::uint64_t>(p.level));
    game.load("Conquer1");
    game.run(0.5f);
    const std::optional<app::LevelStart> s = app::readLevelStart(gc());
    EXPECT_TRUE(s) << "level " << p.level << " has no tower";
    return s.value_or(app::LevelStart{});
  }
  /// What a tap level's end and the home's goal preview leave behind.
  void leaveTheLevelSpent() {
    db().setLooseCondition("moves", 0);
    db().setLooseCondition("bbombs", 0);
    db().setWinCondition("chars", 3);
    db().setWinCondition("color2", 9);
    db().setFrecuencyCondition("balls", 7);
    db().setArcadeFrecuencyInterval("prisoners", 4);
    GoalSlots preview{};
    db().readConditionsForLevel(31, &preview);
  }

  GameWorld game;
};

/// The level started first in a world of its own (one world at a time: the controller is the run's).
app::LevelStart freshStart(const Played& p) {
  LevelRun fresh;
  return fresh.start(p);
}

struct RunCase {
  const char* name;
  std::vector<Played> levels;
};

class AfterOtherLevels : public ::testing::TestWithParam<RunCase> {};

TEST_P(AfterOtherLevels, EachLevelStartsAsAFreshStartOfIt) {
  const std::vector<Played>& run = GetParam().levels;
  std::vector<app::LevelStart> fresh;
  for (const Played& p : run) fresh.push_back(freshStart(p));
  LevelRun inARow;
  for (std::size_t i = 0; i < run.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(run[i].level));
    const app::LevelStart played = inARow.start(run[i]);
    EXPECT_EQ(app::startDifferences(played, fresh[i]), std::vector<std::string>{});
    EXPECT_EQ(app::startFault(played), "");
    inARow.leaveTheLevelSpent();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AfterOtherLevels,
    ::testing::Values(RunCase{"TapThenSwipe", {{68, Type::Defend}, {69, Type::Conquer}}},
                      RunCase{"PiecesSwapSwipeTap",
                              {{31, Type::Defend}, {101, Type::Match}, {72, Type::Conquer}, {3, Type::Defend}}},
                      RunCase{"EndlessThenPieces", {{10000, Type::Defend}, {41, Type::Defend}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelStarts, AClimbingLevelAfterASpentTapLevelIsPlayedNotLost) {
  LevelRun run;
  run.start({68, Type::Defend});
  run.leaveTheLevelSpent();
  const app::LevelStart climb = run.start({69, Type::Conquer});
  EXPECT_EQ(climb.loss.at("moves"), -1) << "a swipe level counts no moves";
  EXPECT_EQ(climb.goals.at("chars"), -1) << "no goal of the tap level is left";
  EXPECT_EQ(climb.goals.at("color2"), -1);
  run.game.run(10.f);
  EXPECT_FALSE(run.gc().stop) << "nothing has ended the level before a move";
}

}  // namespace
