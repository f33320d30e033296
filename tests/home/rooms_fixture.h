/*
 * Builds a ready flat in a live world and keeps raw pointers to what tests drive. The constructor
 * makes the preferences current and registers the looks before it creates the data manager, the
 * room manager and the rooms, since each prop sets its first sprite while it is being made. Rooms
 * go into the room manager's list, while the props are kept apart in creation order. The world
 * owns the objects, so the pointers are good only as long as the fixture lives.
 */
#pragma once
// A small flat for the room tests: two rooms of two props each, with looks
// registered in memory, and the story database of a fresh data folder.
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "home_fixture.h"

namespace rooms_test {

/// Registers the looks "PENTHOUSE/Room<set>/Version_<v>/<id>" for the versions given.
inline void addLooks(int set, int id, const std::vector<int>& versions) {
  // For set 1, id 901 and version 0 the name is "PENTHOUSE/Room1/Version_0/901".
  for (int v : versions)
    engine::resources().addSprite("PENTHOUSE/Room" + std::to_string(set) + "/Version_" + std::to_string(v) + "/" +
                                      std::to_string(id),
                                  100, 100);
}

class FixtureFlat {
 public:
  FixtureFlat() {
    engine::setCurrentPrefs(&store);
    for (int id : {901, 902, 903, 904}) addLooks(1, id, {0, 1, 2, 3, 4});
    addLooks(1, 905, {1});  // a prop with one design only
    data = &world.createObject("Sqlite").addComponent<DataManager>();
    engine::GameObject& items = world.createObject("Room_items");
    rooms = &items.addComponent<RoomManager>();
    rooms->dataManager.reset(data);
    for (int r = 0; r < 2; ++r) {
      engine::GameObject& room = world.createObject("Room" + std::to_string(r), &items);
      RoomSceneInformation info;
      info.room.reset(&room);
      engine::GameObject& extra = world.createObject("Extra", &room);
      extra.addComponent<engine::SpriteRenderer>().color = engine::Color(0.5f, 0.6f, 0.8f);
      info.extraItemsRoom.reset(&extra);
      engine::GameObject& helper = world.createObject("NpcHelper", &room);
      info.NpcHelpers.emplace_back(&helper);
      rooms->rooms.push_back(info);
      // Room 0 gets props 901 and 902 at x 0 and 2, room 1 gets 903 and 904 at x 5 and 7, so
      // props[r * 2 + i] is prop i of room r.
      for (int i = 0; i < 2; ++i) props.push_back(&prop(room, 901 + r * 2 + i, glm::vec2(r * 5 + i * 2, 0.5f)));
    }
  }
  // The store is a member and dies after this body, so the global pointer to it is cleared first.
  ~FixtureFlat() { engine::setCurrentPrefs(nullptr); }

  // Also callable from a test to add a further prop, such as 905, which the constructor gives a
  // look but no object. A prop made this way is not added to the props list.
  PropBehaviour& prop(engine::GameObject& room, int id, glm::vec2 at) {
    engine::GameObject& g = world.createObject("Prop_" + std::to_string(id), &room);
    g.transform().setPosition({at, 0.f});
    g.addComponent<engine::SpriteRenderer>();
    g.addComponent<engine::PolygonCollider2D>().points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    IsoBox& box = g.addComponent<IsoBox>();
    box.minCorner = {at.x - 0.5f, 0.f, 0.f};
    PropBehaviour& p = g.addComponent<PropBehaviour>();
    p.propId = id;
    p.dataManager.reset(data);
    p.SetInitialSprite(1, "PENTHOUSE/Room", 1);
    p.currentVersion = 1;
    engine::GameObject& helper = world.createObject("Helper", &g);
    p.helpers.emplace_back(&helper);
    engine::GameObject& decals = world.createObject("DecalsX", &g);
    decals.addComponent<engine::SpriteRenderer>().color = engine::Color(0.9f, 0.8f, 0.7f);
    p.decalsVersionX.reset(&decals);
    engine::GameObject& damaged = world.createObject("DecalsD", &g);
    damaged.setActive(false);
    p.decalsVersion_D.reset(&damaged);
    return p;
  }
  std::string sprite(const PropBehaviour& p) const { return p.lookRenderer()->sprite; }
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.tick(1.f / 60.f);
  }

  // Members are destroyed in reverse order: the world goes before the store and the folder that
  // its components may still use.
  home_test::StoryFolder folder;
  engine::PreferenceStore store;
  engine::World world;
  DataManager* data = nullptr;
  RoomManager* rooms = nullptr;
  std::vector<PropBehaviour*> props;
};

}  // namespace rooms_test
