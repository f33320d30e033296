#pragma once
// The room characters' templates ("Prefabs/Characters/<name>"), their tools'
// ("Prefabs/Characters/Tools/<tool>"), their animator controllers (every
// parameter and state the persons' and the cat's tables set), and the room's
// "Exit" and "Stairs" volumes. The figures are our own pictures under
// "Characters/".
#include <memory>

namespace engine {
class AnimatorController;
class GameObject;
class World;
}  // namespace engine
class NPCManager;
struct RoomLayout;

namespace character_templates {

std::shared_ptr<const engine::AnimatorController> personController();
std::shared_ptr<const engine::AnimatorController> catController();
/// Registers the characters', tools' and bubble's templates and the clips.
void registerTemplates(engine::World& world);
/// The "Exit" and "Stairs" trigger volumes of `layout`, under `parent`.
void buildVolumes(engine::World& world, engine::GameObject& parent, const RoomLayout& layout);

}  // namespace character_templates
