#pragma once
// The level scene's HUD objects: the HUD canvas with `GameHuds`, its widgets,
// goal panels, power-up buttons, the mascot and the level windows (pause and
// level end, extra-move offer, power-up purchase, replay, booster store, float
// menu, victory panel), and the level's sound player.
#include <functional>

namespace engine {
class GameObject;
class World;
struct Scene;
}  // namespace engine

class GameHuds;
class PlayGameView;

namespace level_hud {

/// Builds the HUD as roots of the scene being built: the canvas "LevelHUD"
/// (with `GameHuds` and every widget and window under it) and `SoundControl`
/// on "SoundControll" (added to an object of that name when the scene already
/// has one, else created) with the HUD's clips registered. Returns the HUD;
/// its `tigerControl` is the mascot the camera rig is to be given.
GameHuds* buildLevelHud(engine::World& world, engine::Scene& scene);

/// Adds the replay window's pre-level booster slots and its video offer to the
/// window (still inactive) and its view. The economy's scene code installs it;
/// without one the replay window has neither.
using ReplayWindowExtras = std::function<void(engine::World&, engine::GameObject& window, PlayGameView& view)>;
void setReplayWindowExtras(ReplayWindowExtras build);

}  // namespace level_hud
