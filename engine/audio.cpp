/*
 * Simulates playback without producing sound. The service owns the clips and a fixed ring of
 * one-shot records, where each new play takes the slot at head_ and overwrites the oldest once the
 * ring is full. Sources do not write to that ring: each advances its own playhead in update(),
 * reading the clip's length and the service's listener pause.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"

namespace engine {
namespace {
std::string_view lastSegment(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

// --- service -------------------------------------------------------------------

Audio::Audio(World& world) : world_(world) {}

// Registering a known path again changes the length in place, so pointers already handed out stay
// valid and see the new value.
const AudioClip* Audio::registerClip(std::string_view path, float lengthSeconds) {
  if (lengthSeconds < 0.f || std::isnan(lengthSeconds)) {
    log().warn("audio clip '{}' has length {}; using 0", path, lengthSeconds);
    lengthSeconds = 0.f;
  }
  for (auto& [p, c] : clips_)
    if (p == path) {
      c->length = lengthSeconds;
      return c.get();
    }
  // Each clip has its own allocation, so its address holds when the vector grows.
  clips_.emplace_back(std::string(path), std::make_unique<AudioClip>(AudioClip{std::string(lastSegment(path)), lengthSeconds}));
  const AudioClip* clip = clips_.back().second.get();
  // Every log slot can hold any registered name, so a play in a frame never allocates.
  if (clip->name.size() > logNameCapacity_) {
    logNameCapacity_ = clip->name.size();
    for (AudioPlay& slot : log_) slot.clip.reserve(logNameCapacity_);
  }
  return clip;
}

const AudioClip* Audio::loadClip(std::string_view path) const {
  for (const auto& [p, c] : clips_)
    if (p == path) return c.get();
  log().warn("audio clip not found: '{}'", path);
  return nullptr;
}

void Audio::playClipAtPoint(const AudioClip* clip, const glm::vec3& position, float volume) {
  if (!clip) {
    log().warn("one-shot without a clip at ({}, {}, {}); ignored", position.x, position.y, position.z);
    return;
  }
  AudioPlay& slot = log_[head_];
  slot.clip.assign(clip->name);
  slot.position = position;
  slot.volume = volume;
  slot.time = world_.timeAsDouble();
  head_ = (head_ + 1) % kLogCapacity;
  // After 257 plays head_ is 1, size_ stays at 256, slot 0 has been overwritten and playCount_ is
  // 257.
  size_ = std::min(size_ + 1, kLogCapacity);
  ++playCount_;
}

std::vector<AudioPlay> Audio::plays() const {
  std::vector<AudioPlay> out;
  out.reserve(size_);
  // The oldest entry lies size_ slots behind head_; adding the capacity first keeps the
  // subtraction from going below zero. With head_ 3 and size_ 3 it is slot 0, with a full ring
  // slot 3.
  const std::size_t first = (head_ + kLogCapacity - size_) % kLogCapacity;
  for (std::size_t i = 0; i < size_; ++i) out.push_back(log_[(first + i) % kLogCapacity]);
  return out;
}

const AudioPlay* Audio::lastPlay() const {
  // The pointer leads into the ring, so later plays can overwrite what it shows.
  return size_ == 0 ? nullptr : &log_[(head_ + kLogCapacity - 1) % kLogCapacity];
}

// Compares the name, not the path, so clips sharing a last segment are counted together.
std::size_t Audio::countPlays(std::string_view clipName) const {
  const std::size_t first = (head_ + kLogCapacity - size_) % kLogCapacity;
  std::size_t n = 0;
  for (std::size_t i = 0; i < size_; ++i)
    if (log_[(first + i) % kLogCapacity].clip == clipName) ++n;
  return n;
}

void Audio::clearLog() {
  head_ = 0;
  size_ = 0;
  playCount_ = 0;
}

void audioPlayClipAtPoint(const AudioClip* clip, const glm::vec3& position, float volume) {
  World::current().service<Audio>().playClipAtPoint(clip, position, volume);
}

// --- source --------------------------------------------------------------------

void AudioSource::setVolume(float v) { volume_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

void AudioSource::play() {
  if (!clip) {
    log().warn("audio source on '{}' played without a clip; ignored", gameObject().name());
    return;
  }
  playing_ = true;
  paused_ = false;
  time_ = 0.f;
  // Time starts counting with the next frame, not the rest of this one.
  skipFrame_ = world().inFrame() ? world().frameCount() : 0;
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.f;
}

void AudioSource::pause() {
  // Only a playing source can be paused, so paused_ implies playing_.
  if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::setTime(float seconds) {
  const float length = clip ? clip->length : 0.f;
  time_ = std::clamp(seconds, 0.f, length);
}

void AudioSource::onEnable() {
  // Runs on every enable, and onDisable has stopped the source, so it starts again from zero.
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::update() {
  if (!playing_ || paused_) return;
  if (skipFrame_ != 0 && skipFrame_ == world().frameCount()) return;
  // The listener's pause holds the playhead but leaves the source's own flags alone, so
  // isPlaying() stays true.
  if (const Audio* audio = world().findService<Audio>(); audio && audio->listener.pause) return;
  if (!clip) {
    stop();
    return;
  }
  time_ += world().deltaTime() * std::max(pitch, 0.f);
  if (time_ < clip->length) return;
  // fmod keeps the overshoot: 2.5 seconds in a 2 second clip continues at 0.5. A zero length would
  // give NaN, so such a source stops even when looping.
  if (loop && clip->length > 0.f) {
    time_ = std::fmod(time_, clip->length);
  } else {
    stop();
  }
}

}  // namespace engine
