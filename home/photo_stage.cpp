/*
 * Forwards the photo window's requests to the home camera, room editor and sound control. Each
 * reference is tested at each call, and a missing object leads to a plain fallback or to nothing
 * happening.
 */
#include "home/photo_stage.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/home_camera.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "home/rooms/room_sounds.h"

HomePhotoStage::HomePhotoStage(CameraControl* camera, RoomEditor* editor, RoomSoundControl* sounds)
    : camera_(camera), editor_(editor), sounds_(sounds) {}

// Without a camera the origin is returned, which a caller cannot tell from a camera standing
// there.
glm::vec3 HomePhotoStage::cameraPosition() const {
  const CameraControl* c = camera_.get();
  const engine::Camera* cam = c ? c->mainCamera.get() : nullptr;
  return cam ? cam->transform().position() : glm::vec3(0.f);
}

// With no camera to move, the callback runs at once, so a caller waiting for it still goes on.
void HomePhotoStage::CenterCamera(const glm::vec2& at, std::function<void()> done) {
  if (CameraControl* c = camera_.get())
    c->CenterCamera(at, std::move(done));
  else if (done)
    done();
}

void HomePhotoStage::ZoomCamera(float size, float seconds) {
  // The empty callback adds nothing to the camera's waiting list.
  if (CameraControl* c = camera_.get()) c->ZoomCamera(size, seconds, {});
}

void HomePhotoStage::RestartCameraSize() {
  if (CameraControl* c = camera_.get()) c->RestartCameraSize();
}

void HomePhotoStage::AllowUserCameraInteraction(bool allow) {
  if (CameraControl* c = camera_.get()) c->AllowUserCameraInteraction(allow);
}

float HomePhotoStage::zoomMin() const {
  const CameraControl* c = camera_.get();
  const TouchCameraZoom* zoom = c ? c->touchCameraZoom.get() : nullptr;
  // The base class supplies the limit when no zoom component is there.
  return zoom ? zoom->zoomMin : PhotoStage::zoomMin();
}

std::optional<glm::vec3> HomePhotoStage::propPosition(int propID) const {
  const RoomEditor* e = editor_.get();
  const PropBehaviour* p = e ? e->GetPropBehaviour(propID) : nullptr;
  // An empty result tells an unknown prop apart from one at the origin.
  if (!p) return std::nullopt;
  return p->transform().position();
}

void HomePhotoStage::PlaySound(std::string_view clip, float volume) {
  if (RoomSoundControl* s = sounds_.get()) s->PlaySound(clip, volume);
}
