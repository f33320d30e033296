#pragma once
// The crown on top of the tower and its win box: a trigger volume over the
// top rows that tells a character it has reached the top, and the end-of-level
// sounds and fireworks.
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
struct AudioClip;
struct Template;
}  // namespace engine

class WinBox : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  std::vector<NodeRef> winSpawnPoints;  ///< firework positions, in order
  const engine::Template* winFireWorkPrefab = nullptr;
  const engine::AudioClip* winFireworkSound = nullptr;
  const engine::AudioClip* winSound = nullptr;
  const engine::AudioClip* loseSound = nullptr;
  bool executeOnce = false;
  /// Told of a collider tagged "NPC" that entered; the character folder
  /// installs the arrival at the top. Without it nothing happens.
  std::function<void(engine::GameObject& characterBody)> onCharacterEntered;

  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  void winSecuence();
  void looseSecuence();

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

/// Builds the win box (and its trigger) and the win camera point under the
/// crown; the box spans the row below the spawning row and above.
WinBox& buildWinBox(engine::GameObject& crown);

}  // namespace obstacles
