/*
 * Finds the tutorial component through the game controller, giving null when any link is missing.
 */
#include "level/level_tutorial.h"

#include "engine/game_object.h"
#include "level/game_control.h"

LevelTutorial* levelTutorial() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->gameTutorial.get() : nullptr;
  return g ? g->getComponent<LevelTutorial>() : nullptr;
}
