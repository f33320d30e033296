#pragma once
// A state-machine animator model: states with a length and a loop flag,
// transitions on parameter conditions or exit time, and animation events that
// call named methods on the owning object's components. Nothing is drawn; the
// model keeps the current state and its time so that game code and tests can
// drive and read it.
//
//   auto ctrl = std::make_shared<AnimatorController>();
//   ctrl->addTrigger("Travel");
//   ctrl->addState("Idle", 1.f, true);
//   ctrl->addState("Fly", 1.5f, false).events.push_back({0.2f, "TravelToTarget"});
//   ctrl->addTransition("Idle", "Fly").whenTrigger("Travel");
//   obj.addComponent<Animator>().setController(ctrl);
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

enum class AnimatorParameterType : std::uint8_t { Bool, Int, Float, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0.f;  ///< bools and triggers: non-zero is set
};

struct AnimatorCondition {
  enum class Kind : std::uint8_t { Trigger, BoolEquals, Equals, Greater, Less };
  Kind kind = Kind::Trigger;
  std::string parameter;
  float value = 0.f;  ///< compared against int and float parameters; for bools non-zero is true
};

struct AnimatorTransition {
  std::string from;  ///< empty: from any state (never into the state it is in)
  std::string to;
  std::vector<AnimatorCondition> conditions;  ///< all must hold
  bool hasExitTime = false;
  float exitTime = 1.f;  ///< normalized time of the source state, counted over loops

  AnimatorTransition& whenTrigger(std::string name);
  AnimatorTransition& whenBool(std::string name, bool value);
  AnimatorTransition& whenIntEquals(std::string name, int value);
  AnimatorTransition& whenGreater(std::string name, float value);
  AnimatorTransition& whenLess(std::string name, float value);
  AnimatorTransition& atExitTime(float normalizedTime);
};

/// A method called on the owner's components when the state's normalized time
/// passes `time` (0..1); a looping state calls it once per loop.
struct AnimationEvent {
  float time = 0.f;
  std::string method;
};

struct AnimatorState {
  std::string name;
  float length = 1.f;  ///< seconds at speed 1; <= 0 ends at once
  bool loop = false;
  std::vector<AnimationEvent> events;
};

/// Describes states, transitions, events and parameters; built in code and
/// shared by every animator that uses it.
class AnimatorController {
 public:
  AnimatorState& addState(std::string name, float lengthSeconds, bool loop = false);
  AnimatorTransition& addTransition(std::string from, std::string to);
  /// Any-state transition.
  AnimatorTransition& addAnyTransition(std::string to);
  AnimatorController& addEvent(std::string_view state, float normalizedTime, std::string method);

  AnimatorController& addBool(std::string name, bool initial = false);
  AnimatorController& addInt(std::string name, int initial = 0);
  AnimatorController& addFloat(std::string name, float initial = 0.f);
  AnimatorController& addTrigger(std::string name);

  /// The first state added unless set.
  void setDefaultState(std::string_view name);

  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  int defaultState() const { return defaultState_; }
  int stateIndex(std::string_view name) const;     ///< -1 when absent
  int parameterIndex(std::string_view name) const;  ///< -1 when absent

 private:
  AnimatorController& addParameter(std::string name, AnimatorParameterType type, float initial);

  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<AnimatorParameter> parameters_;
  int defaultState_ = 0;
};

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller) { setController(std::move(controller)); }

  /// Enters the default state with every parameter at its initial value.
  void setController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  /// Multiplies game time; 0 holds the current pose.
  float speed = 1.f;

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  /// Stays set until a transition that tests it fires or it is reset.
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;

  /// Jumps to the state at once, at the given normalized time.
  void play(std::string_view stateName, float normalizedTime = 0.f);
  /// Empty when there is no controller.
  const std::string& currentStateName() const;
  bool isInState(std::string_view name) const { return currentStateName() == name; }
  /// Time in the current state over its length; grows past 1 as a looping state repeats.
  float normalizedTime() const;
  float stateTime() const { return stateTime_; }  ///< seconds in the current state

  /// Raises an animation event by hand, as a clip would.
  bool fireEvent(const std::string& method);

  /// Advances by `seconds` (already multiplied by speed); update() calls it with game time.
  void advance(float seconds);

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  int lookup(std::string_view name, AnimatorParameterType type) const;
  void enterState(int index, float normalizedTime);
  bool conditionsHold(const AnimatorTransition& t) const;
  void consumeTriggers(const AnimatorTransition& t);
  const AnimatorTransition* pendingConditionTransition() const;
  /// Fires the events between two times of the current state; false when an
  /// event handler changed the state or removed this animator.
  bool fireEvents(float from, float to, bool includeStart);
  void warnOnce(std::string_view name, const char* what) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> values_;  ///< per controller parameter
  int state_ = -1;
  float stateTime_ = 0.f;
  bool stateFresh_ = true;       ///< events at time 0 still to fire
  std::uint32_t stateSerial_ = 0;  ///< changes on every state entry
  bool wasDisabled_ = false;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
