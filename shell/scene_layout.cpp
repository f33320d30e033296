/*
 * Builds and styles interface objects from layouts given in reference pixels. uiScale supplies one
 * factor, which place applies to sizes and offsets and style to font sizes, while anchors stay
 * fractions of the parent. uiObject, panel and label build on these, so a parent has to be placed
 * before its children. The factor is read when an object is built, and existing objects are not
 * laid out again.
 */
#include "shell/scene_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace shell::layout {

float uiScale() {
  const engine::Device& d = engine::device();
  // A 1080x2400 screen gives ratios of 2 and 2.5, so the scale is 2 and the spare height stays
  // free.
  const float scale = std::min(static_cast<float>(d.screenWidth()) / kReferenceScreen.x,
                               static_cast<float>(d.screenHeight()) / kReferenceScreen.y);
  // A scale of 0 would collapse each fixed size to nothing, so 1 is used instead.
  if (!(scale > 0.f)) {
    engine::log().warn("screen {}x{} has no area; the interface is laid out at the reference size", d.screenWidth(),
                       d.screenHeight());
    return 1.f;
  }
  return scale;
}

void place(engine::GameObject& g, const Place& p) {
  engine::RectTransform* rt = g.getComponent<engine::RectTransform>();
  if (!rt) rt = &g.addComponent<engine::RectTransform>();
  const float scale = uiScale();
  rt->anchorMin = p.anchorMin;
  rt->anchorMax = p.anchorMax;
  rt->pivot = p.pivot;
  rt->sizeDelta = p.size * scale;
  // Comes last, because the local position it is turned into depends on the anchors and pivot set
  // above.
  rt->setAnchoredPosition(p.offset * scale);
}

engine::Image& panel(engine::GameObject& g, engine::Color color, Touch touch) {
  engine::Image* image = g.getComponent<engine::Image>();
  if (!image) image = &g.addComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = touch == Touch::Catch;
  return *image;
}

void style(engine::Text& text, const TextStyle& s) {
  // 21 points at a scale of 1.5 make 31.5, rounded to 32; tiny screens still get at least 1.
  text.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.points) * uiScale())));
  text.alignment = s.alignment;
  text.color = s.color;
  text.raycastTarget = false;
}

engine::GameObject& uiObject(engine::World& world, const char* name, engine::GameObject& parent, const Place& at) {
  engine::GameObject& g = world.createObject(name, &parent);
  g.addComponent<engine::RectTransform>();
  place(g, at);
  return g;
}

engine::GameObject& panel(engine::World& world, const char* name, engine::GameObject& parent, const Place& at,
                          engine::Color color, Touch touch) {
  engine::GameObject& g = uiObject(world, name, parent, at);
  panel(g, color, touch);
  return g;
}

engine::Text& label(engine::World& world, const char* name, engine::GameObject& parent, const Place& at,
                    const TextStyle& s) {
  engine::Text& t = uiObject(world, name, parent, at).addComponent<engine::Text>();
  style(t, s);
  return t;
}

void checkBox(engine::Toggle& toggle, engine::GameObject& box, engine::GameObject& mark) {
  place(box, kCheckBoxPlace);
  panel(box, palette::box);
  place(mark, kCheckMarkPlace);
  panel(mark, palette::mark);
  // The listener below hears only later changes, so the mark's first state is set here.
  mark.setActive(toggle.isOn());
  // Holds a Ref and not the reference itself, since the mark may be gone when the toggle changes.
  toggle.onValueChanged.addListener([markRef = engine::Ref<engine::GameObject>(&mark)](bool on) {
    if (engine::GameObject* m = markRef.get()) m->setActive(on);
  });
}

}  // namespace shell::layout
