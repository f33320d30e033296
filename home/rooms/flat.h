#pragma once
// The flat the story happens in: its rooms in unlocking order (living room,
// hall, bathroom, kitchen), every prop with its place, its helper point, its
// box and its decals, the background buildings and clouds, and the objects
// the rooms need ("Room_items", "RoomEditor", "SoundControl_Room",
// "VFXControl_Room", the home camera's parts on "Main Camera"). A prop's
// picture decides its size; its collider follows the picture of the look it
// starts with.
#include <span>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class World;
}  // namespace engine
class CameraControl;
class DataManager;
class RoomEditor;
class RoomManager;
class RoomSoundControl;
class RoomVFXControl;
class RoomUtility;

namespace flat {

struct PropPlace {
  int id;
  int room;        ///< index in unlocking order
  float x;         ///< centre, room units from the room's left wall
  float bottom;    ///< room units above the floor (1.8 hangs on the wall)
  int layer;       ///< drawing order inside the room
};

struct RoomPlace {
  const char* name;
  float width;   ///< room units
  int floorId;   ///< the walls-and-floor prop
};

/// The rooms, left to right, in unlocking order.
std::span<const RoomPlace> rooms();
/// Every prop of the flat.
std::span<const PropPlace> props();
constexpr float kRoomHeight = 4.5f;

struct FlatObjects {
  RoomManager* rooms = nullptr;
  RoomEditor* editor = nullptr;
  RoomUtility* utility = nullptr;
  CameraControl* camera = nullptr;
  RoomSoundControl* sounds = nullptr;
  RoomVFXControl* vfx = nullptr;
};

/// Builds the flat into the scene being loaded; the camera parts go on the
/// object tagged "MainCamera" (made when missing). The room manager applies
/// the stored versions and the camera sets itself up when the scene starts.
FlatObjects buildFlat(engine::World& world, DataManager* data);

}  // namespace flat
