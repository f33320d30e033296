#pragma once
// What the room characters need of a room: its floor outline, the props they
// walk to (footprint and stand points), the door they leave by, the points
// they come in at, and the "Exit" and "Stairs" volumes. `layoutOf` answers
// from the source the home installs (the rooms' own data once they give it)
// and otherwise from a built-in living room.
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class NavFloor;
}

/// One place beside a prop where a character stands; `right` is its own
/// right axis (characters face 10 units along it on arrival).
struct StandPoint {
  glm::vec3 position{0.f};
  glm::vec3 right{1.f, 0.f, 0.f};
  /// Its own backward axis on the floor (right turned a quarter).
  glm::vec3 back() const { return {right.z, 0.f, -right.x}; }
};

/// A prop as the characters see it.
struct PropSpot {
  int propID = 0;
  glm::vec2 min{0.f}, max{0.f};  ///< footprint on the floor (x, z)
  std::vector<StandPoint> helpers;
  int version = 0;  ///< its look: 0 first, 1 to 3 changed, 4 damaged
  int unlock = 0;   ///< 0 while it can still be edited
  glm::vec3 centre() const { return {(min.x + max.x) * 0.5f, 0.f, (min.y + max.y) * 0.5f}; }
};

/// An axis-aligned box in the world.
struct Volume {
  glm::vec3 centre{0.f};
  glm::vec3 size{0.f};
};

struct RoomLayout {
  int roomID = 1;
  std::vector<glm::vec2> outline;  ///< floor corners (x, z), in order
  std::vector<PropSpot> props;
  glm::vec3 entrancePoint{0.f}, exitPoint{0.f}, actionsPoint{0.f};
  Volume exitVolume, stairsVolume;
};

namespace room_layout {

using Source = std::function<std::optional<RoomLayout>(int roomID)>;

/// Installs where room layouts come from; empty restores the built-in one.
void setSource(Source source);
/// The layout of `roomID`: the installed source's, else the built-in room.
RoomLayout layoutOf(int roomID);
/// The built-in living room: a floor of 12 x 7 units with five props.
RoomLayout builtIn(int roomID);
/// Fills `floor` with the layout's outline and its props as obstacles.
void fillFloor(const RoomLayout& layout, engine::NavFloor& floor);

}  // namespace room_layout
