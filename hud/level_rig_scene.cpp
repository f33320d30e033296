#include "hud/level_rig_scene.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/tiger_control.h"
#include "level/tower_oclusion_culling.h"

namespace level_rig {

LevelRigObjects buildLevelRig(engine::World& world, GameHuds* huds, TigerControl* tiger) {
  LevelRigObjects out;
  engine::GameObject& rigObject = world.createObject("CameraControll");

  // The drag surface stands between the camera and the tower and covers the
  // view; it is on only while a touch that missed the blocks is down.
  auto& surface = rigObject.addComponent<engine::BoxCollider>();
  surface.center = glm::vec3(0.f, kCameraHeight, -kCameraDistance * 0.5f);
  surface.size = glm::vec3(8.f, 8.f, 0.05f);
  surface.setEnabled(false);

  engine::GameObject& cameraObject = world.createObject("Main Camera", &rigObject);
  cameraObject.setTag("MainCamera");
  cameraObject.transform().setLocalPosition(glm::vec3(0.f, kCameraHeight, -kCameraDistance));
  out.camera = &cameraObject.addComponent<engine::Camera>();

  engine::GameObject& tolerance = world.createObject("ToleranceLimit", &rigObject);
  tolerance.transform().setLocalPosition(glm::vec3(0.f, 0.5f, 0.f));
  engine::GameObject& killBox = world.createObject("KillBox", &rigObject);
  engine::GameObject& slow = world.createObject("SlowInstance", &rigObject);
  slow.setActive(false);

  CameraControll& rig = rigObject.addComponent<CameraControll>();
  rig.toleranceLimit = &tolerance;
  rig.killBox = &killBox;
  rig.slowIstance = &slow;
  rig.gameHuds = huds;
  rig.tigerControl = tiger;
  out.rig = &rig;

  out.culling = &world.createObject("TowerOclusionCulling").addComponent<TowerOclusionCulling>();
  return out;
}

}  // namespace level_rig
