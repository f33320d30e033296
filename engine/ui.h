#pragma once
// Interface widgets as data: rect transforms, canvases and the widgets the game
// reads and animates. Nothing is drawn here; a renderer reads these later.
//
// Layout: an overlay canvas's root rect covers the screen with its pivot at the
// screen's centre, so interface world coordinates under it are screen pixels
// (x right, y up from the bottom-left). A RectTransform is a view onto its
// object's Transform: the anchored position is the local position measured from
// the anchor reference point in the parent's rect, so moving the Transform (a
// tween, a punch) moves the anchored position too.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"

namespace engine {

class Camera;

/// Listeners called in the order they were added; ids start at 1. A listener
/// may add or remove listeners: additions wait for the next invoke, removals
/// take effect at once.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int addListener(Listener l) {
    // A place a removal left at the end is taken again: the deque would give
    // its block back and make a new one each time a listener comes and goes.
    if (size_ < listeners_.size())
      listeners_[size_] = {nextId_, std::move(l)};
    else
      listeners_.push_back({nextId_, std::move(l)});
    ++size_;
    return nextId_++;
  }
  /// False when no listener has that id.
  bool removeListener(int id) {
    for (std::size_t i = 0; i < size_; ++i)
      if (listeners_[i].id == id) {
        listeners_[i].id = 0;
        dirty_ = true;
        compact();
        return true;
      }
    return false;
  }
  void removeAllListeners() {
    for (std::size_t i = 0; i < size_; ++i) listeners_[i].id = 0;
    dirty_ = true;
    compact();
  }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < size_; ++i) n += listeners_[i].id != 0;
    return n;
  }

  void invoke(Args... args) {
    ++depth_;
    // A deque keeps the running listener in place while others are added.
    const std::size_t n = size_;
    for (std::size_t i = 0; i < n; ++i)
      if (listeners_[i].id != 0 && listeners_[i].fn) listeners_[i].fn(args...);
    --depth_;
    compact();
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  void compact() {
    if (depth_ > 0 || !dirty_) return;
    const auto live = listeners_.begin() + static_cast<std::ptrdiff_t>(size_);
    const auto kept = std::remove_if(listeners_.begin(), live, [](const Entry& e) { return e.id == 0; });
    // What the removed listeners hold goes with them, as an erase would drop it.
    for (auto it = kept; it != live; ++it) *it = Entry{0, nullptr};
    size_ = static_cast<std::size_t>(kept - listeners_.begin());
    dirty_ = false;
  }
  std::deque<Entry> listeners_;  ///< the first `size_` in use, the rest kept for later additions
  std::size_t size_ = 0;
  int nextId_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

/// An axis-aligned rectangle: `x`, `y` are its minimum corner.
struct Rect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Component {
 public:
  // Anchors and pivot are fractions of the parent's rect and of this rect.
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  /// The size beyond the distance between the anchors, in parent units.
  glm::vec2 sizeDelta{100.f, 100.f};

  /// The pivot's offset from the anchor reference point.
  glm::vec2 anchoredPosition() const;
  void setAnchoredPosition(const glm::vec2& p);

  /// This rect in its own local space (relative to the pivot).
  Rect rect() const;
  /// The lower-left corner's offset from the lower-left anchor.
  glm::vec2 offsetMin() const;
  /// The upper-right corner's offset from the upper-right anchor.
  glm::vec2 offsetMax() const;
  void setOffsetMin(const glm::vec2& v);
  void setOffsetMax(const glm::vec2& v);

  /// The parent's rect in the parent's local space; an empty rect at the
  /// origin when the parent has no RectTransform.
  Rect parentRect() const;

  /// A screen point (pixels from the bottom-left) in the rect's local space.
  /// Without a camera (an overlay canvas) the point is taken as it is; with
  /// one, the camera's ray through it meets the rect's plane. False when the
  /// ray is parallel to or points away from that plane.
  static bool screenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screenPoint,
                                                 const Camera* camera, glm::vec2& localPoint);
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  float planeDistance = 100.f;  ///< world units in front of the camera (camera mode)
  Ref<Camera> worldCamera;      ///< the camera of camera and world modes
  int sortingOrder = 0;

  /// Fits an overlay canvas's RectTransform (added when missing, so add yours
  /// before the canvas) to the device screen: its size, its pivot at the
  /// screen's middle, scale 1. Runs when a root overlay canvas wakes (for a
  /// scene or template, after its builder has set the render mode); call again
  /// after the screen size changes.
  void fitToScreen();
  void awake() override;
};

/// A canvas's touch catcher: a canvas that has one catches presses only while
/// it is enabled (one without catches them always).
class GraphicRaycaster : public Component {};

class CanvasGroup final : public Component {
 public:
  float alpha = 1.f;  ///< multiplies the alpha of every widget below it
  bool interactable = true;
  bool blocksRaycasts = true;
};

/// Base of the drawn widgets.
class Graphic : public Component {
 public:
  Color color = Color::white;
  bool raycastTarget = true;  ///< whether it catches touches
  std::shared_ptr<Material> material;  ///< null draws with the default material
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image final : public Graphic {
 public:
  std::string sprite;  ///< sprite resource name; empty for none
  /// A picture made at run time, drawn over the rect in place of `sprite`;
  /// freed when the last holder lets it go.
  std::shared_ptr<const Picture> picture;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1.
  void setFillAmount(float f);

 private:
  float fillAmount_ = 1.f;
};

class Text final : public Graphic {
 public:
  std::string text;
  bool richText = true;
  int fontSize = 14;  ///< points
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string font;  ///< font resource name
};

/// Base of the widgets a finger can use.
class Selectable : public Component {
 public:
  bool interactable = true;
  /// Interactable, enabled and active, and no enclosing CanvasGroup forbids it.
  bool isInteractable() const;
};

class Button : public Selectable {
 public:
  Event<> onClick;
  /// A press: invokes onClick when the button can be used; false otherwise.
  bool click();
};

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Notifies only when the value changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  /// A press: flips the value when the toggle can be used; false otherwise.
  bool click();

 private:
  bool isOn_ = true;
};

class Slider : public Selectable {
 public:
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  /// The value is clamped again; with max below min it sits at min.
  void setMinValue(float v);
  void setMaxValue(float v);
  bool wholeNumbers = false;

  float value() const { return value_; }
  /// Clamped (and rounded to whole numbers when asked); notifies only on change.
  void setValue(float v);
  void setValueWithoutNotify(float v) { value_ = constrain(v); }
  /// The value as a fraction of the range, 0 when the range is empty.
  float normalizedValue() const;

 private:
  float constrain(float v) const;
  void reclamp();
  float min_ = 0.f;
  float max_ = 1.f;
  float value_ = 0.f;
};

class InputField : public Selectable {
 public:
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  Ref<Text> textComponent;  ///< mirrors the text when set
  Ref<Text> placeholder;    ///< shown by the view while the text is empty

  const std::string& text() const { return text_; }
  /// Cut to the character limit; notifies only on change.
  void setText(std::string t);
  void setTextWithoutNotify(std::string t);
  /// The number of characters kept; 0 for no limit.
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int limit);
  /// Ends an edit: invokes onEndEdit with the text.
  void endEdit();

 private:
  void applyLimit(std::string& t) const;
  void mirror();
  std::string text_;
  int characterLimit_ = 0;
};

class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
    std::string image;  ///< sprite name; empty for none
  };
  Event<int> onValueChanged;
  std::vector<OptionData> options;

  int value() const { return value_; }
  /// Clamped to the options (0 when there are none); notifies only on change.
  void setValue(int v);
  void setValueWithoutNotify(int v) { value_ = constrain(v); }

 private:
  int constrain(int v) const;
  int value_ = 0;
};

}  // namespace engine
