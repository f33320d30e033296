#pragma once
// The level scene's camera rig: the "CameraControll" object on the tower's
// axis with its drag surface, the main camera under it and the rig's scene
// points, the "TowerOclusionCulling" object that hides the far side, the
// tower's combo label and the mascot's world figure.
namespace engine {
class Camera;
class World;
}  // namespace engine

class CameraControll;
class GameHuds;
class TigerControl;
class TigerHudControl;
class TowerOclusionCulling;
class VanishingLabel;

namespace level_rig {

/// The main camera's rest position under the rig: in front of the tower, looking at its axis.
inline constexpr float kCameraHeight = 1.f;     ///< world units above the rig
inline constexpr float kCameraDistance = 3.2f;  ///< world units from the axis

struct LevelRigObjects {
  CameraControll* rig = nullptr;
  engine::Camera* camera = nullptr;
  TowerOclusionCulling* culling = nullptr;
  VanishingLabel* comboLabel = nullptr;
  TigerHudControl* tigerHud = nullptr;
};

/// Builds, as roots of the scene being built: "CameraControll" (the rig with a
/// disabled box collider as its drag surface; under it "Main Camera", tagged
/// "MainCamera", the Conquer height reference "ToleranceLimit", the kill box
/// "KillBox" and the hidden slow-motion sign "SlowInstance") and
/// "TowerOclusionCulling"; "comboLabel", the combo value over the last group
/// (a text and its shadow in a container, the text outlined); "TigerHud", the
/// mascot's world figure with its hide, megaphone and win places, given to the
/// HUD. The rig reaches the HUD and the mascot given here.
LevelRigObjects buildLevelRig(engine::World& world, GameHuds* huds = nullptr, TigerControl* tiger = nullptr);

}  // namespace level_rig
