#include "engine/routine.h"

#include <algorithm>
#include <array>
#include <new>

#include "engine/component.h"
#include "engine/free_list.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CORVALIN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CORVALIN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CORVALIN_POISON(p, n) ((void)(p), (void)(n))
#define CORVALIN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {
namespace {

// Routine frames by size class of 64 bytes up to 4 KiB; a freed frame goes on
// its class's list for the next routine of that class. Frames above the
// largest class come from the heap. A frame is never handed back: the lists
// only grow to the most frames alive at once. Routines run on the game's one
// thread, as the current World does.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;

struct FreeFrame {
  FreeFrame* next;
};

std::array<FreeFrame*, kFrameClasses> g_freeFrames{};

std::size_t frameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain - 1; }

// A few frames of each small class are made with the first scheduler, so the
// first routines of a kind, started in the first level's play, find their room.
constexpr std::size_t kReadyFrames = 4;
constexpr std::size_t kReadyUpTo = 512;

void makeReadyFrames() {
  static bool made = false;
  if (made) return;
  made = true;
  for (std::size_t c = 0; (c + 1) * kFrameGrain <= kReadyUpTo; ++c)
    for (std::size_t i = 0; i < kReadyFrames; ++i) {
      auto* frame = static_cast<FreeFrame*>(::operator new((c + 1) * kFrameGrain));
      frame->next = g_freeFrames[c];
      g_freeFrames[c] = frame;
      CORVALIN_POISON(frame + 1, (c + 1) * kFrameGrain - sizeof(FreeFrame));
    }
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = frameClass(size);
  if (c >= kFrameClasses) return ::operator new(size);
  FreeFrame*& head = g_freeFrames[c];
  if (!head) return ::operator new((c + 1) * kFrameGrain);
  FreeFrame* frame = head;
  CORVALIN_UNPOISON(frame + 1, (c + 1) * kFrameGrain - sizeof(FreeFrame));
  head = frame->next;
  return frame;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  const std::size_t c = frameClass(size);
  if (c >= kFrameClasses) {
    ::operator delete(p);
    return;
  }
  auto* frame = static_cast<FreeFrame*>(p);
  frame->next = g_freeFrames[c];
  g_freeFrames[c] = frame;
  // The link stays readable, so the leak checker still follows the list.
  CORVALIN_POISON(frame + 1, (c + 1) * kFrameGrain - sizeof(FreeFrame));
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    p.task->leaf = p.continuation;
    return p.continuation;
  }
  if (p.task) p.task->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& p = h_.promise();
  p.task = parent.promise().task;
  p.continuation = parent;
  p.task->leaf = h_;
  return h_;
}

RoutineScheduler::RoutineScheduler() {
  makeReadyFrames();
  // Tasks made up front, so a level's busiest frames do not grow the table;
  // the lowest free index goes first, as in a table grown one task at a time.
  constexpr std::uint32_t kInitialTasks = 256;
  tasks_.resize(kInitialTasks);
  order_.reserve(kInitialTasks);
  free_.reserve(kInitialTasks);
  for (std::uint32_t i = kInitialTasks; i > 0; --i) free_.push_back(i - 1);
}

RoutineScheduler::~RoutineScheduler() { stopAll(); }

void RoutineScheduler::reserve(std::size_t tasks) {
  const std::size_t had = tasks_.size();
  if (tasks <= had) return;
  order_.reserve(tasks);
  free_.reserve(tasks);
  tasks_.resize(tasks);
  addFreeUnder(free_, had, tasks);
}

RoutineHandle RoutineScheduler::start(Routine routine, Component* owner) {
  if (!routine.valid()) return {};
  // Ended tasks give their slots back before the table or the order grows.
  if (free_.empty() || order_.size() == order_.capacity()) compact();
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(tasks_.size());
    tasks_.emplace_back();
  }
  RoutineTask& t = tasks_[index];
  const std::uint32_t generation = t.generation + 1;
  t = RoutineTask{};
  t.generation = generation;
  t.index = index;
  t.scheduler = this;
  t.root = routine.release();
  t.leaf = t.root;
  t.owner = owner;
  if (owner) ++owner->routines_;
  t.live = true;
  ++live_;
  t.root.promise().task = &t;
  order_.push_back(&t);
  RoutineHandle handle{index, generation};
  resume(t);
  return handle;
}

void RoutineScheduler::resume(RoutineTask& t) {
  t.running = true;
  t.leaf.resume();
  t.running = false;
  if (t.finished || t.stopRequested) release(t);
  // Every wait is taken inside a step, so this sees each one.
  else if (t.wake == WakeKind::EndOfFrame)
    endOfFrameDue_ = true;
}

void RoutineScheduler::release(RoutineTask& t) {
  if (!t.live) return;
  if (t.running) {
    // Ends when its step returns; its owner may be freed before then.
    t.stopRequested = true;
    if (t.owner) --t.owner->routines_;
    t.owner = nullptr;
    return;
  }
  t.live = false;
  --live_;
  if (t.root) t.root.destroy();  // nested frames go with the awaiting frames
  t.root = {};
  t.leaf = {};
  if (t.owner) --t.owner->routines_;
  t.owner = nullptr;
  dirty_ = true;
}

RoutineTask* RoutineScheduler::lookup(RoutineHandle h) {
  if (!h || h.index >= tasks_.size()) return nullptr;
  RoutineTask& t = tasks_[h.index];
  return (t.live && t.generation == h.generation) ? &t : nullptr;
}

const RoutineTask* RoutineScheduler::lookup(RoutineHandle h) const {
  return const_cast<RoutineScheduler*>(this)->lookup(h);
}

void RoutineScheduler::stop(RoutineHandle h) {
  if (auto* t = lookup(h)) release(*t);
}

void RoutineScheduler::stopOwner(const Component* owner) {
  if (!owner || owner->routines_ == 0) return;
  // An ended routine's locals may start others: the order only grows meanwhile.
  const bool wasIterating = iterating_;
  iterating_ = true;
  const std::size_t n = order_.size();
  for (std::size_t k = 0; k < n; ++k) {
    RoutineTask& t = *order_[k];
    if (t.live && t.owner == owner) {
      release(t);
      if (owner->routines_ == 0) break;
    }
  }
  iterating_ = wasIterating;
}

void RoutineScheduler::stopAll() {
  const bool wasIterating = iterating_;
  iterating_ = true;
  for (std::size_t k = 0; k < order_.size(); ++k) release(*order_[k]);
  iterating_ = wasIterating;
  compact();
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
  const RoutineTask* t = lookup(h);
  return t && !t->stopRequested;
}

bool RoutineScheduler::ready(const RoutineTask& t, bool endOfFrame) const {
  if (!t.live || t.running) return false;
  if (endOfFrame) return t.wake == WakeKind::EndOfFrame;
  if (t.wake == WakeKind::EndOfFrame) return false;
  if (t.suspendFrame >= frame_) return false;  // suspended this frame
  switch (t.wake) {
    case WakeKind::NextFrame: return true;
    case WakeKind::GameTime: return gameTime_ >= t.wakeTime;
    case WakeKind::RealTime: return realTime_ >= t.wakeTime;
    case WakeKind::Until: return t.predicate(t.predicateContext);
    case WakeKind::Routine: return !isRunning(t.awaited);
    case WakeKind::EndOfFrame: return false;
  }
  return false;
}

void RoutineScheduler::resumeFrame() {
  const std::size_t n = order_.size();  // routines started meanwhile wait a frame
  iterating_ = true;
  for (std::size_t k = 0; k < n; ++k) {
    RoutineTask& t = *order_[k];
    if (ready(t, false)) resume(t);
  }
  iterating_ = false;
  compact();
}

void RoutineScheduler::resumeEndOfFrame() {
  if (!endOfFrameDue_) {
    compact();
    return;
  }
  endOfFrameDue_ = false;  // set again by each task that waits once more
  const std::size_t n = order_.size();
  iterating_ = true;
  for (std::size_t k = 0; k < n; ++k) {
    RoutineTask& t = *order_[k];
    if (ready(t, true))
      resume(t);
    else if (t.live && t.wake == WakeKind::EndOfFrame)
      endOfFrameDue_ = true;
  }
  iterating_ = false;
  compact();
}

void RoutineScheduler::compact() {
  if (!dirty_ || iterating_) return;
  dirty_ = false;
  auto end = std::remove_if(order_.begin(), order_.end(), [&](const RoutineTask* t) {
    if (t->live) return false;
    free_.push_back(t->index);
    return true;
  });
  order_.erase(end, order_.end());
}

}  // namespace engine
