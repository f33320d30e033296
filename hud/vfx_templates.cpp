/*
 * Builds effect templates in code from a table and fills a VFXControll with them. Each row joins a
 * name, a registry member and the burst's settings; registerEffectTemplates turns the rows into
 * templates, and giveEffects loads them back and stores them in the members. Both sides form their
 * paths with effectPath and blockBreakPath, so they cannot drift apart. A path that already has a
 * template is left alone, so whatever was registered first wins.
 */
#include "hud/vfx_templates.h"

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace vfx_templates {
namespace {

using engine::Color;
using V = VFXControll;

constexpr Color kWhite{1.f, 1.f, 1.f};
constexpr Color kGold{1.f, 0.82f, 0.25f};
// The only colour here that gives a fourth component; the others rely on Color's default for it.
constexpr Color kSmoke{0.75f, 0.75f, 0.8f, 0.8f};
constexpr Color kFire{1.f, 0.5f, 0.15f};
constexpr Color kIce{0.6f, 0.9f, 1.f};
constexpr Color kPink{1.f, 0.55f, 0.8f};
constexpr Color kGreen{0.35f, 0.9f, 0.45f};
constexpr Color kBlue{0.35f, 0.6f, 1.f};
constexpr Color kPurple{0.7f, 0.4f, 1.f};
constexpr Color kLaserRed{1.f, 0.15f, 0.1f};
constexpr Color kStone{0.6f, 0.58f, 0.55f};
constexpr Color kSteel{0.8f, 0.85f, 0.9f};

// The spark picture's width in world units (its pixels at 100 per unit).
constexpr float kSparkUnits = 0.32f;
// One picture serves every flash; the effect's colour tints it.
constexpr const char* kSpark = "FX/Spark";
constexpr const char* kEmpty = "VFX/Empty";

// The columns are name, receiving VFXControll member, colour, seconds, size and whether the flash
// is a canvas image. Size is in world units, or hundredths of the canvas size for interface
// effects. Names must be unique: registration skips a path already taken and effectNamed returns
// the first match. A new effect needs its member in VFXControll and one row here; registering,
// loading and lookup all walk this table.
constexpr Effect kEffects[] = {
    {"VFX_UI_Boosters_ShowAvailable", &V::VFX_UI_Boosters_ShowAvailable, kGold, 0.6f, 0.8f, true},
    {"VFX_UI_Complete_Objective", &V::VFX_UI_Complete_Objective, kGold, 0.6f, 0.5f, true},
    {"VFX_UI_Lives_HeartFeedback", &V::VFX_UI_Lives_HeartFeedback, kPink, 0.6f, 0.6f, true},
    {"VFX_UI_Lives_HeartPath", &V::VFX_UI_Lives_HeartPath, kPink, 0.6f, 0.4f, true},
    {"VFX_InGame_Block_Break", &V::VFX_InGame_Block_Break, kWhite, 0.4f, 0.25f, false},
    {"VFX_InGame_CoinsExplosion", &V::VFX_InGame_CoinsExplosion, kGold, 0.6f, 0.35f, false},
    {"VFX_InGame_Pillow_ColoredFeathers", &V::VFX_InGame_Pillow_ColoredFeathers, kPink, 0.6f, 0.3f, false},
    {"VFX_InGame_BubbleBlock_SpawnBubbles", &V::VFX_InGame_BubbleBlock_SpawnBubbles, kIce, 0.5f, 0.3f, false},
    {"VFX_InGame_LightBlock_Destroy", &V::VFX_InGame_LightBlock_Destroy, kGold, 0.4f, 0.3f, false},
    {"VFX_InGame_Suitcase_Grabbed", &V::VFX_InGame_Suitcase_Grabbed, kGold, 0.5f, 0.3f, false},
    {"VFX_InGame_Pillow_Feathers", &V::VFX_InGame_Pillow_Feathers, kWhite, 0.7f, 0.35f, false},
    {"VFX_InGame_BubbleBlock_DestroyBubbles", &V::VFX_InGame_BubbleBlock_DestroyBubbles, kIce, 0.5f, 0.35f, false},
    {"VFX_InGame_ConcreteBlock_Destroy", &V::VFX_InGame_ConcreteBlock_Destroy, kStone, 0.6f, 0.4f, false},
    {"VFX_Specials_Spawn", &V::VFX_Specials_Spawn, kWhite, 0.5f, 0.35f, false},
    {"VFX_Specials_SpecialIsActive", &V::VFX_Specials_SpecialIsActive, kGold, 0.5f, 0.3f, false},
    {"VFX_Specials_ComboActivated", &V::VFX_Specials_ComboActivated, kGold, 0.5f, 0.35f, false},
    {"VFX_Specials_ComboBlockPressed", &V::VFX_Specials_ComboBlockPressed, kWhite, 0.4f, 0.3f, false},
    {"VFX_Specials_Rocket_Launch", &V::VFX_Specials_Rocket_Launch, kFire, 0.5f, 0.3f, false},
    {"VFX_Specials_Rocket_Cross", &V::VFX_Specials_Rocket_Cross, kFire, 0.6f, 0.45f, false},
    {"VFX_Specials_Rocket_Big", &V::VFX_Specials_Rocket_Big, kFire, 0.7f, 0.6f, false},
    {"VFX_Specials_Bomb_Small", &V::VFX_Specials_Bomb_Small, kFire, 0.5f, 0.4f, false},
    {"VFX_Specials_Bomb_Big", &V::VFX_Specials_Bomb_Big, kFire, 0.6f, 0.6f, false},
    {"VFX_Specials_BombExplosion_Small", &V::VFX_Specials_BombExplosion_Small, kFire, 0.6f, 0.5f, false},
    {"VFX_Specials_BombExplosion_Big", &V::VFX_Specials_BombExplosion_Big, kFire, 0.7f, 0.8f, false},
    {"VFX_Specials_RollerSwirl", &V::VFX_Specials_RollerSwirl, kPurple, 0.7f, 0.5f, false},
    {"VFX_Specials_WinGameSpawn", &V::VFX_Specials_WinGameSpawn, kGold, 0.7f, 0.5f, false},
    {"particleLaserAuto", &V::particleLaserAuto, kLaserRed, 0.9f, 0.3f, false},
    {"particleLaserManual", &V::particleLaserManual, kGold, 0.9f, 0.3f, false},
    {"particleOnDestroyBlock", &V::particleOnDestroyBlock, kWhite, 0.4f, 0.25f, false},
    {"particleOnOpenClose", &V::particleOnOpenClose, kWhite, 0.4f, 0.25f, false},
    {"powHitBlock", &V::powHitBlock, kFire, 0.4f, 0.3f, false},
    {"shovel", &V::shovel, kSmoke, 0.5f, 0.3f, false},
    {"hammer", &V::hammer, kSmoke, 0.5f, 0.3f, false},
    {"drillSmoke", &V::drillSmoke, kSmoke, 0.6f, 0.35f, false},
    {"particleFireWorkEnd", &V::particleFireWorkEnd, kGold, 0.8f, 0.6f, false},
    // The flying plane: its flight takes 1 s and removes it on arrival.
    {"paperPlane", &V::paperPlane, kWhite, 1.5f, 0.3f, false},
    {"paperPlaneFly", &V::paperPlaneFly, kWhite, 0.5f, 0.2f, false},
    {"paperPlaneCrash", &V::paperPlaneCrash, kSmoke, 0.5f, 0.35f, false},
    {"particleBlockHit", &V::particleBlockHit, kWhite, 0.3f, 0.2f, false},
    {"particleDestroyBall", &V::particleDestroyBall, kPink, 0.4f, 0.3f, false},
    {"particleOpenWorld", &V::particleOpenWorld, kBlue, 0.5f, 0.3f, false},
    {"particleOnDestroyRope", &V::particleOnDestroyRope, kSmoke, 0.4f, 0.3f, false},
    {"particleOpenBbomb", &V::particleOpenBbomb, kFire, 0.5f, 0.4f, false},
    {"particleOpenBchameleon", &V::particleOpenBchameleon, kGreen, 0.5f, 0.3f, false},
    {"particleOpenRandObject", &V::particleOpenRandObject, kPurple, 0.5f, 0.3f, false},
    {"particleOnSewing", &V::particleOnSewing, kSmoke, 0.4f, 0.25f, false},
    {"particleOnSandClock", &V::particleOnSandClock, kGold, 0.4f, 0.25f, false},
    {"particleOnMatchOpen", &V::particleOnMatchOpen, kFire, 0.4f, 0.25f, false},
    {"particleOnIceMake", &V::particleOnIceMake, kIce, 0.5f, 0.3f, false},
    {"particleOnBallonInflate", &V::particleOnBallonInflate, kPink, 0.4f, 0.3f, false},
    {"particleOnBallonDestroy", &V::particleOnBallonDestroy, kPink, 0.4f, 0.35f, false},
    {"particleOnBallonFree", &V::particleOnBallonFree, kPink, 0.5f, 0.3f, false},
    {"particleOpenReward", &V::particleOpenReward, kGold, 0.6f, 0.4f, false},
    {"particleDestroyReward", &V::particleDestroyReward, kGold, 0.7f, 0.45f, false},
    {"particleOpenBox", &V::particleOpenBox, kIce, 0.4f, 0.3f, false},
    {"particleDestroyBbomb", &V::particleDestroyBbomb, kFire, 0.6f, 0.45f, false},
    {"particleSafetyPinHit", &V::particleSafetyPinHit, kSteel, 0.3f, 0.2f, false},
    {"particleOnDestroyBar", &V::particleOnDestroyBar, kSteel, 0.4f, 0.3f, false},
    {"particleOpenRandBlock", &V::particleOpenRandBlock, kPurple, 0.5f, 0.3f, false},
    {"particleTurtle", &V::particleTurtle, kGreen, 0.5f, 0.3f, false},
    {"particleChiken", &V::particleChiken, kWhite, 0.6f, 0.3f, false},
    {"updateConditionPrefab", &V::updateConditionPrefab, kGold, 0.5f, 0.25f, false},
    {"achiveStarPrefab", &V::achiveStarPrefab, kGold, 0.6f, 0.4f, false},
    {"voodieSpawn", &V::voodieSpawn, kPurple, 0.5f, 0.35f, false},
    {"doQuenlor", &V::doQuenlor, kGold, 0.6f, 0.4f, false},
};

/// A burst that lasts `seconds` in all and then removes its object.
void burst(engine::GameObject& root, const Color& color, float seconds, float size, int count) {
  auto& ps = root.addComponent<engine::ParticleSystem>();
  // Half of the time goes to the duration and half to the lifetime, so even a particle born at the
  // last moment of the duration would be gone by `seconds`: 0.6 gives 0.3 + 0.3.
  ps.main.duration = seconds * 0.5f;
  // Must stay off: a looping system does not stop by itself, so the stop action below would not
  // remove the object.
  ps.main.looping = false;
  ps.main.startLifetime = seconds * 0.5f;
  ps.main.startSpeed = engine::MinMaxCurve::between(0.5f, 1.5f);
  ps.main.startSize = size * 0.3f;
  ps.main.startColor = color;
  ps.main.maxParticles = count;
  // Destroys the whole object, children included, which is why the flash that buildEffect adds
  // needs no timer of its own.
  ps.main.stopAction = engine::StopAction::Destroy;
  // With the rate at zero, the burst list is the only source of particles, and its count matches
  // maxParticles so none are held back.
  ps.emission.rateOverTime = 0.f;
  ps.emission.bursts = {engine::ParticleBurst{0.f, count, 1, 0.01f}};
}

// Puts the particle burst on the root and a still picture on a child named Flash. The burst
// decides how long both live; `ui` only selects how the picture is drawn.
void buildEffect(engine::GameObject& root, const Color& color, float seconds, float size, bool ui) {
  engine::World& w = root.world();
  burst(root, color, seconds, size, 8);
  engine::GameObject& flash = w.createObject("Flash", &root);
  if (ui) {
    // Canvas sizes are 100 times the table's size, so 0.8 becomes an 80 by 80 rectangle, the same
    // for the root and its flash.
    root.addComponent<engine::RectTransform>().sizeDelta = glm::vec2(size * 100.f);
    auto& rect = flash.addComponent<engine::RectTransform>();
    rect.sizeDelta = glm::vec2(size * 100.f);
    auto& image = flash.addComponent<engine::Image>();
    image.sprite = kSpark;
    image.color = color;
    // Keeps the flash from catching presses meant for the controls it covers.
    image.raycastTarget = false;
    return;
  }
  auto& sprite = flash.addComponent<engine::SpriteRenderer>();
  sprite.sprite = kSpark;
  sprite.color = color;
  // Scales the picture from its natural width to the wanted one: size 0.4 gives 0.4 / 0.32 = 1.25,
  // and 0.32 * 1.25 is 0.4 world units again.
  flash.transform().setLocalScale(glm::vec3(size / kSparkUnits));
}

// The position in this array is the colour code: 0 yellow, 1 red, 2 blue, 3 purple, 4 green, 5
// orange. It goes into the template path and is also the index into particleOnDestroyBlockByColor,
// so reordering the entries changes which colour a code shows.
const std::array<Color V::*, 6> kBlockColours = {&V::YellowBlockColor, &V::RedBlockColor,   &V::BlueBlockColor,
                                                 &V::PurpleBlockColor, &V::GreenBlockColor, &V::OrangeBlockColor};

}  // namespace

// The span views a constant table with static storage, so it stays valid for the whole run.
std::span<const Effect> effects() { return kEffects; }

const Effect* effectNamed(std::string_view name) {
  // A burst of breaks asks for the same effect many times over.
  static const Effect* last = nullptr;
  // The remembered pointer refers to the constant table and so cannot go stale. A name that is not
  // found returns null and leaves the remembered row in place.
  if (last && last->name == name) return last;
  for (const Effect& e : kEffects)
    if (e.name == name) return last = &e;
  return nullptr;
}

std::string effectPath(std::string_view name) { return "VFX/" + std::string(name); }

// Code 3 gives "VFX/BlockBreak3". The code is not range-checked here; registerEffectTemplates
// registers 0 to 5.
std::string blockBreakPath(int colourCode) { return "VFX/BlockBreak" + std::to_string(colourCode); }

// Can be called again on the same world: each path is tested first, so a repeat adds nothing and a
// template registered earlier under the same path is kept.
void registerEffectTemplates(engine::World& world) {
  for (const Effect& e : kEffects) {
    const std::string path = effectPath(e.name);
    if (world.hasTemplate(path)) continue;
    world.registerTemplate(path, [e](engine::GameObject& root) { buildEffect(root, e.color, e.seconds, e.size, e.ui); });
  }
  // The block colours come from a default-constructed VFXControll, so colours changed on the
  // registry passed to giveEffects do not affect these templates.
  const VFXControll defaults;
  for (std::size_t c = 0; c < kBlockColours.size(); ++c) {
    const std::string path = blockBreakPath(static_cast<int>(c));
    if (world.hasTemplate(path)) continue;
    const Color color = defaults.*kBlockColours[c];
    // The colour is captured by value because the local ends with this loop pass, while the stored
    // builder may run later. Time and size equal those of the particleOnDestroyBlock row.
    world.registerTemplate(path, [color](engine::GameObject& root) { buildEffect(root, color, 0.4f, 0.25f, false); });
  }
  // Shows nothing: a burst of no particles that ends on its first frame.
  if (!world.hasTemplate(kEmpty))
    world.registerTemplate(kEmpty, [](engine::GameObject& root) { burst(root, kWhite, 0.02f, 0.f, 0); });
}

// Adds a world effect that has no table row, so effectNamed does not find it. The first
// registration of a path holds: a second call with another colour, time or size changes nothing.
void registerBurst(engine::World& world, const std::string& path, const engine::Color& color, float seconds,
                   float size) {
  if (world.hasTemplate(path)) return;
  world.registerTemplate(path, [color, seconds, size](engine::GameObject& root) {
    buildEffect(root, color, seconds, size, false);
  });
}

void giveEffects(engine::World& world, VFXControll& registry) {
  // Has to come first, since the loads below ask for the paths it registers.
  registerEffectTemplates(world);
  // The member pointer in the row picks the target: the row "shovel" loads "VFX/shovel" into
  // registry.shovel.
  for (const Effect& e : kEffects) registry.*e.field = world.loadTemplate(effectPath(e.name));
  // Without this a second call would append to the old list and leave twelve entries instead of
  // six; the index must remain equal to the colour code.
  registry.particleOnDestroyBlockByColor.clear();
  for (std::size_t c = 0; c < kBlockColours.size(); ++c)
    registry.particleOnDestroyBlockByColor.push_back(world.loadTemplate(blockBreakPath(static_cast<int>(c))));
  registry.emptyPart = world.loadTemplate(kEmpty);
}

}  // namespace vfx_templates
