/*
 * Opens and closes the home's windows by activating their objects, and records most of these steps
 * through saveLastView(), which treats a view reported while already current as a close. Play runs
 * through a level check, a lives check and the play window before onPlay() hands over to the
 * loading scene. The alert and the prop gauge are shown directly, without touching the recorded
 * views. The text table at the end stands apart from the controller and picks its language when it
 * is constructed.
 */
#include "shell/ui_controller.h"

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/default_window_manager.h"
#include "shell/notification_manager.h"
#include "shell/play_game_view.h"

namespace {
// Accepts null so that the accessors below can pass on a missing object and simply return null
// themselves.
template <typename T>
T* on(engine::GameObject* g) {
  return g ? g->getComponent<T>() : nullptr;
}
}  // namespace

// An object set on this controller wins over the game controller's. If it is set but carries no
// HomeStory, the result is null; the fallback is tried only when the reference itself is empty.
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
  // Once the machine has been started, the per-frame polling ends here. Until then each frame asks
  // again whether the story has loaded.
  if (StateMachineRunning) return;
  HomeStory* s = story();
  if (!s || !s->storyLoaded()) return;
  // Set before the call, so the start is already on record while GetNextState() runs.
  StateMachineRunning = true;
  s->GetNextState(Views::initView);
}

// One call serves both directions. From current = last = defaultView, opening settings gives
// current settingsView, last defaultView; reporting settingsView again is the close and brings
// current back to defaultView. An open must therefore not be recorded twice in a row, or the
// second one counts as a close.
void UIController::saveLastView(Views view) {
  if (lastView == Views::none) {
    // The very first view fills both fields, so closing it has a view to return to.
    currentView = lastView = view;
  } else if (currentView != view) {
    lastView = currentView;
    currentView = view;
  } else {
    currentView = lastView;
    // These two open over another window. With noStars over taskView, closing it makes taskView
    // current and lastView defaultView, so closing the tasks then leads to defaultView. Without
    // this line lastView would stay taskView and that second close would go nowhere.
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
  // The object is not deactivated here; the dialogue component is only told to restore the view.
  if (HomeDialogue* d = dialogue()) d->restoreView();
}

void UIController::OpenDefaultView() {
  saveLastView(Views::defaultView);
  // A header that is already active only has its parts shown again; an inactive one is switched on
  // as a whole.
  if (engine::GameObject* header = defaultWindow.get(); header && header->activeSelf()) {
    if (auto* h = header->getComponent<DefaultWindowManager>()) {
      h->ShowHeader();
      h->ShowTask_Play();
    }
  } else {
    activate(defaultWindow, true);
  }
  const bool tutorialShown = tutorialCanvas && tutorialCanvas->activeSelf();
  // While the tutorial canvas shows, the characters are left in whatever state they are in.
  if (!tutorialShown)
    if (HomeCharacters* c = characters()) c->EnableOrDisableCharacters(true);
}

void UIController::CloseDefaulView() {
  saveLastView(Views::defaultView);
  if (engine::GameObject* header = defaultWindow.get()) {
    if (auto* h = header->getComponent<DefaultWindowManager>()) {
      // The parts are hidden while the window is still active; the object itself goes off
      // afterwards.
      h->HideTask_Play();
      h->HideHeader();
    }
  }
  activate(defaultWindow, false);
  const bool tasksShown = TaskView && TaskView->activeSelf();
  // With the task view up, closing the default window does not disable the characters.
  if (!tasksShown)
    if (HomeCharacters* c = characters()) c->EnableOrDisableCharacters(false);
}

void UIController::OpenTaskView() {
  saveLastView(Views::taskView);
  activate(TaskView, true);
}

void UIController::CloseTaskView() {
  saveLastView(Views::taskView);
  // Closing is left to the list component, so without one the view is recorded as closed but
  // nothing happens to the object.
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
void UIController::openLevelInfo() {
  // The test comes before the recording: a second open would otherwise look like a close to
  // saveLastView() and step the views back while the window still shows.
  if (!levelInfoView || levelInfoView->activeSelf()) return;
  saveLastView(Views::levelInfoView);
  activate(levelInfoView, true);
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
  // Checked before lives, so a player without lives is not sent to the lives window for a level
  // that cannot start.
  if (!levelOffered()) return;
  HomeStory* s = story();
  // Without a story the lives check is skipped and the window opens.
  if (s && !s->livesAvailable()) {
    openBuyLives();
    return;
  }
  saveLastView(Views::playView);
  engine::GameObject* view = playView.get();
  PlayGameView* window = view ? view->getComponent<PlayGameView>() : nullptr;
  if (!window) {
    // A home without the window starts the level at once.
    onPlay();
    return;
  }
  if (!view->activeSelf()) view->setActive(true);
  window->OpenView();
}

void UIController::PlayViewClose() {
  engine::GameObject* view = playView.get();
  if (PlayGameView* window = view ? view->getComponent<PlayGameView>() : nullptr) window->CloseView();
}

void UIController::OpenVideoReward() { activate(rewardVideoView, true); }
void UIController::CloseVideoReward() { activate(rewardVideoView, false); }
void UIController::openCallView() { activate(callView, true); }
void UIController::closeCallView() {
  engine::GameObject* g = callView.get();
  // An inactive overlay is not asked to hide again.
  if (CallView* c = g && g->activeSelf() ? g->getComponent<CallView>() : nullptr) c->Hideview();
}

void UIController::openSimpleView(engine::GameObject* view) {
  if (view) view->setActive(true);
}

// The named view should be the current one, since saveLastView() takes any other name as a newly
// opened view.
void UIController::closeSimpleView(engine::GameObject* view, Views nameView) {
  if (nameView == Views::defaultView) {
    // Returns before anything is hidden or recorded, so the view passed in stays as it is.
    openExitView();
    return;
  }
  if (view) view->setActive(false);
  saveLastView(nameView);
}

// More than a query: a refusal also raises the alert, so call it only in response to a press of
// Play. The alert appears only if its object exists, but the refusal stands either way.
bool UIController::levelOffered() {
  GameControl* gc = GameControl::Instance();
  if (!gc) return true;  // nothing to refuse: no level starts without the controller
  const int level = gc->maxLevel;
  if (gc->levelCanBeBuilt(level, gc->gameplayOfLevel(level))) return true;
  engine::log().warn("home: level {} cannot be built; Play is refused and nothing is spent", level);
  if (engine::Text* label = alertText.get()) label->text = GameControl::inGameText("Function not available");
  if (AlertNotificationsView) {
    activate(AlertNotificationsView, true);
    startCoroutine(hideAlert());
  }
  return false;
}

void UIController::onPlay() {
  GameControl* gc = GameControl::Instance();
  // levelOffered() answers true without a controller, hence the separate null test. The level is
  // checked again here because this can be called without going through playViewOpen().
  if (!gc || !levelOffered()) return;
  // The loading screen plays the highest level reached as the type set here:
  // the level's own templates tell whether it is a tap, swipe or swap level.
  gc->typeGameplay = gc->gameplayOfLevel(gc->maxLevel);
  gc->loadingScene();
}

void UIController::OpenEditWindow() {
  engine::log().info("OpenEditor");
  // CloseDefaulView() records defaultView, so it must run only when that window is really showing;
  // otherwise the recorded views would shift for nothing.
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
  // Reverse order of ActiveTutorial(): the component closes its view while the canvas is still
  // active.
  if (HomeTutorial* t = tutorial()) t->CloseView();
  activate(tutorialCanvas, false);
}

void UIController::activeImageBackground() { activate(backgroundImage, true); }
void UIController::disableImageBackground() { activate(backgroundImage, false); }

void UIController::propBlock() {
  engine::GameObject* alert = AlertNotificationsView.get();
  // Without the alert object neither the text nor the sound is used.
  if (!alert) return;
  if (engine::Text* label = alertText.get()) {
    GameControl* gc = GameControl::Instance();
    const DataBase* texts = gc ? gc->dataBase.get() : nullptr;
    const auto text = texts ? texts->getInGameText("That element  can't be changed") : std::nullopt;
    // A missing controller, database or key leaves the label empty, which also clears the text of
    // an earlier alert.
    label->text = text ? std::string(*text) : std::string();
  }
  if (propNotAvailable) world().service<engine::Audio>().playClipAtPoint(propNotAvailable, transform().position(), 0.4f);
  alert->setActive(true);
  // Each alert hides it one second later, whatever came in between.
  startCoroutine(hideAlert());
}

// Timers are not cancelled or restarted: with alerts at 0 s and 0.6 s, the first timer hides the
// second alert at 1.0 s, after 0.4 s on screen. The alert of levelOffered() uses the same timer.
engine::Routine UIController::hideAlert() {
  co_await engine::waitSeconds(1.f);
  activate(AlertNotificationsView, false);
}

void UIController::PropLoader(float value, const glm::vec3& position) {
  // Meant for repeated calls as the value grows: the clip starts on the first one only, and
  // ResetPropLoader() arms it again.
  if (!propLoaderSoundPlayed) {
    if (engine::AudioSource* source = homeSound.get(); source && propLoader) {
      source->clip = propLoader;
      source->setVolume(1.f);
      source->play();
    }
    propLoaderSoundPlayed = true;
  }
  if (engine::GameObject* backing = LoaderBackGroud.get()) {
    const engine::GameObject* plane = canvas.get();
    // The prop's depth is flattened to 0 before projecting. Without a canvas the given position is
    // used unchanged.
    const glm::vec3 at = plane ? worldToUISpace(*plane, glm::vec3(position.x, position.y, 0.f)) : position;
    backing->transform().setPosition(at + glm::vec3(0.f, 1.f, 0.f) * offsetLoader);
    backing->setActive(true);
  }
  if (engine::Image* fill = loaderPropImg.get()) fill->setFillAmount(value);
}

void UIController::ResetPropLoader() {
  engine::GameObject* backing = LoaderBackGroud.get();
  // This guard also protects homeSound: calls made while no gauge shows return before stop(),
  // which would cut off whatever that source is playing.
  if (!backing || !backing->activeSelf()) return;
  backing->setActive(false);
  if (engine::Image* fill = loaderPropImg.get()) fill->setFillAmount(0.f);
  propLoaderSoundPlayed = false;
  if (engine::AudioSource* source = homeSound.get()) source->stop();
}

// Goes from world to screen through the main camera, from screen to the canvas rectangle's local
// plane, and from there back to world through the canvas transform. With no main camera the world
// point itself stands in for the screen point.
glm::vec3 UIController::worldToUISpace(const engine::GameObject& parentCanvas, const glm::vec3& worldPos) {
  const engine::Camera* main = engine::Camera::main();
  const glm::vec3 screen = main ? main->worldToScreenPoint(worldPos) : worldPos;
  const engine::RectTransform* rect = parentCanvas.getComponent<engine::RectTransform>();
  const engine::Canvas* c = parentCanvas.getComponent<engine::Canvas>();
  // The canvas may be drawn by a camera other than the main one, so the way back from the screen
  // uses its own, or null if it has none.
  const engine::Camera* seenBy = c ? c->worldCamera.get() : nullptr;
  // Starts as the screen point, which is what gets transformed when the canvas has no rectangle.
  glm::vec2 local(screen);
  if (rect) engine::RectTransform::screenPointToLocalPointInRectangle(*rect, glm::vec2(screen), seenBy, local);
  return parentCanvas.transform().transformPoint(glm::vec3(local, 0.f));
}

// ---- the built-in interface texts ----

UIHashTable::UIHashTable() {
  // key, English, Spanish
  static constexpr const char* kTexts[][3] = {
      {"Skip", "Skip", "Saltar"},
      {"Full", "Full", "Lleno"},
      {"Your name", "Your name", "Tu nombre"},
      {"Write your name", "Write your name", "Escribe tu nombre"},
      {"Ok", "Ok", "Ok"},
      {"Day", "Day", "Dia"},
      {"New_Task", "Task", "Nueva Tarea"},
      {"Board", "Board", "Tablero"},
      {"Gifts", "Gifts", "Regalos"},
      {"News", "News", "Noticias"},
      {"Do It", "Do It", "Proceder"},
      {"To do", "To do", "Pendientes"},
      {"Settings", "Settings", "Ajustes"},
      {"Community", "Community", "Comunidad"},
      {"Games", "Games", "Juegos"},
      {"Edit profile", "Edit profile", "Editar perfil"},
      {"Help & comments", "Help & comment", "Ayuda y comentarios"},
      {"Rate us", "Rate us", "Califícanos"},
      {"Connected", "Connected", "Conectado"},
      {"Desconnected", "Desconnected", "Desconectado"},
      {"Notifications", "Notifications", "Notificaciones"},
      {"Language", "Language", "Lenguaje"},
      {"Connect with Facebook", "Connect with Facebook", "Conectate con facebook"},
      {"That element  can't be changed", "That element  can't be changed", "No se puede seleccionar este objeto"},
  };
  // Both tables are filled from the same rows, so they share keys and order. The English one is a
  // local that survives only as UITextTable; the Spanish one is also kept as a member.
  Table english;
  for (const auto& row : kTexts) {
    english.emplace_back(row[0], row[1]);
    UITextTableESP.emplace_back(row[0], row[2]);
  }
  // Read once, at construction; GetUITextEditor() does not look at the language again.
  osLang = DataBase::ReturnLanguage();
  UITextTable = osLang == engine::SystemLanguage::Spanish ? UITextTableESP : english;
}

std::optional<std::string> UIHashTable::GetUITextEditor(std::string_view key) const {
  for (const auto& [k, text] : UITextTable)
    if (k == key) return text;
  return std::nullopt;
}
