#pragma once
// A model of a 2D skeletal-animation player: named animations with durations,
// played on numbered tracks. Each track has a current entry and a queue; a
// queued entry starts `delay` seconds after the entry before it started (a
// delay <= 0 counts back from the end of that entry's animation). Nothing is
// drawn; the model keeps entries, their times and raises their callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

struct TrackEntry;
using TrackEntryCallback = std::function<void(TrackEntry&)>;

/// One animation played or queued on a track. Valid until its end callback has
/// run (it is replaced, cleared, or the next queued entry starts).
struct TrackEntry {
  int track = 0;
  std::string animationName;
  float animationDuration = 0.f;  ///< seconds of one play
  bool loop = false;
  float timeScale = 1.f;
  float trackTime = 0.f;  ///< seconds played, growing across loops
  /// Current entry: seconds still to wait before it plays. Queued entry: the
  /// previous entry's track time at which it starts.
  float delay = 0.f;

  TrackEntryCallback onStart;
  TrackEntryCallback onComplete;  ///< at the end of each play (every loop)
  TrackEntryCallback onEnd;

  /// The time within the current play.
  float animationTime() const;
  bool isComplete() const { return trackTime >= animationDuration; }

 private:
  friend class SkeletonAnimation;
  std::uint32_t serial_ = 0;  ///< 0 while free
  bool ended_ = false;
  bool completed_ = false;  ///< a single play has raised its completion
};

class SkeletonAnimation final : public Component {
 public:
  /// The interface-layer variant of the graphic; plays the same way.
  bool ui = false;
  /// Multiplies game time for every track.
  float timeScale = 1.f;

  /// Callbacks for every entry, after the entry's own.
  TrackEntryCallback onStart;
  TrackEntryCallback onComplete;
  TrackEntryCallback onEnd;

  /// Declares an animation of the skeleton data.
  void addAnimation(std::string name, float durationSeconds);
  bool hasAnimation(std::string_view name) const;
  /// Negative when unknown.
  float animationDuration(std::string_view name) const;

  /// Replaces what the track plays (the queue is dropped). Null, with a log
  /// line, for an unknown name; the track is then unchanged.
  TrackEntry* setAnimation(int track, std::string_view name, bool loop);
  /// Queues after the last entry of the track; on an empty track it plays
  /// after `delay` seconds.
  TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
  TrackEntry* current(int track) const;
  /// Entries waiting behind the current one.
  std::size_t queued(int track) const;
  void clearTrack(int track);
  void clearTracks();
  /// Makes room for plays on tracks 0..`track` with `entries` played or queued
  /// at once, so those plays make no heap block.
  void reserve(int track, std::size_t entries);

  /// Advances every track by `seconds` (already multiplied by timeScale).
  void advance(float seconds);

  void update() override;
  void onDestroy() override;

 private:
  struct Animation {
    std::string name;
    float duration;
  };
  struct Track {
    TrackEntry* current = nullptr;
    std::vector<TrackEntry*> queue;  ///< front first
  };

  const Animation* find(std::string_view name) const;
  Track* trackFor(int track, const char* operation);
  TrackEntry* acquire(int track, const Animation& a, bool loop);
  void release(TrackEntry* e);
  void dropQueue(Track& t);
  /// Ends the current entry and starts `next` (may be null); false when a
  /// callback changed the track.
  bool replaceCurrent(int track, TrackEntry* next);
  void advanceTrack(int track, float seconds);
  /// Moves the entry's time on and raises its completion; false when a callback changed the track.
  bool advanceEntry(int track, TrackEntry& e, float seconds);
  void raise(TrackEntry& e, TrackEntryCallback TrackEntry::*entryCb, TrackEntryCallback SkeletonAnimation::*stateCb);

  bool alive(const TrackEntry* e, std::uint32_t serial) const { return e && e->serial_ == serial && !e->ended_; }

  std::vector<Animation> animations_;
  std::vector<Track> tracks_;
  std::vector<std::unique_ptr<TrackEntry>> entries_;  ///< every entry made, in use or free
  std::vector<TrackEntry*> free_;
  std::vector<TrackEntry*> retired_;  ///< ended inside a callback; freed once callbacks return
  int callbackDepth_ = 0;
  std::uint32_t nextSerial_ = 1;
};

}  // namespace engine
