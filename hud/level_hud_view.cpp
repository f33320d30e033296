/*
 * Passes the level's events on to the objects that show and sound them: the HUD, the mascot, the
 * camera rig, the particle effects and the sound player. The view keeps no game state of its own,
 * only references to the HUD and the rig. The other targets are looked up again on each call. An
 * event whose target is absent is dropped silently, while a query without its target answers with
 * the LevelView default, or false for the pause state. installLevelHudView must run first, since
 * it sets both references and hands the view to the level.
 */
#include "hud/level_hud_view.h"

#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/small_behaviours.h"
#include "hud/tiger_control.h"
#include "hud/vanishing_label.h"
#include "hud/vfx_controll.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "shell/sound_control.h"

namespace {

// Null when there is no GameControl, when its vfxControll object is gone, or when that object
// lacks the component, so callers must check the result.
VFXControll* particles() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->vfxControll.get() : nullptr;
  return g ? g->getComponent<VFXControll>() : nullptr;
}

// Takes a pointer to member rather than a clip, so the clip field is read only once a SoundControl
// is known to exist. Callers can therefore name a clip without checking for the player. Volume
// defaults to 1.
void playSound(SoundControl::Clip SoundControl::*clip, float volume = 1.f) {
  if (SoundControl* s = SoundControl::current()) s->playOneShot(s->*clip, volume);
}

}  // namespace

// The HUD's own mascot wins. The rig's is the fallback both when there is no HUD and when the HUD
// has no tigerControl set, so mascot reactions can still play without a HUD. May return null.
TigerControl* LevelHudView::mascot() const {
  if (GameHuds* h = huds.get())
    if (TigerControl* t = h->tigerControl.get()) return t;
  if (CameraControll* r = rig.get()) return r->tigerControl.get();
  return nullptr;
}

// --- the level's start ---------------------------------------------------------------------

void LevelHudView::introBackgroundShown(bool on) {
  if (GameHuds* h = huds.get())
    if (engine::GameObject* g = h->alphaBackground.get()) g->setActive(on);
}

void LevelHudView::goalsWindowIn() {
  if (GameHuds* h = huds.get()) h->windowConditionEnter();
}

void LevelHudView::goalsWindowOut() {
  if (GameHuds* h = huds.get()) h->windowConditionOut();
}

float LevelHudView::goalsWindowOutSeconds() const {
  const GameHuds* h = huds.get();
  return h ? h->introConditionTime : LevelView::goalsWindowOutSeconds();
}

void LevelHudView::freeBoostersShown() {
  if (GameHuds* h = huds.get()) h->showInfinitePUs();
}

void LevelHudView::goalsSet(int baseMoves) {
  if (GameHuds* h = huds.get()) {
    h->setConditions();
    h->baseMoves = baseMoves;
  }
}

void LevelHudView::movesUnlimited() {
  if (GameHuds* h = huds.get()) h->disableMovesLabel();
}

void LevelHudView::starBarLaidOut(int star3Points, int star1MarkerX, int star2MarkerX) {
  GameHuds* h = huds.get();
  if (!h) return;
  // The bar's maximum is the three-star score, so starProgress can pass raw points: with
  // star3Points at 3000, a later starProgress(1500) sets 1500 against a maximum of 3000.
  if (engine::Slider* bar = h->starSliderBar.get()) bar->setMaxValue(static_cast<float>(star3Points));
  // Star 1 pairs starSlider1 with star1MarkerX, star 2 pairs starSlider2 with star2MarkerX. A
  // missing marker is skipped without stopping the other from being placed.
  for (int star : {1, 2}) {
    engine::Image* marker = (star == 1 ? h->starSlider1 : h->starSlider2).get();
    if (!marker) continue;
    engine::Transform& t = marker->transform();
    // Only x is replaced, in the parent's space; y and z keep the values the marker already had.
    glm::vec3 p = t.localPosition();
    p.x = static_cast<float>(star == 1 ? star1MarkerX : star2MarkerX);
    t.setLocalPosition(p);
  }
}

void LevelHudView::playBegins() {
  if (TigerControl* t = mascot()) t->playCheers();
}

// --- the move ----------------------------------------------------------------------------

void LevelHudView::pointsChanged(int points) {
  if (GameHuds* h = huds.get())
    if (engine::Text* t = h->actualPoints.get()) t->text = std::to_string(points);
}

void LevelHudView::moveSpent() {
  if (GameHuds* h = huds.get()) h->hitMoves();
}

void LevelHudView::comboMade(int blocks) {
  if (TigerControl* t = mascot()) t->playCombo(blocks);
}

void LevelHudView::comboSounded(int value) {
  if (SoundControl* s = SoundControl::current()) s->playComboSound(value);
}

void LevelHudView::comboLabelShown(engine::Component& label, const glm::vec3& at, int value) {
  // The label arrives as a plain Component, so its type is checked here; anything other than a
  // VanishingLabel is ignored.
  if (auto* l = dynamic_cast<VanishingLabel*>(&label)) l->playVanishingLabel(at, value);
}

void LevelHudView::chainGrew() { playSound(&SoundControl::chainSound); }

void LevelHudView::selectionGrew() {
  SoundControl* s = SoundControl::current();
  const GameControl* gc = GameControl::Instance();
  TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
  // The clip comes from the tower and the scale from the sound player, so both must exist. The
  // tower is not asked for a clip when there is nothing to play it.
  if (s && tower) s->playOneShot(tower->nextScaleClip(s->selectionAudioScale));
}

void LevelHudView::swapped() { playSound(&SoundControl::swapSound); }

void LevelHudView::pieceTouched() { playSound(&SoundControl::soundOnStatic, 0.3f); }

void LevelHudView::endingPowerUpPlaced() { playSound(&SoundControl::achiveCombo, 0.8f); }

void LevelHudView::effectAt(LevelEffect effect, const glm::vec3& at, const glm::quat& rotation) {
  VFXControll* vfx = particles();
  if (!vfx) return;
  // Stays null for a LevelEffect that has no case below, and is passed on as it is, so a new
  // effect needs its own case here.
  VFXControll::TemplateRef t = nullptr;
  switch (effect) {
    case LevelEffect::ComboActivated: t = vfx->VFX_Specials_ComboActivated; break;
    case LevelEffect::ComboBlockPressed: t = vfx->VFX_Specials_ComboBlockPressed; break;
    case LevelEffect::WinGameSpawn: t = vfx->VFX_Specials_WinGameSpawn; break;
  }
  vfx->InstantiateParticle(t, at, rotation);
}

void LevelHudView::towerTurn(float degrees, float seconds, int curve) {
  if (CameraControll* r = rig.get()) r->autoRotateTower(degrees, seconds, curve);
}

float LevelHudView::towerYaw() const {
  const CameraControll* r = rig.get();
  return r ? r->yaw() : LevelView::towerYaw();
}

void LevelHudView::killBoxDisabled() {
  if (CameraControll* r = rig.get()) r->disableKillBox();
}

void LevelHudView::goalReached() {
  // The mascot's reaction and the sound are independent: either one still happens when the other's
  // target is missing.
  if (TigerControl* t = mascot()) t->playCondition();
  playSound(&SoundControl::conditionAchived);
}

void LevelHudView::rewardOpened() {
  if (GameHuds* h = huds.get()) {
    // Raise the count before refreshing the display. rewardsOpened() reads this same counter, so
    // the HUD holds the only copy of it.
    h->rewardCounter += 1;
    h->updateRewardCounter();
  }
}

int LevelHudView::rewardsOpened() const {
  const GameHuds* h = huds.get();
  return h ? h->rewardCounter : LevelView::rewardsOpened();
}

void LevelHudView::prisonerRescued() {
  if (TigerControl* t = mascot()) t->playRescue();
}

void LevelHudView::lastMoves() {
  if (TigerControl* t = mascot()) t->playLastMoves();
}

void LevelHudView::helpWanted() {
  if (TigerControl* t = mascot()) t->callAtention();
}

bool LevelHudView::paused() const {
  const GameHuds* h = huds.get();
  // With no HUD the level counts as not paused.
  return h && h->paused;
}

void LevelHudView::starReached(int n) {
  if (TigerControl* t = mascot()) t->playStar(n);
}

void LevelHudView::starsFilled(bool sharePlus) {
  GameHuds* h = huds.get();
  if (!h) return;
  h->fillStars();
  if (sharePlus) h->enableSharePlus();
}

void LevelHudView::starProgress(int points) {
  // Sets raw points, not a fraction, so starBarLaidOut has to set the maximum beforehand for the
  // fill to be in proportion.
  if (GameHuds* h = huds.get())
    if (engine::Slider* bar = h->starSliderBar.get()) bar->setValue(static_cast<float>(points));
}

void LevelHudView::backPressed() {
  if (GameHuds* h = huds.get()) h->closeNextWindowOnStack();
}

// --- the end -----------------------------------------------------------------------------

void LevelHudView::shieldArmed() {
  if (GameHuds* h = huds.get())
    if (engine::Image* shield = h->shield.get()) shield->gameObject().setActive(true);
}

void LevelHudView::shieldUsed() {
  // The icon, the camera effect and the sound are three separate steps, each skipped on its own if
  // its target is missing.
  if (GameHuds* h = huds.get())
    if (engine::Image* shield = h->shield.get()) shield->gameObject().setActive(false);
  // The camera's image effect plays the shield's flash and ends itself.
  if (engine::Camera* cam = engine::Camera::main(world()))
    if (auto* effect = cam->gameObject().getComponentInChildren<ImageEffectBehaviour>(true)) effect->setEnabled(true);
  playSound(&SoundControl::shield);
}

void LevelHudView::secondChance() {
  if (TigerControl* t = mascot()) t->playIdle();
}

void LevelHudView::outOfMoves() {
  if (TigerControl* t = mascot()) t->playSad();
}

void LevelHudView::extraMovesAsked() {
  if (GameHuds* h = huds.get()) h->requestExtraMoves();
}

void LevelHudView::exitsLocked() {
  // Only the button's response to input is switched off; it stays visible, and nothing in this
  // class switches it back on.
  if (GameHuds* h = huds.get())
    if (engine::Button* b = h->pauseButton.get()) b->interactable = false;
}

void LevelHudView::won() {
  if (GameHuds* h = huds.get()) h->showReward();
  // Goes through the rig, so the kill box is disabled on a win even when there is no HUD to show
  // the reward.
  killBoxDisabled();
  if (TigerControl* t = mascot()) t->playWin();
}

void LevelHudView::winCelebrationStarted() {
  if (GameHuds* h = huds.get()) {
    h->doQuenlor();
    h->disablePUPanel();
  }
}

float LevelHudView::countDelay() const {
  const GameHuds* h = huds.get();
  return h ? h->delayForUpdate : LevelView::countDelay();
}

void LevelHudView::endingPowerUpsStarted() {
  if (GameHuds* h = huds.get()) h->showTapToSkipEnding();
}

void LevelHudView::endingFinished() {
  if (GameHuds* h = huds.get()) h->skipEnding();
}

void LevelHudView::winShown() {
  if (GameHuds* h = huds.get()) h->onWin();
}

void LevelHudView::lossShown() {
  if (GameHuds* h = huds.get()) h->onLoose();
}

namespace level_hud {

// The view is a component on the rig's own object, so it exists only as long as that object does.
// The rig is required, but huds may be null: HUD calls then do nothing or return defaults, while
// rig, mascot, particle and sound calls still work.
LevelHudView& installLevelHudView(engine::World& world, CameraControll& rig, GameHuds* huds) {
  LevelHudView& view = rig.gameObject().addComponent<LevelHudView>();
  view.rig = &rig;
  view.huds = huds;
  // Done last, so the view already has its rig and HUD when the level can first reach it.
  LevelView::install(world, &view);
  return view;
}

}  // namespace level_hud
