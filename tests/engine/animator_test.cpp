/*
 * Checks the animator's state machine step by step: triggers and conditions, exit times, clip
 * events, speed, enabling and parameter lookup. Most tests share one world whose pickup object
 * carries both the animator and a Receiver, so the events the animator raises land in a list with
 * the state and time at that moment. Time moves through world.tick, where the time scale applies,
 * or through animator.advance, which steps the animator directly by the given seconds. Tests that
 * need other states build their own controller and swap it in with setController.
 */
#include "engine/animator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

// Answers the methods a pickup's clips call, noting the animator's time at each.
struct Receiver : Component {
  // The time is in loops of the state, not seconds: 1.5 is halfway through the second loop.
  struct Call {
    std::string method;
    std::string state;
    float normalized;
  };
  std::vector<Call> calls;
  std::function<void(const std::string&)> react;
  // Returning false for a name not listed here is what lets fireEvent report an unanswered event.
  // The call is recorded before react runs, so it holds the state that raised the event even when
  // react switches to another.
  bool onAnimationEvent(const std::string& method) override {
    if (method != "TravelToTarget" && method != "StopPSystem" && method != "PlaySFX") return false;
    auto* a = gameObject().getComponent<Animator>();
    calls.push_back({method, a->currentStateName(), a->normalizedTime()});
    if (react) react(method);
    return true;
  }
  std::vector<std::string> methods() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.method);
    return out;
  }
};

// Idle (loops) -Travel-> Fly (2 s) -exit-> Land; Fly -Finish-> Land; any -Reset-> Idle.
std::shared_ptr<AnimatorController> pickupController() {
  auto c = std::make_shared<AnimatorController>();
  c->addTrigger("Travel").addTrigger("Finish").addTrigger("Reset");
  // No transition of this controller reads these three; they serve the tests that set and read
  // back values.
  c->addBool("win").addInt("forceHide").addFloat("blend");
  // Added first, and the state the tests find the animator in before anything has happened.
  c->addState("Idle", 1.f, true);
  c->addState("Fly", 2.f, false);
  c->addState("Land", 0.5f, false);
  // No transition leads here, so only play("Hidden") reaches it.
  c->addState("Hidden", 1.f, false);
  // Event times are fractions of the state's length: 0.25 of Fly's 2 s is 0.5 s in. The event at 1
  // falls on the same instant as the exit time below, so the animator has to raise it before it
  // leaves.
  c->addEvent("Fly", 0.25f, "TravelToTarget").addEvent("Fly", 1.f, "StopPSystem");
  c->addTransition("Idle", "Fly").whenTrigger("Travel");
  // Fly can reach Land in two ways: Finish cuts the flight short, and without it the exit time
  // ends it after the full 2 s.
  c->addTransition("Fly", "Land").whenTrigger("Finish");
  c->addTransition("Fly", "Land").atExitTime(1.f);
  c->addAnyTransition("Idle").whenTrigger("Reset");
  return c;
}

// The members initialise in the order they are declared, so the world must come before the object,
// and the object before the components placed on it.
struct AnimatorTest : ::testing::Test {
  World world;
  GameObject& obj = world.createObject("pickup");
  Receiver& receiver = obj.addComponent<Receiver>();
  Animator& animator = obj.addComponent<Animator>(pickupController());
};

// Finish is set while Idle has no transition that tests it, so it waits through any number of
// steps. Travel then moves to Fly and is used up, but the same step does not go on to Land
// although Finish is already waiting.
TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesIt) {
  animator.setTrigger("Finish");  // nothing leaves Idle on Finish
  world.tick(0.25f);
  world.tick(0.25f);
  EXPECT_EQ(animator.currentStateName(), "Idle");
  EXPECT_TRUE(animator.isTriggerSet("Finish"));

  animator.setTrigger("Travel");
  world.tick(0.25f);
  EXPECT_EQ(animator.currentStateName(), "Fly");
  EXPECT_FALSE(animator.isTriggerSet("Travel"));
  // The waiting Finish fires as soon as a transition tests it; Fly is left on the next step.
  world.tick(0.25f);
  EXPECT_EQ(animator.currentStateName(), "Land");
  EXPECT_FALSE(animator.isTriggerSet("Finish"));

  // A trigger withdrawn before the next step is never seen, so the any-state transition to Idle
  // does not fire and Land stays.
  animator.setTrigger("Reset");
  animator.resetTrigger("Reset");
  world.tick(0.25f);
  EXPECT_EQ(animator.currentStateName(), "Land");
}

// The any-state Reset transition aims at Idle, which is already current. The state time of 0.5 s
// is the plain sum of both ticks, and the trigger is left pending.
TEST_F(AnimatorTest, AnyStateTransitionNeverReentersItsTarget) {
  animator.setTrigger("Reset");
  world.tick(0.25f);
  world.tick(0.25f);
  EXPECT_EQ(animator.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.5f) << "Idle was not restarted";
  EXPECT_TRUE(animator.isTriggerSet("Reset")) << "not consumed by a transition that did not fire";
}

// One row per rule: setup adds the transitions, set gives the parameters their values before the
// single step, and leaves tells whether A gives way to B.
struct ConditionCase {
  const char* name;
  void (*setup)(AnimatorController&);
  void (*set)(Animator&);
  bool leaves;
};

class AnimatorConditions : public ::testing::TestWithParam<ConditionCase> {};

// The step of 0.1 s is a tenth of either state's length, so time alone gives no reason to leave A.
// B has no way back, so the final state name is enough to tell whether the transition fired.
TEST_P(AnimatorConditions, TransitionFiresOnlyWhenEveryConditionHolds) {
  World world;
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->addBool("win").addInt("forceHide").addFloat("blend").addTrigger("go");
  ctrl->addState("A", 1.f, true);
  ctrl->addState("B", 1.f, true);
  GetParam().setup(*ctrl);
  auto& a = world.createObject("o").addComponent<Animator>(ctrl);
  GetParam().set(a);
  world.tick(0.1f);
  EXPECT_EQ(a.currentStateName(), GetParam().leaves ? "B" : "A");
}

// The rows that stay in A mark the limits: 2 is not greater than 2, a trigger does not fire while
// the bool beside it is false, and a transition with neither condition nor exit time never fires.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorConditions,
    ::testing::Values(
        ConditionCase{"BoolTrue", [](AnimatorController& c) { c.addTransition("A", "B").whenBool("win", true); },
                      [](Animator& a) { a.setBool("win", true); }, true},
        ConditionCase{"BoolFalseNeeded", [](AnimatorController& c) { c.addTransition("A", "B").whenBool("win", false); },
                      [](Animator& a) { a.setBool("win", true); }, false},
        ConditionCase{"IntEquals", [](AnimatorController& c) { c.addTransition("A", "B").whenIntEquals("forceHide", 2); },
                      [](Animator& a) { a.setInteger("forceHide", 2); }, true},
        ConditionCase{"IntNotEqual", [](AnimatorController& c) { c.addTransition("A", "B").whenIntEquals("forceHide", 2); },
                      [](Animator& a) { a.setInteger("forceHide", 3); }, false},
        ConditionCase{"IntGreaterIsStrict", [](AnimatorController& c) { c.addTransition("A", "B").whenGreater("forceHide", 2); },
                      [](Animator& a) { a.setInteger("forceHide", 2); }, false},
        ConditionCase{"IntLess", [](AnimatorController& c) { c.addTransition("A", "B").whenLess("forceHide", 0); },
                      [](Animator& a) { a.setInteger("forceHide", -1); }, true},
        ConditionCase{"FloatGreater", [](AnimatorController& c) { c.addTransition("A", "B").whenGreater("blend", 0.5f); },
                      [](Animator& a) { a.setFloat("blend", 0.75f); }, true},
        ConditionCase{"AllMustHold",
                      [](AnimatorController& c) { c.addTransition("A", "B").whenTrigger("go").whenBool("win", true); },
                      [](Animator& a) { a.setTrigger("go"); }, false},
        ConditionCase{"TriggerAndBool",
                      [](AnimatorController& c) { c.addTransition("A", "B").whenTrigger("go").whenBool("win", true); },
                      [](Animator& a) {
                        // Both values are set before the step, so a single test of the transition
                        // finds both conditions true.
                        a.setTrigger("go");
                        a.setBool("win", true);
                      },
                      true},
        ConditionCase{"NoConditionsNoExitTimeNeverFires", [](AnimatorController& c) { c.addTransition("A", "B"); },
                      [](Animator&) {}, false},
        ConditionCase{"UnknownTargetIsSkipped",
                      [](AnimatorController& c) {
                        // The transition to the missing state comes first and its condition holds,
                        // so B is reached only if the animator passes over it and goes on to the
                        // next one.
                        c.addTransition("A", "Nowhere").whenBool("win", true);
                        c.addTransition("A", "B").whenBool("win", true);
                      },
                      [](Animator& a) { a.setBool("win", true); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten ticks cover two and a half loops. The event at 0 fires at the start of each loop, giving 0,
// 1 and 2, and the one at 0.5 gives 0.5, 1.5 and 2.5, the last exactly at the end of the final
// tick.
TEST_F(AnimatorTest, EventsFireOncePerLoopAtTheirTime) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->addState("Spin", 1.f, true);
  ctrl->addEvent("Spin", 0.f, "PlaySFX").addEvent("Spin", 0.5f, "StopPSystem");
  animator.setController(ctrl);
  for (int i = 0; i < 10; ++i) world.tick(0.25f);  // 2.5 s of a 1 s loop
  struct Expect {
    const char* method;
    float normalized;
  };
  const std::vector<Expect> expected{{"PlaySFX", 0.f},    {"StopPSystem", 0.5f}, {"PlaySFX", 1.f},
                                     {"StopPSystem", 1.5f}, {"PlaySFX", 2.f},      {"StopPSystem", 2.5f}};
  ASSERT_EQ(receiver.calls.size(), expected.size()) << ::testing::PrintToString(receiver.methods());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(receiver.calls[i].method, expected[i].method) << i;
    EXPECT_FLOAT_EQ(receiver.calls[i].normalized, expected[i].normalized) << i;
  }
}

// One second covers two loops of 0.5 s in a single call. The events come in order of their time
// within the loop, not in the order they were added, and the first loop's events all precede the
// second's.
TEST_F(AnimatorTest, OneLongStepRaisesEveryLoopInOrder) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->addState("Spin", 0.5f, true);
  ctrl->addEvent("Spin", 0.5f, "StopPSystem").addEvent("Spin", 0.2f, "PlaySFX");  // added out of order
  animator.setController(ctrl);
  animator.advance(1.f);
  EXPECT_EQ(receiver.methods(), (std::vector<std::string>{"PlaySFX", "StopPSystem", "PlaySFX", "StopPSystem"}));
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 2.f);
}

// After 1 s Fly stands at 0.5, yet the event reports 0.25: a handler sees the event's own time,
// not the end of the step. The second step brings the total to 2.25 s, so Land starts with the
// 0.25 s left over.
TEST_F(AnimatorTest, OnceStateRaisesItsEventsOnceAndLeavesAtExitTimeWithTheRestOfTheStep) {
  animator.play("Fly");
  animator.advance(1.f);
  EXPECT_EQ(receiver.methods(), (std::vector<std::string>{"TravelToTarget"}));
  EXPECT_FLOAT_EQ(receiver.calls[0].normalized, 0.25f);
  animator.advance(1.25f);  // 0.25 s past the exit time
  EXPECT_EQ(animator.currentStateName(), "Land");
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.25f);
  ASSERT_EQ(receiver.calls.size(), 2u);
  EXPECT_EQ(receiver.calls[1].method, "StopPSystem");
  EXPECT_EQ(receiver.calls[1].state, "Fly") << "raised before the exit";
}

// The handler switches state 0.5 s into a step of 2.5 s. The remaining 2 s are dropped, not passed
// on: Fly raises nothing more and Hidden stays at 0, unlike an exit-time transition, which carries
// the rest over.
TEST_F(AnimatorTest, EventHandlerThatChangesStateEndsTheOldStatesEvents) {
  receiver.react = [&](const std::string& m) {
    if (m == "TravelToTarget") animator.play("Hidden");
  };
  animator.play("Fly");
  animator.advance(2.5f);  // would pass StopPSystem and the exit time
  EXPECT_EQ(receiver.methods(), (std::vector<std::string>{"TravelToTarget"}));
  EXPECT_EQ(animator.currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.f);
}

TEST_F(AnimatorTest, SpeedScalesGameTimeAndZeroHolds) {
  animator.speed = 2.f;
  world.tick(0.25f);
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.5f);
  animator.speed = 0.f;
  world.tick(0.25f);
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.5f);
  world.setTimeScale(0.5f);
  animator.speed = 1.f;
  world.tick(0.25f);
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.625f) << "game time, so the time scale applies";
}

// While disabled, the animator neither advances nor follows the pending Travel. Enabling it again
// goes back to Idle at time 0 and clears the parameters, so callers must set them anew.
TEST_F(AnimatorTest, DisabledAnimatorHoldsAndReenablingStartsOver) {
  world.tick(0.25f);
  animator.setBool("win", true);
  animator.setTrigger("Travel");
  animator.setEnabled(false);
  world.tick(0.25f);
  EXPECT_EQ(animator.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.25f);
  animator.setEnabled(true);
  EXPECT_EQ(animator.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.f);
  EXPECT_FALSE(animator.getBool("win"));
  EXPECT_FALSE(animator.isTriggerSet("Travel"));

  // The same holds when the object is deactivated and shown again.
  animator.play("Land");
  obj.setActive(false);
  obj.setActive(true);
  EXPECT_EQ(animator.currentStateName(), "Idle");
}

// Two animators share one controller, which holds the states and parameter definitions; the values
// and the current state belong to each animator, so Travel on one leaves the other in Idle.
TEST_F(AnimatorTest, ParametersKeepTheirValuesPerAnimator) {
  auto& other = world.createObject("other").addComponent<Animator>();
  auto shared = pickupController();
  animator.setController(shared);
  other.setController(shared);
  animator.setInteger("forceHide", 4);
  animator.setFloat("blend", 0.5f);
  EXPECT_EQ(animator.getInteger("forceHide"), 4);
  EXPECT_FLOAT_EQ(animator.getFloat("blend"), 0.5f);
  EXPECT_EQ(other.getInteger("forceHide"), 0);
  other.setTrigger("Travel");
  world.tick(0.1f);
  EXPECT_EQ(other.currentStateName(), "Fly");
  EXPECT_EQ(animator.currentStateName(), "Idle");
}

// Seven bad calls leave three log lines, since each name is reported once. That holds even for
// forceHide, an int misused first as a bool and then as a trigger.
TEST_F(AnimatorTest, UnknownOrMistypedNamesAreLoggedOnceAndIgnored) {
  LogCapture log;
  animator.setBool("loose", true);
  animator.setBool("loose", false);
  EXPECT_FALSE(animator.getBool("loose"));
  animator.setBool("forceHide", true);  // an int
  animator.setTrigger("forceHide");
  EXPECT_EQ(animator.getInteger("forceHide"), 0);
  animator.play("Nowhere");
  animator.play("Nowhere");
  EXPECT_EQ(animator.currentStateName(), "Idle");
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("'loose'"), std::string::npos);
  EXPECT_NE(lines[1].find("'forceHide'"), std::string::npos);
  EXPECT_NE(lines[2].find("'Nowhere'"), std::string::npos);
}

// Raising an event by hand needs no state or time. The result tells whether a component answered;
// when none does, the name is logged.
TEST_F(AnimatorTest, EventsRaisedByHandReachTheOwnersComponents) {
  EXPECT_TRUE(animator.fireEvent("PlaySFX"));
  EXPECT_EQ(receiver.methods(), (std::vector<std::string>{"PlaySFX"}));
  LogCapture log;
  EXPECT_FALSE(animator.fireEvent("NotAMethod"));
  EXPECT_TRUE(log.contains("NotAMethod"));
}

// Ticking is harmless without a controller: the state name stays empty and the time 0, while
// setting a trigger logs its name.
TEST(AnimatorStandalone, WithoutControllerItIsInertAndSays) {
  World world;
  auto& a = world.createObject("bare").addComponent<Animator>();
  LogCapture log;
  a.setTrigger("Travel");
  world.tick(0.1f);
  EXPECT_EQ(a.currentStateName(), "");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.f);
  EXPECT_TRUE(log.contains("'Travel'"));
}

}  // namespace
}  // namespace engine
