#pragma once
// The level scene's HUD objects: the HUD canvas with `GameHuds`, its widgets,
// goal panels, power-up buttons, the mascot and the level windows (pause and
// level end, extra-move offer, power-up purchase, replay, booster store, float
// menu, victory panel), and the level's sound player.
namespace engine {
class World;
struct Scene;
}  // namespace engine

class GameHuds;

namespace level_hud {

/// Builds the HUD as roots of the scene being built: the canvas "LevelHUD"
/// (with `GameHuds` and every widget and window under it) and `SoundControl`
/// on "SoundControll" (added to an object of that name when the scene already
/// has one, else created) with the HUD's clips registered. Returns the HUD;
/// its `tigerControl` is the mascot the camera rig is to be given.
GameHuds* buildLevelHud(engine::World& world, engine::Scene& scene);

}  // namespace level_hud
