#pragma once
// A tutorial level played headless through the game's own scenes: the level
// scene with the stored highest level, scripted touches on tower cells, drags
// of the tower and presses of HUD buttons.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/ui_events.h"
#include "hud/game_huds.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "scenes/game_world.h"
#include "tutorial/game_tutorial.h"

namespace tutorial_test {

class TutorialLevel {
 public:
  explicit TutorialLevel(int level, engine::SystemLanguage language = engine::SystemLanguage::English,
                         std::uint64_t seed = 0) {
    engine::device().setSystemLanguage(language);
    // The refills and the randomly placed pieces follow one seed, whatever ran before.
    engine::random().seed(seed ? seed : static_cast<std::uint64_t>(level));
    game.store.setInt("maxLevelPP", level);
    game.load("Conquer1");
    game.world->tick(scenes_test::kStep);
  }

  GameControl* gc() const { return GameControl::Instance(); }
  TowerControll* tower() const { return gc() ? gc()->towerControll.get() : nullptr; }
  GameTutorial* tutorial() const {
    engine::GameObject* g = gc() ? gc()->gameTutorial.get() : nullptr;
    return g ? g->getComponent<GameTutorial>() : nullptr;
  }
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) game.world->tick(scenes_test::kStep);
  }
  /// Runs until `done` holds or `seconds` pass; true when it held.
  bool runUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0.f; t < seconds; t += scenes_test::kStep) {
      if (done()) return true;
      tick();
    }
    return done();
  }
  /// Until the level's start is over and the tower rests.
  bool started() {
    return runUntil([&] { return gc() && gc()->gameStarted && tutorial() && tutorial()->tutorialIndex > 1; }, 20.f);
  }
  std::optional<glm::vec2> screenPoint(int row, int col) const {
    const TowerControll* t = tower();
    const engine::Camera* cam = engine::Camera::main(*game.world);
    const Block* b = t ? t->blockAt(row, col) : nullptr;
    if (!cam || !b) return std::nullopt;
    const engine::GameObject* mesh = b->blockMesh.get();
    const glm::vec3 p = cam->worldToScreenPoint((mesh ? mesh : &b->gameObject())->transform().position());
    if (p.z <= 0.f) return std::nullopt;
    const glm::vec2 at(p.x, p.y);
    if (game.world->service<engine::UiEvents>().raycast(at)) return std::nullopt;
    if (game.world->service<engine::TouchGestures>().pick(at) != &b->gameObject()) return std::nullopt;
    return at;
  }
  /// A finger on the cell's block, then the tower left to settle.
  bool tap(glm::ivec2 cell) {
    tick(static_cast<int>(GameTutorial::kFaceSeconds / scenes_test::kStep) + 10);
    const std::optional<glm::vec2> at = screenPoint(cell.x, cell.y);
    if (!at) return false;
    engine::Input& in = game.world->service<engine::Input>();
    in.touchDown(*at);
    tick();
    in.touchUp(*at);
    tick(90);
    return true;
  }
  /// A drag across the lower screen, off the tower's blocks.
  void drag() {
    engine::Input& in = game.world->service<engine::Input>();
    const glm::vec2 from(900.f, 300.f);
    in.touchDown(from);
    tick();
    for (int i = 1; i <= 10; ++i) {
      in.touchMove(from - glm::vec2(40.f * static_cast<float>(i), 0.f));
      tick();
    }
    in.touchUp(from - glm::vec2(400.f, 0.f));
    tick(30);
  }
  std::string dialogText() const {
    const GameTutorial* t = tutorial();
    const engine::Text* text = t ? t->dialogText.get() : nullptr;
    return text ? text->text : std::string();
  }
  bool shown(const engine::Ref<engine::GameObject>& g) const { return g.get() && g->activeInHierarchy(); }

  scenes_test::GameWorld game;
};

}  // namespace tutorial_test
