/*
 * Plays named animations on numbered tracks, tracking only time and events. Each track has one
 * current entry and a queue; update feeds scaled time through advance to advanceTrack, which moves
 * the current entry on and promotes queued ones when their delay is reached. Start, complete and
 * end callbacks may call back into the component, so code that raises one must check afterwards
 * that its entry is still alive and current. Entries are pooled: entries_ owns them, free_ lists
 * the reusable ones, and retired_ holds those ended during a callback until the outermost callback
 * returns.
 */
#include "engine/skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {
// Tracks a skeleton may use; a higher index is a caller's bug, not a need.
constexpr int kMaxTracks = 32;
constexpr int kMaxStartsPerStep = 64;
}  // namespace

// With a duration of 2 and a trackTime of 5, a looping entry gives 1 and a non-looping one holds
// at 2. The zero check also keeps fmod from dividing by zero.
float TrackEntry::animationTime() const {
  if (animationDuration <= 0.f) return 0.f;
  if (!loop) return std::min(trackTime, animationDuration);
  return std::fmod(trackTime, animationDuration);
}

// Declaring a name again changes its duration for later entries only; existing entries hold their
// own copy.
void SkeletonAnimation::addAnimation(std::string name, float durationSeconds) {
  if (durationSeconds < 0.f) {
    log().warn("skeleton animation '{}' has negative duration {}; using 0", name, durationSeconds);
    durationSeconds = 0.f;
  }
  for (auto& a : animations_)
    if (a.name == name) {
      a.duration = durationSeconds;
      return;
    }
  animations_.push_back({std::move(name), durationSeconds});
}

const SkeletonAnimation::Animation* SkeletonAnimation::find(std::string_view name) const {
  for (const auto& a : animations_)
    if (a.name == name) return &a;
  return nullptr;
}

bool SkeletonAnimation::hasAnimation(std::string_view name) const { return find(name) != nullptr; }

// Declared durations are never negative, so -1 can only mean an unknown name.
float SkeletonAnimation::animationDuration(std::string_view name) const {
  const Animation* a = find(name);
  return a ? a->duration : -1.f;
}

// Creates every track up to the requested one, so asking for track 5 first makes six. The resize
// may move the tracks, which invalidates Track pointers obtained earlier.
SkeletonAnimation::Track* SkeletonAnimation::trackFor(int track, const char* operation) {
  if (track < 0 || track >= kMaxTracks) {
    log().warn("skeleton on '{}': {} on track {} (tracks are 0..{}); ignored", gameObject().name(), operation, track,
               kMaxTracks - 1);
    return nullptr;
  }
  if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track) + 1);
  return &tracks_[static_cast<std::size_t>(track)];
}

// Queue room is set aside on each existing track, but the entry count is a total shared by all of
// them, not an amount per track.
void SkeletonAnimation::reserve(int track, std::size_t entries) {
  if (!trackFor(track, "reserve")) return;
  for (Track& t : tracks_) t.queue.reserve(entries);
  entries_.reserve(entries);
  free_.reserve(entries);
  retired_.reserve(entries);
  // Room for any declared name, kept when an entry is taken again.
  std::size_t longest = 0;
  for (const Animation& a : animations_) longest = std::max(longest, a.name.size());
  while (entries_.size() < entries) {
    entries_.push_back(std::make_unique<TrackEntry>());
    entries_.back()->animationName.reserve(longest);
    free_.push_back(entries_.back().get());
  }
}

TrackEntry* SkeletonAnimation::acquire(int track, const Animation& a, bool loop) {
  TrackEntry* e;
  if (!free_.empty()) {
    e = free_.back();
    free_.pop_back();
  } else {
    entries_.push_back(std::make_unique<TrackEntry>());
    e = entries_.back().get();
  }
  *e = TrackEntry{};
  e->track = track;
  e->animationName = a.name;
  e->animationDuration = a.duration;
  e->loop = loop;
  // A fresh serial on each use lets a holder of an old pointer tell that the entry has since been
  // reused.
  e->serial_ = nextSerial_++;
  return e;
}

// Outside callbacks the entry becomes reusable at once; inside one it waits in retired_, so its
// memory is not handed to a new animation while a caller still reads it.
void SkeletonAnimation::release(TrackEntry* e) {
  e->ended_ = true;
  // A callback up the stack may still hold the entry.
  if (callbackDepth_ > 0) {
    retired_.push_back(e);
    return;
  }
  e->serial_ = 0;
  free_.push_back(e);
}

void SkeletonAnimation::dropQueue(Track& t) {
  // Queued entries never started, so they get no end callback.
  for (TrackEntry* e : t.queue) release(e);
  t.queue.clear();
}

// Runs the entry's own callback, then the component's. The entry stays readable for the second
// even if the first ended it, because callbackDepth_ is above zero and release only retires it.
void SkeletonAnimation::raise(TrackEntry& e, TrackEntryCallback TrackEntry::*entryCb,
                              TrackEntryCallback SkeletonAnimation::*stateCb) {
  ++callbackDepth_;
  // Copies: a callback may replace the callbacks it is called from.
  if (TrackEntryCallback cb = e.*entryCb) cb(e);
  if (TrackEntryCallback cb = this->*stateCb) cb(e);
  if (--callbackDepth_ > 0) return;
  for (TrackEntry* r : retired_) {
    r->serial_ = 0;
    free_.push_back(r);
  }
  retired_.clear();
}

// Returns true only if next is still in place after the callbacks; on false the caller must stop
// using it.
bool SkeletonAnimation::replaceCurrent(int track, TrackEntry* next) {
  const auto i = static_cast<std::size_t>(track);
  TrackEntry* old = tracks_[i].current;
  const std::uint32_t nextSerial = next ? next->serial_ : 0;
  // Installed before onEnd runs, so a callback that sets this track again ends next rather than
  // ending old a second time. The track is indexed afresh after each callback because tracks_ may
  // have grown.
  tracks_[i].current = next;
  if (old) {
    raise(*old, &TrackEntry::onEnd, &SkeletonAnimation::onEnd);
    release(old);
  }
  if (tracks_[i].current != next || (next && !alive(next, nextSerial))) return false;
  if (!next) return true;
  raise(*next, &TrackEntry::onStart, &SkeletonAnimation::onStart);
  return tracks_[i].current == next && alive(next, nextSerial);
}

TrackEntry* SkeletonAnimation::setAnimation(int track, std::string_view name, bool loop) {
  const Animation* a = find(name);
  if (!a) {
    log().warn("skeleton on '{}': unknown animation '{}'; track {} unchanged", gameObject().name(), name, track);
    return nullptr;
  }
  Track* t = trackFor(track, "setAnimation");
  if (!t) return nullptr;
  dropQueue(*t);
  TrackEntry* e = acquire(track, *a, loop);
  // Remembered before any callback runs: onEnd or onStart may replace this entry, and the caller
  // then gets null instead of a stale pointer.
  const std::uint32_t serial = e->serial_;
  replaceCurrent(track, e);
  return alive(e, serial) ? e : nullptr;
}

TrackEntry* SkeletonAnimation::addAnimation(int track, std::string_view name, bool loop, float delay) {
  const Animation* a = find(name);
  if (!a) {
    log().warn("skeleton on '{}': unknown animation '{}'; track {} unchanged", gameObject().name(), name, track);
    return nullptr;
  }
  Track* t = trackFor(track, "addAnimation");
  if (!t) return nullptr;
  TrackEntry* e = acquire(track, *a, loop);
  const std::uint32_t serial = e->serial_;
  if (!t->current) {
    e->delay = std::max(delay, 0.f);
    replaceCurrent(track, e);
    return alive(e, serial) ? e : nullptr;
  }
  const TrackEntry* last = t->queue.empty() ? t->current : t->queue.back();
  // The delay is measured on the track time of the entry before it. A positive value is used as
  // given; otherwise it counts from that entry's end, so a duration of 1 with delay -0.2 starts
  // this one at 0.8.
  e->delay = delay > 0.f ? delay : std::max(last->animationDuration + delay, 0.f);
  t->queue.push_back(e);
  return e;
}

TrackEntry* SkeletonAnimation::current(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<std::size_t>(track)].current;
}

std::size_t SkeletonAnimation::queued(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return 0;
  return tracks_[static_cast<std::size_t>(track)].queue.size();
}

// The queue goes first, so anything an onEnd callback adds survives the clear.
void SkeletonAnimation::clearTrack(int track) {
  if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
  dropQueue(tracks_[static_cast<std::size_t>(track)]);
  replaceCurrent(track, nullptr);
}

void SkeletonAnimation::clearTracks() {
  for (std::size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
}

bool SkeletonAnimation::advanceEntry(int track, TrackEntry& e, float seconds) {
  const float t0 = e.trackTime;
  const float t1 = t0 + std::max(seconds, 0.f);
  e.trackTime = t1;
  const float d = e.animationDuration;
  bool completes;
  if (e.loop && d > 0.f) {
    // At most once per step, however many loops the step spans.
    completes = std::floor(t1 / d) > std::floor(t0 / d);
  } else {
    // A non-looping entry completes once, and so does a looping one of zero length, which has no
    // loop boundary to cross.
    completes = !e.completed_ && t1 >= d;
    if (completes) e.completed_ = true;
  }
  if (!completes) return true;
  const std::uint32_t serial = e.serial_;
  raise(e, &TrackEntry::onComplete, &SkeletonAnimation::onComplete);
  return alive(&e, serial) && tracks_[static_cast<std::size_t>(track)].current == &e;
}

void SkeletonAnimation::advanceTrack(int track, float seconds) {
  const auto i = static_cast<std::size_t>(track);
  TrackEntry* e = tracks_[i].current;
  if (!e) return;
  float d = seconds * e->timeScale;
  if (e->delay > 0.f) {
    e->delay -= d;
    if (e->delay > 0.f) return;
    // Time left after the delay is played: a delay of 0.05 with a step of 0.2 leaves 0.15.
    d = -e->delay;
    e->delay = 0.f;
  }
  // Each pass starts at most one queued entry; a callback may queue more, so
  // zero-length entries that queue themselves are cut off.
  for (int pass = 0;; ++pass) {
    if (pass == kMaxStartsPerStep) {
      log().warn("skeleton on '{}': more than {} entries started on track {} in one step; the rest wait",
                 gameObject().name(), kMaxStartsPerStep, track);
      return;
    }
    TrackEntry* next = tracks_[i].queue.empty() ? nullptr : tracks_[i].queue.front();
    if (!next || e->trackTime + d < next->delay) {
      advanceEntry(track, *e, d);
      return;
    }
    // Advances only up to the handover and carries the rest over. At track time 0.9 with a step of
    // 0.3 and a next delay of 1, the current entry gets 0.1 and the next one 0.2.
    const float step = std::max(next->delay - e->trackTime, 0.f);
    if (!advanceEntry(track, *e, step)) return;
    d = std::max(d - step, 0.f);
    auto& queue = tracks_[i].queue;
    if (queue.empty() || queue.front() != next) return;  // a callback changed the queue
    queue.erase(queue.begin());
    // The wait is already served; left in place, the delay would hold the entry back again as the
    // current one.
    next->delay = 0.f;
    if (!replaceCurrent(track, next)) return;
    e = next;
  }
}

void SkeletonAnimation::advance(float seconds) {
  // The size is read on each pass, so a track created by a callback is advanced in the same step.
  for (std::size_t i = 0; i < tracks_.size(); ++i) advanceTrack(static_cast<int>(i), seconds);
}

void SkeletonAnimation::update() { advance(world().deltaTime() * timeScale); }

// Ends playback without raising onEnd. The entries are freed here, so TrackEntry pointers handed
// out earlier must not be used afterwards.
void SkeletonAnimation::onDestroy() {
  for (auto& t : tracks_) {
    t.current = nullptr;
    t.queue.clear();
  }
  free_.clear();
  entries_.clear();
}

}  // namespace engine
