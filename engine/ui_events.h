#pragma once
// Pointer events for the interface: which widget lies under a screen point,
// and presses that click the button or toggle they began and ended on.
//
// Input creates this service and hands it each frame's pointer changes as soon
// as it has applied them, so every press is sorted (interface or scene) before
// TouchGestures sees it: a press that goes down on the interface starts no
// touch gesture.
//
// A hit is the topmost painted Image or Text whose raycastTarget is on, that
// is enabled on an active object with a RectTransform containing the point,
// under an enabled canvas whose GraphicRaycaster, when it has one, is
// enabled, and below no enabled CanvasGroup that has blocksRaycasts off. A
// transparent widget still catches: an invisible blocker is one.
//
// Painting order, bottom first, as the scene renderer paints:
//   1. overlay canvases over all others; the others by their depth along the
//      main camera, farther first (a camera-mode canvas at its plane distance,
//      a world-space canvas at its position; without a main camera no
//      world-space canvas is painted);
//   2. then by sortingOrder, lower first;
//   3. then in walk order: roots in the order their first active, enabled
//      component was created, each walked depth first; the first enabled
//      canvas met on a path paints its whole subtree (a canvas inside it is
//      part of it);
//   4. inside a canvas an object paints before its children, children in
//      child order, and an object's Text over its Image.
// Overlay and camera-mode canvases are laid out in screen pixels; a
// world-space canvas is seen through the main camera.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <glm/glm.hpp>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

class UiEvents : public Service {
  struct PaintedCanvas {
    Canvas* canvas;
    int layer;    ///< 1 for overlays, painted over layer 0
    float depth;  ///< along the main camera; farther paints first
    int sortingOrder;
    std::size_t walked;  ///< place in the walk order
  };


 public:
  explicit UiEvents(World& world);

  /// The topmost widget catching touches at a screen point (pixels from the
  /// bottom-left); null when the point lies on no interface element.
  Graphic* raycast(const glm::vec2& screenPos) const;
  /// The canvases that paint, bottom first; the list is kept until the next call.
  const std::vector<Canvas*>& canvasesInPaintOrder() const;

  /// The pointer, where its last press, move or release put it, lies on an
  /// interface element now.
  bool isPointerOverGameObject() const;
  /// The object the current touch went down on; null between touches and
  /// for a touch that began off the interface.
  GameObject* pressedObject() const { return pressedObject_.get(); }
  /// The button or toggle the current touch clicks when released on it.
  Selectable* currentPressed() const { return pressed_.get(); }
  /// The pointer event at this index of Input::pointerEventsThisFrame() is a
  /// press that went down on the interface.
  bool pressCaught(std::size_t eventIndex) const { return eventIndex < caught_.size() && caught_[eventIndex] != 0; }

  /// A frame's pointer changes, in order; Input calls it every frame.
  void handle(const std::vector<Input::PointerEvent>& events);
  /// A canvas joins the hit test; each canvas does so when it wakes.
  void addCanvas(Canvas& canvas);

  /// The input field the last press went down on; typed text goes to it.
  /// A press anywhere else takes the focus away.
  InputField* focusedField() const;
  /// Typed text (UTF-8) appended to the focused field, within its limit.
  void typeText(std::string_view utf8);
  /// The focused field's last character removed.
  void eraseBack();
  /// The focused field's edit ended (its end-of-edit event), focus kept.
  void submit();

 private:
  void press(const glm::vec2& at, std::size_t index);
  void release(const glm::vec2& at);

  World& world_;
  mutable std::vector<Ref<Canvas>> canvases_;  ///< every canvas that woke; dead ones are dropped
  // The paint order's working lists, reused by every press.
  struct Scratch {
    struct Walked {
      Canvas* canvas;
      GameObject* root;
      std::size_t pathBegin;  ///< child indices from the root in `path`: walk order within it
      std::size_t pathEnd;
      std::size_t rootRank;
    };
    std::vector<Walked> live;
    std::vector<std::size_t> path;
    std::vector<GameObject*> roots;
    std::vector<GameObject*> ranked;
    std::vector<PaintedCanvas> painted;
    std::vector<Canvas*> order;
  };
  mutable Scratch scratch_;
  std::vector<std::uint8_t> caught_;
  Ref<GameObject> pressedObject_;
  Ref<Selectable> pressed_;
  Ref<InputField> focused_;
  glm::vec2 lastPosition_{0.f};
  bool hasPosition_ = false;
};

}  // namespace engine
