/*
 * Switches every collected prop to one version's picture, or blanks the furniture. UpdateRoomItems
 * maps activityType to a version number and hands it to LoadItems; the props are gathered on first
 * use and kept.
 */
#include "home/rooms/room_utility.h"

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"

void RoomUtility::collect() {
  // A filled list is kept, so props added later are not picked up.
  if (!propsInScene.empty()) return;
  for (PropBehaviour* p : gameObject().getComponentsInChildren<PropBehaviour>(true)) propsInScene.emplace_back(p);
}

void RoomUtility::UpdateRoomItems() {
  collect();
  switch (activityType) {
    case ActivityType::EmptyRoom:
      SetEmptyRoom();
      return;
    case ActivityType::RoomX:
      LoadItems("0");
      return;
    case ActivityType::RoomA:
      LoadItems("1");
      return;
    case ActivityType::RoomB:
      LoadItems("2");
      return;
    case ActivityType::RoomC:
      LoadItems("3");
      return;
  }
}

void RoomUtility::SetEmptyRoom() {
  collect();
  for (auto& r : propsInScene)
    if (PropBehaviour* p = r.get(); p && !p->wallOrFloor)
      if (engine::SpriteRenderer* s = p->lookRenderer()) s->sprite.clear();
}

void RoomUtility::LoadItems(const std::string& v) {
  collect();
  // The text must begin with a number, since std::stoi throws otherwise.
  const int n = std::stoi(v);
  for (auto& r : propsInScene) {
    PropBehaviour* p = r.get();
    if (!p || (p->wallOrFloor && !changeFloors)) continue;
    engine::SpriteRenderer* s = p->lookRenderer();
    if (!s) continue;
    std::string path = p->lookPath(n);
    // Version 3 without a picture falls back to version 1; version 0 has no fallback and leaves
    // the sprite empty.
    if (!engine::resources().loadSprite(path)) path = n != 0 && engine::resources().loadSprite(p->lookPath(1)) ? p->lookPath(1) : std::string();
    s->sprite = path;
    if (p->wallOrFloor) p->ChangeFloorBrightness(n);
    p->EnableDisableXVersionDecals(n == 0);
  }
  if (changeFloors)
    if (RoomManager* m = roomManager.get()) m->UnlockAllRoomsTesting();
}

namespace room_tools {
// The bound is strict: a box bottom of 1.6 gives 0, and exactly 1.7 gives 1.8.
float helperHeight(float boxBottom) { return boxBottom < 1.7f ? 0.f : 1.8f; }
}  // namespace room_tools
