/*
 * Runs the home and level tutorial installs, then registers the shell's scenes in the world.
 */
#include "app/game_scenes.h"

#include "shell/scenes.h"
#include "tutorial/home_scene.h"
#include "tutorial/level_scene.h"

namespace app {

void registerGame(engine::World& world) {
  home_scene::install();
  level_tutorial_scene::install();
  shell::registerGameScenes(world);
}

}  // namespace app
