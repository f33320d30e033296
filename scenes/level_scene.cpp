#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/cell_presentation.h"
#include "hud/game_huds.h"
#include "hud/level_hud_scene.h"
#include "hud/level_hud_view.h"
#include "hud/level_rig_scene.h"
#include "hud/tiger_control.h"
#include "hud/vanishing_label.h"
#include "hud/vfx_controll.h"
#include "hud/vfx_templates.h"
#include "level/tower.h"
#include "level/tower_scene.h"
#include "scenes/level_scene_tutorial.h"
#include "scenes/scene_parts.h"
#include "shell/exit_script.h"
#include "shell/screen_shoot.h"

namespace scenes {
namespace {

/// The level camera's screen grab: the share overlay over the HUD is in the
/// picture, the pause button and the share buttons are not.
void levelScreenGrab(engine::World& world, const level_rig::LevelRigObjects& rig, GameHuds* huds) {
  if (!rig.camera || !rig.rig) return;
  engine::GameObject& cameraObject = rig.camera->gameObject();
  ScreenShoot& grab = cameraObject.addComponent<ScreenShoot>();
  rig.rig->mainScreenShoot.reset(&cameraObject);
  if (!huds) return;
  engine::GameObject& overlay = uiObject(world, "ShareOverlay", &huds->gameObject(), layout::share::overlay);
  layout::panel(overlay, layout::palette::card);
  label(world, "Title", overlay, layout::kFill, layout::share::title).text = "Corvalin";
  overlay.setActive(false);
  grab.enableItems.emplace_back(&overlay);
  if (engine::Button* pause = huds->pauseButton.get()) grab.disableItems.emplace_back(&pause->gameObject());
  if (engine::GameObject* buttons = huds->fbOptions.get()) grab.disableItems.emplace_back(buttons);
}

}  // namespace

void buildLevel(engine::World& world, engine::Scene& scene) {
  engine::AudioSource& levelMusic = music(world, "Music/Level");
  // The crown's win box plays the level's music; this source only carries the
  // controller's pause and resume, so two musics never play at once.
  levelMusic.playOnAwake = false;
  controller(world, &levelMusic);
  // Keys a new player's store lacks, first written as the level starts (the services' own)
  // and in play (a lesson's gift), find their entries.
  engine::prefs().reserveNewKeys(16);
  // The level's Back-key handler: the end sequences stop it, and with it the pause Back would open.
  world.createObject("ExitScript").addComponent<ExitScript>();
  fadeOverlay(world);
  socialServices(world);
  vfx_templates::giveEffects(world, world.createObject("VFXControll").addComponent<VFXControll>());
  TowerControll& tower = tower_scene::buildTowerObjects(world);
  // The HUD brings "SoundControll"; the rig brings "CameraControll", "Main Camera" and the combo label.
  GameHuds* huds = level_hud::buildLevelHud(world, scene);
  const level_rig::LevelRigObjects rig =
      level_rig::buildLevelRig(world, huds, huds ? huds->tigerControl.get() : nullptr);
  // The level announces; the HUD shows. The cells' cues reach the same HUD side.
  level_hud::installLevelHudView(world, *rig.rig, huds);
  LevelCellPresentation::install();
  tower.comboLabel = rig.comboLabel;
  levelScreenGrab(world, rig, huds);
  level_tutorial_scene::buildLevelTutorial(world, scene, huds);
}

}  // namespace scenes
