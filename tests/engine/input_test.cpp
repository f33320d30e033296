/*
 * Checks how queued touch and Back-key calls become per-frame input state, and how touches become
 * gesture events with picked objects. Calls made between frames wait in Input until World::tick
 * applies them, so the tests queue input, tick, and then look at the result. InputFrames samples
 * the state through a probe component's update(), while GestureScene subscribes handlers to
 * TouchGestures and compares what they recorded. Both share one World per test, and the services
 * they hold references to belong to that World.
 */
#include "engine/input.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/physics.h"

namespace engine {
namespace {

constexpr float kDt = 0.02f;

// --- pointer and Back key ------------------------------------------------------

// Samples the input state during update(), as game code sees it.
struct InputProbe : Component {
  struct Frame {
    bool touching, down, up, backDown, backUp;
    glm::vec2 position;
  };
  std::vector<Frame> frames;
  // Runs inside World::tick, after the queued calls have been applied, so the one-frame flags are
  // seen as game code would see them.
  void update() override {
    const Input& in = world().service<Input>();
    frames.push_back({in.touching(), in.pointerDownThisFrame(), in.pointerUpThisFrame(), in.backDown(), in.backUp(),
                      in.pointerPosition()});
  }
};

struct InputFrames : ::testing::Test {
  // Advances one frame and returns the probe's newest sample. It is a copy because the vector may
  // reallocate on the next tick, which would leave a reference dangling.
  InputProbe::Frame tick() {
    world.tick(kDt);
    return probe.frames.back();
  }
  World world;
  Input& input = world.service<Input>();
  InputProbe& probe = world.createObject("probe").addComponent<InputProbe>();
};

TEST_F(InputFrames, ATouchQueuedBetweenFramesAppliesOnTheNextTick) {
  input.touchDown({100, 200});
  EXPECT_FALSE(input.touching());  // not before the frame
  InputProbe::Frame f = tick();
  EXPECT_TRUE(f.touching);
  EXPECT_TRUE(f.down);
  EXPECT_EQ(f.position, glm::vec2(100, 200));
  f = tick();
  EXPECT_TRUE(f.touching);
  EXPECT_FALSE(f.down);

  // Both calls fall into one frame, so the sample shows the final position, 130,215, with the
  // touch already over and the up flag set.
  input.touchMove({120, 210});
  input.touchUp({130, 215});
  f = tick();
  EXPECT_FALSE(f.touching);
  EXPECT_TRUE(f.up);
  EXPECT_EQ(f.position, glm::vec2(130, 215));
  EXPECT_FALSE(tick().up);
}

TEST_F(InputFrames, BackKeyIsDownAndUpForExactlyOneFrame) {
  input.pressBack();
  InputProbe::Frame f = tick();
  EXPECT_TRUE(f.backDown);
  EXPECT_FALSE(f.backUp);
  f = tick();
  EXPECT_FALSE(f.backDown);  // still held
  input.pressBack();         // a repeat while held is no new press
  EXPECT_FALSE(tick().backDown);
  input.releaseBack();
  f = tick();
  EXPECT_TRUE(f.backUp);
  EXPECT_FALSE(tick().backUp);

  // A press and release between two ticks sets both flags in the same frame, so a quick tap on the
  // key is not lost.
  input.pressBack();
  input.releaseBack();
  f = tick();
  EXPECT_TRUE(f.backDown);
  EXPECT_TRUE(f.backUp);
}

TEST_F(InputFrames, InconsistentCallsAreLoggedAndSmoothedOver) {
  LogCapture log;
  // An end without a beginning is logged and dropped; it must not produce an up flag in the next
  // frame.
  input.touchUp({1, 1});
  input.releaseBack();
  InputProbe::Frame f = tick();
  EXPECT_FALSE(f.up);
  EXPECT_FALSE(f.backUp);
  EXPECT_TRUE(log.contains("touch-up without a touch"));
  EXPECT_TRUE(log.contains("Back released without a press"));

  input.touchDown({10, 10});
  input.touchDown({30, 40});  // a second down moves the one finger
  f = tick();
  EXPECT_TRUE(log.contains("already touching"));
  EXPECT_EQ(f.position, glm::vec2(30, 40));
  // The second down is turned into a move, so the frame holds two events and the touch is not
  // started again. The size is asserted because the next line indexes element 1.
  ASSERT_EQ(input.pointerEventsThisFrame().size(), 2u);
  EXPECT_EQ(input.pointerEventsThisFrame()[1].phase, Input::PointerPhase::Move);

  // A non-finite coordinate discards the whole move, so the pointer stays at 30,40 instead of
  // taking over the valid 0.
  input.touchMove({NAN, 0});
  f = tick();
  EXPECT_TRUE(log.contains("non-finite"));
  EXPECT_EQ(f.position, glm::vec2(30, 40));
}

TEST_F(InputFrames, AMoveWithoutATouchOnlyMovesThePointer) {
  input.touchMove({50, 60});
  const InputProbe::Frame f = tick();
  EXPECT_FALSE(f.touching);
  EXPECT_EQ(f.position, glm::vec2(50, 60));
  // Pointer events describe a touch, so a move without a finger down updates the position and adds
  // none.
  EXPECT_TRUE(input.pointerEventsThisFrame().empty());
}

// --- gestures ------------------------------------------------------------------

// A main camera at the origin looking along +Z at a 1080 x 1920 screen, and a
// block whose box fills the screen's centre.
struct GestureScene : ::testing::Test {
  GestureScene() {
    cameraObj.setTag("MainCamera");
    cameraObj.addComponent<Camera>();
    block.transform().setPosition({0, 0, 10});
    block.addComponent<BoxCollider>();
  }
  // "<event> pos delta swipe" lines, one per event raised.
  void record(std::vector<std::string>& out) {
    const std::pair<GestureEvent, const char*> names[] = {{GestureEvent::TouchHeld, "held"},
                                                          {GestureEvent::TouchUp, "up"},
                                                          {GestureEvent::DragStart, "dragStart"},
                                                          {GestureEvent::Drag, "drag"},
                                                          {GestureEvent::DragEnd, "dragEnd"}};
    // Each handler owns a std::string copy of its event name but holds out by reference, so the
    // vector passed in must live as long as the subscriptions do.
    for (auto [event, name] : names)
      gestures.subscribe(event, [&out, name = std::string(name)](Gesture& g) {
        out.push_back(fmt::format("{} ({},{}) d({},{}) s({},{})", name, g.position.x, g.position.y, g.deltaPosition.x,
                                  g.deltaPosition.y, g.swipeVector.x, g.swipeVector.y));
      });
  }
  std::vector<std::string> tick() {
    // Cleared first so that the returned copy holds the lines of this one frame.
    log.clear();
    world.tick(kDt);
    return log;
  }

  std::vector<std::string> log;  // outlives the world
  World world;
  TouchGestures& gestures = world.service<TouchGestures>();
  Input& input = world.service<Input>();
  GameObject& cameraObj = world.createObject("Main Camera");
  GameObject& block = world.createObject("block");
  GameObject& rig = world.createObject("rig");
};

using Lines = std::vector<std::string>;

TEST_F(GestureScene, HeldIsRaisedEveryFrameTheFingerIsDown) {
  record(log);
  EXPECT_EQ(tick(), Lines{});
  input.touchDown({540, 960});
  EXPECT_EQ(tick(), Lines{"held (540,960) d(0,0) s(0,0)"});
  EXPECT_EQ(tick(), Lines{"held (540,960) d(0,0) s(0,0)"});
  EXPECT_EQ(tick(), Lines{"held (540,960) d(0,0) s(0,0)"});
  // The release frame raises up alone: held is not repeated for a finger that is no longer down at
  // the end of the frame.
  input.touchUp({540, 960});
  EXPECT_EQ(tick(), Lines{"up (540,960) d(0,0) s(0,0)"});
  EXPECT_EQ(tick(), Lines{});
}

TEST_F(GestureScene, ATapBetweenTwoFramesIsHeldOnceThenUp) {
  record(log);
  // All three calls fall into one frame. The first touch has not yet been seen by any frame, so it
  // is still given one held, at its last position: 104 - 100 = 4 for both delta and swipe. Its up
  // follows, and then the second touch starts afresh with zero offsets.
  input.touchDown({100, 100});
  input.touchUp({104, 100});
  input.touchDown({300, 300});
  EXPECT_EQ(tick(),
            (Lines{"held (104,100) d(4,0) s(4,0)", "up (104,100) d(4,0) s(4,0)", "held (300,300) d(0,0) s(0,0)"}));
}

// Drag threshold 20 px from the touch-down point; deltas are per frame.
TEST_F(GestureScene, DragStartsPastTheThresholdThenReportsEachMove) {
  record(log);
  struct Step {
    enum { Down, Move, Up, None } action;
    glm::vec2 at;
    Lines expected;
  };
  // In each line d is the movement since the previous frame and s the offset from the touch-down
  // point. At (121,101) the offset (21,1) is about 21.02 long, past 20, so dragStart follows held.
  // At (131,96), d is (10,-5) and s is (31,-4). The release raises a last drag for its own
  // movement, then dragEnd, then up, without held.
  const std::vector<Step> script = {
      {Step::Down, {100, 100}, {"held (100,100) d(0,0) s(0,0)"}},
      {Step::Move, {112, 100}, {"held (112,100) d(12,0) s(12,0)"}},
      {Step::Move, {120, 100}, {"held (120,100) d(8,0) s(20,0)"}},  // exactly 20: not yet
      {Step::Move, {121, 101}, {"held (121,101) d(1,1) s(21,1)", "dragStart (121,101) d(1,1) s(21,1)"}},
      {Step::None, {}, {"held (121,101) d(0,0) s(21,1)"}},
      {Step::Move, {131, 96}, {"held (131,96) d(10,-5) s(31,-4)", "drag (131,96) d(10,-5) s(31,-4)"}},
      // Back near the start the drag goes on.
      {Step::Move, {101, 100}, {"held (101,100) d(-30,4) s(1,0)", "drag (101,100) d(-30,4) s(1,0)"}},
      {Step::Up,
       {90, 100},
       {"drag (90,100) d(-11,0) s(-10,0)", "dragEnd (90,100) d(-11,0) s(-10,0)", "up (90,100) d(-11,0) s(-10,0)"}},
      {Step::None, {}, {}},
  };
  // One action and one tick per step, so the expected lines belong to exactly one frame; a None
  // step ticks without input.
  for (std::size_t i = 0; i < script.size(); ++i) {
    const Step& s = script[i];
    if (s.action == Step::Down) input.touchDown(s.at);
    if (s.action == Step::Move) input.touchMove(s.at);
    if (s.action == Step::Up) input.touchUp(s.at);
    EXPECT_EQ(tick(), s.expected) << "step " << i;
  }
}

TEST_F(GestureScene, ATouchThatStaysWithinTheThresholdNeverDrags) {
  record(log);
  input.touchDown({500, 500});
  tick();
  // The offset (15,10) is about 18.03 long, just under the threshold of 20, though its parts add
  // up to 25. A test on the summed axes would wrongly start a drag here.
  input.touchMove({515, 510});
  tick();
  input.touchUp({510, 505});
  EXPECT_EQ(tick(), Lines{"up (510,505) d(-5,-5) s(10,5)"});
  EXPECT_FALSE(gestures.dragging());
  EXPECT_FALSE(gestures.touchActive());
}

TEST_F(GestureScene, ActionTimeCountsUnscaledSecondsSinceTheDown) {
  // Slowed down so that the two clocks differ: the third held comes two ticks of 0.1 s after the
  // first, which is 0.2 unscaled but would be 0.05 scaled. The first is 0 because the touch begins
  // in that very frame.
  world.setTimeScale(0.25f);
  std::vector<float> times;
  gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture& g) { times.push_back(g.actionTime); });
  input.touchDown({1, 1});
  for (int i = 0; i < 3; ++i) world.tick(0.1f);
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 0.f, 1e-6f);
  EXPECT_NEAR(times[2], 0.2f, 1e-5f);
}

TEST_F(GestureScene, SubscribersRunInSubscriptionOrderAndMayLeaveDuringADispatch) {
  Lines calls;
  // The handlers need ids that are known only after later subscribe calls, so they capture these
  // variables by reference and read them when the tick runs them.
  int second = 0, third = 0, fourth = 0;
  gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture&) {
    calls.push_back("first");
    gestures.unsubscribe(second);  // not called again, starting with this dispatch
  });
  second = gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture&) { calls.push_back("second"); });
  third = gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture&) {
    calls.push_back("third");
    // A handler may drop its own subscription while it runs and still go on to add another.
    // Because it is gone by the next dispatch, just one late handler is ever added.
    gestures.unsubscribe(third);  // removes itself while running
    fourth = gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture&) { calls.push_back("late"); });
  });
  gestures.subscribe(GestureEvent::TouchUp, [&](Gesture&) { calls.push_back("up"); });
  gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture&) { calls.push_back("last"); });

  input.touchDown({10, 10});
  world.tick(kDt);
  EXPECT_EQ(calls, (Lines{"first", "third", "last"}));  // "late" waits for the next dispatch
  calls.clear();
  world.tick(kDt);
  EXPECT_EQ(calls, (Lines{"first", "last", "late"}));
  calls.clear();
  gestures.unsubscribe(fourth);
  gestures.unsubscribe(12345);  // unknown ids are ignored
  input.touchUp({10, 10});
  world.tick(kDt);
  EXPECT_EQ(calls, Lines{"up"});
}

TEST_F(GestureScene, ASubscriptionEndsWithItsOwner) {
  int calls = 0;
  GameObject& owner = world.createObject("owner");
  Component& c = owner.addComponent<Component>();
  // The owner component is passed as the last argument. Destroying its object ends the
  // subscription without an unsubscribe call; the handler must not run in the next tick although
  // the finger is still down.
  gestures.subscribe(
      GestureEvent::TouchHeld, [&](Gesture&) { ++calls; }, &c);
  input.touchDown({1, 1});
  world.tick(kDt);
  EXPECT_EQ(calls, 1);
  world.destroyImmediate(&owner);
  world.tick(kDt);
  EXPECT_EQ(calls, 1);
}

TEST_F(GestureScene, PickedObjectIsReplacedForTheLaterHandlersOfOneDispatch) {
  Lines seen;
  const auto name = [](GameObject* g) { return g ? g->name() : std::string("none"); };
  gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture& g) { seen.push_back("first " + name(g.pickedObject())); });
  gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture& g) {
    seen.push_back("rig sees " + name(g.pickedObject()));
    // A finger on the block keeps the block as its pick; any other pick is replaced by the rig.
    // That is why the third handler sees block in the first tick and rig in the second, while the
    // first handler, which runs earlier, sees none.
    if (g.pickedObject() == &block) return;
    g.setPickedObject(&rig);
  });
  gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture& g) { seen.push_back("tower " + name(g.pickedObject())); });
  gestures.subscribe(GestureEvent::TouchUp, [&](Gesture& g) { seen.push_back("up " + name(g.pickedObject())); });

  input.touchDown({540, 960});  // on the block
  world.tick(kDt);
  EXPECT_EQ(seen, (Lines{"first block", "rig sees block", "tower block"}));
  seen.clear();
  input.touchMove({10, 10});  // off the block
  world.tick(kDt);
  EXPECT_EQ(seen, (Lines{"first none", "rig sees none", "tower rig"}));
  seen.clear();
  // The replacement lasted for that dispatch only.
  input.touchUp({10, 10});
  world.tick(kDt);
  EXPECT_EQ(seen, Lines{"up none"});
}

TEST_F(GestureScene, PickedObjectIsCastAgainAtEveryCallUnlessAutoUpdateIsOn) {
  // The test starts from the default setting, where each pickedObject call casts a new ray.
  ASSERT_FALSE(gestures.settings.autoUpdatePickedObject);
  std::vector<GameObject*> picks;
  gestures.subscribe(GestureEvent::TouchHeld, [&](Gesture& g) {
    picks.push_back(g.pickedObject());
    // Disabling the collider between the two calls tells the modes apart: a fresh cast finds
    // nothing, while a stored pick still returns the block. It is enabled again so that the next
    // tick starts from the same scene.
    block.getComponent<BoxCollider>()->setEnabled(false);  // the block leaves the finger
    picks.push_back(g.pickedObject());
    block.getComponent<BoxCollider>()->setEnabled(true);
  });
  input.touchDown({540, 960});
  world.tick(kDt);
  EXPECT_EQ(picks, (std::vector<GameObject*>{&block, nullptr}));

  picks.clear();
  gestures.settings.autoUpdatePickedObject = true;  // one cast per frame, before the events
  // The finger is still down from the earlier touch, so held is raised again without new input.
  // The one cast happens before the handler disables the collider, so both calls return the block.
  world.tick(kDt);
  EXPECT_EQ(picks, (std::vector<GameObject*>{&block, &block}));
}

TEST_F(GestureScene, NothingIsPickedWithoutAMainCamera) {
  EXPECT_EQ(gestures.pick({540, 960}), &block);
  EXPECT_EQ(gestures.pick({5, 5}), nullptr);
  // Without the tag there is no main camera to cast the ray from, so the same pixel that hit the
  // block a moment ago now gives null.
  cameraObj.setTag("Untagged");
  EXPECT_EQ(gestures.pick({540, 960}), nullptr);
}

}  // namespace
}  // namespace engine
