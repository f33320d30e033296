#pragma once
// The level's replay window gets the same three pre-level booster slots as the
// level-start window at home, and the offer to replay with a free booster for
// a video. The slots arm their boosters through `PreLevelBoosters` when Play is
// pressed, so a replay takes stock in the same single place as a start.
namespace engine {
class GameObject;
class World;
}  // namespace engine

class PlayGameView;

namespace replay_window_slots {

/// Builds the slots under the view's body and the video offer on `window`.
void build(engine::World& world, engine::GameObject& window, PlayGameView& view);
/// Makes the level HUD's builder call `build` for its replay window.
void install();

}  // namespace replay_window_slots
