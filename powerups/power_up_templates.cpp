// The five piece templates: a model on a pivot, whose individual look is a
// small box in the piece's colour and whose combo look is a larger, lighter one.
#include <array>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/vfx_templates.h"
#include "obstacles/piece_props.h"
#include "powerups/block_power_up.h"
#include "powerups/booster_machines.h"
#include "powerups/piece_pool.h"
#include "powerups/power_up_effects.h"

namespace powerups {
namespace {

struct Look {
  int type;
  engine::Color colour;
  glm::vec3 size;  ///< of the individual look, in world units
};

// Rockets are long along their direction, the bomb round and dark, the
// roller white, the plane flat.
const std::array<Look, 5> kLooks = {{
    {kHorizontalRockets, engine::Color{0.95f, 0.3f, 0.2f}, {0.08f, 0.08f, 0.2f}},
    {kVerticalRockets, engine::Color{0.95f, 0.3f, 0.2f}, {0.08f, 0.2f, 0.08f}},
    {kBomb, engine::Color{0.15f, 0.15f, 0.2f}, {0.16f, 0.16f, 0.16f}},
    {kColorRoller, engine::Color{0.97f, 0.97f, 0.97f}, {0.17f, 0.17f, 0.17f}},
    {kPaperPlane, engine::Color{0.85f, 0.9f, 1.f}, {0.06f, 0.04f, 0.18f}},
}};

std::shared_ptr<engine::Material> material(const Look& l, bool combo) {
  auto m = engine::Material::create("PowerUp" + std::to_string(l.type) + (combo ? "Combo" : ""));
  const float lift = combo ? 0.25f : 0.f;
  m->setColor(engine::Color{std::min(1.f, l.colour.r + lift), std::min(1.f, l.colour.g + lift),
                            std::min(1.f, l.colour.b + lift)});
  return m;
}

engine::GameObject& box(engine::GameObject& parent, const char* name, const glm::vec3& size,
                        const std::shared_ptr<engine::Material>& m) {
  engine::GameObject& o = parent.world().createObject(name, &parent);
  o.transform().setLocalScale(size);
  o.addComponent<engine::MeshRenderer>().setSharedMaterial(m);
  return o;
}

void buildPiece(engine::GameObject& root, const Look& l) {
  static std::array<std::shared_ptr<engine::Material>, 10> single, combo;
  auto& s = single[static_cast<std::size_t>(l.type)];
  auto& c = combo[static_cast<std::size_t>(l.type)];
  if (!s) s = material(l, false);
  if (!c) c = material(l, true);
  auto& p = root.addComponent<blockPowerUp>();
  p.powerUpType = l.type;
  engine::GameObject& pivot = root.world().createObject("AnimationPivot", &root);
  p.animationPivot = &pivot;
  p.individualPart = &box(pivot, "IndividualPart", l.size, s);
  engine::GameObject& comboPart = box(pivot, "ComboPart", l.size * 1.3f, c);
  comboPart.setActive(false);
  p.comboPart = &comboPart;
  if (l.type == kPaperPlane) {
    // The folding model gives way to the final one once the spawn turn is done.
    p.morphObj = &box(pivot, "MorphObj", {0.12f, 0.12f, 0.02f}, s);
    engine::GameObject& model = box(pivot, "ModelObj", l.size, s);
    model.setActive(false);
    p.modelObj = &model;
  }
}

/// The booster machine: a skeleton on a mirroring pivot, its trails, the
/// bulldozer's parts and bridge, all resting hidden until a booster fires.
void buildBoosterMachine(engine::GameObject& root) {
  engine::World& w = root.world();
  auto& m = root.addComponent<PowerUpSystemGO>();
  engine::GameObject& pivot = w.createObject("PowPivot", &root);
  m.PowPivot = &pivot;
  engine::GameObject& machine = w.createObject("BoosterMachineSkeleton", &pivot);
  auto& skeleton = machine.addComponent<engine::SkeletonAnimation>();
  // Seconds of one play: in and out moves are short, the working loops longer.
  for (const std::string& name : PowerUpSystemGO::animationNames()) {
    const bool loop = name == "Powerup_Taladro" || name == "Powerup_Bulldozer_Idle" ||
                      name == "Powerup_Aspiradora_vfx" || name == "Powerup_Blank";
    skeleton.addAnimation(name, loop ? 0.5f : 0.8f);
  }
  // A booster's plays (one in, its loop, one out) then make no heap block.
  skeleton.reserve(0, 4);
  m.skeletonPowerUp = &skeleton;
  machine.setActive(false);
  auto hidden = [&w](const char* name, engine::GameObject& parent) -> engine::GameObject& {
    engine::GameObject& o = w.createObject(name, &parent);
    o.setActive(false);
    return o;
  };
  m.ghostTrail = &hidden("GhostTrail", machine);
  m.rainbowTrail = &hidden("RainbowTrail", machine);
  m.vacumeMachineSmokeTrail = &hidden("VacuumSmokeTrail", machine);
  m.bulldozerMachineSmokeTrail = &hidden("BulldozerSmokeTrail", machine);
  m.bulldozerParts = {&hidden("BulldozerPartA", machine), &hidden("BulldozerPartB", machine)};
  m.bulldozerBridge = &hidden("BulldozerBridge", machine);
}

constexpr std::string_view kRocketBurst = "FX/FireworkRocket";

/// A box of nine rockets in three rows (right, middle, left), each tinted by the
/// box's own material, and the burst each sets off.
void buildFireworkBox(engine::GameObject& root) {
  static const std::shared_ptr<engine::Material> boxSkin = [] {
    auto m = engine::Material::create("FireworkBox");
    m->setColor(engine::Color{0.7f, 0.25f, 0.2f});
    return m;
  }();
  engine::World& w = root.world();
  auto& caja = root.addComponent<CajaFuegos>();
  box(root, "Box", {0.16f, 0.08f, 0.1f}, boxSkin);
  // One material per box: two boxes of different colours can burst at once.
  caja.coheteColor = engine::Material::create("FireworkRocket");
  caja.coheteColor->setColor(engine::Color{0.95f, 0.95f, 0.95f});
  engine::Ref<engine::GameObject> CajaFuegos::*const points[3][3] = {
      {&CajaFuegos::CoheteR1, &CajaFuegos::CoheteR2, &CajaFuegos::CoheteR3},
      {&CajaFuegos::CoheteM1, &CajaFuegos::CoheteM2, &CajaFuegos::CoheteM3},
      {&CajaFuegos::CoheteL1, &CajaFuegos::CoheteL2, &CajaFuegos::CoheteL3}};
  for (int side = 0; side < 3; ++side)
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& rocket = box(root, "Cohete", {0.02f, 0.05f, 0.02f}, caja.coheteColor);
      const float x = 0.05f * static_cast<float>(1 - side);
      rocket.transform().setLocalPosition({x, 0.06f, 0.03f * static_cast<float>(i - 1)});
      // The burst goes off high above its rocket and out in front of the
      // tower's face (the box's +z), where the blocks do not hide it.
      engine::GameObject& point = w.createObject("Point", &root);
      point.transform().setLocalPosition({3.f * x, 0.3f + 0.12f * static_cast<float>(i), 0.25f});
      caja.*points[side][i] = &point;
    }
  caja.Explosion = w.loadTemplate(std::string(kRocketBurst));
}

/// A small drier with its stream of air; it puts itself away after its time.
void buildAirDrier(engine::GameObject& root) {
  static const std::shared_ptr<engine::Material> body = [] {
    auto m = engine::Material::create("AirDrier");
    m->setColor(engine::Color{0.95f, 0.55f, 0.7f});
    return m;
  }();
  static const std::shared_ptr<engine::Material> air = [] {
    auto m = engine::Material::create("AirDrierStream");
    m->setColor(engine::Color{0.85f, 0.95f, 1.f, 0.5f});
    return m;
  }();
  root.addComponent<airDrier>();
  box(root, "Body", {0.07f, 0.05f, 0.05f}, body).transform().setLocalPosition({0.f, 0.f, 0.09f});
  box(root, "Stream", {0.03f, 0.03f, 0.08f}, air).transform().setLocalPosition({0.f, 0.f, 0.03f});
}

}  // namespace

void registerPieceTemplates(engine::World& w, std::vector<const engine::Template*>& out) {
  out.assign(kLooks.size(), nullptr);
  for (const Look& l : kLooks) {
    const std::string path = "PowerUps/Piece" + std::to_string(l.type);
    if (!w.hasTemplate(path)) w.registerTemplate(path, [l](engine::GameObject& root) { buildPiece(root, l); });
    out[static_cast<std::size_t>(templateIndexForType(l.type))] = w.loadTemplate(path);
  }
  // Eight pieces of each kind made with the level: its first pieces make no objects.
  w.service<PiecePool>().prepare(out, 8);
  w.service<RocketFlights>().prepare();
  if (!w.hasTemplate(std::string(kBoosterMachineTemplate)))
    w.registerTemplate(std::string(kBoosterMachineTemplate), buildBoosterMachine);
  for (int type = 0; type < 5; ++type) {
    const std::string glow = std::string(kBoosterGlowTemplate) + std::to_string(type);
    if (w.hasTemplate(glow)) continue;
    w.registerTemplate(glow, [type](engine::GameObject& root) {
      // A soft frame around the button, over its whole rect.
      auto stretch = [](engine::GameObject& o, float out) {
        auto& rt = o.addComponent<engine::RectTransform>();
        rt.anchorMin = {0.f, 0.f};
        rt.anchorMax = {1.f, 1.f};
        rt.sizeDelta = {2.f * out, 2.f * out};
      };
      stretch(root, 0.f);
      auto& button = root.addComponent<PowerUpButton>();
      button._PowerUpType = type;
      engine::GameObject& particle = root.world().createObject("AvailableParticle", &root);
      stretch(particle, 8.f);
      auto& image = particle.addComponent<engine::Image>();
      image.color = engine::Color{1.f, 0.85f, 0.35f, 0.35f};
      image.raycastTarget = false;
      particle.setActive(false);
      button._AvailableParticle = &particle;
    });
  }
  vfx_templates::registerBurst(w, std::string(kRocketBurst), engine::Color{1.f, 0.9f, 0.5f}, 0.5f, 0.2f);
  if (!w.hasTemplate(std::string(kFireworkBoxTemplate)))
    w.registerTemplate(std::string(kFireworkBoxTemplate), buildFireworkBox);
  // Made with the level, so its first roller makes no objects.
  CajaFuegos::prepare(w, w.loadTemplate(std::string(kFireworkBoxTemplate)));
  if (!w.hasTemplate(std::string(kAirDrierTemplate))) w.registerTemplate(std::string(kAirDrierTemplate), buildAirDrier);
  airDrier::prepare(w, w.loadTemplate(std::string(kAirDrierTemplate)));
  if (!w.hasTemplate(std::string(kShieldEffectTemplate)))
    w.registerTemplate(std::string(kShieldEffectTemplate), [](engine::GameObject& root) {
      auto& shield = root.addComponent<ShieldBehaviour>();
      shield.effectMaterial = engine::Material::create("Shield", "ImageEffect");
      shield.setEnabled(false);
    });
}

}  // namespace powerups
