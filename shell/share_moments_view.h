#pragma once
// ShareMomentsView: the home's photo window. A paid photo task (or the
// developer panel) frames a person, the cat, a room or a prop with the home
// camera, flashes, cuts the framed picture out of the drawn frame and lets the
// player share it; closing gives the home back and reports to the home state
// machine. The home camera, the rooms and the home's sounds live in later
// folders: the window reaches them through `PhotoStage`, which the home scene
// builder installs.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "level/game_services.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class UIController;

/// What a photo moment needs of the home; the silent default glides at once
/// and knows no prop.
class PhotoStage {
 public:
  virtual ~PhotoStage() = default;
  /// Where the home camera stands now.
  virtual glm::vec3 cameraPosition() const { return glm::vec3(0.f); }
  /// Glides the home camera to (x, y) and runs `done` once it is there.
  virtual void CenterCamera(const glm::vec2&, std::function<void()> done) {
    if (done) done();
  }
  virtual void ZoomCamera(float /*size*/, float /*seconds*/) {}
  virtual void RestartCameraSize() {}
  virtual void AllowUserCameraInteraction(bool) {}
  /// The pinch zoom's smallest size.
  virtual float zoomMin() const { return 5.f; }
  /// A prop of the rooms by id; none when no such prop is in the scene.
  virtual std::optional<glm::vec3> propPosition(int /*propID*/) const { return std::nullopt; }
  /// A home clip by name.
  virtual void PlaySound(std::string_view /*clip*/, float /*volume*/) {}
};

class ShareMomentsView : public engine::Component {
 public:
  static constexpr const char* kShareText = "¡Acompañame en esta aventura!";
  /// Seconds the camera's glide may take before the moment goes on without it.
  static constexpr float kCenterTimeout = 3.f;

  engine::Ref<engine::Image> panelSnapshot;  ///< the flash
  engine::Ref<engine::GameObject> photographyContent;
  engine::Ref<engine::RectTransform> panelPhoto;  ///< the photo frame
  engine::Ref<engine::Image> previewPhoto;
  engine::Ref<engine::GameObject> backgroundView, btnShare, btnCloseWindow;
  engine::Ref<engine::Text> textButton;
  engine::Ref<engine::RectTransform> principalRectTransform;
  engine::Ref<UIController> uiController;

  float cameraFocusSize = 4.f;
  glm::vec3 posTargetPhoto{0.f};
  std::string typePicture;
  bool isTesting = false;
  services::Picture tempTexture2D;  ///< the framed picture; empty when none
  std::unique_ptr<PhotoStage> stage = std::make_unique<PhotoStage>();

  /// Where a room's photo is taken from; (0, 0) for a room without one.
  static glm::vec2 roomPhotoPoint(int roomID);

  void start() override;
  /// Starts a photo moment of target kind `typeTarget` (4 person, 5 cat, 6
  /// room, 7 prop). Refused, with a log line, while another one runs.
  void ShareMoment(int typeTarget, int targetId, bool testing);
  void SharePhoto();
  /// Ends the moment: the home back, the camera's zoom restored and the
  /// closing reported. Only the first call of a moment acts.
  void CloseWindow(bool playButtonSound);
  /// The share button's text.
  void UpdatetextView();
  /// A moment is under way (from `ShareMoment` to `CloseWindow`).
  bool running() const { return running_; }
  /// The framed picture is shown and may be shared.
  bool framed() const { return !tempTexture2D.empty(); }

 private:
  void setTarget(int typeTarget, int targetId);
  engine::Routine moment();
  engine::Routine framing();
  void flash();
  /// A failed read of the frame: logged, and the moment ends as a close does.
  void abandon(std::string_view what);
  bool running_ = false;
  bool centred_ = false;
  services::Picture snapshot_;
  std::optional<engine::Color> previewTint_;  ///< the preview's colour before it showed a still
};
