#pragma once
// The level tutorial's objects in the level scene: the marker "TutorialControll"
// that makes the game controller bind the tutorial, and "UI_WI_AN_GameTutorial"
// on the HUD canvas with `GameTutorial`, its mask, dialog window, 2D hand,
// avatar and skip label, the 3D hand in the tower's world, and the attention
// animations on the dialog's OK button, the hand's pictures and the 3D hand.
namespace engine {
struct Scene;
class World;
}  // namespace engine

class GameHuds;
class GameTutorial;

namespace level_tutorial_scene {

/// The template of the paw trail the 3D hand's hint controller spawns.
inline constexpr const char* kPawTrail = "Tutorial/PawTrail";

/// Builds the tutorial into the level scene being built, on the canvas of the
/// level's HUD `huds` (after the HUD and the rig); returns its component, or
/// null without a HUD.
GameTutorial* buildLevelTutorial(engine::World& world, engine::Scene& scene, GameHuds* huds);

}  // namespace level_tutorial_scene
