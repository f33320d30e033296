// The HUD's side of the cells' presentation: a cell's sound cues reach the
// level's sound controller and its effect cues the level's particle registry.
// The level scene's builder installs it.
#pragma once

#include "level/block.h"

class SoundControl;
class VFXControll;
namespace engine {
class Audio;
}  // namespace engine

class LevelCellPresentation final : public CellPresentation {
 public:
  /// The one presentation every level shares; it keeps no level state.
  static LevelCellPresentation& instance();
  /// Makes it the cells' presentation unless another one (a test's) is set.
  static void install();

  void playSound(const SoundCue& cue) override;
  void spawnEffect(const EffectCue& cue, const glm::vec3& position, const glm::vec3& eulerDegrees,
                   engine::GameObject* parent) override;
  void goalParticle(const glm::vec3& from) override;

  /// The registry of the level the game controller is bound to, or null.
  static VFXControll* particles();
  /// Gives the level's sound player a clip ("Sounds/" + name) in every slot a
  /// cell's cue names, so that no piece, shot or character plays in silence.
  static void giveClips(SoundControl& sound, engine::Audio& audio);
};
