/*
 * Gives the level HUD's existing widgets their places, sizes, colours and simple drawn glyphs. One
 * scale is worked out from the screen against a 540 by 960 reference and passed in a small helper
 * object to a function for each part of the HUD; a last walk over the tree decides what catches
 * touches. Parents are laid out before the children that measure them, and missing widgets are
 * mostly skipped. Glyphs, badges and slider views are created on each run, so the layout belongs
 * to one run per HUD. Two components keep slider fills and goal rows current afterwards, frame by
 * frame.
 */
#include "hud/level_hud_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "economy/booster_store.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/skeleton.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "hud/level_complete_anim.h"
#include "hud/tiger_control.h"
#include "level/game_control.h"
#include "level/hint.h"
#include "shell/play_game_view.h"
#include "shell/window_animation.h"

// Runs late in the frame and copies the slider's normalized value to the fill, so code that
// changes the slider need not know about the picture. With `onlyWithCharacters` off, the parts'
// active state is left alone.
void SliderFill::lateUpdate() {
  const engine::Slider* s = slider.get();
  if (engine::Image* f = fill.get(); f && s) f->setFillAmount(s->normalizedValue());
  if (!onlyWithCharacters) return;
  const GameControl* gc = GameControl::Instance();
  // No game control counts as no characters, so the bar's parts are hidden. The objects are
  // switched only when their state differs from the wanted one.
  const bool on = gc && gc->numChars > 0;
  for (const auto& p : parts)
    if (engine::GameObject* g = p.get(); g && g->activeSelf() != on) g->setActive(on);
}

// Centres the visible goals in a row whose slots are sized for the whole goal array. With four
// slots and two goals showing, `middle` is 0.5 and the goals stand at 0.375 and 0.625 of the
// width. With every slot in use the result equals the places that goalPanel gave them. The first
// pass counts and the second places, since the middle depends on the full count.
void GoalRow::lateUpdate() {
  const HintsManager* panel = gameObject().getComponent<HintsManager>();
  if (!panel || panel->m_hintsArray.empty()) return;
  std::size_t shown = 0;
  panel->forEachActiveHint([&shown](const Hint&) { ++shown; });
  const float slots = static_cast<float>(panel->m_hintsArray.size());
  const float middle = (static_cast<float>(shown) - 1.f) * 0.5f;
  std::size_t j = 0;
  panel->forEachActiveHint([&](Hint& h) {
    auto* rt = h.gameObject().getComponent<engine::RectTransform>();
    const float x = 0.5f + (static_cast<float>(j++) - middle) / slots;
    // The index advances before the early return, so a goal without a rect still takes its place
    // in the row. Exact comparison works here because an unchanged row gives the same float again,
    // and a settled row is then not written to.
    if (!rt || rt->anchorMin.x == x) return;
    // Both anchors move together, which keeps the tile's width; the zero offset then sets it right
    // on the anchor.
    rt->anchorMin.x = rt->anchorMax.x = x;
    rt->setAnchoredPosition({0.f, 0.f});
  });
}

namespace level_hud {
namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;

// Portrait reference size. The numbers passed to the layout helpers are pixels on a screen of this
// size, scaled once on the way in.
constexpr vec2 kReferenceScreen{540.f, 960.f};

// For images that must exist without being seen, such as the victory panel's full-size tap area,
// which needs a graphic to catch touches.
constexpr Color kClear{0.f, 0.f, 0.f, 0.f};
constexpr Color kBarBack{0.05f, 0.07f, 0.12f, 0.85f};
constexpr Color kWindowBack{0.13f, 0.17f, 0.3f};
constexpr Color kInset{1.f, 1.f, 1.f, 0.1f};
constexpr Color kDim{0.f, 0.f, 0.f, 0.6f};
constexpr Color kWhite{1.f, 1.f, 1.f};
constexpr Color kSoft{0.78f, 0.82f, 0.9f};
constexpr Color kGold{1.f, 0.82f, 0.25f};
constexpr Color kGo{0.2f, 0.66f, 0.3f};
constexpr Color kAgain{0.22f, 0.45f, 0.85f};
constexpr Color kLeave{0.9f, 0.45f, 0.15f};
constexpr Color kCloseRed{0.82f, 0.22f, 0.22f};
constexpr Color kBadge{0.f, 0.f, 0.f, 0.45f};

// The power-up buttons, block to colour: no pictures ship, so each has a colour of its own.
constexpr std::array<Color, 5> kPowerUpColours = {Color{0.85f, 0.35f, 0.6f}, Color{0.2f, 0.65f, 0.85f},
                                                  Color{0.55f, 0.5f, 0.45f}, Color{0.8f, 0.3f, 0.2f},
                                                  Color{0.55f, 0.35f, 0.85f}};

// These three overloads turn an object, a component or a reference into its object and pass null
// through, so that the helpers can be handed a widget that is not there.
GameObject* go(GameObject* g) { return g; }
GameObject* go(engine::Component* c) { return c ? &c->gameObject() : nullptr; }
template <class T>
GameObject* go(const engine::Ref<T>& r) {
  return go(r.get());
}

// Looks at direct children only and returns the first match; a null parent gives null, so lookups
// can be nested.
GameObject* childNamed(GameObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  for (GameObject* c : parent->children())
    if (c->name() == name) return c;
  return nullptr;
}

// Carries the world, for creating objects, and the scale. Callers pass sizes and offsets in
// reference pixels; `frame` and `place` multiply them by `k`. A helper that calls another must
// hand on unscaled values, or the scale is applied twice.
struct Layout {
  engine::World& world;
  float k;  ///< screen pixels per reference pixel

  static engine::RectTransform* rectOf(GameObject* g) {
    if (!g) return nullptr;
    auto* rt = g->getComponent<engine::RectTransform>();
    return rt ? rt : &g->addComponent<engine::RectTransform>();
  }

  /// Anchors, pivot and size only; the code that moves the object owns its position.
  engine::RectTransform* frame(GameObject* g, vec2 anchorMin, vec2 anchorMax, vec2 pivot, vec2 size) const {
    engine::RectTransform* rt = rectOf(g);
    if (!rt) return nullptr;
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    // With equal anchors this is the widget's full size. With anchors apart it is added to the
    // span between them, so 0 fills the span and a negative value leaves a margin.
    rt->sizeDelta = size * k;
    return rt;
  }
  void place(GameObject* g, vec2 anchorMin, vec2 anchorMax, vec2 pivot, vec2 size, vec2 at) const {
    if (engine::RectTransform* rt = frame(g, anchorMin, anchorMax, pivot, size)) rt->setAnchoredPosition(at * k);
  }
  void pin(GameObject* g, vec2 anchor, vec2 pivot, vec2 size, vec2 at) const { place(g, anchor, anchor, pivot, size, at); }
  void centre(GameObject* g, vec2 size, vec2 at = {}) const { pin(g, {0.5f, 0.5f}, {0.5f, 0.5f}, size, at); }
  /// Over the whole parent, `left`, `bottom`, `right` and `top` in from its edges.
  void stretch(GameObject* g, float left = 0.f, float bottom = 0.f, float right = 0.f, float top = 0.f) const {
    // The pivot is in the middle, so uneven margins shift the rect by half their difference.
    // Margins of 96 left, 6 bottom, 12 right and 38 top give a size of -108 by -44 and an offset
    // of 42, -16. Negative margins let the rect stick out of its parent.
    place(g, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-(left + right), -(bottom + top)},
          {(left - right) * 0.5f, (bottom - top) * 0.5f});
  }

  GameObject& child(const std::string& name, GameObject& parent) const {
    GameObject& g = world.createObject(name, &parent);
    g.addComponent<engine::RectTransform>();
    return g;
  }

  // Adds an image when the object has none, so a bare object becomes a flat panel and an existing
  // picture is only tinted. The image is returned for callers that set more on it, and is null
  // when the object is.
  static engine::Image* paint(GameObject* g, Color c) {
    if (!g) return nullptr;
    auto* img = g->getComponent<engine::Image>();
    if (!img) img = &g->addComponent<engine::Image>();
    img->color = c;
    return img;
  }

  void style(engine::Text* t, float points, Color c, TextAnchor a = TextAnchor::MiddleCenter) const {
    if (!t) return;
    // Font sizes are whole numbers: 19 points at a scale of 1.5 is 28.5 and rounds to 29. The
    // lower limit of 1 keeps a very small screen from giving size 0.
    t->fontSize = std::max(1, static_cast<int>(std::lround(points * k)));
    t->color = c;
    t->alignment = a;
  }

  /// A flat shape drawn on top of `parent`, turned by `degrees`.
  GameObject& shape(GameObject& parent, vec2 size, vec2 at, float degrees, Color c) const {
    GameObject& g = child("Glyph", parent);
    centre(&g, size, at);
    if (degrees != 0.f) g.transform().setLocalEulerAngles({0.f, 0.f, degrees});
    paint(&g, c);
    return g;
  }
  void crossGlyph(GameObject* parent, float length, Color c) const {
    if (!parent) return;
    // Two bars a fifth as wide as they are long, turned 45 degrees each way; a length of 34 gives
    // bars 6.8 wide.
    shape(*parent, {length * 0.2f, length}, {}, 45.f, c);
    shape(*parent, {length * 0.2f, length}, {}, -45.f, c);
  }
  void pauseGlyph(GameObject* parent) const {
    if (!parent) return;
    // Bars 10 wide with their centres at -9 and 9 leave a gap of 8 between them.
    shape(*parent, {10.f, 30.f}, {-9.f, 0.f}, 0.f, kWhite);
    shape(*parent, {10.f, 30.f}, {9.f, 0.f}, 0.f, kWhite);
  }

  /// A button as a coloured panel with its caption (when it has one) over it.
  void button(GameObject* g, Color c, vec2 anchor, vec2 size, vec2 at, float captionPoints = 26.f) const {
    if (!g) return;
    // The pivot is the button's middle, so `at` is the distance from the anchor to that middle.
    // Two buttons 190 wide at -105 and 105 thus have 20 between them.
    pin(g, anchor, {0.5f, 0.5f}, size, at);
    paint(g, c);
    if (auto* caption = childNamed(g, "Caption")) {
      stretch(caption, 6.f, 4.f, 6.f, 4.f);
      style(caption->getComponent<engine::Text>(), captionPoints, kWhite);
    }
  }
  void closeButton(GameObject* g) const {
    if (!g) return;
    // Half the button is 28, so a centre 34 in from the corner leaves 6 to the window's edges.
    button(g, kCloseRed, {1.f, 1.f}, {56.f, 56.f}, {-34.f, -34.f});
    crossGlyph(g, 34.f, kWhite);
  }
  /// A level window: centred (the code sets its local position), its panel catching touches.
  void windowPanel(GameObject* g, vec2 size) const {
    if (!frame(g, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size)) return;
    paint(g, kWindowBack);
  }
  void coinsLabel(engine::Text* t) const {
    pin(go(t), {0.f, 1.f}, {0.f, 1.f}, {180.f, 34.f}, {20.f, -14.f});
    style(t, 22.f, kGold, TextAnchor::MiddleLeft);
  }

  /// Goal widgets side by side, one slot each: a tile, the icon, the amount
  /// under it and the tick in the amount's place.
  void goalPanel(HintsManager* panel, float iconSize, float points) const {
    if (!panel) return;
    // At least one slot, so an empty goal array does not lead to a division by zero.
    const std::size_t n = std::max<std::size_t>(1, panel->m_hintsArray.size());
    // The panel needs its RectTransform and its final size before this call, because the slots are
    // cut from its current rect; callers therefore place the panel first.
    const engine::Rect area = panel->gameObject().getComponent<engine::RectTransform>()->rect();
    // The rect is in screen pixels and `pin` scales again, so the size is brought back to
    // reference pixels here. A panel of 384 by 150 with four goals gives slots of 96 by 150 and
    // tiles of 90 by 144.
    const vec2 slot{area.width / k / static_cast<float>(n), area.height / k};
    for (std::size_t i = 0; i < panel->m_hintsArray.size(); ++i) {
      Hint* hint = panel->m_hintsArray[i].get();
      if (!hint) continue;
      const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
      pin(&hint->gameObject(), {x, 0.5f}, {0.5f, 0.5f}, slot - vec2(6.f), {});
      paint(&hint->gameObject(), kInset);
      GameObject* icon = go(hint->m_icon);
      pin(icon, {0.5f, 1.f}, {0.5f, 1.f}, vec2(iconSize), {0.f, -4.f});
      if (engine::Image* img = hint->m_icon.get()) img->color = kWhite;
      pin(go(hint->m_amountText), {0.5f, 0.f}, {0.5f, 0.f}, {slot.x - 6.f, points + 8.f}, {0.f, 2.f});
      style(hint->m_amountText.get(), points, kWhite);
      pin(go(hint->m_achievedIcon), {0.5f, 0.f}, {0.5f, 0.f}, vec2(points), {0.f, 6.f});
      paint(go(hint->m_achievedIcon), kGo);
    }
    // From here on GoalRow moves the tiles sideways as goals are shown or hidden. The check keeps
    // a panel from getting a second one.
    if (!panel->gameObject().getComponent<GoalRow>()) panel->gameObject().addComponent<GoalRow>();
  }

  /// A slider drawn as a back panel with a fill that follows its value.
  SliderFill& sliderView(engine::Slider& s, Color back, Color fill) const {
    GameObject& bar = s.gameObject();
    GameObject& backObject = child("Background", bar);
    GameObject& fillObject = child("Fill", bar);
    // First and second among the siblings, so children that the slider already has, such as star
    // markers, are drawn over both.
    backObject.setSiblingIndex(0);
    fillObject.setSiblingIndex(1);
    stretch(&backObject);
    paint(&backObject, back);
    stretch(&fillObject);
    engine::Image* f = paint(&fillObject, fill);
    // A filled image is cut off horizontally by its fill amount, the value SliderFill writes, so
    // the fill's rect can stay the size of the bar.
    f->type = engine::ImageType::Filled;
    f->fillMethod = engine::FillMethod::Horizontal;
    SliderFill& view = bar.addComponent<SliderFill>();
    view.slider = &s;
    view.fill = f;
    // Both halves are listed so that SliderFill can hide the whole bar while the slider's own
    // object, which carries the component, stays active and keeps updating.
    view.parts = {&backObject, &fillObject};
    return view;
  }
};

// --- the top bar ---------------------------------------------------------------------------

// The star bar is 64 units long in its own space (the markers' local x runs
// from -32 to 32 around its centre) and scaled up to this many reference pixels.
constexpr float kStarBarUnits = 64.f;
constexpr float kStarBarLength = 250.f;

void topBar(const Layout& l, GameHuds& h) {
  // The bar has no field of its own here and is reached as the parent of the time text; without
  // that text the bar is skipped.
  GameObject* top = go(h.timeText) ? go(h.timeText)->parent() : nullptr;
  l.place(top, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 176.f}, {});
  l.paint(top, kBarBack);

  // The left column runs downward inside the bar's 176: time from 8 to 72, moves from 72 to 96,
  // points from 100 to 130 and health from 142 to 156.
  l.pin(go(h.timeText), {0.f, 1.f}, {0.f, 1.f}, {112.f, 64.f}, {10.f, -8.f});
  l.style(h.timeText.get(), 46.f, kWhite);
  // Centred on the time text: the middle of both is 66 from the left and 40 from the top.
  l.pin(go(h.infinite), {0.f, 1.f}, {0.f, 1.f}, {64.f, 40.f}, {34.f, -20.f});
  l.paint(go(h.infinite), kGold);
  l.pin(go(h.movesText), {0.f, 1.f}, {0.f, 1.f}, {112.f, 24.f}, {10.f, -72.f});
  l.style(h.movesText.get(), 18.f, kSoft);
  l.pin(go(h.actualPoints), {0.f, 1.f}, {0.f, 1.f}, {112.f, 30.f}, {10.f, -100.f});
  l.style(h.actualPoints.get(), 22.f, kGold);
  l.pin(go(h.shield), {0.f, 1.f}, {0.f, 1.f}, {24.f, 24.f}, {112.f, -10.f});
  l.paint(go(h.shield), kAgain);

  if (engine::Slider* health = h.healthSlider.get()) {
    l.pin(&health->gameObject(), {0.f, 1.f}, {0.f, 1.f}, {112.f, 14.f}, {10.f, -142.f});
    l.sliderView(*health, kInset, kCloseRed).onlyWithCharacters = true;
    // Three pixels larger than the health bar on each side, and clear, so nothing of it shows at
    // first.
    l.stretch(go(h.healthDrain), -3.f, -3.f, -3.f, -3.f);
    l.paint(go(h.healthDrain), kClear);
  }

  l.pin(go(h.objectivesLabel), {0.5f, 1.f}, {0.5f, 1.f}, {272.f, 22.f}, {0.f, -4.f});
  l.style(h.objectivesLabel.get(), 16.f, kSoft);
  // At reference width this covers 134 to 406, between the left column, which ends at 122, and the
  // reward counter, which begins at 412.
  l.pin(go(h.winConditionsZone), {0.5f, 1.f}, {0.5f, 1.f}, {272.f, 100.f}, {0.f, -26.f});
  if (HintsManager* main = h.mainContionManager.get()) {
    // Stretched before the goals are laid out, because goalPanel reads the resulting rect.
    l.stretch(&main->gameObject());
    l.goalPanel(main, 48.f, 22.f);
  }
  l.stretch(go(h.rewardHintWindow));

  if (engine::Slider* stars = h.starSliderBar.get()) {
    GameObject& bar = stars->gameObject();
    engine::RectTransform* rt = l.rectOf(&bar);
    // Written by hand instead of through `pin`, because the size must stay in the bar's own units.
    // The object's scale enlarges the bar and all that is in it, so `k` goes into the position and
    // the scale but not into the size.
    rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {kStarBarUnits, 6.f};
    rt->setAnchoredPosition(vec2(0.f, -146.f) * l.k);
    // 250 / 64 is about 3.9 at a scale of 1, which makes the bar's height of 6 units about 23
    // pixels and a marker's 7 units about 27.
    const float scale = kStarBarLength / kStarBarUnits * l.k;
    bar.transform().setLocalScale(glm::vec3(scale, scale, 1.f));
    l.sliderView(*stars, kInset, Color{0.35f, 0.75f, 0.95f});
    // The markers' rest places for the default thresholds of one, two and three stars.
    const std::array<std::pair<engine::Image*, float>, 3> markers = {
        std::pair{h.starSlider1.get(), -21.f}, std::pair{h.starSlider2.get(), 1.f},
        std::pair{h.starSlider3.get(), 29.f}};
    for (const auto& [marker, x] : markers) {
      if (!marker) continue;
      engine::RectTransform* m = l.rectOf(&marker->gameObject());
      // Centred anchors and pivot make local x = 0 the middle of the bar, which the marker places
      // count from. Those places are in bar units and so take no `k`.
      m->anchorMin = m->anchorMax = m->pivot = {0.5f, 0.5f};
      m->sizeDelta = {7.f, 7.f};
      marker->transform().setLocalPosition({x, 0.f, 0.f});
      marker->transform().setLocalEulerAngles({0.f, 0.f, 45.f});
      marker->color = kWhite;
    }
  }

  if (GameObject* counter = go(h.rewardHintHud)) {
    // The pause button ends 74 below the top, so the counter starts 8 under it.
    l.pin(counter, {1.f, 1.f}, {1.f, 1.f}, {120.f, 64.f}, {-8.f, -82.f});
    l.paint(counter, kInset);
    l.pin(go(h.rewardHintHudTitle), {0.5f, 1.f}, {0.5f, 1.f}, {116.f, 20.f}, {0.f, -2.f});
    l.style(h.rewardHintHudTitle.get(), 15.f, kSoft);
    l.pin(go(h.rewardHintHudImage), {0.f, 0.f}, {0.f, 0.f}, {32.f, 32.f}, {8.f, 6.f});
    l.paint(go(h.rewardHintHudImage), kGold);
    l.pin(go(h.rewardHintHudLabel), {1.f, 0.f}, {1.f, 0.f}, {70.f, 36.f}, {-6.f, 4.f});
    l.style(h.rewardHintHudLabel.get(), 24.f, kWhite);
  }
  // The pause button takes up 10 to 74 from the right edge; this one begins at 80, just left of
  // it.
  l.pin(go(h.sharePlus), {1.f, 1.f}, {1.f, 1.f}, {40.f, 40.f}, {-80.f, -14.f});
}

// --- the pause button, its float menu and the power-up bar ------------------------------------

void pauseAndMenu(const Layout& l, GameHuds& h) {
  GameObject* pause = go(h.pauseButton);
  if (pause) {
    l.pin(pause, {1.f, 1.f}, {1.f, 1.f}, {64.f, 64.f}, {-10.f, -10.f});
    l.paint(pause, kAgain);
    l.pauseGlyph(pause);
  }
  // The menu opens where the pause button's pivot is, hanging below it.
  GameObject* menu = go(h.floatMenu);
  if (!menu) return;
  // Only the frame is set, as the position belongs to the code that opens the menu. The height
  // holds four items of 64, three gaps of 8 and a margin of 6 at both ends: 292.
  l.frame(menu, {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {76.f, 292.f});
  l.paint(menu, kWindowBack);
  // The names must match those of the menu's children. A child that is not found is skipped and
  // its slot stays empty, since the place follows from the index.
  constexpr std::array<std::string_view, 4> kItems = {"Pause", "Sound", "Music", "Close"};
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    GameObject* item = childNamed(menu, kItems[i]);
    if (!item) continue;
    // One item every 72: the tops are at -6, -78, -150 and -222. The last entry, which closes the
    // menu, gets the red.
    l.pin(item, {0.5f, 1.f}, {0.5f, 1.f}, {64.f, 64.f}, {0.f, -6.f - 72.f * static_cast<float>(i)});
    l.paint(item, i == 3 ? kCloseRed : kAgain);
  }
  l.pauseGlyph(childNamed(menu, "Pause"));
  if (GameObject* sound = childNamed(menu, "Sound")) {
    // A loudspeaker from four upright bars: two joined ones for the body, then a short and a tall
    // one for the sound.
    l.shape(*sound, {12.f, 12.f}, {-14.f, 0.f}, 0.f, kWhite);
    l.shape(*sound, {8.f, 26.f}, {-5.f, 0.f}, 0.f, kWhite);
    l.shape(*sound, {4.f, 12.f}, {6.f, 0.f}, 0.f, kWhite);
    l.shape(*sound, {4.f, 22.f}, {14.f, 0.f}, 0.f, kWhite);
  }
  if (GameObject* music = childNamed(menu, "Music")) {
    // A note made of a stem, a head at its lower left and a flag at its upper right.
    l.shape(*music, {5.f, 30.f}, {4.f, 4.f}, 0.f, kWhite);
    l.shape(*music, {14.f, 11.f}, {-3.f, -12.f}, 0.f, kWhite);
    l.shape(*music, {12.f, 5.f}, {9.f, 17.f}, 0.f, kWhite);
  }
  l.crossGlyph(childNamed(menu, "Close"), 34.f, kWhite);
  for (GameObject* cross : {go(h.xSound), go(h.xMusic)}) {
    if (!cross) continue;
    // One slanted bar across the 64-pixel item. Turned by 45 degrees, its 58 by 8 spans about 47
    // each way and stays inside the button.
    l.centre(cross, {8.f, 58.f});
    cross->transform().setLocalEulerAngles({0.f, 0.f, 45.f});
    l.paint(cross, kCloseRed);
  }
}

// The buttons share the middle of the bar: its ends stay free for a finger
// that grabs below the tower to turn it.
constexpr vec2 kPowerUpSpan{0.15f, 0.85f};

/// What each power-up clears, drawn in white: one block, a row, a column, an
/// area, every block of a colour.
void powerUpGlyph(const Layout& l, GameObject& picture, std::size_t index) {
  switch (index) {
    case 0:
      l.shape(picture, {18.f, 18.f}, {}, 0.f, kWhite);
      break;
    case 1:
      l.shape(picture, {44.f, 10.f}, {}, 0.f, kWhite);
      break;
    case 2:
      l.shape(picture, {10.f, 34.f}, {}, 0.f, kWhite);
      break;
    case 3:
      // Nine squares of 8 set 11 apart leave gaps of 3 and fill 30 by 30.
      for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
          l.shape(picture, {8.f, 8.f}, {11.f * static_cast<float>(x), 11.f * static_cast<float>(y)}, 0.f, kWhite);
      break;
    default:
      // Four different colours in a two by two grid; they are fixed here and do not depend on the
      // button's own colour.
      l.shape(picture, {12.f, 12.f}, {-8.f, 8.f}, 0.f, Color{1.f, 0.85f, 0.1f});
      l.shape(picture, {12.f, 12.f}, {8.f, 8.f}, 0.f, Color{0.9f, 0.15f, 0.15f});
      l.shape(picture, {12.f, 12.f}, {-8.f, -8.f}, 0.f, Color{0.15f, 0.4f, 0.95f});
      l.shape(picture, {12.f, 12.f}, {8.f, -8.f}, 0.f, Color{0.2f, 0.8f, 0.3f});
      break;
  }
}

// The arrays below run in parallel, in the order block, row, column, area, colour, and the HUD's
// free texts, timers and locks are read with the same index. A new or moved entry must change in
// all of them, in the colour table and in powerUpGlyph.
void powerUpBar(const Layout& l, GameHuds& h) {
  GameObject* bar = go(h.PUWindowH);
  l.place(bar, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 92.f}, {});
  l.paint(bar, kBarBack);
  const std::array<engine::Button*, 5> buttons = {h.blockPUButton.get(), h.rowPUButton.get(), h.colPUButton.get(),
                                                  h.areaPUButton.get(), h.colorPUButton.get()};
  const std::array<engine::Text*, 5> stocks = {h.blockPUText.get(), h.rowPUText.get(), h.colPUText.get(),
                                               h.areaPUText.get(), h.colorPUText.get()};
  const std::array<GameObject*, 5> frames = {go(h.blockPUSeection), go(h.rowPUSeection), go(h.colPUSeection),
                                             go(h.areaPUSeection), go(h.colorPUSeection)};
  const std::array<engine::Image*, 5> highlights = {h.blockPUSeectionFB.get(), h.rowPUSeectionFB.get(),
                                                    h.colPUSeectionFB.get(), h.areaPUSeectionFB.get(),
                                                    h.colorPUSeectionFB.get()};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    GameObject* b = go(buttons[i]);
    // Without its button the whole entry is skipped, as the badge and the picture are created
    // under it.
    if (!b) continue;
    // Centres at 0.22, 0.36, 0.5, 0.64 and 0.78 of the width. On 540 pixels that is a step of
    // 75.6, which leaves 7.6 between buttons of 68.
    const float x = kPowerUpSpan.x + (kPowerUpSpan.y - kPowerUpSpan.x) * (static_cast<float>(i) + 0.5f) / 5.f;
    l.pin(b, {x, 0.5f}, {0.5f, 0.5f}, {68.f, 68.f}, {});
    l.paint(b, kPowerUpColours[i]);
    l.place(go(highlights[i]), {0.f, 0.55f}, {1.f, 1.f}, {0.5f, 0.5f}, {}, {});
    l.paint(go(highlights[i]), Color{1.f, 1.f, 1.f, 0.15f});
    GameObject& badge = l.child("StockBack", *b);
    // Badge first and picture second among the button's children, so that the children it already
    // had are drawn over both.
    badge.setSiblingIndex(0);
    GameObject& picture = l.child("Picture", *b);
    picture.setSiblingIndex(1);
    // Keeps the lowest 24 free for the badge and the stock number on it; the glyph is centred in
    // the 44 above.
    l.stretch(&picture, 0.f, 24.f, 0.f, 0.f);
    powerUpGlyph(l, picture, i);
    l.place(&badge, {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 24.f}, {});
    l.paint(&badge, kBadge);
    l.place(go(stocks[i]), {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 24.f}, {});
    l.style(stocks[i], 19.f, kWhite);
    l.place(go(h.freeText[i]), {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 20.f}, {0.f, -2.f});
    l.style(h.freeText[i].get(), 13.f, kWhite);
    l.centre(go(h.freeTimer[i]), {68.f, 22.f}, {0.f, 6.f});
    l.style(h.freeTimer[i].get(), 14.f, kWhite);
    // Reaches 5 past the button on each side to show as a rim, which still fits in the 7.6 between
    // neighbours.
    l.stretch(frames[i], -5.f, -5.f, -5.f, -5.f);
    l.paint(frames[i], Color{1.f, 0.9f, 0.3f, 0.4f});
    // The lock list can be shorter than the row of buttons, so its length is checked before
    // indexing.
    if (i < h.locks.size()) {
      l.stretch(go(h.locks[i]));
      l.paint(go(h.locks[i]), Color{0.f, 0.f, 0.f, 0.6f});
    }
  }

  // The description slides in from the left to just above the bar.
  l.pin(go(h.powerUpDescriptionWindowInPosition), {0.5f, 0.f}, {0.5f, 0.f}, {}, {0.f, 148.f});
  // Gets a frame but no place, so its position stays as it is. The description window takes its x
  // and z from here when it slides away and keeps its own height.
  l.frame(go(h.powerUpDescriptionWindowEscapePosition), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {});
  GameObject* description = go(h.powerUpDescriptionWindow);
  if (l.frame(description, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {500.f, 96.f})) {
    l.paint(description, kWindowBack);
    l.pin(go(h.powerUpImage2), {0.f, 0.5f}, {0.f, 0.5f}, {72.f, 72.f}, {12.f, 0.f});
    l.paint(go(h.powerUpImage2), kSoft);
    // The pivot is at the left, so the title starts at 96, right of the picture, and is 500 - 108
    // = 392 wide. The description below has margins of 96 and 12 and covers the same 96 to 488.
    l.place(go(h.puTitle2), {0.f, 1.f}, {1.f, 1.f}, {0.f, 1.f}, {-108.f, 30.f}, {96.f, -6.f});
    l.style(h.puTitle2.get(), 22.f, kGold, TextAnchor::MiddleLeft);
    l.stretch(go(h.puDescription2), 96.f, 6.f, 12.f, 38.f);
    l.style(h.puDescription2.get(), 16.f, kWhite, TextAnchor::UpperLeft);
  }
}

// --- the windows --------------------------------------------------------------------------------

void goalsIntro(const Layout& l, GameHuds& h) {
  GameObject* intro = go(h.initialWindowConditions);
  // A missing window ends the function here, including the goal panels and captions that go with
  // it.
  if (!l.frame(intro, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {440.f, 300.f})) return;
  l.paint(intro, kWindowBack);
  l.pin(go(h.objectivesTempLabel), {0.5f, 1.f}, {0.5f, 1.f}, {400.f, 48.f}, {0.f, -16.f});
  l.style(h.objectivesTempLabel.get(), 32.f, kGold);
  // The third panel shows the same goals in the same place.
  for (HintsManager* panel : {h.initialContionManager.get(), h.introContionManager.get()}) {
    if (!panel) continue;
    // The size must be in place before goalPanel divides it into slots.
    l.centre(&panel->gameObject(), {384.f, 150.f}, {0.f, -30.f});
    l.goalPanel(panel, 72.f, 30.f);
  }
  for (engine::Image* caption : {h.mainCharImageText.get(), h.mainCharImageTextENG.get()}) {
    l.pin(go(caption), {0.5f, 0.f}, {0.5f, 0.f}, {400.f, 36.f}, {0.f, 8.f});
    // Fully transparent, so the caption images take up their place without showing.
    if (caption) caption->color = kClear;
  }
}

void pauseWindow(const Layout& l, GameHuds& h) {
  GameObject* w = go(h.pauseWindow);
  if (!w) return;
  l.windowPanel(w, {460.f, 700.f});
  const vec2 top{0.5f, 1.f};
  l.pin(go(h.titleText), top, top, {400.f, 56.f}, {0.f, -18.f});
  l.style(h.titleText.get(), 40.f, kGold);
  l.pin(go(h.statusText), top, top, {400.f, 34.f}, {0.f, -76.f});
  l.style(h.statusText.get(), 24.f, kWhite);
  // The goal panel of the intro moves here with its pivot on this point.
  l.pin(go(h.initialConditionPosition), top, {0.5f, 0.5f}, {}, {0.f, -200.f});
  l.pin(go(h.starsText), top, top, {400.f, 34.f}, {0.f, -286.f});
  l.style(h.starsText.get(), 26.f, kGold);
  // The statistics share one line. Measured from the window's middle, characters take -200 to -80,
  // winners -75 to 35, the icon 50 to 74 and waves 84 to 184.
  l.pin(go(h.charsText), top, top, {120.f, 30.f}, {-140.f, -326.f});
  l.style(h.charsText.get(), 20.f, kSoft);
  l.pin(go(h.winersText), top, top, {110.f, 30.f}, {-20.f, -326.f});
  l.style(h.winersText.get(), 20.f, kSoft);
  l.pin(go(h.iconWaves), top, top, {24.f, 24.f}, {62.f, -329.f});
  l.paint(go(h.iconWaves), kSoft);
  l.pin(go(h.wavesText), top, top, {100.f, 30.f}, {134.f, -326.f});
  l.style(h.wavesText.get(), 20.f, kSoft);
  l.pin(go(h.messageText), top, top, {400.f, 64.f}, {0.f, -364.f});
  l.style(h.messageText.get(), 20.f, kWhite);
  if (GameObject* reward = go(h.EndlessRewardImg)) {
    l.pin(reward, top, top, {400.f, 40.f}, {0.f, -434.f});
    l.stretch(go(h.rewardText));
    l.style(h.rewardText.get(), 22.f, kGold);
  }

  // Continue stands alone above the repeat and exit pair. It covers 134 to 206 from the bottom and
  // the pair 34 to 106.
  l.button(go(h.unpauseButon), kGo, {0.5f, 0.f}, {240.f, 72.f}, {0.f, 170.f}, 28.f);
  l.button(go(h.repeatButon), kAgain, {0.5f, 0.f}, {190.f, 72.f}, {-105.f, 70.f});
  l.button(go(h.exitButon), kLeave, {0.5f, 0.f}, {190.f, 72.f}, {105.f, 70.f});
  l.closeButton(go(h.closeButon));
  // The button groups replace the continue button; the code scales them in and out.
  for (GameObject* group : {go(h.fbOptions), go(h.claimOptions), go(h.claimDoubleOptions)})
    l.pin(group, {0.5f, 0.f}, {0.5f, 0.5f}, {420.f, 80.f}, {0.f, 170.f});
  // The buttons inside the groups are found by name. A missing group gives a null child, which
  // `button` skips.
  l.button(childNamed(go(h.fbOptions), "Share"), kAgain, {0.5f, 0.5f}, {240.f, 72.f}, {});
  l.button(childNamed(go(h.claimOptions), "Claim"), kGo, {0.5f, 0.5f}, {240.f, 72.f}, {});
  l.button(childNamed(go(h.claimDoubleOptions), "Claim"), kGo, {0.5f, 0.5f}, {190.f, 72.f}, {-105.f, 0.f});
  l.button(childNamed(go(h.claimDoubleOptions), "Double"), kGold, {0.5f, 0.5f}, {190.f, 72.f}, {105.f, 0.f});
}

void extraMovesWindow(const Layout& l, GameHuds& h) {
  GameObject* w = go(h.moreMovesWindow);
  if (!w) return;
  l.windowPanel(w, {460.f, 560.f});
  const vec2 top{0.5f, 1.f};
  l.coinsLabel(h.actualCoinsLabel.get());
  l.pin(go(h.noMoreMovesLabel), top, top, {400.f, 50.f}, {0.f, -56.f});
  l.style(h.noMoreMovesLabel.get(), 32.f, kGold);
  l.pin(go(h.addFiveMovesLabel), top, top, {400.f, 84.f}, {0.f, -116.f});
  l.style(h.addFiveMovesLabel.get(), 24.f, kWhite);
  // No size: these two only mark a point, and what they show comes from elsewhere.
  l.pin(go(h.plusFive), top, top, {}, {0.f, -210.f});
  l.pin(go(h.plusChance), top, top, {}, {0.f, -210.f});
  l.pin(go(h.firstMovesCost), top, top, {200.f, 28.f}, {0.f, -214.f});
  l.style(h.firstMovesCost.get(), 18.f, kSoft);
  l.pin(go(h.newMovesCost), top, top, {200.f, 52.f}, {0.f, -246.f});
  l.style(h.newMovesCost.get(), 40.f, kGold);
  // Only one of the three offers shows at a time, in the same place.
  l.button(go(h.addMovesButton), kGo, {0.5f, 0.f}, {280.f, 84.f}, {0.f, 90.f}, 28.f);
  l.button(go(h.addMovesFreeButton), kGo, {0.5f, 0.f}, {280.f, 84.f}, {0.f, 90.f}, 28.f);
  if (GameObject* video = go(h.addMovesByVideoPanel)) {
    // Built as a panel with two lines instead of a button with a caption: the upper half holds the
    // offer, the lower half the video label, 42 each.
    l.pin(video, {0.5f, 0.f}, {0.5f, 0.5f}, {280.f, 84.f}, {0.f, 90.f});
    l.paint(video, kAgain);
    l.place(go(h.keepPlayingLavelVideo), {0.f, 0.5f}, {1.f, 1.f}, {0.5f, 0.5f}, {-8.f, 0.f}, {});
    l.style(h.keepPlayingLavelVideo.get(), 24.f, kWhite);
    l.place(go(h.videoLabel), {0.f, 0.f}, {1.f, 0.5f}, {0.5f, 0.5f}, {-8.f, 0.f}, {});
    l.style(h.videoLabel.get(), 18.f, kSoft);
  }
  l.closeButton(go(h.addMovesCloseButton));
}

void powerUpPurchaseWindow(const Layout& l, GameHuds& h) {
  GameObject* w = go(h.morePUPWindow);
  if (!w) return;
  l.windowPanel(w, {460.f, 560.f});
  const vec2 top{0.5f, 1.f};
  l.coinsLabel(h.actualCoinsPULabel.get());
  l.pin(go(h.puTitle), top, top, {400.f, 48.f}, {0.f, -54.f});
  l.style(h.puTitle.get(), 32.f, kGold);
  l.pin(go(h.powerUpImage), top, top, {120.f, 120.f}, {0.f, -110.f});
  l.paint(go(h.powerUpImage), kSoft);
  l.pin(go(h.puDescription), top, top, {400.f, 100.f}, {0.f, -240.f});
  l.style(h.puDescription.get(), 22.f, kWhite);
  // Caption and price in pairs, the left offer first. The index below decides the side, so the
  // order matters.
  const std::array<std::pair<engine::Text*, engine::Text*>, 2> offers = {std::pair{h.buyLabel.get(), h.newPUCost.get()},
                                                                         std::pair{h.buyLabelOne.get(), h.newPUCostOne.get()}};
  for (std::size_t i = 0; i < offers.size(); ++i) {
    const auto [caption, price] = offers[i];
    // The offer's button is reached as the parent of its caption, so an offer without a caption is
    // left out as a whole.
    GameObject* b = caption ? caption->gameObject().parent() : nullptr;
    if (!b) continue;
    l.pin(b, {0.5f, 0.f}, {0.5f, 0.5f}, {190.f, 110.f}, {i == 0 ? -105.f : 105.f, 84.f});
    l.paint(b, kGo);
    l.place(go(caption), {0.f, 0.5f}, {1.f, 1.f}, {0.5f, 0.5f}, {-8.f, 0.f}, {});
    l.style(caption, 24.f, kWhite);
    l.place(go(price), {0.f, 0.f}, {1.f, 0.5f}, {0.5f, 0.5f}, {-8.f, 0.f}, {});
    l.style(price, 30.f, kGold);
  }
  l.closeButton(childNamed(w, "Close"));
}

void victoryPanel(const Layout& l, GameHuds& h) {
  GameObject* panel = go(h.victoryPanel);
  LevelCompleteAnim* anim = panel ? panel->getComponent<LevelCompleteAnim>() : nullptr;
  // Everything below hangs on the animator's references, so without it the panel keeps the look it
  // had, and the skip button is not laid out either.
  if (!anim) return;
  l.stretch(panel);
  l.paint(panel, Color{0.f, 0.f, 0.f, 0.72f});
  // The title drops from its start to its rest position.
  l.centre(go(anim->titleWindow), {480.f, 72.f}, {0.f, 300.f});
  l.style(anim->titleWindow.get(), 52.f, kGold);
  // Has no size; scaleStart reads only its height. The title waits at 300 and comes down to 220, a
  // drop of 80 reference pixels.
  l.centre(go(anim->positionTitle), {}, {0.f, 220.f});
  l.centre(go(anim->Shine), {260.f, 260.f}, {0.f, 60.f});
  l.paint(go(anim->Shine), Color{1.f, 0.9f, 0.4f, 0.25f});
  l.centre(go(anim->startImage), {130.f, 130.f}, {0.f, 60.f});
  l.paint(go(anim->startImage), kGold);
  if (GameObject* star = go(anim->startImage)) star->transform().setLocalEulerAngles({0.f, 0.f, 45.f});
  l.centre(go(anim->coinsImage), {64.f, 64.f}, {-70.f, -110.f});
  l.paint(go(anim->coinsImage), Color{1.f, 0.65f, 0.15f});
  l.centre(go(anim->coinsNumber), {160.f, 60.f}, {50.f, -110.f});
  l.style(anim->coinsNumber.get(), 44.f, kWhite, TextAnchor::MiddleLeft);
  l.centre(go(anim->continueText), {460.f, 40.f}, {0.f, -300.f});
  l.style(anim->continueText.get(), 26.f, kSoft);
  if (GameObject* tap = go(anim->tapButton)) {
    // Covers the whole panel, so a tap anywhere counts. The clear image draws nothing but gives
    // the button a surface to be hit on.
    l.stretch(tap);
    l.paint(tap, kClear);
  }
  // The second value is the side, 0 for left and 1 for right. It serves as both anchor and pivot,
  // and decides the sign of the 16-pixel margin.
  const std::array<std::pair<GameObject*, float>, 2> bars = {std::pair{go(anim->coinsBar), 0.f},
                                                             std::pair{go(anim->starsBar), 1.f}};
  for (const auto& [bar, side] : bars) {
    if (!bar) continue;
    l.pin(bar, {side, 1.f}, {side, 1.f}, {170.f, 56.f}, {side == 0.f ? 16.f : -16.f, -16.f});
    l.paint(bar, kBarBack);
  }
  const std::array<std::pair<GameObject*, engine::Text*>, 2> barParts = {
      std::pair{go(anim->coinIcon), anim->coinBarText.get()}, std::pair{go(anim->starIcon), anim->starBarText.get()}};
  for (const auto& [icon, number] : barParts) {
    l.pin(icon, {0.f, 0.5f}, {0.f, 0.5f}, {40.f, 40.f}, {10.f, 0.f});
    l.paint(icon, kGold);
    // In a bar 170 wide the number covers 55 to 165, since the icon takes 10 to 50.
    l.place(go(number), {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {-60.f, 0.f}, {25.f, 0.f});
    l.style(number, 26.f, kWhite, TextAnchor::MiddleRight);
  }
  // Way-points along a curve from each reward to its bar's icon.
  const auto wayPoints = [&](const std::array<engine::Ref<GameObject>, 3>& points, GameObject* from, GameObject* to) {
    if (!from || !to) return;
    // The ends are brought into the panel's space because the way-points are set as local
    // positions. The animator later reads their world positions for its path.
    const glm::vec3 a = panel->transform().inverseTransformPoint(from->transform().position());
    const glm::vec3 b = panel->transform().inverseTransformPoint(to->transform().position());
    // At right angles to the flight and 0.15 of its length, which sets how far the curve bulges.
    const glm::vec3 across = glm::vec3(-(b.y - a.y), b.x - a.x, 0.f) * 0.15f;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The points lie at a quarter, half and three quarters of the way, bulging most in the
      // middle. From (0, 0) to (100, 200) the sideways vector is (-30, 15), so the middle point is
      // (20, 115).
      const float t = (static_cast<float>(i) + 1.f) / 4.f;
      if (GameObject* p = points[i].get()) p->transform().setLocalPosition(glm::mix(a, b, t) + across * std::sin(t * 3.14159f));
    }
  };
  // Needs the rewards and the icons in place, so it comes after them. It also comes before the
  // scales are set to zero below: anything under a bar scaled to zero would fall together at one
  // point, and the path would end there.
  wayPoints(anim->coinpoints, go(anim->coinsImage), go(anim->coinIcon));
  wayPoints(anim->starpoints, go(anim->startImage), go(anim->starIcon));
  // Shown by the panel's start: they grow in.
  for (GameObject* g : {go(anim->startImage), go(anim->coinsImage), go(anim->coinsBar), go(anim->starsBar)})
    if (g) g->transform().setLocalScale(glm::vec3(0.f));

  if (GameObject* skip = go(h.skipButton)) {
    l.button(skip, Color{0.f, 0.f, 0.f, 0.55f}, {0.5f, 0.f}, {320.f, 64.f}, {0.f, 48.f}, 24.f);
  }
}

void replayAndStore(const Layout& l, GameHuds& h) {
  if (PlayGameView* view = h.newReplayWindow.get()) {
    GameObject& g = view->gameObject();
    l.stretch(&g);
    // The backdrop and the window's body are separate objects, so that the fade of one leaves the
    // other alone.
    if (engine::Image* back = view->panel.get()) {
      // The backdrop fades in under the body.
      back->gameObject().setSiblingIndex(0);
      l.stretch(&back->gameObject());
      // Starts at alpha 0 with the dim colour already set, so a fade has only the alpha to change.
      back->color = kDim.withAlpha(0.f);
    }
    GameObject* body = go(view->window);
    l.centre(body, {460.f, 520.f});
    l.paint(body, kWindowBack);
    const vec2 top{0.5f, 1.f};
    l.pin(go(view->levelname), top, top, {400.f, 52.f}, {0.f, -18.f});
    l.style(view->levelname.get(), 36.f, kGold);
    l.pin(go(view->InfoView), top, top, {400.f, 40.f}, {0.f, -74.f});
    l.style(view->InfoView.get(), 20.f, kSoft);
    if (HintsManager* goals = view->hints.get()) {
      // Placed first for the same reason as the other goal panels: the slots are measured from its
      // rect.
      l.centre(&goals->gameObject(), {384.f, 150.f}, {0.f, 20.f});
      l.goalPanel(goals, 72.f, 30.f);
    }
    l.button(go(view->playNow), kGo, {0.5f, 0.f}, {260.f, 80.f}, {0.f, 80.f}, 30.f);
    l.closeButton(go(view->closeButton));
  }
  if (BoosterStore* store = h.newMoreBoostersWindow.get()) {
    GameObject& g = store->gameObject();
    l.stretch(&g);
    l.paint(&g, kDim);
    GameObject* body = go(store->windowBooster);
    // Moved behind its siblings, as the title, texts and prices are placed from the store's middle
    // and must be drawn over the body.
    if (body) body->setSiblingIndex(0);
    l.centre(body, {460.f, 560.f});
    l.paint(body, kWindowBack);
    l.centre(go(store->TitleWindow), {400.f, 50.f}, {0.f, 235.f});
    l.style(store->TitleWindow.get(), 32.f, kGold);
    l.centre(go(store->coinText), {180.f, 34.f}, {-120.f, 185.f});
    l.style(store->coinText.get(), 22.f, kGold, TextAnchor::MiddleLeft);
    l.centre(go(store->boosterImage), {120.f, 120.f}, {0.f, 90.f});
    l.paint(go(store->boosterImage), kSoft);
    l.centre(go(store->infoBooster), {400.f, 80.f}, {0.f, -20.f});
    l.style(store->infoBooster.get(), 20.f, kWhite);
    l.centre(go(store->tagText), {180.f, 28.f}, {105.f, -90.f});
    l.style(store->tagText.get(), 18.f, kGold);
    const std::array<std::pair<engine::Text*, engine::Text*>, 2> offers = {
        std::pair{store->buyThreeWord.get(), store->costForthree.get()},
        std::pair{store->buyOneWord.get(), store->costForOne.get()}};
    for (std::size_t i = 0; i < offers.size(); ++i) {
      // The offer of three stands on the right here and the single one on the left.
      const float x = i == 0 ? 105.f : -105.f;
      l.centre(go(offers[i].first), {190.f, 36.f}, {x, -140.f});
      l.style(offers[i].first, 22.f, kWhite);
      l.centre(go(offers[i].second), {190.f, 40.f}, {x, -185.f});
      l.style(offers[i].second, 28.f, kGold);
    }
    // No size, at the same point as the coin text, so it marks where the coins are shown.
    l.centre(go(store->coinBar), {}, {-120.f, 185.f});
  }
}

/// The mascot under the top bar's left end, its speech beside it.
void mascot(const Layout& l, GameHuds& h) {
  TigerControl* tiger = h.tigerControl.get();
  if (!tiger) return;
  GameObject& m = tiger->gameObject();
  // The top bar is 176 high, so the mascot begins 6 below it.
  l.pin(&m, {0.f, 1.f}, {0.f, 1.f}, {96.f, 96.f}, {6.f, -182.f});
  if (engine::SkeletonAnimation* graphic = tiger->skeletonTiger.get()) l.stretch(&graphic->gameObject());
  if (TigerDialogs* speech = tiger->tigerDialog.get()) {
    // Anchored at the right edge with its pivot on the left, so the speech runs outward, starting
    // 6 past the mascot.
    l.place(&speech->gameObject(), {1.f, 0.5f}, {1.f, 0.5f}, {0.f, 0.5f}, {320.f, 40.f}, {6.f, 0.f});
    // The text starts with alpha 0 and stays unseen until other code raises it.
    l.style(speech->gameObject().getComponent<engine::Text>(), 22.f, kWhite.withAlpha(0.f), TextAnchor::MiddleLeft);
  }
}

/// Objects without a picture of their own that only hold or mark places:
/// nothing of them is drawn or touched.
void placeHolders(const Layout& l, GameHuds& h) {
  if (engine::Toggle* t = h.soundButton.get()) l.pin(&t->gameObject(), {1.f, 1.f}, {1.f, 1.f}, {}, {});
  // The same size and corner as the victory panel's coin bar, so the two lie over each other.
  l.pin(go(h.globalCoinsBar), {0.f, 1.f}, {0.f, 1.f}, {170.f, 56.f}, {16.f, -16.f});
  l.centre(go(h.gameLogo), {360.f, 180.f});
  // The old special-power row belongs to the tutorials, not to the playing HUD.
  if (GameObject* specials = go(h.slowButton) ? go(h.slowButton)->parent() : nullptr) specials->setActive(false);
}

/// Only buttons, toggles, the windows' panels and the dim background catch
/// touches; texts and decorations over the tower let them through.
void touchTargets(GameObject& g, const std::vector<const GameObject*>& catchers) {
  // The list holds panels that are not selectable themselves. It may contain null for windows that
  // are absent; that matches nothing, because `g` is a real object.
  const bool catches = g.getComponent<engine::Selectable>() ||
                       std::find(catchers.begin(), catchers.end(), &g) != catchers.end();
  // Written both ways, on as well as off, so whatever a graphic had before is replaced. Images
  // added after this walk are not covered by it.
  for (engine::Graphic* graphic : g.getComponents<engine::Graphic>()) graphic->raycastTarget = catches;
  for (GameObject* c : g.children()) touchTargets(*c, catchers);
}

}  // namespace

// Entry point for the whole layout. The HUD's objects and references must exist by now, because a
// widget that is added later gets neither a place nor a touch setting from here.
void layoutLevelHud(GameHuds& h) {
  GameObject& root = h.gameObject();
  const vec2 screen{static_cast<float>(engine::device().screenWidth()),
                    static_cast<float>(engine::device().screenHeight())};
  // The smaller ratio wins, so the reference area fits both ways: a screen of 1080 by 2400 gives
  // min(2, 2.5) = 2, and one of 1080 by 1440 gives min(2, 1.5) = 1.5. A screen without a size
  // keeps the scale at 1, which avoids widgets of size zero.
  float k = 1.f;
  if (screen.x > 0.f && screen.y > 0.f)
    k = std::min(screen.x / kReferenceScreen.x, screen.y / kReferenceScreen.y);
  else
    engine::log().warn("level HUD: the screen is {} x {}; laid out at reference size", screen.x, screen.y);
  // The children's places are measured from the canvas's rect, so it fits the screen first.
  if (auto* canvas = root.getComponent<engine::Canvas>()) canvas->fitToScreen();
  const Layout l{root.world(), k};

  topBar(l, h);
  pauseAndMenu(l, h);
  powerUpBar(l, h);
  GameObject* dim = go(h.alphaBackground);
  l.stretch(dim);
  l.paint(dim, kDim);
  goalsIntro(l, h);
  pauseWindow(l, h);
  extraMovesWindow(l, h);
  powerUpPurchaseWindow(l, h);
  victoryPanel(l, h);
  replayAndStore(l, h);
  mascot(l, h);
  placeHolders(l, h);

  // Surfaces that must stop a touch from reaching the tower behind them although they are not
  // buttons. Windows that are absent go in as null.
  std::vector<const GameObject*> catchers = {dim,
                                             go(h.floatMenu),
                                             go(h.initialWindowConditions),
                                             go(h.pauseWindow),
                                             go(h.moreMovesWindow),
                                             go(h.morePUPWindow),
                                             go(h.victoryPanel),
                                             go(h.moreBoostersWindow)};
  if (PlayGameView* view = h.newReplayWindow.get()) {
    // The replay window and the store add the inner body, and the replay window its backdrop too,
    // since those are the objects that carry the visible panel.
    catchers.push_back(go(view->window));
    catchers.push_back(go(view->panel));
  }
  if (BoosterStore* store = h.newMoreBoostersWindow.get()) catchers.push_back(go(store->windowBooster));
  // Comes last, because the sections above create glyphs, badges and fills whose images must be
  // made to let touches through as well.
  touchTargets(root, catchers);
}

}  // namespace level_hud
