#include "level/tower_scene.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/small_pieces.h"
#include "level/tower.h"
#include "powerups/block_power_up.h"
#include "tower_characters/npc.h"

namespace tower_scene {
namespace {

// Block geometry, in world units: a block's model stands this far from the
// tower's axis, one row high and one column's arc wide.
constexpr float kRadius = 0.8f;
constexpr float kRow = 0.21f;
constexpr float kHalfRow = kRow * 0.5f;
constexpr float kWidth = 0.2f;
constexpr float kFace = kRadius + 0.11f;  ///< just in front of the model's outer face
// A block's outward side is its local -X: a column turned by c x 15 degrees
// then faces a camera rig of yaw 90 + c x 15, the facing column and culling
// arithmetic's convention (the camera sits on the rig's local -Z).
constexpr float kOutwardYaw = -90.f;

// A block's model box; a seam shows between neighbours.
constexpr glm::vec3 kMeshScale{kWidth * 0.95f, kRow * 0.94f, kWidth};

// A point given across the block, up and out from the axis, in the block's frame.
glm::vec3 at(float across, float up, float out) { return {-out, up, across}; }

const std::array<const char*, kColourCount> kBlockPaths = {"Tower/Block0", "Tower/Block1", "Tower/Block2",
                                                           "Tower/Block3", "Tower/Block4", "Tower/Block5"};

// Yellow, red, blue, purple, green, orange, in colour-code order.
const std::array<engine::Color, kColourCount> kBlockColours = {
    engine::Color{1.f, 0.85f, 0.1f}, engine::Color{0.9f, 0.15f, 0.15f}, engine::Color{0.15f, 0.4f, 0.95f},
    engine::Color{0.6f, 0.2f, 0.8f}, engine::Color{0.2f, 0.8f, 0.3f},   engine::Color{1.f, 0.55f, 0.1f}};

std::array<std::shared_ptr<engine::Material>, kColourCount>& blockMaterials() {
  static std::array<std::shared_ptr<engine::Material>, kColourCount> materials = [] {
    std::array<std::shared_ptr<engine::Material>, kColourCount> m;
    for (int c = 0; c < kColourCount; ++c) {
      m[static_cast<std::size_t>(c)] = engine::Material::create("Block" + std::to_string(c));
      m[static_cast<std::size_t>(c)]->setColor(kBlockColours[static_cast<std::size_t>(c)]);
    }
    return m;
  }();
  return materials;
}

// A named point of a block, turned so that its own +Z points outward.
const std::shared_ptr<engine::Material>& wallMaterial() {
  static const std::shared_ptr<engine::Material> material = [] {
    std::shared_ptr<engine::Material> m = engine::Material::create("Wall");
    m->setColor(engine::Color{0.45f, 0.45f, 0.5f});
    return m;
  }();
  return material;
}

engine::GameObject& point(engine::GameObject& root, const char* name, const glm::vec3& local) {
  engine::GameObject& p = root.world().createObject(name, &root);
  p.transform().setLocalPosition(local);
  p.transform().setLocalEulerAngles({0.f, kOutwardYaw, 0.f});
  return p;
}

/// The preview decals on a block's face, by decal code: 0 none, then the
/// piece its group would leave (1 row rockets, 2 column rockets, 3 bomb,
/// 4 colour roller, 5 paper plane). A flat mark in the piece's own hue.
struct DecalLook {
  engine::Color colour;
  glm::vec3 size;  ///< world units; flat along the face's normal
};
constexpr float kDecalDepth = 0.004f;
const std::array<DecalLook, 5> kDecalLooks = {{
    {engine::Color{0.95f, 0.3f, 0.2f}, {0.14f, 0.035f, kDecalDepth}},
    {engine::Color{0.95f, 0.3f, 0.2f}, {0.035f, 0.14f, kDecalDepth}},
    {engine::Color{0.15f, 0.15f, 0.2f}, {0.08f, 0.08f, kDecalDepth}},
    {engine::Color{0.97f, 0.97f, 0.97f}, {0.1f, 0.1f, kDecalDepth}},
    {engine::Color{0.85f, 0.9f, 1.f}, {0.12f, 0.05f, kDecalDepth}},
}};

// By decal code; code 0 is the plain face.
const std::array<ComboDecalLook, kDecalLooks.size() + 1>& comboDecalLooks() {
  static const std::array<ComboDecalLook, kDecalLooks.size() + 1> looks = [] {
    std::array<ComboDecalLook, kDecalLooks.size() + 1> l;
    for (std::size_t i = 0; i < kDecalLooks.size(); ++i) {
      l[i + 1].material = engine::Material::create("Decal" + std::to_string(i + 1));
      l[i + 1].material->setColor(kDecalLooks[i].colour);
      l[i + 1].scale = kDecalLooks[i].size;
    }
    return l;
  }();
  return looks;
}

void buildDecal(engine::GameObject& root, Block& b) {
  engine::GameObject& d = point(root, "ComboDecal", at(0.f, kHalfRow, kRadius + kWidth * 0.5f + kDecalDepth));
  d.addComponent<engine::MeshRenderer>();
  d.setActive(false);
  b.comboDecals = comboDecalLooks();
  b.comboDecal = &d;
}

void buildBlock(engine::GameObject& root, int colour) {
  engine::World& w = root.world();
  root.setTag("Block");
  engine::GameObject& mesh = point(root, "BlockMesh", at(0.f, kHalfRow, kRadius));
  mesh.transform().setLocalScale(kMeshScale);
  mesh.addComponent<engine::MeshRenderer>().setSharedMaterial(blockMaterials()[static_cast<std::size_t>(colour)]);
  auto& box = root.addComponent<engine::BoxCollider>();
  box.center = at(0.f, kHalfRow, kRadius);
  box.size = {kWidth, kRow, kWidth};

  auto& b = root.addComponent<Block>();
  b.color = colour;
  b.blockMesh = &mesh;
  b.walkPoint = &point(root, "WalkPoint", at(0.f, kRow, kRadius));
  b.jumpPoint = &point(root, "JumpPoint", at(0.f, kHalfRow, kFace));
  b.climbPointL = &point(root, "ClimbPointL", at(-0.09f, kHalfRow, kFace));
  b.climbPointR = &point(root, "ClimbPointR", at(0.09f, kHalfRow, kFace));
  b.climbPointC = &point(root, "ClimbPointC", at(0.f, kHalfRow, kFace));
  b.jumpPointC = &point(root, "JumpPointC", at(0.f, kRow, kFace));
  b.winPoint = &point(root, "WinPoint", at(0.f, kRow, kRadius));
  b.decalPoint = &point(root, "DecalPoint", at(0.f, kHalfRow, kRadius + 0.101f));
  b.spawnPoint = &point(root, "SpawnPoint", at(0.f, kHalfRow, kFace + 0.02f));
  // Shot effects start where the cell's own effects do; only their positions are read.
  b.particleSpawnPoint = b.jumpPoint;
  buildDecal(root, b);
  for (std::string_view path : {kOrnamentSmall, kOrnamentLarge})
    if (const engine::Template* t = w.loadTemplate(path)) b.ornaments.push_back(t);
  // The second gem entry is the one a cell makes.
  if (const engine::Template* gem = w.loadTemplate(kGem)) b.gemPrefab = {gem, gem};
}

void buildOrnament(engine::GameObject& root, int sx, int sy, int freeRow, bool block) {
  auto& size = root.addComponent<OrnamentSize>();
  size.sx = sx;
  size.sy = sy;
  size.freeRow = freeRow;
  size.block = block;
  point(root, "Model", at(0.f, kHalfRow, kRadius));
  // A detached cell that touches the ornament is taken. The box lies behind its
  // cell's face, so a tap still lands on the cell, and reaches a hair into the
  // cells above and below, so a cell detaching there touches it.
  root.setTag("Ornament");
  auto& box = root.addComponent<engine::BoxCollider>();
  box.center = at(0.f, kHalfRow, kRadius - kWidth * 0.25f);
  box.size = {kWidth * 0.5f, kRow * 1.05f, kWidth};
}

void registerOnce(engine::World& w, std::string_view path, std::function<void(engine::GameObject&)> build) {
  const std::string p(path);
  if (!w.hasTemplate(p)) w.registerTemplate(p, std::move(build));
}

}  // namespace

const char* blockTemplatePath(int colour) {
  return colour >= 0 && colour < kColourCount ? kBlockPaths[static_cast<std::size_t>(colour)] : nullptr;
}

void registerTowerTemplates(engine::World& w) {
  auto plain = [](engine::GameObject&) {};
  // Made where a cell's model stands, so its box needs no offset of its own.
  registerOnce(w, kEmptyBlock, [](engine::GameObject& root) {
    root.transform().setLocalScale(kMeshScale);
    root.addComponent<engine::MeshRenderer>().setSharedMaterial(wallMaterial());
  });
  registerOnce(w, kOrnamentSmall, [](engine::GameObject& root) { buildOrnament(root, 1, 1, 1, false); });
  registerOnce(w, kOrnamentLarge, [](engine::GameObject& root) { buildOrnament(root, 2, 2, 1, true); });
  registerOnce(w, kSelectionMarker, plain);
  registerOnce(w, kSelectParticle, plain);
  registerOnce(w, kChainParticle, plain);
  registerOnce(w, kSwapParticle, plain);
  registerOnce(w, kGem, [](engine::GameObject& root) { root.addComponent<Gem>(); });
  for (int c = 0; c < kColourCount; ++c)
    registerOnce(w, kBlockPaths[static_cast<std::size_t>(c)], [c](engine::GameObject& root) { buildBlock(root, c); });
}

TowerControll& buildTowerObjects(engine::World& w, engine::GameObject* parent, const TowerObjectsOptions& options) {
  engine::GameObject& towerObject = w.createObject("TowerControll", parent);
  TowerControll& tower = towerObject.addComponent<TowerControll>();
  populateTower(w, tower, options);
  return tower;
}

void populateTower(engine::World& w, TowerControll& tower, const TowerObjectsOptions& options) {
  registerTowerTemplates(w);
  engine::GameObject& towerObject = tower.gameObject();
  for (const auto& m : blockMaterials()) tower.materials.push_back(m);
  tower.emptyBlocks = {w.loadTemplate(std::string(kEmptyBlock))};
  tower.selectionPrefab = w.loadTemplate(std::string(kSelectionMarker));
  tower.selectParticle = w.loadTemplate(std::string(kSelectParticle));
  tower.chainParticle = w.loadTemplate(std::string(kChainParticle));
  tower.swapParticle = w.loadTemplate(std::string(kSwapParticle));
  powerups::registerPieceTemplates(w, tower.blockPowerUps);
  engine::GameObject& crown = w.createObject("Crown", &towerObject);
  tower.crownInstance = &crown;
  tower_characters::registerCharacterTemplates(w, tower);  // also the crown's win box

  auto pooled = [&](int colour) {
    const engine::Template* t = w.loadTemplate(kBlockPaths[static_cast<std::size_t>(colour)]);
    if (!t) return;
    engine::GameObject* obj = w.instantiate(*t, &towerObject, false);
    if (!obj) return;
    // Room for every name a block takes in play (the longest, a power-up's
    // cell, is one byte past what a string holds by itself): renames in play
    // stay in place.
    std::string name;
    name.reserve(16);
    name.append("Block").push_back(static_cast<char>('0' + colour));
    obj->setName(std::move(name));
    obj->transform().setLocalPosition({0.f, -100.f, 0.f});  // pooled blocks wait below the tower
    // Hidden as well as untouchable: placing a block shows it only when its model is hidden.
    if (Block* b = obj->getComponent<Block>()) b->disableBlock();
  };
  pooled(0);  // the empty-cell marker: element 0 of the active pool
  for (int c = 0; c < kColourCount; ++c)
    for (int i = 0; i < options.blocksPerColour; ++i) pooled(c);
  tower.preparePools();
}

}  // namespace tower_scene
