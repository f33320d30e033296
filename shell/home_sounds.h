#pragma once
// What the home's windows play through the home's sound control, and its music
// ducking. The rooms' sound registry (home) implements HomeSoundControl; the
// home scene builder installs it in the world's HomeSoundService. Without one (a
// level, a test world) every call goes to a silent control, and windows that
// also live in a level play the level's clips instead (`installed()` false).
// Volumes are 0..1, times seconds of game time.
#include <type_traits>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine {
class AudioClip;
}  // namespace engine

class HomeSoundControl {
 public:
  virtual ~HomeSoundControl() = default;
  /// `openWindow` / `closeWindow`, one-shots at 0.3.
  virtual void openWindowSound() {}
  virtual void closeWindowSound() {}
  /// `button_click` on the shared source at 0.5.
  virtual void PlayButtonSound() {}
  /// `cancelChange` on the shared source at 0.9: something refused.
  virtual void PlayCancelSound() {}
  /// The task list's `openTaskManagerWindow` / `closeTaskManagerWindow`, one-shots at 1.
  virtual void PlayOpenTaskManager() {}
  virtual void PlayCloseTaskManager() {}
  /// `giftDaily`, a one-shot at 1: a gift box opens.
  virtual void OpenGift() {}
  /// `CoinsGift` at 1 after `timeDelay`: coins were granted.
  virtual void GetCoins(float /*timeDelay*/) {}
  /// Ducks the music to `percentage` of the volume it had before any duck.
  virtual void SetMusicVolume(float /*percentage*/) {}
  /// After `delay` ends one duck; the last one brings the music back.
  virtual void SetDefaultMusicVolume(float /*delay*/) {}
  /// Seconds of `giftDaily`, 0 when it is missing.
  virtual float giftDailyLength() const { return 0.f; }
  /// `sound` once at the home sound control's place, at `volume`.
  virtual void InstantiatePlaySound(const engine::AudioClip* /*sound*/, float /*volume*/) {}
};

class HomeSoundService : public engine::Service {
 public:
  explicit HomeSoundService(engine::World&) {}

  /// The home's control; `control` must implement HomeSoundControl. It is
  /// forgotten with its object.
  template <class T>
  void install(T& control) {
    static_assert(std::is_base_of_v<engine::Component, T> && std::is_base_of_v<HomeSoundControl, T>);
    control_.reset(&control);
  }
  bool installed() const { return resolve() != nullptr; }
  /// The installed control, else the silent one.
  HomeSoundControl& control() const;

 private:
  HomeSoundControl* resolve() const;
  engine::Ref<engine::Component> control_;
};

namespace shell {
/// The world's home sound control (silent when none is installed).
HomeSoundControl& homeSounds(engine::World& world);
/// A home sound control is installed: a window in this world is at home.
bool atHome(engine::World& world);
/// A window present at home and in a level: the home's open or close sound at
/// home, else the level's clip at the HUD's window volume.
void playWindowSound(engine::World& world, bool open);
}  // namespace shell
