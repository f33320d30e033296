#pragma once
// ChangeDay: the home's full-screen curtain. It closes over the room, shows a
// title, reaches a covered moment at which what lies behind it changes, and
// opens again. Uses: the end of a story day ("NewDay": the day's data reloads
// and the home goes on with the default view), a quick transition for staged
// scenes (no title) and a time skip ("AfterTime").
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class AudioSource;
class Image;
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
  // The fade's panels, wiped across (horizontal scale), and the framed colour
  // band behind the title, with its picture.
  engine::Ref<engine::GameObject> topFade, tapizFade, LineTopFade, LineBottomFade, frameColors;
  engine::Ref<engine::Image> frameColorsImage;
  // The lines' backdrop, its two frames and its lines (vertical scale).
  engine::Ref<engine::Image> background;
  engine::Ref<engine::GameObject> frameTop, frameBottom;
  std::vector<engine::Ref<engine::GameObject>> Lines;

  /// Seconds from showing to the covered moment and to the end, by use.
  static constexpr float kFadeCovered = 1.7f, kFadeComplete = 2.45f;
  static constexpr float kLinesCovered = 2.8f, kLinesComplete = 3.3f;
  /// Seconds from the covered moment to the fade's way out.
  static constexpr float kWayOut = 0.2f;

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
  /// The panels close in, until the title's step.
  void fadeIn();
  /// From the title's step: the frame shrinks (the covered moment) and the panels open again.
  void fadeOut();
  void lineAnimation();
  /// Every panel open, as the hidden curtain waits.
  void resetPanels();
  void BlackScreen();
  void playStartDay();
  ActionIDCallback OnCompleteAction, OnCompleteBlackScreenAction;
  bool covered_ = false;
  bool finished_ = false;
};

/// The new day's clip with the music silenced for its length; the music's
/// volume comes back when the clip ends, or when the object goes first.
class StartDaySound : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> music;
  float musicVolume = 1.f;  ///< the music's volume before the clip

  void begin();
  void onDestroy() override { restore(); }

 private:
  engine::Routine restoreLater();
  void restore();
  bool restored_ = false;
};
