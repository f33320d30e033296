#pragma once
// The device screen a window shows: portrait, as wide as the phone's screen
// and as tall as the window's shape asks, between the phone's 9:16 and a tall
// phone's 9:21; beyond those the window has bars. When it changes, the
// cameras take its shape and the interface is laid out again on it: every
// root overlay canvas is fitted to the new screen and each widget keeps its
// place relative to its anchors, so edge-anchored widgets follow the edges.
#include <glm/glm.hpp>

namespace engine {
class World;
}  // namespace engine

namespace app {

/// The phone's screen, the narrowest shape a window shows.
inline constexpr glm::ivec2 kBaseScreen{1080, 1920};

/// The logical screen for a window whose drawable area is `output` pixels.
glm::ivec2 logicalScreen(const glm::ivec2& output, const glm::ivec2& base = kBaseScreen);

/// Makes `screen` the device screen (when it differs) and lays the world's
/// interface out on it; gives every camera the device screen's size.
/// Returns whether the device screen changed.
bool fitScreen(engine::World& world, const glm::ivec2& screen);

}  // namespace app
