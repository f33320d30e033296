/*
 * Turns a task's target type and id into a picture in two steps: `of` builds a plain TaskIcon
 * value without touching a widget, and `show` applies that value to an Image. The room editor
 * handed to `of` matters for prop tasks alone. homeRooms finds it through the game control and may
 * give null, which `of` accepts.
 */
#include "home/task_icon.h"

#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "level/game_control.h"

namespace task_icon {

const RoomEditor* homeRooms() {
  GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->roomEditor.get() : nullptr;
  return g ? g->getComponent<RoomEditor>() : nullptr;
}

TaskIcon of(int targetType, int id, const RoomEditor* rooms) {
  TaskIcon icon;
  icon.named = true;
  switch (targetType) {
    case 1: icon.sprite = "NPC/" + std::to_string(id); break;
    case 3: icon.sprite = "CompleteDay"; break;
    case 4: case 5: case 6: case 7: icon.sprite = "camera"; break;
    case 8: icon.sprite = "UnlockNewRoom"; break;
    case 2: {
      const PropBehaviour* prop = rooms ? rooms->GetPropBehaviour(id) : nullptr;
      if (!prop) {
        // A prop of a room not yet open: the room set's icons show it all the same.
        if (const RoomManager* m = rooms ? rooms->roomManager.get() : nullptr)
          for (const int v : {0, 1})
            if (const std::string path = PropBehaviour::iconPathOf(m->spritesPath, m->roomId, v, id);
                engine::resources().loadSprite(path)) {
              // The first variant whose sprite loads wins, so 0 is preferred to 1. If neither
              // loads, the sprite stays empty and `show` hides the image.
              icon.sprite = path;
              break;
            }
        break;
      }
      bool isIcon = false;
      // An absent prop skips the call with 0 and takes its picture from the call with 1. `isIcon`
      // tells about whichever call ran last.
      if (prop->version != PropBehaviour::kAbsent) icon.sprite = rooms->GetPropSprite(*prop, 0, isIcon);
      if (icon.sprite.empty()) icon.sprite = rooms->GetPropSprite(*prop, 1, isIcon);
      if (!icon.sprite.empty() && !isIcon) {
        icon.ownLook = true;
        icon.rotation = prop->transform().localRotation();
        icon.scale = prop->wallOrFloor ? glm::vec3(1.f) : prop->transform().localScale();
      }
      break;
    }
    default: icon.named = false; break;
  }
  return icon;
}

void show(engine::Image& image, const TaskIcon& icon) {
  engine::Transform& t = image.transform();
  t.setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  t.setLocalScale(glm::vec3(1.f));
  // The reset above has already happened here, so an unnamed icon keeps its sprite and enabled
  // state but loses an earlier turn or size.
  if (!icon.named) return;
  image.sprite = icon.sprite;
  image.setEnabled(!icon.sprite.empty());
  t.setLocalRotation(icon.rotation);
  t.setLocalScale(icon.scale);
}

}  // namespace task_icon
