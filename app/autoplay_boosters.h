#pragma once
// The scripted player's use of the in-level boosters: when the tower offers
// no group and no piece, or on its last move, it arms a booster it has stock
// of through the HUD button, as a player would, and taps a plain block; when
// stuck with no stock it buys one from the booster's offer if its coins allow.
class GameControl;
class GameHuds;

namespace app {

/// Arms the first booster with stock (or an unlimited period) by its HUD
/// button; false when none can be armed.
bool armBoosterWhenStuck(GameHuds& huds, const GameControl& gc);

enum class ShopStep { Stock, Opened, Closed };
/// With no booster in stock, a player taps the drill's button once a level,
/// which offers it for coins, and buys one when the offer is open and the
/// coins allow it. Stock: a booster can be armed now; Opened: wait for the
/// offer; Closed: no booster this level.
ShopStep boosterShopStep(GameHuds& huds, const GameControl& gc, bool& tried);

}  // namespace app
