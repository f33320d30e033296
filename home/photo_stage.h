#pragma once
// The photo window's reach into the home: the home camera, the rooms' props
// and the home's sounds.
#include "engine/object.h"
#include "shell/share_moments_view.h"

class CameraControl;
class RoomEditor;
class RoomSoundControl;

class HomePhotoStage : public PhotoStage {
 public:
  HomePhotoStage(CameraControl* camera, RoomEditor* editor, RoomSoundControl* sounds);

  glm::vec3 cameraPosition() const override;
  void CenterCamera(const glm::vec2& at, std::function<void()> done) override;
  void ZoomCamera(float size, float seconds) override;
  void RestartCameraSize() override;
  void AllowUserCameraInteraction(bool allow) override;
  float zoomMin() const override;
  std::optional<glm::vec3> propPosition(int propID) const override;
  void PlaySound(std::string_view clip, float volume) override;

 private:
  engine::Ref<CameraControl> camera_;
  engine::Ref<RoomEditor> editor_;
  engine::Ref<RoomSoundControl> sounds_;
};
