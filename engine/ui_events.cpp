/*
 * Turns pointer events into button and toggle clicks and into the text focus of input fields.
 * handle() sends each Down to press() and each Up to release(), and both ask raycast() for the
 * widget under the point; raycast() takes the canvases in paint order from the top and searches
 * each one's subtree. press() stores what was hit in Refs, release() clicks only when it resolves
 * to the same widget, and typeText(), eraseBack() and submit() act on the field the last press
 * left in focused_. The scratch lists are shared by every raycast, so a new call overwrites the
 * previous result.
 */
#include "engine/ui_events.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"

namespace engine {

namespace {


const Camera* cameraOf(const Canvas& canvas, const World& world) {
  return canvas.renderMode == RenderMode::WorldSpace ? Camera::main(world) : nullptr;
}

bool onRect(const GameObject& obj, const glm::vec2& screenPos, const Camera* camera) {
  const auto* rt = obj.getComponent<RectTransform>();
  if (!rt) return false;
  glm::vec2 local;
  if (!RectTransform::screenPointToLocalPointInRectangle(*rt, screenPos, camera, local)) return false;
  // A rect scaled to nothing maps every point to a non-finite one.
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
  return rt->rect().contains(local);
}

template <class T>
Graphic* target(const GameObject& obj) {
  auto* g = obj.getComponent<T>();
  return g && g->enabled() && g->raycastTarget ? g : nullptr;
}

// Walks the subtree top first: later children before earlier ones, children
// before their parent.
Graphic* hitIn(const GameObject& obj, const glm::vec2& screenPos, const Camera* camera) {
  if (!obj.activeInHierarchy() || obj.isDestroying()) return nullptr;
  // The group cuts off the whole subtree, so a nested group with blocksRaycasts on cannot bring
  // its widgets back.
  if (const auto* group = obj.getComponent<CanvasGroup>(); group && group->enabled() && !group->blocksRaycasts)
    return nullptr;
  // Children are tried even when the point misses this object's own rect, since a child may stick
  // out of its parent.
  const std::vector<GameObject*>& children = obj.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Graphic* g = hitIn(**it, screenPos, camera)) return g;
  Graphic* text = target<Text>(obj);
  Graphic* image = target<Image>(obj);
  if ((text || image) && onRect(obj, screenPos, camera)) return text ? text : image;
  return nullptr;
}

// The button or toggle a press on this object goes to.
Selectable* clickableFor(GameObject* obj) {
  // The nearest active one wins on the way up: a hit on a button's label Text resolves to the
  // Button above it. A disabled one is passed over and an ancestor may take the press.
  for (GameObject* g = obj; g; g = g->parent()) {
    if (Selectable* s = g->getComponentWhere<Selectable>([](Selectable& s) {
          return s.isActiveAndEnabled() && (dynamic_cast<Button*>(&s) || dynamic_cast<Toggle*>(&s));
        }))
      return s;
  }
  return nullptr;
}

// The input field a press on this object edits.
InputField* fieldFor(GameObject* obj) {
  for (GameObject* g = obj; g; g = g->parent())
    if (InputField* f = g->getComponentWhere<InputField>([](InputField& f) { return f.isActiveAndEnabled(); }))
      return f;
  return nullptr;
}

}  // namespace

UiEvents::UiEvents(World& world) : world_(world) { caught_.reserve(8); }

void UiEvents::addCanvas(Canvas& canvas) { canvases_.emplace_back(&canvas); }

const std::vector<Canvas*>& UiEvents::canvasesInPaintOrder() const {
  // Only the canvases that registered are looked at: walking every object for
  // them costs a type test per component on each press. Every list is a
  // member reused from press to press.
  Scratch& s = scratch_;
  s.live.clear();
  s.path.clear();
  s.roots.clear();
  s.ranked.clear();
  s.painted.clear();
  s.order.clear();
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    GameObject* obj = &c->gameObject();
    if (!c->enabled() || !obj->activeInHierarchy() || obj->isDestroying()) continue;
    // The root starts as the object itself, so a canvas without a parent keeps an empty path.
    Scratch::Walked w{c, obj, s.path.size(), 0, 0};
    bool inner = false;
    for (GameObject* g = obj; g->parent() && !inner; g = g->parent()) {
      GameObject* parent = g->parent();
      const auto* outer = parent->getComponent<Canvas>();
      // A disabled outer canvas does not paint, so it leaves this one to stand on its own.
      inner = parent->isDestroying() || (outer && outer->enabled());
      const std::vector<GameObject*>& siblings = parent->children();
      s.path.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), g) - siblings.begin()));
      w.root = parent;
    }
    if (inner) {  // painted with the canvas above it
      // Drops the indices this climb pushed, so the next canvas's range starts at the right place.
      s.path.resize(w.pathBegin);
      continue;
    }
    w.pathEnd = s.path.size();
    // The climb gathers indices from the canvas up; the sort needs them from the root down. Child
    // 2 of the root's child 0 is gathered as 2, 0 and becomes 0, 2.
    std::reverse(s.path.begin() + static_cast<std::ptrdiff_t>(w.pathBegin), s.path.end());
    if (std::find(s.roots.begin(), s.roots.end(), w.root) == s.roots.end()) s.roots.push_back(w.root);
    s.live.push_back(w);
  }
  if (s.live.empty()) return s.order;

  // Roots in the order their first active, enabled component was made.
  world_.forEachObjectOfType<Component>([&](Component& c) {
    // Later components cannot change the order once every root has its rank, so the walk ends
    // early.
    if (s.ranked.size() == s.roots.size()) return false;
    GameObject* root = &c.gameObject();
    while (root->parent()) root = root->parent();
    if (std::find(s.roots.begin(), s.roots.end(), root) != s.roots.end() &&
        std::find(s.ranked.begin(), s.ranked.end(), root) == s.ranked.end())
      s.ranked.push_back(root);
    return true;
  });
  for (Scratch::Walked& w : s.live)
    w.rootRank = static_cast<std::size_t>(std::find(s.ranked.begin(), s.ranked.end(), w.root) - s.ranked.begin());
  const std::vector<std::size_t>& path = s.path;
  std::sort(s.live.begin(), s.live.end(), [&path](const Scratch::Walked& a, const Scratch::Walked& b) {
    if (a.rootRank != b.rootRank) return a.rootRank < b.rootRank;
    const auto p = path.begin();
    // Compares child indices level by level, which is depth-first order: 0, 2 comes before 1.
    return std::lexicographical_compare(p + static_cast<std::ptrdiff_t>(a.pathBegin),
                                        p + static_cast<std::ptrdiff_t>(a.pathEnd),
                                        p + static_cast<std::ptrdiff_t>(b.pathBegin),
                                        p + static_cast<std::ptrdiff_t>(b.pathEnd));
  });

  const Camera* camera = Camera::main(world_);
  for (const Scratch::Walked& w : s.live) {
    Canvas* c = w.canvas;
    const std::size_t walked = s.painted.size();  // keeps the walk order among equals
    switch (c->renderMode) {
      case RenderMode::ScreenSpaceOverlay:
        s.painted.push_back({c, 1, 0.f, c->sortingOrder, walked});
        break;
      case RenderMode::ScreenSpaceCamera:
        s.painted.push_back({c, 0, c->planeDistance, c->sortingOrder, walked});
        break;
      case RenderMode::WorldSpace:
        if (camera)
          s.painted.push_back(
              {c, 0, camera->worldToScreenPoint(c->transform().position()).z, c->sortingOrder, walked});
        break;
    }
  }
  // A plain sort with the walk order last: a stable sort would take a buffer.
  std::sort(s.painted.begin(), s.painted.end(), [](const PaintedCanvas& a, const PaintedCanvas& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    // Greater depth goes first: of two canvases at 10 and 5, the one at 5 paints later and so lies
    // on top.
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.walked < b.walked;
  });
  for (const PaintedCanvas& p : s.painted) s.order.push_back(p.canvas);
  return s.order;
}

Graphic* UiEvents::raycast(const glm::vec2& screenPos) const {
  const std::vector<Canvas*>& canvases = canvasesInPaintOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const GameObject& root = (*it)->gameObject();
    if (const auto* r = root.getComponent<GraphicRaycaster>(); r && !r->enabled()) continue;
    if (Graphic* g = hitIn(root, screenPos, cameraOf(**it, world_))) return g;
  }
  return nullptr;
}

bool UiEvents::isPointerOverGameObject() const { return hasPosition_ && raycast(lastPosition_) != nullptr; }

void UiEvents::press(const glm::vec2& at, std::size_t index) {
  Graphic* hit = raycast(at);
  // A press off the interface clears all three Refs, which also takes the focus from the field.
  pressedObject_.reset(hit ? &hit->gameObject() : nullptr);
  pressed_.reset(hit ? clickableFor(&hit->gameObject()) : nullptr);
  focused_.reset(hit ? fieldFor(&hit->gameObject()) : nullptr);
  caught_[index] = hit != nullptr;
}

InputField* UiEvents::focusedField() const {
  InputField* f = focused_.get();
  return f && f->isInteractable() ? f : nullptr;
}

void UiEvents::typeText(std::string_view utf8) {
  if (InputField* f = focusedField(); f && !utf8.empty()) f->setText(f->text() + std::string(utf8));
}

void UiEvents::eraseBack() {
  InputField* f = focusedField();
  if (!f || f->text().empty()) return;
  std::string t = f->text();
  // Back over the continuation bytes to the character's first byte.
  std::size_t end = t.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) --end;
  // For "aé", bytes 61 C3 A9, end starts at 2, steps back over A9 to 1, and the erase leaves "a".
  t.erase(end);
  f->setText(std::move(t));
}

void UiEvents::submit() {
  if (InputField* f = focusedField()) f->endEdit();
}

void UiEvents::release(const glm::vec2& at) {
  // Taken before the Refs are cleared, so a click handler already sees no touch in progress. Null
  // when the press missed or the widget has since been destroyed.
  Selectable* pressed = pressed_.get();
  pressedObject_.reset();
  pressed_.reset();
  if (!pressed) return;
  Graphic* hit = raycast(at);
  // Both ends are resolved through clickableFor(), so going down on a button's label and up on its
  // background still clicks.
  if (!hit || clickableFor(&hit->gameObject()) != pressed) return;
  if (auto* button = dynamic_cast<Button*>(pressed))
    button->click();
  else if (auto* toggle = dynamic_cast<Toggle*>(pressed))
    toggle->click();
}

void UiEvents::handle(const std::vector<Input::PointerEvent>& events) {
  // Sized before any press() writes to it, and zeroed so last frame's presses do not count.
  caught_.assign(events.size(), 0);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Input::PointerEvent& e = events[i];
    lastPosition_ = e.position;
    hasPosition_ = true;
    switch (e.phase) {
      case Input::PointerPhase::Down:
        press(e.position, i);
        break;
      // A drag off the widget keeps pressed_, so coming back before the release still clicks.
      case Input::PointerPhase::Move:
        break;
      case Input::PointerPhase::Up:
        release(e.position);
        break;
    }
  }
}

}  // namespace engine
