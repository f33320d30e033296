#pragma once
// The picture of a task, on its card in the task list and on the new-task
// notice, by the objective's target type: the character's head ("NPC/" and
// the character's number), the prop's design picture, the day's end
// ("CompleteDay"), a photo ("camera") or a new room ("UnlockNewRoom").
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Image;
}
class RoomEditor;

struct TaskIcon {
  /// The target type names a picture; for any other the icon stays as it was.
  bool named = false;
  /// Empty for a prop task whose prop is not among the reachable ones.
  std::string sprite;
  /// A prop's own look, for want of an icon: it is turned and sized as the prop.
  bool ownLook = false;
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
};

namespace task_icon {

/// The icon of a task of `targetType` about `id` (a character's number or a
/// prop's id); a prop's picture is its worn look's, else its first design's.
TaskIcon of(int targetType, int id, const RoomEditor* rooms);
/// The room editor of the home now loaded, if any.
const RoomEditor* homeRooms();
/// The image shows the icon, its turn and size reset first; an icon with no
/// picture hides the image (a widget without a sprite is a plain panel).
void show(engine::Image& image, const TaskIcon& icon);

}  // namespace task_icon
