/*
 * Mixes a fixed table of voices into stereo float output. The caller's thread fills the table in
 * sync, which prepares the clips first, then takes the device lock to start one-shots and match
 * voices to sources. SDL's audio thread reads the same table through callback and mix, advancing
 * positions and retiring finished one-shots. The clip cache and the play counter stay on the
 * caller's side and need no lock.
 */
#include "app/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/synth.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/world.h"

namespace app {
namespace {

constexpr int kRate = 44100;
constexpr int kMaxVoices = 48;
// A one-shot heard with no length known (its clip has no source) lasts this long.
constexpr float kOneShotSeconds = 0.5f;
// A source's voice is moved to the source's time when they drift this far apart.
constexpr double kResyncSeconds = 0.1;

// One slot of the mixer. `used` claims the slot, while `running` lets mix advance it, so a paused
// source keeps its slot and position with `running` false.
struct Voice {
  std::shared_ptr<const SynthClip> clip;
  double position = 0.0;  ///< in the clip's samples
  double rate = 1.0;      ///< clip samples per output sample
  float gain = 1.f;
  bool loops = false;
  bool running = false;
  std::uint64_t source = 0;  ///< the source's handle; 0 for a one-shot
  bool used = false;
};

std::uint64_t handleOf(const engine::AudioSource& s) {
  // Slot in the high half, generation in the low: a reused slot with a new generation gets a
  // different key.
  return (static_cast<std::uint64_t>(s.slot()) << 32) | s.generation();
}

}  // namespace

struct SdlAudio::Impl {
  SDL_AudioDeviceID device = 0;
  int rate = kRate;
  // Shared with the audio thread under the device lock.
  std::array<Voice, kMaxVoices> voices;
  float master = 1.f;
  bool paused = false;

  // Entries stay until Impl is destroyed, so a clip is synthesised once per name.
  std::unordered_map<std::string, std::shared_ptr<const SynthClip>> clips;
  std::uint64_t playsSeen = 0;
  std::vector<std::uint64_t> seen;
  std::vector<engine::AudioPlay> fresh;  ///< one-shots new since the last sync

  ~Impl() {
    // Closing the device first ends the callbacks before the voices they read are destroyed.
    if (device) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  static void callback(void* user, Uint8* stream, int bytes) {
    static_cast<Impl*>(user)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2));
  }

  void mix(float* out, int frames) {
    // Silence goes in first because voices are added on top, and a paused listener must still
    // yield a defined buffer.
    std::fill(out, out + frames * 2, 0.f);
    if (paused) return;
    for (Voice& v : voices) {
      if (!v.used || !v.running || !v.clip) continue;
      const std::vector<float>& s = v.clip->samples;
      const double size = static_cast<double>(s.size());
      // An empty clip has nothing to index or wrap by. A one-shot gives up its slot here, while a
      // source's voice keeps it.
      if (s.empty()) {
        v.used = v.source != 0;
        continue;
      }
      const float gain = v.gain * master;
      for (int i = 0; i < frames; ++i) {
        if (v.position >= size) {
          if (!v.loops) break;
          // The remainder keeps the fraction, so 1000.5 in a clip of 1000 samples continues at 0.5
          // without a jump in timing.
          v.position = std::fmod(v.position, size);
        }
        const std::size_t k = static_cast<std::size_t>(v.position);
        const float f = static_cast<float>(v.position - static_cast<double>(k));
        const float a = s[k];
        // Past the last sample, a loop blends towards its first sample and a single play towards
        // silence. At position 10.25, neighbours 0.2 and 0.6 give 0.3 before gain.
        const float b = k + 1 < s.size() ? s[k + 1] : (v.loops ? s[0] : 0.f);
        const float sample = (a + (b - a) * f) * gain;
        out[i * 2] += sample;
        out[i * 2 + 1] += sample;
        v.position += v.rate;
      }
      // A finished one-shot frees its slot; a source's voice waits for its source.
      if (!v.loops && v.position >= size) {
        v.running = false;
        if (v.source == 0) v.used = false;
      }
    }
    // Several voices can add up beyond full scale, so the sum is limited once, after all are
    // mixed.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
  }

  // The cache is keyed by name alone, so the length matters only on the first request.
  std::shared_ptr<const SynthClip> clip(const std::string& name, float length) {
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    auto made = std::make_shared<const SynthClip>(synthesise(name, length, rate));
    clips.emplace(name, made);
    return made;
  }

  // Progress is compared in samples: of one-shots at 3000 and 9000, the second is replaced.
  // Sources' voices are not taken, so the result is null when they hold all the slots.
  Voice* freeVoice() {
    for (Voice& v : voices)
      if (!v.used) return &v;
    // All busy: the one-shot nearest its end gives way.
    Voice* oldest = nullptr;
    for (Voice& v : voices)
      if (v.source == 0 && (!oldest || v.position > oldest->position)) oldest = &v;
    return oldest;
  }

  Voice* voiceOf(std::uint64_t source) {
    for (Voice& v : voices)
      if (v.used && v.source == source) return &v;
    return nullptr;
  }

  void startOneShot(const engine::AudioPlay& play) {
    Voice* v = freeVoice();
    if (!v) return;
    *v = Voice{};
    v->clip = clip(play.clip, kOneShotSeconds);
    // A 22050 Hz clip on a 44100 Hz device advances half a sample per output frame. `loops` stays
    // false even for a looping clip, so a one-shot ends.
    v->rate = static_cast<double>(v->clip->sampleRate) / rate;
    v->gain = std::clamp(play.volume, 0.f, 1.f);
    v->running = true;
    v->used = true;
  }

  void follow(const engine::AudioSource& s) {
    const std::uint64_t key = handleOf(s);
    Voice* v = voiceOf(key);
    if (!s.clip || (!s.isPlaying() && !s.isPaused())) {
      if (v) v->used = false;
      return;
    }
    seen.push_back(key);
    const std::shared_ptr<const SynthClip> data = clip(s.clip->name, s.clip->length);
    // Source time in seconds becomes a sample index: 1.5 s at 44100 Hz is 66150, which a looping
    // clip of 44100 samples folds to 22050.
    double target = static_cast<double>(s.time()) * data->sampleRate;
    if (data->loops && !data->samples.empty()) target = std::fmod(target, static_cast<double>(data->samples.size()));
    // The cache returns one object per name, so comparing pointers detects a changed clip.
    if (!v || v->clip != data) {
      if (!v) v = freeVoice();
      // With no slot to be had, the source stays silent and tries again on the next sync.
      if (!v) return;
      *v = Voice{};
      v->clip = data;
      v->source = key;
      v->used = true;
      v->position = target;
    } else if (std::fabs(v->position - target) > kResyncSeconds * data->sampleRate) {
      v->position = target;
    }
    // A negative pitch becomes rate 0, which leaves the voice held but not running.
    v->rate = std::max(0.f, s.pitch) * static_cast<double>(data->sampleRate) / rate;
    v->gain = s.mute ? 0.f : s.volume();
    v->loops = s.loop || data->loops;
    v->running = s.isPlaying() && v->rate > 0.0;
  }
};

SdlAudio::SdlAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlAudio::~SdlAudio() = default;

std::unique_ptr<SdlAudio> SdlAudio::open(bool startPaused) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::log().info("no sound: the audio system did not start ({})", SDL_GetError());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Impl::callback;
  // The raw pointer stays valid when `impl` moves into the SdlAudio, since only the owning pointer
  // moves.
  want.userdata = impl.get();
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert for the hardware, so mix can count on stereo floats.
  impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (impl->device == 0) {
    engine::log().info("no sound: no audio device opened ({})", SDL_GetError());
    // Returning here destroys `impl`, whose destructor balances the SDL_InitSubSystem call above.
    return nullptr;
  }
  impl->rate = have.freq;
  engine::log().info("sound on '{}' at {} Hz", SDL_GetCurrentAudioDriver(), have.freq);
  // SDL opens devices paused, so the callback does not run before `rate` is set.
  if (!startPaused) SDL_PauseAudioDevice(impl->device, 0);
  return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(impl)));
}

void SdlAudio::resume() { SDL_PauseAudioDevice(impl_->device, 0); }

int SdlAudio::sampleRate() const { return impl_->rate; }

int SdlAudio::voices() const {
  SDL_LockAudioDevice(impl_->device);
  int n = 0;
  for (const Voice& v : impl_->voices) n += v.used ? 1 : 0;
  SDL_UnlockAudioDevice(impl_->device);
  return n;
}

void SdlAudio::sync(engine::World& world) {
  Impl& a = *impl_;
  engine::Audio& audio = world.service<engine::Audio>();
  const std::vector<engine::AudioSource*> sources = world.findObjectsOfType<engine::AudioSource>();
  // Synthesised outside the lock: the audio thread never waits on it.
  for (const engine::AudioSource* s : sources)
    if (s->clip) a.clip(s->clip->name, s->clip->length);
  const std::uint64_t count = audio.playCount();
  if (count < a.playsSeen) a.playsSeen = 0;  // the log was cleared
  // The log keeps a limited number of plays, so older ones beyond its capacity are not started.
  const std::uint64_t fresh = std::min<std::uint64_t>(count - a.playsSeen, engine::Audio::kLogCapacity);
  a.playsSeen = count;
  std::vector<engine::AudioPlay>& plays = a.fresh;
  plays.clear();
  if (fresh == 1) {
    if (const engine::AudioPlay* last = audio.lastPlay()) plays.push_back(*last);
  } else if (fresh > 1) {
    plays = audio.plays();
    // Keeps the newest plays at the end: with 5 logged and 3 fresh, the first 2 go. The inner
    // minimum keeps the iterator within the vector.
    plays.erase(plays.begin(), plays.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(fresh, plays.size())));
  }
  // Runs after the sources' clips are requested, so a clip new to both is made with its source's
  // length.
  for (const engine::AudioPlay& p : plays) a.clip(p.clip, kOneShotSeconds);

  // From here the clips are already cached, so startOneShot and follow only look them up while the
  // audio thread is held off.
  SDL_LockAudioDevice(a.device);
  a.master = std::clamp(audio.listener.volume, 0.f, 1.f);
  a.paused = audio.listener.pause;
  for (const engine::AudioPlay& p : plays) a.startOneShot(p);
  a.seen.clear();
  for (const engine::AudioSource* s : sources) a.follow(*s);
  // Sources gone or disabled fall silent.
  for (Voice& v : a.voices)
    if (v.used && v.source != 0 && std::find(a.seen.begin(), a.seen.end(), v.source) == a.seen.end()) v.used = false;
  SDL_UnlockAudioDevice(a.device);
}

}  // namespace app
