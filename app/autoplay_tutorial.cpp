#include "app/autoplay_tutorial.h"

#include <array>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "tutorial/game_tutorial.h"

namespace app::tutorial_play {
namespace {

// Seconds the player waits, with the lesson's power-up armed, for the rig to
// turn the marked cell into view (the tutorial turns it in 0.4 s).
constexpr double kTurnWaitSeconds = 3.0;

constexpr std::array<const char*, 5> kBoosterNames = {"drill", "bulldozer", "vacuum", "wrecking ball", "paint"};

/// The tutorial step at which an armed power-up was tapped on the marked cell:
/// a power-up whose tap did not end the step is put away, and play goes on.
/// The tutorial is held by a reference that reads null once its level is gone,
/// so the next level's tutorial is never taken for it.
struct ArmedTap {
  engine::Ref<GameTutorial> tutorial;
  int index = -1;
};
ArmedTap& armedTap() {
  static ArmedTap tap;
  return tap;
}

/// The step whose marked cell stayed out of reach: the player plays on without it.
ArmedTap& gaveUp() {
  static ArmedTap step;
  return step;
}

/// Since when the lesson waits for its cell (game seconds), -1 not waiting.
double& waitingSince() {
  static double since = -1.0;
  return since;
}

LessonRecord& lesson() {
  static LessonRecord record;
  return record;
}

bool armedTapDone(const GameTutorial& t) {
  return armedTap().tutorial.get() == &t && armedTap().index == t.tutorialIndex;
}

GameTutorial* tutorialOf(const GameControl* gc) {
  engine::GameObject* g = gc ? gc->gameTutorial.get() : nullptr;
  return g ? g->getComponent<GameTutorial>() : nullptr;
}

GameTutorial* running() {
  GameTutorial* t = tutorialOf(GameControl::Instance());
  return t && !t->disableTutorial ? t : nullptr;
}

/// The booster armed now, in `PowerUpType` order; -1 none.
int armedBooster(const GameControl& gc) {
  const std::array<bool, 5> armed = {gc.executeBlockPU, gc.executeRowPU, gc.executeColPU, gc.executeAreaPU,
                                     gc.executeColorPU};
  for (std::size_t i = 0; i < armed.size(); ++i)
    if (armed[i]) return static_cast<int>(i);
  return -1;
}

/// The booster whose lesson this level is: its unlock level, played as the
/// highest level reached, with the script able to run.
int boosterTaught(const GameControl& gc) {
  if (!tutorialOf(&gc) || gc.level != gc.maxLevel || gc.specialEvent || gc.dlcMap) return -1;
  const std::array<int, 5> lessons = {gc.tutorialWandOnLevel(), gc.tutorialPlaneOnLevel(), gc.tutorialHammerOnLevel(),
                                      gc.tutorialTNTOnLevel(), gc.tutorialUnicornOnLevel()};
  for (std::size_t i = 0; i < lessons.size(); ++i)
    if (lessons[i] == gc.level) return static_cast<int>(i);
  return -1;
}

const char* boosterName(int booster) {
  return booster >= 0 && booster < static_cast<int>(kBoosterNames.size())
             ? kBoosterNames[static_cast<std::size_t>(booster)]
             : "none";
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
  const int armed = armedBooster(*gc);
  if (armedTapDone(*t)) {
    // Tapped on its cell, and the step did not move on: put it away.
    if (engine::Button* b = armed >= 0 ? buttons[static_cast<std::size_t>(armed)]->get() : nullptr; b && b->click()) {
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

MarkedMove markedMove(const Board& board, int minimum, const std::function<bool(Cell)>& touchable) {
  GameTutorial* t = running();
  const std::optional<glm::ivec2> marked = t ? t->markedCell() : std::nullopt;
  GameControl* gc = GameControl::Instance();
  const TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
  if (!marked || !tower) {
    waitingSince() = -1.0;
    return {};
  }
  const Cell cell{marked->x, marked->y};
  const Block* b = tower->blockAt(cell.row, cell.col);
  if (gaveUp().tutorial.get() == t && gaveUp().index == t->tutorialIndex) return {};
  if (!gc->powerUps()) {
    if (!b || b->isBussyFalling || !(b->hasPowerUp() || static_cast<int>(board.groupAt(cell).size()) >= minimum)) {
      waitingSince() = -1.0;
      return {};
    }
  } else if (armedTapDone(*t)) {
    return {};
  }
  if (b && !b->isBussyFalling && touchable(cell)) {
    waitingSince() = -1.0;
    if (!gc->powerUps()) return {MarkedMove::Kind::Tap, cell};
    // The lesson's tap, recorded only once a finger can reach the cell.
    armedTap() = ArmedTap{engine::Ref<GameTutorial>(t), t->tutorialIndex};
    if (lesson().level == gc->level) {
      lesson().firedBooster = armedBooster(*gc);
      lesson().usesAtTap = tower->achivementPUCounter;
      lesson().usesAtRearm = -1;
    }
    return {MarkedMove::Kind::Tap, cell};
  }
  const double now = tower->world().timeAsDouble();
  if (waitingSince() < 0.0) waitingSince() = now;
  if (now - waitingSince() < kTurnWaitSeconds) return {MarkedMove::Kind::Wait, cell};
  engine::log().warn("autoplay: level {}: the lesson's cell ({}, {}) stays out of reach", gc->level, cell.row,
                     cell.col);
  waitingSince() = -1.0;
  gaveUp() = ArmedTap{engine::Ref<GameTutorial>(t), t->tutorialIndex};
  if (gc->powerUps()) armedTap() = gaveUp();  // put away at the next decision
  return {};
}

void observe() {
  const GameControl* gc = GameControl::Instance();
  const TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
  if (!tower) return;
  LessonRecord& r = lesson();
  if (r.level != gc->level) r = LessonRecord{gc->level, boosterTaught(*gc)};
  r.uses = tower->achivementPUCounter;
  const int armed = armedBooster(*gc);
  if (r.firedBooster >= 0 && r.usesAtRearm < 0 && r.armedLastFrame < 0 && armed >= 0 && r.uses <= r.usesAtTap)
    r.usesAtRearm = r.uses;
  r.armedLastFrame = armed;
}

std::string lessonFault() {
  const std::string fault = lessonFault(lesson());
  lesson() = LessonRecord{};
  return fault;
}

std::string lessonFault(const LessonRecord& r) {
  if (r.booster < 0) return {};
  const std::string lessonName = "level " + std::to_string(r.level) + ": the lesson's " + boosterName(r.booster);
  if (r.firedBooster < 0) return lessonName + " was never used on its marked cell";
  if (r.firedBooster != r.booster)
    return lessonName + " was not used on its marked cell; the " + boosterName(r.firedBooster) + " was";
  const int lessonUses = r.usesAtRearm >= 0 ? r.usesAtRearm : r.uses;
  if (lessonUses <= r.usesAtTap) return lessonName + " was tapped on its marked cell but never used";
  return {};
}

}  // namespace app::tutorial_play
