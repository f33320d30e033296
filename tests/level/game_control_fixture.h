#pragma once
// A world with the game controller on its own object (level data beside it),
// an in-memory preference store and a fixed local clock; scenes are made by
// small builders of the managers' named objects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "shell/fade_screen.h"
#include "shell/overlay_scene_fade.h"

namespace gc_test {

class ControllerFixture {
 public:
  ControllerFixture() {
    engine::setCurrentPrefs(&store);
    engine::Device& d = engine::device();
    d.setClock([this] { return clock; });
    d.setNetworkReachable(false);
    d.setScreenSize(1080, 1920);
    d.setSystemLanguage(engine::SystemLanguage::English);
    world = std::make_unique<engine::World>();
    OverlaySceneFade::install();  // the level's scene changes reach the fade overlay, as in the game
  }
  ~ControllerFixture() {
    world.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }

  /// The controller's object as a scene carries it: level data, then the copy.
  static GameControl& controllerObject(engine::World& w, engine::AudioSource* music = nullptr) {
    engine::GameObject& g = w.createObject("GameControl");
    g.addComponent<DataBase>();
    GameControl& gc = g.addComponent<GameControl>();
    gc.musicAudioSource.reset(music);
    return gc;
  }
  /// A scene's music source, playing.
  static engine::AudioSource& musicObject(engine::World& w, const char* name) {
    engine::AudioSource& source = w.createObject(name).addComponent<engine::AudioSource>();
    source.clip = w.service<engine::Audio>().registerClip(name, 60.f);
    source.loop = true;
    return source;
  }
  static FadeScreen& fadeObject(engine::World& w) {
    engine::GameObject& g = w.createObject("FadeScreen");
    g.addComponent<engine::CanvasGroup>();
    g.addComponent<GraphicRaycaster>();
    return g.addComponent<FadeScreen>();
  }
  /// A tower on an inactive object: a level reads as loaded, the tower never starts.
  TowerControll& inactiveTower() {
    engine::GameObject& g = world->createObject("InactiveTower");
    g.setActive(false);
    return g.addComponent<TowerControll>();
  }
  /// Registers a scene of plain objects with these names.
  void sceneOf(const std::string& name, std::vector<std::string> objects, bool withController = false) {
    world->scenes().registerScene(name, [objects, withController](engine::World& w, engine::Scene&) {
      if (withController) controllerObject(w, &musicObject(w, "Music"));
      for (const std::string& o : objects) w.createObject(o);
    });
  }
  void tickSeconds(float seconds, float step = 0.05f) {
    const int n = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < n; ++i) world->tick(step);
  }

  engine::PreferenceStore store;
  long long clock = engine::Device::toTicks(2020, 6, 15, 10, 30);
  std::unique_ptr<engine::World> world;
};

}  // namespace gc_test
