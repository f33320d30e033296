#pragma once
// The scripted player's use of the in-level boosters: when the tower offers
// no group and no piece, it arms a booster it has stock of through the HUD
// button, as a player would, and taps a plain block.
class GameControl;
class GameHuds;

namespace app {

/// Arms the first booster with stock (or an unlimited period) by its HUD
/// button; false when none can be armed.
bool armBoosterWhenStuck(GameHuds& huds, const GameControl& gc);

}  // namespace app
