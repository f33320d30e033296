#pragma once
// RoomUtility (on "Room_items"): shows the whole flat in one version at once,
// for the developer panel and the room preview command; nothing is stored, so
// the next start shows the stored versions again. The helper-height rule is
// the one the flat's helper points are placed by.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

class PropBehaviour;
class RoomManager;

enum class ActivityType { EmptyRoom = 0, RoomX = 1, RoomA = 2, RoomB = 3, RoomC = 4 };

class RoomUtility : public engine::Component {
 public:
  ActivityType activityType = ActivityType::RoomB;
  bool changeFloors = false;
  std::vector<engine::Ref<PropBehaviour>> propsInScene;
  engine::Ref<RoomManager> roomManager;

  void UpdateRoomItems();
  void SetEmptyRoom();
  /// Every prop shows version `roomVersion` of its own room set, or version 1
  /// where that one has no picture (version 0 shows nothing then).
  void LoadItems(const std::string& roomVersion);

 private:
  void collect();
};

namespace room_tools {
/// Where a helper point stands for a prop whose box starts at `boxBottom`
/// (room units above the floor): on the floor (0) below 1.7, else on the wall (1.8).
float helperHeight(float boxBottom);
}  // namespace room_tools
