#pragma once
// Recorded audio: nothing is sounded. Clips are registered by path with a
// length; sources keep their play state on game time; one-shots at a point are
// appended to a bounded log that tests read. The listener's pause and volume
// are global, kept on the Audio service.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

struct AudioClip {
  std::string name;    ///< last path segment
  float length = 0.f;  ///< seconds at pitch 1
};

/// One play of a clip as a one-shot at a point.
struct AudioPlay {
  std::string clip;
  glm::vec3 position{0.f};
  float volume = 1.f;
  double time = 0.0;  ///< game seconds when it started
};

/// The global listener: `pause` holds every source; `volume` scales all output.
struct AudioListener {
  bool pause = false;
  float volume = 1.f;  ///< 0..1
};

class Audio : public Service {
 public:
  /// Plays kept in the log; older ones are dropped.
  static constexpr std::size_t kLogCapacity = 256;

  explicit Audio(World& world);

  /// Adds or replaces a clip; the returned clip lives as long as the service.
  const AudioClip* registerClip(std::string_view path, float lengthSeconds);
  /// Null, with a log line, when no clip is registered under the path.
  const AudioClip* loadClip(std::string_view path) const;

  /// A one-shot at a world position; one-shots may overlap.
  void playClipAtPoint(const AudioClip* clip, const glm::vec3& position, float volume = 1.f);

  AudioListener listener;

  /// The logged plays, oldest first.
  std::vector<AudioPlay> plays() const;
  const AudioPlay* lastPlay() const;
  /// Every play since the start or the last clear, including those dropped from the log.
  std::uint64_t playCount() const { return playCount_; }
  /// Plays of one clip still in the log.
  std::size_t countPlays(std::string_view clipName) const;
  void clearLog();

 private:
  World& world_;
  std::vector<std::pair<std::string, std::unique_ptr<AudioClip>>> clips_;
  std::array<AudioPlay, kLogCapacity> log_;
  std::size_t head_ = 0;  ///< slot of the next play
  std::size_t size_ = 0;
  std::uint64_t playCount_ = 0;
  std::size_t logNameCapacity_ = 0;  ///< the longest registered clip name
};

/// A one-shot through the current world's Audio service.
void audioPlayClipAtPoint(const AudioClip* clip, const glm::vec3& position, float volume = 1.f);

class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  float pitch = 1.f;  ///< playback rate; <= 0 holds the playhead
  bool loop = false;
  bool mute = false;  ///< plays on, silently
  bool playOnAwake = true;

  float volume() const { return volume_; }
  void setVolume(float v);  ///< clamped to 0..1

  /// Restarts the clip from its beginning; logged and ignored without a clip.
  void play();
  void stop();
  /// Holds the playhead; play() restarts, unPause() resumes.
  void pause();
  void unPause();
  /// Until the clip's length over the pitch has passed on game time, it is
  /// stopped, or paused; a looping source plays until stopped.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  /// Seconds into the clip.
  float time() const { return time_; }
  void setTime(float seconds);

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  float volume_ = 1.f;
  float time_ = 0.f;
  bool playing_ = false;
  bool paused_ = false;
  std::uint64_t skipFrame_ = 0;  ///< the frame play() was called in, which does not count
};

}  // namespace engine
