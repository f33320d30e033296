/*
 * Converts points between world, viewport and screen space and finds the main camera. Screen
 * conversions only scale by the pixel size and lean on the viewport ones, which share
 * halfExtentsAt for both projections. Cameras enter a process-wide list in awake() and leave it in
 * onDestroy(); main() searches that list.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

// Every awake camera of every world, in the order they woke.
std::vector<Camera*>& registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

// Keeps a point on the camera plane finite.
float safeDepth(float z) {
  constexpr float kMin = 1e-6f;
  // The caller divides by an extent proportional to this depth, so near-zero values are pushed out
  // to 1e-6 with their side of the camera kept.
  if (std::fabs(z) >= kMin) return z;
  return z < 0.f ? -kMin : kMin;
}

}  // namespace

Camera* Camera::main() {
  World* w = World::currentOrNull();
  return w ? main(*w) : nullptr;
}

Camera* Camera::main(const World& world) {
  // Disabled cameras stay in the list, so each candidate's state is checked here.
  for (Camera* c : registry())
    if (&c->world() == &world && c->isActiveAndEnabled() && !c->gameObject().isDestroying() &&
        c->gameObject().compareTag("MainCamera"))
      return c;
  return nullptr;
}

void Camera::awake() {
  registry().push_back(this);
  registered_ = true;
}

void Camera::onDestroy() {
  if (!registered_) return;
  auto& r = registry();
  // remove keeps the remaining order, which decides the camera main() picks.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  registered_ = false;
}

void Camera::setScreenSize(int width, int height) {
  // A zero height would make aspect() divide by zero.
  if (width <= 0 || height <= 0) {
    log().error("camera '{}': screen size {}x{} refused, keeping {}x{}", name(), width, height, pixelWidth_,
                pixelHeight_);
    return;
  }
  pixelWidth_ = width;
  pixelHeight_ = height;
}

glm::vec2 Camera::halfExtentsAt(float depth) const {
  // At 60 degrees and depth 10 the half height is about 5.77; with the default 1080x1920 the half
  // width is about 3.25.
  const float halfHeight = orthographic ? orthographicSize : depth * std::tan(glm::radians(fieldOfView) * 0.5f);
  return {halfHeight * aspect(), halfHeight};
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  const glm::vec3 view = glm::inverse(t.rotation()) * (world - t.position());
  const glm::vec2 half = halfExtentsAt(orthographic ? 1.f : safeDepth(view.z));
  // Behind the camera the perspective extents are negative and x and y come out mirrored, so check
  // z before using them.
  return {view.x / half.x * 0.5f + 0.5f, view.y / half.y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
  const glm::vec2 half = halfExtentsAt(viewport.z);
  const glm::vec3 view{(viewport.x * 2.f - 1.f) * half.x, (viewport.y * 2.f - 1.f) * half.y, viewport.z};
  const Transform& t = transform();
  return t.position() + t.rotation() * view;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = worldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth_), v.y * static_cast<float>(pixelHeight_), v.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
  return viewportToWorldPoint(
      {screen.x / static_cast<float>(pixelWidth_), screen.y / static_cast<float>(pixelHeight_), screen.z});
}

Ray Camera::viewportPointToRay(const glm::vec2& viewport) const {
  const Transform& t = transform();
  if (orthographic) return {viewportToWorldPoint({viewport, nearClipPlane}), t.forward()};
  const glm::vec3 atDepthOne{(viewport * 2.f - 1.f) * halfExtentsAt(1.f), 1.f};
  // The near-plane point is scaled from the unnormalized vector, whose z is 1; normalizing first
  // would put off-centre origins short of the plane.
  return {t.position() + t.rotation() * (atDepthOne * nearClipPlane), glm::normalize(t.rotation() * atDepthOne)};
}

Ray Camera::screenPointToRay(const glm::vec2& screen) const {
  return viewportPointToRay({screen.x / static_cast<float>(pixelWidth_), screen.y / static_cast<float>(pixelHeight_)});
}

}  // namespace engine
