#include "home/change_day.h"

#include "engine/game_object.h"
#include "engine/ui.h"
#include "home/state_machine_game.h"
#include "home/task_actions.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/ui_controller.h"

void ChangeDay::ChangeWindowUse(TypeWindowUse use, const std::string& titleKey) {
  windowUse = use;
  UpdatetextView(titleKey);
}

void ChangeDay::UpdatetextView(const std::string& titleKey) {
  if (titleKey.empty()) {
    titleText.clear();
    return;
  }
  GameControl* gc = GameControl::Instance();
  const DataBase* t = gc ? gc->dataBase.get() : nullptr;
  const auto text = t ? t->getInGameText(titleKey) : std::nullopt;
  titleText = text ? std::string(*text) : std::string();
}

void ChangeDay::CallOnCompleteBlackScreenAction() {
  ActionIDCallback c = std::move(OnCompleteBlackScreenAction);
  OnCompleteBlackScreenAction = nullptr;
  if (c) c();
}

void ChangeDay::CallOnCompleteAction() {
  ActionIDCallback c = std::move(OnCompleteAction);
  OnCompleteAction = nullptr;
  if (c) c();
}

void ChangeDay::onEnable() {
  covered_ = finished_ = false;
  if (windowUse == TypeWindowUse::EndDay) UpdatetextView("NewDay");
  startCoroutine(show());
}

void ChangeDay::onDisable() {
  if (engine::Text* t = title.get()) t->text.clear();
  windowUse = TypeWindowUse::EndDay;
  delayBeforePrintText = 0.f;
  covered_ = false;
}

engine::Routine ChangeDay::show() {
  const bool lines = windowUse == TypeWindowUse::Teleport;
  const float coveredAt = lines ? kLinesCovered : kFadeCovered;
  const float completeAt = lines ? kLinesComplete : kFadeComplete;
  if (!lines) {
    // The title types out once the panels have closed (1.15 s).
    co_await engine::waitSeconds(1.15f + delayBeforePrintText);
    if (engine::Text* t = title.get()) t->text = titleText;
    co_await engine::waitSeconds(coveredAt - 1.15f);
  } else {
    co_await engine::waitSeconds(coveredAt);
  }
  BlackScreen();
  co_await engine::waitSeconds(completeAt - coveredAt);
  finished_ = true;
}

void ChangeDay::BlackScreen() {
  covered_ = true;
  if (windowUse != TypeWindowUse::EndDay) {
    CallOnCompleteBlackScreenAction();
    return;
  }
  // The new day's data behind the curtain, then the home goes on.
  if (StateMachineGame* machine = stateMachine.get()) machine->getData();
  if (TaskManager* tasks = taskManager.get()) tasks->takeLists();
  if (TaskActions* list = taskActions.get()) list->cleanProgress();
  if (StateMachineGame* machine = stateMachine.get()) machine->GetNextState(Views::defaultView);
}

void ChangeDay::lateUpdate() {
  if (!finished_) return;
  finished_ = false;
  // Hidden outside its own routine.
  const bool endDay = windowUse == TypeWindowUse::EndDay;
  if (!endDay) CallOnCompleteAction();
  if (UIController* ui = uiController.get())
    ui->closeNewDay();
  else
    gameObject().setActive(false);
}
