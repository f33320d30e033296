// The level HUD at the level's end: the win blast, the win and loss windows
// (the pause window in its level-end form), the endless reward count and its
// doubled reward, the share bonus, the star slots and the reward counter.
#include <string>

#include "economy/ad_mediation.h"
#include "economy/video_ad_manager.h"
#include "engine/device.h"
#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/game_huds_detail.h"
#include "hud/pickups.h"
#include "hud/tiger_control.h"
#include "hud/vfx_controll.h"
#include "level/crown_ending.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "level/level_tutorial.h"
#include "level/tower.h"
#include "shell/online.h"
#include "shell/sound_control.h"

namespace {

using huds::isShown;
using huds::setScale;
using huds::setShown;
using huds::setText;

// Adds to the stored total only. The copy in GameControl::actualCoins is left alone here, so code
// that shows or spends that copy has to call refreshCoins first.
void addCoins(int amount) {
  engine::PreferenceStore& store = engine::prefs();
  store.setInt("coins", store.getInt("coins") + amount);
}

}  // namespace

// =============================== the win blast ===============================

void GameHuds::doQuenlor() { startCoroutine(doQuenlorRoutine()); }

// Runs for about three seconds: the logo grows over the first second, the voice and the particles
// come in at 0.25 s, and at 2 s the logo starts its one-second shrink back to nothing.
engine::Routine GameHuds::doQuenlorRoutine() {
  if (engine::GameObject* logo = gameLogo.get())
    engine::tweens().doScale(logo->transform(), 1.f, 1.f).setEase(engine::Ease::OutBounce);
  SoundControl* s = sound();
  if (s) s->playOneShot(s->doQuenlor);
  co_await engine::waitSeconds(0.25f);
  // Fetched again rather than reused, because the sound object may have gone during the wait.
  if ((s = sound())) s->playOneShot(s->voiceQuenlor);
  if (const GameControl* gc = controller())
    if (engine::GameObject* vfxObject = gc->vfxControll.get())
      if (VFXControll* vfx = vfxObject->getComponent<VFXControll>()) {
        const CameraControll* r = rig();
        // With no camera rig or no anchor on it, the particles appear at the world origin.
        const engine::GameObject* anchor = r ? r->slowIstance.get() : nullptr;
        vfx->InstantiateParticle(vfx->doQuenlor, anchor ? anchor->transform().position() : glm::vec3(0.f),
                                 glm::vec3(0.f));
      }
  co_await engine::waitSeconds(1.75f);
  if (engine::GameObject* logo = gameLogo.get())
    engine::tweens().doScale(logo->transform(), 0.f, 1.f).setEase(engine::Ease::InElastic);
}

// =============================== panels and the skip button ===============================

void GameHuds::disablePUPanel() {
  setShown(pauseButton, false);
  setShown(PUWindowH, false);
  setShown(PUWindowV, false);
  for (const ButtonRef* b : {&blockPUButton, &rowPUButton, &colPUButton, &areaPUButton, &colorPUButton})
    setShown(*b, false);
}

void GameHuds::disablePUPanels() {
  setShown(statsWindowH, false);
  disablePUPanel();
}

void GameHuds::showReward() {
  setShown(mainContionManager, false);
  setShown(rewardHintWindow, true);
}

void GameHuds::skipEnding() {
  if (TowerControll* t = tower()) {
    // The second flag is read by onWinRoutine, which then leaves out the crown's win sequence.
    t->skipEndingSecuenceFlag = true;
    t->skipEndingCelebrationFlag = true;
  }
  setShown(skipButton, false);
}

void GameHuds::showTapToSkipEnding() {
  setShown(skipButton, true);
  setText(tapToSkipTxt, inGameText("tapSkip"));
}

// =============================== win and loss windows ===============================

void GameHuds::onWin() {
  GameControl* gc = controller();
  if (!gc) return;
  gc->calcStarsBonus();
  disablePUPanels();
  setText(titleText, inGameText("victory"));
  // In these two modes the repeat, exit and close buttons all go, so one of the two scaled-up
  // widgets has to be left as the way on.
  if (gc->typeGameplay == GameControl::gamplayType::Defend || gc->typeGameplay == GameControl::gamplayType::Match) {
    // On an ordinary map with data collection allowed, maxLevel 10 still gets unpauseButon and 11
    // gets fbOptions. A special event or a DLC map gets fbOptions at any level, but never without
    // the data collection consent.
    if (gc->allowDataCollection() && (gc->maxLevel > 10 || gc->specialEvent || gc->dlcMap))
      setScale(fbOptions, 1.f);
    else
      setScale(unpauseButon, 1.f);
    setShown(repeatButon, false);
    setShown(exitButon, false);
    setShown(closeButon, false);
  } else if (const DataBase* db = levelData(); db && !db->nextLevelAvalible) {
    if (LevelTutorial* t = levelTutorial()) t->tutorialExplainNoNPC();
    setScale(unpauseButon, 0.f);
  }
  // Started last, so the title and buttons are already set when the window opens a quarter of a
  // second later.
  startCoroutine(onWinRoutine());
}

engine::Routine GameHuds::onWinRoutine() {
  if (TowerControll* t = tower(); t && !t->skipEndingCelebrationFlag)
    if (CrownEnding* crown = CrownEnding::on(t->crownInstance.get())) crown->winSecuence();
  if (LevelTutorial* t = levelTutorial()) t->masckTower();
  showMainCharacter();
  // Runs as its own coroutine, so its quarter second passes alongside the wait below and not after
  // it.
  startCoroutine(waitForWindow(0.25f));
  co_await engine::waitSeconds(0.25f);
}

void GameHuds::showMainCharacter() {
  if (TigerControl* tiger = tigerControl.get()) {
    tiger->playWinCelebration();
    tiger->playWinCelebrationSound();
  }
}

// Shared end of both outcomes: a win waits 0.25 s, a loss 0.5 s. The rig saves its data before
// either window opens.
engine::Routine GameHuds::waitForWindow(float t) {
  co_await engine::waitSeconds(t);
  if (CameraControll* r = rig()) r->saveData();
  const GameControl* gc = controller();
  // This flag alone picks the victory panel over the pause window. endlessExitRoutine raises it
  // too, so it must be cleared again before a loss gets here, or the loss would open the victory
  // panel.
  if (gc && gc->winSecuenceFire) {
    if (TigerControl* tiger = tigerControl.get()) tiger->playEndLevel();
    onWining();
  } else {
    onPause();
  }
}

void GameHuds::onWining() {
  const GameControl* gc = controller();
  // A level that never started shows no victory panel and is not marked as paused.
  if (!gc || !gc->gameStarted) return;
  paused = true;
  if (CameraControll* r = rig()) r->onPause();
  playWindowSound(true);
  setShown(victoryPanel, true);
}

void GameHuds::onLoose() {
  GameControl* gc = controller();
  if (!gc) return;
  // The endless reward is paid before the window is scheduled, so the coins are stored by the time
  // the player can leave.
  if (gc->arcadeMode > 0) calcGoldCoins();
  gc->calcStarsBonus();
  setScale(unpauseButon, 0.f);
  setShown(exitButon, true);
  setShown(repeatButon, true);
  setShown(closeButon, false);
  setText(titleText, inGameText("defeat"));
  startCoroutine(waitForWindow(0.5f));
}

// Outside endless mode, where arcadeMode is 0, this does nothing. The four methods below share
// that test and the same image.
void GameHuds::showBbomb() {
  const GameControl* gc = controller();
  if (gc && gc->arcadeMode > 0) setShown(EndlessRewardImg, true);
}
void GameHuds::showPool8() { showBbomb(); }
void GameHuds::showVoodieBallon() { showBbomb(); }
void GameHuds::showVoodies() { showBbomb(); }
void GameHuds::showBrokenHart() { showBbomb(); }

// =============================== endless mode ===============================

void GameHuds::calcGoldCoins() {
  setShown(rewardHintWindow, false);
  setText(objectivesLabel, inGameText("yourReward"));
  // One coin for each five points, with a started five counted as whole: 10 points give 14 / 5 = 2
  // coins and 11 give 15 / 5 = 3. It must come before goldCountUp, which drains rewardCounter to
  // zero.
  addCoins((rewardCounter + 4) / 5);
  startCoroutine(goldCountUp());
}

// Display only, as the coins are already stored. Each pass moves one point from rewardCounter to
// goldTransfer, and lastGoldCounter follows the whole coins reached. Starting from zero, it ends
// on the amount calcGoldCoins paid.
engine::Routine GameHuds::goldCountUp() {
  for (;;) {
    // One extra second before the first point moves. With no points at all the loop still passes
    // here once and then goes on to the closing voice.
    if (goldTransfer == 0) co_await engine::waitSeconds(1.f);
    co_await engine::waitSeconds(0.1f);
    SoundControl* s = sound();
    if (rewardCounter > 0) {
      --rewardCounter;
      ++goldTransfer;
      goldCounter = goldTransfer / 5;
      if (s) s->playOneShot(SoundControl::at(s->coinSounds, 0));
    }
    // True once for each five points moved, so the coin sound plays per coin and not per point.
    if (goldCounter > lastGoldCounter) {
      if (s) s->playOneShot(s->rewardDestroy);
      lastGoldCounter = goldCounter;
    }
    if (rewardCounter > 0) continue;
    // Counts the started five, to match the rounding in calcGoldCoins: 11 points make two whole
    // coins and leave one point over, so the counter goes from 2 to 3.
    if (goldTransfer >= 1 && goldTransfer % 5 != 0) ++lastGoldCounter;
    co_await engine::waitSeconds(0.45f);
    // Picks the voice by coins won: none plays clip 14, 1 to 6 clip 10, 7 to 12 clip 5, and 13 or
    // more clip 2.
    const int clip = lastGoldCounter < 1 ? 14 : lastGoldCounter <= 6 ? 10 : lastGoldCounter <= 12 ? 5 : 2;
    if ((s = sound())) s->playOneShot(SoundControl::at(s->tigerSounds, clip), s->tigerVolumen);
    co_return;
  }
}

// Has to run after onLoose, which shows the exit and repeat buttons again. What stays open to the
// player is the choice in claimDoubleOptions.
void GameHuds::endlessWindowSetUp() {
  setScale(fbOptions, 0.f);
  setShown(repeatButon, false);
  setShown(exitButon, false);
  setShown(closeButon, false);
  setScale(unpauseButon, 0.f);
  setText(messageText, inGameText("keepEndless"));
  setScale(claimDoubleOptions, 1.f);
}

engine::Routine GameHuds::endlessExitRoutine() {
  onContinue();
  co_await engine::waitSeconds(0.25f);
  if (GameControl* gc = controller()) {
    gc->stop = true;
    // Back stays quiet until the loss sequence clears it.
    gc->winSecuenceFire = true;
  }
  if (TowerControll* t = tower()) t->looseSecuence();
  // Leaves the loss sequence just under a second before the window is changed to its endless form.
  co_await engine::waitSeconds(0.925f);
  endlessWindowSetUp();
}

void GameHuds::getDoubleReward() {
  // The double offer is replaced by the plain claim before the advert is requested, so it cannot
  // be taken twice and the player still has a button if no video comes.
  setScale(claimDoubleOptions, 0.f);
  setScale(claimOptions, 1.f);
  doubleRewardRequested_ = true;
  ShowAd();
}

void GameHuds::ShowAd() {
  GameControl* gc = controller();
  AdMediation& ads = world().service<AdMediation>();
  // The null test comes first and also covers the uses of gc further down. The other tests run in
  // order and stop at the first failure, so the advert service is asked last.
  const bool ready = gc && gc->allowDataCollection() && engine::device().networkReachable() &&
                     shell::internetAvailable() && ads.isRewardedVideoAvailable();
  if (!ready) {
    hideVideoOption();
    return;
  }
  // The controller's own reference is tried first; the scene is searched only when it is empty.
  VideoAdManager* manager = gc->_AdManagerInstance.get();
  if (!manager) manager = world().findObjectOfType<VideoAdManager>();
  if (!manager) {
    engine::log().warn("double reward: no video advert manager");
    hideVideoOption();
    return;
  }
  gc->pauseAudioOnVideo();
  // Subscribed before the video is requested, so an answer that comes at once is not missed.
  listenForVideoReward();
  manager->ShowVideoAd(VideoAdManager::videoPlacement::lifes, nullptr);
}

void GameHuds::listenForVideoReward() {
  // Drops the listeners of an earlier request. Two live sets would pay the same video twice.
  stopListeningForVideoReward();
  AdMediation& ads = world().service<AdMediation>();
  // The callbacks hold a checked reference and not a plain this, because the service may raise an
  // event after the HUD is gone.
  engine::Ref<GameHuds> self(this);
  videoRewardSubscriptions_[0] = ads.onRewardedVideoAdRewarded.subscribe([self](const std::string&) {
    GameHuds* h = self.get();
    if (!h) return;
    // Unsubscribes before paying, so a repeated reward event finds no listener and the coins are
    // doubled once.
    h->stopListeningForVideoReward();
    h->doubleEndlessCoins();
  });
  // A failed video grants nothing; a closed one only a reward told soon after.
  videoRewardSubscriptions_[1] = ads.onRewardedVideoAdClosed.subscribe([self] {
    GameHuds* h = self.get();
    // A second close event does not restart the timer that is already running.
    if (!h || h->lateVideoReward_) return;
    h->lateVideoReward_ = h->startCoroutine(h->lateVideoRewardRoutine());
    // If the timer could not start, nothing would end the listening later, so it ends now.
    if (!h->lateVideoReward_) h->stopListeningForVideoReward();
  });
  videoRewardSubscriptions_[2] = ads.onRewardedVideoAdShowFailed.subscribe([self](const std::string&) {
    if (GameHuds* h = self.get()) h->stopListeningForVideoReward();
  });
}

engine::Routine GameHuds::lateVideoRewardRoutine() {
  co_await engine::waitSecondsRealtime(VideoAdManager::kLateRewardSeconds);
  // The handle is cleared first, because stopListeningForVideoReward would otherwise try to stop
  // the very coroutine that is calling it.
  lateVideoReward_ = {};
  stopListeningForVideoReward();
}

void GameHuds::stopListeningForVideoReward() {
  if (lateVideoReward_) stopCoroutine(lateVideoReward_);
  // The three ids are set and cleared together, so the first one speaks for all; zero means not
  // subscribed. This makes repeated calls harmless.
  if (videoRewardSubscriptions_[0] == 0) return;
  // Looked up in a way that allows for absence, since onDestroy also comes through here. The ids
  // are cleared whether or not the service was found.
  if (AdMediation* ads = world().findService<AdMediation>()) {
    ads->onRewardedVideoAdRewarded.unsubscribe(videoRewardSubscriptions_[0]);
    ads->onRewardedVideoAdClosed.unsubscribe(videoRewardSubscriptions_[1]);
    ads->onRewardedVideoAdShowFailed.unsubscribe(videoRewardSubscriptions_[2]);
  }
  videoRewardSubscriptions_.fill(0);
}

void GameHuds::onDestroy() { stopListeningForVideoReward(); }

// Relies on goldCountUp having finished, since lastGoldCounter equals the paid coins only then.
// With 3 coins it stores another 3 and the counter climbs from 3 to 6.
void GameHuds::doubleEndlessCoins() {
  addCoins(lastGoldCounter);
  startCoroutine(doubleCountUp(lastGoldCounter));
}

// The amount is a copy taken at the start: the loop raises lastGoldCounter itself, so it could not
// serve as its own limit. Three coins take 0.75 s.
engine::Routine GameHuds::doubleCountUp(int amount) {
  while (amount > 0) {
    co_await engine::waitSeconds(0.25f);
    if (SoundControl* s = sound()) s->playOneShot(s->rewardDestroy);
    ++lastGoldCounter;
    --amount;
  }
}

// =============================== share bonus ===============================

void GameHuds::enableSharePlus() { setShown(sharePlus, true); }

void GameHuds::onShare() {
  GameControl* gc = controller();
  // The visible badge is what entitles the player to the bonus. Hiding it means the next share
  // pays nothing until enableSharePlus shows it again; the share itself goes ahead either way.
  if (isShown(sharePlus)) {
    addCoins(3);
    setShown(sharePlus, false);
    if (SoundControl* s = sound()) s->playOneShot(SoundControl::at(s->coinSounds, 0));
    if (gc) gc->saveShareReward();
  }
  if (gc) gc->ScreenShootShareProcess(0.f);
}

// =============================== star slots ===============================

void GameHuds::lightStar(engine::Image* slot) const {
  // The lit material is kept on the star effect's own component, so without that object or
  // component the slot stays as it is.
  const engine::GameObject* fx = starFX.get();
  const PickupStarAnimation* star = fx ? fx->getComponent<PickupStarAnimation>() : nullptr;
  if (slot && star) slot->material = star->activatedStarMaterial;
}

// Called once per star won, with starCounter still holding the stars before this one. The first
// call aims the flight at slot 1; the second lights slot 1 and aims at slot 2. From the fourth
// call on, only the counter changes.
void GameHuds::enableStarFX() {
  engine::GameObject* fx = starFX.get();
  CurveAnimation* flight = fx ? fx->getComponent<CurveAnimation>() : nullptr;
  // Read before any aiming: a star already in the air keeps its target and is not redirected
  // halfway.
  const bool flying = flight && flight->IsPlaying();
  const auto aim = [flight](const ImageRef& slot) {
    if (flight && slot) flight->finalPosGO = &slot->gameObject();
  };
  if (starCounter < 3) {
    if (starCounter == 0) {
      aim(starSlider1);
    } else if (starCounter == 1) {
      lightStar(starSlider1.get());
      if (!flying) aim(starSlider2);
    } else {
      lightStar(starSlider2.get());
      if (!flying) aim(starSlider3);
    }
    // While the effect is still on screen no new flight is sent, so the slots are lit directly.
    // With one star counted before this call, slots 1 and 2 are both lit.
    if (isShown(starFX)) {
      if (starCounter <= 1) lightStar(starSlider1.get());
      if (starCounter >= 1) lightStar(starSlider2.get());
      if (starCounter == 2) lightStar(starSlider3.get());
    } else {
      setShown(starFX, true);
      // Shown, it waits in its animator's idle state until it is sent.
      if (flight) flight->TriggerTravel();
    }
  }
  ++starCounter;
}

// Lights all three slots without a flight and leaves starCounter as it was.
void GameHuds::fillStars() {
  lightStar(starSlider1.get());
  lightStar(starSlider2.get());
  lightStar(starSlider3.get());
}

void GameHuds::disableStarFX() { setShown(starFX, false); }

// =============================== reward counter ===============================

void GameHuds::updateRewardCounter() {
  setText(rewardHintHudLabel, std::to_string(rewardCounter));
  engine::Image* img = rewardHintHudImage.get();
  // The label is already up to date here; only the punch is limited. Leaving before the flag is
  // cleared matters when there is no image, since no tween would then set it again.
  if (!rewardAnimCoolDown || !img) return;
  // Stays false for about 1.33 s, the one-second delay plus the punch, so quick successive rewards
  // do not stack punches on the scale.
  rewardAnimCoolDown = false;
  engine::Ref<GameHuds> self(this);
  engine::tweens()
      .doPunchScale(img->transform(), glm::vec3(0.2f), 0.33f, 10, 1.f)
      .setDelay(1.f)
      .onComplete([self] {
        if (GameHuds* h = self.get()) h->rewardAnimCoolDown = true;
      });
}

// Counts in goldTMP and leaves rewardCounter alone. Both this and updateRewardCounter write the
// same label, so it shows whichever ran last.
void GameHuds::addReward() {
  ++goldTMP;
  if (engine::Image* img = rewardHintHudImage.get())
    engine::tweens().doPunchScale(img->transform(), glm::vec3(0.1f), 0.25f, 10, 1.f);
  setText(rewardHintHudLabel, std::to_string(goldTMP));
}
