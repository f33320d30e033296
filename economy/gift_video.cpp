/*
 * Runs the timed gift button and the video card of the home. The button resumes or registers a
 * period through ItemsByTime, counts it down once a second on a bar and a label, and at the end
 * sets the next wait in GameControl and shrinks itself away. The card appears with a small punch,
 * takes one press per appearance, asks for the video and returns the player to the room.
 */
#include "economy/gift_video.h"

#include <cstdio>
#include <optional>
#include <string>

#include "economy/video_ad_manager.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "powerups/items_by_time.h"
#include "shell/home_services.h"
#include "shell/ui_controller.h"

namespace {

std::string minutesSeconds(int seconds) {
  if (seconds < 0) seconds = 0;
  char out[16];
  std::snprintf(out, sizeof out, "%02d:%02d", seconds / 60, seconds % 60);
  return out;
}

}  // namespace

void GiftVideoBehaviour::onEnable() {
  if (auto* b = gameObject().getComponent<engine::Button>()) b->interactable = true;
  if (engine::Slider* s = sliderImage.get()) s->setValue(0.f);
  // One second's share of the bar; a period of zero or less takes the whole bar in one step
  // instead of dividing by zero. With 120 seconds and 30 elapsed, the bar resumes at 0.25.
  stepValue = secodsActive > 0 ? 1.f / static_cast<float>(secodsActive) : 1.f;
  const int elapsed = ItemsByTime::getTimeForItem(kItem);
  if (ItemsByTime::isItemAvailable(kItem)) {
    countSeconds = ItemsByTime::getRamainingTimeForItem(kItem);
    valuefill = stepValue * static_cast<float>(elapsed);
  } else {
    ItemsByTime::registerTimeForItem(kItem, secodsActive);
    countSeconds = secodsActive;
    valuefill = 0.f;
  }
  stopTimer = false;
  startCoroutine(countdown());
}

// periodEnded leaves the object at scale 0, so the size is put back here or the next showing would
// stay invisible.
void GiftVideoBehaviour::onDisable() { transform().setLocalScale(glm::vec3(1.f)); }

engine::Routine GiftVideoBehaviour::countdown() {
  while (!stopTimer) {
    // The step comes before the wait, so a fresh 120 s period shows 01:59 at once.
    valuefill += stepValue;
    if (engine::Image* f = fillImage.get()) engine::tweens().doFillAmount(*f, valuefill, 0.1f);
    if (engine::Slider* s = sliderImage.get()) engine::tweens().doValue(*s, valuefill, 0.1f);
    --countSeconds;
    if (engine::Text* t = timerGif.get()) t->text = minutesSeconds(countSeconds);
    if (countSeconds <= 0) {
      periodEnded();
      co_return;
    }
    co_await engine::waitSeconds(1.f);
  }
}

void GiftVideoBehaviour::periodEnded() {
  stopTimer = true;
  if (GameControl* gc = GameControl::Instance()) {
    // A wait of 5 is followed by 10 and the minute of the day is stored, 14:30 as 870; other waits
    // go to 60.
    if (gc->timeForWaitGif() == 5) {
      const engine::LocalTime now = engine::device().now();
      engine::prefs().setInt("sesionTime", now.hour * 60 + now.minute);
      gc->setTimeForWaitGif(10);
    } else {
      gc->setTimeForWaitGif(60);
    }
  }
  // The callbacks hold a Ref and test it again, because the object may be gone by the time a tween
  // ends.
  engine::Ref<engine::GameObject> self(&gameObject());
  engine::tweens().doScale(transform(), 1.1f, 0.05f).onComplete([self] {
    engine::GameObject* g = self.get();
    if (!g) return;
    if (auto* b = g->getComponent<engine::Button>()) b->interactable = false;
    engine::tweens().doScale(g->transform(), 0.f, 0.1f).onComplete([self] {
      if (engine::GameObject* o = self.get()) o->setActive(false);
    });
  });
}

void VideoCardBehaviour::ScaleCard() {
  asked_ = false;
  if (engine::Text* t = nameTest.get()) t->text = GameControl::inGameTextOrKey("GiftTaskCard");
  if (engine::Text* t = textButton.get()) t->text = GameControl::inGameTextOrKey("getTaskCard");
  if (engine::GameObject* card = cardVideo.get()) {
    engine::Ref<engine::GameObject> ref(card);
    engine::tweens().doScale(card->transform(), 1.f, 0.1f).onComplete([ref] {
      if (engine::GameObject* g = ref.get()) engine::tweens().doPunchScale(g->transform(), glm::vec3(0.03f), 0.3f, 8, 1.f);
    });
  }
}

void VideoCardBehaviour::GetVideo() {
  if (asked_) return;
  asked_ = true;
  engine::prefs().setInt("cardVideo", 1);
  if (engine::GameObject* card = cardVideo.get()) engine::tweens().doScale(card->transform(), 0.f, 0.2f).setDelay(0.4f);
  GameControl* gc = GameControl::Instance();
  if (VideoAdManager* ads = gc ? gc->_AdManagerInstance.get() : nullptr)
    ads->ShowVideoAd(VideoAdManager::videoPlacement::videoCard, nullptr);
  // Without a GameControl there is no room or task list to reach. A missing ad manager alone does
  // not stop here, so the player still returns to the room.
  if (!gc) return;
  if (engine::GameObject* room = gc->roomManager.get()) room->setActive(true);
  if (engine::GameObject* camera = gc->cameraControl.get()) camera->setActive(true);
  // Back to the room, as the list's own close does: no task was paid.
  engine::GameObject* uiObject = gc->uiController.get();
  UIController* ui = uiObject ? uiObject->getComponent<UIController>() : nullptr;
  engine::GameObject* list = ui ? ui->TaskView.get() : nullptr;
  if (HomeTaskList* tasks = list ? list->getComponent<HomeTaskList>() : nullptr) tasks->CloseView();
}
