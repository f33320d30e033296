#pragma once
// ChangeDay: the home's full-screen curtain. It closes over the room, shows a
// title, reaches a covered moment at which what lies behind it changes, and
// opens again. Uses: the end of a story day ("NewDay": the day's data reloads
// and the home goes on with the default view), a quick transition for staged
// scenes (no title) and a time skip ("AfterTime").
#include <cstdint>
#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Text;
}
class StateMachineGame;
class TaskActions;
class TaskManager;
class UIController;

class ChangeDay : public engine::Component {
 public:
  enum class TypeWindowUse : std::int32_t { EndDay = 0, Teleport = 1, AfterTime = 2 };
  using ActionIDCallback = std::function<void()>;

  engine::Ref<engine::Text> title;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<TaskManager> taskManager;
  engine::Ref<TaskActions> taskActions;
  engine::Ref<UIController> uiController;
  std::string titleText;
  float delayBeforePrintText = 0.f;
  TypeWindowUse windowUse = TypeWindowUse::EndDay;

  /// Seconds from showing to the covered moment and to the end, by use.
  static constexpr float kFadeCovered = 1.7f, kFadeComplete = 2.45f;
  static constexpr float kLinesCovered = 2.8f, kLinesComplete = 3.3f;

  void ChangeWindowUse(TypeWindowUse use, const std::string& titleKey);
  void UpdatetextView(const std::string& titleKey);
  void OnCompleteBlackScreen(ActionIDCallback callback) { OnCompleteBlackScreenAction = std::move(callback); }
  void OnCompleteFade(ActionIDCallback callback) { OnCompleteAction = std::move(callback); }
  void CallOnCompleteBlackScreenAction();
  void CallOnCompleteAction();

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

  /// Covered now (between the covered moment and the end).
  bool covered() const { return covered_; }

 private:
  engine::Routine show();
  void BlackScreen();
  ActionIDCallback OnCompleteAction, OnCompleteBlackScreenAction;
  bool covered_ = false;
  bool finished_ = false;
};
