#pragma once
// Backdrops behind full-screen views. `CaptureBackground` stands in for the
// home room while the task list is open: it asks for a capture of the next
// frame when enabled and gives the room and its camera back when disabled.
// `GenerateCapture`, on the home camera, takes that capture: the camera's
// picture of the frame becomes the backdrop's image, and the camera and the
// room rest behind it.
// `BackGroundToCamera` sizes its object to fill a camera's view;
// `RemoveBackground` colours its image black or white by a stored preference.
#include <memory>

#include "engine/component.h"
#include "engine/object.h"
#include "level/game_services.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

class CaptureBackground : public engine::Component {
 public:
  engine::Ref<engine::Image> backgroundImage;

  void onEnable() override;
  void onDisable() override;
  /// Activates the home's room and its camera again.
  void RestoreGame();
};

class GenerateCapture : public engine::Component {
 public:
  engine::Ref<engine::Image> capture;  ///< shows the frozen picture
  std::shared_ptr<const services::Picture> ss;

  void onEnable() override;  ///< back in use: the frozen picture is let go
  void lateUpdate() override;
};

class BackGroundToCamera : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  void start() override;
};

class RemoveBackground : public engine::Component {
 public:
  int hideBackground = 0;  ///< the preference "hideBackground"
  void start() override;
  void update() override;
};
