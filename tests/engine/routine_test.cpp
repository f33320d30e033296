#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/hud/counting_allocator.h"

using namespace engine;

namespace {

struct Steps : Component {
  std::vector<std::string> log;
  float t() const { return world().time(); }

  Routine child() {
    log.push_back("child-start");
    co_await waitSeconds(0.2f);
    log.push_back("child-end");
  }
  Routine main() {
    log.push_back("0");
    co_await waitSeconds(0.5f);
    log.push_back("1");
    co_await nextFrame();
    log.push_back("2");
    co_await child();
    log.push_back("3");
  }
  Routine ticker(int* count) {
    for (;;) {
      ++*count;
      co_await nextFrame();
    }
  }
};

}  // namespace

// Holds `N` bytes across a wait, so its frame falls in a larger size class.
template <std::size_t N>
Routine holdingRoom(int* done) {
  std::array<char, N> room{};
  room[N - 1] = 1;
  co_await nextFrame();
  *done += room[N - 1];
}

struct Holder : Component {};

// A new process's first routines of a kind, a few alive at once in each of the
// small size classes, find frames made with the first scheduler: starting them
// in the first level's play makes no heap block. Run in a fresh process.
TEST(RoutineFrames, AProcesssFirstRoutinesOfAKindMakeNoHeapBlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        World w;
        auto& h = w.createObject("o").addComponent<Holder>();
        int done = 0;
        counting_allocator::begin();
        for (int i = 0; i < 4; ++i) {
          h.startCoroutine(holdingRoom<8>(&done));
          h.startCoroutine(holdingRoom<200>(&done));
          h.startCoroutine(holdingRoom<400>(&done));
        }
        const long long blocks = counting_allocator::end();
        w.tick(0.1f);
        std::fprintf(stderr, "blocks %lld, done %d\n", blocks, done);
        std::exit(blocks == 0 && done == 12 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "blocks 0, done 12");
}

TEST(Routines, StepsOnGameTimeUnderATimeScale) {
  World w;
  auto& s = w.createObject("o").addComponent<Steps>();
  w.setTimeScale(0.5f);
  s.startCoroutine(s.main());
  EXPECT_EQ(s.log, (std::vector<std::string>{"0"}));  // runs at once to the first wait
  // 0.5 game seconds at scale 0.5 and 0.1 s frames take 10 frames.
  int frames = 0;
  while (s.log.size() < 2 && frames < 100) {
    w.tick(0.1f);
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  w.tick(0.1f);
  EXPECT_EQ(s.log.back(), "child-start");  // "2" then the nested routine began
  for (int i = 0; i < 4; ++i) w.tick(0.1f);
  EXPECT_EQ(s.log.back(), "3");
}

TEST(Routines, StopOneStopAllAndEndWithOwner) {
  World w;
  auto& g = w.createObject("o");
  auto& s = g.addComponent<Steps>();
  int a = 0, b = 0;
  RoutineHandle ha = s.startCoroutine(s.ticker(&a));
  s.startCoroutine(s.ticker(&b));
  w.tick(0.1f);
  EXPECT_EQ(a, 2);
  s.stopCoroutine(ha);
  w.tick(0.1f);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  g.setActive(false);  // deactivation ends the owner's routines
  g.setActive(true);
  w.tick(0.1f);
  EXPECT_EQ(b, 3);
  s.startCoroutine(s.ticker(&b));
  w.destroyImmediate(&g);
  w.tick(0.1f);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(w.routines().liveCount(), 0u);
}

// Switching an object off ends its components' routines however the earlier
// ones of the same owners ended: by themselves, by handle, from inside, or with
// more than one routine to an owner; the routines of objects left on go on.
TEST(Routines, SwitchedOffOwnersEndTheirRoutinesWhateverEndedBefore) {
  World w;
  struct R : Component {
    Routine ticker(int* count) {
      for (;;) {
        ++*count;
        co_await nextFrame();
      }
    }
    Routine once(int* count) {
      ++*count;
      co_await nextFrame();
    }
    Routine stopsItself(int* count) {
      ++*count;
      stopAllCoroutines();
      co_await nextFrame();
      ++*count;
    }
  };
  GameObject& holder = w.createObject("holder");
  GameObject& other = w.createObject("other");
  std::vector<R*> off;  // under the holder
  std::vector<R*> on;
  for (int i = 0; i < 4; ++i) {
    GameObject& child = w.createObject("child");
    child.setParent(&holder);
    off.push_back(&child.addComponent<R>());
    on.push_back(&other.addComponent<R>());
  }
  std::array<int, 4> offTicks{}, onTicks{};
  int scratch = 0;
  // 0: a routine that ended by itself before its ticker started.
  off[0]->startCoroutine(off[0]->once(&scratch));
  // 1: two tickers; the other one is stopped by handle after this one started.
  RoutineHandle other1 = off[1]->startCoroutine(off[1]->ticker(&scratch));
  // 2: a routine that stopped its owner's routines from inside.
  off[2]->startCoroutine(off[2]->stopsItself(&scratch));
  // Owners of the object left on start in between.
  for (std::size_t i = 0; i < 4; ++i) on[i]->startCoroutine(on[i]->ticker(&onTicks[i]));
  w.tick(0.1f);
  for (std::size_t i = 0; i < 4; ++i) off[i]->startCoroutine(off[i]->ticker(&offTicks[i]));
  w.tick(0.1f);
  off[1]->stopCoroutine(other1);
  w.tick(0.1f);
  EXPECT_EQ(offTicks, (std::array<int, 4>{3, 3, 3, 3}));
  holder.setActive(false);
  const std::array<int, 4> onBefore = onTicks;
  for (int f = 0; f < 3; ++f) w.tick(0.1f);
  EXPECT_EQ(offTicks, (std::array<int, 4>{3, 3, 3, 3}));
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(onTicks[i], onBefore[i] + 3) << "owner " << i;
  EXPECT_EQ(w.routines().liveCount(), 4u);
}

TEST(Routines, ResumeInStartOrderAndNewOnesWaitAFrame) {
  World w;
  std::vector<int> order;
  struct R : Component {
    std::vector<int>* order;
    Routine tag(int id) {
      for (;;) {
        order->push_back(id);
        co_await nextFrame();
      }
    }
    Routine spawnLater() {
      co_await nextFrame();
      startCoroutine(tag(9));
      co_await nextFrame();
    }
  };
  auto& r = w.createObject("o").addComponent<R>();
  r.order = &order;
  r.startCoroutine(r.tag(1));
  r.startCoroutine(r.spawnLater());
  r.startCoroutine(r.tag(2));
  order.clear();
  w.tick(0.1f);
  // 9 ran at once when started, between 1 and 2, and not again this frame.
  EXPECT_EQ(order, (std::vector<int>{1, 9, 2}));
  order.clear();
  w.tick(0.1f);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 9}));
}

TEST(Routines, WaitUntilEndOfFrameAndWaitRoutine) {
  World w;
  struct R : Component {
    bool flag = false;
    std::vector<std::string> log;
    Routine waiter() {
      co_await waitUntil([this] { return flag; });
      log.push_back("flag");
    }
    Routine eof() {
      co_await endOfFrame();
      log.push_back("eof");
    }
    Routine outer(RoutineHandle h) {
      co_await waitRoutine(h);
      log.push_back("joined");
    }
    void lateUpdate() override { log.push_back("late"); }
  };
  auto& r = w.createObject("o").addComponent<R>();
  RoutineHandle h = r.startCoroutine(r.waiter());
  r.startCoroutine(r.outer(h));
  r.startCoroutine(r.eof());
  w.tick(0.1f);
  EXPECT_EQ(r.log, (std::vector<std::string>{"late", "eof"}));
  r.flag = true;
  r.log.clear();
  w.tick(0.1f);
  w.tick(0.1f);
  // A routine that waits on another goes on in the frame the other ends.
  EXPECT_EQ(r.log, (std::vector<std::string>{"flag", "joined", "late", "late"}));
}

// The end-of-frame walk runs only when some routine waits for it: a wait taken
// in a frame's step, by a nested routine, or again from inside that walk.
TEST(Routines, EndOfFrameWaitsRunHoweverTheyAreReached) {
  World w;
  struct R : Component {
    std::vector<std::string> log;
    Routine inner() {
      co_await endOfFrame();
      log.push_back("inner");
    }
    Routine later() {
      co_await nextFrame();
      co_await inner();
      log.push_back("later");
    }
    Routine everyEnd(int n) {
      for (int i = 0; i < n; ++i) {
        co_await endOfFrame();
        log.push_back("end" + std::to_string(i));
      }
    }
    void lateUpdate() override { log.push_back("late"); }
  };
  auto& r = w.createObject("o").addComponent<R>();
  w.tick(0.1f);  // none waits
  r.log.clear();
  r.startCoroutine(r.later());
  w.tick(0.1f);
  EXPECT_EQ(r.log, (std::vector<std::string>{"late", "inner", "later"}));
  w.tick(0.1f);
  r.log.clear();
  r.startCoroutine(r.everyEnd(3));
  for (int i = 0; i < 4; ++i) w.tick(0.1f);
  EXPECT_EQ(r.log, (std::vector<std::string>{"late", "end0", "late", "end1", "late", "end2", "late"}));
  EXPECT_EQ(w.routines().liveCount(), 0u);
}

TEST(Routines, StoppingItselfFromInsideIsSafe) {
  World w;
  struct R : Component {
    int steps = 0;
    Routine selfStop() {
      ++steps;
      co_await nextFrame();
      ++steps;
      stopAllCoroutines();
      co_await nextFrame();
      ++steps;
    }
  };
  auto& r = w.createObject("o").addComponent<R>();
  r.startCoroutine(r.selfStop());
  for (int i = 0; i < 3; ++i) w.tick(0.1f);
  EXPECT_EQ(r.steps, 2);
  EXPECT_EQ(w.routines().liveCount(), 0u);
}

// A routine's first step runs inside its start: stopping its owner's routines
// or switching its object off there ends it too, and a routine of the same
// object started afterwards runs on.
TEST(Routines, StoppedInItsFirstStepItEndsThere) {
  struct R : Component {
    bool switchOff = false;
    int steps = 0;
    Routine first() {
      ++steps;
      if (switchOff) {
        gameObject().setActive(false);
      } else {
        stopAllCoroutines();
      }
      co_await nextFrame();
      ++steps;
    }
  };
  for (bool switchOff : {false, true}) {
    SCOPED_TRACE(switchOff ? "object switched off" : "owner's routines stopped");
    World w;
    GameObject& g = w.createObject("o");
    auto& r = g.addComponent<R>();
    r.switchOff = switchOff;
    r.startCoroutine(r.first());
    g.setActive(true);
    int later = 0;
    auto& other = g.addComponent<Steps>();
    other.startCoroutine(other.ticker(&later));
    for (int i = 0; i < 3; ++i) w.tick(0.1f);
    EXPECT_EQ(r.steps, 1);
    EXPECT_EQ(later, 4);
    EXPECT_EQ(w.routines().liveCount(), 1u);
  }
}

// Routine frames are recycled as routines end: routines alive at the same time
// keep their own locals, whatever order they end in and whatever their size
// (the last size is above any recycled size).
namespace {
struct Sized : Component {
  template <std::size_t N>
  Routine hold(int seed, int frames, int* result) {
    std::array<int, N> locals{};
    for (std::size_t i = 0; i < N; ++i) locals[i] = seed + static_cast<int>(i);
    for (int f = 0; f < frames; ++f) co_await nextFrame();
    bool intact = true;
    for (std::size_t i = 0; i < N; ++i) intact = intact && locals[i] == seed + static_cast<int>(i);
    *result = intact ? 1 : 0;
  }
};
}  // namespace

TEST(Routines, LiveRoutinesKeepTheirOwnLocalsWhileFramesAreRecycled) {
  World w;
  auto& s = w.createObject("o").addComponent<Sized>();
  constexpr int kRounds = 6;
  constexpr int kPerRound = 6;
  std::array<int, kRounds * kPerRound> results;
  results.fill(-1);
  for (int round = 0; round < kRounds; ++round) {
    for (int k = 0; k < kPerRound; ++k) {
      const int i = round * kPerRound + k;
      const int frames = (round * 7 + k * 3) % 5 + 1;  // mixed lifetimes, so frames free out of order
      int* out = &results[static_cast<std::size_t>(i)];
      switch (k % 3) {
        case 0: s.startCoroutine(s.hold<2>(i * 1000, frames, out)); break;
        case 1: s.startCoroutine(s.hold<300>(i * 1000, frames, out)); break;
        default: s.startCoroutine(s.hold<3000>(i * 1000, frames, out)); break;
      }
    }
    w.tick(0.016f);
  }
  for (int f = 0; f < 6; ++f) w.tick(0.016f);
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], 1) << "routine " << i;
  EXPECT_EQ(w.routines().liveCount(), 0u);
}

// A frame that switches hundreds of owners off and starts as many routines
// again (a tower's blocks breaking at the end of a level): the new routines
// take the places of the ended ones, so the table does not grow, and they
// resume in the order they were started, not the order of those places.
namespace {
struct Logged : Component {
  Routine logEachFrame(std::vector<int>* log, int id) {
    for (;;) {
      co_await nextFrame();
      log->push_back(id);
    }
  }
};
}  // namespace

TEST(Routines, RoutinesStartedWhereManyEndedResumeInStartOrderAndMakeNoHeapBlock) {
  World w;
  constexpr int kOwners = 300;  // more than the table's first size
  std::vector<GameObject*> objects;
  std::vector<Logged*> owners;
  for (int i = 0; i < kOwners; ++i) {
    objects.push_back(&w.createObject("o"));
    owners.push_back(&objects.back()->addComponent<Logged>());
  }
  std::vector<int> log;
  log.reserve(4 * kOwners);
  auto switchOffAndRestart = [&](int base) {
    for (GameObject* g : objects) g->setActive(false);
    for (GameObject* g : objects) g->setActive(true);
    for (int i = kOwners - 1; i >= 0; --i) {
      Logged* o = owners[static_cast<std::size_t>(i)];
      o->startCoroutine(o->logEachFrame(&log, base + i));
    }
  };
  switchOffAndRestart(0);
  w.tick(0.1f);
  switchOffAndRestart(1000);  // every list at its size
  w.tick(0.1f);
  log.clear();

  counting_allocator::begin();
  switchOffAndRestart(2000);
  switchOffAndRestart(3000);  // twice in one frame: the second finds every place taken
  const long long blocks = counting_allocator::end();
  w.tick(0.1f);

  EXPECT_EQ(blocks, 0);
  std::vector<int> expected;
  for (int i = kOwners - 1; i >= 0; --i) expected.push_back(3000 + i);
  EXPECT_EQ(log, expected);
  EXPECT_EQ(w.routines().liveCount(), static_cast<std::size_t>(kOwners));
}

// A routine that destroys its own object at once ends when it next waits, and
// the component that takes the freed place (here made in the same step) keeps
// its own routines: switching it off ends them, and the count comes back to 0.
namespace {
struct Replacing : Component {
  Routine replaceSelf(World* w, int* ticks) {
    co_await nextFrame();
    GameObject& next = w->createObject("next");
    w->destroyImmediate(&gameObject());  // `this` is gone from here on
    auto& fresh = next.addComponent<Replacing>();
    fresh.startCoroutine(fresh.tick(ticks));
    co_await nextFrame();
    ++*ticks;  // never reached
  }
  Routine tick(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await nextFrame();
    }
  }
};
}  // namespace

TEST(Routines, ARoutineThatDestroysItsOwnObjectLeavesTheNextOwnerItsRoutines) {
  World w;
  auto& first = w.createObject("first").addComponent<Replacing>();
  int ticks = 0;
  first.startCoroutine(first.replaceSelf(&w, &ticks));
  w.tick(0.1f);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(w.routines().liveCount(), 1u);
  GameObject* next = w.find("next");
  ASSERT_NE(next, nullptr);
  next->setActive(false);
  for (int i = 0; i < 3; ++i) w.tick(0.1f);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(w.routines().liveCount(), 0u);
}

// Ending a routine runs its locals' destructors, which may start routines of
// other objects (here with every task of the table in use, so a start must
// find room): every routine of the object switched off still ends.
namespace {
struct Handing : Component {
  struct HandOn {
    Handing* to;
    int* ticks;
    ~HandOn() { to->startCoroutine(to->tick(ticks)); }
  };
  Routine tickHandingOn(int* ticks, Handing* to, int* theirs) {
    HandOn last{to, theirs};
    for (;;) {
      ++*ticks;
      co_await nextFrame();
    }
  }
  Routine tick(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await nextFrame();
    }
  }
};
}  // namespace

TEST(Routines, RoutinesStartedWhileAnObjectIsSwitchedOffLeaveNoneOfItsOwnRunning) {
  World w;
  GameObject& off = w.createObject("off");
  auto& from = off.addComponent<Handing>();
  auto& to = w.createObject("on").addComponent<Handing>();
  constexpr int kRoutines = 300;  // more than the table's first size
  int offTicks = 0, onTicks = 0;
  for (int i = 0; i < kRoutines; ++i) from.startCoroutine(from.tickHandingOn(&offTicks, &to, &onTicks));
  w.tick(0.1f);
  off.setActive(false);
  offTicks = onTicks = 0;
  for (int i = 0; i < 3; ++i) w.tick(0.1f);
  EXPECT_EQ(offTicks, 0);
  EXPECT_EQ(onTicks, 3 * kRoutines);
  EXPECT_EQ(w.routines().liveCount(), static_cast<std::size_t>(kRoutines));
}
