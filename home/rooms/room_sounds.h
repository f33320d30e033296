#pragma once
// RoomSoundControl ("SoundControl_Room"): the home's named clips played on one
// shared source (the next clip cuts the last), as one-shots, or as one-shots
// after a delay; it ducks and restores the music. RoomVFXControl
// ("VFXControl_Room"): the home's particle templates, spawned by path.
#include <string_view>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "shell/home_sounds.h"

namespace engine {
struct AudioClip;
class AudioSource;
class GameObject;
class Transform;
}  // namespace engine

class RoomSoundControl : public engine::Component, public HomeSoundControl {
 public:
  engine::Ref<engine::AudioSource> general;  ///< the shared source
  /// The music being ducked; the game controller's music when unset.
  engine::Ref<engine::AudioSource> music;
  /// The volume the music had before the first of the running ducks.
  float defaultMusicVolume = 1.f;

  /// A home clip by name (kept under "Sounds/"); none for an unknown name.
  const engine::AudioClip* clip(std::string_view name) const;
  void PlaySound(const engine::AudioClip* sound, float volume);
  void InstantiatePlaySound(const engine::AudioClip* sound, float volume) override;
  void PlayClipDelayed(const engine::AudioClip* clip, float timeDelay, float volume);
  /// By name, for the table of uses.
  void PlaySound(std::string_view name, float volume) { PlaySound(clip(name), volume); }
  void InstantiatePlaySound(std::string_view name, float volume) { InstantiatePlaySound(clip(name), volume); }
  void PlayClipDelayed(std::string_view name, float timeDelay, float volume) { PlayClipDelayed(clip(name), timeDelay, volume); }
  void stopPlay();
  /// `typing` on the shared source at 0.08, while the dialogue's text types.
  void TypingDialogue() { PlaySound("typing", 0.08f); }

  /// Ducks the music to `percentage` of the volume it had before any duck;
  /// ducks nest: only the first records that volume.
  void SetMusicVolume(float percentage) override;
  /// After `delay` seconds ends one duck; the last one fades the music back
  /// over 0.4 s.
  void SetDefaultMusicVolume(float delay) override;
  int duckDepth() const { return duckDepth_; }

  // The windows' sounds; none while the player's sound switch is off.
  void openWindowSound() override;
  void closeWindowSound() override;
  void PlayButtonSound() override;
  void PlayCancelSound() override;
  void PlayOpenTaskManager() override;
  void PlayCloseTaskManager() override;
  void OpenGift() override;
  void GetCoins(float timeDelay) override;
  float giftDailyLength() const override;

 private:
  /// The listener is paused: the player switched sound off.
  bool muted() const;
  engine::AudioSource* musicSource() const;
  engine::Routine delayed(const engine::AudioClip* clip, float delay, float volume);
  engine::Routine restoreMusic(float delay);
  int duckDepth_ = 0;
};

class RoomVFXControl : public engine::Component {
 public:
  /// A copy of a template at a world position and rotation (Euler degrees); none for an unknown template.
  engine::GameObject* InstantiateParticle(std::string_view templatePath, const glm::vec3& position,
                                          const glm::vec3& rotation);
  /// A child of `parent` at a local position and rotation.
  engine::GameObject* InstantiateParticle(std::string_view templatePath, engine::Transform& parent,
                                          const glm::vec3& localPosition, const glm::vec3& localRotation);
};

namespace room_effects {
/// The particle templates the home spawns, registered with the world.
void registerTemplates(engine::World& world);
/// Every clip the rooms play, registered with the world's audio.
void registerClips(engine::World& world);
}  // namespace room_effects
