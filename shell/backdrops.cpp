/*
 * Swaps the live home room for a still picture of it and later gives the room back.
 * CaptureBackground raises GameControl's getCapture flag when enabled; GenerateCapture consumes it
 * in lateUpdate, freezes the view and switches room and camera off; disabling CaptureBackground
 * switches both on again. Two independent helpers fit an object to a camera's view and tint an
 * image by a preference.
 */
#include "shell/backdrops.h"

#include <utility>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "level/game_control.h"

void CaptureBackground::onEnable() {
  if (GameControl* gc = GameControl::Instance()) gc->getCapture = true;
}

void CaptureBackground::onDisable() {
  if (engine::Image* img = backgroundImage.get()) img->gameObject().setActive(false);
  RestoreGame();
}

void CaptureBackground::RestoreGame() {
  const GameControl* gc = GameControl::Instance();
  if (!gc) return;
  if (engine::GameObject* room = gc->roomManager.get()) room->setActive(true);
  if (engine::GameObject* camera = gc->cameraControl.get()) camera->setActive(true);
}

// Clears the image only if it still shows this very picture, so one set there by other code stays.
void GenerateCapture::onEnable() {
  if (!ss) return;
  if (engine::Image* image = capture.get(); image && image->picture == ss) image->picture.reset();
  ss.reset();
}

void GenerateCapture::lateUpdate() {
  GameControl* gc = GameControl::Instance();
  if (!gc || !gc->getCapture) return;
  // Lowered before the capture is tried, so a failed attempt is not repeated every frame.
  gc->getCapture = false;
  engine::Image* image = capture.get();
  services::Picture view;
  view.channels = 3;  // the frame is opaque: its alpha would be a quarter more to hold
  if (!image || !services::frameCapture().captureView(view)) {
    // Nothing frozen: the room stays live behind the backdrop's shade.
    static bool told = false;
    // exchange returns the old value, so the message is logged on the first failure only.
    if (!std::exchange(told, true))
      engine::log().info("home backdrop: the frame cannot be frozen here; the room stays live behind it");
    return;
  }
  ss = std::make_shared<const services::Picture>(std::move(view));
  image->picture = ss;
  image->gameObject().setActive(true);
  if (engine::GameObject* room = gc->roomManager.get()) room->setActive(false);
  // The picture stands for what the camera saw; the backdrop's closing gives both back.
  if (engine::GameObject* camera = gc->cameraControl.get()) camera->setActive(false);
}

void BackGroundToCamera::start() {
  const engine::Camera* c = cam.get();
  if (!c) return;
  const engine::Device& d = engine::device();
  // orthographicSize is half the view's height, so a size of 5 gives 5 * 2 * 100 = 1000 high; on a
  // 1080 by 1920 screen the width is then 562.5.
  const double h = static_cast<double>(c->orthographicSize) * 2.0 * 100.0;
  const double aspect = d.screenHeight() > 0 ? static_cast<double>(d.screenWidth()) / d.screenHeight() : 1.0;
  transform().setLocalScale(glm::vec3(static_cast<float>(h * aspect), static_cast<float>(h), 1.f));
}

void RemoveBackground::start() {
  hideBackground = engine::prefs().getInt("hideBackground", 0);
  const GameControl* gc = GameControl::Instance();
  if (gc && gc->extraLargeDevice)
    if (auto* rect = gameObject().getComponent<engine::RectTransform>()) {
      // Only the vertical offsets are replaced; the horizontal ones are written back as they were.
      rect->setOffsetMax(glm::vec2(rect->offsetMax().x, 45.f));
      rect->setOffsetMin(glm::vec2(rect->offsetMin().x, -45.f));
    }
}

void RemoveBackground::update() {
  if (engine::Image* img = gameObject().getComponent<engine::Image>())
    img->color = hideBackground != 0 ? engine::Color::black : engine::Color::white;
}
