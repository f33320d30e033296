#pragma once
// The sound backend: plays what the engine's audio service records. Each
// frame it mirrors the world's audio into voices mixed on SDL's audio thread:
// new one-shots start, audio sources play, pause, stop, loop and follow their
// clip, pitch, volume and mute, and the listener's pause and volume apply to
// everything. The samples are our synthesiser's, made once per clip on first
// use. Only sdl_audio.cpp sees SDL.
#include <cstdint>
#include <memory>

namespace engine {
class World;
}  // namespace engine

namespace app {

class SdlAudio {
 public:
  /// Null, with a log line, when no audio device opens. The device starts
  /// paused when `startPaused`.
  static std::unique_ptr<SdlAudio> open(bool startPaused = false);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  /// Mirrors the world's audio service and sources; call after each frame.
  void sync(engine::World& world);
  void resume();
  int sampleRate() const;
  /// Voices sounding or held.
  int voices() const;

 private:
  struct Impl;
  explicit SdlAudio(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
