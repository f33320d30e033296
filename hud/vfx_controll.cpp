#include "hud/vfx_controll.h"

#include <array>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/sound_control.h"

namespace {
// Seconds between two goal-progress sounds.
constexpr double kTravelSoundWindow = 0.1;
constexpr float kTravelSoundVolume = 0.1f;
}  // namespace

void VFXControll::start() {
  if (engine::prefs().getInt("vfx", 0) != 1) return;
  const std::array<TemplateRef*, 19> lowEffects{
      &particleOnDestroyBlock, &particleOnOpenClose,   &powHitBlock,           &shovel,
      &hammer,                 &particleFireWorkEnd,   &particleBlockHit,      &particleOnDestroyRope,
      &particleOpenBbomb,      &particleOpenBchameleon, &particleOpenRandObject, &particleOnSewing,
      &particleOnSandClock,    &particleOnMatchOpen,   &particleOnIceMake,     &updateConditionPrefab,
      &achiveStarPrefab,       &voodieSpawn,           &doQuenlor,
  };
  for (TemplateRef* field : lowEffects) *field = emptyPart;
}

engine::Color VFXControll::blockColor(int colourCode) const {
  switch (colourCode) {
    case 0: return YellowBlockColor;
    case 1: return RedBlockColor;
    case 2: return BlueBlockColor;
    case 3: return PurpleBlockColor;
    case 4: return GreenBlockColor;
    case 5: return OrangeBlockColor;
    default:
      engine::log().warn("VFXControll.blockColor: no block colour for code {}", colourCode);
      return engine::Color::white;
  }
}

engine::Transform* VFXControll::placed(engine::GameObject* made, const char* operation) const {
  if (!made) {
    engine::log().warn("VFXControll.{}: the effect could not be created", operation);
    return nullptr;
  }
  return &made->transform();
}

namespace {
bool present(VFXControll::TemplateRef t, const char* operation) {
  if (!t) engine::log().warn("VFXControll.{}: no template given", operation);
  return t != nullptr;
}
}  // namespace

engine::Transform* VFXControll::InstantiateParticle(TemplateRef t, const glm::vec3& position,
                                                    const glm::vec3& eulerDegrees) {
  return InstantiateParticle(t, position, engine::eulerToQuat(eulerDegrees));
}

engine::Transform* VFXControll::InstantiateParticle(TemplateRef t, const glm::vec3& position,
                                                    const glm::vec3& eulerDegrees, engine::GameObject* parent) {
  return InstantiateParticle(t, position, engine::eulerToQuat(eulerDegrees), parent);
}

engine::Transform* VFXControll::InstantiateParticle(TemplateRef t, const glm::vec3& position,
                                                    const glm::quat& rotation) {
  if (!present(t, "InstantiateParticle")) return nullptr;
  return placed(world().instantiate(*t, position, rotation), "InstantiateParticle");
}

engine::Transform* VFXControll::InstantiateParticle(TemplateRef t, const glm::vec3& position,
                                                    const glm::quat& rotation, engine::GameObject* parent) {
  engine::Transform* made = InstantiateParticle(t, position, rotation);
  if (made && parent) made->gameObject().setParent(parent, true);
  return made;
}

engine::Transform* VFXControll::InstantiateLocalParticle(TemplateRef t, const glm::vec3& position,
                                                         const glm::quat& rotation, const glm::vec3& startSize,
                                                         engine::GameObject* parent) {
  if (!present(t, "InstantiateLocalParticle")) return nullptr;
  return placed(world().instantiate(*t, parent, position, rotation, startSize), "InstantiateLocalParticle");
}

engine::Transform* VFXControll::InstantiateAndResetParticle(TemplateRef t, engine::GameObject* parent) {
  if (!present(t, "InstantiateAndResetParticle")) return nullptr;
  return placed(world().instantiate(*t, parent, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f)),
                "InstantiateAndResetParticle");
}

glm::vec3 VFXControll::worldToUISpace(const engine::Canvas& canvas, const glm::vec3& worldPos) const {
  const engine::Camera* camera = engine::Camera::main();
  const auto* rect = canvas.gameObject().getComponent<engine::RectTransform>();
  if (!camera || !rect) {
    engine::log().warn("VFXControll.worldToUISpace: {}", camera ? "the canvas has no rect" : "no main camera");
    return worldPos;
  }
  const glm::vec3 screen = camera->worldToScreenPoint(worldPos);
  glm::vec2 local(0.f);
  if (!engine::RectTransform::screenPointToLocalPointInRectangle(*rect, glm::vec2(screen), canvas.worldCamera.get(),
                                                                 local))
    engine::log().warn("VFXControll.worldToUISpace: the point does not reach the canvas");
  return canvas.transform().transformPoint(glm::vec3(local, 0.f));
}

engine::Transform* VFXControll::spawnUpdateConditionParticle(const glm::vec3& spawnPos) {
  engine::GameObject* hud = hUD.get();
  if (!hud) {
    engine::log().warn("VFXControll.spawnUpdateConditionParticle: no HUD canvas");
    return nullptr;
  }
  engine::Transform* particle = InstantiateAndResetParticle(VFX_UI_Complete_Objective, hud);
  if (!particle) return nullptr;
  if (const auto* canvas = hud->getComponent<engine::Canvas>())
    particle->setPosition(worldToUISpace(*canvas, spawnPos));
  else
    engine::log().warn("VFXControll.spawnUpdateConditionParticle: the HUD object has no canvas");

  if (engine::Transform* target = hintTarget ? hintTarget() : nullptr)
    engine::tweens(world())
        .doMove(*particle, target->position(), delayForUpdate * 1.2f)
        .setEase(engine::Ease::InCubic);
  else
    engine::log().warn("VFXControll.spawnUpdateConditionParticle: no goal target to fly to");

  if (SoundControl* sound = SoundControl::current(); sound && sound->conditionTravel) {
    sound->execSound(sound->conditionTravel, kTravelSoundVolume);
    return particle;
  }
  const double now = world().timeAsDouble();
  if (conditionTravel && (lastTravelSound_ < 0.0 || now - lastTravelSound_ >= kTravelSoundWindow)) {
    lastTravelSound_ = now;
    world().service<engine::Audio>().playClipAtPoint(conditionTravel, transform().position(), kTravelSoundVolume);
  }
  return particle;
}
