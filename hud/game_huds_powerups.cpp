// The level HUD's five in-level power-up buttons (block, row, column, area,
// colour), their description window, the free power-ups handed out at the
// level start, and the older special-power row.
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/game_huds_detail.h"
#include "hud/tiger_control.h"
#include "hud/unlimited_power_up_controller.h"
#include "level/game_control.h"
#include "level/level_tutorial.h"
#include "level/tower.h"
#include "shell/sound_control.h"

namespace {

using huds::setShown;

/// One power-up button's row of the button table; index 0 to 4 is id 1 to 5.
struct ButtonRow {
  engine::Ref<engine::Button> GameHuds::*button;
  engine::Ref<engine::GameObject> GameHuds::*frame;
  bool GameControl::*armed;
  int GameControl::*stock;
  void (CameraControll::*arm)();
};

const ButtonRow kButtons[] = {
    {&GameHuds::blockPUButton, &GameHuds::blockPUSeection, &GameControl::executeBlockPU, &GameControl::blockPUCounter,
     &CameraControll::onBlockPU},
    {&GameHuds::rowPUButton, &GameHuds::rowPUSeection, &GameControl::executeRowPU, &GameControl::rowPUCounter,
     &CameraControll::onRowPU},
    {&GameHuds::colPUButton, &GameHuds::colPUSeection, &GameControl::executeColPU, &GameControl::colPUCounter,
     &CameraControll::onColPU},
    {&GameHuds::areaPUButton, &GameHuds::areaPUSeection, &GameControl::executeAreaPU, &GameControl::areaPUCounter,
     &CameraControll::onAreaPU},
    {&GameHuds::colorPUButton, &GameHuds::colorPUSeection, &GameControl::executeColorPU, &GameControl::colorPUCounter,
     &CameraControll::onColorPU},
};

/// The power-up is unlimited on this level.
bool freeOnLevel(const GameControl& gc, int index) {
  switch (index) {
    case 0: return gc.infiniteWandOnLevel();
    case 1: return gc.infinitePlaneOnLevel();
    case 2: return gc.infiniteHammerOnLevel();
    case 3: return gc.infiniteTNTOnLevel();
    default: return gc.infiniteUnicornOnLevel();
  }
}

/// The level that introduces the power-up.
int tutorialLevel(const GameControl& gc, int index) {
  switch (index) {
    case 0: return gc.tutorialWandOnLevel();
    case 1: return gc.tutorialPlaneOnLevel();
    case 2: return gc.tutorialHammerOnLevel();
    case 3: return gc.tutorialTNTOnLevel();
    default: return gc.tutorialUnicornOnLevel();
  }
}

using Present = GiftsManager::TypeOfPresent;

/// The reward type that shows each power-up, block to colour.
constexpr Present kPowerUpPresent[] = {Present::Varita, Present::Avion, Present::Taladro, Present::TNT,
                                       Present::Unicornio};

engine::Image* buttonImage(engine::Button* b) {
  return b ? b->gameObject().getComponent<engine::Image>() : nullptr;
}

/// One extra use shown on the label of each power-up that is free on the level.
void markFreeExtraUses(const GameControl& gc, CameraControll& rig) {
  for (int i = 0; i < 5; ++i)
    if (freeOnLevel(gc, i)) rig.extraInfinitePowCounter[static_cast<std::size_t>(i)] = 1;
}

}  // namespace

void GameHuds::onBlockPU() { onPowerUpButton(0); }
void GameHuds::onRowPU() { onPowerUpButton(1); }
void GameHuds::onColPU() { onPowerUpButton(2); }
void GameHuds::onAreaPU() { onPowerUpButton(3); }
void GameHuds::onColorPU() { onPowerUpButton(4); }

void GameHuds::onPowerUpButton(int index) {
  GameControl* gc = controller();
  if (!gc) return;
  const ButtonRow& row = kButtons[index];
  CameraControll* r = rig();
  TigerControl* tiger = tigerControl.get();
  // Read in place, not copied: a tap in play makes no heap block for it.
  engine::Image* image = buttonImage((this->*row.button).get());
  const std::string_view picture = image ? std::string_view(image->sprite) : std::string_view();
  const int id = index + 1;

  // A booster that runs is neither disarmed (its chains would then count as
  // moves) nor armed again (its finish spends it once).
  if (const TowerControll* tower = gc->towerControll.get(); tower && tower->runningPowerUp >= 0) return;
  if (gc->*row.armed) {
    if (r) r->resetPU();
    resetPU();
    return;
  }
  if (!gc->gameStarted || (gc->*row.stock < 1 && !freeOnLevel(*gc, index))) {
    if (tiger) tiger->playNo();
    if (r) r->resetPU();
    resetPU();
    if (image)
      requestExtraPUPDelayed(*image, id);
    else
      requestExtraPUPDelayed(std::string_view(), id);
    return;
  }
  if (tiger) tiger->playTutorial();
  if (r) r->resetPU();
  resetPU();
  if (r) (r->*row.arm)();
  if (SoundControl* s = sound()) s->playOneShot(s->selectPowerUp, 0.9f);
  if (tiger) tiger->playPowerOn(picture);
  setShown(this->*row.frame, true);
  // On the power-up's tutorial level the lesson's step follows the arming.
  if (gc->level == tutorialLevel(*gc, index))
    if (LevelTutorial* t = levelTutorial()) t->showTutorialDefend();
  showPowerUpDescriptionWindow(picture, id);
}

void GameHuds::resetPU() {
  for (const ButtonRow& row : kButtons) setShown(this->*row.frame, false);
  if (TigerControl* tiger = tigerControl.get()) tiger->playPowerOff();
  if (SoundControl* s = sound()) s->playOneShot(s->deselectPowerUp, 0.9f);
  hidePowerUpDescriptionWindow();
}

void GameHuds::showPowerUpDescriptionWindow(std::string_view pupSprite, int pupID) {
  if (!pupSprite.empty())
    // Into the room the HUD's start made: an arming tap makes no heap block.
    if (engine::Image* img = powerUpImage2.get()) img->sprite.assign(pupSprite);
  engine::GameObject* w = powerUpDescriptionWindow.get();
  const engine::GameObject* in = powerUpDescriptionWindowInPosition.get();
  if (w && in) engine::tweens().doMove(w->transform(), in->transform().position(), 0.3f);
  setPUCost(pupID);
}

void GameHuds::hidePowerUpDescriptionWindow() {
  engine::GameObject* w = powerUpDescriptionWindow.get();
  const engine::GameObject* out = powerUpDescriptionWindowEscapePosition.get();
  if (!w || !out) return;
  const glm::vec3 escape = out->transform().position();
  engine::tweens().doMove(w->transform(), glm::vec3(escape.x, w->transform().position().y, escape.z), 0.3f);
}

void GameHuds::forceShowPanels() { showPowerUpDescriptionWindow({}, 1); }

void GameHuds::disablePowerUps() {
  for (const ButtonRow& row : kButtons)
    if (engine::Button* b = (this->*row.button).get()) b->interactable = false;
}

// =============================== free power-ups of the level start ===============================

void GameHuds::showInfinitePUs() {
  GameControl* gc = controller();
  if (!gc) return;
  // Written into the circle's own list, whose room the HUD's build made.
  UnlimitedPowerUpController* circle = infinitePowerUps.get();
  std::vector<Present> noCircle;
  std::vector<Present>& types = circle ? circle->types : noCircle;
  types.clear();
  for (int i = 0; i < 5; ++i)
    if (freeOnLevel(*gc, i) || tutorialLevel(*gc, i) == gc->maxLevel) types.push_back(kPowerUpPresent[i]);
  if (gc->initialBooster1) {
    types.push_back(Present::FlechasBombas);
    gc->initialBooster1 = false;
  }
  if (gc->initialBooster2) {
    types.push_back(Present::CincoMovimientos);
    gc->initialBooster2 = false;
  }
  if (gc->initialBooster3) {
    types.push_back(Present::Escudo);
    gc->initialBooster3 = false;
  }
  if (circle) circle->gameObject().setActive(true);
  startCoroutine(infinitePUsRoutine());
}

engine::Routine GameHuds::infinitePUsRoutine() {
  if (SoundControl* s = sound()) s->playClipWithRandomPitch(SoundControl::at(s->tigerSounds, 7), s->tigerVolumen);
  co_await engine::waitSeconds(1.f);
  if (UnlimitedPowerUpController* circle = infinitePowerUps.get()) circle->PutAway();
  co_await engine::waitSeconds(1.5f);
  setShown(infinitePowerUps, false);
  GameControl* gc = controller();
  CameraControll* r = rig();
  if (gc && r) markFreeExtraUses(*gc, *r);
}

// =============================== the special-power row ===============================
// Each tells the level tutorial that the power's button was pressed.

namespace {
void powerPressed(std::string_view key) {
  if (LevelTutorial* t = levelTutorial()) t->tutorialCleanPowerUp(key);
}
}  // namespace

void GameHuds::onFreeze() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onFreeze();
  powerPressed("freeze");
}

void GameHuds::onReverse() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onReverse();
  powerPressed("reverse");
}

void GameHuds::onSlow() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onSlow();
  powerPressed("slow");
}

void GameHuds::onSwap() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onSwap();
  powerPressed("swap");
}

void GameHuds::onChain() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onChain();
  powerPressed("chain");
}

void GameHuds::onPush() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && (gc->gameStarted || gc->level == 6)) r->onPush();
  powerPressed("push");
}

void GameHuds::onSkip() {
  if (CameraControll* r = rig()) r->onSkip();
}

void GameHuds::hidePush() {
  engine::Button* chain = chainButton.get();
  engine::Button* swap = swapButton.get();
  engine::Button* slow = slowButton.get();
  engine::Button* push = pushButton.get();
  if (!chain || !swap || !slow || !push) return;
  const glm::vec3 swapAt = swap->transform().position();
  const glm::vec3 slowAt = slow->transform().position();
  const glm::vec3 pushAt = push->transform().position();
  chain->transform().setPosition(swapAt);
  swap->transform().setPosition(slowAt);
  slow->transform().setPosition(pushAt);
  push->gameObject().setActive(false);
}
