/*
 * Turns a window's shape into a logical screen size and carries a change of that size through the
 * interface. fitScreen saves the widgets' anchored positions through collect, resizes the device,
 * fits the root overlay canvases and then puts the positions back. Cameras are compared with the
 * device on each call, changed or not.
 */
#include "app/screen_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace app {
namespace {

// Height over width of the tallest screen shown whole.
constexpr float kTallest = 21.f / 9.f;

// Appends each child ahead of its own descendants, an order the restoring loop in fitScreen relies
// on. The object passed in is not recorded itself.
void collect(engine::GameObject& obj, std::vector<std::pair<engine::RectTransform*, glm::vec2>>& out) {
  for (engine::GameObject* child : obj.children()) {
    if (auto* rt = child->getComponent<engine::RectTransform>()) out.emplace_back(rt, rt->anchoredPosition());
    collect(*child, out);
  }
}

}  // namespace

glm::ivec2 logicalScreen(const glm::ivec2& output, const glm::ivec2& base) {
  if (output.x <= 0 || output.y <= 0 || base.x <= 0 || base.y <= 0) return base;
  const float baseShape = static_cast<float>(base.y) / static_cast<float>(base.x);
  // The upper bound is at least baseShape because std::clamp is undefined when its bounds cross.
  // With the default base, 1170x2532 gives 2.164 and a height of 2337, while 1920x1080 is raised
  // to 1.778 and gives 1920.
  const float shape = std::clamp(static_cast<float>(output.y) / static_cast<float>(output.x), baseShape,
                                 std::max(baseShape, kTallest));
  return {base.x, static_cast<int>(std::lround(static_cast<float>(base.x) * shape))};
}

bool fitScreen(engine::World& world, const glm::ivec2& screen) {
  engine::Device& device = engine::device();
  const bool changed = screen.x > 0 && screen.y > 0 &&
                       (device.screenWidth() != screen.x || device.screenHeight() != screen.y);
  if (changed) {
    engine::log().info("screen {}x{} -> {}x{}: the interface is laid out again", device.screenWidth(),
                       device.screenHeight(), screen.x, screen.y);
    std::vector<std::pair<engine::RectTransform*, glm::vec2>> places;
    std::vector<engine::Canvas*> roots;
    for (engine::Canvas* canvas : world.findObjectsOfType<engine::Canvas>(true)) {
      // A canvas with a parent is skipped: under a collected root, the recursion records its
      // widgets.
      if (canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay || canvas->gameObject().parent()) continue;
      roots.push_back(canvas);
      collect(canvas->gameObject(), places);
    }
    device.setScreenSize(screen.x, screen.y);
    for (engine::Canvas* canvas : roots) canvas->fitToScreen();
    // Parents come before their children, so each is placed in its parent's new rect.
    for (auto& [rt, anchored] : places) rt->setAnchoredPosition(anchored);
  }
  // Cameras made since (a new scene's) take the screen too.
  for (engine::Camera* camera : world.findObjectsOfType<engine::Camera>(true))
    if (camera->pixelWidth() != device.screenWidth() || camera->pixelHeight() != device.screenHeight())
      camera->setScreenSize(device.screenWidth(), device.screenHeight());
  return changed;
}

}  // namespace app
