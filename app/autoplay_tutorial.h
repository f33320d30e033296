#pragma once
// The scripted player's part in the level tutorial: it presses the dialog's
// OK button and the power-up button the hand points at, and plays the cell
// the 3D hand marks when a tap there is a move.
#include <optional>

#include "app/autoplay.h"

namespace engine {
class World;
}

namespace app::tutorial_play {

/// Presses what the running tutorial asks for (OK, a lesson's power-up); true when it pressed.
bool press(engine::World& world);
/// The marked cell when tapping it is a move: a group of `minimum`, a power-up
/// piece, or any cell while an in-level power-up is armed.
std::optional<Cell> markedMove(const Board& board, int minimum);

}  // namespace app::tutorial_play
