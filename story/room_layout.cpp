#include "story/room_layout.h"

#include "engine/navigation.h"

namespace room_layout {
namespace {

room_layout::Source& source() {
  static Source s;
  return s;
}

/// A prop with stand points in front of it (toward -z, the camera side),
/// from left to right, each facing along +x.
PropSpot prop(int id, glm::vec2 min, glm::vec2 max) {
  PropSpot p;
  p.propID = id;
  p.min = min;
  p.max = max;
  const float front = min.y - 0.6f;
  const float width = max.x - min.x;
  for (int i = 0; i < 3; ++i)
    p.helpers.push_back({{min.x + width * (0.2f + 0.3f * static_cast<float>(i)), 0.f, front}, {1.f, 0.f, 0.f}});
  return p;
}

}  // namespace

void setSource(Source s) { source() = std::move(s); }

RoomLayout layoutOf(int roomID) {
  if (source())
    if (std::optional<RoomLayout> l = source()(roomID)) return *l;
  return builtIn(roomID);
}

RoomLayout builtIn(int roomID) {
  RoomLayout l;
  l.roomID = roomID;
  // x from -6 to 6, z (away from the camera) from -6 to 1.
  l.outline = {{-6.f, -6.f}, {6.f, -6.f}, {6.f, 1.f}, {-6.f, 1.f}};
  l.props = {prop(1, {-5.f, -1.f}, {-2.5f, 0.5f}),   // sofa
             prop(2, {-1.f, -0.5f}, {1.f, 0.5f}),    // shelf
             prop(3, {2.5f, -1.f}, {4.5f, 0.5f}),    // table
             prop(4, {-3.f, -4.f}, {-1.5f, -3.f}),   // armchair
             prop(5, {1.5f, -4.f}, {3.f, -3.f})};    // plant
  l.entrancePoint = {5.f, 0.f, -5.f};
  l.exitPoint = {5.5f, 0.f, 0.f};
  l.actionsPoint = {0.f, 0.f, -2.5f};
  l.exitVolume = {{5.5f, 0.5f, 0.f}, {1.f, 1.f, 1.4f}};
  l.stairsVolume = {{-5.4f, 0.5f, -5.f}, {1.2f, 1.f, 2.f}};
  return l;
}

void fillFloor(const RoomLayout& layout, engine::NavFloor& floor) {
  floor.setOutline(layout.outline);
  floor.clearObstacles();
  for (const PropSpot& p : layout.props) floor.addObstacle(p.min, p.max);
}

}  // namespace room_layout
