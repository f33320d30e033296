#pragma once
// The scripted player's part in the level tutorial: it presses the dialog's
// OK button and the power-up button the hand points at, plays the cell the 3D
// hand marks when a tap there is a move, and checks that a power-up lesson
// ends with the power-up used on its cell.
#include <functional>
#include <optional>
#include <string>

#include "app/autoplay.h"

namespace engine {
class World;
}

namespace app::tutorial_play {

/// Presses what the running tutorial asks for (OK, a lesson's power-up); true when it pressed.
bool press(engine::World& world);

/// The lesson's move of this decision.
struct MarkedMove {
  enum class Kind {
    None,  ///< no lesson move: play as usual
    Wait,  ///< the rig still turns the lesson's cell into view
    Tap,   ///< tap `cell`
  };
  Kind kind = Kind::None;
  Cell cell;
};
/// The marked cell when tapping it is a move and a finger can touch it: a
/// group of `minimum`, a power-up piece, or any cell while the lesson's
/// power-up is armed. While the tutorial turns the cell into view the player
/// waits, a few seconds at most.
MarkedMove markedMove(const Board& board, int minimum, const std::function<bool(Cell)>& touchable);

/// Follows the level's power-up lesson; called on each frame of a level.
void observe();
/// At a level's end: what its power-up lesson lacked (the power-up never
/// fired on its marked cell, or fired and never finished), or empty.
std::string lessonFault();

/// What a lesson's level saw, for the verdict.
struct LessonRecord {
  int level = 0;
  int booster = -1;       ///< the booster the level teaches, -1 none
  int firedBooster = -1;  ///< the booster armed when the marked cell was tapped, -1 no such tap
  int usesAtTap = 0;      ///< the level's finished booster uses before that tap
  int uses = 0;           ///< the level's finished booster uses
  /// The uses when a booster was next armed after that tap with none finished
  /// since: a later booster's use is not the lesson's. -1 when none was.
  int usesAtRearm = -1;
  int armedLastFrame = -1;  ///< the booster armed at the last frame seen, -1 none
};
/// The verdict on a record: empty when the lesson was played as it teaches.
std::string lessonFault(const LessonRecord& record);

}  // namespace app::tutorial_play
