#include "app/road.h"

#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "shell/fade_screen.h"

namespace app {

bool onlyScene(engine::World& world, std::string_view name) {
  int loaded = 0;
  bool found = false;
  for (engine::Scene* s : world.scenes().loadedScenes()) {
    if (!s->isLoaded) continue;
    ++loaded;
    found = found || s->name == name;
  }
  return loaded == 1 && found;
}

bool fadeClear() {
  const FadeScreen* fade = FadeScreen::Instance();
  return !fade || !fade->blocksTouches();
}

bool homeReady(engine::World& world) {
  const GameControl* gc = GameControl::Instance();
  return gc && gc->uiController && onlyScene(world, "RoomTest") && fadeClear();
}

void pressPlay(int level, GameControl::gamplayType type) {
  GameControl* gc = GameControl::Instance();
  if (!gc) return;
  gc->maxLevel = level;
  engine::prefs().setInt("maxLevelPP", level);
  gc->typeGameplay = type;
  // Arrival code 'R' through the loading screen.
  gc->loadingScene();
}

}  // namespace app
