/*
 * Plays named animations on the tracks of a SkeletonAnimation and checks when entries start,
 * complete, end and give way to queued ones. The fixture registers the animations with their
 * lengths and hooks the skeleton-wide callbacks to a journal. A test then sets or queues entries,
 * ticks the world and compares the journal, the current entry and its trackTime with worked-out
 * values. The order of callbacks is checked along with their times.
 */
#include "engine/skeleton.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/engine.h"

namespace engine {
namespace {

struct SkeletonTest : ::testing::Test {
  World world;
  // Members are built in declaration order, so `world` has to stay above this reference, whose
  // initializer creates the object in it.
  SkeletonAnimation& skel = world.createObject("comic").addComponent<SkeletonAnimation>();
  std::vector<std::string> journal;  ///< "event name @time"

  SkeletonTest() {
    // Only the first element names std::pair; the braced ones take its type. The lengths are
    // multiples of a quarter second, exact in binary, so journal times print cleanly.
    for (auto [name, seconds] : {std::pair{"Comic_01", 2.f}, {"Comic_02", 1.25f}, {"Comic_03", 1.f},
                                 {"Comic_04", 1.5f}, {"Idle", 1.f}, {"Out", 0.5f}})
      skel.addAnimation(name, seconds);
    auto note = [this](const char* what) {
      return [this, what](TrackEntry& e) {
        journal.push_back(fmt::format("{} {} @{}", what, e.animationName, world.time()));
      };
    };
    skel.onStart = note("start");
    skel.onComplete = note("complete");
    skel.onEnd = note("end");
  }
  // The 1e-4 slack keeps rounding in the summed `t` from adding a tick: run(6) makes 24 ticks of
  // 0.25 s.
  void run(float seconds, float dt = 0.25f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) world.tick(dt);
  }
};

// The delays equal the previous entries' lengths, so starts fall at 2, 3.25 and 4.25, and
// completion, end and next start share a time. Comic_04 has no successor: it completes at 4.25 +
// 1.5 = 5.75 and logs no end.
TEST_F(SkeletonTest, QueuedEntriesStartTheirDelayAfterThePreviousStarted) {
  skel.setAnimation(0, "Comic_01", false);
  skel.addAnimation(0, "Comic_02", false, 2.f);
  skel.addAnimation(0, "Comic_03", false, 1.25f);
  skel.addAnimation(0, "Comic_04", false, 1.f);
  EXPECT_EQ(skel.queued(0), 3u);
  run(6.f);
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "start Comic_01 @0", "complete Comic_01 @2", "end Comic_01 @2", "start Comic_02 @2",
                         "complete Comic_02 @3.25", "end Comic_02 @3.25", "start Comic_03 @3.25",
                         "complete Comic_03 @4.25", "end Comic_03 @4.25", "start Comic_04 @4.25",
                         "complete Comic_04 @5.75"}));
  ASSERT_NE(skel.current(0), nullptr);
  EXPECT_EQ(skel.current(0)->animationName, "Comic_04") << "the last entry holds its pose";
  EXPECT_TRUE(skel.current(0)->isComplete());
}

// Out is due at 0.6 s, but the tick that reaches it ends at 1.0 s, so Out enters with 0.4 s
// already played.
TEST_F(SkeletonTest, TimePastTheSwitchCarriesIntoTheNextEntry) {
  skel.setAnimation(0, "Idle", true);
  skel.addAnimation(0, "Out", false, 0.6f);
  world.tick(0.5f);
  world.tick(0.5f);
  ASSERT_EQ(skel.current(0)->animationName, "Out");
  EXPECT_FLOAT_EQ(skel.current(0)->trackTime, 0.4f);
}

struct DelayCase {
  const char* name;
  bool previousLoops;
  float delay;
  float expectedStart;  ///< seconds after the previous entry started
};

class SkeletonDelays : public SkeletonTest, public ::testing::WithParamInterface<DelayCase> {};

// The start is worked back as the time ticked less what Out has already played. -1 means not
// started yet, and 40 ticks of 0.125 s make 5 s, past the latest expected start of 2.25 s.
TEST_P(SkeletonDelays, DelayIsCountedFromThePreviousStartOrBackFromItsEnd) {
  const DelayCase& c = GetParam();
  skel.setAnimation(0, "Comic_04", c.previousLoops);  // 1.5 s
  skel.addAnimation(0, "Out", false, c.delay);
  const float dt = 0.125f;
  float started = -1.f;
  for (int i = 1; i <= 40 && started < 0.f; ++i) {
    world.tick(dt);
    if (skel.current(0)->animationName == "Out") started = static_cast<float>(i) * dt - skel.current(0)->trackTime;
  }
  EXPECT_FLOAT_EQ(started, c.expectedStart);
}

// Expected starts rest on Comic_04's 1.5 s: a positive delay stands as it is, while zero or less
// is added to the length, so -0.5 gives 1, and -3 would give -1.5 and is held at 0.
INSTANTIATE_TEST_SUITE_P(Cases, SkeletonDelays,
                         ::testing::Values(DelayCase{"PositiveFromStart", false, 0.5f, 0.5f},
                                           DelayCase{"PositivePastTheEnd", false, 2.f, 2.f},
                                           DelayCase{"ZeroAtTheEnd", false, 0.f, 1.5f},
                                           DelayCase{"NegativeBeforeTheEnd", false, -0.5f, 1.f},
                                           DelayCase{"NegativeBeyondTheLengthAtOnce", false, -3.f, 0.f},
                                           DelayCase{"ZeroAfterOneLoop", true, 0.f, 1.5f},
                                           DelayCase{"PositiveInsideALoop", true, 2.25f, 2.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

// With nothing to wait for, the entry is current and fires its start at once, but its own time
// stands still for the delay: 0.75 - 0.5 = 0.25 s played.
TEST_F(SkeletonTest, AddOnAnEmptyTrackStartsNowAndWaitsItsDelay) {
  TrackEntry* e = skel.addAnimation(1, "Idle", true, 0.5f);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(skel.current(1), e);
  EXPECT_EQ(journal, (std::vector<std::string>{"start Idle @0"}));
  world.tick(0.25f);
  EXPECT_FLOAT_EQ(e->trackTime, 0.f);
  world.tick(0.5f);
  EXPECT_FLOAT_EQ(e->trackTime, 0.25f);
  EXPECT_EQ(skel.current(0), nullptr) << "tracks are independent";
}

TEST_F(SkeletonTest, LoopCompletesEveryLoopAndEndsOnlyWhenReplaced) {
  TrackEntry* idle = skel.setAnimation(0, "Idle", true);
  std::vector<std::string> order;
  idle->onComplete = [&](TrackEntry&) { order.push_back("entry complete"); };
  idle->onEnd = [&](TrackEntry&) { order.push_back("entry end"); };
  skel.onEnd = [&](TrackEntry&) { order.push_back("state end"); };
  // Hooked after Idle has started, so `order` holds no start for it; the fixture's journal took
  // that one.
  skel.onStart = [&](TrackEntry& e) { order.push_back("state start " + e.animationName); };
  run(3.f);
  EXPECT_EQ(order, (std::vector<std::string>(3, "entry complete")));
  EXPECT_FLOAT_EQ(idle->animationTime(), 0.f);
  EXPECT_FLOAT_EQ(idle->trackTime, 3.f);
  order.clear();
  skel.setAnimation(0, "Out", false);
  EXPECT_EQ(order, (std::vector<std::string>{"entry end", "state end", "state start Out"}));
}

TEST_F(SkeletonTest, SettingDropsTheQueueWithoutCallbacks) {
  skel.setAnimation(0, "Comic_01", false);
  skel.addAnimation(0, "Comic_02", false, 0.f);
  journal.clear();
  skel.setAnimation(0, "Idle", true);
  EXPECT_EQ(skel.queued(0), 0u);
  EXPECT_EQ(journal, (std::vector<std::string>{"end Comic_01 @0", "start Idle @0"}));
  // 3 s passes the 2 s mark at which the dropped Comic_02 would have followed Comic_01.
  run(3.f);
  EXPECT_EQ(skel.current(0)->animationName, "Idle");
}

TEST_F(SkeletonTest, CompletionCallbackMaySetTheNextAnimation) {
  TrackEntry* in = skel.setAnimation(0, "Out", false);
  // Replaces the entry while its completion is still being reported. Out must stay readable until
  // the skeleton-wide callback has run, as the journal takes its name there.
  in->onComplete = [&](TrackEntry&) { skel.setAnimation(0, "Idle", true); };
  journal.clear();
  run(1.f);
  // The entry's own callback runs first and replaces it; the skeleton-wide one still hears the completion.
  EXPECT_EQ(journal, (std::vector<std::string>{"end Out @0.5", "start Idle @0.5", "complete Out @0.5"}));
  EXPECT_EQ(skel.current(0)->animationName, "Idle");
  EXPECT_FLOAT_EQ(skel.current(0)->trackTime, 0.5f) << "the new entry starts with the next step";
}

TEST_F(SkeletonTest, ClearTrackEndsTheEntry) {
  skel.setAnimation(0, "Idle", true);
  skel.addAnimation(0, "Out", false, 0.f);
  journal.clear();
  skel.clearTrack(0);
  EXPECT_EQ(skel.current(0), nullptr);
  EXPECT_EQ(skel.queued(0), 0u);
  EXPECT_EQ(journal, (std::vector<std::string>{"end Idle @0"}));
  world.tick(1.f);
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(SkeletonTest, UnknownNamesAndBadTracksLeaveTheTrackUnchanged) {
  TrackEntry* idle = skel.setAnimation(0, "Idle", true);
  LogCapture log;
  EXPECT_EQ(skel.setAnimation(0, "Bostezo", true), nullptr);
  EXPECT_EQ(skel.addAnimation(0, "Bostezo", false, 0.f), nullptr);
  EXPECT_EQ(skel.setAnimation(-1, "Idle", true), nullptr);
  EXPECT_EQ(skel.current(0), idle);
  EXPECT_EQ(skel.queued(0), 0u);
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.contains("'Bostezo'"));
  EXPECT_TRUE(log.contains("track -1"));
}

// The scales multiply: 0.5 s x 0.5 for the world x 2 for the skeleton gives 0.5 s.
TEST_F(SkeletonTest, AdvancesOnScaledGameTime) {
  TrackEntry* e = skel.setAnimation(0, "Idle", true);
  skel.timeScale = 2.f;
  world.setTimeScale(0.5f);
  world.tick(0.5f);
  EXPECT_FLOAT_EQ(e->trackTime, 0.5f);
  e->timeScale = 0.f;
  world.tick(0.5f);
  EXPECT_FLOAT_EQ(e->trackTime, 0.5f);
  // The entry's scale goes back to 1 below, so only the disabled component can be holding the
  // time.
  skel.setEnabled(false);
  e->timeScale = 1.f;
  world.tick(0.5f);
  EXPECT_FLOAT_EQ(e->trackTime, 0.5f) << "a disabled graphic holds";
}

}  // namespace
}  // namespace engine
