#pragma once
// What a level starts with, as the scripted player reads it on the level's
// first playing frame: its type, the data it plays (the template read or its
// fallback entry), the tower's size and colours, its characters, the four
// tables of goals, loss counters and spawn periods, the blocks as they stand,
// the random generator's next draw, the end check's beat, the camera's turn
// and whether a finger is down. A level played after
// others must start exactly as the same level started first in a fresh
// process; `freshLevelStart` runs the game's own executable for that.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameControl;

namespace app {

struct LevelStart {
  int level = 0;
  std::string type;    ///< "defend", "conquer" or "match"
  std::string source;  ///< the template asset read, or "fallback N"
  int arcade = 0;
  int rows = 0;
  int columns = 0;
  int colours = 0;
  int minimum = 0;
  int characters = 0;
  int waves = 0;
  int towerHealth = 0;
  std::vector<int> spawners;
  std::map<std::string, int> loss;   ///< loss counters
  std::map<std::string, int> goals;  ///< goals left
  std::map<std::string, int> spawn;  ///< spawn periods
  std::map<std::string, int> steps;  ///< spawn-period steps
  /// The tower's cells row by row from the bottom: a letter per cell, 'a' for
  /// none, 'b' for colour -1 and so on.
  std::string layout;
  std::uint32_t draw = 0;  ///< the process generator's next draw
  int endCheck = -1;       ///< milliseconds since the periodic end check began its run, -1 for none
  int yaw = 0;             ///< the level camera's turn, in hundredths of a degree
  bool touching = false;   ///< a finger down

  bool operator==(const LevelStart&) const = default;
};

/// The running level's start; none without a built tower. The camera's turn
/// and the finger are the caller's to fill.
std::optional<LevelStart> readLevelStart(const GameControl& gc);

/// One JSON object on one line: {"start":{...}}.
std::string toJsonLine(const LevelStart& start);
/// The start of such a line; none for any other line.
std::optional<LevelStart> levelStartFromJson(std::string_view line);

/// Each field that differs, named with both values, in a fixed order
/// ("loss.moves is 0, a fresh start has -1"); empty when they agree.
std::vector<std::string> startDifferences(const LevelStart& played, const LevelStart& fresh);

/// Why a level cannot be played as it starts, or empty: a tap or swap level
/// (not endless) with no goal left to reach, a swipe level without climbers.
std::string startFault(const LevelStart& start);

/// How to start the same level first in a fresh process.
struct FreshStart {
  std::string executable;  ///< the game's executable
  std::string assets;      ///< its assets folder
  float step = 1.f / 60.f;
  std::string ads;          ///< the advert source's name
  std::string type;         ///< a type for every level, or empty for the level's own
  unsigned long long seed = 1;
};

/// Runs the executable on `level` alone, until the level has started, and reads
/// its start; none (logged) when it gives none.
std::optional<LevelStart> freshLevelStart(const FreshStart& how, int level);

}  // namespace app
