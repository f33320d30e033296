/*
 * Takes the player's steps from the first-run consent to a started level by acting on the live
 * scene objects. Each function does its work at once and answers with a bool; none waits for a
 * scene or a fade. `homeReady` combines `onlyScene` and `fadeClear`, while `pressPlay` leaves that
 * check to its caller.
 */
#include "app/road.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/fade_screen.h"
#include "shell/privacity_script.h"

namespace app {

bool answerConsent(engine::World& world, bool sixteenOrOlder) {
  PrivacityScript* policy = world.findObjectOfType<PrivacityScript>();
  if (!policy) return false;
  engine::Toggle* age = sixteenOrOlder ? policy->ageSixteen.get() : policy->ageFifteen.get();
  // A missing toggle is skipped; the result rests on the button's click alone, so toggles stay set
  // even when this returns false.
  if (age) age->setIsOn(true);
  if (engine::Toggle* accept = policy->AceptPolitc.get()) accept->setIsOn(true);
  engine::GameObject* play = policy->playEnable.get();
  engine::Button* button = play ? play->getComponent<engine::Button>() : nullptr;
  return button && button->click();
}

bool onlyScene(engine::World& world, std::string_view name) {
  int loaded = 0;
  bool found = false;
  for (engine::Scene* s : world.scenes().loadedScenes()) {
    // Listed scenes still loading do not count.
    if (!s->isLoaded) continue;
    ++loaded;
    found = found || s->name == name;
  }
  return loaded == 1 && found;
}

bool fadeClear() {
  const FadeScreen* fade = FadeScreen::Instance();
  // No fade screen at all counts as clear.
  return !fade || !fade->blocksTouches();
}

bool homeReady(engine::World& world) {
  const GameControl* gc = GameControl::Instance();
  return gc && gc->uiController && onlyScene(world, "RoomTest") && fadeClear();
}

bool pressPlay(int level, std::optional<GameControl::gamplayType> chosen) {
  GameControl* gc = GameControl::Instance();
  if (!gc) return false;
  const GameControl::gamplayType type = chosen.value_or(gc->gameplayOfLevel(level));
  // Tested before the writes below, so a refusal leaves level, preference and gameplay as they
  // were.
  if (!gc->levelCanBeBuilt(level, type)) {
    engine::log().warn("home: level {} cannot be built; Play is not offered", level);
    return false;
  }
  gc->maxLevel = level;
  engine::prefs().setInt("maxLevelPP", level);
  gc->typeGameplay = type;
  // Arrival code 'R' through the loading screen.
  gc->loadingScene();
  return true;
}

}  // namespace app
