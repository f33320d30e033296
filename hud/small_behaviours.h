#pragma once
// Small components that designers put on scene objects and effect templates to
// animate, orient, fade, recolour or remove them, and the base of the camera
// image effects. Each reads its own settings and acts when the engine calls it;
// times are seconds of game time.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ease.h"
#include "engine/itween.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/tween.h"

namespace engine {
class GameObject;
class Image;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

/// A sprite that climbs and turns for one second, then vanishes until enabled
/// again; in test mode it keeps cycling and stays visible.
class SpriteCircle : public engine::Component {
 public:
  glm::vec3 offset{0.f};
  float rotSpeed = 1.f;    ///< degrees per second
  float yGrowSpeed = 1.f;  ///< units per second
  engine::Ref<engine::ParticleSystem> spiral;
  engine::Ref<engine::GameObject> particlePivot;
  float timerMult = 1.f;
  bool isTest = false;

  void awake() override;
  void start() override;
  void onEnable() override;
  void update() override;

  bool isPlaying() const { return isPlaying_; }
  float timer() const { return timer_; }
  engine::SpriteRenderer* spriteRenderer() const { return spriteRenderer_.get(); }

 private:
  void resetPose();
  float timer_ = 0.f;
  glm::vec3 originalPos_{0.f};
  bool recorded_ = false;  ///< the first frame has recorded the position
  engine::Ref<engine::SpriteRenderer> spriteRenderer_;
  bool isPlaying_ = true;
};

/// Hides its electric effect for 2 to 5 whole seconds, shows it for 1, and again.
class Pulsar : public engine::Component {
 public:
  engine::Ref<engine::GameObject> particleElectric;

  void start() override { startCoroutine(pulse()); }

 private:
  engine::Routine pulse();
};

/// Spins about the world vertical at 100 degrees per second.
class Rotate : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 100.f;
  void start() override;
  void update() override;

 private:
  glm::vec3 angle_{0.f};
};

/// Spins about its own up axis.
class RotateParticle : public engine::Component {
 public:
  float speed = 300.f;  ///< degrees per second
  void update() override;
};

/// Development tool: swaps the shader of a list of materials.
class ShaderTester : public engine::Component {
 public:
  std::string newShader;
  std::string originalShader;
  bool changeShader = false;
  bool allowChange = false;
  std::vector<std::shared_ptr<engine::Material>> materialsToChange;

  void awake() override;
  void start() override;
  void onDisable() override { restore(); }
  void onDestroy() override { restore(); }
  /// Stores the flag and gives every listed material `newShader` (true) or `originalShader` (false).
  void ChangeShader(bool on);

 private:
  void restore();
};

/// A shine that pulses its image's alpha along a curve while turning.
class Shine_RotateScale : public engine::Component {
 public:
  float rotateSpeed = 5.f;  ///< degrees per second about the forward axis
  engine::AnimationCurve pulseCurve;  ///< alpha over the pulse, time 0..1
  float pulseDuration = 1.f;          ///< seconds
  float waitingTime = 3.f;            ///< seconds before the second pulse

  void start() override;
  void update() override;

 private:
  engine::Ref<engine::Image> image_;
  float t_ = 0.f;
  // Never cleared: only the pause before the second pulse lasts `waitingTime`.
  float time_ = 0.f;
};

/// Turns three times about y in 2 s while rising to world height 1.5.
class HelixAnimation : public engine::Component {
 public:
  void start() override;
};

/// A camera image as the headless layer keeps it: what was last drawn into it
/// and through which material.
struct CameraImage {
  std::string name;
  std::string drawnFrom;
  std::shared_ptr<engine::Material> drawnThrough;
};

/// Base of the camera image effects: draws the camera image through a material.
class ImageEffectBehaviour : public engine::Component {
 public:
  std::shared_ptr<engine::Material> effectMaterial;

  /// Nothing without a material.
  virtual void OnRenderImage(const CameraImage& source, CameraImage& destination);
};

/// Gives a list of images one sprite on its first frame.
class ChangeImage : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> imageLocations;
  engine::Sprite newImage;

  void start() override;
};

/// A flare whose image draws with its own copy of a material; the settings are
/// written to that copy every frame.
class FlareFXBehaviour : public engine::Component {
 public:
  std::shared_ptr<engine::Material> material;
  float spriteFade = 1.f;
  float zoomFlares = 1.f;
  float outerRingZoom = 2.25f;
  float innerRingZoom = 2.5f;
  engine::Color outeRingColor = engine::Color::white;
  engine::Color innerRingColor = engine::Color::white;

  void awake() override;
  void start() override;
  void update() override;

 private:
  engine::Ref<engine::Image> image_;
};

/// Fades its image in over `duration` along the `acceleration` curve.
class AnimationTransparency : public engine::Component {
 public:
  float duration = 8.f;  ///< seconds
  engine::AnimationCurve acceleration;

  void start() override;
};

/// Turns to face the main camera every frame.
class LookToCamera : public engine::Component {
 public:
  engine::Ref<engine::GameObject> objectToLook;
  void start() override;
  void update() override;
};

/// Turns about the vertical only, to face the main camera.
class LookToCameraOnY : public engine::Component {
 public:
  engine::Ref<engine::GameObject> objectToLook;
  void start() override;
  void update() override;
};

/// Fresnel glow settings of its renderer's material, with a pulsing highlight.
class MaterialGlow : public engine::Component {
 public:
  static constexpr float kHighlightIntensity = 4.f;
  static constexpr float kHighlightSeconds = 0.4f;

  engine::Color fresnelColor = engine::Color::white;
  float fresnelIntensity = 0.f;
  float fresnelRadious = 0.f;
  float emissionPower = 0.f;
  int id = 1;

  void awake() override;
  void start() override { writeSettings(); }

  /// "_FresnelIntensity" to 4 in 0.4 s and back, without end.
  void SetHighlight();
  /// Stops the highlight and returns to `fresnelIntensity` in 0.4 s.
  void CancelHighlight();
  /// Copies these settings to every MaterialGlow in the scene with the same id.
  void ApplyChanges();

  engine::Material* glowMaterial() const { return material_.get(); }

 private:
  void writeSettings();
  std::shared_ptr<engine::Material> material_;
  engine::TweenHandle highlight_;
};

/// Fades its sprite out and in every 0.7 s, without end.
class PingPongColor : public engine::Component {
 public:
  void start() override;
};

/// Removes its object when disabled.
class DestroyOnDisable : public engine::Component {
 public:
  void onDisable() override;
};

/// Removes its object `delayToDestroy` seconds after its first frame.
class DestroyWithDelay : public engine::Component {
 public:
  float delayToDestroy = 0.f;
  void start() override;
};

/// Removes its object on request.
class DestroyOnComplete : public engine::Component {
 public:
  void DestroySystem();
  void DestroySystem(float delay);
};

/// Logs when it is enabled and disabled (a development aid).
class enableDisable : public engine::Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

struct SkeletalClipStep {
  int trackIndex = 0;
  std::string animationName;
  bool isloop = false;
  float startDelay = 0.f;
};

/// Keeps a list of skeletal clip steps for the editor; playing it shows nothing.
class SkeletalClipSequencer : public engine::Component {
 public:
  std::vector<SkeletalClipStep> steps;
  void onEnable() override { startCoroutine(walk()); }

 private:
  engine::Routine walk();
};

class StarSliderPickup : public engine::Component {};
class TestCompression : public engine::Component {};

/// The per-update target of the spark effects' value tweens: the image turns
/// white with the tweened alpha.
class colorSprite : public engine::Component, public engine::ITweenReceiver {
 public:
  void tweenOnUpdateCallBack(float newValue);
  bool onITweenUpdate(const std::string& name, float value) override;
};
