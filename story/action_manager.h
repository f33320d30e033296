#pragma once
// ActionManager: the story actions that a line starts, on the object
// "ActionManager". A line's action id picks when it runs (its execution mode)
// and which scene plays; its helper id carries two parameters. Each started
// scene keeps its own completion under a token, so a scene that ends after a
// later dispatch runs its own completion and never the later one's. One scene
// plays at a time: a dispatch while one runs waits for it. A scene that lacks
// a character or prop, whose walk is refused or that runs past its time-out
// ends early, gives the camera and the player's interaction back and reports
// its completion, so the story never waits on it.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include <vector>

class ChangeDay;
class CharacterCamera;
class DialogueInformation;
class NPCManager;
class NPCPerson;
class StateMachineGame;
class ThirdPersonCharacter;
class UIController;

enum class ActionExecutionMode : std::int32_t { None = 0, BeforeDialog = 1, StartDialog = 2, AfterDialog = 3 };

class ActionManager : public engine::Component {
 public:
  /// What a scene runs when it ends.
  enum class Completion { none, text, departure, rest };
  using SceneToken = std::uint32_t;

  engine::Ref<DialogueInformation> dialogue;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<NPCManager> npcManager;
  engine::Ref<ChangeDay> curtain;  ///< the day-transition window
  engine::Ref<UIController> uiController;  ///< opens and closes the call overlay

  /// The longest a scene plays before it ends where it stands (s).
  static constexpr float kSceneTimeout = 40.f;
  /// The longest the call waits for the player's Next (s).
  static constexpr float kCallTimeout = 180.f;

  int idNpc = 0;
  int idTarget = 0;
  int parameterOne = 0;
  int parameterTwo = 0;

  void updateDataAction(int idAction, int idnpc, int helperID);
  ActionExecutionMode GetActionExecutionMode(int action) const;
  /// The mode of `action` with the parameters `p1` and `p2`.
  static ActionExecutionMode modeOf(int action, int p1, int p2);
  /// Starts the scene of `action`; 1 to 14 are actions, others start nothing.
  void ActionVerification(int action);
  /// The completion a dispatch of `action` gets with the current parameters.
  Completion completionOf(int action) const;
  void updateObjetiveData(int, int, int) {}
  void StorePropId(int propID);
  int GetPropId() const;

  /// Runs the completion of `token` once; nothing for an unknown or spent one.
  void CallOnCompleteAction(SceneToken token);
  /// Whether the scene of `token` still waits to complete.
  bool pending(SceneToken token) const { return completions_.count(token) != 0; }
  /// The token of the last dispatched scene, 0 before any.
  SceneToken lastScene() const { return lastScene_; }
  /// The token of the scene playing now, 0 when none is.
  SceneToken playing() const { return playing_; }
  /// Whether the last scene that ended did so early.
  bool lastEndedEarly() const { return lastEndedEarly_; }
  /// Whether the call overlay is shown.
  bool callShown() const { return callShown_; }
  /// A scene that keeps the player from the home plays: one that runs before
  /// its line's text or after the line's window has closed.
  bool holdsPlayer() const { return playing_ != 0 && holds_; }
  /// Every action dispatched in this home scene, in order.
  const std::vector<int>& dispatched() const { return dispatched_; }

  /// Ends a departure still walking: its characters go at once.
  void DeleteCharactersLivingdDepartment();
  /// The last point before the first on-screen one (the first when it is on
  /// screen, the last when none is); `fallback` for no points.
  static glm::vec3 PointNearCameraBounds(const std::vector<glm::vec3>& points, const CharacterCamera& camera,
                                         const glm::vec3& fallback);

 private:
  /// What a dispatch gave its scene, kept when the next line changes them.
  struct Cue {
    int action = 0, npc = 0, p1 = 0, p2 = 0;
    SceneToken token = 0;
  };
  using Flag = std::shared_ptr<bool>;

  engine::Routine play(Cue cue);
  engine::Routine watch(SceneToken token);
  engine::Routine scene(Cue cue);
  engine::Routine entrance(Cue cue);
  engine::Routine zazorWithRavav(Cue cue);
  engine::Routine departure(Cue cue);
  engine::Routine rest(Cue cue);
  engine::Routine startPosition(Cue cue);
  engine::Routine poseOrJump(Cue cue);
  engine::Routine navigateProp(Cue cue);
  engine::Routine celebration(Cue cue);
  engine::Routine call(bool openOverlay, int p2);
  engine::Routine walkToCharacter(Cue cue);
  engine::Routine shelf(Cue cue);
  engine::Routine carpet(Cue cue);
  engine::Routine sink(Cue cue);
  engine::Routine soaked(Cue cue);
  engine::Routine soakedCat(Cue cue);
  engine::Routine petting(Cue cue);
  engine::Routine pettingTail(engine::Ref<ThirdPersonCharacter> cat);
  engine::Routine departureWalk(std::vector<engine::Ref<ThirdPersonCharacter>> leaving);
  /// Waits until `flag` is set or `limit` seconds pass; false on the time-out.
  static engine::Routine waitFor(Flag flag, float limit, bool& ok);
  /// Orders `c`'s walk already set up by `target` (none: refused) with an
  /// arrival that sets `flag`; false when the walk was refused.
  static bool walk(ThirdPersonCharacter* target, const Flag& flag);

  CharacterCamera& camera() const;
  /// The home view is shown with nothing over it and no task scene playing.
  bool homeViewIsThePlayers() const;
  /// Runs the scene's completion and gives back what it held.
  void finish(SceneToken token);
  /// Ends the scene early: says why, then finishes it.
  void endEarly(SceneToken token, std::string_view why);
  void run(Completion c);

  std::map<SceneToken, Completion> completions_;
  SceneToken nextToken_ = 1;
  SceneToken lastScene_ = 0;
  SceneToken playing_ = 0;
  engine::RoutineHandle sceneRoutine_;
  bool holds_ = false;
  std::vector<int> dispatched_;
  bool lastEndedEarly_ = false;
  bool callShown_ = false;
  bool departing_ = false;  ///< isCharacterLivingDepartment
  std::array<engine::Ref<ThirdPersonCharacter>, 2> NPCsLivingDepartment;
  engine::RoutineHandle salidaNPCCoroutineReference;
};
