#pragma once
// A level the finger plays: the game controller and level data with a template
// the test writes, and the tower, particle registry, HUD and camera rig made by
// the level scene's builders. Touches reach them as a player's do: through the
// input service and the touch gestures, picked by rays from the rig's camera,
// so the rig's drag surface takes the finger once a drag starts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_events.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/cell_presentation.h"
#include "hud/game_huds.h"
#include "hud/level_hud_scene.h"
#include "hud/level_hud_view.h"
#include "hud/level_rig_scene.h"
#include "hud/tiger_control.h"
#include "hud/vanishing_label.h"
#include "hud/vfx_controll.h"
#include "hud/vfx_templates.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "level/tower_scene.h"
#include "obstacles/win_condition.h"
#include "shell/sound_control.h"

namespace touch_level {

inline constexpr float kFrame = 1.f / 60.f;
inline constexpr int kLevel = 4323;  // no shipped template uses it
inline constexpr int kRows = 9;      // eight playing rows and the hidden spawning row
inline constexpr int kCols = 24;
/// The column that faces the camera once the level's opening turn is over.
inline constexpr int kFront = 18;
/// Game seconds from the level's first frame until the finger is taken.
inline constexpr float kOpeningSeconds = 6.f;

/// Tower cells (row, column, template code) with row 0 at the bottom, over
/// colours (column + 2 row) mod 5, which form no group of three; or template
/// cells (line, column, value).
using Cells = std::vector<std::tuple<int, int, int>>;

inline std::string templateText(const Cells& cells, const Cells& meta, int moves) {
  std::vector<std::vector<int>> grid(16, std::vector<int>(30, 0));
  grid[0][0] = 3;
  grid[0][1] = 5;
  grid[0][6] = 5;
  grid[0][7] = moves;
  grid[0][8] = 999;  // an open colour goal keeps the level running
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) grid[static_cast<std::size_t>(15 - r)][static_cast<std::size_t>(c)] = (c + 2 * r) % 5 + 1;
  for (const auto& [r, c, v] : cells) grid[static_cast<std::size_t>(15 - r)][static_cast<std::size_t>(c)] = v;
  for (const auto& [line, c, v] : meta) grid[static_cast<std::size_t>(line)][static_cast<std::size_t>(c)] = v;
  std::string text;
  for (const auto& line : grid) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (c) text += ',';
      text += std::to_string(line[c]);
    }
    text += '\n';
  }
  return text;
}

class TouchLevel : public ::testing::Test {
 protected:
  using Gameplay = GameControl::gamplayType;

  void SetUp() override {
    engine::setCurrentPrefs(&store);
    engine::device().setClock([] { return engine::Device::toTicks(2021, 3, 10, 12, 0); });
    engine::device().setScreenSize(1080, 1920);
    Block::setPresentation(&LevelCellPresentation::instance());
  }
  void TearDown() override {
    world.reset();
    Block::setPresentation(nullptr);
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }

  /// Builds the level as the level scene does and plays its opening until
  /// the finger is taken.
  /// `meta` holds further template cells by (line, column, value).
  void start(Gameplay type, const Cells& cells = {}, const Cells& meta = {}, int moves = 30) {
    engine::random().seed(3);
    world = std::make_unique<engine::World>();
    engine::World& w = *world;
    engine::GameObject& ctl = w.createObject("GameControl");
    db = &ctl.addComponent<DataBase>();
    gc = &ctl.addComponent<GameControl>();
    gc->dataBase = db;
    gc->typeGameplay = type;
    gc->level = gc->maxLevel = kLevel;
    gc->towerHealt = 5;
    engine::resources().addText("TowerTemplates/td1 - " + std::to_string(kLevel), templateText(cells, meta, moves));
    ASSERT_TRUE(db->readTowerTemplate());

    vfx = &w.createObject("VFXControll").addComponent<VFXControll>();
    vfx_templates::giveEffects(w, *vfx);
    gc->vfxControll = &vfx->gameObject();
    tower = &tower_scene::buildTowerObjects(w);
    gc->towerControll = tower;
    engine::Scene scene;
    huds = level_hud::buildLevelHud(w, scene);
    const level_rig::LevelRigObjects objects = level_rig::buildLevelRig(w, huds, huds->tigerControl.get());
    rig = objects.rig;
    camera = objects.camera;
    level_hud::installLevelHudView(w, *rig, huds);
    tower->comboLabel = objects.comboLabel;
    gc->cameraControll = &rig->gameObject();
    sound = SoundControl::current();
    gc->soundControll = &sound->gameObject();
    seconds(kOpeningSeconds);  // the goals window and the turn once around the tower
    ASSERT_TRUE(gc->gameStarted);
    ASSERT_TRUE(tower->getTouchCoolDown());
    ASSERT_EQ(rig->columnInFrontOfCamera(), kFront);
  }

  Block* at(int r, int c) const { return tower->blockAt(r, c); }
  WinCondition* piece(int r, int c) const { return at(r, c) ? at(r, c)->winConditionInstance.get() : nullptr; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->tick(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrame))); }
  int moves() const { return db->looseConditionValue("moves"); }
  engine::Input& input() { return world->service<engine::Input>(); }
  engine::TouchGestures& touch() { return world->service<engine::TouchGestures>(); }

  /// Where a finger lands on the cell's block: its face's middle, when a ray
  /// there hits that block first.
  std::optional<glm::vec2> point(int r, int c) {
    const Block* b = at(r, c);
    if (!b) return std::nullopt;
    const engine::GameObject* mesh = b->blockMesh.get();
    const glm::vec3 p = camera->worldToScreenPoint((mesh ? mesh : &b->gameObject())->transform().position());
    if (p.z <= 0.f) return std::nullopt;
    const glm::vec2 at2(p.x, p.y);
    // A press on the interface never reaches the tower.
    if (world->service<engine::UiEvents>().raycast(at2)) return std::nullopt;
    if (touch().pick(at2) != &b->gameObject()) return std::nullopt;
    return at2;
  }
  glm::vec2 cell(int r, int c) {
    const std::optional<glm::vec2> p = point(r, c);
    EXPECT_TRUE(p) << "cell (" << r << ", " << c << ") cannot be touched";
    return p.value_or(glm::vec2(0.f));
  }

  void press(glm::vec2 p) {
    finger_ = p;
    input().touchDown(p);
    frames(1);
  }
  /// The finger slides to `p` over a few frames, as a hand does.
  void slideTo(glm::vec2 p, int steps = 4) {
    const glm::vec2 from = finger_;
    for (int i = 1; i <= steps; ++i) {
      finger_ = from + (p - from) * (static_cast<float>(i) / static_cast<float>(steps));
      input().touchMove(finger_);
      frames(1);
    }
  }
  void release() {
    input().touchUp(finger_);
    frames(1);
  }
  void tap(int r, int c) {
    press(cell(r, c));
    release();
  }

  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  TowerControll* tower = nullptr;
  VFXControll* vfx = nullptr;
  GameHuds* huds = nullptr;
  CameraControll* rig = nullptr;
  engine::Camera* camera = nullptr;
  SoundControl* sound = nullptr;

 private:
  glm::vec2 finger_{0.f};
};

}  // namespace touch_level
