#pragma once
// The pointer (one finger, or the mouse's first button) and the Back key, fed
// by a window, a test or a script, and the touch gestures built on them.
//
// Calls to Input are queued and applied, in call order, at the next frame's
// earlyUpdate, so every component of a frame sees the same state; the "this
// frame" queries hold for exactly that frame. Screen positions are pixels from
// the bottom-left corner, as the main camera reads them.
//
// Input creates the UiEvents service and hands it each frame's pointer
// changes right after applying them; TouchGestures starts no touch for a
// press that went down on the interface.
#include <functional>
#include <string_view>
#include <glm/glm.hpp>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

class GameObject;
class Physics;
class TouchGestures;
class UiEvents;

class Input : public Service {
 public:
  enum class PointerPhase { Down, Move, Up };
  struct PointerEvent {
    PointerPhase phase;
    glm::vec2 position;
  };

  explicit Input(World& world);

  void touchDown(const glm::vec2& screenPos);
  /// Without a touch it only moves the pointer (a hovering mouse).
  void touchMove(const glm::vec2& screenPos);
  void touchUp(const glm::vec2& screenPos);
  void pressBack();
  void releaseBack();
  /// Keyboard text for the focused input field: typed (UTF-8), erased, submitted.
  void typeText(std::string_view utf8);
  void eraseBack();
  void submitText();

  bool backDown() const { return backDown_; }  ///< pressed this frame
  bool backUp() const { return backUp_; }      ///< released this frame
  bool touching() const { return touching_; }
  glm::vec2 pointerPosition() const { return position_; }
  bool pointerDownThisFrame() const { return pointerDown_; }
  bool pointerUpThisFrame() const { return pointerUp_; }
  /// The pointer changes applied this frame, in order; a touch-down during a
  /// touch shows as a move and a stray touch-up is dropped.
  const std::vector<PointerEvent>& pointerEventsThisFrame() const { return applied_; }

  void earlyUpdate() override;

 private:
  enum class Kind { Down, Move, Up, BackPress, BackRelease };
  struct Queued {
    Kind kind;
    glm::vec2 position;
  };
  void enqueue(Kind kind, const glm::vec2& position, const char* what);

  UiEvents& ui_;
  std::vector<Queued> queue_;
  std::vector<PointerEvent> applied_;
  glm::vec2 position_{0.f};
  bool touching_ = false;
  bool backHeld_ = false;
  bool backDown_ = false;
  bool backUp_ = false;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
};

enum class GestureEvent { TouchHeld, TouchUp, DragStart, Drag, DragEnd };

struct TouchSettings {
  /// Off (the default): pickedObject() casts a fresh ray from the main camera
  /// at every call. On: the record casts once per frame, before that frame's
  /// events, and pickedObject() answers that cast. Either way an object set
  /// with setPickedObject() is the answer until that event's dispatch ends.
  bool autoUpdatePickedObject = false;
  float dragThreshold = 20.f;  ///< pixels from the touch-down point a finger must pass to start a drag
};

/// The touch handed to gesture handlers; valid during the dispatch.
class Gesture {
 public:
  int fingerIndex = 0;
  glm::vec2 position{0.f};
  glm::vec2 startPosition{0.f};
  glm::vec2 deltaPosition{0.f};  ///< movement since the previous frame of this touch
  glm::vec2 swipeVector{0.f};    ///< position - startPosition
  float actionTime = 0.f;        ///< unscaled seconds since the finger went down

  /// The object under the finger now (see TouchSettings); null when nothing
  /// is hit or there is no main camera.
  GameObject* pickedObject() const;
  /// The answer of pickedObject() for the handlers after this one (null
  /// included) in the current dispatch.
  void setPickedObject(GameObject* obj);

 private:
  friend class TouchGestures;
  const TouchGestures* owner_ = nullptr;
  Ref<GameObject> replaced_;
  bool isReplaced_ = false;
  Ref<GameObject> framePick_;
};

/// Global touch events; handlers of one event run in subscription order.
/// Per frame of a touch: TouchHeld (every frame the finger is down, including
/// the first, and once for a touch that starts and ends between two frames),
/// then DragStart when the finger first lies beyond the drag threshold, or
/// Drag on a later frame in which it moved, and on release DragEnd (after a
/// drag) then TouchUp.
class TouchGestures : public Service {
 public:
  using Handler = std::function<void(Gesture&)>;

  explicit TouchGestures(World& world);

  TouchSettings settings;

  /// Returns an id for unsubscribe. With an owner the subscription ends once
  /// the owner is gone. Subscribed during a dispatch, it is first called by
  /// the next one.
  int subscribe(GestureEvent event, Handler handler, Object* owner = nullptr);
  /// Safe during a dispatch, the running handler's own id included.
  void unsubscribe(int id);

  /// The object whose collider a ray from the main camera through a screen
  /// point hits first; null without a main camera.
  GameObject* pick(const glm::vec2& screenPos) const;
  bool touchActive() const { return active_; }
  bool dragging() const { return dragging_; }

  void earlyUpdate() override;

 private:
  struct Subscription {
    int id;
    GestureEvent event;
    Handler handler;
    Ref<Object> owner;
    bool hasOwner;
    bool alive;
  };
  void begin(const glm::vec2& position);
  void runFrame(bool released);
  void dispatch(GestureEvent event);
  void compact();

  World& world_;
  Input& input_;
  UiEvents& ui_;
  Physics& physics_;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> pending_;  ///< subscribed during a dispatch
  int nextId_ = 1;
  int dispatchDepth_ = 0;
  bool hasDead_ = false;

  Gesture gesture_;
  bool active_ = false;
  bool began_ = false;  ///< the touch went down this frame
  bool dragging_ = false;
  glm::vec2 position_{0.f};
  glm::vec2 startPosition_{0.f};
  glm::vec2 lastFramePosition_{0.f};
  float startTime_ = 0.f;
};

}  // namespace engine
