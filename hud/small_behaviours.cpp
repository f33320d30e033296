/*
 * Drives small visual effects on scene objects: spinning, climbing, fading, glowing, facing the
 * camera, and removal. Some components take references and start values in awake or start, then
 * advance by the frame's delta time in update. Others set up a tween or coroutine once and leave
 * the engine to run it. Objects that may vanish are held as Ref and tested at use, so a missing
 * image, sprite or camera makes a step do nothing. The components work independently, except that
 * MaterialGlow copies its settings to others with the same id.
 */
#include "hud/small_behaviours.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {
engine::GameObject* mainCameraObject(const char* caller) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) engine::log().warn("{}: no main camera", caller);
  return camera ? &camera->gameObject() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- SpriteCircle

void SpriteCircle::awake() { spriteRenderer_ = gameObject().getComponentInChildren<engine::SpriteRenderer>(true); }

// The offset moves the sprite and the pivot, not this object, so resetPose can put the object back
// each cycle without undoing or repeating the shift.
void SpriteCircle::start() {
  if (auto* sprite = spriteRenderer_.get()) sprite->transform().translate(offset, engine::Space::Self);
  originalPos_ = transform().localPosition();
  recorded_ = true;
  if (engine::GameObject* pivot = particlePivot.get()) {
    pivot->transform().translate(offset, engine::Space::Self);
    pivot->transform().setLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));
  }
}

void SpriteCircle::resetPose() {
  transform().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  // Before the first frame nothing is recorded yet; the pose is the scene's.
  if (recorded_) transform().setLocalPosition(originalPos_);
}

void SpriteCircle::onEnable() {
  if (auto* sprite = spriteRenderer_.get()) sprite->color = engine::Color::white;
  isPlaying_ = true;
  timer_ = 0.f;
  resetPose();
}

// timerMult speeds up the clock but not the motion. With timerMult 2 the cycle ends after half a
// second, and the object has climbed only half of yGrowSpeed.
void SpriteCircle::update() {
  if (!isPlaying_) return;
  const float dt = world().deltaTime();
  timer_ += dt * timerMult;
  if (timer_ > 0.8f && !isTest)
    if (auto* ps = spiral.get()) ps->main.looping = false;
  if (timer_ > 1.f) {
    // Outside test mode the object stays active and only its sprite turns clear. onEnable makes it
    // white again and restarts the clock.
    if (auto* sprite = spriteRenderer_.get()) sprite->color = isTest ? engine::Color::white : engine::Color::clear;
    timer_ = 0.f;
    isPlaying_ = isTest;
    resetPose();
  }
  transform().rotate(glm::vec3(0.f, 1.f, 0.f), rotSpeed * dt, engine::Space::Self);
  transform().translate(glm::vec3(0.f, yGrowSpeed * dt, 0.f), engine::Space::Self);
  // Comes after the turn and climb, so the sprite faces the camera from this frame's pose; done
  // earlier, the turn above would swing it away again.
  if (auto* sprite = spriteRenderer_.get())
    if (engine::GameObject* camera = mainCameraObject("SpriteCircle"))
      sprite->transform().lookAt(camera->transform().position());
}

// ---------------------------------------------------------------- Pulsar

engine::Routine Pulsar::pulse() {
  while (engine::GameObject* electric = particleElectric.get()) {
    electric->setActive(false);
    // Drawn in [2, 6], cut to whole seconds.
    co_await engine::waitSeconds(std::trunc(engine::random().range(2.f, 6.f)));
    // The effect may have been destroyed during the wait, so the reference is read again before
    // use. The loop condition does the same after the one-second wait.
    if (!(electric = particleElectric.get())) break;
    electric->setActive(true);
    co_await engine::waitSeconds(1.f);
  }
}

// ---------------------------------------------------------------- rotations

void Rotate::start() { angle_ = transform().eulerAngles(); }

// The angle is kept here and written whole, so turns made to this object by other code are
// overwritten on the next frame. It is not wrapped: after 10 s y stands 1000 degrees above its
// start value.
void Rotate::update() {
  angle_.y += kDegreesPerSecond * world().deltaTime();
  transform().setEulerAngles(angle_);
}

void RotateParticle::update() {
  transform().rotate(glm::vec3(0.f, 1.f, 0.f), speed * world().deltaTime(), engine::Space::Self);
}

// ---------------------------------------------------------------- ShaderTester

void ShaderTester::awake() {
  // The first material's shader name stands for the whole list, and restore gives it to every
  // entry, so the listed materials need to share one shader. With an empty list or a null first
  // entry, the value set in the scene remains.
  if (!materialsToChange.empty() && materialsToChange.front()) originalShader = materialsToChange.front()->shaderName;
}

void ShaderTester::start() {
  if (allowChange) ChangeShader(changeShader);
}

void ShaderTester::ChangeShader(bool on) {
  changeShader = on;
  for (auto& m : materialsToChange)
    if (m) m->shaderName = on ? newShader : originalShader;
}

void ShaderTester::restore() {
  for (auto& m : materialsToChange)
    if (m) m->shaderName = originalShader;
}

// ---------------------------------------------------------------- Shine_RotateScale

void Shine_RotateScale::start() {
  image_ = gameObject().getComponent<engine::Image>();
  if (!image_) engine::log().warn("Shine_RotateScale on '{}': the object has no image", gameObject().name());
}

// t_ times the pulse and time_ adds up only the pauses. With the defaults, a 1 s pulse is followed
// by a pause of just over 3 s. From then on time_ is already past waitingTime, so each later pause
// lasts a single frame. During a pause the image keeps the last alpha written. A pulseDuration of
// 0 skips the pulse branch and so never divides by zero.
void Shine_RotateScale::update() {
  const float dt = world().deltaTime();
  t_ += dt;
  if (t_ < pulseDuration) {
    if (auto* image = image_.get()) image->color.a = pulseCurve.evaluate(t_ / pulseDuration);
    transform().rotate(glm::vec3(0.f, 0.f, 1.f), rotateSpeed * dt, engine::Space::Self);
    return;
  }
  time_ += dt;
  if (time_ > waitingTime) t_ = 0.f;
}

// ---------------------------------------------------------------- HelixAnimation

void HelixAnimation::start() {
  auto& tw = engine::tweens(world());
  // 1080 degrees is three full turns and ends in the same orientation as 0, so a shortest-way
  // rotation would show no such spin; the mode makes the tween run through the whole angle.
  tw.doLocalRotate(transform(), glm::vec3(0.f, 1080.f, 0.f), 2.f, engine::RotateMode::FastBeyond360);
  tw.doMoveY(transform(), 1.5f, 2.f);
}

// ---------------------------------------------------------------- ImageEffectBehaviour

void ImageEffectBehaviour::OnRenderImage(const CameraImage& source, CameraImage& destination) {
  // Without a material the destination keeps its previous record.
  if (!effectMaterial) return;
  destination.drawnFrom = source.name;
  destination.drawnThrough = effectMaterial;
}

// ---------------------------------------------------------------- ChangeImage

void ChangeImage::start() {
  // Since this runs on the first enabled frame, a ChangeImage left disabled in the scene swaps its
  // images when a pickup's destination controller enables it.
  for (auto& ref : imageLocations)
    if (engine::Image* image = ref.get()) image->sprite = newImage.path;
}

// ---------------------------------------------------------------- FlareFXBehaviour

void FlareFXBehaviour::awake() { image_ = gameObject().getComponent<engine::Image>(); }

void FlareFXBehaviour::start() {
  engine::Image* image = image_.get();
  if (!image || !material) {
    engine::log().warn("FlareFXBehaviour on '{}': needs an image and a material", gameObject().name());
    return;
  }
  // A private copy, because update writes to it every frame; with the shared material, flares
  // using it would overwrite each other's settings.
  image->material = std::make_shared<engine::Material>(*material);
}

void FlareFXBehaviour::update() {
  engine::Image* image = image_.get();
  if (!image || !image->material) return;
  engine::Material& m = *image->material;
  m.setFloat("ZoomUV_Zoom_1", zoomFlares);
  // The shader's numbers do not match between zooms and colours: the outer ring is zoom 3 but
  // colour 2, the inner ring zoom 2 but colour 1.
  m.setFloat("ZoomUV_Zoom_3", outerRingZoom);
  m.setFloat("ZoomUV_Zoom_2", innerRingZoom);
  m.setFloat("_SpriteFade", spriteFade);
  m.setColor("_TintRGBA_Color_1", innerRingColor);
  m.setColor("_TintRGBA_Color_2", outeRingColor);
}

// ---------------------------------------------------------------- AnimationTransparency

void AnimationTransparency::start() {
  // The fade starts from the alpha the image already has, so an image set to alpha 1 shows no
  // change.
  if (auto* image = gameObject().getComponent<engine::Image>())
    engine::tweens(world()).doFade(*image, 1.f, duration).setEase(acceleration);
  else
    engine::log().warn("AnimationTransparency on '{}': the object has no image", gameObject().name());
}

// ---------------------------------------------------------------- looking at the camera

void LookToCamera::start() { objectToLook = mainCameraObject("LookToCamera"); }

// The camera is taken once, on the first frame; a later change of main camera is not followed.
void LookToCamera::update() {
  if (engine::GameObject* target = objectToLook.get()) transform().lookAt(target->transform().position());
}

void LookToCameraOnY::start() { objectToLook = mainCameraObject("LookToCameraOnY"); }

void LookToCameraOnY::update() {
  engine::GameObject* target = objectToLook.get();
  if (!target) return;
  const glm::vec3 camera = target->transform().position();
  // Using the object's own height keeps the view direction level, so it does not tilt. An object
  // at height 2 with the camera at (5, 9, 0) looks at (5, 2, 0).
  transform().lookAt(glm::vec3(camera.x, transform().position().y, camera.z));
}

// ---------------------------------------------------------------- MaterialGlow

void MaterialGlow::awake() {
  if (auto* renderer = gameObject().getComponent<engine::Renderer>()) {
    // Must come before sharedMaterial, which then returns this copy; otherwise the glow would be
    // written to the material other renderers share.
    renderer->material();  // makes the renderer's own copy
    material_ = renderer->sharedMaterial();
  } else {
    engine::log().warn("MaterialGlow on '{}': the object has no renderer", gameObject().name());
  }
}

void MaterialGlow::writeSettings() {
  if (!material_) return;
  material_->setColor("_FresnelColor", fresnelColor);
  material_->setFloat("_FresnelIntensity", fresnelIntensity);
  material_->setFloat("_FresnelRadious", fresnelRadious);
  material_->setFloat("_EmisionPower", emissionPower);
}

void MaterialGlow::SetHighlight() {
  if (!material_) return;
  // Each leg lasts 0.4 s, so a full pulse from the current intensity to 4 and back takes 0.8 s.
  highlight_ = engine::tweens(world())
                   .doFloat(*material_, "_FresnelIntensity", kHighlightIntensity, kHighlightSeconds)
                   .setLoops(-1, engine::LoopType::Yoyo);
}

void MaterialGlow::CancelHighlight() {
  // The endless tween is killed first, or it would keep writing the same value against the return
  // tween. The return starts from wherever the pulse stopped.
  highlight_.kill();
  if (!material_) return;
  engine::tweens(world()).doFloat(*material_, "_FresnelIntensity", fresnelIntensity, kHighlightSeconds);
}

// This component matches its own id, so its material is written here too. A match that has no
// material yet still takes the values, and its start writes them if awake has found a renderer by
// then.
void MaterialGlow::ApplyChanges() {
  for (MaterialGlow* other : world().findObjectsOfType<MaterialGlow>(true)) {
    if (other->id != id) continue;
    other->fresnelColor = fresnelColor;
    other->fresnelIntensity = fresnelIntensity;
    other->fresnelRadious = fresnelRadious;
    other->emissionPower = emissionPower;
    other->writeSettings();
  }
}

// ---------------------------------------------------------------- PingPongColor

void PingPongColor::start() {
  // Starts by fading out from the sprite's current alpha; with 0.7 s each way, a full cycle takes
  // 1.4 s.
  if (auto* sprite = gameObject().getComponent<engine::SpriteRenderer>())
    engine::tweens(world())
        .doFade(*sprite, 0.f, 0.7f)
        .setEase(engine::Ease::InOutQuint)
        .setLoops(-1, engine::LoopType::Yoyo);
  else
    engine::log().warn("PingPongColor on '{}': the object has no sprite renderer", gameObject().name());
}

// ---------------------------------------------------------------- removal

void DestroyOnDisable::onDisable() {
  // Disabling also happens while an object is being destroyed; the test avoids asking for a second
  // removal.
  if (!gameObject().isDestroying()) world().destroy(&gameObject());
}

void DestroyWithDelay::start() { world().destroy(&gameObject(), delayToDestroy); }

void DestroyOnComplete::DestroySystem() { world().destroy(&gameObject()); }

void DestroyOnComplete::DestroySystem(float delay) { world().destroy(&gameObject(), delay); }

// ---------------------------------------------------------------- development aids

void enableDisable::onEnable() { engine::log().info("Activado"); }

void enableDisable::onDisable() { engine::log().info("desactivado"); }

engine::Routine SkeletalClipSequencer::walk() {
  // The steps stay editor data: nothing is played after the wait.
  co_await engine::waitSeconds(0.2f);
}

// ---------------------------------------------------------------- colorSprite

void colorSprite::tweenOnUpdateCallBack(float newValue) {
  if (auto* image = gameObject().getComponent<engine::Image>())
    image->color = engine::Color::white.withAlpha(newValue);
  else
    engine::log().warn("colorSprite on '{}': the object has no image", gameObject().name());
}

// Tween updates arrive by method name; a name other than this one is reported as not handled and
// leaves the image alone.
bool colorSprite::onITweenUpdate(const std::string& name, float value) {
  if (name != "tweenOnUpdateCallBack") return false;
  tweenOnUpdateCallBack(value);
  return true;
}
