#include "shell/backdrops.h"

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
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

void BackGroundToCamera::start() {
  const engine::Camera* c = cam.get();
  if (!c) return;
  const engine::Device& d = engine::device();
  const double h = static_cast<double>(c->orthographicSize) * 2.0 * 100.0;
  const double aspect = d.screenHeight() > 0 ? static_cast<double>(d.screenWidth()) / d.screenHeight() : 1.0;
  transform().setLocalScale(glm::vec3(static_cast<float>(h * aspect), static_cast<float>(h), 1.f));
}

void RemoveBackground::start() {
  hideBackground = engine::prefs().getInt("hideBackground", 0);
  const GameControl* gc = GameControl::Instance();
  if (gc && gc->extraLargeDevice)
    if (auto* rect = gameObject().getComponent<engine::RectTransform>()) {
      rect->setOffsetMax(glm::vec2(rect->offsetMax().x, 45.f));
      rect->setOffsetMin(glm::vec2(rect->offsetMin().x, -45.f));
    }
}

void RemoveBackground::update() {
  if (engine::Image* img = gameObject().getComponent<engine::Image>())
    img->color = hideBackground != 0 ? engine::Color::black : engine::Color::white;
}
