#pragma once
// A view into the world: perspective or orthographic projection between world,
// viewport (0..1 from the bottom-left) and screen space (pixels from the
// bottom-left). The camera looks along its transform's +Z with +Y up and +X to
// the right of the screen; its scale does not apply.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class World;

/// A half-line; `direction` is unit length when made by the engine.
struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
  glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  struct PixelRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
  };

  float fieldOfView = 60.f;     ///< vertical, degrees (perspective)
  float nearClipPlane = 0.3f;   ///< world units along the view
  float farClipPlane = 1000.f;  ///< world units along the view
  bool orthographic = false;
  float orthographicSize = 5.f;  ///< half the view height, world units

  /// The first active and enabled camera whose object is tagged "MainCamera",
  /// in the order cameras were created; null when there is none.
  static Camera* main();
  static Camera* main(const World& world);

  /// The size of the screen this camera draws to; non-positive sizes are
  /// refused with a log line.
  void setScreenSize(int width, int height);
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  PixelRect pixelRect() const { return {0.f, 0.f, static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)}; }
  float aspect() const { return static_cast<float>(pixelWidth_) / static_cast<float>(pixelHeight_); }

  /// x, y in pixels; z is the depth along the view in world units.
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  /// `screen.z` is the depth along the view at which the point lies.
  glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
  /// Starts on the near plane; unit direction away from the camera.
  Ray screenPointToRay(const glm::vec2& screen) const;
  Ray viewportPointToRay(const glm::vec2& viewport) const;

  void awake() final;
  void onDestroy() final;

 private:
  /// Half the view's width and height at a depth along the view.
  glm::vec2 halfExtentsAt(float depth) const;

  int pixelWidth_ = 1080;
  int pixelHeight_ = 1920;
  bool registered_ = false;
};

}  // namespace engine
