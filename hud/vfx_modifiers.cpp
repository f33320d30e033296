/*
 * Applies settings to particle systems from components on the same object. The modifier classes
 * look their system up in awake, and their setters go through system(), so a missing particle
 * system turns a call into a logged no-op. ParticleCircle and ParticleColorChanger work likewise:
 * the reference is taken in awake and the settings are written in start. The last part ties a
 * world effect to a canvas image: ParticleExtraBehaviours creates a follower and names itself as
 * its parent, the follower reads that position on each update, and the effect's destruction takes
 * the follower with it.
 */
#include "hud/vfx_modifiers.h"

#include "level/game_control.h"

#include "hud/game_huds.h"

#include "hud/camera_controll.h"

#include <cmath>
#include <numbers>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"

using engine::Color;
using engine::ParticleSystem;

// ---------------------------------------------------------------- modifiers

void VFXBaseParticleModifier::awake() {
  // The reference has to be stored before EnableModule runs, because the overrides reach their
  // module through system(), which reads it.
  _ParticleSystem = gameObject().getComponent<ParticleSystem>();
  EnableModule();
}

// Resolves the reference again on each call, so callers must test the result before touching a
// module.
ParticleSystem* VFXBaseParticleModifier::system(const char* operation) const {
  ParticleSystem* ps = _ParticleSystem.get();
  if (!ps) engine::log().warn("{} on '{}': the object has no particle system", operation, gameObject().name());
  return ps;
}

void VFXBaseModuleModifier::SetStartColor(const Color& color, bool hasChildren) {
  auto* ps = system("SetStartColor");
  if (!ps) return;
  // Written before the loop below: each child reads the colour back from this object's system, so
  // the reverse order would hand down the old one.
  ps->main.startColor = engine::MinMaxGradient(color);
  if (!hasChildren) return;
  for (engine::GameObject* child : gameObject().children())
    if (auto* inherit = child->getComponent<VFXInheritParentStartColor>()) inherit->InheritParentStartColor();
}

// Does not reach the children: one with a VFXInheritParentStartColor keeps its colour until
// InheritParentStartColor runs on it again.
void VFXBaseModuleModifier::SetStartGradient(const Color& minColor, const Color& maxColor) {
  if (auto* ps = system("SetStartGradient")) ps->main.startColor = engine::MinMaxGradient::between(minColor, maxColor);
}

void VFXBaseModuleModifier::SetStartDelay(float seconds) {
  if (auto* ps = system("SetStartDelay")) ps->main.startDelay = engine::MinMaxCurve(seconds);
}

void VFXBaseModuleModifier::SetParticleSize(float size) {
  if (auto* ps = system("SetParticleSize")) ps->main.startSize = engine::MinMaxCurve(size);
}

void VFXBaseModuleModifier::SetParticleLifetime(float seconds) {
  if (auto* ps = system("SetParticleLifetime")) ps->main.startLifetime = engine::MinMaxCurve(seconds);
}

void VFXBaseModuleModifier::SetParticleDuration(float seconds) {
  if (auto* ps = system("SetParticleDuration")) ps->main.duration = seconds;
}

// Looks at the direct parent alone, not further up. An object without a parent and a parent
// without a particle system end in the same warning, and the own colour stays as it was.
void VFXInheritParentStartColor::InheritParentStartColor() {
  auto* ps = system("InheritParentStartColor");
  if (!ps) return;
  engine::GameObject* parent = gameObject().parent();
  auto* source = parent ? parent->getComponent<ParticleSystem>() : nullptr;
  if (!source) {
    engine::log().warn("InheritParentStartColor on '{}': no particle system on the parent", gameObject().name());
    return;
  }
  ps->main.startColor = source->main.startColor;
}

// Called from awake, so the name passed for the log is the class, not an operation someone
// requested.
void VFXEmissionModuleModifier::EnableModule() {
  if (auto* ps = system("VFXEmissionModuleModifier")) ps->emission.enabled = true;
}

void VFXEmissionModuleModifier::SetEmissionRateOverTime(float rate) {
  if (auto* ps = system("SetEmissionRateOverTime")) ps->emission.rateOverTime = engine::MinMaxCurve(rate);
}

void VFXSpriteSheetModifier::EnableModule() {
  if (auto* ps = system("VFXSpriteSheetModifier")) ps->textureSheetAnimation.enabled = true;
}

void VFXSpriteSheetModifier::SetRowIndex(int index, bool hasChildren) {
  auto* ps = system("SetRowIndex");
  if (!ps) return;
  // The own system takes the row even when its sheet animation is disabled; the systems reached by
  // the loop take it only when theirs is enabled. Without an own system the method has already
  // returned and nothing below changes either.
  ps->textureSheetAnimation.rowIndex = index;
  if (!hasChildren) return;
  for (ParticleSystem* below : gameObject().getComponentsInChildren<ParticleSystem>(true))
    if (below->textureSheetAnimation.enabled) below->textureSheetAnimation.rowIndex = index;
}

void VFXSpriteSheetModifier::SetFPSRate(float rate) {
  if (auto* ps = system("SetFPSRate")) ps->textureSheetAnimation.fps = rate;
}

void VFXSpriteSheetModifier::SetSingleTextureSheetSprite(const engine::Sprite& sprite) {
  auto* ps = system("SetSingleTextureSheetSprite");
  if (!ps) return;
  auto& sheet = ps->textureSheetAnimation;
  // The list is emptied from its last index down, so no remaining entry shifts during removal, and
  // the sprite added afterwards is the only one left.
  sheet.mode = ParticleSystem::TextureSheetAnimationModule::Mode::Sprites;
  while (sheet.spriteCount() > 0) sheet.removeSprite(sheet.spriteCount() - 1);
  sheet.addSprite(sprite);
}

// ---------------------------------------------------------------- arrow

void ArrowParticleOrientation::orient(const glm::vec3& localEuler, const char* operation) {
  engine::GameObject* a = arrow.get();
  if (!a) {
    engine::log().warn("{} on '{}': no arrow set", operation, gameObject().name());
    return;
  }
  // Replaces the local rotation instead of adding to it, so the order of earlier calls has no
  // effect: arrowTop after arrowRight gives {0, 180, -90}.
  a->transform().setLocalEulerAngles(localEuler);
}

void ArrowParticleOrientation::arrowRight() { orient({0.f, 180.f, 180.f}, "arrowRight"); }
void ArrowParticleOrientation::arrowLeft() { orient({0.f, 180.f, 0.f}, "arrowLeft"); }
void ArrowParticleOrientation::arrowTop() { orient({0.f, 180.f, -90.f}, "arrowTop"); }
void ArrowParticleOrientation::arrowDown() { orient({0.f, 180.f, 90.f}, "arrowDown"); }

// ---------------------------------------------------------------- velocity circle

void ParticleCircle::awake() { partSystem = gameObject().getComponent<ParticleSystem>(); }

// Drops particles left from an earlier activation, so a re-enabled object begins empty. A missing
// system is passed over quietly here; start logs it.
void ParticleCircle::onEnable() {
  if (auto* ps = partSystem.get()) ps->clear();
}

// Reads the fields once to build the curves; changing frequency or amplitude afterwards leaves the
// running system as it is.
void ParticleCircle::start() {
  ParticleSystem* ps = partSystem.get();
  if (!ps) {
    engine::log().warn("ParticleCircle on '{}': the object has no particle system", gameObject().name());
    return;
  }
  auto& velocity = ps->velocityOverLifetime;
  velocity.enabled = true;
  velocity.space = engine::SimulationSpace::Local;
  // With no start speed, the curves below are the only motion set here; any other speed would pull
  // the circle out of shape.
  ps->main.startSpeed = engine::MinMaxCurve(0.f);

  engine::AnimationCurve flat;
  flat.addKey(0.f, hValue);
  engine::AnimationCurve sine;
  engine::AnimationCurve cosine;
  // Dividing by resolution - 1 puts the last key exactly at t = 1. With resolution 5 and frequency
  // 1 the keys sit at 0, 0.25, 0.5, 0.75 and 1, and the sine values are 0, 1, 0, -1, 0 times the
  // amplitude.
  const float last = static_cast<float>(resolution - 1);
  for (int i = 0; i < resolution; ++i) {
    // A single key spans no time; it sits at 0.
    const float t = last > 0.f ? static_cast<float>(i) / last : 0.f;
    // Resolution has to stay well above frequency. With 20 keys and frequency 19 each key falls on
    // a whole turn, so all sine keys are about 0 and the circle is lost.
    const float angle = t * frequency * 2.f * std::numbers::pi_v<float>;
    sine.addKey(t, amplitude * std::sin(angle));
    cosine.addKey(t, amplitude * std::cos(angle));
  }
  sine.smoothTangents();
  cosine.smoothTangents();
  // These are speeds, not positions: amplitude 1 times multiplier 10 gives 10 units per second,
  // and at one turn per second that is a radius of 10 / 2π, about 1.6 units.
  const auto flatCurve = engine::MinMaxCurve::fromCurve(flat, curveMult);
  const auto sineCurve = engine::MinMaxCurve::fromCurve(sine, curveMult);
  const auto cosineCurve = engine::MinMaxCurve::fromCurve(cosine, curveMult);
  // Cosine and sine go to the other two axes in cyclic order (y and z, z and x, x and y), so the
  // turning sense about the chosen axis is the same in all three cases.
  switch (upAxis) {
    case UpAxisType::XAXIS:
      velocity.x = flatCurve;
      velocity.z = sineCurve;
      velocity.y = cosineCurve;
      break;
    case UpAxisType::YAXIS:
      velocity.y = flatCurve;
      velocity.x = sineCurve;
      velocity.z = cosineCurve;
      break;
    case UpAxisType::ZAXIS:
      velocity.z = flatCurve;
      velocity.y = sineCurve;
      velocity.x = cosineCurve;
      break;
  }
}

// ---------------------------------------------------------------- fixed colour

void ParticleColorChanger::awake() { partSystem = gameObject().getComponent<ParticleSystem>(); }

void ParticleColorChanger::start() {
  if (auto* ps = partSystem.get())
    ps->main.startColor = engine::MinMaxGradient(particleColor);
  else
    engine::log().warn("ParticleColorChanger on '{}': the object has no particle system", gameObject().name());
}

// ---------------------------------------------------------------- interface follower

glm::vec3 screenPointOfWorld(const glm::vec3& world, const char* caller) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::log().warn("{}: no main camera", caller);
    return world;
  }
  return camera->worldToScreenPoint(world);
}

void ParticleFollower::update() {
  ParticleExtraBehaviours* p = parent.get();
  engine::RectTransform* rt = rectTransform.get();
  // Once the effect or the rectangle is gone the image stays at its last position; removing it is
  // left to ParticleExtraBehaviours::onDestroy.
  if (!p || !rt) return;
  rt->transform().setPosition(screenPointOfWorld(p->transform().position(), "ParticleFollower"));
}

void ParticleExtraBehaviours::onEnable() {
  // The level HUD's canvas, through the rig; a scene may have set one already.
  if (!uiCanvas)
    if (GameControl* gc = GameControl::Instance())
      if (engine::GameObject* rigObj = gc->cameraControll.get())
        if (auto* rig = rigObj->getComponent<CameraControll>())
          if (GameHuds* huds = rig->gameHuds.get()) uiCanvas = &huds->gameObject();
  // Follows the canvas lookup because the call returns at once without a canvas.
  if (uiSprite) InstanciateUiObject(*uiSprite);
}

void ParticleExtraBehaviours::InstanciateUiObject() {
  if (uiSprite)
    InstanciateUiObject(*uiSprite);
  else
    engine::log().warn("InstanciateUiObject on '{}': no sprite set", gameObject().name());
}

void ParticleExtraBehaviours::InstanciateUiObject(const engine::Sprite& sprite) {
  engine::GameObject* canvas = uiCanvas.get();
  if (!canvas) return;
  if (!uiPrefab) {
    engine::log().warn("InstanciateUiObject on '{}': no follower template", gameObject().name());
    return;
  }
  engine::GameObject* made = world().instantiate(*uiPrefab, canvas, false);
  auto* follower = made ? made->getComponent<ParticleFollower>() : nullptr;
  if (!follower) {
    engine::log().warn("InstanciateUiObject on '{}': the template has no ParticleFollower", gameObject().name());
    return;
  }
  // Kept so that onDestroy can find the follower again.
  uiImageInstance = follower;
  if (auto* img = follower->image.get()) img->sprite = sprite.path;
  // Placed now, so the image does not wait at the template's position for the follower's first
  // update.
  if (auto* rt = follower->rectTransform.get())
    rt->transform().setPosition(screenPointOfWorld(transform().position(), "InstanciateUiObject"));
  follower->parent = this;
}

// The follower hangs under the canvas, not under this object, so it would outlive the effect
// unless destroyed here.
void ParticleExtraBehaviours::onDestroy() {
  if (auto* follower = uiImageInstance.get()) world().destroy(&follower->gameObject());
}
