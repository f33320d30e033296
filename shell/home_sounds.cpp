/*
 * Chooses where a window sound goes: to the installed home control, to a shared silent one, or to
 * the level's SoundControl.
 */
#include "shell/home_sounds.h"

#include "hud/game_huds.h"
#include "shell/sound_control.h"

namespace {
HomeSoundControl& silent() {
  static HomeSoundControl none;
  return none;
}
}  // namespace

// The ref holds a Component, which is unrelated to HomeSoundControl, so this is a cross-cast; an
// empty ref gives null.
HomeSoundControl* HomeSoundService::resolve() const { return dynamic_cast<HomeSoundControl*>(control_.get()); }

HomeSoundControl& HomeSoundService::control() const {
  HomeSoundControl* c = resolve();
  return c ? *c : silent();
}

namespace shell {

HomeSoundControl& homeSounds(engine::World& world) {
  const HomeSoundService* s = world.findService<HomeSoundService>();
  return s ? s->control() : silent();
}

bool atHome(engine::World& world) {
  const HomeSoundService* s = world.findService<HomeSoundService>();
  return s && s->installed();
}

void playWindowSound(engine::World& world, bool open) {
  if (atHome(world)) {
    HomeSoundControl& home = homeSounds(world);
    if (open)
      home.openWindowSound();
    else
      home.closeWindowSound();
    return;
  }
  const SoundControl* s = SoundControl::current();
  if (!s) return;
  const GameHuds* huds = GameHuds::current();
  // Without a HUD the clip plays at 0.5.
  s->playOneShot(open ? s->openWindow : s->closeWindow, huds ? huds->openCloseWindowVolumen : 0.5f);
}

}  // namespace shell
