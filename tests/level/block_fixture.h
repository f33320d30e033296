#pragma once
// A small level for cell tests: a game controller with its level data, a tower
// that is never started (its fields are set by hand), blocks made from a test
// template, pieces and power-up pieces, and a presentation that records what
// the cells ask to play.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/small_pieces.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"
#include "tower_characters/npc.h"

namespace testing_cells {

/// Records every cue a cell, piece or power-up asks for.
class RecordingPresentation : public CellPresentation {
 public:
  RecordingPresentation() { Block::setPresentation(this); }
  ~RecordingPresentation() override { Block::setPresentation(nullptr); }

  struct Effect {
    std::string name;
    glm::vec3 position;
    int colour;
    engine::GameObject* parent;
    glm::vec3 turn;  ///< degrees
  };

  void playSound(const SoundCue& cue) override { sounds.push_back({std::string(cue.clip), cue.volume, cue.route, cue.variant}); }
  void spawnEffect(const EffectCue& cue, const glm::vec3& position, const glm::vec3& turn,
                   engine::GameObject* parent) override {
    effects.push_back({std::string(cue.effect), position, cue.colour, parent, turn});
  }
  void goalParticle(const glm::vec3& from) override { goals.push_back(from); }

  struct Sound {
    std::string clip;
    float volume;
    SoundRoute route;
    int variant;
  };
  bool played(std::string_view clip) const {
    for (const Sound& s : sounds)
      if (s.clip == clip) return true;
    return false;
  }
  bool spawned(std::string_view effect) const {
    for (const Effect& e : effects)
      if (e.name == effect) return true;
    return false;
  }
  void clear() {
    sounds.clear();
    effects.clear();
    goals.clear();
  }

  std::vector<Sound> sounds;
  std::vector<Effect> effects;
  std::vector<glm::vec3> goals;
};

inline constexpr const char* kBlockTemplate = "Test/Block";
inline constexpr const char* kPowerUpTemplate = "Test/PowerUp";
inline constexpr const char* kEmptyModel = "Test/EmptyModel";

/// A controller, its level data and an unstarted tower of `rows` x `cols`.
class CellWorld {
 public:
  explicit CellWorld(GameControl::gamplayType type = GameControl::gamplayType::Defend, int rows = 9, int cols = 24) {
    engine::random().seed(1234);
    engine::GameObject& ctl = world.createObject("GameControl");
    gc = &ctl.addComponent<GameControl>();
    db = &ctl.addComponent<DataBase>();
    gc->typeGameplay = type;

    engine::GameObject& t = world.createObject("TowerControll");
    tower = &t.addComponent<TowerControll>();
    tower->setEnabled(false);  // the level start is not under test here
    tower->ren = rows;
    tower->col = cols;
    tower->blockGrid.resize(rows, cols, nullptr);
    tower->avalibleMaterials = 4;
    for (int c = 0; c < 6; ++c) tower->materials.push_back(engine::Material::create("M" + std::to_string(c)));
    gc->towerControll = tower;

    world.registerTemplate(kEmptyModel, [](engine::GameObject&) {});
    tower->emptyBlocks = {world.loadTemplate(kEmptyModel)};
    world.registerTemplate(kBlockTemplate, [](engine::GameObject& root) {
      engine::World& w = root.world();
      root.setTag("Block");
      engine::GameObject& mesh = w.createObject("BlockMesh", &root);
      mesh.addComponent<engine::MeshRenderer>();
      auto& box = root.addComponent<engine::BoxCollider>();
      box.size = glm::vec3(0.2f);
      auto& b = root.addComponent<Block>();
      b.blockMesh = &mesh;
      b.jumpPoint = &w.createObject("JumpPoint", &root);
      b.jumpPoint->transform().setLocalPosition({0.f, 0.1f, 0.9f});
      b.decalPoint = &w.createObject("DecalPoint", &root);
      b.spawnPoint = &w.createObject("SpawnPoint", &root);
      b.walkPoint = &w.createObject("WalkPoint", &root);
      b.climbPointC = &w.createObject("ClimbPointC", &root);
      b.jumpPointC = &w.createObject("JumpPointC", &root);
      b.winPoint = &w.createObject("WinPoint", &root);
      engine::GameObject& d = w.createObject("ComboDecal", &root);
      d.addComponent<engine::MeshRenderer>();
      d.setActive(false);
      b.comboDecal = &d;
      b.comboDecals = decalLooks();
    });
    world.registerTemplate(kPowerUpTemplate, [](engine::GameObject& root) {
      auto& p = root.addComponent<blockPowerUp>();
      p.powerUpType = powerups::kBomb;
    });
  }

  /// The plain face, then five marks of their own sizes.
  static std::span<const ComboDecalLook> decalLooks() {
    static const std::vector<ComboDecalLook> looks = [] {
      std::vector<ComboDecalLook> l(6);
      for (std::size_t i = 1; i < l.size(); ++i)
        l[i] = {engine::Material::create("Look" + std::to_string(i)), glm::vec3(0.01f * static_cast<float>(i))};
      return l;
    }();
    return looks;
  }

  /// A block of a colour, a child of the tower, not yet in the grid or a pool.
  Block& makeBlock(int colour) {
    const engine::Template* t = world.loadTemplate(kBlockTemplate);
    engine::GameObject* obj = world.instantiate(*t, &tower->gameObject(), false);
    Block* b = obj->getComponent<Block>();
    b->color = colour;
    b->originalColor = colour;
    return *b;
  }

  /// A block placed at a cell, resting, as the tower places it.
  Block& place(int colour, int row, int column) {
    Block& b = makeBlock(colour);
    b.ren = row;
    b.col = column;
    b.isBussyFalling = false;
    b.isDetachable = gc->typeGameplay != GameControl::gamplayType::Conquer;
    b.transform().setLocalPosition({0.f, b.blockHeight * static_cast<float>(row), 0.f});
    tower->blockGrid(row, column) = &b;
    return b;
  }

  /// Gives the active pool its empty-cell marker.
  Block& addMarker() {
    Block& m = makeBlock(0);
    tower->initialBlockList.insert(tower->initialBlockList.begin(), &m);
    return m;
  }

  /// A piece of a kind attached to a cell the way the placing code does it.
  WinCondition& attach(Block& b, WinCondition::conditionType kind, int hits = 1, int pins = 0) {
    engine::GameObject& obj = world.createObject("Piece", &b.gameObject());
    auto& w = obj.addComponent<WinCondition>();
    w.typeCondition = kind;
    w.hits = hits;
    engine::GameObject& model = world.createObject("Model", &obj);
    model.addComponent<engine::MeshRenderer>();
    w.model = &model;
    for (int i = 0; i < pins; ++i) {
      engine::GameObject& pin = world.createObject("Pin" + std::to_string(i), &obj);
      pin.addComponent<engine::MeshRenderer>();
      w.pins.push_back(&pin);
    }
    b.winConditionInstance = &w;
    if (!b.isPlayableCondition()) {
      b.hideBlock();
      b.color = 98;
    }
    return w;
  }

  /// Frames of `dt` seconds until `seconds` of game time have passed.
  void run(float seconds, float dt = 1.f / 60.f) {
    for (float t = 0.f; t < seconds - 1e-5f; t += dt) world.tick(dt);
  }
  void frame(float dt = 1.f / 60.f) { world.tick(dt); }

  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  TowerControll* tower = nullptr;
};

}  // namespace testing_cells
