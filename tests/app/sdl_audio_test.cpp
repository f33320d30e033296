// The sound backend on SDL's file-writing audio driver: what the game plays
// reaches the output, what it mutes or pauses does not; and the synthesiser
// makes every clip the game names, the same each time.
#include "app/sdl_audio.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/synth.h"
#include "engine/audio.h"
#include "engine/world.h"

namespace {

namespace fs = std::filesystem;

enum class Play { OneShot, Source, MutedSource, MutedListener, PausedListener, Nothing };

struct Case {
  const char* name;
  Play play;
  bool heard;
};

/// Float stereo samples the disk driver wrote.
std::vector<float> readSamples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

class SoundOutputTest : public testing::TestWithParam<Case> {};

TEST_P(SoundOutputTest, WhatIsPlayedReachesTheOutputUnlessSilenced) {
  const Case& c = GetParam();
  const fs::path file = fs::path(testing::TempDir()) / ("corvalin_audio_" + std::to_string(getpid()) + ".raw");
  fs::remove(file);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // no waiting: buffers are written as fast as they are mixed
  engine::World world;
  engine::Audio& audio = world.service<engine::Audio>();
  const engine::AudioClip* clip = audio.registerClip("Sounds/coin1", 0.5f);
  {
    std::unique_ptr<app::SdlAudio> sound = app::SdlAudio::open(/*startPaused=*/true);
    ASSERT_NE(sound, nullptr) << "the disk audio driver did not open";
    engine::AudioSource* source = nullptr;
    if (c.play == Play::Source || c.play == Play::MutedSource) {
      source = &world.createObject("Speaker").addComponent<engine::AudioSource>();
      source->playOnAwake = false;
      source->clip = clip;
      source->mute = c.play == Play::MutedSource;
      world.tick(1.f / 60.f);
      source->play();
    } else if (c.play != Play::Nothing) {
      audio.playClipAtPoint(clip, {0.f, 0.f, 0.f});
    }
    audio.listener.volume = c.play == Play::MutedListener ? 0.f : 1.f;
    audio.listener.pause = c.play == Play::PausedListener;
    world.tick(1.f / 60.f);
    sound->sync(world);
    EXPECT_EQ(sound->voices(), c.play == Play::Nothing ? 0 : 1);
    // A paused device writes silence; what counts is written after resuming.
    const auto written = [&] {
      std::error_code ec;
      const std::uintmax_t size = fs::file_size(file, ec);
      return ec ? std::uintmax_t{0} : size;
    };
    const std::uintmax_t before = written();
    sound->resume();
    // Until a second has been mixed after the clip started (the driver writes
    // at once, so this is a bound, not a measure).
    const std::uintmax_t enough = static_cast<std::uintmax_t>(sound->sampleRate()) * 2 * sizeof(float);
    for (int i = 0; i < 1000 && written() < before + enough; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::vector<float> samples = readSamples(file);
  fs::remove(file);
  ASSERT_FALSE(samples.empty());
  float peak = 0.f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  if (c.heard) {
    EXPECT_GT(peak, 0.1f) << c.name;
  } else {
    EXPECT_EQ(peak, 0.f) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Plays, SoundOutputTest,
                         testing::Values(Case{"one_shot", Play::OneShot, true}, Case{"source", Play::Source, true},
                                         Case{"muted_source", Play::MutedSource, false},
                                         Case{"listener_volume_zero", Play::MutedListener, false},
                                         Case{"listener_paused", Play::PausedListener, false},
                                         Case{"nothing", Play::Nothing, false}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SynthTest, EveryClipSoundsEndsQuietAndRepeats) {
  struct Clip {
    const char* name;
    float length;
  };
  // Names from each family the game plays, music included.
  const Clip clips[] = {{"coin1", 0.5f},         {"star3", 0.5f},     {"tiger7", 0.5f},      {"bubblePop", 0.5f},
                        {"openWindow", 0.5f},    {"closeWindow", 0.5f}, {"gearSound", 0.5f}, {"shield", 0.5f},
                        {"ZelvoIntro", 2.f},     {"box1", 1.2f},      {"Home", 96.f},        {"Level", 84.f},
                        {"openDialogue", 0.4f},  {"typing", 1.f}};
  for (const Clip& c : clips) {
    const app::SynthClip a = app::synthesise(c.name, c.length, 22050);
    ASSERT_FALSE(a.samples.empty()) << c.name;
    EXPECT_EQ(a.loops, c.length >= app::kMusicSeconds) << c.name;
    float peak = 0.f;
    for (float s : a.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f) << c.name;
    EXPECT_LE(peak, 1.f) << c.name;
    if (!a.loops) {
      EXPECT_LE(a.samples.size(), static_cast<std::size_t>(c.length * 22050.f) + 1) << c.name;
      EXPECT_LT(std::fabs(a.samples.back()), 0.01f) << c.name << " ends without a click";
    } else {
      EXPECT_GT(a.samples.size(), static_cast<std::size_t>(5 * 22050)) << c.name;
    }
    EXPECT_EQ(app::synthesise(c.name, c.length, 22050).samples, a.samples) << c.name;
  }
  EXPECT_NE(app::synthesise("coin1", 0.5f, 22050).samples, app::synthesise("star1", 0.5f, 22050).samples);
}

// The dialogue's typing is a run of key ticks for as long as the text types,
// not one tone that dies away.
TEST(SynthTest, TheTypingClipTicksThroughoutItsLength) {
  constexpr int kRate = 22050;
  const app::SynthClip typing = app::synthesise("typing", 1.f, kRate);
  const std::size_t window = kRate / 20;  // 50 ms: each holds a tick
  int ticking = 0, windows = 0;
  for (std::size_t at = 0; at + window <= typing.samples.size() - kRate / 100; at += window, ++windows) {
    float peak = 0.f;
    for (std::size_t i = at; i < at + window; ++i) peak = std::max(peak, std::fabs(typing.samples[i]));
    ticking += peak > 0.1f;
  }
  EXPECT_GE(windows, 18);
  EXPECT_EQ(ticking, windows);
  // Between two ticks it falls quiet.
  float quietest = 1.f;
  for (std::size_t i = kRate / 50; i < static_cast<std::size_t>(kRate * 0.047f); ++i)
    quietest = std::min(quietest, std::fabs(typing.samples[i]));
  EXPECT_LT(quietest, 0.02f);
}

// The comic's panel sounds: each lasts through its panel's moment (not a
// blip), and each has its own shape in time, not one recipe at four pitches.
TEST(SynthTest, TheComicsFourPanelsEachSoundTheirOwn) {
  constexpr int kRate = 22050;
  constexpr std::size_t kWindows = 10;  // of 0.1 s each
  constexpr std::size_t kWindow = kRate / 10;
  std::vector<std::vector<float>> profiles;
  for (int panel = 1; panel <= 4; ++panel) {
    const std::string name = "box" + std::to_string(panel);
    const std::vector<float> samples = app::synthesise(name, 1.2f, kRate).samples;
    ASSERT_GE(samples.size(), kWindows * kWindow) << name;
    std::vector<float> energy(kWindows, 0.f);
    for (std::size_t i = 0; i < kWindows * kWindow; ++i) energy[i / kWindow] += samples[i] * samples[i];
    float first = 0.f, second = 0.f;
    for (std::size_t w = 0; w < kWindows; ++w) (w < kWindows / 2 ? first : second) += energy[w];
    EXPECT_GT(first / (kRate / 2.f), 1e-3f) << name << " sounds at once";
    EXPECT_GT(second / (kRate / 2.f), 1e-4f) << name << " still sounds after half a second";
    for (float& e : energy) e /= first + second;
    profiles.push_back(energy);
  }
  for (std::size_t a = 0; a < profiles.size(); ++a)
    for (std::size_t b = a + 1; b < profiles.size(); ++b) {
      float distance = 0.f;
      for (std::size_t w = 0; w < kWindows; ++w) distance += std::fabs(profiles[a][w] - profiles[b][w]);
      EXPECT_GT(distance, 0.3f) << "box" << a + 1 << " and box" << b + 1 << " rise and fall alike";
    }
}

}  // namespace
