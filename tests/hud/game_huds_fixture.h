#pragma once
// A level as the HUD sees it: the game controller with its level data, a full
// tower of 9 x 24 resting blocks (never started: its per-frame end decision is
// called after every frame by hand), the HUD, windows and sound player from the
// level scene's HUD builder, and the camera rig from its builder. Preferences,
// the clock and the screen are the test's own.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/level_hud_scene.h"
#include "hud/level_hud_view.h"
#include "hud/level_rig_scene.h"
#include "hud/tiger_control.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "powerups/block_power_up.h"
#include "shell/global.h"
#include "shell/sound_control.h"
#include "shell/window_animation.h"

namespace huds_test {

inline constexpr float kFrame = 1.f / 30.f;
inline constexpr const char* kBlockTemplate = "HudTest/Block";

class LevelWorld {
 public:
  using Gameplay = GameControl::gamplayType;

  /// `beforeFirstFrame` sets up what the level's first frame reads (preferences, the mode).
  explicit LevelWorld(Gameplay type = Gameplay::Defend, int maxLevel = 30,
                      const std::function<void(LevelWorld&)>& beforeFirstFrame = {}) {
    engine::setCurrentPrefs(&store);
    engine::device().setClock([this] { return clock; });
    engine::device().setScreenSize(1080, 1920);
    engine::random().seed(77);
    Global::INITIAL_EXTRA_MOVES_COST = 750;
    Global::INCREMENT_EXTRA_MOVES_COST = 250;
    world = std::make_unique<engine::World>();
    engine::World& w = *world;

    engine::GameObject& ctl = w.createObject("GameControl");
    db = &ctl.addComponent<DataBase>();
    gc = &ctl.addComponent<GameControl>();
    gc->typeGameplay = type;
    gc->dataBase = db;
    gc->level = maxLevel;
    gc->maxLevel = maxLevel;
    gc->towerHealt = 10;
    // A goal and moves left keep the controller's status poll from ending the level.
    db->setWinCondition("color1", 50);
    db->setLooseCondition("moves", 20);
    db->setLooseCondition("bbombs", -1);
    db->setLooseCondition("pool8s", -1);
    db->setLooseCondition("voodieBallons", -1);

    makeTower(w);
    engine::Scene scene;
    huds = level_hud::buildLevelHud(w, scene);
    level_rig::LevelRigObjects objects = level_rig::buildLevelRig(w, huds, huds->tigerControl.get());
    rig = objects.rig;
    level_hud::installLevelHudView(w, *rig, huds);
    gc->cameraControll = &rig->gameObject();
    sound = SoundControl::current();
    gc->soundControll = &sound->gameObject();
    if (beforeFirstFrame) beforeFirstFrame(*this);
    frame();  // every first frame
  }

  ~LevelWorld() {
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }

  /// One frame, then the tower's end decision of that frame.
  void frame(float dt = kFrame) {
    world->tick(dt);
    tower->update();
  }
  void run(float seconds, float dt = kFrame) {
    const int n = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < n; ++i) frame(dt);
  }
  /// Frames until the condition holds; false when it did not within `limit` game seconds.
  template <class F>
  bool runUntil(F condition, float limit) {
    for (float t = 0.f; t < limit; t += kFrame * world->timeScale()) {
      if (condition()) return true;
      frame();
    }
    return condition();
  }
  void startGame() { gc->gameStarted = true; }
  /// Stops the level with no moves left and waits for the extra-move offer to
  /// go on the window stack.
  void loseByMoves() {
    db->setLooseCondition("moves", 0);
    gc->stop = true;
    frame();
    ASSERT_TRUE(runUntil([&] { return !huds->windowStackCloseFunctions.empty(); }, 2.f));
    ASSERT_TRUE(shown(huds->moreMovesWindow));
  }
  void back() {
    input().pressBack();
    frame();
    input().releaseBack();
    frame();
  }

  engine::Input& input() { return world->service<engine::Input>(); }
  std::size_t plays(std::string_view clip) const { return world->service<engine::Audio>().countPlays(clip); }
  static bool shown(const engine::GameObject* g) { return g && g->activeInHierarchy(); }
  template <class T>
  static bool shown(const engine::Ref<T>& w) {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return shown(w.get());
    else
      return w && shown(&w->gameObject());
  }
  static std::string text(const engine::Ref<engine::Text>& t) { return t ? t->text : std::string("<none>"); }
  int coins() const { return store.getInt("coins"); }
  int moves() const { return db->looseConditionValue("moves"); }

  /// Power-up pieces on the tower, by piece type 1 to 9 (index 0 unused).
  std::vector<int> powerUpsOnTower() const {
    std::vector<int> byType(10, 0);
    for (int r = 0; r < tower->ren; ++r)
      for (int c = 0; c < tower->col; ++c)
        if (const Block* b = tower->blockAt(r, c))
          if (const blockPowerUp* p = b->powerUpInstance.get()) ++byType[static_cast<std::size_t>(p->powerUpType)];
    return byType;
  }
  int powerUpCount() const {
    int n = 0;
    for (int v : powerUpsOnTower()) n += v;
    return n;
  }

  engine::PreferenceStore store;
  long long clock = engine::Device::toTicks(2021, 3, 10, 12, 0);
  std::unique_ptr<engine::World> world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  TowerControll* tower = nullptr;
  GameHuds* huds = nullptr;
  CameraControll* rig = nullptr;
  SoundControl* sound = nullptr;

 private:
  void makeTower(engine::World& w) {
    w.registerTemplate(kBlockTemplate, [](engine::GameObject& root) {
      engine::World& bw = root.world();
      root.setTag("Block");
      engine::GameObject& mesh = bw.createObject("BlockMesh", &root);
      mesh.addComponent<engine::MeshRenderer>();
      auto& b = root.addComponent<Block>();
      b.blockMesh = &mesh;
      b.jumpPoint = &bw.createObject("JumpPoint", &root);
      b.decalPoint = &bw.createObject("DecalPoint", &root);
      b.walkPoint = &bw.createObject("WalkPoint", &root);
    });
    constexpr int kTypes[] = {powerups::kHorizontalRockets, powerups::kVerticalRockets, powerups::kBomb,
                              powerups::kColorRoller, powerups::kPaperPlane};
    engine::GameObject& t = w.createObject("TowerControll");
    tower = &t.addComponent<TowerControll>();
    tower->setEnabled(false);
    for (int type : kTypes) {
      const std::string path = "HudTest/PowerUp" + std::to_string(type);
      w.registerTemplate(path, [type](engine::GameObject& root) { root.addComponent<blockPowerUp>().powerUpType = type; });
      tower->blockPowerUps.push_back(w.loadTemplate(path));
    }
    tower->ren = 9;
    tower->col = 24;
    tower->blockGrid.resize(9, 24, nullptr);
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 24; ++c) {
        engine::GameObject* obj = w.instantiate(*w.loadTemplate(kBlockTemplate), &t, false);
        Block* b = obj->getComponent<Block>();
        b->color = b->originalColor = (r + c) % 4;
        b->ren = r;
        b->col = c;
        b->isBussyFalling = false;
        b->isDetachable = true;
        tower->blockGrid(r, c) = b;
      }
    gc->towerControll = tower;
  }
};

}  // namespace huds_test
