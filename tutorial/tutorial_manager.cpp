/*
 * Shows and hides the tutorial's overlay objects according to the type held in turialType_.
 * UpdateTutorialType only stores a type; SelectedTutorialInterface and CloseView act on whatever
 * is stored at that moment, so an overlay has to be closed before the type moves on. The stars
 * type also runs a timer: showStars and repeatStars start each other in turn, sharing the handle
 * stars_ and the count starsShown_.
 */
#include "tutorial/tutorial_manager.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "home/rooms/room_sounds.h"
#include "home/state_machine_game.h"
#include "tutorial/animations_view_tutorial.h"

namespace {
// An empty reference is skipped, so an overlay that was not wired is simply passed over.
void show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}
bool shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
animationsViewTutorial* animations(const engine::Ref<engine::GameObject>& g) {
  return g ? g->getComponent<animationsViewTutorial>() : nullptr;
}
}  // namespace

void TutorialManager::SelectedTutorialInterface() {
  switch (turialType_) {
    case TutorialType::taskNew:
      show(viewTaskActive, true);
      if (animationsViewTutorial* a = animations(viewTaskActive)) a->AnimationTaskTutorial();
      break;
    case TutorialType::makeTask:
      show(viewMakeTask, true);
      if (animationsViewTutorial* a = animations(viewMakeTask)) a->AnimationMakeTask();
      break;
    case TutorialType::selectedProp:
      show(viewPropEditor, true);
      show(SelectedProp, true);
      break;
    case TutorialType::aceptChange:
      // With the accept hint already up there is nothing to do. Otherwise the editor overlay is
      // normally still showing, because closing selectedProp leaves it, and it is raised here only
      // if it is not.
      if (shown(AceptChange)) break;
      if (!shown(viewPropEditor)) show(viewPropEditor, true);
      show(AceptChange, true);
      break;
    case TutorialType::stars:
      // The count restarts here and not in showStars, which repeatStars calls too; a reset there
      // would make the repetition endless.
      starsShown_ = 0;
      showStars();
      break;
    case TutorialType::game:
      show(viewPlayGame, true);
      break;
    case TutorialType::none:
      break;
  }
}

void TutorialManager::showStars() {
  show(viewPlayGame, true);
  show(coinsData, true);
  // Drops a wait still pending, so that asking for the stars twice leaves one routine and not two.
  if (stars_) stopCoroutine(stars_);
  // Routines stop with the canvas: a hidden tutorial re-shows nothing.
  if (gameObject().activeInHierarchy()) stars_ = startCoroutine(repeatStars());
}

engine::Routine TutorialManager::repeatStars() {
  co_await engine::waitSeconds(kStarsPeriod);
  // Cleared before showStars can run, which would otherwise stop the very routine that is calling
  // it.
  stars_ = {};
  if (turialType_ != TutorialType::stars) {
    // The type changed during the wait: its overlay shows, and the repetition ends.
    SelectedTutorialInterface();
    co_return;
  }
  // Wake-ups 1 to 5 show the overlay again; the sixth takes the count to 6 and ends the routine,
  // about 12 s after the first show.
  if (++starsShown_ > kStarsRepeats) co_return;
  showStars();
}

// CloseView stops the routine but leaves stars_ set, so the handle alone is not enough and the
// scheduler is asked as well.
bool TutorialManager::starsRepeating() const { return static_cast<bool>(stars_) && world().routines().isRunning(stars_); }

void TutorialManager::CloseView() {
  switch (turialType_) {
    case TutorialType::taskNew:
      show(viewTaskActive, false);
      break;
    case TutorialType::makeTask:
      show(viewMakeTask, false);
      break;
    case TutorialType::selectedProp:
      // The editor's overlay stays for the accept hint that follows.
      show(SelectedProp, false);
      break;
    case TutorialType::aceptChange:
      show(AceptChange, false);
      show(viewPropEditor, false);
      break;
    case TutorialType::stars:
      // Its own overlay closes, and its re-show with it.
      if (stars_) stopCoroutine(stars_);
      show(viewPlayGame, false);
      show(coinsData, false);
      break;
    case TutorialType::game:
      show(viewPlayGame, false);
      break;
    case TutorialType::none:
      break;
  }
}

void TutorialManager::DisableTutorialsView() {
  for (const engine::Ref<engine::GameObject>* g :
       {&viewTaskActive, &viewMakeTask, &viewPlayGame, &coinsData, &playGame, &viewPropEditor, &AceptChange, &SelectedProp})
    show(*g, false);
}

bool TutorialManager::aceptChangeShown() const { return shown(AceptChange); }

void TutorialManager::nextStep() {
  if (RoomSoundControl* s = sounds.get()) s->PlayButtonSound();
  if (StateMachineGame* machine = stateMachine.get()) machine->GetNextState(Views::tutorialView);
}
