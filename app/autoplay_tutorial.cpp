#include "app/autoplay_tutorial.h"

#include <array>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "hud/game_huds.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "tutorial/game_tutorial.h"

namespace app::tutorial_play {
namespace {

/// The tutorial step at which an armed power-up was tapped on the marked cell:
/// a power-up whose tap did not end the step is put away, and play goes on.
struct ArmedTap {
  const GameTutorial* tutorial = nullptr;
  int index = -1;
};
ArmedTap& armedTap() {
  static ArmedTap tap;
  return tap;
}

bool armedTapDone(const GameTutorial& t) { return armedTap().tutorial == &t && armedTap().index == t.tutorialIndex; }

GameTutorial* running() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->gameTutorial.get() : nullptr;
  GameTutorial* t = g ? g->getComponent<GameTutorial>() : nullptr;
  return t && !t->disableTutorial ? t : nullptr;
}

}  // namespace

bool press(engine::World& /*world*/) {
  GameTutorial* t = running();
  if (!t) return false;
  if (t->dialogAsksOk()) {
    engine::GameObject* ok = t->dialogOkButton.get();
    engine::Button* b = ok ? ok->getComponent<engine::Button>() : nullptr;
    if (b && b->click()) {
      engine::log().info("autoplay: the tutorial's OK pressed");
      return true;
    }
  }
  const GameHuds* h = GameHuds::current();
  const GameControl* gc = GameControl::Instance();
  if (!h || !gc) return false;
  const std::array<const engine::Ref<engine::Button>*, 5> buttons = {
      &h->blockPUButton, &h->rowPUButton, &h->colPUButton, &h->areaPUButton, &h->colorPUButton};
  const std::array<bool, 5> armed = {gc->executeBlockPU, gc->executeRowPU, gc->executeColPU, gc->executeAreaPU,
                                     gc->executeColorPU};
  if (armedTapDone(*t)) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (engine::Button* b = buttons[i]->get(); b && armed[i] && b->click()) {
        engine::log().info("autoplay: the lesson's power-up {} put away", b->gameObject().name());
        return true;
      }
    return false;
  }
  engine::GameObject* pointed = t->pointedTarget();
  if (!pointed || gc->powerUps()) return false;
  for (const auto* ref : buttons) {
    engine::Button* b = ref->get();
    if (b && &b->gameObject() == pointed && b->click()) {
      engine::log().info("autoplay: the lesson's power-up {} armed", pointed->name());
      return true;
    }
  }
  return false;
}

std::optional<Cell> markedMove(const Board& board, int minimum) {
  const GameTutorial* t = running();
  const std::optional<glm::ivec2> marked = t ? t->markedCell() : std::nullopt;
  const GameControl* gc = GameControl::Instance();
  const TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
  if (!marked || !tower) return std::nullopt;
  const Cell cell{marked->x, marked->y};
  const Block* b = tower->blockAt(cell.row, cell.col);
  if (!b || b->isBussyFalling) return std::nullopt;
  if (gc->powerUps()) {
    if (armedTapDone(*t)) return std::nullopt;
    armedTap() = ArmedTap{t, t->tutorialIndex};
    return cell;
  }
  if (b->hasPowerUp() || static_cast<int>(board.groupAt(cell).size()) >= minimum) return cell;
  return std::nullopt;
}

}  // namespace app::tutorial_play
