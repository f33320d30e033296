// The character templates: a small figure per kind drawn from coloured boxes.
#include <array>
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/waypoint_follower.h"
#include "engine/world.h"
#include "hud/vfx_templates.h"
#include "level/character_returns.h"
#include "level/tower.h"
#include "obstacles/pointer.h"
#include "obstacles/win_box.h"
#include "tower_characters/climber_paths.h"
#include "tower_characters/hint_blink.h"
#include "tower_characters/npc.h"

namespace tower_characters {
namespace {

constexpr float kOut = 0.14f;   ///< from a cell's walk point out past its face
constexpr float kReach = 0.06f; ///< the hit volume's centre: inside the column's outer part
constexpr float kPointerSide = 0.55f;  ///< from the tower's axis to a pointer pivot, sideways
constexpr float kPointerFront = 1.f; ///< from the axis towards the camera

constexpr std::array<engine::Color, 5> kKindColours = {
    engine::Color{0.85f, 0.85f, 0.9f}, engine::Color{0.35f, 0.7f, 0.3f}, engine::Color{0.65f, 0.45f, 0.25f},
    engine::Color{0.3f, 0.55f, 0.25f}, engine::Color{0.2f, 0.2f, 0.25f}};

// Each kind's clips, made by the game's synthesiser from their names: the
// death is a cry, the win and the combo a rising chord, the walk and the climb
// short ticks and knocks, the lost helmet a hit. The digit pitches each
// kind's cry and chord; the other clips differ by the kind's name.
constexpr std::array<const char*, 5> kKindSoundNames = {"Soldier0", "Archer4", "Fauno2", "Goblin7", "Spider9"};
struct KindClip {
  const char* part;
  float seconds;
  const engine::AudioClip* NPC::*slot;
};
constexpr KindClip kKindClips[] = {
    {"DeathVoice", 0.5f, &NPC::deathSound}, {"WinReward", 0.6f, &NPC::winSound},
    {"HelmetHit", 0.3f, &NPC::surviveSound}, {"StepTick", 0.3f, &NPC::walkSound},
    {"ScaleKnock", 0.3f, &NPC::scaleSound},  {"Jump", 0.3f, &NPC::jumpSound}};

std::string kindClipPath(int kind, const KindClip& c) {
  std::string name = kKindSoundNames[static_cast<std::size_t>(kind)];
  // The digit ends the name, where the synthesiser reads a pitch.
  const char digit = name.back();
  name.pop_back();
  return "Sounds/Tower/" + name + c.part + digit;
}

// Each kind's effects: its death in the figure's colour, the win's and the
// combo's gold, the helmet's sparks and the spider's web.
constexpr const char* kDeathEffect = "FX/CharacterDeath";
constexpr const char* kWinEffect = "FX/CharacterWin";
constexpr const char* kHitEffect = "FX/CharacterHit";
constexpr const char* kWebEffect = "FX/SpiderWeb";

std::shared_ptr<engine::Material> colourMaterial(const std::string& name, engine::Color c) {
  std::shared_ptr<engine::Material> m = engine::Material::create(name);
  m->setColor(c);
  return m;
}

std::shared_ptr<engine::AnimatorController> bodyController() {
  static const std::shared_ptr<engine::AnimatorController> ctrl = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    for (const char* flag : {"climb", "walk", "jump", "fall", "scale", "scaleLR", "scaleIdle", "idle2", "exitIdle2",
                             "combo", "exitCombo", "win", "loose"})
      c->addBool(flag);
    c->addState("Idle", 1.f, true);
    return c;
  }();
  return ctrl;
}

engine::GameObject& part(engine::GameObject& parent, const char* name, glm::vec3 at, glm::vec3 scale,
                         const std::shared_ptr<engine::Material>& material) {
  engine::GameObject& g = parent.world().createObject(name, &parent);
  g.transform().setLocalPosition(at);
  g.transform().setLocalScale(scale);
  if (material) g.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
  return g;
}

/// The character's pointer: two pivots beside the tower (in the camera rig's
/// frame once the character is on the tower, the camera on local -Z) and the
/// pointer, an arrow whose tip points out towards the character and its portrait.
void buildPointer(engine::GameObject& root, NPC& npc) {
  static const std::shared_ptr<engine::Material> arrowSkin = colourMaterial("PointerArrow", {1.f, 0.9f, 0.3f});
  engine::World& w = root.world();
  engine::GameObject& holder = w.createObject("PointerPivots", &root);
  engine::GameObject& left = part(holder, "LeftPivot", {-kPointerSide, 0.f, -kPointerFront}, glm::vec3(1.f), nullptr);
  engine::GameObject& right = part(holder, "RightPivot", {kPointerSide, 0.f, -kPointerFront}, glm::vec3(1.f), nullptr);
  engine::GameObject& g = w.createObject("Pointer", &holder);
  Neddle& pointer = g.addComponent<Neddle>();
  pointer.leftPivot = &left;
  pointer.rightPivot = &right;
  pointer.extraX = 0.06f;
  engine::GameObject& arrow = w.createObject("Arrow", &g);
  part(arrow, "Tip", {0.06f, 0.f, 0.f}, {0.05f, 0.02f, 0.01f}, arrowSkin);
  pointer.arrow = &arrow;
  pointer.portrait = &part(g, "Portrait", glm::vec3(0.f), {0.06f, 0.06f, 0.01f}, nullptr);
  pointer.portrait->addComponent<engine::MeshRenderer>();
  tower_characters::followWithPointer(pointer, npc);
}

void buildCharacter(engine::GameObject& root, int kind) {
  engine::World& w = root.world();
  NPC& npc = root.addComponent<NPC>();
  npc.typeNpc = static_cast<NPC::npcType>(kind);
  const auto k = static_cast<std::size_t>(kind);
  static const std::array<std::shared_ptr<engine::Material>, 5> skins = [] {
    std::array<std::shared_ptr<engine::Material>, 5> m;
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = colourMaterial("Character" + std::to_string(i), kKindColours[i]);
    return m;
  }();
  static const std::shared_ptr<engine::Material> helmetSkin = colourMaterial("Helmet", {0.75f, 0.7f, 0.2f});
  static const std::shared_ptr<engine::Material> faceSkin = colourMaterial("Face", {0.95f, 0.8f, 0.65f});

  engine::GameObject& body = w.createObject("Body", &root);
  body.setTag("NPC");
  auto& collider = body.addComponent<engine::SphereCollider>();
  collider.isTrigger = true;
  // The figure stands in front of its cell's face (the body looks at the
  // tower's axis, +Z); its hit volume reaches into the column so that a block
  // coming down it touches the character (resting blocks do not hit).
  collider.radius = 0.05f;
  collider.center = {0.f, 0.06f, -kReach};
  collider.setEnabled(false);  // enabled 0.5 s after the character starts
  body.addComponent<engine::Animator>(bodyController());
  body.addComponent<engine::WaypointFollower>();
  // A small figure: trunk, head and, for the soldier, a helmet on top.
  part(body, "Trunk", {0.f, 0.04f, -kOut}, {0.06f, 0.08f, 0.04f}, skins[k]);
  part(body, "Head", {0.f, 0.1f, -kOut}, {0.045f, 0.045f, 0.045f}, faceSkin);
  if (kind == static_cast<int>(NPC::npcType::soldier)) {
    engine::GameObject& helmet = part(body, "Helmet", {0.f, 0.13f, -kOut}, {0.055f, 0.02f, 0.055f}, helmetSkin);
    helmet.setActive(false);  // worn by armoured soldiers only
    npc.ironCladPiece = &helmet;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& p = part(root, "ExpelPoint", {0.05f * static_cast<float>(i + 1), 0.15f + 0.05f * i, -0.05f},
                                   glm::vec3(1.f), nullptr);
      npc.expelPoints.emplace_back(&p);
    }
  }
  npc.npcModel = &body;
  npc.portrait = skins[k];
  buildPointer(root, npc);
  npc.spawnPoint = &part(body, "SpawnPoint", {0.f, 0.06f, -kOut}, glm::vec3(1.f), nullptr);
  npc.actualPosition = &part(root, "ActualPosition", glm::vec3(0.f), glm::vec3(1.f), nullptr);
  npc.wayPoint = &part(root, "WayPoints", glm::vec3(0.f), glm::vec3(1.f), nullptr);

  // Its own source plays the walk or the climb (the start chooses); the other
  // clips play at the level's sound controller.
  engine::AudioSource& source = root.addComponent<engine::AudioSource>();
  source.playOnAwake = false;
  const engine::Audio& audio = w.service<engine::Audio>();
  for (const KindClip& c : kKindClips) npc.*c.slot = audio.loadClip(kindClipPath(kind, c));
  npc.deathParticles = w.loadTemplate(std::string(kDeathEffect) + std::to_string(kind));
  npc.winParticles = w.loadTemplate(kWinEffect);
  npc.surviveHitParticle = w.loadTemplate(kHitEffect);
  if (kind == static_cast<int>(NPC::npcType::spider)) {
    static const std::shared_ptr<engine::Material> web = colourMaterial("SpiderWeb", {0.92f, 0.92f, 0.96f});
    npc.webMaterial = web;
    npc.webParticle = w.loadTemplate(kWebEffect);
  }
}

/// The clips and effects the character templates refer to, registered once.
void registerCharacterAssets(engine::World& world) {
  engine::Audio& audio = world.service<engine::Audio>();
  for (int kind = 0; kind < static_cast<int>(kKindSoundNames.size()); ++kind) {
    for (const KindClip& c : kKindClips) audio.registerClip(kindClipPath(kind, c), c.seconds);
    const engine::Color tint = kKindColours[static_cast<std::size_t>(kind)];
    vfx_templates::registerBurst(world, std::string(kDeathEffect) + std::to_string(kind), tint, 0.6f, 0.3f);
  }
  vfx_templates::registerBurst(world, kWinEffect, {1.f, 0.82f, 0.25f}, 0.7f, 0.35f);
  vfx_templates::registerBurst(world, kHitEffect, {0.8f, 0.85f, 0.9f}, 0.4f, 0.2f);
  vfx_templates::registerBurst(world, kWebEffect, {0.95f, 0.95f, 1.f}, 0.5f, 0.25f);
}

}  // namespace

void registerCharacterTemplates(engine::World& world, TowerControll& tower) {
  registerCharacterAssets(world);
  for (int kind = 0; kind < 5; ++kind) {
    const std::string path(kCharacterPaths[static_cast<std::size_t>(kind)]);
    if (!world.hasTemplate(path)) world.registerTemplate(path, [kind](engine::GameObject& root) { buildCharacter(root, kind); });
  }
  if (!world.hasTemplate(std::string(kSpawnMarker)))
    world.registerTemplate(std::string(kSpawnMarker), [](engine::GameObject& root) {
      static const std::shared_ptr<engine::Material> mark = colourMaterial("SpawnMarker", {0.9f, 0.2f, 0.6f});
      part(root, "Mark", {0.f, 0.005f, 0.f}, {0.08f, 0.01f, 0.08f}, mark);
    });
  // Invaders come as soldiers and archers; the other kinds climb Conquer towers.
  tower.NpcCharsPrefabs.clear();
  for (int kind = 0; kind < 2; ++kind)
    tower.NpcCharsPrefabs.push_back(world.loadTemplate(std::string(kCharacterPaths[static_cast<std::size_t>(kind)])));
  tower.voodieSpawnPoint = world.loadTemplate(std::string(kSpawnMarker));
  if (!world.hasTemplate(std::string(kFirework)))
    world.registerTemplate(std::string(kFirework), [](engine::GameObject& root) {
      // A burst of four coloured sparks round a bright core.
      root.setTag("Firework");
      static const std::array<std::shared_ptr<engine::Material>, 3> sparks = {
          colourMaterial("FireworkCore", {1.f, 0.95f, 0.6f}), colourMaterial("FireworkRed", {0.95f, 0.3f, 0.3f}),
          colourMaterial("FireworkBlue", {0.35f, 0.6f, 1.f})};
      part(root, "Core", glm::vec3(0.f), glm::vec3(0.06f), sparks[0]);
      const std::array<glm::vec3, 4> out = {glm::vec3{0.12f, 0.f, 0.f}, glm::vec3{-0.12f, 0.f, 0.f},
                                            glm::vec3{0.f, 0.12f, 0.f}, glm::vec3{0.f, -0.12f, 0.f}};
      for (std::size_t i = 0; i < out.size(); ++i) part(root, "Spark", out[i], glm::vec3(0.04f), sparks[1 + i % 2]);
    });
  CharacterReturns::spawnLater = &spawnRandNPCsDelayed;
  // The climbing hint pulses the blocks its search found.
  if (!tower.gameObject().getComponent<HintBlink>()) tower.gameObject().addComponent<HintBlink>().tower = &tower;
  // The crown's box: a character's body that enters it is up.
  if (engine::GameObject* crown = tower.crownInstance.get(); crown && !crown->getComponentInChildren<WinBox>(true)) {
    WinBox& box = obstacles::buildWinBox(*crown, world.loadTemplate(std::string(kFirework)));
    box.onCharacterEntered = [](engine::GameObject& body) {
      engine::GameObject* root = body.parent();
      if (NPC* npc = root ? root->getComponent<NPC>() : nullptr) npc->reachTop();
    };
  }
}

}  // namespace tower_characters
