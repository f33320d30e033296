// The per-frame HUD refresh of the rig: turn, health bar, power-up labels,
// goal panels, moves label and kill-box row; and the arming of the five
// in-level power-ups.
#include <charconv>
#include <cstdio>
#include <string_view>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "powerups/items_by_time.h"
#include "shell/sound_control.h"

namespace {

/// One in-level power-up as the HUD refresh and the arming see it.
struct PowerUpRow {
  // The fields are pointers to members, so one loop or one index can serve all five power-ups.
  // They hold no object and must be applied to a live GameControl or GameHuds.
  int GameControl::*stock;
  engine::Ref<engine::Text> GameHuds::*label;
  std::string_view itemKey;
  bool (GameControl::*unlimited)() const;
  int (GameControl::*tutorialLevel)() const;
  bool GameControl::*armed;
};

// Row order is a contract: the position of a row is also the index into `freeText`, `freeTimer`,
// `locks` and `extraInfinitePowCounter`, and the number each on...PU method passes to armPowerUp.
// Moving a row without the others would arm one power-up and label another.
constexpr PowerUpRow kPowerUps[5] = {
    {&GameControl::blockPUCounter, &GameHuds::blockPUText, "BlockPowerUp", &GameControl::infiniteWandOnLevel,
     &GameControl::tutorialWandOnLevel, &GameControl::executeBlockPU},
    {&GameControl::rowPUCounter, &GameHuds::rowPUText, "RowPowerUp", &GameControl::infinitePlaneOnLevel,
     &GameControl::tutorialPlaneOnLevel, &GameControl::executeRowPU},
    {&GameControl::colPUCounter, &GameHuds::colPUText, "ColPowerUp", &GameControl::infiniteHammerOnLevel,
     &GameControl::tutorialHammerOnLevel, &GameControl::executeColPU},
    {&GameControl::areaPUCounter, &GameHuds::areaPUText, "AreaPowerUp", &GameControl::infiniteTNTOnLevel,
     &GameControl::tutorialTNTOnLevel, &GameControl::executeAreaPU},
    {&GameControl::colorPUCounter, &GameHuds::colorPUText, "ColorPowerUp", &GameControl::infiniteUnicornOnLevel,
     &GameControl::tutorialUnicornOnLevel, &GameControl::executeColorPU},
};

// Moves label colours: extra moves bought, plenty left (or the win sequence), the last five.
constexpr engine::Color kMovesExtra{0.7882353f, 0.5568628f, 0.0784314f, 1.f};
constexpr engine::Color kMovesPlenty{1.f, 0.5444167f, 0.503f, 1.f};
constexpr engine::Color kMovesLast{0.818f, 0.137424f, 0.137424f, 1.f};

/// Writes only a changed text, so a steady frame neither allocates nor churns.
void setText(const engine::Ref<engine::Text>& ref, std::string_view value) {
  if (engine::Text* t = ref.get(); t && t->text != value) t->text.assign(value.data(), value.size());
}

void setNumber(const engine::Ref<engine::Text>& ref, int value) {
  // Sixteen characters hold any 32-bit int, whose longest form is the 11 characters of
  // -2147483648. to_chars writes no terminator, so the length comes from the end pointer it
  // returns.
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  setText(ref, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

Hint* goalWidget(const HintsManager* panel, int i) {
  // A panel may hold fewer widgets than kGoalWidgets, so an index past its array gives null, as an
  // empty entry does. Callers test the result instead of the panel's size.
  if (!panel || i >= static_cast<int>(panel->m_hintsArray.size())) return nullptr;
  return panel->m_hintsArray[static_cast<std::size_t>(i)].get();
}

}  // namespace

void CameraControll::update() {
  GameControl* gc = GameControl::Instance();
  GameHuds* huds = gameHuds.get();
  // The level tutorial is not required: a level without one plays as one
  // whose tutorial is off.
  if (!gc || !gc->cameraControll || !huds || !gc->dataBase || !gc->soundControll || !gc->towerControll) return;
  LevelTutorial* tutorial = levelTutorial();
  // Index 0 is the one value that holds back the turn and the health bar below, so a level without
  // a tutorial gets 1 and runs as soon as `gameStarted` is set.
  const int tutorialIndex = tutorial ? tutorial->tutorialIndex() : 1;

  // A pending quit enters this block even before the level has started; otherwise quitting from
  // the opening would never reach quitPath. Labels and goals lie outside it and are refreshed from
  // the first frame on.
  if ((gc->gameStarted && tutorialIndex != 0) || quitScene) {
    if (!rigTweenRunning()) {
      if (overrideFreeCamera)
        freeCameraRotation();
      else
        cameraRotation();
    }
    if (quitScene) quitPath();
    refreshHealth();
  }
  refreshPowerUpLabels();
  mapWinConditions();
  mapLooseConditions();
  refreshKillBox();
}

void CameraControll::refreshHealth() {
  GameControl* gc = GameControl::Instance();
  GameHuds* huds = gameHuds.get();
  engine::Slider* bar = huds ? huds->healthSlider.get() : nullptr;
  if (!gc || !bar) return;
  // The range is brought up to date before the value is set, so the new value is placed on the
  // current scale. A tower health of 0 leaves the old range alone.
  if (gc->towerHealt > 0 && bar->maxValue() != static_cast<float>(gc->towerHealt))
    bar->setMaxValue(static_cast<float>(gc->towerHealt));
  bar->setValue(static_cast<float>(gc->towerHealt - gc->winChars));
  // The value is read back from the bar, so the comparison uses what the bar really holds. With a
  // health of 10 and `winChars` going from 3 to 4, the bar goes from 7 to 6 and the drain effects
  // play once.
  const float now = bar->value();
  // A `lastHealth` of 0 counts as not yet filled, so the first filling of the bar makes no sound
  // or sparks. Any other difference triggers them, whichever way the bar moves.
  if (lastHealth != 0.f && lastHealth != now) {
    if (SoundControl* sound = SoundControl::current()) sound->playHealtDrain();
    huds->healthDrainSparks();
    if (LevelTutorial* t = levelTutorial()) t->tutorialMarkHealth();
  }
  lastHealth = now;
}

void CameraControll::refreshPowerUpLabels() {
  GameControl* gc = GameControl::Instance();
  GameHuds* huds = gameHuds.get();
  if (!gc || !huds) return;
  DataBase* db = gc->dataBase.get();
  // Several rules write the same label and the last one wins: stock or "+", then the unlimited
  // period's count, then the infinity sign, then the padlock's empty text. Keep this order when
  // adding a rule.
  for (int i = 0; i < 5; ++i) {
    const PowerUpRow& p = kPowerUps[i];
    const std::size_t k = static_cast<std::size_t>(i);
    const engine::Ref<engine::Text>& label = huds->*p.label;
    const int stock = gc->*p.stock;
    if (stock == 0)
      setText(label, "+");
    else
      setNumber(label, stock);
    // The stored period is read only for a power-up that is unlimited on this level.
    const bool unlimited = (gc->*p.unlimited)();
    const int left = unlimited ? ItemsByTime::getRamainingTimeForItem(p.itemKey) : 0;
    // With a stock of 2, one extra use and 90 seconds left, the timer reads "01:30" and the label
    // "3".
    if (unlimited && left >= 1) {
      const std::optional<std::string_view> free = db ? db->getInGameText("freePow") : std::nullopt;
      setText(huds->freeText[k], free.value_or(std::string_view{}));
      setText(huds->freeTimer[k], castToClock(left));
      setNumber(label, stock + extraInfinitePowCounter[k]);
    } else {
      setText(huds->freeTimer[k], {});
      setText(huds->freeText[k], {});
      // Clearing the extra uses once no period is running keeps them from being added to the count
      // of a later period.
      extraInfinitePowCounter[k] = 0;
    }
    // The sign appears only while the highest level equals the power-up's lesson level, not on
    // later levels.
    if (gc->maxLevel == (gc->*p.tutorialLevel)()) setText(label, "\u221e");
    // A power-up locked until its lesson shows its padlock and no count.
    if (k < huds->locks.size())
      if (const engine::GameObject* lock = huds->locks[k].get(); lock && lock->activeSelf()) setText(label, {});
  }
}

void CameraControll::mapWinConditions() {
  GameControl* gc = GameControl::Instance();
  GameHuds* huds = gameHuds.get();
  DataBase* db = gc ? gc->dataBase.get() : nullptr;
  if (!db || !huds) return;
  HintsManager* intro = huds->initialContionManager.get();
  HintsManager* main = huds->mainContionManager.get();
  int beyond = 0;
  // `beyond` is filled by this call with the number of goals that found no slot. Both panels read
  // the same slots, so widget i shows the same goal on each.
  const GoalSlots slots = db->goalSlots(beyond);
  for (int i = 0; i < kGoalWidgets; ++i) {
    const GoalSlot& s = slots[static_cast<std::size_t>(i)];
    if (Hint* h = goalWidget(intro, i)) h->setNewVal(s.goalId, s.value);
    if (Hint* h = goalWidget(main, i)) h->setNewVal(s.goalId, s.value);
  }
  // Refreshed every frame: the overflow is logged once per rig.
  if (beyond > 0 && !warnedGoalOverflow_) {
    engine::log().error("camera rig: {} goals beyond the {} goal widgets are not shown", beyond, kGoalWidgets);
    warnedGoalOverflow_ = true;
  }
}

void CameraControll::mapLooseConditions() {
  GameControl* gc = GameControl::Instance();
  GameHuds* huds = gameHuds.get();
  DataBase* db = gc ? gc->dataBase.get() : nullptr;
  if (!db || !huds) return;
  // A negative counter leaves the label and its colour untouched. With `baseMoves` 20, 23 moves
  // take the extra colour, 20 down to 6 the plenty colour and 5 down to 0 the last colour, unless
  // the win sequence runs. The extra colour is tested first, so it holds during that sequence too.
  const int m = db->looseConditionValue("moves");
  if (m < 0) return;
  setNumber(huds->timeText, m);
  engine::Text* t = huds->timeText.get();
  if (!t) return;
  if (m > huds->baseMoves)
    t->color = kMovesExtra;
  else if (m > 5 || gc->winSecuenceFire)
    t->color = kMovesPlenty;
  else
    t->color = kMovesLast;
}

void CameraControll::refreshKillBox() {
  GameControl* gc = GameControl::Instance();
  engine::GameObject* box = killBox.get();
  TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
  // A column height of 0 or less would spoil the division, so the previous row is kept.
  if (!box || !tower || tower->colHeight <= 0.f) return;
  // Rounding picks the nearest row: a height of 7.4 with a `colHeight` of 2 gives 3.7 and so row
  // 4.
  killBoxRow = engine::roundToInt(box->transform().position().y / tower->colHeight);
}

std::string CameraControll::castToClock(int secs) {
  if (secs < 0) secs = 0;
  // 3725 seconds are 62 whole minutes, which wrap to 2, with 5 seconds over: "02:05".
  const int minutes = (secs / 60) % 60;
  const int seconds = secs % 60;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
  return buf;
}

engine::GameObject* CameraControll::getHintTarget() const {
  GameHuds* huds = gameHuds.get();
  HintsManager* main = huds ? huds->mainContionManager.get() : nullptr;
  if (!main) return nullptr;
  for (int i = 0; i < kGoalWidgets; ++i)
    if (Hint* h = goalWidget(main, i); h && h->readyForParticle) return &h->gameObject();
  // With no widget ready the panel itself is the target, so null comes back only when the HUD or
  // its panel is missing.
  return &main->gameObject();
}

// --- arming the in-level power-ups ----------------------------------------------------------------

void CameraControll::armPowerUp(int index) {
  GameControl* gc = GameControl::Instance();
  if (!gc) return;
  TowerControll* tower = gc->towerControll.get();
  if (gc->stop || (tower && tower->endSecuence)) return;
  const PowerUpRow& p = kPowerUps[index];
  // An empty stock still arms during an unlimited use. Arming only raises the flag; the stock is
  // not reduced here.
  if (gc->*p.stock < 1 && !(gc->*p.unlimited)()) return;
  gc->*p.armed = true;
}

void CameraControll::onBlockPU() { armPowerUp(0); }
void CameraControll::onRowPU() { armPowerUp(1); }
void CameraControll::onColPU() { armPowerUp(2); }
void CameraControll::onAreaPU() { armPowerUp(3); }
void CameraControll::onColorPU() { armPowerUp(4); }

// Clears the flags without the level-end test of armPowerUp, so an armed power-up can be dropped
// at any time. Stocks stay as they are.
void CameraControll::resetPU() {
  if (GameControl* gc = GameControl::Instance())
    for (const PowerUpRow& p : kPowerUps) gc->*p.armed = false;
}
