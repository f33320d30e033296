#pragma once
// Components placed on effect templates that adjust the particle system of
// their own object: the modifier family (start colour and gradient, delay,
// size, lifetime, duration, emission rate, sprite-sheet row and frame rate, a
// colour inherited from the parent effect), the arrow orientation of rocket
// effects, a velocity circle, a fixed start colour, and an interface sprite
// that follows a world effect.
#include <optional>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
struct Template;
}  // namespace engine

/// Takes the particle system of its object when created, then enables its module.
class VFXBaseParticleModifier : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> _ParticleSystem;

  void awake() override;
  virtual void EnableModule() {}

 protected:
  /// The system, or null with a log line naming the operation.
  engine::ParticleSystem* system(const char* operation) const;
};

/// Setters of the main module's constants.
class VFXBaseModuleModifier : public VFXBaseParticleModifier {
 public:
  /// With `hasChildren`, every direct child carrying a VFXInheritParentStartColor
  /// copies the new colour at once (grandchildren do not).
  void SetStartColor(const engine::Color& color, bool hasChildren);
  /// Each particle gets a random colour between the two.
  void SetStartGradient(const engine::Color& minColor, const engine::Color& maxColor);
  void SetStartDelay(float seconds);
  void SetParticleSize(float size);
  void SetParticleLifetime(float seconds);
  void SetParticleDuration(float seconds);
};

/// Copies the start colour (constant, two colours or gradient) of the particle
/// system on the parent object; also on its first frame.
class VFXInheritParentStartColor : public VFXBaseParticleModifier {
 public:
  void start() override { InheritParentStartColor(); }
  void InheritParentStartColor();
};

class VFXEmissionModuleModifier : public VFXBaseParticleModifier {
 public:
  void EnableModule() override;
  void SetEmissionRateOverTime(float rate);
};

class VFXSpriteSheetModifier : public VFXBaseParticleModifier {
 public:
  void EnableModule() override;
  /// With `hasChildren`, also on every particle system below the object,
  /// inactive ones included, whose sprite-sheet animation is enabled.
  void SetRowIndex(int index, bool hasChildren);
  void SetFPSRate(float rate);
  /// Sprite mode with the given sprite as the only one.
  void SetSingleTextureSheetSprite(const engine::Sprite& sprite);
};

/// Turns the rocket effect's arrow to one of four directions.
class ArrowParticleOrientation : public engine::Component {
 public:
  engine::Ref<engine::GameObject> arrow;

  void arrowRight();
  void arrowLeft();
  void arrowTop();
  void arrowDown();

 private:
  void orient(const glm::vec3& localEuler, const char* operation);
};

/// Makes the particles of its system move on a circle through velocity-over-
/// lifetime curves: sine and cosine on two axes, a flat value on the third.
class ParticleCircle : public engine::Component {
 public:
  enum class UpAxisType { XAXIS = 0, YAXIS = 1, ZAXIS = 2 };

  UpAxisType upAxis = UpAxisType::XAXIS;
  float frequency = 1.f;  ///< turns over a particle's lifetime
  int resolution = 20;    ///< curve keys per axis
  float amplitude = 1.f;
  float hValue = 0.f;      ///< the flat axis's value before the multiplier
  float curveMult = 10.f;  ///< units per second per curve unit
  engine::Ref<engine::ParticleSystem> partSystem;

  void awake() override;
  void onEnable() override;
  void start() override;
};

/// Sets a fixed start colour on its first frame.
class ParticleColorChanger : public engine::Component {
 public:
  engine::Color particleColor = engine::Color::white;
  engine::Ref<engine::ParticleSystem> partSystem;

  void awake() override;
  void start() override;
};

class ParticleExtraBehaviours;

/// An interface image that follows the screen point of a world effect.
class ParticleFollower : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  engine::Ref<ParticleExtraBehaviours> parent;
  engine::Ref<engine::RectTransform> rectTransform;

  void update() override;
};

/// Shows an interface sprite over a world effect while the effect lives.
class ParticleExtraBehaviours : public engine::Component {
 public:
  std::optional<engine::Sprite> uiSprite;
  const engine::Template* uiPrefab = nullptr;  ///< carries a ParticleFollower
  engine::Ref<engine::GameObject> uiCanvas;
  engine::Ref<ParticleFollower> uiImageInstance;

  void onEnable() override;
  void onDestroy() override;
  /// Nothing without a canvas; the follower starts at the effect's screen point.
  void InstanciateUiObject(const engine::Sprite& sprite);
  void InstanciateUiObject();
};

/// The screen point of a world position through the main camera; the position
/// itself (with a log line) when there is no main camera.
glm::vec3 screenPointOfWorld(const glm::vec3& world, const char* caller);
