#pragma once
// The game's sounds, made by our own small synthesiser from each clip's name:
// tones, noise and envelopes for the effects, a looping tune for the music.
// The same name always gives the same samples.
#include <string_view>
#include <vector>

namespace app {

/// A clip this long (seconds) or longer is music: a tune made to loop.
inline constexpr float kMusicSeconds = 10.f;

struct SynthClip {
  std::vector<float> samples;  ///< mono, -1..1
  int sampleRate = 44100;
  bool loops = false;  ///< music: the samples are one turn of the loop
};

/// The sound of the clip `name` (the last segment of its path), about
/// `lengthSeconds` long for an effect; music is one turn of its loop.
SynthClip synthesise(std::string_view name, float lengthSeconds, int sampleRate);

}  // namespace app
