/*
 * Takes a snapshot of a level's start, writes and reads it as one JSON line, and lists where two
 * snapshots differ. To get the reference snapshot, the code spawns the game's executable, collects
 * its standard output through a pipe and takes the first line that parses as a start. Writer and
 * reader share their key names, so a field added to one must be added to the other and to the
 * comparison, or it is lost or goes unchecked.
 */
#include "app/autoplay_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"

extern char** environ;

namespace app {

namespace {

// Copying into an ordered map fixes the key order, so the JSON text and the list of differences do
// not depend on how the source table iterates.
std::map<std::string, int> sorted(const ConditionTable& table) { return {table.begin(), table.end()}; }

std::string_view typeName(GameControl::gamplayType type) {
  switch (type) {
    case GameControl::gamplayType::Conquer:
      return "conquer";
    case GameControl::gamplayType::Match:
      return "match";
    case GameControl::gamplayType::Defend:
      break;
  }
  return "defend";
}

// A key a table does not hold reads as not used (`absent`): tables only ever
// gain keys, so a key an earlier level added is no difference while it says so.
void compareTable(const std::string& name, const std::map<std::string, int>& played,
                  const std::map<std::string, int>& fresh, int absent, std::vector<std::string>& out) {
  const auto value = [absent](const std::map<std::string, int>& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? absent : it->second;
  };
  // This pass covers every key of the played table, with `absent` standing in where the fresh one
  // lacks it. The second pass takes only keys found in the fresh table alone, so no key is
  // reported twice. With absent -1, a "moves" key of 20 held only by the fresh table reads "moves
  // is -1, a fresh start has 20".
  for (const auto& [key, v] : played)
    if (v != value(fresh, key)) out.push_back(fmt::format("{}.{} is {}, a fresh start has {}", name, key, v, value(fresh, key)));
  for (const auto& [key, v] : fresh)
    if (!played.count(key) && v != absent)
      out.push_back(fmt::format("{}.{} is {}, a fresh start has {}", name, key, absent, v));
}

}  // namespace

std::optional<LevelStart> readLevelStart(const GameControl& gc) {
  const TowerControll* tower = gc.towerControll.get();
  const DataBase* db = gc.dataBase.get();
  if (!tower || !db || tower->blockGrid.rows() == 0) return std::nullopt;
  LevelStart s;
  s.level = gc.level;
  s.type = typeName(gc.typeGameplay);
  s.source = db->levelSource;
  s.arcade = gc.arcadeMode;
  s.rows = tower->getRen();
  s.columns = tower->getCol();
  s.colours = tower->avalibleMaterials;
  s.minimum = tower->minimunNumBlockSelection;
  s.characters = gc.numChars;
  s.waves = gc.waves;
  s.towerHealth = gc.towerHealt;
  if (db->charSpawners) s.spawners = *db->charSpawners;
  s.loss = sorted(db->looseConditions);
  s.goals = sorted(db->winConditions);
  s.spawn = sorted(db->frecuencyConditions);
  s.steps = sorted(db->frecuencyInterval);
  // Cells are appended row by row, so the letter of (r, c) sits at index r * columns + c;
  // startDifferences relies on this to turn an index back into a cell.
  for (int r = 0; r < tower->getRen(); ++r)
    for (int c = 0; c < tower->getCol(); ++c) {
      const Block* b = tower->blockAt(r, c);
      // Colour -1 gives 'b', 0 gives 'c' and 23 gives 'z'. The clamp keeps the result a lowercase
      // letter: colours above 23 all become 'z' and those below -1 all become 'b', so such colours
      // cannot be told apart in the layout.
      s.layout += b ? static_cast<char>('b' + std::clamp(b->color + 1, 0, 24)) : 'a';
    }
  // A copy, so that reading the start draws nothing.
  engine::Random next = engine::random();
  s.draw = next.nextUInt();
  // A negative start time means no run has begun, and endCheck keeps its default of -1. Otherwise
  // the age is rounded to whole milliseconds: 0.25 s becomes 250.
  if (gc.endCheckSince() >= 0.0)
    s.endCheck = static_cast<int>(std::lround((gc.world().timeAsDouble() - gc.endCheckSince()) * 1000.0));
  return s;
}

// The ordered JSON type keeps the keys in the order they are set here. dump() without an indent
// puts no line break in the text, which lets the reader split its input at newlines.
std::string toJsonLine(const LevelStart& s) {
  nlohmann::ordered_json j;
  j["level"] = s.level;
  j["type"] = s.type;
  j["source"] = s.source;
  j["arcade"] = s.arcade;
  j["rows"] = s.rows;
  j["columns"] = s.columns;
  j["colours"] = s.colours;
  j["minimum"] = s.minimum;
  j["characters"] = s.characters;
  j["waves"] = s.waves;
  j["towerHealth"] = s.towerHealth;
  j["spawners"] = s.spawners;
  j["loss"] = s.loss;
  j["goals"] = s.goals;
  j["spawn"] = s.spawn;
  j["steps"] = s.steps;
  j["layout"] = s.layout;
  j["draw"] = s.draw;
  j["endCheck"] = s.endCheck;
  j["yaw"] = s.yaw;
  j["touching"] = s.touching;
  nlohmann::ordered_json line;
  line["start"] = std::move(j);
  return line.dump();
}

std::optional<LevelStart> levelStartFromJson(std::string_view text) {
  // With exceptions turned off, text that is not JSON comes back as a discarded value, so ordinary
  // output lines are turned down cheaply. The check for "start" must come before the lookup,
  // because operator[] on a const object requires the key to exist.
  const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
  if (line.is_discarded() || !line.is_object() || !line.contains("start")) return std::nullopt;
  const nlohmann::json& j = line["start"];
  LevelStart s;
  // at() throws on a missing key and get() on a wrong type; both end in the catch, so a start is
  // returned complete or not at all.
  try {
    s.level = j.at("level").get<int>();
    s.type = j.at("type").get<std::string>();
    s.source = j.at("source").get<std::string>();
    s.arcade = j.at("arcade").get<int>();
    s.rows = j.at("rows").get<int>();
    s.columns = j.at("columns").get<int>();
    s.colours = j.at("colours").get<int>();
    s.minimum = j.at("minimum").get<int>();
    s.characters = j.at("characters").get<int>();
    s.waves = j.at("waves").get<int>();
    s.towerHealth = j.at("towerHealth").get<int>();
    s.spawners = j.at("spawners").get<std::vector<int>>();
    s.loss = j.at("loss").get<std::map<std::string, int>>();
    s.goals = j.at("goals").get<std::map<std::string, int>>();
    s.spawn = j.at("spawn").get<std::map<std::string, int>>();
    s.steps = j.at("steps").get<std::map<std::string, int>>();
    s.layout = j.at("layout").get<std::string>();
    s.draw = j.at("draw").get<std::uint32_t>();
    s.endCheck = j.at("endCheck").get<int>();
    s.yaw = j.at("yaw").get<int>();
    s.touching = j.at("touching").get<bool>();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
  return s;
}

std::vector<std::string> startDifferences(const LevelStart& played, const LevelStart& fresh) {
  std::vector<std::string> out;
  const auto field = [&out](std::string_view name, const auto& a, const auto& b) {
    if (a != b) out.push_back(fmt::format("{} is {}, a fresh start has {}", name, a, b));
  };
  field("level", played.level, fresh.level);
  field("type", played.type, fresh.type);
  field("source", played.source, fresh.source);
  field("arcade", played.arcade, fresh.arcade);
  field("rows", played.rows, fresh.rows);
  field("columns", played.columns, fresh.columns);
  field("colours", played.colours, fresh.colours);
  field("minimum", played.minimum, fresh.minimum);
  field("characters", played.characters, fresh.characters);
  field("waves", played.waves, fresh.waves);
  field("towerHealth", played.towerHealth, fresh.towerHealth);
  if (played.spawners != fresh.spawners)
    out.push_back(fmt::format("spawners are [{}], a fresh start has [{}]", fmt::join(played.spawners, ", "),
                              fmt::join(fresh.spawners, ", ")));
  // The `absent` value differs by table: a missing loss counter or goal equals -1, a missing spawn
  // period or step equals 0.
  compareTable("loss", played.loss, fresh.loss, -1, out);
  compareTable("goals", played.goals, fresh.goals, -1, out);
  compareTable("spawn", played.spawn, fresh.spawn, 0, out);
  compareTable("steps", played.steps, fresh.steps, 0, out);
  if (played.layout != fresh.layout) {
    // Only the first differing cell is reported. The four-iterator form stops at the end of the
    // shorter layout, so layouts of different lengths are compared without reading past either.
    // With 8 columns, index 19 is row 2, column 3.
    const auto [a, b] = std::mismatch(played.layout.begin(), played.layout.end(), fresh.layout.begin(), fresh.layout.end());
    const auto at = static_cast<int>(a - played.layout.begin());
    // Keeps the division below valid when the played start has no columns.
    const int columns = std::max(1, played.columns);
    // Reverses the layout letters: 'c' is colour 0 and 'b' colour -1. A layout that has already
    // ended counts as having no block there.
    const auto cell = [](auto it, auto end) {
      return it == end || *it == 'a' ? std::string("no block") : fmt::format("colour {}", *it - 'c');
    };
    out.push_back(fmt::format("row {}, column {} holds {}, a fresh start {}", at / columns, at % columns,
                              cell(a, played.layout.end()), cell(b, fresh.layout.end())));
  }
  field("the random generator's next draw", played.draw, fresh.draw);
  field("the end check's age (ms)", played.endCheck, fresh.endCheck);
  field("the camera's turn (1/100 degree)", played.yaw, fresh.yaw);
  field("a finger down", played.touching, fresh.touching);
  return out;
}

std::string startFault(const LevelStart& s) {
  if (s.type == "conquer") return s.characters < 1 ? "a swipe level without climbers" : "";
  if (s.arcade != 0) return "";
  // One goal above zero is enough. An empty table, or one holding only zero and negative values,
  // falls through to the fault.
  for (const auto& [key, value] : s.goals)
    if (value > 0) return "";
  return "no goal to reach: the level would be won before a move";
}

std::optional<LevelStart> freshLevelStart(const FreshStart& how, int level) {
  std::vector<std::string> args = {how.executable,      "--assets",    how.assets, "--step",
                                   fmt::format("{}", how.step), "autoplay", "--headless", "--level",
                                   std::to_string(level), "--count",     "1",        "--seed",
                                   std::to_string(how.seed), "--fresh-start"};
  if (!how.ads.empty()) {
    args.push_back("--ads");
    args.push_back(how.ads);
  }
  if (!how.type.empty()) {
    args.push_back("--type");
    args.push_back(how.type);
  }
  // The pointers refer to the strings inside `args`, so `args` must not change from here until the
  // spawn. The closing null marks the end of the list for posix_spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The arguments go to the program as they are: no shell reads them.
  int out[2];
  if (pipe(out) != 0) {
    engine::log().error("autoplay: no pipe for a fresh start of level {}: {}", level, std::strerror(errno));
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe's write end, and the child drops the read end,
  // which only the parent uses.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Its log is the same level's; only its start line is wanted.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, how.executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its own write end: while it stays open, the read loop below would
  // never see the end of the output.
  close(out[1]);
  // posix_spawn returns the error number itself, so the message is built from `spawned` and not
  // from errno.
  if (spawned != 0) {
    close(out[0]);
    engine::log().error("autoplay: '{}' could not be started for a fresh start of level {}: {}", how.executable, level,
                        std::strerror(spawned));
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  // Reads until the child's output ends, and does so before waiting for the child: a child blocked
  // on a full pipe would never exit. A read interrupted by a signal is retried; any other error
  // ends the loop with the text so far.
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(out[0]);
  int status = 0;
  // Reaps the child so that no zombie remains, and tries again when a signal interrupts the wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The output may hold other lines, so each is tried in turn and the first valid start wins,
  // whatever the exit status. A last line without a newline is tried too.
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line(text.data() + at, (end == std::string::npos ? text.size() : end) - at);
    if (std::optional<LevelStart> start = levelStartFromJson(line)) return start;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // A child that did not exit by itself, such as one ended by a signal, is logged with status -1.
  engine::log().error("autoplay: a fresh start of level {} gave no start line (exit status {})", level,
                      WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return std::nullopt;
}

}  // namespace app
