#pragma once
// Step routines: C++20 coroutines resumed by the frame loop on game time.
//
//   Routine Foo::blink() {
//     co_await waitSeconds(0.5f);   // game seconds (time-scaled)
//     co_await nextFrame();
//     co_await child();             // runs a nested routine to its end
//   }
//   startCoroutine(blink());
//
// A started routine runs at once up to its first wait. Waiting routines resume
// once per frame, after the components' update, in the order they were started.
// A routine started during a frame first resumes on the next one.
#include <cstddef>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;
struct RoutineTask;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    Handle continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames come from a pool of size classes, so starting a routine in a
    // steady frame makes no heap allocation once its class has been used.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it as a nested step of the caller.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

/// Identifies a started routine; stays safe to use after it ended.
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

enum class WakeKind : std::uint8_t { NextFrame, GameTime, RealTime, EndOfFrame, Until, Routine };

struct RoutineTask {
  // What each frame's walk reads comes first, side by side.
  bool live = false;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
  WakeKind wake = WakeKind::NextFrame;
  std::uint32_t index = 0;  ///< its place in the scheduler's table
  std::uint32_t generation = 0;
  std::uint64_t suspendFrame = 0;
  double wakeTime = 0;
  RoutineScheduler* scheduler = nullptr;
  Routine::Handle root;
  Routine::Handle leaf;  ///< the innermost routine that is waiting
  Component* owner = nullptr;
  bool (*predicate)(void*) = nullptr;
  void* predicateContext = nullptr;
  RoutineHandle awaited;
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  RoutineHandle start(Routine routine, Component* owner = nullptr);
  void stop(RoutineHandle handle);
  void stopOwner(const Component* owner);
  void stopAll();
  bool isRunning(RoutineHandle handle) const;
  std::size_t liveCount() const { return live_; }

  /// Advances the clocks the waits compare against.
  void setClock(double gameTime, double realTime, std::uint64_t frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;
  }
  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }
  std::uint64_t frame() const { return frame_; }

  /// Room for this many routines at once up front; the new tasks are handed
  /// out in the order the table would have grown to them.
  void reserve(std::size_t tasks);

  void resumeFrame();       ///< every wait but end-of-frame
  void resumeEndOfFrame();  ///< end-of-frame waits

 private:
  friend class Routine;
  void resume(RoutineTask& task);
  void release(RoutineTask& task);
  void compact();
  RoutineTask* lookup(RoutineHandle h);
  const RoutineTask* lookup(RoutineHandle h) const;
  bool ready(const RoutineTask& t, bool endOfFrame) const;

  std::deque<RoutineTask> tasks_;
  std::vector<std::uint32_t> free_;
  /// Tasks in start order: the live ones, and ended ones until the next
  /// compaction (a frame that ends hundreds of routines walks it once). Held
  /// by address: the walks run over every task each frame.
  std::vector<RoutineTask*> order_;
  std::size_t live_ = 0;
  /// Some task may wait for the end of the frame; without one that walk is skipped.
  bool endOfFrameDue_ = false;
  double gameTime_ = 0;
  double realTime_ = 0;
  std::uint64_t frame_ = 0;
  bool dirty_ = false;
  bool iterating_ = false;
};

namespace detail {
template <class Self>
inline RoutineTask& suspendOn(std::coroutine_handle<Routine::promise_type> h, WakeKind kind) {
  RoutineTask& t = *h.promise().task;
  t.leaf = h;
  t.wake = kind;
  t.suspendFrame = t.scheduler->frame();
  return t;
}
}  // namespace detail

/// Waits this many seconds of game time (scaled by the time scale).
struct waitSeconds {
  float seconds;
  explicit waitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    auto& t = detail::suspendOn<waitSeconds>(h, WakeKind::GameTime);
    t.wakeTime = t.scheduler->gameTime() + seconds;
  }
  void await_resume() const noexcept {}
};

/// Waits this many seconds of unscaled time.
struct waitSecondsRealtime {
  float seconds;
  explicit waitSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    auto& t = detail::suspendOn<waitSecondsRealtime>(h, WakeKind::RealTime);
    t.wakeTime = t.scheduler->realTime() + seconds;
  }
  void await_resume() const noexcept {}
};

/// Resumes on the next frame.
struct nextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { detail::suspendOn<nextFrame>(h, WakeKind::NextFrame); }
  void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after every late update.
struct endOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { detail::suspendOn<endOfFrame>(h, WakeKind::EndOfFrame); }
  void await_resume() const noexcept {}
};

/// Resumes on the first frame the condition holds (checked once per frame).
template <class F>
struct waitUntil {
  F condition;
  explicit waitUntil(F f) : condition(std::move(f)) {}
  bool await_ready() { return condition(); }
  void await_suspend(Routine::Handle h) noexcept {
    auto& t = detail::suspendOn<waitUntil>(h, WakeKind::Until);
    t.predicate = [](void* self) { return static_cast<waitUntil*>(self)->condition(); };
    t.predicateContext = this;
  }
  void await_resume() const noexcept {}
};
template <class F>
waitUntil(F) -> waitUntil<F>;

/// Waits for a routine started separately to end.
struct waitRoutine {
  RoutineHandle handle;
  explicit waitRoutine(RoutineHandle h) : handle(h) {}
  bool await_ready() const noexcept { return !handle; }
  void await_suspend(Routine::Handle h) noexcept {
    auto& t = detail::suspendOn<waitRoutine>(h, WakeKind::Routine);
    t.awaited = handle;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
