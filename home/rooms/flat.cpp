/*
 * Builds a row of rooms as scene objects from two constant tables. buildFlat makes the sound and
 * effect controls first, because prop() hands both to the props it creates. It then walks kRooms
 * from left to right, and a running left edge turns room-relative places into world positions. The
 * room records go to the room manager, and the manager, the editor and the camera parts are linked
 * to one another after the loop. The total width left by the loop sets the camera's limits and
 * centres the background picture.
 */
#include "home/rooms/flat.h"

#include <string>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/home_camera.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "home/rooms/room_sounds.h"
#include "home/rooms/room_utility.h"

namespace flat {
namespace {

// The row order fixes both the position of a room and the index that PropPlace::room refers to.
// The widths 8, 4, 4 and 6 put the left edges at 0, 8, 12 and 16, and the flat ends at 22. A row
// inserted or moved here shifts the rooms after it, so the room column of kProps has to change
// with it.
constexpr RoomPlace kRooms[] = {
    {"LivingRoom", 8.f, 301},
    {"Hall", 4.f, 302},
    {"Bathroom", 4.f, 303},
    {"Kitchen", 6.f, 304},
};

// An id must stay unique, since it forms both the look path and the preference key of the kept
// design. A bottom has to lie near 0 or 1.8: IsPropOnTheFloorOrWall accepts values below 0.05 or
// between 1.75 and 1.85, and a prop at 1.0 would count as neither.
constexpr PropPlace kProps[] = {
    // The living room: the story's first props and the game table.
    {6, 0, 4.0f, 1.8f, 1},   // window
    {4, 0, 0.8f, 0.f, 2},    // bookshelf
    {5, 0, 3.8f, 0.f, 2},    // rug
    {124, 0, 2.0f, 0.f, 3},  // armchair
    {1, 0, 3.7f, 0.f, 4},    // sofa
    {2, 0, 5.3f, 0.f, 3},    // lamp
    {3, 0, 3.8f, 0.f, 6},    // table, before the sofa
    {77, 0, 6.8f, 0.f, 4},   // game table
    // The hall: where donations are handed over.
    {48, 1, 2.0f, 0.f, 1},  // carpet
    {84, 1, 1.0f, 0.f, 3},  // donation box
    // The bathroom.
    {251, 2, 1.2f, 0.f, 3},  // sink
    {57, 2, 2.3f, 0.f, 3},   // bath with its shower
    {13, 2, 3.45f, 0.f, 3},  // plant
    // The kitchen, locked until the story opens it.
    {7, 3, 0.7f, 0.f, 3},   // fridge
    {8, 3, 2.0f, 0.f, 3},   // stove
    {9, 3, 3.4f, 1.8f, 2},  // wall cupboard
    {10, 3, 4.7f, 0.f, 4},  // kitchen table
};

constexpr float kWallsBottom = -0.4f;  ///< the floor band runs below and above the floor line
// Goes into look() and into PropBehaviour::roomId, so the first picture and those loaded later
// come from the same folder.
constexpr int kRoomSet = 1;
const std::string kSprites = "PENTHOUSE/Room";

// Has to give the same text as PropBehaviour::lookPath, which builds the later looks. Prop 6 in
// version 1 gives "PENTHOUSE/Room1/Version_1/6".
std::string look(int id, int version) {
  return kSprites + std::to_string(kRoomSet) + "/Version_" + std::to_string(version) + "/" + std::to_string(id);
}

/// World size of a picture (100 pixels a unit); a unit square when it is missing.
glm::vec2 pictureSize(const std::string& path) {
  // A picture of 250 by 180 pixels gives 2.5 by 1.8 units. The fallback keeps the collider and the
  // box from shrinking to nothing.
  const auto s = engine::resources().loadSprite(path);
  return s ? glm::vec2(s->width, s->height) / 100.f : glm::vec2(1.f);
}

engine::GameObject& decal(engine::World& world, engine::GameObject& parent, const char* name, const char* sprite,
                          glm::vec2 size, int order) {
  engine::GameObject& g = world.createObject(name, &parent);
  engine::SpriteRenderer& r = g.addComponent<engine::SpriteRenderer>();
  r.sprite = sprite;
  r.sortingOrder = order;
  g.transform().setLocalScale(glm::vec3(size, 1.f));
  // Starts hidden; PropBehaviour switches it on when the version calls for it, the X decal for
  // version 0 and the D decal for the damaged look.
  g.setActive(false);
  return g;
}

PropBehaviour& prop(engine::World& world, engine::GameObject& room, const PropPlace& place, float roomLeft,
                    const FlatObjects& objects, DataManager* data) {
  const std::string start = look(place.id, 1);
  const glm::vec2 size = pictureSize(start);
  engine::GameObject& g = world.createObject("Prop_" + std::to_string(place.id), &room);
  // The table gives the lower edge but the object is placed by its centre, so half the height is
  // added: a bottom of 1.8 and a picture 1.2 high put the centre at 2.4.
  g.transform().setPosition({roomLeft + place.x, place.bottom + size.y / 2.f, 0.f});
  engine::SpriteRenderer& r = g.addComponent<engine::SpriteRenderer>();
  r.sprite = start;
  // The offset of 10 keeps props in front of the walls, which draw at 0: the table's layers 1 to 6
  // become 11 to 16.
  r.sortingOrder = 10 + place.layer;
  engine::PolygonCollider2D& c = g.addComponent<engine::PolygonCollider2D>();
  const glm::vec2 h = size / 2.f;
  // Corners are relative to the prop's centre and run counter-clockwise from the lower left.
  c.points = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  c.sortingOrder = place.layer;
  IsoBox& box = g.addComponent<IsoBox>();
  // The corner stays relative to the room, and the room's left edge goes into origin, so toWorld
  // adds it exactly once. Storing a world x here would count the edge twice.
  box.minCorner = {place.x - h.x, place.bottom, 0.f};
  box.size = {size.x, size.y, 1.f};
  box.origin = {roomLeft, 0.f, 0.f};
  PropBehaviour& p = g.addComponent<PropBehaviour>();
  p.propId = place.id;
  p.version = p.currentVersion = 1;
  p.unlock = 1;
  p.roomId = kRoomSet;
  p.spritesPath = kSprites;
  // With the bottoms in the table, 1.8 gives 2 and 0 gives 1.
  p.handsPosition = place.bottom > 1.f ? 2 : 1;
  p.dataManager.reset(data);
  p.sounds.reset(objects.sounds);
  p.vfx.reset(objects.vfx);
  p.vfxProp_D = "VFX/vfxProp_D";
  // Measured from the prop's centre: for a prop 2 units high, h.y is 1 and the effect sits 0.6
  // above the middle.
  p.vfxProp_D_LocalPos = {0.f, h.y * 0.6f, -0.1f};
  engine::GameObject& helper = world.createObject("Helper", &g);
  helper.transform().setPosition({roomLeft + place.x, room_tools::helperHeight(place.bottom), 0.f});
  helper.transform().setLocalEulerAngles({60.f, 0.f, -45.f});
  p.helpers.emplace_back(&helper);
  // One step above the prop's own picture, which is also the order of a prop one layer higher:
  // decals of layer 3 draw at 14, like a prop of layer 4.
  p.decalsVersionX.reset(&decal(world, g, "DecalsX", "PENTHOUSE/Decals/Dust", size, r.sortingOrder + 1));
  p.decalsVersion_D.reset(&decal(world, g, "DecalsD", "PENTHOUSE/Decals/Cracks", size, r.sortingOrder + 1));
  return p;
}

void background(engine::World& world, CameraControl& camera, float width) {
  engine::GameObject& root = world.createObject("Background");
  // The layer moves against the camera; its picture sits behind the flat's middle.
  engine::GameObject& buildings = world.createObject("Buildings", &root);
  engine::GameObject& picture = world.createObject("City", &buildings);
  // The offset is on the child, so the parent handed to the camera can be moved without losing it.
  // For a width of 22 the picture is centred at x 11.
  picture.transform().setPosition({width / 2.f, 2.5f, 0.f});
  engine::SpriteRenderer& b = picture.addComponent<engine::SpriteRenderer>();
  b.sprite = "PENTHOUSE/Buildings";
  // Back to front the orders are -20 for the city, -15 for the clouds, 0 for the walls and 11
  // upwards for props.
  b.sortingOrder = -20;
  engine::GameObject& clouds = world.createObject("Clouds", &root);
  constexpr glm::vec2 kClouds[] = {{-6.f, 6.2f}, {4.f, 7.f}, {13.f, 6.5f}, {21.f, 7.3f}};
  for (const glm::vec2& at : kClouds) {
    engine::GameObject& c = world.createObject("Cloud", &clouds);
    c.transform().setPosition({at, 0.f});
    engine::SpriteRenderer& r = c.addComponent<engine::SpriteRenderer>();
    r.sprite = "PENTHOUSE/Cloud";
    r.sortingOrder = -15;
  }
  camera.buildings.reset(&buildings);
  camera.parentClouds.reset(&clouds);
}

}  // namespace

std::span<const RoomPlace> rooms() { return kRooms; }
std::span<const PropPlace> props() { return kProps; }

FlatObjects buildFlat(engine::World& world, DataManager* data) {
  FlatObjects out;
  room_effects::registerClips(world);
  room_effects::registerTemplates(world);
  engine::GameObject& soundObject = world.createObject("SoundControl_Room");
  out.sounds = &soundObject.addComponent<RoomSoundControl>();
  engine::AudioSource& general = soundObject.addComponent<engine::AudioSource>();
  general.playOnAwake = false;
  out.sounds->general.reset(&general);
  out.vfx = &world.createObject("VFXControl_Room").addComponent<RoomVFXControl>();

  engine::GameObject& items = world.createObject("Room_items");
  out.rooms = &items.addComponent<RoomManager>();
  out.rooms->dataManager.reset(data);
  out.rooms->roomId = kRoomSet;
  out.rooms->spritesPath = kSprites;
  out.utility = &items.addComponent<RoomUtility>();
  out.utility->roomManager.reset(out.rooms);

  float left = 0.f;
  int index = 0;
  for (const RoomPlace& place : kRooms) {
    engine::GameObject& room = world.createObject(place.name, &items);
    room.transform().setPosition({left, 0.f, 0.f});
    engine::GameObject& walls = world.createObject("Walls", &room);
    const std::string wallsLook = look(place.floorId, 1);
    // Half the room height above the lower edge: -0.4 + 2.25 = 1.85, the same height at which the
    // camera starts.
    walls.transform().setPosition({left + place.width / 2.f, kWallsBottom + kRoomHeight / 2.f, 0.f});
    engine::SpriteRenderer& w = walls.addComponent<engine::SpriteRenderer>();
    w.sprite = wallsLook;
    w.sortingOrder = 0;
    engine::GameObject& floor = world.createObject("Floor", &walls);
    // The prop sits on a child of the walls because a wallOrFloor prop draws on its parent's
    // renderer. Its spritesPath and roomId keep the header defaults, which equal kSprites and
    // kRoomSet, so a change of those constants has to be made for this prop too.
    PropBehaviour& f = floor.addComponent<PropBehaviour>();
    f.propId = place.floorId;
    f.wallOrFloor = true;
    f.version = f.currentVersion = 1;
    f.unlock = 1;
    // With the punch off, ChangeProp does nothing, so a new wall design does not shrink and grow
    // like furniture.
    f.punchEffect = false;
    f.dataManager.reset(data);
    f.floorBrightness.reset(&w);
    // Four entries, for versions 0 to 3; ChangeFloorBrightness ignores an index outside them, such
    // as -1 or 4.
    f.brightnessSettings = {engine::Color(0.85f, 0.82f, 0.78f), engine::Color::white, engine::Color::white,
                            engine::Color::white};
    RoomSceneInformation info;
    info.room.reset(&room);
    info.extraItemsRoom.reset(&walls);
    // One unit in from either side wall: the hall, from 8 to 12, gets its points at 9 and 11.
    for (const float x : {1.f, place.width - 1.f}) {
      engine::GameObject& h = world.createObject("NpcHelper", &room);
      h.transform().setPosition({left + x, 0.f, 0.f});
      info.NpcHelpers.emplace_back(&h);
    }
    // A prop whose room index matches no row of kRooms is skipped without a message.
    for (const PropPlace& p : kProps)
      if (p.room == index) prop(world, room, p, left, out, data);
    out.rooms->rooms.push_back(std::move(info));
    left += place.width;
    ++index;
  }

  engine::GameObject& editorObject = world.createObject("RoomEditor");
  out.editor = &editorObject.addComponent<RoomEditor>();
  out.editor->roomManager.reset(out.rooms);

  engine::GameObject* cameraObject = world.findWithTag("MainCamera");
  // An existing tagged camera object is reused, and so is its Camera component.
  if (!cameraObject) {
    cameraObject = &world.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
  }
  engine::Camera* cam = cameraObject->getComponent<engine::Camera>();
  if (!cam) cam = &cameraObject->addComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 4.f;
  cameraObject->transform().setPosition({kRooms[0].width / 2.f, 1.85f, -10.f});
  TouchCameraMove& move = cameraObject->addComponent<TouchCameraMove>();
  move.minBounds = {-0.5f, -2.5f};
  // Needs the sum of the widths, so it comes after the loop: 22 + 0.5 lets the camera go to 22.5.
  move.maxBounds = {left + 0.5f, 6.5f};
  TouchCameraZoom& zoom = cameraObject->addComponent<TouchCameraZoom>();
  zoom.wheelSensitivity = 0.1f;
  out.camera = &cameraObject->addComponent<CameraControl>();
  out.camera->roomEditor.reset(out.editor);
  out.camera->roomManager.reset(out.rooms);
  out.editor->cameraControl.reset(out.camera);
  background(world, *out.camera, left);
  return out;
}

}  // namespace flat
