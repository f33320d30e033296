#pragma once
// Fingers: the second touch layer, for gestures of several fingers. A window
// (or a test, or a script) feeds touch points by id and the mouse wheel; the
// mouse pointer of Input counts as one finger while no touch point is down.
//
// Feeds are queued and applied at the next frame's earlyUpdate, after Input's,
// so every component of a frame sees the same fingers. Screen positions are
// pixels from the bottom-left corner, as the main camera reads them.
#include <glm/glm.hpp>
#include <vector>

#include "engine/world.h"

namespace engine {

class Camera;
class Input;
class UiEvents;

struct Finger {
  int index = 0;  ///< the feed's id; kMouse for the pointer
  glm::vec2 screenPosition{0.f};
  glm::vec2 lastScreenPosition{0.f};  ///< in the previous frame
  glm::vec2 startScreenPosition{0.f};
  bool set = false;      ///< down now
  bool lastSet = false;  ///< down in the previous frame
  bool startedOverGui = false;
  bool isOverGui = false;
  float age = 0.f;    ///< unscaled seconds since it went down
  int tapCount = 0;   ///< taps in a row, counted when a tap ends
  bool tap = false;   ///< it ended as a tap this frame

  bool down() const { return set && !lastSet; }
  bool up() const { return !set && lastSet; }
};

struct FingerSettings {
  float tapThreshold = 0.25f;   ///< seconds a finger may stay down and still tap
  float swipeThreshold = 25.f;  ///< pixels a tapping finger may move
  float multiTapGap = 0.35f;    ///< seconds between taps that count as one series
};

class Fingers : public Service {
 public:
  static constexpr int kMouse = -1;

  explicit Fingers(World& world);

  FingerSettings settings;

  void fingerDown(int id, const glm::vec2& screenPos);
  void fingerMove(int id, const glm::vec2& screenPos);
  void fingerUp(int id, const glm::vec2& screenPos);
  /// Mouse-wheel steps (positive away from the user).
  void wheel(float steps);

  /// The fingers down now or released this frame, passing the filter; with
  /// `requiredCount` above 0 empty unless exactly that many are down. The
  /// list is reused by the next call.
  const std::vector<const Finger*>& get(bool ignoreStartedOverGui, bool ignoreIsOverGui, int requiredCount = 0);
  /// Fingers that ended as taps this frame.
  const std::vector<Finger>& tapsThisFrame() const { return taps_; }
  float wheelThisFrame() const { return wheel_; }

  /// The average screen position now and in the previous frame; (0, 0) for no fingers.
  static glm::vec2 screenCenter(const std::vector<const Finger*>& fingers);
  static glm::vec2 lastScreenCenter(const std::vector<const Finger*>& fingers);
  /// The fingers' spread in the previous frame over their spread now (1 for
  /// fewer than two fingers or a zero spread), times the wheel's part: each
  /// wheel step away shrinks it by `wheelSensitivity`.
  float pinchRatio(const std::vector<const Finger*>& fingers, float wheelSensitivity) const;
  /// The world movement that matches a screen movement for an orthographic
  /// camera (in its view plane); zero without a camera.
  static glm::vec3 worldDelta(const Camera* camera, const glm::vec2& lastScreen, const glm::vec2& screen);

  void earlyUpdate() override;

 private:
  enum class Kind { Down, Move, Up };
  struct Queued {
    Kind kind;
    int id;
    glm::vec2 position;
  };
  Finger* find(int id);
  void press(int id, const glm::vec2& position);
  void release(Finger& f);
  void mirrorPointer();

  World& world_;
  Input& input_;
  UiEvents& ui_;
  std::vector<Queued> queue_;
  std::vector<Finger> fingers_;
  std::vector<const Finger*> filtered_;
  std::vector<Finger> taps_;
  float pendingWheel_ = 0.f;
  float wheel_ = 0.f;
  float lastTapTime_ = -1e9f;
  glm::vec2 lastTapPosition_{0.f};
  int lastTapCount_ = 0;
};

}  // namespace engine
