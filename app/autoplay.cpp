#include "app/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/autoplay_boosters.h"
#include "app/autoplay_characters.h"
#include "app/autoplay_home.h"
#include "app/frame_capture.h"
#include "app/autoplay_tutorial.h"
#include "app/autoplay_middle.h"
#include "app/road.h"
#include "app/sdl_window.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/runner.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_events.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"
#include "scenes/game_scenes.h"
#include "shell/fade_screen.h"
#include "shell/privacity_script.h"

namespace fs = std::filesystem;

namespace app {

// =================================== board ===================================

Board::Board(int rows, int cols)
    : rows_(std::max(rows, 0)), cols_(std::max(cols, 0)),
      colours_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), -1) {}

int Board::colour(Cell c) const { return inside(c) ? colours_[index(c)] : -1; }

void Board::setColour(Cell c, int colour) {
  if (inside(c)) colours_[index(c)] = colour;
}

Cell Board::left(Cell c) const { return {c.row, cols_ ? (c.col + cols_ - 1) % cols_ : 0}; }
Cell Board::right(Cell c) const { return {c.row, cols_ ? (c.col + 1) % cols_ : 0}; }
Cell Board::up(Cell c) const { return {std::min(c.row + 1, rows_ - 1), c.col}; }
Cell Board::down(Cell c) const { return {std::max(c.row - 1, 0), c.col}; }

Group Board::groupAt(Cell start) const {
  Group out;
  const int colourB = colour(start);
  if (colourB < 0) return out;
  std::vector<char> seen(colours_.size(), 0);
  // Depth first in the tower's order (left, right, up, down), without recursion.
  std::vector<Cell> stack{start};
  while (!stack.empty()) {
    const Cell c = stack.back();
    stack.pop_back();
    if (colour(c) != colourB || seen[index(c)]) continue;
    seen[index(c)] = 1;
    out.push_back(c);
    stack.push_back(down(c));
    stack.push_back(up(c));
    stack.push_back(right(c));
    stack.push_back(left(c));
  }
  return out;
}

std::vector<Group> Board::groups(int minimum) const {
  std::vector<Group> out;
  std::vector<char> taken(colours_.size(), 0);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) {
      const Cell cell{r, c};
      if (taken[index(cell)] || colour(cell) < 0) continue;
      Group g = groupAt(cell);
      for (const Cell& m : g) taken[index(m)] = 1;
      if (static_cast<int>(g.size()) >= minimum) out.push_back(std::move(g));
    }
  std::stable_sort(out.begin(), out.end(), [](const Group& a, const Group& b) { return a.size() > b.size(); });
  return out;
}

Board Board::swapped(Cell a, Cell b) const {
  Board out = *this;
  if (inside(a) && inside(b)) std::swap(out.colours_[index(a)], out.colours_[index(b)]);
  return out;
}

// ================================ next-move hint ================================

namespace {

constexpr int kHintRadius = 4;  ///< the idle help's search radius; it makes 4 x this many tries
constexpr std::array<Cell, 2> kHintStarts = {Cell{4, 0}, Cell{4, 15}};

}  // namespace

bool HintSearch::validPlay(const Board& board, Cell c, int colour) const {
  if (board.colour(c) != colour) return false;
  return board.colour(board.left(c)) == colour || board.colour(board.right(c)) == colour ||
         board.colour(board.up(c)) == colour || board.colour(board.down(c)) == colour;
}

std::optional<Cell> HintSearch::findNextMove(const Board& board, Cell start, int colour) {
  if (board.cols() <= 0 || board.rows() <= 0) return std::nullopt;
  const int cols = board.cols();
  for (;;) {
    const int dr = rng_.range(-kHintRadius, kHintRadius);
    const int dc = rng_.range(-kHintRadius, kHintRadius);
    // Never the start column: an offset of 0 moves one column left.
    const int shift = dc < 0 ? -dc : -std::max(1, dc);
    const int col = ((start.col + shift) % cols + cols) % cols;
    const int row = std::clamp(dr < 0 ? start.row + dr : start.row + std::max(1, dr), 0, board.rows() - 1);
    const Cell candidate{row, col};
    if (validPlay(board, candidate, colour)) {
      tries_ = 0;
      // The game reads a found cell (0, 0) as nothing found.
      if (candidate == Cell{0, 0}) return std::nullopt;
      return candidate;
    }
    if (++tries_ >= 4 * kHintRadius) return std::nullopt;
  }
}

std::vector<Group> HintSearch::suggest(const Board& board, const std::array<int, 6>& goals) {
  std::vector<Group> out;
  std::vector<char> marked(static_cast<std::size_t>(board.rows() * board.cols()), 0);
  std::size_t listed = 0;  // the marks list keeps the blocks of a colour given up, as the game's does
  for (const Cell& start : kHintStarts) {
    for (int colour = 0; colour < static_cast<int>(goals.size()); ++colour) {
      if (goals[static_cast<std::size_t>(colour)] < 2) continue;
      const std::optional<Cell> found = findNextMove(board, start, colour);
      if (!found) continue;
      Group g;
      for (const Cell& c : board.groupAt(*found)) {
        const std::size_t i = static_cast<std::size_t>(c.row * board.cols() + c.col);
        if (marked[i]) continue;
        marked[i] = 1;
        g.push_back(c);
      }
      listed += g.size();
      if (listed > 1) {
        if (!g.empty()) out.push_back(std::move(g));
        break;
      }
      for (const Cell& c : g) marked[static_cast<std::size_t>(c.row * board.cols() + c.col)] = 0;
    }
  }
  return out;
}

// ================================== swap and swipe ==================================

std::optional<SwapMove> bestSwap(const Board& board, int minimum, const SwapGroupScore& score) {
  std::optional<SwapMove> best;
  int bestScore = 0;
  for (int r = 0; r < board.rows(); ++r)
    for (int c = 0; c < board.cols(); ++c) {
      const Cell a{r, c};
      if (board.colour(a) < 0) continue;
      // Each pair once: the right and the upper neighbour.
      for (const Cell b : {board.right(a), board.up(a)}) {
        if (b == a || board.colour(b) < 0 || board.colour(b) == board.colour(a)) continue;
        const Board after = board.swapped(a, b);
        int cleared = 0;
        int worth = 0;
        for (const Cell moved : {b, a}) {
          const Group g = after.groupAt(moved);
          if (static_cast<int>(g.size()) < minimum) continue;
          cleared += static_cast<int>(g.size());
          worth += score ? score(after, g, after.colour(moved)) : static_cast<int>(g.size());
        }
        if (cleared > 0 && worth > bestScore) {
          bestScore = worth;
          best = SwapMove{a, b, cleared};
        }
      }
    }
  return best;
}

std::vector<Cell> chainPath(const Board& board, const Group& group) {
  if (group.empty()) return {};
  const int colour = board.colour(group.front());
  std::vector<char> inGroup(static_cast<std::size_t>(board.rows() * board.cols()), 0);
  for (const Cell& c : group) inGroup[static_cast<std::size_t>(c.row * board.cols() + c.col)] = 1;
  const auto member = [&](Cell c) {
    return board.colour(c) == colour && inGroup[static_cast<std::size_t>(c.row * board.cols() + c.col)];
  };
  std::vector<Cell> path{group.front()};
  std::vector<Cell> best = path;
  std::vector<char> onPath(inGroup.size(), 0);
  onPath[static_cast<std::size_t>(group.front().row * board.cols() + group.front().col)] = 1;
  int budget = 4000;  // expansions; a long enough path matters more than the longest
  const auto search = [&](auto& self) -> void {
    if (path.size() > best.size()) best = path;
    if (best.size() == group.size() || --budget <= 0) return;
    const Cell at = path.back();
    for (const Cell next : {board.left(at), board.right(at), board.up(at), board.down(at)}) {
      const std::size_t i = static_cast<std::size_t>(next.row * board.cols() + next.col);
      if (!member(next) || onPath[i]) continue;
      onPath[i] = 1;
      path.push_back(next);
      self(self);
      path.pop_back();
      onPath[i] = 0;
      if (best.size() == group.size() || budget <= 0) return;
    }
  };
  search(search);
  return best;
}

// ================================== reports ==================================

std::string_view playTypeName(PlayType type) {
  switch (type) {
    case PlayType::Conquer:
      return "conquer";
    case PlayType::Defend:
      return "defend";
    case PlayType::Match:
      return "match";
  }
  return "defend";
}

std::optional<PlayType> parsePlayType(std::string_view name) {
  for (PlayType t : {PlayType::Conquer, PlayType::Defend, PlayType::Match})
    if (playTypeName(t) == name) return t;
  return std::nullopt;
}

std::string toJsonLine(const LevelReport& report, bool withWallTime) {
  const auto millis = [](double v) { return std::round(v * 1000.0) / 1000.0; };
  nlohmann::ordered_json j;
  j["level"] = report.level;
  j["type"] = playTypeName(report.type);
  j["result"] = report.result;
  j["stars"] = report.stars;
  j["points"] = report.points;
  j["moves_used"] = report.movesUsed;
  j["game_seconds"] = millis(report.gameSeconds);
  j["frames"] = report.frames;
  if (withWallTime) j["wall_ms"] = millis(report.wallMs);
  // Only when it happened: a store that saves keeps the line as it was.
  if (report.saveFailed) j["save_failed"] = true;
  if (!report.broken.empty()) j["broken"] = report.broken;
  return j.dump();
}

// ================================== the player ==================================

namespace {

using Clock = std::chrono::steady_clock;

GameControl::gamplayType gameplayOf(PlayType type) {
  switch (type) {
    case PlayType::Conquer:
      return GameControl::gamplayType::Conquer;
    case PlayType::Match:
      return GameControl::gamplayType::Match;
    case PlayType::Defend:
      break;
  }
  return GameControl::gamplayType::Defend;
}

/// 1 March 2021, 9:00 local time: the device clock of every run starts here.
long long runEpochTicks() { return engine::Device::toTicks(2021, 3, 1, 9, 0); }

/// A temporary folder of its own, removed when the run ends (only when made here).
class DataFolder {
 public:
  explicit DataFolder(const std::string& given) {
    if (!given.empty()) {
      path_ = given;
      return;
    }
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    std::string pattern = ((ec ? fs::path("/tmp") : base) / "corvalin-autoplay-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) {
      path_ = made;
      owned_ = true;
    } else {
      engine::log().error("autoplay: no temporary data folder could be made under '{}'; progress stays in memory",
                          pattern);
    }
  }
  ~DataFolder() {
    if (!owned_) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  bool owned_ = false;
};

/// Game seconds a settled level with no moves left may wait for its end.
constexpr float kNoMovesSeconds = 10.f;

std::string_view adSourceName(AdSource source) {
  switch (source) {
    case AdSource::House:
      return "house";
    case AdSource::Fail:
      return "fail";
    case AdSource::Off:
      break;
  }
  return "off";
}

/// One step of a scripted finger: applied on its own frame.
struct TouchStep {
  enum class Kind { Down, Move, Up, Pause } kind;
  glm::vec2 at{0.f};
};

class Player {
 public:
  Player(engine::World& world, const AutoplayOptions& options,
         const std::function<void(const LevelReport&)>& onLevel)
      : world_(world), options_(options), onLevel_(onLevel), hints_(options.seed ^ 0x9E3779B97F4A7C15ULL) {}

  /// After each frame; false ends the run.
  bool afterFrame();
  std::vector<LevelReport>& reports() { return reports_; }

 private:
  enum class Phase { Road, Entering, Playing, Ending, Leaving, Done };
  enum class Wait { None, MoveTaken, Settle, CameraStill };

  // --- the road ---
  /// The level of the run's `index`-th Play, and how many there are.
  int levelNumber(int index) const {
    return options_.levels.empty() ? options_.level + index
                                   : options_.levels[static_cast<std::size_t>(std::min<int>(
                                         index, static_cast<int>(options_.levels.size()) - 1))];
  }
  int levelCount() const { return options_.levels.empty() ? options_.count : static_cast<int>(options_.levels.size()); }
  bool homeReady() const;
  /// False when the home refuses the level.
  bool pressPlay();
  /// The gameplay the controller has set: the level's as the road decided it.
  PlayType levelType() const;
  /// The game mode at home; false ends the run.
  bool homeFrame(double now);
  void readyLevel();

  // --- the level ---
  GameControl* controller() const { return GameControl::Instance(); }
  TowerControll* tower() const;
  GameHuds* huds() const;
  bool levelRunning() const;
  bool settled() const;
  int movesLeft() const;
  void startLevel();
  /// A level's draws, the game's and the hint search's, start from the run's
  /// seed and the level alone: a level played after others draws as it does
  /// played first in a fresh process.
  void seedLevel(int level);
  /// The level's start against a fresh start of it and the faults a start can
  /// have; what broke goes to the report.
  void checkStart();
  /// The endless level's end as the pause window's home button makes it,
  /// once its moves are played or none is left; true while it runs.
  bool leaveEndless(bool noMoveLeft);
  void playFrame();
  void endFrame();
  void finishLevel(std::string result);
  void leaveLevel();
  /// Drops the touch steps still to come and lifts a finger that is down: a
  /// touch left down at a level's end would be held into the next level.
  void liftFinger();

  // --- moves ---
  Board readBoard() const;
  std::array<int, 6> colourGoals() const;
  /// What a tap on the group does for the level's piece goals: goal pieces
  /// beside it that its colour hits, bubbles and curtains on it, prisoners
  /// above it; 0 when it does nothing for them.
  /// `colour`: the group's, when it is not yet the colour on the tower (a swap's).
  int pieceScore(const Group& group, std::optional<int> colour = std::nullopt) const;
  /// The swap in `board` whose groups clear most, hit the most goal pieces and
  /// goal colours; none when no swap forms a group.
  std::optional<SwapMove> chooseSwap(const Board& board, int minimum) const;
  std::optional<glm::vec2> screenPointIfTouchable(int row, int col) const;
  bool chooseAndPlay();
  bool playTap(const Board& board);
  bool playSwipe(const Board& board);
  bool playSwap(const Board& board);
  bool tapPowerUp();
  /// Turns the tower toward a power-up out of view (a tap fires it, so it is a
  /// move even with no group left); false after a few turns bring none in.
  bool turnToPowerUp();
  /// A booster with stock armed and fired on a plain block in view; with
  /// `shop`, one bought with coins through its offer when none has stock.
  bool useBooster(bool shop);
  /// Taps a piece worth firing now: one touching another (a combo), or one
  /// whose firing counts for an open power-up goal.
  bool tapPowerUpOnPurpose();
  void turnToward(Cell cell);
  void driveTurn();
  std::optional<Cell> touchableCellOf(const Group& group) const;
  Board touchableBoard(const Board& board) const;

  engine::Input& input() { return world_.service<engine::Input>(); }
  glm::vec2 screenSize() const;

  engine::World& world_;
  AutoplayOptions options_;
  std::function<void(const LevelReport&)> onLevel_;
  HintSearch hints_;
  std::vector<LevelReport> reports_;

  Phase phase_ = Phase::Road;
  std::uint64_t frame_ = 0;
  double phaseStart_ = 0;  ///< game time the phase began
  int levelIndex_ = 0;
  bool consentAnswered_ = false;
  int consentSeenFrames_ = 0;
  int homeFrames_ = 0;
  std::unique_ptr<HomePlayer> home_;  ///< the game mode's player at home

  // The level being played.
  LevelReport current_;
  double levelStartTime_ = 0;
  std::uint64_t levelStartFrame_ = 0;
  Clock::time_point levelStartWall_;
  int startMoves_ = -1;
  int movesAtStop_ = -1;
  bool refused_ = false;
  int offerFrames_ = 0;
  std::string pendingResult_;

  std::optional<LevelStart> start_;
  std::vector<int> startedLevels_;
  int playsMade_ = 0;     ///< moves the tower took from the player
  int endlessStage_ = 0;  ///< 1 the pause window is open to leave, 2 its home pressed
  bool leftAgain_ = false;  ///< home pressed once more on the end window
  int endlessFrames_ = 0;
  bool endlessDrawSet_ = false;

  std::deque<TouchStep> steps_;
  Wait wait_ = Wait::None;
  int waitFrames_ = 0;
  int movesBeforeTouch_ = 0;
  int failedTouches_ = 0;
  bool boosterShopTried_ = false;  ///< one visit to the booster offer per level
  int climbHeight_ = 0;       ///< the climbers' rows summed, at the last rise
  int swipesWithoutRise_ = 0;
  int settledFrames_ = 0;

  // Turning the tower toward a column.
  bool turning_ = false;
  Cell turnCell_;
  bool regrip_ = false;  ///< the finger is to go down again before it moves on
  int turnFrames_ = 0;
  int turnsForTarget_ = 0;
  glm::vec2 dragAt_{0.f};
  float lastYaw_ = 0.f;
  Group target_;  ///< the group a turn was for; kept until it is played or gone
};

// ---------------------------------------------------------------- the road

bool Player::homeReady() const { return app::homeReady(world_); }

bool Player::pressPlay() {
  const int level = levelNumber(levelIndex_);
  std::optional<GameControl::gamplayType> type;
  if (options_.type) type = gameplayOf(*options_.type);
  const bool pressed = app::pressPlay(level, type);
  if (pressed) seedLevel(level);
  current_ = LevelReport{};
  current_.level = level;
  current_.type = levelType();
  return pressed;
}

void Player::seedLevel(int level) {
  const std::uint64_t seed = options_.seed * 1000003ULL + static_cast<std::uint64_t>(level);
  engine::random().seed(seed);
  hints_ = HintSearch(seed ^ 0x9E3779B97F4A7C15ULL);
}

void Player::readyLevel() {
  GameControl* gc = GameControl::Instance();
  if (!gc) return;
  const int level = levelNumber(levelIndex_);
  gc->maxLevel = level;
  engine::prefs().setInt("maxLevelPP", level);
  // Without a type of its own the player meets the level as the home's Play opens it.
  if (options_.type) gc->typeGameplay = gameplayOf(*options_.type);
  current_ = LevelReport{};
  current_.level = level;
  current_.type = levelType();
}

bool Player::homeFrame(double now) {
  if (!home_) home_ = std::make_unique<HomePlayer>(world_, options_.days, options_.onGameLine, [this] { readyLevel(); });
  switch (home_->frame()) {
    case HomePlayer::Step::Wait:
      if (now - phaseStart_ > options_.levelSeconds) {
        home_->fail("nothing happened at home within " + std::to_string(static_cast<int>(options_.levelSeconds)) +
                    " s of game time");
        phase_ = Phase::Done;
        return false;
      }
      return true;
    case HomePlayer::Step::Finished:
    case HomePlayer::Step::Failed:
      phase_ = Phase::Done;
      return false;
    case HomePlayer::Step::Broken:
      // Reported as a level that could not be reached, so that the run fails.
      current_ = LevelReport{};
      current_.level = options_.level + levelIndex_;
      current_.type = levelType();
      finishLevel("error");
      phase_ = Phase::Done;
      return false;
    case HomePlayer::Step::Play:
      home_->levelPlayed();
      phase_ = Phase::Entering;
      phaseStart_ = now;
      return true;
  }
  return true;
}

// ---------------------------------------------------------------- frames

bool Player::afterFrame() {
  ++frame_;
  const double now = world_.timeAsDouble();
  if (!endlessDrawSet_)
    if (GameControl* gc = controller())
      if (DataBase* db = gc->dataBase.get()) {
        // The endless variant is drawn from the level and the seed alone, so
        // that a fresh start of the level draws the same one.
        const std::uint64_t seed = options_.seed;
        db->drawEndlessVariant = [seed](float m) {
          const GameControl* c = GameControl::Instance();
          engine::Random draw(seed * 1000003ULL + static_cast<std::uint64_t>(c ? c->level : 0));
          return draw.range(0.f, m);
        };
        endlessDrawSet_ = true;
      }
  switch (phase_) {
    case Phase::Road:
      // Once answered, the search of every component each frame is spared.
      if (!consentAnswered_ && world_.findObjectOfType<PrivacityScript>()) {
        // Pressed on the frame after the screen appeared, once it has started.
        // No consent, except where the whole game is to meet its adverts.
        if (++consentSeenFrames_ > 1)
          consentAnswered_ = app::answerConsent(world_, options_.game && options_.ads != AdSource::Off);
      }
      if (homeReady()) {
        // A few frames at home before Play, as the home settles.
        if (++homeFrames_ < 10) break;
        if (options_.game) return homeFrame(now);
        homeFrames_ = 0;
        if (levelIndex_ >= levelCount()) {
          phase_ = Phase::Done;
          return false;
        }
        if (!pressPlay()) {
          // Not offered: reported as refused, and the next level is tried from the home.
          finishLevel("refused");
          break;
        }
        phase_ = Phase::Entering;
        phaseStart_ = now;
        break;
      }
      if (now - phaseStart_ > options_.roadSeconds) {
        engine::log().error("autoplay: the home was not reached within {} s of game time (scene '{}')",
                            options_.roadSeconds, world_.scenes().activeSceneName());
        current_ = LevelReport{};
        current_.level = levelNumber(levelIndex_);
        current_.type = levelType();
        finishLevel("error");
        return false;
      }
      break;
    case Phase::Entering:
      if (levelRunning() && app::onlyScene(world_, "Conquer1")) {
        startLevel();
        if (options_.startOnly) phase_ = Phase::Done;
        break;
      }
      if (now - phaseStart_ > options_.roadSeconds) {
        engine::log().error("autoplay: level {} did not start within {} s of game time (scene '{}')",
                            current_.level, options_.roadSeconds, world_.scenes().activeSceneName());
        finishLevel("error");
        return false;
      }
      break;
    case Phase::Playing:
      playFrame();
      break;
    case Phase::Ending:
      endFrame();
      break;
    case Phase::Leaving:
      // Home from a running endless level is its endless exit: its window, then home again.
      if (GameHuds* h = huds(); h && h->paused && controller() && controller()->stop && !leftAgain_) {
        leftAgain_ = true;
        h->onHome();
      }
      if (homeReady()) {
        phase_ = Phase::Road;
        phaseStart_ = now;
        homeFrames_ = 0;
      } else if (now - phaseStart_ > options_.roadSeconds) {
        engine::log().error("autoplay: level {} did not return home within {} s of game time", current_.level,
                            options_.roadSeconds);
        if (levelIndex_ < levelCount()) {
          // The next level cannot be reached.
          current_ = LevelReport{};
          current_.level = levelNumber(levelIndex_);
          current_.type = levelType();
          finishLevel("error");
        }
        return false;
      }
      break;
    case Phase::Done:
      return false;
  }
  return phase_ != Phase::Done;
}

// ---------------------------------------------------------------- the level

TowerControll* Player::tower() const {
  const GameControl* gc = controller();
  return gc ? gc->towerControll.get() : nullptr;
}

GameHuds* Player::huds() const { return GameHuds::current(); }

bool Player::levelRunning() const {
  const TowerControll* t = tower();
  return t && t->blockGrid.rows() > 0;
}

int Player::movesLeft() const {
  const GameControl* gc = controller();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  return db ? db->looseConditionValue("moves") : 0;
}

bool Player::settled() const {
  const TowerControll* t = tower();
  if (!t || !t->getTouchCoolDown()) return false;
  const bool swipe = current_.type == PlayType::Conquer;
  if (swipe && !climbersResting(*t)) return false;
  const Block* marker = t->emptyMarker();
  // A piece that keeps its place holds up its column: the cells below it stay
  // empty until it goes.
  auto heldUp = [t, marker](int row, int c) {
    for (int r = row + 1; r < t->ren; ++r) {
      const Block* above = t->blockAt(r, c);
      if (!above || above == marker) continue;
      if (above->isBussyFalling || above->isDetached) return false;
      if (holdsColumnBelow(above->winConditionInstance.get())) return true;
    }
    return false;
  };
  for (int r = 0; r < t->ren; ++r)
    for (int c = 0; c < t->col; ++c) {
      const Block* b = t->blockAt(r, c);
      if (b == marker && heldUp(r, c)) continue;
      if (!b || b == marker || b->isBussyFalling || b->isDetached) return false;
      if (!swipe && b->open && !b->staticBlock) return false;
    }
  return true;
}

PlayType Player::levelType() const {
  const GameControl* gc = controller();
  if (!gc) return options_.type.value_or(PlayType::Defend);
  switch (gc->typeGameplay) {
    case GameControl::gamplayType::Conquer:
      return PlayType::Conquer;
    case GameControl::gamplayType::Match:
      return PlayType::Match;
    case GameControl::gamplayType::Defend:
      break;
  }
  return PlayType::Defend;
}

void Player::startLevel() {
  phase_ = Phase::Playing;
  current_.type = levelType();
  playsMade_ = 0;
  endlessStage_ = 0;
  leftAgain_ = false;
  start_ = controller() ? readLevelStart(*controller()) : std::nullopt;
  if (start_) {
    const CameraControll* rig = CameraControll::level();
    start_->yaw = rig ? static_cast<int>(std::lround(rig->yaw() * 100.f)) : 0;
    start_->touching = input().touching();
  }
  if (options_.startOnly) {
    if (start_ && options_.onStart) options_.onStart(*start_);
    return;
  }
  checkStart();
  levelStartTime_ = world_.timeAsDouble();
  levelStartFrame_ = frame_;
  levelStartWall_ = Clock::now();
  startMoves_ = -1;
  movesAtStop_ = -1;
  refused_ = false;
  offerFrames_ = 0;
  steps_.clear();
  wait_ = Wait::None;
  failedTouches_ = 0;
  boosterShopTried_ = false;
  climbHeight_ = 0;
  swipesWithoutRise_ = 0;
  settledFrames_ = 0;
  turning_ = false;
  target_.clear();
  engine::log().info("autoplay: level {} started", current_.level);
}

void Player::checkStart() {
  if (!start_) return;
  std::string fault = startFault(*start_);
  // A level played again in the run is no first start (its first attempts' template is spent).
  const bool again = std::find(startedLevels_.begin(), startedLevels_.end(), current_.level) != startedLevels_.end();
  startedLevels_.push_back(current_.level);
  // The game mode's levels start with what its home bought for them: only runs of levels compare.
  if (fault.empty() && levelIndex_ > 0 && !again && !options_.game && !options_.freshStartExecutable.empty()) {
    FreshStart how;
    how.executable = options_.freshStartExecutable;
    how.assets = engine::resources().root().string();
    how.step = options_.step;
    how.ads = std::string(adSourceName(options_.ads));
    if (options_.type) how.type = std::string(playTypeName(*options_.type));
    how.seed = options_.seed;
    if (const std::optional<LevelStart> fresh = freshLevelStart(how, current_.level)) {
      const std::vector<std::string> differences = startDifferences(*start_, *fresh);
      for (const std::string& d : differences)
        engine::log().error("autoplay: level {} starts unlike a fresh start of it: {}", current_.level, d);
      if (!differences.empty()) fault = "its start differs from a fresh start: " + differences.front();
    } else {
      fault = "no fresh start of it to compare with";
    }
  }
  if (fault.empty()) return;
  if (current_.broken.empty()) current_.broken = fault;
  engine::log().error("autoplay: level {}: {}", current_.level, fault);
}

bool Player::leaveEndless(bool noMoveLeft) {
  GameHuds* h = huds();
  const GameControl* gc = controller();
  if (!h || !gc) return false;
  if (endlessStage_ == 0) {
    if (gc->arcadeMode < 1 || (playsMade_ < options_.endlessMoves && !noMoveLeft)) return false;
    engine::log().info("autoplay: level {}: {} moves into the endless level{}, the player leaves it", current_.level,
                       playsMade_, noMoveLeft ? " and no move left" : "");
    h->onPause();
    endlessStage_ = 1;
    endlessFrames_ = 0;
    return true;
  }
  // The pause window's home button, once the window has been up a moment.
  if (endlessStage_ == 1 && ++endlessFrames_ > 30) {
    h->onHome();
    endlessStage_ = 2;
  }
  return true;
}

void Player::playFrame() {
  GameControl* gc = controller();
  if (!gc || !tower()) {
    engine::log().error("autoplay: level {} lost its tower before it ended", current_.level);
    finishLevel("error");
    phase_ = Phase::Done;
    return;
  }
  tutorial_play::observe();
  if (gc->stop) {
    if (movesAtStop_ < 0) movesAtStop_ = movesLeft();
    liftFinger();
    phase_ = Phase::Ending;
    return;
  }
  if (world_.timeAsDouble() - levelStartTime_ > options_.levelSeconds) {
    pendingResult_ = "timeout";
    leaveLevel();
    return;
  }
  // One scripted touch step per frame.
  if (!steps_.empty()) {
    const TouchStep s = steps_.front();
    steps_.pop_front();
    switch (s.kind) {
      case TouchStep::Kind::Down:
        input().touchDown(s.at);
        break;
      case TouchStep::Kind::Move:
        input().touchMove(s.at);
        break;
      case TouchStep::Kind::Up:
        input().touchUp(s.at);
        break;
      case TouchStep::Kind::Pause:
        break;
    }
    return;
  }
  if (turning_) {
    driveTurn();
    return;
  }
  switch (wait_) {
    case Wait::MoveTaken: {
      TowerControll* t = tower();
      ++waitFrames_;
      if (!t->getTouchCoolDown() || movesLeft() != movesBeforeTouch_) {
        failedTouches_ = 0;
        ++playsMade_;
        wait_ = Wait::Settle;
        settledFrames_ = 0;
      } else if (waitFrames_ > 20) {
        // The touch was not taken: look again, and give up after a few tries.
        ++failedTouches_;
        wait_ = Wait::Settle;
        settledFrames_ = 0;
      }
      return;
    }
    case Wait::CameraStill: {
      const CameraControll* rig = CameraControll::level();
      const float yaw = rig ? rig->yaw() : 0.f;
      const bool still = std::abs(yaw - lastYaw_) < 0.01f;
      lastYaw_ = yaw;
      if (still && ++waitFrames_ > 3) wait_ = Wait::Settle;
      return;
    }
    case Wait::Settle:
    case Wait::None:
      break;
  }
  // A player waits for the tower to rest, the dimmed intro to go and the fade to clear.
  const GameHuds* h = huds();
  const engine::GameObject* dim = h ? h->alphaBackground.get() : nullptr;
  if (!gc->gameStarted || !app::fadeClear() || (dim && dim->activeInHierarchy()) || !settled()) {
    settledFrames_ = 0;
    return;
  }
  if (++settledFrames_ < 3) return;
  if (startMoves_ < 0) startMoves_ = movesLeft();
  if (leaveEndless(false)) return;
  // A Conquer level counts no moves: it ends when a climber is up or none is left.
  if (movesLeft() < 1 && current_.type != PlayType::Conquer) {
    // The end check decides within a few seconds once the last move has
    // settled; a level without moves to spend never ends.
    if (settledFrames_ * options_.step > kNoMovesSeconds) {
      engine::log().warn("autoplay: level {} has no moves to spend and does not end", current_.level);
      pendingResult_ = "stuck";
      leaveLevel();
    }
    return;
  }
  if (failedTouches_ > 5) {
    engine::log().warn("autoplay: level {}: the tower takes no touch", current_.level);
    pendingResult_ = "stuck";
    leaveLevel();
    return;
  }
  wait_ = Wait::None;
  // The level tutorial's OK and lesson buttons come before any move.
  if (tutorial_play::press(world_)) {
    settledFrames_ = 0;
    return;
  }
  if (!chooseAndPlay() && current_.type != PlayType::Conquer) {
    if (leaveEndless(true)) return;
    engine::log().info("autoplay: level {}: no move left on the tower", current_.level);
    pendingResult_ = "stuck";
    leaveLevel();
  }
}

void Player::endFrame() {
  GameControl* gc = controller();
  GameHuds* h = huds();
  if (!gc || !h) {
    engine::log().error("autoplay: level {} ended without its controller or HUD", current_.level);
    finishLevel("error");
    phase_ = Phase::Done;
    return;
  }
  if (!gc->stop && !refused_) {
    // A second chance (the shield) reopened the level.
    phase_ = Phase::Playing;
    wait_ = Wait::Settle;
    settledFrames_ = 0;
    return;
  }
  engine::GameObject* offer = h->moreMovesWindow.get();
  if (!refused_ && offer && offer->activeInHierarchy()) {
    // Refused as its close button does, once the window has been up a moment.
    if (++offerFrames_ > 30) {
      refused_ = true;
      engine::log().info("autoplay: level {}: the extra-move offer is refused", current_.level);
      h->cancelExtraMoves();
    }
    return;
  }
  if (world_.timeAsDouble() - levelStartTime_ > options_.levelSeconds + options_.roadSeconds) {
    pendingResult_ = "timeout";
    leaveLevel();
    return;
  }
  if (gc->stop && h->paused) {
    pendingResult_ = gc->winSecuenceFire ? "win" : "loss";
    const engine::Text* message = h->messageText.get();
    if (gc->arcadeMode > 0 && (!message || message->text != GameControl::inGameText("keepEndless")) &&
        current_.broken.empty()) {
      current_.broken = "the endless level ended without its endless window";
      engine::log().error("autoplay: level {}: {}", current_.level, current_.broken);
    }
    leaveLevel();
  }
}

void Player::liftFinger() {
  steps_.clear();
  turning_ = false;
  if (input().touching()) input().touchUp(input().pointerPosition());
}

void Player::leaveLevel() {
  liftFinger();
  finishLevel(pendingResult_);
  if (GameHuds* h = huds()) h->onHome();
  phase_ = Phase::Leaving;
  phaseStart_ = world_.timeAsDouble();
}

void Player::finishLevel(std::string result) {
  const GameControl* gc = controller();
  current_.result = std::move(result);
  current_.saveFailed = engine::prefs().savesRefused();
  if (current_.result == "loss" && playsMade_ == 0 && current_.broken.empty()) {
    current_.broken = "lost before a move";
    engine::log().error("autoplay: level {}: {}", current_.level, current_.broken);
  }
  // A level that never started has no figures: the controller and the move
  // counts still hold the last level played.
  if (phase_ == Phase::Playing || phase_ == Phase::Ending) {
    if (gc) {
      current_.stars = gc->stars;
      current_.points = gc->actualPoints;
    }
    const int left = movesAtStop_ >= 0 ? movesAtStop_ : movesLeft();
    current_.movesUsed = startMoves_ >= 0 ? std::max(0, startMoves_ - left) : 0;
    current_.gameSeconds = world_.timeAsDouble() - levelStartTime_;
    current_.frames = frame_ - levelStartFrame_;
    current_.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - levelStartWall_).count();
    // A block back in its pool holds no power-up piece: a held one would fire
    // again wherever the block shows next.
    if (const TowerControll* t = tower(); t && current_.broken.empty())
      for (const TowerControll::BlockList* pool : {&t->initialBlockList, &t->remanentBlockList})
        for (const Block* b : *pool)
          if (b && b->firePowerUpStage && current_.broken.empty()) {
            current_.broken = "a block back in its pool still holds a power-up piece";
            engine::log().error("autoplay: level {}: {}", current_.level, current_.broken);
          }
  }
  if (std::string fault = tutorial_play::lessonFault(); !fault.empty() && current_.result != "error") {
    engine::log().error("autoplay: {}", fault);
    current_.broken = std::move(fault);
  }
  reports_.push_back(current_);
  if (onLevel_) onLevel_(current_);
  ++levelIndex_;
}

// ---------------------------------------------------------------- reading the tower

Board Player::readBoard() const {
  const TowerControll* t = tower();
  if (!t) return {};
  // The hidden spawning row is never played.
  Board board(t->ren - 1, t->col);
  const Block* marker = t->emptyMarker();
  // A swap moves a power-up like any block, and power-ups side by side form a
  // group of their own colour; a tap fires it instead.
  const bool swap = current_.type == PlayType::Match;
  for (int r = 0; r < board.rows(); ++r)
    for (int c = 0; c < board.cols(); ++c) {
      const Block* b = t->blockAt(r, c);
      const bool resting = b && b != marker && !b->isBussyFalling && !b->isDetached && !b->open && !b->staticBlock &&
                           t->isPlayableBlock(r, c);
      const bool usable = resting && (b->hasPowerUp() ? swap : b->color >= 0 && b->color < 6);
      board.setColour({r, c}, usable ? b->color : -1);
    }
  return board;
}

std::array<int, 6> Player::colourGoals() const {
  std::array<int, 6> goals{};
  goals.fill(-1);
  const GameControl* gc = controller();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  if (!db) return goals;
  for (int i = 0; i < 6; ++i) {
    auto it = db->winConditions.find("color" + std::to_string(i + 1));
    if (it != db->winConditions.end()) goals[static_cast<std::size_t>(i)] = it->second;
  }
  return goals;
}

int Player::pieceScore(const Group& group, std::optional<int> groupColour) const {
  const TowerControll* t = tower();
  const GameControl* gc = controller();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  if (!t || !db || group.empty()) return 0;
  auto open = [db](std::string_view key) {
    auto it = db->winConditions.find(key);
    return it != db->winConditions.end() && it->second > 0;
  };
  const Block* first = t->blockAt(group.front().row, group.front().col);
  const int colour = groupColour ? *groupColour : first ? first->color : -1;
  const Block* marker = t->emptyMarker();
  int score = 0;
  std::vector<const Block*> counted;
  // The 8-ball is no goal, but a blast that reaches it loses the level: it
  // leaves at the bottom row as prisoners do.
  auto bringDown = [&open](const WinCondition& w) {
    return w.isPool8() || ((w.isPrisoner() || w.isUfo()) && open(WinCondition::kindPluralKey(w.typeCondition)));
  };
  auto hitsPiece = [&](int r, int c) {
    const Block* b = t->blockAt(r, c);
    if (!b || b == marker || std::find(counted.begin(), counted.end(), b) != counted.end()) return;
    const WinCondition* w = b->winConditionInstance.get();
    if (!w || !open(WinCondition::kindPluralKey(w->typeCondition)) || !b->isValidWinCondition(colour)) return;
    counted.push_back(b);
    score += 10;
  };
  for (const Cell& m : group) {
    const int up = std::min(m.row + 1, t->ren - 2);
    const int down = std::max(m.row - 1, 0);
    hitsPiece(up, m.col);
    hitsPiece(down, m.col);
    hitsPiece(m.row, t->leftBlock(m.col));
    hitsPiece(m.row, t->rightBlock(m.col));
    if (open("bubbles") && t->getBubble(m.row, m.col)) score += 10;
    if (open("curtains") && t->getCurtain(m.row, m.col)) score += 10;
    // Cells cleared below a prisoner bring it down towards the bottom row.
    for (int r = m.row + 1; r < t->ren - 1; ++r) {
      const Block* above = t->blockAt(r, m.col);
      const WinCondition* w = above ? above->winConditionInstance.get() : nullptr;
      if (w && bringDown(*w)) {
        score += 3;
        break;
      }
    }
    // Cells cleared above a balloon let it rise towards the top row.
    for (int r = m.row - 1; r >= 0; --r) {
      const Block* below = t->blockAt(r, m.col);
      const WinCondition* w = below ? below->winConditionInstance.get() : nullptr;
      if (w && w->isBallon() && open("ballons")) {
        score += 3;
        break;
      }
    }
  }
  return score + middleScore(*t, *db, group);
}

glm::vec2 Player::screenSize() const {
  const engine::Camera* cam = engine::Camera::main(world_);
  return cam ? glm::vec2(static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()))
             : glm::vec2(1080.f, 1920.f);
}

// The screen point of a block that a finger there would touch: on screen, in
// front of the camera, and the first thing a ray through it hits.
std::optional<glm::vec2> Player::screenPointIfTouchable(int row, int col) const {
  const TowerControll* t = tower();
  const engine::Camera* cam = engine::Camera::main(world_);
  const Block* b = t ? t->blockAt(row, col) : nullptr;
  if (!cam || !b) return std::nullopt;
  const engine::GameObject* mesh = b->blockMesh.get();
  const glm::vec3 p = cam->worldToScreenPoint((mesh ? mesh : &b->gameObject())->transform().position());
  const glm::vec2 size = screenSize();
  if (p.z <= 0.f || p.x < 4.f || p.y < 4.f || p.x > size.x - 4.f || p.y > size.y - 4.f) return std::nullopt;
  const glm::vec2 at(p.x, p.y);
  // A press on the interface never reaches the tower.
  if (world_.service<engine::UiEvents>().raycast(at)) return std::nullopt;
  if (world_.service<engine::TouchGestures>().pick(at) != &b->gameObject()) return std::nullopt;
  return at;
}

Board Player::touchableBoard(const Board& board) const {
  Board out(board.rows(), board.cols());
  for (int r = 0; r < board.rows(); ++r)
    for (int c = 0; c < board.cols(); ++c)
      if (board.colour({r, c}) >= 0 && screenPointIfTouchable(r, c)) out.setColour({r, c}, board.colour({r, c}));
  return out;
}

std::optional<Cell> Player::touchableCellOf(const Group& group) const {
  // The touchable cell nearest the screen's middle.
  const glm::vec2 middle = screenSize() * 0.5f;
  std::optional<Cell> best;
  float bestDistance = 0.f;
  for (const Cell& c : group) {
    const std::optional<glm::vec2> at = screenPointIfTouchable(c.row, c.col);
    if (!at) continue;
    const float d = glm::length(*at - middle);
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

// ---------------------------------------------------------------- moves

bool Player::chooseAndPlay() {
  const Board board = readBoard();
  movesBeforeTouch_ = movesLeft();
  switch (current_.type) {
    case PlayType::Defend:
      return playTap(board);
    case PlayType::Conquer:
      return playSwipe(board);
    case PlayType::Match:
      return playSwap(board);
  }
  return false;
}

bool Player::playTap(const Board& board) {
  const TowerControll* t = tower();
  const int minimum = std::max(1, t->minimunNumBlockSelection);
  // A group chosen before a turn stays the choice while it is still there.
  Group choice;
  if (!target_.empty()) {
    const Group now = board.groupAt(target_.front());
    if (now.size() == target_.size()) choice = now;
    target_.clear();
  }
  // The cell the level tutorial marks is the lesson's move.
  if (choice.empty()) {
    const tutorial_play::MarkedMove lesson = tutorial_play::markedMove(
        board, minimum, [this](Cell c) { return screenPointIfTouchable(c.row, c.col).has_value(); });
    if (lesson.kind == tutorial_play::MarkedMove::Kind::Wait) return true;  // the rig turns the cell into view
    if (lesson.kind == tutorial_play::MarkedMove::Kind::Tap) {
      const glm::vec2 at = *screenPointIfTouchable(lesson.cell.row, lesson.cell.col);
      steps_.push_back({TouchStep::Kind::Down, at});
      steps_.push_back({TouchStep::Kind::Up, at});
      wait_ = Wait::MoveTaken;
      waitFrames_ = 0;
      return true;
    }
  }
  if (choice.empty() && tapPowerUpOnPurpose()) return true;
  // The last move with goals still open: a booster, if there is stock, may do more than a group.
  if (choice.empty() && movesLeft() == 1 && useBooster(true)) return true;
  if (choice.empty()) {
    // A group that works on a piece goal comes first, the larger on a tie.
    int bestScore = 0;
    for (const Group& g : board.groups(minimum)) {
      const int score = pieceScore(g) + invaderScore(*t, g) + flyingEnemyScore(*t, g);
      if (score > bestScore) {
        bestScore = score;
        choice = g;
      }
    }
  }
  if (choice.empty()) {
    std::vector<Group> hinted = hints_.suggest(board, colourGoals());
    std::erase_if(hinted, [&](const Group& g) { return static_cast<int>(g.size()) < minimum; });
    std::stable_sort(hinted.begin(), hinted.end(), [](const Group& a, const Group& b) { return a.size() > b.size(); });
    if (!hinted.empty()) {
      // The marks show only the found cells; the tap takes their whole group.
      choice = board.groupAt(hinted.front().front());
    } else {
      const std::vector<Group> all = board.groups(minimum);
      if (!all.empty()) choice = all.front();
    }
  }
  if (choice.empty()) return tapPowerUp() || turnToPowerUp() || useBooster(true);

  if (const std::optional<Cell> cell = touchableCellOf(choice)) {
    turnsForTarget_ = 0;
    const glm::vec2 at = *screenPointIfTouchable(cell->row, cell->col);
    steps_.push_back({TouchStep::Kind::Down, at});
    steps_.push_back({TouchStep::Kind::Up, at});
    wait_ = Wait::MoveTaken;
    waitFrames_ = 0;
    return true;
  }
  if (turnsForTarget_ < 3) {
    ++turnsForTarget_;
    target_ = choice;
    turnToward(choice.front());
    return true;
  }
  // The tower would not turn to it: the largest group in view instead.
  turnsForTarget_ = 0;
  const std::vector<Group> inView = touchableBoard(board).groups(minimum);
  if (inView.empty()) return tapPowerUp();
  const glm::vec2 at = *screenPointIfTouchable(inView.front().front().row, inView.front().front().col);
  steps_.push_back({TouchStep::Kind::Down, at});
  steps_.push_back({TouchStep::Kind::Up, at});
  wait_ = Wait::MoveTaken;
  waitFrames_ = 0;
  return true;
}

bool Player::tapPowerUp() {
  const TowerControll* t = tower();
  for (int r = 0; r < t->ren - 1; ++r)
    for (int c = 0; c < t->col; ++c) {
      const Block* b = t->blockAt(r, c);
      if (!b || !b->hasPowerUp() || b->isBussyFalling) continue;
      if (const std::optional<glm::vec2> at = screenPointIfTouchable(r, c)) {
        turnsForTarget_ = 0;
        steps_.push_back({TouchStep::Kind::Down, *at});
        steps_.push_back({TouchStep::Kind::Up, *at});
        wait_ = Wait::MoveTaken;
        waitFrames_ = 0;
        return true;
      }
    }
  return false;
}

bool Player::turnToPowerUp() {
  const TowerControll* t = tower();
  if (turnsForTarget_ < 3)
    for (int r = 0; r < t->ren - 1; ++r)
      for (int c = 0; c < t->col; ++c) {
        const Block* b = t->blockAt(r, c);
        if (!b || !b->hasPowerUp() || b->isBussyFalling) continue;
        ++turnsForTarget_;
        turnToward({r, c});
        return true;
      }
  turnsForTarget_ = 0;
  return false;
}

bool Player::useBooster(bool shop) {
  const TowerControll* t = tower();
  GameHuds* h = huds();
  const GameControl* gc = controller();
  if (!t || !h || !gc) return false;
  if (shop) {
    switch (app::boosterShopStep(*h, *gc, boosterShopTried_)) {
      case app::ShopStep::Opened:
        // The offer opens half a second after the button's refusal.
        for (int i = 0; i < 60; ++i) steps_.push_back({TouchStep::Kind::Pause, {}});
        return true;
      case app::ShopStep::Closed:
        return false;
      case app::ShopStep::Stock:
        break;
    }
  }
  // The cell first: a booster is armed only when a tap can fire it.
  for (int r = 0; r < t->ren - 1; ++r)
    for (int c = 0; c < t->col; ++c) {
      const Block* b = t->blockAt(r, c);
      if (!b || b->isBussyFalling || b->staticBlock || b->color < 0 || b->color > 5) continue;
      const std::optional<glm::vec2> at = screenPointIfTouchable(r, c);
      if (!at) continue;
      if (!app::armBoosterWhenStuck(*h, *gc)) return false;
      steps_.push_back({TouchStep::Kind::Down, *at});
      steps_.push_back({TouchStep::Kind::Up, *at});
      wait_ = Wait::MoveTaken;
      waitFrames_ = 0;
      return true;
    }
  return false;
}

bool Player::tapPowerUpOnPurpose() {
  const TowerControll* t = tower();
  const GameControl* gc = controller();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  auto piece = [t](int r, int c) -> const blockPowerUp* {
    const Block* b = t->blockAt(r, c);
    return b && !b->isBussyFalling ? b->powerUpInstance.get() : nullptr;
  };
  auto goalOpen = [db](std::string_view key) {
    if (!db || key.empty()) return false;
    const auto it = db->winConditions.find(std::string(key));
    return it != db->winConditions.end() && it->second > 0;
  };
  for (int r = 0; r < t->ren - 1; ++r)
    for (int c = 0; c < t->col; ++c) {
      const blockPowerUp* p = piece(r, c);
      if (!p) continue;
      const bool combo = piece(r, t->leftBlock(c)) || piece(r, t->rightBlock(c)) ||
                         (r + 1 < t->ren - 1 && piece(r + 1, c)) || (r > 0 && piece(r - 1, c));
      if (!combo && !goalOpen(powerups::goalKeyForType(p->powerUpType))) continue;
      if (const std::optional<glm::vec2> at = screenPointIfTouchable(r, c)) {
        steps_.push_back({TouchStep::Kind::Down, *at});
        steps_.push_back({TouchStep::Kind::Up, *at});
        wait_ = Wait::MoveTaken;
        waitFrames_ = 0;
        return true;
      }
    }
  return false;
}

bool Player::playSwipe(const Board& board) {
  // Climbers first: a group that gives one its next step, once it is in view;
  // without one the tower's idle help recolours it.
  if (!tower()->NpcChars.empty()) {
    // The player's own end: climbers that rise no more in this many swipes
    // are given up, and the level with them.
    constexpr int kSwipesWithoutRise = 40;
    if (const int h = climbersHeight(*tower()); h != climbHeight_) {
      climbHeight_ = h;
      swipesWithoutRise_ = 0;
    } else if (++swipesWithoutRise_ > kSwipesWithoutRise) {
      engine::log().info("autoplay: level {}: the climbers rise no more; the level is given up", current_.level);
      // The game did not end it: an idle swipe level runs on.
      pendingResult_ = "gave_up";
      leaveLevel();
      return true;
    }
    std::vector<Group> chains = conquerChains(*tower());
    std::erase_if(chains, [this](const Group& chain) {
      return !std::all_of(chain.begin(), chain.end(), [this](Cell c) { return screenPointIfTouchable(c.row, c.col); });
    });
    if (chains.empty()) {
      // None in view: a chain in view nearest the highest climber opens steps
      // there; never a climber's own cell, which would leave it no footing.
      const int minimum = std::max(1, tower()->minimunNumBlockSelection);
      const Board inView = touchableBoard(board);
      std::vector<Group> near;
      for (const Group& g : inView.groups(minimum))
        if (std::vector<Cell> path = chainPath(inView, g);
            static_cast<int>(path.size()) >= minimum && !opensUnderClimber(*tower(), path))
          near.push_back(std::move(path));
      std::stable_sort(near.begin(), near.end(), [this](const Group& a, const Group& b) {
        return climberDistance(*tower(), a) < climberDistance(*tower(), b);
      });
      if (!near.empty()) chains.push_back(std::move(near.front()));
    }
    for (const Group& chain : chains) {
      for (std::size_t i = 0; i < chain.size(); ++i) {
        const glm::vec2 at = *screenPointIfTouchable(chain[i].row, chain[i].col);
        steps_.push_back({i == 0 ? TouchStep::Kind::Down : TouchStep::Kind::Move, at});
        steps_.push_back({TouchStep::Kind::Pause, at});
      }
      steps_.push_back({TouchStep::Kind::Up, *screenPointIfTouchable(chain.back().row, chain.back().col)});
      wait_ = Wait::MoveTaken;
      waitFrames_ = 0;
      return true;
    }
    // Nothing to swipe yet: look again a little later while the tower turns.
    for (int i = 0; i < 15; ++i) steps_.push_back({TouchStep::Kind::Pause, glm::vec2(0.f)});
    return true;
  }
  const int minimum = std::max(1, tower()->minimunNumBlockSelection);
  const Board inView = touchableBoard(board);
  for (const Group& g : inView.groups(minimum)) {
    const std::vector<Cell> path = chainPath(inView, g);
    if (static_cast<int>(path.size()) < minimum) continue;
    for (std::size_t i = 0; i < path.size(); ++i) {
      const glm::vec2 at = *screenPointIfTouchable(path[i].row, path[i].col);
      steps_.push_back({i == 0 ? TouchStep::Kind::Down : TouchStep::Kind::Move, at});
      // Each block is held a frame so that the chain takes it.
      steps_.push_back({TouchStep::Kind::Pause, at});
    }
    const glm::vec2 last = *screenPointIfTouchable(path.back().row, path.back().col);
    steps_.push_back({TouchStep::Kind::Up, last});
    wait_ = Wait::MoveTaken;
    waitFrames_ = 0;
    return true;
  }
  return tapPowerUp();
}

std::optional<SwapMove> Player::chooseSwap(const Board& board, int minimum) const {
  const std::array<int, 6> goals = colourGoals();
  return bestSwap(board, minimum, [&](const Board&, const Group& g, int colour) {
    int worth = static_cast<int>(g.size()) + pieceScore(g, colour);
    if (colour >= 0 && colour < 6 && goals[static_cast<std::size_t>(colour)] > 0) worth += static_cast<int>(g.size());
    return worth;
  });
}

bool Player::playSwap(const Board& board) {
  const int minimum = std::max(1, tower()->minimunNumBlockSelection);
  const std::optional<SwapMove> swap = chooseSwap(touchableBoard(board), minimum);
  if (!swap) {
    // None in view: the tower turns toward the best one elsewhere, a few times
    // at most. A tap on a power-up only chooses a first block in this type.
    const std::optional<SwapMove> elsewhere = chooseSwap(board, minimum);
    if (!elsewhere || turnsForTarget_ >= 3) return false;
    ++turnsForTarget_;
    turnToward(elsewhere->first);
    return true;
  }
  turnsForTarget_ = 0;
  const glm::vec2 a = *screenPointIfTouchable(swap->first.row, swap->first.col);
  const glm::vec2 b = *screenPointIfTouchable(swap->second.row, swap->second.col);
  // Two taps: the first block, then its neighbour.
  steps_.push_back({TouchStep::Kind::Down, a});
  steps_.push_back({TouchStep::Kind::Up, a});
  steps_.push_back({TouchStep::Kind::Pause, a});
  steps_.push_back({TouchStep::Kind::Down, b});
  steps_.push_back({TouchStep::Kind::Up, b});
  wait_ = Wait::MoveTaken;
  waitFrames_ = 0;
  return true;
}

// ---------------------------------------------------------------- turning the tower

namespace {

constexpr float kMaxDragStep = 48.f;   ///< pixels a frame
constexpr float kTurnTolerance = 5.f;  ///< degrees
constexpr int kTurnFrames = 600;       ///< a turn that takes longer is given up

float wrapDegrees(float d) {
  d = std::fmod(d + 180.f, 360.f);
  if (d < 0.f) d += 360.f;
  return d - 180.f;
}

}  // namespace

void Player::turnToward(Cell cell) {
  turning_ = true;
  turnCell_ = cell;
  turnFrames_ = 0;
  regrip_ = true;
}

void Player::driveTurn() {
  const CameraControll* rig = CameraControll::level();
  const TowerControll* t = tower();
  const engine::Camera* cam = engine::Camera::main(world_);
  const Block* b = t ? t->blockAt(turnCell_.row, turnCell_.col) : nullptr;
  const glm::vec2 size = screenSize();
  if (!rig || !b || !cam) {
    turning_ = false;
    if (!regrip_) input().touchUp(dragAt_);
    return;
  }
  // The angle about the tower's axis from the camera to the block: the rig
  // turns the camera by its yaw, and a finger moving right raises the yaw.
  const engine::GameObject* mesh = b->blockMesh.get();
  const glm::vec3 p = (mesh ? mesh : &b->gameObject())->transform().position();
  const glm::vec3 c = cam->transform().position();
  const float error = wrapDegrees(glm::degrees(std::atan2(p.x, p.z) - std::atan2(c.x, c.z)));
  ++turnFrames_;
  if (std::abs(error) < kTurnTolerance || turnFrames_ > kTurnFrames) {
    turning_ = false;
    if (!regrip_) input().touchUp(dragAt_);
    wait_ = Wait::CameraStill;
    waitFrames_ = 0;
    lastYaw_ = rig->yaw();
    return;
  }
  if (regrip_) {
    // Low on the screen, below the tower and clear of the interface, on the
    // side the finger moves away from.
    regrip_ = false;
    const float x = error > 0.f ? size.x * 0.1f : size.x * 0.9f;
    dragAt_ = {x, size.y * 0.06f};
    const auto& ui = world_.service<engine::UiEvents>();
    for (float y = 0.06f; y < 0.3f; y += 0.02f)
      if (!ui.raycast({x, size.y * y})) {
        dragAt_.y = size.y * y;
        break;
      }
    input().touchDown(dragAt_);
    return;
  }
  // Slower near the target, since the rig keeps turning after the finger stops.
  const float stepPx = std::clamp(std::abs(error) * 0.8f, 2.f, kMaxDragStep);
  dragAt_.x += error > 0.f ? stepPx : -stepPx;
  if (dragAt_.x < size.x * 0.05f || dragAt_.x > size.x * 0.95f) {
    // The edge of the screen: lift the finger and take hold again.
    input().touchUp(dragAt_);
    regrip_ = true;
    return;
  }
  input().touchMove(dragAt_);
}

}  // namespace

// ================================== running ==================================

std::vector<LevelReport> runAutoplay(const AutoplayOptions& options,
                                     const std::function<void(const LevelReport&)>& onLevel) {
  const bool listed = !options.levels.empty() &&
                      std::all_of(options.levels.begin(), options.levels.end(), [](int l) { return l >= 1; });
  if (!listed && ((options.count < 1 && !options.game) || options.level < 1)) {
    engine::log().error("autoplay: nothing to play (level {}, count {})", options.level, options.count);
    return {};
  }
  DataFolder folder(options.dataDir);
  std::vector<LevelReport> reports;
  {
    engine::PreferenceStore store;
    if (!folder.path().empty()) {
      std::error_code ec;
      fs::create_directories(folder.path(), ec);
      if (ec || !store.open(folder.path() / "prefs.sqlite"))
        engine::log().warn("autoplay: the data folder '{}' cannot be used; progress stays in memory",
                           folder.path().string());
    }
    engine::setCurrentPrefs(&store);
    // The whole game meets its adverts as a player who consented on an
    // earlier launch (the answer takes effect when the game starts).
    if (options.game && options.ads != AdSource::Off && !store.hasKey("allowDataCollection"))
      store.setInt("allowDataCollection", 1);
    engine::random().seed(options.seed);
    engine::Device& device = engine::device();
    device.setSystemLanguage(engine::SystemLanguage::English);
    device.setNetworkReachable(false);
    device.setScreenSize(1080, 1920);
    {
      engine::World world;
      const long long epoch = runEpochTicks();
      device.setClock([&world, epoch] {
        const double ticks = world.timeAsDouble() * static_cast<double>(engine::Device::kTicksPerSecond);
        return epoch + static_cast<long long>(ticks);
      });
      // Photos are cut from the frame the software renderer draws.
      app::FrameCaptureService capture(world);
      scenes::registerGameScenes(world);
      world.service<AdMediation>().setSource(options.ads);
      world.scenes().loadScene(std::string(scenes::kSplashScene));

      Player player(world, options, onLevel);
      engine::RunOptions run;
      run.step = options.step;
      FrameProbe* probe = options.probe;
      // The probe watches the game's frame alone, not the player's choice of move.
      run.afterFrame = [&player, probe](engine::World& w) {
        bool go = true;
        if (probe) {
          // A level frame: the tower was there and had been built, or was built in it.
          const GameControl* gc = GameControl::Instance();
          const TowerControll* t = gc ? gc->towerControll.get() : nullptr;
          const bool inLevel = t && t->blockGrid.rows() > 0;
          go = probe->afterFrame(w, inLevel);
        }
        go = player.afterFrame() && go;
        if (probe && go) probe->beforeFrame();
        return go;
      };
      if (probe) probe->beforeFrame();
      engine::runMainLoop(world, run);
      reports = std::move(player.reports());
      device.setClock({});
    }
    engine::setCurrentPrefs(nullptr);
  }
  return reports;
}

namespace {

/// Draws the frames once the first level is there: a window and a screenshot.
class ViewProbe : public FrameProbe {
 public:
  explicit ViewProbe(const AutoplayView& view) : view_(view) {}

  bool afterFrame(engine::World& world, bool inLevel) override {
    if (!output_ && inLevel)
      output_ = std::make_unique<FrameOutput>(
          FrameOutputOptions{!view_.window, view_.screenshot, view_.screenshotFrame, 0.f});
    if (!output_) return true;
    output_->afterFrame(world);
    // As the game's own screenshot does, the run ends with the frame written.
    return view_.screenshot.empty() || ++frames_ < view_.screenshotFrame;
  }
  bool failed() const { return !view_.screenshot.empty() && (!output_ || output_->screenshotFailed()); }

 private:
  AutoplayView view_;
  std::unique_ptr<FrameOutput> output_;
  std::uint64_t frames_ = 0;
};

}  // namespace

int runAutoplayCommand(const AutoplayOptions& options, const AutoplayView& view, std::ostream& out) {
  AutoplayOptions run = options;
  ViewProbe probe(view);
  const bool drawn = view.window || !view.screenshot.empty();
  if (drawn) run.probe = &probe;
  bool broken = false;
  if (run.game)
    run.onGameLine = [&out, &broken](const std::string& line) {
      out << line << std::endl;
      // The home's checks name what broke on a line of their own, and a check's
      // line names what it found broken; the run then ends non-zero.
      broken = broken || line.rfind("{\"failure\":", 0) == 0;
      const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
      if (parsed.is_object() && parsed.contains("check") && parsed.value("result", "") != "ok") broken = true;
    };
  if (run.startOnly) run.onStart = [&out](const LevelStart& s) { out << toJsonLine(s) << std::endl; };
  runAutoplay(run, [&](const LevelReport& r) {
    // The game mode repeats line for line: no wall times.
    out << toJsonLine(r, !run.game) << std::endl;
    broken = broken || r.result == "error" || !r.broken.empty();
  });
  if (drawn && probe.failed()) {
    engine::log().error("autoplay: the screenshot '{}' was not written (frame {} of the first level)", view.screenshot,
                        view.screenshotFrame);
    return 1;
  }
  return broken ? 1 : 0;
}

}  // namespace app
