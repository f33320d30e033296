/*
 * Compares each focus or pause request with the state last stored and passes only real changes on
 * to the world.
 */
#include "app/application_state.h"

#include "engine/log.h"
#include "engine/world.h"

namespace app {

void ApplicationState::setFocus(engine::World& world, bool focused) {
  if (focused == focused_) return;
  // Stored before the world is told, so the same request made during that call returns early.
  focused_ = focused;
  engine::log().debug("application focus {}", focused ? "gained" : "lost");
  world.setApplicationFocus(focused);
}

void ApplicationState::setPaused(engine::World& world, bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  engine::log().debug("application {}", paused ? "paused" : "resumed");
  world.setApplicationPause(paused);
}

void ApplicationState::minimise(engine::World& world) {
  // If the focus is already lost, only the pause is told.
  setFocus(world, false);
  setPaused(world, true);
}

void ApplicationState::restore(engine::World& world) {
  setPaused(world, false);
  setFocus(world, true);
}

}  // namespace app
