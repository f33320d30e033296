#pragma once
// The level tutorial's data: the step script by highest level, and the cell
// highlights by level and code. Both are tables built once; the component
// (game_tutorial.h) reads them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace tutorial_script {

/// The words a script step is written in, run in their order.
enum class Verb : std::uint8_t {
  Mask,         ///< show the tower mask, hold the camera
  Unmask,       ///< hide it, release the camera
  Clear,        ///< dialog hidden, unmasked, both hands stopped
  Dialog,       ///< the step's dialog without its OK button
  DialogOk,     ///< the same with the OK button
  Stop2D,       ///< stop the 2D hand
  Stop3D,       ///< stop the 3D hand
  Cells,        ///< the cell highlights with code `arg`
  Give,         ///< one use of power-up `arg` (1 wand .. 5 unicorn)
  PointAt,      ///< the 2D hand 30 units above HUD target `arg`
  PointLeftAt,  ///< the 2D hand on HUD target `arg`, pointing left
  DragHint,     ///< the drag hint after 0.1 s
  SetIndex,     ///< the step counter becomes `arg`
  WaitAdvance,  ///< advance again `arg` tenths of a second later
  Advance,      ///< the step counter goes up by one here
  End,          ///< the script ends after this step
};

/// HUD elements the 2D hand points at.
enum class Target : std::uint8_t { blockPUButton, rowPUButton, colPUButton, areaPUButton, colorPUButton, timeCounter, conditions };

struct Action {
  Verb verb;
  int arg = 0;
};

struct Step {
  int level = 0;
  int step = 0;
  std::vector<Action> actions;
  bool advance = true;  ///< the counter goes up by one after the actions
};

/// The steps of every script level, by level then step.
std::span<const Step> steps();
/// The step of `level` numbered `step`, or null (which ends the script).
const Step* find(int level, int step);
/// The levels that have a script, ascending.
std::vector<int> levels();

// ------------------------------------------------------------ highlights

/// A cell: x the row (0 at the bottom), y the column.
using Cell = glm::ivec2;

enum class CellOp : std::uint8_t { Enlarge, EnlargePU, Reset };

struct CellChange {
  CellOp op;
  Cell cell;
};

/// Where the 3D hand goes for a choice entry.
enum class HandRule : std::uint8_t { Taken, Fixed, RowOfTakenColumn };

/// The five entries whose enlarged cell is the last candidate holding a power-up.
struct Choice {
  std::vector<Cell> candidates;  ///< in test order
  Cell fallback;
  HandRule hand = HandRule::Taken;
  Cell handCell{0, 0};  ///< Fixed: the cell; RowOfTakenColumn: x is the row
};

/// The pieces a few entries put on the tower before their enlargements.
enum class Placement : std::uint8_t { None, Rockets, RandObjects, Chameleon, RandBObjects };

struct Highlight {
  int level = 0;
  int code = 0;
  std::vector<CellChange> changes;  ///< in order
  std::optional<Cell> hand;         ///< the 3D hand's cell
  std::optional<Choice> choice;
  Placement placement = Placement::None;
  bool bubbles = false;  ///< each enlarged cell's bubble is enlarged too
};

/// The highlight entry of (level, code), or null. Level 1 has one entry for every code.
const Highlight* highlight(int level, int code);
std::span<const Highlight> highlights();

/// The dialog key of a level's step: "48_2".
std::string dialogKey(int level, int step);

}  // namespace tutorial_script
