/*
 * Builds a small level world around the camera rig and lets a test step it one tick at a time. The
 * constructor installs the preferences, clock and screen size first, then creates the controller,
 * tower, sounds, tutorial and HUD, and last the rig, which is built from that HUD. Tests feed
 * touches through the input service, advance with the frame helpers and read results from the
 * public pointers, the tutorial's call list or the audio counts. Preferences and device are shared
 * by the whole process, so two of these worlds must not be alive at once.
 */
#pragma once
// A level for the camera rig: the game controller with its level data, an
// unstarted tower, the sound controller, a disabled level HUD holding the
// widgets the rig writes, the rig from the level scene's builder and a
// recording level tutorial. Frames are driven by hand.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/level_hud_view.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/level_rig_scene.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "shell/sound_control.h"

namespace rig_test {

// The default tick, a sixtieth of a second; tests that count frames per second rely on it.
inline constexpr float kFrame = 1.f / 60.f;

/// Answers the rig's questions and records what the rig asks of the tutorial.
class RecordingTutorial : public engine::Component, public LevelTutorial {
 public:
  bool off = true;
  // Starts past zero because a zero index holds the rig's free turn; a test sets it to 0 to check
  // that hold.
  int index = 1;
  // Follows the last of markDragTower and stopHand, so the rig reads back the hint state it asked
  // for itself.
  bool dragHint = false;
  // Call names in the order they came, repeats included, so a test can check both that a call
  // happened and how often.
  std::vector<std::string> calls;

  bool disableTutorial() const override { return off; }
  int tutorialIndex() const override { return index; }
  bool helpDrag() const override { return dragHint; }
  void markDragTower() override {
    calls.push_back("markDragTower");
    dragHint = true;
  }
  void stopHand() override {
    calls.push_back("stopHand");
    dragHint = false;
  }
  void tutorialMarkPowerUp() override { calls.push_back("tutorialMarkPowerUp"); }
  void tutorialCleanDragTower() override { calls.push_back("tutorialCleanDragTower"); }
  void disableTutorialDragDefend() override { calls.push_back("disableTutorialDragDefend"); }
  void tutorialMarkHealth() override { calls.push_back("tutorialMarkHealth"); }

  int count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }
};

class RigWorld {
 public:
  using Gameplay = GameControl::gamplayType;

  // A store passed in is borrowed and has to outlive this object; without one the member store is
  // used, new and empty for each world.
  explicit RigWorld(Gameplay type = Gameplay::Defend, engine::PreferenceStore* prefsStore = nullptr) {
    engine::setCurrentPrefs(prefsStore ? prefsStore : &store);
    // The lambda captures this object's address, so device time follows the clock field whenever a
    // test changes it. The destructor has to remove it again.
    engine::device().setClock([this] { return clock; });
    engine::device().setScreenSize(1080, 1920);
    world = std::make_unique<engine::World>();
    engine::World& w = *world;

    engine::GameObject& ctl = w.createObject("GameControl");
    db = &ctl.addComponent<DataBase>();
    gc = &ctl.addComponent<GameControl>();
    gc->typeGameplay = type;
    gc->dataBase = db;
    // A goal, moves and tower health left keep the status poll from ending the level.
    gc->towerHealt = 10;
    db->setWinCondition("color1", 50);
    db->setLooseCondition("moves", 20);

    engine::GameObject& t = w.createObject("TowerControll");
    tower = &t.addComponent<TowerControll>();
    // Disabled, so the tower does not fill in its own fields. The grid size below repeats ren and
    // col by hand, and the three must be kept in step.
    tower->setEnabled(false);
    tower->ren = 9;
    tower->col = 24;
    tower->blockGrid.resize(9, 24, nullptr);
    gc->towerControll = tower;

    engine::GameObject& s = w.createObject("SoundControll");
    sound = &s.addComponent<SoundControl>();
    engine::Audio& audio = w.service<engine::Audio>();
    // Clips are registered with a "Test/" path, while the tests count plays by the last part, such
    // as "Gear".
    sound->gearSound = audio.registerClip("Test/Gear", 0.1f);
    sound->healtDrain = audio.registerClip("Test/HealtDrain", 1.f);
    sound->slowDownSound = audio.registerClip("Test/SlowDown", 0.5f);
    sound->speedUpSound = audio.registerClip("Test/SpeedUp", 0.5f);
    sound->reverseSound = audio.registerClip("Test/Reverse", 0.5f);
    sound->chainSound = audio.registerClip("Test/Chain", 0.5f);
    gc->soundControll = &s;

    engine::GameObject& tut = w.createObject("UI_WI_AN_GameTutorial");
    tutorial = &tut.addComponent<RecordingTutorial>();
    gc->gameTutorial = &tut;

    // The HUD has to exist before the rig, whose builder takes it, and the HUD view needs both, so
    // these steps cannot change places.
    huds = &makeHud(w);
    level_rig::LevelRigObjects objects = level_rig::buildLevelRig(w, huds);
    rig = objects.rig;
    camera = objects.camera;
    level_hud::installLevelHudView(w, *rig, huds);
    gc->cameraControll = &rig->gameObject();
  }

  ~RigWorld() {
    // The world goes first, while clock and preferences are still installed, so components torn
    // down here can still use them.
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }

  void frame(float dt = kFrame) { world->tick(dt); }
  // Adding 0.5 rounds to the nearest tick: 0.5 s at a sixtieth is 30 ticks, even if the division
  // gives 29.9999, which plain truncation would cut to 29.
  void run(float seconds, float dt = kFrame) {
    const int n = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < n; ++i) world->tick(dt);
  }
  /// Past the controller's start delay, so the rig turns.
  void startGame() { run(gc->delayStartGame + 0.1f); }

  float yaw() const { return rig->transform().eulerAngles().y; }
  engine::Input& input() { return world->service<engine::Input>(); }
  // Counts from the world's creation on, so a test interested in a later stretch subtracts an
  // earlier reading.
  std::size_t plays(const char* clip) const { return world->service<engine::Audio>().countPlays(clip); }

  // An empty reference gives a marker text, so a comparison fails readably instead of
  // dereferencing null.
  std::string text(const engine::Ref<engine::Text>& t) const { return t ? t->text : std::string("<none>"); }

  // Declared before the world, so it is also destroyed after it.
  engine::PreferenceStore store;
  long long clock = engine::Device::toTicks(2021, 3, 10, 12, 0);
  std::unique_ptr<engine::World> world;
  // These pointers are borrowed: the world owns the objects, and they dangle once it is reset.
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  TowerControll* tower = nullptr;
  SoundControl* sound = nullptr;
  RecordingTutorial* tutorial = nullptr;
  GameHuds* huds = nullptr;
  CameraControll* rig = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<Hint*> introHints, mainHints;

 private:
  static engine::Ref<engine::Text> textObject(engine::World& w, const std::string& name, engine::GameObject& parent) {
    return &w.createObject(name, &parent).addComponent<engine::Text>();
  }

  // Each hint goes into the manager's array and the caller's vector in the same order, so index i
  // names the same hint in both.
  HintsManager& panel(engine::World& w, const char* name, engine::GameObject& parent, std::vector<Hint*>& hints) {
    engine::GameObject& p = w.createObject(name, &parent);
    HintsManager& m = p.addComponent<HintsManager>();
    for (int i = 0; i < 4; ++i) {
      engine::GameObject& g = w.createObject("Hint" + std::to_string(i), &p);
      Hint& h = g.addComponent<Hint>();
      h.m_amountText = &w.createObject("Amount", &g).addComponent<engine::Text>();
      m.m_hintsArray.emplace_back(&h);
      hints.push_back(&h);
    }
    return m;
  }

  GameHuds& makeHud(engine::World& w) {
    engine::GameObject& g = w.createObject("GameHuds");
    GameHuds& h = g.addComponent<GameHuds>();
    h.setEnabled(false);  // its own set-up and Back key are not under test here
    engine::Slider& bar = w.createObject("HealthSlider", &g).addComponent<engine::Slider>();
    bar.setMaxValue(100.f);
    h.healthSlider = &bar;
    h.timeText = textObject(w, "Moves", g);
    h.blockPUText = textObject(w, "BlockPU", g);
    h.rowPUText = textObject(w, "RowPU", g);
    h.colPUText = textObject(w, "ColPU", g);
    h.areaPUText = textObject(w, "AreaPU", g);
    h.colorPUText = textObject(w, "ColorPU", g);
    // Text and timer with the same index belong together, as their names, such as "Free2" and
    // "Timer2", show.
    for (std::size_t i = 0; i < 5; ++i) {
      h.freeText[i] = textObject(w, "Free" + std::to_string(i), g);
      h.freeTimer[i] = textObject(w, "Timer" + std::to_string(i), g);
    }
    h.messageText = textObject(w, "Message", g);
    h.charsText = textObject(w, "Chars", g);
    h.winersText = textObject(w, "Winners", g);
    h.wavesText = textObject(w, "Waves", g);
    h.starsText = textObject(w, "Stars", g);
    h.initialContionManager = &panel(w, "IntroPanel", g, introHints);
    h.mainContionManager = &panel(w, "MainPanel", g, mainHints);
    return h;
  }
};

}  // namespace rig_test
