#pragma once
// The crown on top of the tower and its win box: a trigger volume over the
// top rows that tells a character it has reached the top, and the end-of-level
// sounds and fireworks.
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "level/crown_ending.h"

namespace engine {
class GameObject;
struct AudioClip;
struct Template;
}  // namespace engine

class WinBox : public CrownEnding {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  std::vector<NodeRef> winSpawnPoints;  ///< firework positions, in order
  const engine::Template* winFireWorkPrefab = nullptr;
  const engine::AudioClip* winFireworkSound = nullptr;
  const engine::AudioClip* winSound = nullptr;
  const engine::AudioClip* loseSound = nullptr;
  bool executeOnce = false;
  /// The level's two musics, from the sound controller: levels whose number
  /// div 5 is odd play the alternative one.
  const engine::AudioClip* baseMusic = nullptr;
  const engine::AudioClip* alternativeMusic = nullptr;
  /// Told of a collider tagged "NPC" that entered; the character folder
  /// installs the arrival at the top. Without it nothing happens.
  std::function<void(engine::GameObject& characterBody)> onCharacterEntered;

  void awake() override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  /// Plays the box's music unless "MusicOff" is set.
  void playMusic() override;
  void winSecuence() override;
  void looseSecuence() override;

 private:
  engine::Routine fireworks(int i);
};

class CrownControll : public engine::Component {
 public:
  engine::Ref<engine::GameObject> winBox;
  engine::Ref<engine::GameObject> winCameraPosition;

  void disableWinBox();
};

namespace obstacles {

/// Builds the win box (its trigger, music source and end sounds) and the win
/// camera point under the crown; the box spans the row below the spawning row
/// and above. `firework` is created at each firework point of a win.
WinBox& buildWinBox(engine::GameObject& crown, const engine::Template* firework);

/// The music of level `level`: the alternative one when (level div 5) is odd.
bool playsAlternativeMusic(int level);

}  // namespace obstacles
