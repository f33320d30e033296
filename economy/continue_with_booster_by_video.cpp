/*
 * Swaps the plain play button for a video one when the player has two or three lives and a
 * rewarded video is ready. Pressing it asks the ad manager for the video and passes this object
 * along; giveReward arms the booster and repeatLevel hands over to the PlayGameView on the same
 * object. The life count is what links the picture shown to the booster granted.
 */
#include "economy/continue_with_booster_by_video.h"

#include "economy/ad_mediation.h"
#include "economy/lives_system.h"
#include "economy/pre_level_boosters.h"
#include "economy/video_ad_manager.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "shell/online.h"
#include "shell/play_game_view.h"

namespace {

void show(engine::GameObject* g, bool on) {
  if (g) g->setActive(on);
}

}  // namespace

void ContinueWithBoosterByVideo::onEnable() {
  asked_ = false;
  ShowPlayBoosterByVideo();
}

void ContinueWithBoosterByVideo::ShowPlayBoosterByVideo() {
  engine::GameObject* plain = buttonPlay.get();
  engine::GameObject* video = buttonPlayVideo.get();
  // The returns from here to the ad check leave both buttons as they were; they are switched only
  // once a video is ready.
  if (!plain || !video) return;
  if (!world().findObjectOfType<TowerControll>()) return;
  const GameControl* gc = GameControl::Instance();
  if (!gc || !gc->allowDataCollection() || !shell::internetAvailable()) return;
  AdMediation* ads = world().findService<AdMediation>();
  if (!ads || !ads->isRewardedVideoAvailable()) return;
  const int lives = LivesSystem::GetTotalLives();
  const bool offered = lives == 2 || lives == 3;
  show(plain, !offered);
  show(video, offered);
  if (!offered) return;
  if (engine::Image* i = booster1Image.get()) i->gameObject().setActive(lives == 3);
  if (engine::Image* i = booster2Image.get()) i->gameObject().setActive(lives == 2);
}

void ContinueWithBoosterByVideo::playByVideo() {
  if (asked_) return;
  asked_ = true;
  const GameControl* gc = GameControl::Instance();
  VideoAdManager* ads = gc ? gc->_AdManagerInstance.get() : nullptr;
  if (!ads) {
    // Nobody to ask: the replay starts at once, without the booster.
    repeatLevel();
    return;
  }
  ads->ShowVideoAd(VideoAdManager::videoPlacement::playWithBooster, &gameObject());
}

void ContinueWithBoosterByVideo::giveReward() {
  // The count is read again here and must pair with the pictures: two lives show booster2Image and
  // arm 2, three show booster1Image and arm 1.
  const int lives = LivesSystem::GetTotalLives();
  if (lives == 2)
    PreLevelBoosters::grantArmed(2);
  else if (lives == 3)
    PreLevelBoosters::grantArmed(1);
}

void ContinueWithBoosterByVideo::repeatLevel() {
  if (PlayGameView* window = gameObject().getComponent<PlayGameView>()) window->goToPlay();
}
