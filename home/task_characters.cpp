/*
 * Finds the home's characters through the game controller, giving null when controller, holder or
 * component is absent.
 */
#include "home/task_characters.h"

#include "engine/game_object.h"
#include "level/game_control.h"

TaskCharacters* TaskCharacters::ofHome() {
  GameControl* gc = GameControl::Instance();
  engine::GameObject* holder = gc ? gc->npcManager.get() : nullptr;
  return holder ? holder->getComponent<TaskCharacters>() : nullptr;
}
