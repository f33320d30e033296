#include "app/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/name_hash.h"

namespace app {
namespace {

constexpr float kTau = 6.2831853f;

// A small deterministic noise source.
struct Noise {
  std::uint32_t state;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

bool has(std::string_view name, std::string_view part) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(part) != std::string::npos;
}

// The digits at the end of a name ("star2" -> 2), 0 when none.
int trailingNumber(std::string_view name) {
  std::size_t i = name.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i;
  int n = 0;
  for (; i < name.size(); ++i) n = n * 10 + (name[i] - '0');
  return n;
}

float midiToHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

enum class Kind { Blip, Arpeggio, Voice, Burst, SweepUp, SweepDown, Click, Tone, Keys };

struct Recipe {
  Kind kind;
  float hz;        ///< base pitch
  float seconds;   ///< length
  float decay;     ///< envelope's fall, per second
};

Recipe recipeFor(std::string_view name, float length) {
  const std::uint32_t h = hashName(name);
  const int n = trailingNumber(name);
  const float seconds = std::clamp(length, 0.08f, 2.f);
  // Names of a family share a kind; the hash varies the pitch within it.
  const float spread = static_cast<float>(h % 7);
  // The selection's notes: a major scale up from C5, one note a clip.
  if (has(name, "selectionnote")) {
    static constexpr std::array<int, 8> kMajor = {0, 2, 4, 5, 7, 9, 11, 12};
    return {Kind::Tone, midiToHz(72.f + static_cast<float>(kMajor[static_cast<std::size_t>(n % 8)])),
            std::min(seconds, 0.25f), 10.f};
  }
  if (has(name, "coin")) return {Kind::Blip, midiToHz(83.f + static_cast<float>(n)), 0.25f, 9.f};
  if (has(name, "star") || has(name, "combo") || has(name, "achi") || has(name, "reward"))
    return {Kind::Arpeggio, midiToHz(72.f + static_cast<float>(n) * 2.f), std::min(seconds, 0.6f), 5.f};
  if (has(name, "tiger") || has(name, "voice") || has(name, "zelvo") || has(name, "chicken") || has(name, "turtle"))
    return {Kind::Voice, midiToHz(50.f + static_cast<float>(n % 12)), std::min(seconds, 0.5f), 4.f};
  if (has(name, "pop") || has(name, "burst") || has(name, "break") || has(name, "explo") || has(name, "bomb") ||
      has(name, "tnt") || has(name, "crash") || has(name, "destroy") || has(name, "hit") || has(name, "fire"))
    return {Kind::Burst, midiToHz(40.f + spread * 3.f), std::min(seconds, 0.35f), 14.f};
  if (has(name, "open") || has(name, "select") || has(name, "buy") || has(name, "inflate") || has(name, "spawn") ||
      has(name, "box"))
    return {Kind::SweepUp, midiToHz(64.f + spread), std::min(seconds, 0.3f), 8.f};
  if (has(name, "close") || has(name, "deselect") || has(name, "drain") || has(name, "depleat") ||
      has(name, "heart"))
    return {Kind::SweepDown, midiToHz(70.f + spread), std::min(seconds, 0.35f), 7.f};
  if (has(name, "typing")) return {Kind::Keys, midiToHz(84.f + spread), seconds, 0.f};
  if (has(name, "gear") || has(name, "button") || has(name, "tick") || has(name, "knock") || has(name, "clock"))
    return {Kind::Click, midiToHz(88.f + spread), 0.06f, 60.f};
  return {Kind::Tone, midiToHz(60.f + static_cast<float>(h % 24)), std::min(seconds, 0.4f), 8.f};
}

float envelope(float t, float decay) {
  constexpr float kAttack = 0.005f;
  return (t < kAttack ? t / kAttack : 1.f) * std::exp(-decay * t);
}

std::vector<float> effect(const Recipe& r, std::uint32_t seed, int rate) {
  const std::size_t count = static_cast<std::size_t>(r.seconds * static_cast<float>(rate));
  std::vector<float> out(count);
  Noise noise{seed | 1u};
  float phase = 0.f;
  float low = 0.f;  // one-pole low-pass state
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float u = t / r.seconds;  // 0..1 through the clip
    float hz = r.hz;
    float v = 0.f;
    switch (r.kind) {
      case Kind::Blip:
        hz = t < 0.07f ? r.hz : r.hz * 1.335f;  // up a fourth
        phase += hz / static_cast<float>(rate);
        v = (std::fmod(phase, 1.f) < 0.5f ? 0.6f : -0.6f) * 0.7f;
        break;
      case Kind::Arpeggio: {
        static constexpr std::array<float, 4> kSteps = {1.f, 1.26f, 1.498f, 2.f};  // a major triad and its octave
        hz = r.hz * kSteps[std::min<std::size_t>(3, static_cast<std::size_t>(u * 4.f))];
        phase += hz / static_cast<float>(rate);
        v = std::sin(kTau * phase) * 0.8f + std::sin(2.f * kTau * phase) * 0.15f;
        break;
      }
      case Kind::Voice: {
        hz = r.hz * (1.f + 0.25f * std::sin(kTau * 6.f * t)) * (1.f + 0.3f * u);
        phase += hz / static_cast<float>(rate);
        const float saw = 2.f * std::fmod(phase, 1.f) - 1.f;
        low += 0.12f * (saw + 0.3f * noise.next() - low);
        v = low * 1.6f;
        break;
      }
      case Kind::Burst:
        low += (0.05f + 0.4f * (1.f - u)) * (noise.next() - low);
        phase += hz * (1.f - 0.6f * u) / static_cast<float>(rate);
        v = low * 1.2f + std::sin(kTau * phase) * 0.5f * (1.f - u);
        break;
      case Kind::SweepUp:
      case Kind::SweepDown: {
        const float k = r.kind == Kind::SweepUp ? u : 1.f - u;
        hz = r.hz * (0.7f + 0.8f * k);
        phase += hz / static_cast<float>(rate);
        v = std::sin(kTau * phase) * 0.8f;
        break;
      }
      case Kind::Click:
        phase += hz / static_cast<float>(rate);
        v = std::sin(kTau * phase) * 0.6f + noise.next() * 0.3f;
        break;
      case Kind::Tone:
        phase += hz / static_cast<float>(rate);
        v = std::sin(kTau * phase) * 0.7f + std::sin(3.f * kTau * phase) * 0.1f;
        break;
      case Kind::Keys: {
        // A key a little under every 50 ms, each a short tick of its own pitch.
        constexpr float kGap = 0.047f;
        const float k = std::floor(t / kGap);
        const float since = t - k * kGap;
        const float pitch = r.hz * (1.f + 0.08f * std::sin(k * 2.3f));
        v = (std::sin(kTau * pitch * since) * 0.5f + noise.next() * 0.35f) * std::exp(-since * 180.f);
        break;
      }
    }
    // Ends at zero, so the last sample does not click.
    const float tail = std::min(1.f, (r.seconds - t) / 0.01f);
    out[i] = std::clamp(v * envelope(t, r.decay) * tail, -1.f, 1.f);
  }
  return out;
}

// A loop of eight bars: a bass note and a plucked arpeggio over a chord per bar,
// the chords and tempo chosen by the name.
std::vector<float> music(std::uint32_t seed, int rate) {
  static constexpr std::array<std::array<int, 4>, 4> kProgressions = {{
      {0, 5, 3, 4},  // I vi IV V
      {0, 3, 4, 0},  // I IV V I
      {5, 3, 0, 4},  // vi IV I V
      {0, 4, 5, 3},  // I V vi IV
  }};
  static constexpr std::array<int, 7> kScale = {0, 2, 4, 5, 7, 9, 11};
  const auto& progression = kProgressions[seed % kProgressions.size()];
  const float bpm = 96.f + static_cast<float>((seed >> 3) % 5) * 6.f;
  const float beat = 60.f / bpm;
  constexpr int kBars = 8;
  const float seconds = beat * 4.f * kBars;
  const std::size_t count = static_cast<std::size_t>(seconds * static_cast<float>(rate));
  std::vector<float> out(count, 0.f);
  const float root = 48.f + static_cast<float>((seed >> 7) % 5);
  const float eighth = beat / 2.f;
  for (int bar = 0; bar < kBars; ++bar) {
    const int degree = progression[static_cast<std::size_t>(bar % 4)];
    const std::array<float, 3> chord = {
        root + static_cast<float>(kScale[static_cast<std::size_t>(degree)]),
        root + static_cast<float>(kScale[static_cast<std::size_t>((degree + 2) % 7)] + ((degree + 2) >= 7 ? 12 : 0)),
        root + static_cast<float>(kScale[static_cast<std::size_t>((degree + 4) % 7)] + ((degree + 4) >= 7 ? 12 : 0))};
    for (int step = 0; step < 8; ++step) {
      const float start = (static_cast<float>(bar) * 4.f + static_cast<float>(step) * 0.5f) * beat;
      // The pluck walks up and down the chord, an octave and more above the bass.
      static constexpr std::array<int, 8> kWalk = {0, 1, 2, 1, 0, 2, 1, 2};
      const float note = chord[static_cast<std::size_t>(kWalk[static_cast<std::size_t>(step)])] + 24.f;
      const float hz = midiToHz(note);
      const std::size_t first = static_cast<std::size_t>(start * static_cast<float>(rate));
      const std::size_t length = static_cast<std::size_t>(eighth * 1.8f * static_cast<float>(rate));
      for (std::size_t k = 0; k < length; ++k) {
        const std::size_t i = (first + k) % count;  // the last notes ring into the loop's start
        const float t = static_cast<float>(k) / static_cast<float>(rate);
        out[i] += 0.16f * envelope(t, 6.f) * (std::sin(kTau * hz * t) + 0.3f * std::sin(2.f * kTau * hz * t));
      }
      if (step % 4 == 0) {
        const float bassHz = midiToHz(chord[0] - 12.f);
        const std::size_t bassLength = static_cast<std::size_t>(beat * 1.9f * static_cast<float>(rate));
        for (std::size_t k = 0; k < bassLength; ++k) {
          const std::size_t i = (first + k) % count;
          const float t = static_cast<float>(k) / static_cast<float>(rate);
          const float tail = std::min(1.f, (beat * 1.9f - t) / 0.02f);
          out[i] += 0.22f * envelope(t, 1.5f) * tail * std::sin(kTau * bassHz * t);
        }
      }
    }
  }
  for (float& v : out) v = std::clamp(v, -1.f, 1.f);
  return out;
}

// The comic's four panel sounds, each its own: a door creaking open on the
// worn flat and the dust it lifts; boxes set down and a cheerful "ta-da" for
// the move; bells rising for the first look round the rooms; a telephone's
// ring and a brass stab for the call to work. Laid out on a buffer by the
// second, so each part starts where its panel's moment is.
struct Score {
  std::vector<float> out;
  int rate;
  Noise noise{0x2545F491u};

  std::size_t at(float seconds) const {
    return std::min(out.size(), static_cast<std::size_t>(std::max(0.f, seconds) * static_cast<float>(rate)));
  }
  float dt() const { return 1.f / static_cast<float>(rate); }

  // A struck tone: partials at the given ratios, each quieter and quicker to fade.
  void bell(float start, float hz, float amp, float decay, std::initializer_list<float> ratios, float length = 0.8f) {
    for (std::size_t i = at(start), end = at(start + length); i < end; ++i) {
      const float t = static_cast<float>(i - at(start)) * dt();
      float v = 0.f, weight = 1.f;
      for (float r : ratios) {
        v += weight * std::sin(kTau * hz * r * t) * std::exp(-decay * r * 0.6f * t);
        weight *= 0.45f;
      }
      out[i] += amp * v * std::min(1.f, t / 0.003f);
    }
  }
  // A bowed or blown tone: a saw through a low-pass that opens with the attack.
  void brass(float start, float length, float hz, float amp) {
    float phase = 0.f, low = 0.f;
    for (std::size_t i = at(start), end = at(start + length); i < end; ++i) {
      const float t = static_cast<float>(i - at(start)) * dt();
      phase += hz * (1.f + 0.006f * std::sin(kTau * 5.5f * t)) * dt();
      const float saw = 2.f * std::fmod(phase, 1.f) - 1.f;
      const float open = 0.08f + 0.5f * std::min(1.f, t / 0.05f) * std::exp(-3.f * t);
      low += open * (saw - low);
      const float env = std::min(1.f, t / 0.02f) * std::exp(-2.4f * t) * std::min(1.f, (length - t) / 0.04f);
      out[i] += amp * low * env;
    }
  }
  // A knock on cardboard: a falling thump and a short rustle.
  void thump(float start, float amp) {
    float phase = 0.f, low = 0.f;
    for (std::size_t i = at(start), end = at(start + 0.22f); i < end; ++i) {
      const float t = static_cast<float>(i - at(start)) * dt();
      phase += (60.f + 110.f * std::exp(-25.f * t)) * dt();
      low += 0.25f * (noise.next() - low);
      out[i] += amp * (std::sin(kTau * phase) * std::exp(-16.f * t) + 0.8f * low * std::exp(-45.f * t));
    }
  }
  // Dust: a breath of soft noise.
  void puff(float start, float length, float amp) {
    float low = 0.f;
    for (std::size_t i = at(start), end = at(start + length); i < end; ++i) {
      const float t = static_cast<float>(i - at(start)) * dt();
      low += 0.04f * (noise.next() - low);
      out[i] += amp * low * 4.f * std::min(1.f, t / 0.08f) * std::exp(-4.f * t);
    }
  }
  // A hinge: clicks in quick, uneven succession, each a short ringing burst.
  void creak(float start, float length, float amp) {
    float next = 0.f;
    float last = -1.f;
    float pitch = 900.f;
    for (std::size_t i = at(start), end = at(start + length); i < end; ++i) {
      const float t = static_cast<float>(i - at(start)) * dt();
      if (t >= next) {
        last = t;
        const float rateHz = 26.f + 18.f * std::sin(kTau * 1.3f * t) + 4.f * noise.next();
        next = t + 1.f / std::max(12.f, rateHz);
        pitch = 760.f + 260.f * std::sin(kTau * 0.9f * t) + 40.f * noise.next();
      }
      const float since = t - last;
      const float env = std::sin(3.14159265f * std::min(1.f, t / length));
      out[i] += amp * env * std::sin(kTau * pitch * since) * std::exp(-140.f * since);
    }
  }
  // A telephone's bell: two tones trilling.
  void ring(float start, float length, float amp) {
    for (std::size_t i = at(start), end = at(start + length); i < end; ++i) {
      const float t = static_cast<float>(i - at(start)) * dt();
      const float hz = std::fmod(t * 16.f, 1.f) < 0.5f ? 1240.f : 1510.f;
      const float env = std::min(1.f, t / 0.01f) * std::min(1.f, (length - t) / 0.03f);
      out[i] += amp * env * (std::sin(kTau * hz * t) + 0.3f * std::sin(kTau * 2.f * hz * t));
    }
  }
};

std::vector<float> comicPanelSound(int panel, float seconds, int rate) {
  Score s{std::vector<float>(static_cast<std::size_t>(std::max(0.3f, seconds) * static_cast<float>(rate)), 0.f), rate};
  switch (panel) {
    case 1:  // the flat found worn
      s.creak(0.f, 0.75f, 0.55f);
      s.puff(0.6f, 0.6f, 0.5f);
      s.bell(0.62f, 110.f, 0.35f, 9.f, {1.f}, 0.3f);
      break;
    case 2:  // the move in
      s.thump(0.f, 0.7f);
      s.thump(0.2f, 0.55f);
      s.bell(0.46f, midiToHz(79.f), 0.35f, 5.f, {1.f, 2.f}, 0.3f);
      s.bell(0.6f, midiToHz(84.f), 0.4f, 3.f, {1.f, 2.f, 3.f}, 0.6f);
      break;
    case 3: {  // the first look round the rooms
      static constexpr std::array<float, 7> kNotes = {72.f, 74.f, 76.f, 79.f, 81.f, 84.f, 88.f};
      for (std::size_t n = 0; n < kNotes.size(); ++n)
        s.bell(0.06f * static_cast<float>(n) + 0.02f * static_cast<float>(n * n) * 0.1f, midiToHz(kNotes[n]), 0.22f,
               4.f, {1.f, 2.76f, 5.4f}, 0.55f);
      break;
    }
    case 4:  // the call to get to work
      s.ring(0.f, 0.18f, 0.28f);
      s.ring(0.24f, 0.18f, 0.28f);
      for (float note : {60.f, 64.f, 67.f, 72.f}) {
        s.brass(0.5f, 0.1f, midiToHz(note), 0.16f);
        s.brass(0.64f, 0.52f, midiToHz(note), 0.2f);
      }
      break;
    default:
      break;
  }
  // Ends at zero, so the last sample does not click.
  const float tail = 0.01f * static_cast<float>(rate);
  for (std::size_t i = 0; i < s.out.size(); ++i) {
    const float left = static_cast<float>(s.out.size() - i);
    s.out[i] = std::clamp(s.out[i] * std::min(1.f, left / tail), -1.f, 1.f);
  }
  return s.out;
}

// "box1" to "box4": the comic's panels, 0 for any other name.
int comicPanel(std::string_view name) {
  if (name.size() != 4 || name.substr(0, 3) != "box" || name[3] < '1' || name[3] > '4') return 0;
  return name[3] - '0';
}

}  // namespace

SynthClip synthesise(std::string_view name, float lengthSeconds, int sampleRate) {
  SynthClip clip;
  clip.sampleRate = std::max(sampleRate, 8000);
  const std::uint32_t seed = hashName(name);
  if (const int panel = comicPanel(name); panel > 0 && lengthSeconds < kMusicSeconds) {
    clip.samples = comicPanelSound(panel, lengthSeconds, clip.sampleRate);
  } else if (lengthSeconds >= kMusicSeconds) {
    clip.samples = music(seed, clip.sampleRate);
    clip.loops = true;
  } else {
    clip.samples = effect(recipeFor(name, lengthSeconds), seed, clip.sampleRate);
  }
  return clip;
}

}  // namespace app
