// The level HUD's five in-level power-up buttons (block, row, column, area,
// colour), their description window, the free power-ups handed out at the
// level start, and the older special-power row.
#include <string>

#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/game_huds_detail.h"
#include "hud/tiger_control.h"
#include "level/game_control.h"
#include "shell/sound_control.h"

namespace {

using huds::setShown;

/// One power-up button's row of the button table; index 0 to 4 is id 1 to 5.
struct ButtonRow {
  engine::Ref<engine::Button> GameHuds::*button;
  engine::Ref<engine::GameObject> GameHuds::*frame;
  bool GameControl::*armed;
  int GameControl::*stock;
  bool (GameControl::*free)() const;
  int (GameControl::*tutorialLevel)() const;
  void (CameraControll::*arm)();
};

const ButtonRow kButtons[] = {
    {&GameHuds::blockPUButton, &GameHuds::blockPUSeection, &GameControl::executeBlockPU, &GameControl::blockPUCounter,
     &GameControl::infiniteWandOnLevel, &GameControl::tutorialWandOnLevel, &CameraControll::onBlockPU},
    {&GameHuds::rowPUButton, &GameHuds::rowPUSeection, &GameControl::executeRowPU, &GameControl::rowPUCounter,
     &GameControl::infinitePlaneOnLevel, &GameControl::tutorialPlaneOnLevel, &CameraControll::onRowPU},
    {&GameHuds::colPUButton, &GameHuds::colPUSeection, &GameControl::executeColPU, &GameControl::colPUCounter,
     &GameControl::infiniteHammerOnLevel, &GameControl::tutorialHammerOnLevel, &CameraControll::onColPU},
    {&GameHuds::areaPUButton, &GameHuds::areaPUSeection, &GameControl::executeAreaPU, &GameControl::areaPUCounter,
     &GameControl::infiniteTNTOnLevel, &GameControl::tutorialTNTOnLevel, &CameraControll::onAreaPU},
    {&GameHuds::colorPUButton, &GameHuds::colorPUSeection, &GameControl::executeColorPU, &GameControl::colorPUCounter,
     &GameControl::infiniteUnicornOnLevel, &GameControl::tutorialUnicornOnLevel, &CameraControll::onColorPU},
};

/// The reward-type code of the pre-level boosters after the five power-ups.
constexpr int kArrowsAndBombs = 5, kFiveMoves = 6, kShieldReward = 7;

std::string buttonPicture(const engine::Button* b) {
  if (!b) return {};
  const engine::Image* img = b->gameObject().getComponent<engine::Image>();
  return img ? img->sprite : std::string();
}

engine::Sprite spriteNamed(const std::string& path) {
  if (auto s = engine::resources().loadSprite(path)) return *s;
  const auto slash = path.find_last_of('/');
  return engine::Sprite{path, slash == std::string::npos ? path : path.substr(slash + 1), 0, 0};
}

/// One extra use shown on the label of each power-up that is free on the level.
void markFreeExtraUses(const GameControl& gc, CameraControll& rig) {
  for (std::size_t i = 0; i < 5; ++i)
    if ((gc.*kButtons[i].free)()) rig.extraInfinitePowCounter[i] = 1;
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
  const std::string picture = buttonPicture((this->*row.button).get());
  const int id = index + 1;

  if (gc->*row.armed) {
    if (r) r->resetPU();
    resetPU();
    return;
  }
  if (!gc->gameStarted || (gc->*row.stock < 1 && !(gc->*row.free)())) {
    if (tiger) tiger->playNo();
    if (r) r->resetPU();
    resetPU();
    requestExtraPUPDelayed(picture, id);
    return;
  }
  if (tiger) tiger->playTutorial();
  if (r) r->resetPU();
  resetPU();
  if (r) (r->*row.arm)();
  if (SoundControl* s = sound()) s->playOneShot(s->selectPowerUp, 0.9f);
  if (tiger) tiger->playPowerOn(spriteNamed(picture));
  setShown(this->*row.frame, true);
  // On the power-up's tutorial level the level tutorial advances a step; it
  // comes with the tutorials.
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
    if (engine::Image* img = powerUpImage2.get()) img->sprite = std::string(pupSprite);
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
  infinitePowerUpsTypes.clear();
  for (int i = 0; i < 5; ++i) {
    const ButtonRow& row = kButtons[i];
    if ((gc->*row.free)() || (gc->*row.tutorialLevel)() == gc->maxLevel) infinitePowerUpsTypes.push_back(i);
  }
  if (gc->initialBooster1) {
    infinitePowerUpsTypes.push_back(kArrowsAndBombs);
    gc->initialBooster1 = false;
  }
  if (gc->initialBooster2) {
    infinitePowerUpsTypes.push_back(kFiveMoves);
    gc->initialBooster2 = false;
  }
  if (gc->initialBooster3) {
    infinitePowerUpsTypes.push_back(kShieldReward);
    gc->initialBooster3 = false;
  }
  setShown(infinitePowerUps, true);
  startCoroutine(infinitePUsRoutine());
}

engine::Routine GameHuds::infinitePUsRoutine() {
  if (SoundControl* s = sound()) s->playClipWithRandomPitch(SoundControl::at(s->tigerSounds, 7), s->tigerVolumen);
  co_await engine::waitSeconds(1.f);
  // The circle's put-away flight comes with the reward presentation.
  co_await engine::waitSeconds(1.5f);
  setShown(infinitePowerUps, false);
  GameControl* gc = controller();
  CameraControll* r = rig();
  if (gc && r) markFreeExtraUses(*gc, *r);
}

// =============================== the special-power row ===============================
// Each tells the level tutorial that the power was used; that call comes with the tutorials.

void GameHuds::onFreeze() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onFreeze();
}

void GameHuds::onReverse() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onReverse();
}

void GameHuds::onSlow() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onSlow();
}

void GameHuds::onSwap() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onSwap();
}

void GameHuds::onChain() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && gc->gameStarted) r->onChain();
}

void GameHuds::onPush() {
  const GameControl* gc = controller();
  if (CameraControll* r = rig(); r && gc && (gc->gameStarted || gc->level == 6)) r->onPush();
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
