#include "shell/ui_controller.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"

namespace {
template <typename T>
T* on(engine::GameObject* g) {
  return g ? g->getComponent<T>() : nullptr;
}
}  // namespace

HomeStory* UIController::story() const {
  engine::GameObject* g = stateMachineObject.get();
  if (!g) {
    GameControl* gc = GameControl::Instance();
    g = gc ? gc->stateMachine.get() : nullptr;
  }
  return on<HomeStory>(g);
}

HomeCharacters* UIController::characters() const {
  engine::GameObject* g = npcManagerObject.get();
  if (!g) {
    GameControl* gc = GameControl::Instance();
    g = gc ? gc->npcManager.get() : nullptr;
  }
  return on<HomeCharacters>(g);
}

HomeDialogue* UIController::dialogue() const { return on<HomeDialogue>(dialogueManager.get()); }
HomeTutorial* UIController::tutorial() const { return on<HomeTutorial>(tutorialCanvas.get()); }

void UIController::activate(const engine::Ref<engine::GameObject>& view, bool active) {
  if (engine::GameObject* g = view.get()) g->setActive(active);
}

void UIController::update() {
  if (StateMachineRunning) return;
  HomeStory* s = story();
  if (!s || !s->storyLoaded()) return;
  StateMachineRunning = true;
  s->GetNextState(Views::initView);
}

void UIController::saveLastView(Views view) {
  if (lastView == Views::none) {
    currentView = lastView = view;
  } else if (currentView != view) {
    lastView = currentView;
    currentView = view;
  } else {
    currentView = lastView;
    if (view == Views::noStars || view == Views::boosterStore) lastView = Views::defaultView;
  }
}

void UIController::OpenDialogueView() {
  saveLastView(Views::dialogueView);
  activate(dialogueManager, true);
  if (HomeDialogue* d = dialogue()) d->startDialogue();
}

void UIController::CloseDialogueView() {
  saveLastView(Views::dialogueView);
  if (HomeDialogue* d = dialogue()) d->restoreView();
}

void UIController::OpenDefaultView() {
  saveLastView(Views::defaultView);
  activate(defaultWindow, true);
  const bool tutorialShown = tutorialCanvas && tutorialCanvas->activeSelf();
  if (!tutorialShown)
    if (HomeCharacters* c = characters()) c->EnableOrDisableCharacters(true);
}

void UIController::CloseDefaulView() {
  saveLastView(Views::defaultView);
  activate(defaultWindow, false);
  const bool tasksShown = TaskView && TaskView->activeSelf();
  if (!tasksShown)
    if (HomeCharacters* c = characters()) c->EnableOrDisableCharacters(false);
}

void UIController::OpenTaskView() {
  saveLastView(Views::taskView);
  activate(TaskView, true);
}

void UIController::CloseTaskView() {
  saveLastView(Views::taskView);
  if (HomeTaskList* list = on<HomeTaskList>(TaskView.get())) list->CloseViewTask();
}

void UIController::openUsername() {
  saveLastView(Views::userNameView);
  activate(userNameView, true);
}
void UIController::closeUserName() {
  saveLastView(Views::userNameView);
  activate(userNameView, false);
}
void UIController::openSettings() {
  saveLastView(Views::settingsView);
  activate(settingsView, true);
}
void UIController::CloseSettings() {
  saveLastView(Views::settingsView);
  activate(settingsView, false);
}
void UIController::openBuyLives() {
  saveLastView(Views::livesView);
  activate(buyLives, true);
}
void UIController::closeLives() {
  saveLastView(Views::livesView);
  activate(buyLives, false);
}
void UIController::openBoosterStore() {
  saveLastView(Views::boosterStore);
  activate(boosterStore, true);
}
void UIController::closeBoosterStore() {
  saveLastView(Views::boosterStore);
  activate(boosterStore, false);
}
void UIController::openNotification() {
  saveLastView(Views::noStars);
  activate(NotificationView, true);
}
void UIController::closeNotification() {
  saveLastView(Views::noStars);
  activate(NotificationView, false);
}

void UIController::playViewOpen() {
  HomeStory* s = story();
  if (s && !s->livesAvailable()) {
    openBuyLives();
    return;
  }
  saveLastView(Views::playView);
  // The home's level-start window comes with its own work; until then the
  // level button takes the road to the level at once.
  onPlay();
}

void UIController::openSimpleView(engine::GameObject* view) {
  if (view) view->setActive(true);
}

void UIController::closeSimpleView(engine::GameObject* view, Views nameView) {
  if (nameView == Views::defaultView) {
    openExitView();
    return;
  }
  if (view) view->setActive(false);
  saveLastView(nameView);
}

void UIController::onPlay() {
  if (GameControl* gc = GameControl::Instance()) gc->loadingScene();
}

void UIController::OpenEditWindow() {
  engine::log().info("OpenEditor");
  if (defaultWindow && defaultWindow->activeSelf()) CloseDefaulView();
  activate(EditProp, true);
}
void UIController::CloseEditorWindow() { activate(EditProp, false); }
void UIController::OpenNotificationTask() { activate(TaskNotification, true); }
void UIController::openExitView() { activate(exitView, true); }
void UIController::closeExitView() { activate(exitView, false); }
void UIController::activeNewDay() { activate(newDayView, true); }
void UIController::closeNewDay() { activate(newDayView, false); }

void UIController::ActiveTutorial() {
  activate(tutorialCanvas, true);
  if (HomeTutorial* t = tutorial()) t->SelectedTutorialInterface();
}

void UIController::TutorialDisable() {
  if (HomeTutorial* t = tutorial()) t->CloseView();
  activate(tutorialCanvas, false);
}

void UIController::activeImageBackground() { activate(backgroundImage, true); }
void UIController::disableImageBackground() { activate(backgroundImage, false); }

void UIController::propBlock() {
  engine::GameObject* alert = AlertNotificationsView.get();
  if (!alert) return;
  if (engine::Text* label = alertText.get()) {
    GameControl* gc = GameControl::Instance();
    const DataBase* texts = gc ? gc->dataBase.get() : nullptr;
    const auto text = texts ? texts->getInGameText("That element  can't be changed") : std::nullopt;
    label->text = text ? std::string(*text) : std::string();
  }
  alert->setActive(true);
  // Each alert hides it one second later, whatever came in between.
  startCoroutine(hideAlert());
}

engine::Routine UIController::hideAlert() {
  co_await engine::waitSeconds(1.f);
  activate(AlertNotificationsView, false);
}
