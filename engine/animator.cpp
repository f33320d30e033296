/*
 * Builds state-machine descriptions and runs them against game time. An AnimatorController holds
 * states, transitions and parameters that refer to each other by name; an Animator shares it
 * read-only and keeps its own parameter values, current state and time. On each update(),
 * advance() takes at most one condition transition, then moves time on, firing events in time
 * order and following exit-time transitions with the time left. Event handlers run in the middle
 * of that step and may change the state or destroy the animator, so stateSerial_ and a Ref to
 * itself tell the step when to stop.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

// Exit-time transitions one step may take; a cycle of zero-length states stops here.
constexpr int kMaxTransitionsPerAdvance = 8;

}  // namespace

// --- transitions ---------------------------------------------------------------

AnimatorTransition& AnimatorTransition::whenTrigger(std::string name) {
  // The value is not read for a trigger; conditionsHold() only asks whether the parameter is set.
  conditions.push_back({AnimatorCondition::Kind::Trigger, std::move(name), 1.f});
  return *this;
}
AnimatorTransition& AnimatorTransition::whenBool(std::string name, bool value) {
  conditions.push_back({AnimatorCondition::Kind::BoolEquals, std::move(name), value ? 1.f : 0.f});
  return *this;
}
AnimatorTransition& AnimatorTransition::whenIntEquals(std::string name, int value) {
  // Parameters are stored as floats, so the exact comparison is reliable for integers up to
  // 16777216 in size.
  conditions.push_back({AnimatorCondition::Kind::Equals, std::move(name), static_cast<float>(value)});
  return *this;
}
AnimatorTransition& AnimatorTransition::whenGreater(std::string name, float value) {
  conditions.push_back({AnimatorCondition::Kind::Greater, std::move(name), value});
  return *this;
}
AnimatorTransition& AnimatorTransition::whenLess(std::string name, float value) {
  conditions.push_back({AnimatorCondition::Kind::Less, std::move(name), value});
  return *this;
}
AnimatorTransition& AnimatorTransition::atExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = std::max(normalizedTime, 0.f);
  return *this;
}

// --- controller ----------------------------------------------------------------

AnimatorState& AnimatorController::addState(std::string name, float lengthSeconds, bool loop) {
  // Replacing in place keeps the index, so defaultState_ stays valid, and transitions still find
  // the state by name. The events of the first definition are lost. As with addTransition(), the
  // returned reference points into a vector and must not be used after another state is added.
  if (int i = stateIndex(name); i >= 0) {
    log().warn("animator state '{}' defined twice; the second replaces the first", name);
    states_[static_cast<std::size_t>(i)] = AnimatorState{std::move(name), lengthSeconds, loop, {}};
    return states_[static_cast<std::size_t>(i)];
  }
  states_.push_back(AnimatorState{std::move(name), lengthSeconds, loop, {}});
  return states_.back();
}

// Neither name is checked here, so transitions may be added before their states; an unknown target
// is reported when the animator would take it. Finish the chained when...() calls before adding
// another transition, since growth of the vector can invalidate the reference.
AnimatorTransition& AnimatorController::addTransition(std::string from, std::string to) {
  transitions_.push_back(AnimatorTransition{std::move(from), std::move(to), {}, false, 1.f});
  return transitions_.back();
}

// An empty source name is the mark for "any state" that pendingConditionTransition() looks for.
AnimatorTransition& AnimatorController::addAnyTransition(std::string to) { return addTransition({}, std::move(to)); }

AnimatorController& AnimatorController::addEvent(std::string_view state, float normalizedTime, std::string method) {
  // Unlike a transition, an event needs its state to exist already, because it is stored inside
  // it.
  const int i = stateIndex(state);
  if (i < 0) {
    log().warn("animation event '{}' names unknown state '{}'; ignored", method, state);
    return *this;
  }
  states_[static_cast<std::size_t>(i)].events.push_back({normalizedTime, std::move(method)});
  return *this;
}

AnimatorController& AnimatorController::addParameter(std::string name, AnimatorParameterType type, float initial) {
  if (parameterIndex(name) >= 0) {
    log().warn("animator parameter '{}' defined twice; the first is kept", name);
    return *this;
  }
  parameters_.push_back({std::move(name), type, initial});
  return *this;
}

AnimatorController& AnimatorController::addBool(std::string name, bool initial) {
  return addParameter(std::move(name), AnimatorParameterType::Bool, initial ? 1.f : 0.f);
}
AnimatorController& AnimatorController::addInt(std::string name, int initial) {
  return addParameter(std::move(name), AnimatorParameterType::Int, static_cast<float>(initial));
}
AnimatorController& AnimatorController::addFloat(std::string name, float initial) {
  return addParameter(std::move(name), AnimatorParameterType::Float, initial);
}
AnimatorController& AnimatorController::addTrigger(std::string name) {
  return addParameter(std::move(name), AnimatorParameterType::Trigger, 0.f);
}

// The state must have been added before this call; otherwise the earlier default stays.
void AnimatorController::setDefaultState(std::string_view name) {
  const int i = stateIndex(name);
  if (i < 0) {
    log().warn("default animator state '{}' is not a state; kept '{}'", name,
               states_.empty() ? std::string() : states_[static_cast<std::size_t>(defaultState_)].name);
    return;
  }
  defaultState_ = i;
}

int AnimatorController::stateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::parameterIndex(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// --- animator ------------------------------------------------------------------

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
  // Values are laid out by parameter index here, so the controller needs all its parameters before
  // it is set. The serial rises even for a null controller, which stops an event loop that is
  // running while a handler swaps controllers.
  controller_ = std::move(controller);
  values_.clear();
  state_ = -1;
  stateTime_ = 0.f;
  ++stateSerial_;
  if (!controller_) return;
  values_.reserve(controller_->parameters().size());
  for (const auto& p : controller_->parameters()) values_.push_back(p.defaultValue);
  if (!controller_->states().empty()) enterState(controller_->defaultState(), 0.f);
}

void Animator::onEnable() {
  // A re-enabled animator starts over, as after a deactivation of its object.
  if (wasDisabled_ && controller_) setController(controller_);
  // The first enable leaves the state alone, so a play() or parameter set before it survives; only
  // an enable after onDisable() resets.
  wasDisabled_ = false;
}

void Animator::onDisable() { wasDisabled_ = true; }

// Keeps a problem that recurs each frame from flooding the log. The key is the name alone, so a
// second kind of problem with the same name is not reported.
void Animator::warnOnce(std::string_view name, const char* what) const {
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  log().warn("animator on '{}': {} '{}'; ignored", gameObject().name(), what, name);
}

// Returns the index into values_, or -1 after a warning when there is no controller, no such
// parameter or another type. Setters then do nothing and getters return false or 0.
int Animator::lookup(std::string_view name, AnimatorParameterType type) const {
  const int i = controller_ ? controller_->parameterIndex(name) : -1;
  if (i < 0) {
    warnOnce(name, "unknown parameter");
    return -1;
  }
  if (controller_->parameters()[static_cast<std::size_t>(i)].type != type) {
    warnOnce(name, type == AnimatorParameterType::Bool    ? "bool access to a non-bool parameter"
                   : type == AnimatorParameterType::Int   ? "int access to a non-int parameter"
                   : type == AnimatorParameterType::Float ? "float access to a non-float parameter"
                                                          : "trigger access to a non-trigger parameter");
    return -1;
  }
  return i;
}

void Animator::setBool(std::string_view name, bool value) {
  if (int i = lookup(name, AnimatorParameterType::Bool); i >= 0) values_[static_cast<std::size_t>(i)] = value;
}
bool Animator::getBool(std::string_view name) const {
  const int i = lookup(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.f;
}
void Animator::setInteger(std::string_view name, int value) {
  if (int i = lookup(name, AnimatorParameterType::Int); i >= 0)
    values_[static_cast<std::size_t>(i)] = static_cast<float>(value);
}
int Animator::getInteger(std::string_view name) const {
  const int i = lookup(name, AnimatorParameterType::Int);
  return i >= 0 ? static_cast<int>(values_[static_cast<std::size_t>(i)]) : 0;
}
void Animator::setFloat(std::string_view name, float value) {
  if (int i = lookup(name, AnimatorParameterType::Float); i >= 0) values_[static_cast<std::size_t>(i)] = value;
}
float Animator::getFloat(std::string_view name) const {
  const int i = lookup(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.f;
}
void Animator::setTrigger(std::string_view name) {
  if (int i = lookup(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 1.f;
}
void Animator::resetTrigger(std::string_view name) {
  if (int i = lookup(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 0.f;
}
bool Animator::isTriggerSet(std::string_view name) const {
  const int i = lookup(name, AnimatorParameterType::Trigger);
  return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.f;
}

void Animator::play(std::string_view stateName, float normalizedTime) {
  const int i = controller_ ? controller_->stateIndex(stateName) : -1;
  if (i < 0) {
    warnOnce(stateName, "unknown state");
    return;
  }
  enterState(i, normalizedTime);
}

// Returns a reference, so the empty case needs a string that outlives the call.
const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  if (!controller_ || state_ < 0) return kNone;
  return controller_->states()[static_cast<std::size_t>(state_)].name;
}

float Animator::normalizedTime() const {
  if (!controller_ || state_ < 0) return 0.f;
  const float len = controller_->states()[static_cast<std::size_t>(state_)].length;
  // Time is not capped for a state that doesn't loop either: 3 s spent in a 1.5 s state gives 2. A
  // state without length counts as finished.
  return len > 0.f ? stateTime_ / len : 1.f;
}

bool Animator::fireEvent(const std::string& method) {
  return world().sendAnimationEvent(gameObject(), method);
}

void Animator::enterState(int index, float normalizedTime) {
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(index)];
  state_ = index;
  normalizedTime = std::max(normalizedTime, 0.f);
  // Entering a 2 s state at 0.25 starts it at 0.5 s. Only an entry at 0 is fresh, so a later start
  // skips the events at or before that point.
  stateTime_ = s.length > 0.f ? normalizedTime * s.length : 0.f;
  stateFresh_ = normalizedTime <= 0.f;
  // Rises also when the same state is entered again, which a comparison of state indexes would
  // miss.
  ++stateSerial_;
}

// An empty list holds, which is what lets a plain exit-time transition fire. A condition on an
// unknown parameter fails the whole transition.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const int i = controller_->parameterIndex(c.parameter);
    if (i < 0) {
      warnOnce(c.parameter, "transition tests unknown parameter");
      return false;
    }
    const float v = values_[static_cast<std::size_t>(i)];
    const AnimatorParameterType type = controller_->parameters()[static_cast<std::size_t>(i)].type;
    bool ok = false;
    switch (c.kind) {
      case AnimatorCondition::Kind::Trigger: ok = type == AnimatorParameterType::Trigger && v != 0.f; break;
      case AnimatorCondition::Kind::BoolEquals: ok = (v != 0.f) == (c.value != 0.f); break;
      case AnimatorCondition::Kind::Equals: ok = v == c.value; break;
      case AnimatorCondition::Kind::Greater: ok = v > c.value; break;
      case AnimatorCondition::Kind::Less: ok = v < c.value; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers this transition tested; others stay set for later transitions.
void Animator::consumeTriggers(const AnimatorTransition& t) {
  for (const auto& c : t.conditions)
    if (c.kind == AnimatorCondition::Kind::Trigger)
      if (int i = controller_->parameterIndex(c.parameter); i >= 0) values_[static_cast<std::size_t>(i)] = 0.f;
}

const AnimatorTransition* Animator::pendingConditionTransition() const {
  const std::string& current = currentStateName();
  // Any-state transitions first, then those of the current state, each in the order added.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& t : controller_->transitions()) {
      if (t.hasExitTime) continue;
      // An any-state transition into the current state is passed over, or a bool that stays true
      // would restart that state on every step. A transition that names the current state as its
      // source may still lead back to it.
      if (pass == 0 ? !t.from.empty() || t.to == current : t.from != current) continue;
      if (t.conditions.empty()) continue;  // would fire every frame; only exit time can end such a state
      if (controller_->stateIndex(t.to) < 0) {
        warnOnce(t.to, "transition to unknown state");
        continue;
      }
      if (conditionsHold(t)) return &t;
    }
  return nullptr;
}

// Covers the times after `from` up to and including `to`, and `from` itself when includeStart is
// set. Each round finds the earliest occurrence after the cursor and fires the events that share
// it in the order added, so a long step over several loops keeps time order.
bool Animator::fireEvents(float from, float to, bool includeStart) {
  const AnimatorState* s = &controller_->states()[static_cast<std::size_t>(state_)];
  if (s->events.empty()) return true;
  const bool loops = s->loop && s->length > 0.f;
  const float len = std::max(s->length, 0.f);
  const std::uint32_t serial = stateSerial_;
  Ref<Animator> self(this);
  const auto keep = controller_;  // a handler may replace the controller whose names we pass

  // The occurrence of an event at or after the cursor, in seconds of the state.
  auto occurrence = [&](float eventTime, float cursor, bool inclusive) {
    const float te = std::clamp(eventTime, 0.f, 1.f);
    if (!loops) {
      const float at = te * len;
      return (at > cursor || (inclusive && at == cursor)) ? at : std::numeric_limits<float>::infinity();
    }
    // Starts at or just before the right loop, then steps forward. With length 2 and event time
    // 0.25 the event falls at 0.5, 2.5 and 4.5 s; for cursor 3, k = floor(1.5 - 0.25) = 1 gives
    // 2.5, which has passed, so the result is 4.5.
    float k = std::max(0.f, std::floor(cursor / len - te));
    float at = (te + k) * len;
    while (at < cursor || (at == cursor && !inclusive)) at = (te + ++k) * len;
    return at;
  };

  float cursor = from;
  bool inclusive = includeStart;
  for (;;) {
    float next = std::numeric_limits<float>::infinity();
    for (const auto& e : s->events) next = std::min(next, occurrence(e.time, cursor, inclusive));
    if (!(next <= to)) break;
    // Set before the handlers run, so that one reading stateTime() sees the moment of its event,
    // not the start of the step.
    stateTime_ = next;
    for (std::size_t i = 0; i < s->events.size(); ++i) {
      // The same inputs give the same float as in the search above, so the exact comparison picks
      // the events due now.
      if (occurrence(s->events[i].time, cursor, inclusive) != next) continue;
      fireEvent(s->events[i].method);
      // The Ref must be tested first: once a handler has destroyed this animator, stateSerial_ may
      // no longer be read. The caller must likewise touch no member after false.
      if (!self || stateSerial_ != serial) return false;
      // Fetched again because a handler that adds states to the shared controller can move them in
      // memory.
      s = &controller_->states()[static_cast<std::size_t>(state_)];
    }
    cursor = next;
    // From here on the cursor's own time is excluded, or the event just fired would be found again
    // without end.
    inclusive = false;
  }
  return true;
}

void Animator::advance(float seconds) {
  if (!controller_ || state_ < 0) return;
  // One condition transition per step, taken before time moves on; exit-time
  // transitions may follow each other within the step with the time left.
  if (const AnimatorTransition* t = pendingConditionTransition()) {
    consumeTriggers(*t);
    enterState(controller_->stateIndex(t->to), 0.f);
  }
  // Time never runs backwards: a negative speed acts like 0.
  float remaining = std::max(seconds, 0.f);
  for (int taken = 0;; ++taken) {
    if (taken == kMaxTransitionsPerAdvance) {
      log().warn("animator on '{}': more than {} transitions in one step; the rest wait", gameObject().name(),
                 kMaxTransitionsPerAdvance);
      return;
    }
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
    const float target = stateTime_ + remaining;
    const AnimatorTransition* exit = nullptr;
    float exitAt = std::numeric_limits<float>::infinity();
    for (const auto& t : controller_->transitions()) {
      if (!t.hasExitTime || t.from != s.name || !conditionsHold(t)) continue;
      if (controller_->stateIndex(t.to) < 0) {
        warnOnce(t.to, "transition to unknown state");
        continue;
      }
      // An exit time already passed counts as now, so a transition whose condition turns true late
      // leaves at once: exit time 0.5 of a 1 s state, at 0.8 s, gives 0.8. A state of no length
      // gives its entry time.
      const float at = std::max(t.exitTime * std::max(s.length, 0.f), stateTime_);
      // The earliest exit wins, and on a tie the one added first. The choice is made before events
      // fire, so a parameter changed by a handler counts only from the next choice.
      if (at < exitAt) {
        exitAt = at;
        exit = &t;
      }
    }
    const bool leaves = exit && exitAt <= target;
    const float until = leaves ? exitAt : target;
    const bool fresh = stateFresh_;
    // Cleared before the handlers run, so a handler that calls play() can set it anew for the
    // state it enters.
    stateFresh_ = false;
    if (!fireEvents(stateTime_, until, fresh)) return;
    stateTime_ = until;
    if (!leaves) return;
    // At 1.4 s of a 1.5 s state with exit time 1, a step of 0.3 s leaves at 1.5 s and carries 0.2
    // s into the next state.
    remaining = target - until;
    consumeTriggers(*exit);
    enterState(controller_->stateIndex(exit->to), 0.f);
  }
}

// At speed 0 the step still runs with no time: condition transitions are taken and events at time
// 0 of a fresh state fire.
void Animator::update() { advance(world().deltaTime() * speed); }

}  // namespace engine
