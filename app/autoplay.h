#pragma once
// The scripted player, a test and measuring harness: it plays levels through
// the game's real road (launch, consent screen, comic, home, Play, loading
// screen, level and back home) and the real touch layer at a fixed step,
// choosing each move as a player would, and reports one line per level.
//
// Moves: in the tap type, the group that the idle help's next-move hint would
// mark when it is large enough to clear, else the largest group on the tower;
// the finger goes down on a block of it that faces the camera, turning the
// tower first by a drag when none does. The swipe type runs a finger along
// the largest group in view, the swap type exchanges the two neighbours in
// view whose groups clear most (goal pieces and goal colours first).
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/ad_mediation.h"
#include "engine/random.h"

namespace engine {
class World;
}  // namespace engine

namespace app {

/// A tower cell: row 0 at the bottom, columns around the cylinder.
struct Cell {
  int row = 0;
  int col = 0;
  bool operator==(const Cell&) const = default;
};
using Group = std::vector<Cell>;

/// The playing rows of a tower as the player reads them: a colour code per
/// cell, or -1 where no group can start or pass (no resting block, a static
/// block, a piece, a power-up). Neighbours follow the tower's rules: columns
/// wrap; above the top row and below row 0 lies the cell itself.
class Board {
 public:
  Board() = default;
  Board(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  /// -1 outside the board.
  int colour(Cell c) const;
  void setColour(Cell c, int colour);

  Cell left(Cell c) const;
  Cell right(Cell c) const;
  Cell up(Cell c) const;
  Cell down(Cell c) const;

  /// The same-coloured group of a cell in the tower's fill order (left,
  /// right, up, down, depth first); empty for a -1 cell.
  Group groupAt(Cell start) const;
  /// Every group of at least `minimum` cells, largest first; equal sizes keep
  /// the order of their first cells (row by row from the bottom).
  std::vector<Group> groups(int minimum) const;
  /// The board with two cells exchanged.
  Board swapped(Cell a, Cell b) const;

 private:
  bool inside(Cell c) const { return c.row >= 0 && c.col >= 0 && c.row < rows_ && c.col < cols_; }
  std::size_t index(Cell c) const { return static_cast<std::size_t>(c.row * cols_ + c.col); }

  int rows_ = 0;
  int cols_ = 0;
  std::vector<int> colours_;
};

/// The idle help's next-move suggestion, computed without touching the tower:
/// for each of its start points (row 4, columns 0 and 15), the first goal
/// colour (0 to 5, needing 2 or more blocks) for which a random search near
/// the point finds a cell with a same-coloured neighbour; the group of that
/// cell is the suggestion when the marks then hold more than one block. The
/// search draws from its own generator, so the game's draws stay as they are.
class HintSearch {
 public:
  explicit HintSearch(std::uint64_t seed) : rng_(seed) {}

  /// `goals`: blocks still wanted per colour code, -1 for a colour that is no goal.
  std::vector<Group> suggest(const Board& board, const std::array<int, 6>& goals);

 private:
  std::optional<Cell> findNextMove(const Board& board, Cell start, int colour);
  bool validPlay(const Board& board, Cell c, int colour) const;

  engine::Random rng_;
  int tries_ = 0;  ///< failed tries carry over to the next search until one succeeds
};

/// An exchange of two side neighbours and the blocks the groups it forms clear.
struct SwapMove {
  Cell first;
  Cell second;
  int cleared = 0;
};
/// What a group a swap forms is worth: the board after the swap, the group
/// and the colour it has.
using SwapGroupScore = std::function<int(const Board& after, const Group& group, int colour)>;
/// The swap whose groups (only those of at least `minimum` count) score the
/// most, by default the swap that clears the most blocks; none when no swap
/// clears anything.
std::optional<SwapMove> bestSwap(const Board& board, int minimum, const SwapGroupScore& score = {});

/// A path for a swipe through a group, from its first cell over side
/// neighbours, each cell once; the longest one a bounded search finds.
std::vector<Cell> chainPath(const Board& board, const Group& group);

enum class PlayType { Conquer, Defend, Match };
std::string_view playTypeName(PlayType type);
std::optional<PlayType> parsePlayType(std::string_view name);

struct LevelReport {
  int level = 0;
  PlayType type = PlayType::Defend;
  /// "win", "loss", "stuck" (no move left and the level still running),
  /// "timeout" (no end within the time allowed), "refused" (the home does not
  /// offer a level the game cannot build) or "error" (the road to the level
  /// broke; see the log).
  std::string result;
  int stars = 0;
  int points = 0;
  int movesUsed = 0;
  double gameSeconds = 0;   ///< from the level's first frame to its end window
  std::uint64_t frames = 0;  ///< the same span
  double wallMs = 0;         ///< the same span
  bool saveFailed = false;   ///< the progress of the level could not be stored
  /// What the level broke that the player checks (a power-up lesson ended
  /// without its use, ...); empty when nothing.
  std::string broken;
};
/// One JSON object on one line, keys in a fixed order; without the wall time
/// when asked, so that two runs can be compared.
std::string toJsonLine(const LevelReport& report, bool withWallTime = true);

/// Watches the frames of a run (benchmarks): called right around each tick.
class FrameProbe {
 public:
  virtual ~FrameProbe() = default;
  virtual void beforeFrame() {}
  /// `inLevel`: the frame ran a level (its tower was there). False ends the run.
  virtual bool afterFrame(engine::World& /*world*/, bool /*inLevel*/) { return true; }
};

struct AutoplayOptions {
  int level = 1;
  int count = 1;  ///< levels level, level + 1, ...
  /// Every level played as this type; absent: each level as the home's Play
  /// opens it (its own templates tell tap, swipe or swap).
  std::optional<PlayType> type;
  std::uint64_t seed = 1;
  /// Saved progress; empty for a fresh temporary folder, removed afterwards.
  std::string dataDir;
  float step = 1.f / 60.f;     ///< game seconds per frame
  float levelSeconds = 900.f;  ///< game seconds a level may run before it is a timeout
  float roadSeconds = 120.f;   ///< game seconds the way into or out of a level may take
  FrameProbe* probe = nullptr;
  /// The whole game from a new start: levels for stars, the day's tasks paid
  /// at home, days ended, until `days` days are done or the story ends.
  bool game = false;
  int days = 1;
  /// Where adverts come from; with any but off the game mode gives consent, so
  /// its player can watch a video for a reward.
  AdSource ads = AdSource::Off;
  /// Each task, scene or day line of the game (one JSON object); a line
  /// "failure" names what the home's checks found broken, and ends the run.
  std::function<void(const std::string&)> onGameLine;
};

/// Plays the levels and calls `onLevel` as each ends. Seeds the process-wide
/// random generator and sets the device's language (English), screen (1080 x
/// 1920) and network (off); makes its store the current preference store and
/// runs the device clock on game time from a fixed date, so that runs repeat,
/// and afterwards restores the built-in store and the system clock.
std::vector<LevelReport> runAutoplay(const AutoplayOptions& options,
                                     const std::function<void(const LevelReport&)>& onLevel = {});

/// What the `autoplay` command draws besides its lines, from the first level's
/// first frame on.
struct AutoplayView {
  bool window = false;     ///< the frames in a window, unpaced, when a display is named
  /// A PNG of the first level's frame `screenshotFrame`, with which the run
  /// ends; empty for none.
  std::string screenshot;
  std::uint64_t screenshotFrame = 120;
};

/// The `autoplay` command: plays and writes each level's line as it ends (in
/// the game mode also each task's and day's, and without wall times).
/// Returns 1 when the road to a level broke, a level broke a check, the game
/// mode's checks failed (a line "failure" names what broke) or the screenshot
/// was not written, else 0.
int runAutoplayCommand(const AutoplayOptions& options, const AutoplayView& view, std::ostream& out);

}  // namespace app
