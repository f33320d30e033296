/*
 * Registers itself as the level's screenshot service and grabs in two steps: the request stages
 * the scene at once, and a coroutine captures it at the end of the frame and undoes the staging.
 * The picture stays in `Sceenshot` until a share uses it up, so a share needs a finished grab
 * before it.
 */
#include "shell/screen_shoot.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "shell/services/share_controller.h"
#include "shell/sound_control.h"

namespace {

void showAll(const std::vector<engine::Ref<engine::GameObject>>& items, bool on) {
  for (const auto& r : items)
    if (engine::GameObject* g = r.get()) g->setActive(on);
}

}  // namespace

void ScreenShoot::awake() {
  width = engine::device().screenWidth();
  height = engine::device().screenHeight();
  services::install(static_cast<services::LevelScreenshot*>(this));
}

void ScreenShoot::onDestroy() {
  // Withdraws its own registration only; an instance that installed itself later stays in service.
  if (&services::levelScreenshot() == this) services::install(static_cast<services::LevelScreenshot*>(nullptr));
}

void ScreenShoot::TakeScreenshot() {
  showAll(enableItems, true);
  showAll(disableItems, false);
  if (const SoundControl* sound = SoundControl::current()) sound->playOneShot(sound->cameraShuter, 1.f);
  grab = true;
  startCoroutine(grabFrame());
}

engine::Routine ScreenShoot::grabFrame() {
  co_await engine::endOfFrame{};
  // Two requests in one frame start two coroutines; the first clears `grab`, so the second stops
  // here.
  if (!grab) co_return;
  // One column short of the screen, as the level's grab has always been.
  if (!services::frameCapture().capture(Sceenshot, 0, 0, std::max(1, width - 1), height)) Sceenshot = {};
  grab = false;
  showAll(enableItems, false);
  showAll(disableItems, true);
}

void ScreenShoot::ShareScreenshot() {
  // Also true after a failed capture or an earlier share, as both leave the picture empty.
  if (Sceenshot.empty()) {
    engine::log().warn("level share: no grab was taken; nothing is shared");
    return;
  }
  // The grab is what is shared, then kept beside it in the emptied cache.
  services::Sharing& share = services::sharing();
  share.TakeSSAndShare(shell::ShareController::kText, true, &Sceenshot);
  share.ScreenShoot(Sceenshot);
  Sceenshot = {};
}
