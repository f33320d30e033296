/*
 * Computes rect layout on demand from anchors, pivot, sizeDelta and the Transform, and applies the
 * value rules of the interactive widgets. No rect is cached: position queries ask the parent for
 * its rect, which may ask its own parent in turn. The notifying setters share one order: constrain
 * the input, return if nothing changed, store, then invoke the event, so listeners read the new
 * value and setting it again from a listener stops there. Clicks first pass the interactability
 * check, which looks up through the parents.
 */
#include "engine/ui.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/transform.h"
#include "engine/ui_events.h"

namespace engine {

// --- RectTransform ----------------------------------------------------------------

Rect RectTransform::parentRect() const {
  const GameObject* p = gameObject().parent();
  // Looks at the direct parent alone: a plain object in between yields the empty rect, even if a
  // RectTransform sits higher up.
  const RectTransform* prt = p ? p->getComponent<RectTransform>() : nullptr;
  return prt ? prt->rect() : Rect{};
}

Rect RectTransform::rect() const {
  // Anchors that meet leave the size to sizeDelta (a zero one keeps the sign
  // the parent's would give it): the parents need not be asked.
  const bool ownSize = anchorMax == anchorMin && sizeDelta.x != 0.f && sizeDelta.y != 0.f;
  const glm::vec2 size = ownSize ? sizeDelta : (anchorMax - anchorMin) * parentRect().size() + sizeDelta;
  // Local space has its origin at the pivot, so a 100 by 100 rect with pivot 0.5 starts at (-50,
  // -50).
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

namespace {

// Where the pivot sits, in the parent's local space, when the anchored position is 0.
glm::vec2 anchorReference(const RectTransform& rt) {
  const Rect pr = rt.parentRect();
  const glm::vec2 lo = pr.min() + rt.anchorMin * pr.size();
  const glm::vec2 hi = pr.min() + rt.anchorMax * pr.size();
  // The pivot also picks the point between stretched anchors: with a parent spanning -50 to 50,
  // anchors 0 and 1 and pivot 0.5, the reference is 0.
  return lo + (hi - lo) * rt.pivot;
}

}  // namespace

glm::vec2 RectTransform::anchoredPosition() const {
  return glm::vec2(transform().localPosition()) - anchorReference(*this);
}

void RectTransform::setAnchoredPosition(const glm::vec2& p) {
  const glm::vec2 local = anchorReference(*this) + p;
  transform().setLocalPosition({local.x, local.y, transform().localPosition().z});
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }

glm::vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (glm::vec2(1.f) - pivot); }

// Moves the lower-left corner while the upper-right stays put: the size shrinks by delta and the
// pivot moves by its share. With pivot 0.5, size 100 and anchored position 0, setting -30 gives
// delta 20, position 10 and size 80, so the upper edge stays at 50. The delta must be taken before
// sizeDelta changes, as offsetMin() reads it.
void RectTransform::setOffsetMin(const glm::vec2& v) {
  const glm::vec2 delta = v - offsetMin();
  const glm::vec2 anchored = anchoredPosition() + delta * (glm::vec2(1.f) - pivot);
  sizeDelta -= delta;
  setAnchoredPosition(anchored);
}

void RectTransform::setOffsetMax(const glm::vec2& v) {
  const glm::vec2 delta = v - offsetMax();
  const glm::vec2 anchored = anchoredPosition() + delta * pivot;
  sizeDelta += delta;
  setAnchoredPosition(anchored);
}

bool RectTransform::screenPointToLocalPointInRectangle(const RectTransform& rt, const glm::vec2& screenPoint,
                                                       const Camera* camera, glm::vec2& localPoint) {
  const Transform& t = rt.transform();
  const glm::vec3 planePoint = t.position();
  const glm::vec3 normal = t.forward();
  // Without a camera the ray runs along z from the screen pixel, so screen and world x, y
  // coincide.
  glm::vec3 origin{screenPoint, 0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
  if (camera) {
    const Ray ray = camera->screenPointToRay(screenPoint);
    origin = ray.origin;
    direction = ray.direction;
  }
  const float denom = glm::dot(direction, normal);
  // localPoint is left untouched on each false return.
  if (std::fabs(denom) < 1e-6f) return false;
  const float along = glm::dot(planePoint - origin, normal) / denom;
  // An overlay maps the screen straight onto the canvas, in front or behind.
  if (camera && along < 0.f) return false;
  localPoint = glm::vec2(t.inverseTransformPoint(origin + direction * along));
  return true;
}

// --- Canvas -----------------------------------------------------------------------

void Canvas::awake() {
  world().service<UiEvents>().addCanvas(*this);
  if (renderMode == RenderMode::ScreenSpaceOverlay && !gameObject().parent()) fitToScreen();
}

void Canvas::fitToScreen() {
  if (renderMode != RenderMode::ScreenSpaceOverlay) {
    log().warn("canvas '{}' is not an overlay; it is not fitted to the screen", name());
    return;
  }
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) rt = &gameObject().addComponent<RectTransform>();
  const glm::vec2 screen{static_cast<float>(device().screenWidth()), static_cast<float>(device().screenHeight())};
  // Meeting anchors make the size equal sizeDelta, whatever the parent.
  rt->anchorMin = rt->anchorMax = glm::vec2(0.f);
  rt->pivot = glm::vec2(0.5f);
  rt->sizeDelta = screen;
  // On a 1920 by 1080 screen the pivot goes to (960, 540), which puts the lower-left corner at the
  // world origin.
  transform().setPosition({screen * 0.5f, 0.f});
  transform().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  transform().setLocalScale(glm::vec3(1.f));
}

// --- widgets ----------------------------------------------------------------------

void Image::setFillAmount(float f) { fillAmount_ = clamp(f, 0.f, 1.f); }

bool Selectable::isInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // The walk starts at the widget's own object, so a group beside it counts too; disabled groups
  // are passed over.
  for (const GameObject* g = &gameObject(); g; g = g->parent())
    if (const auto* group = g->getComponent<CanvasGroup>(); group && group->enabled() && !group->interactable)
      return false;
  return true;
}

bool Button::click() {
  if (!isInteractable()) return false;
  onClick.invoke();
  return true;
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.invoke(on);
}

bool Toggle::click() {
  if (!isInteractable()) return false;
  setIsOn(!isOn_);
  return true;
}

float Slider::constrain(float v) const {
  // NaN compares unequal to everything, so it would defeat the change test in setValue();
  // returning the current value makes the call a no-op.
  if (std::isnan(v)) {
    log().warn("slider '{}' given NaN; kept at {}", name(), value_);
    return value_;
  }
  v = clamp(v, min_, max_);
  return wholeNumbers ? round(v) : v;
}

// Going through setValue() notifies listeners when a new range moves the value, such as 0.8 under
// a new maximum of 0.5.
void Slider::reclamp() { setValue(value_); }

void Slider::setMinValue(float v) {
  min_ = v;
  reclamp();
}

void Slider::setMaxValue(float v) {
  max_ = v;
  reclamp();
}

void Slider::setValue(float v) {
  const float c = constrain(v);
  if (c == value_) return;
  value_ = c;
  onValueChanged.invoke(c);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }

void InputField::applyLimit(std::string& t) const {
  if (characterLimit_ <= 0) return;
  // Counts characters, not bytes: a UTF-8 continuation byte starts none.
  int count = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if ((static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) continue;
    if (count == characterLimit_) {
      // Cuts where the first surplus character begins, so no multi-byte character is split: with
      // limit 2, "aéb" is cut at byte 3, leaving "aé".
      t.resize(i);
      return;
    }
    ++count;
  }
}

void InputField::mirror() {
  if (Text* view = textComponent.get()) view->text = text_;
}

void InputField::setText(std::string t) {
  applyLimit(t);
  if (t == text_) return;
  text_ = std::move(t);
  mirror();
  onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string t) {
  applyLimit(t);
  text_ = std::move(t);
  mirror();
}

void InputField::setCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // Trims a copy, because setText() must still see the old text_ to detect the change and notify.
  std::string t = text_;
  applyLimit(t);
  setText(std::move(t));
}

void InputField::endEdit() { onEndEdit.invoke(text_); }

int Dropdown::constrain(int v) const {
  // Without this, the upper bound below would be -1.
  if (options.empty()) return 0;
  return clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int v) {
  const int c = constrain(v);
  if (c == value_) return;
  value_ = c;
  onValueChanged.invoke(c);
}

}  // namespace engine
