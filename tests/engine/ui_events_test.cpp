/*
 * Drives touches and typed text through a simulated world and checks which widget or scene gesture
 * receives them. The shared fixture gives a test a fresh world with one overlay canvas on a 1080 x
 * 1920 screen; its helpers hang widgets under a canvas, and its buttons record their clicks by
 * name. Tests feed touches to the input service and tick the world before they read the outcome.
 * Tables of cases feed the parameterised tests for click rules, paint order and the split between
 * interface and scene touches.
 */
#include "engine/ui_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace engine {
namespace {

constexpr float kDt = 0.02f;

// Interface objects on a 1080 x 1920 screen; a widget is placed by its centre's
// offset from its parent's centre and its size, in pixels.
struct UiScene : ::testing::Test {
  // An overlay canvas takes its rect from the screen, so nothing more is set for it. In the other
  // modes the rect is laid by hand over the same 1080 x 1920 area, centred on (540, 960), so that
  // a widget offset means the same on either kind of canvas.
  GameObject& makeCanvas(const char* name, int sortingOrder, RenderMode mode = RenderMode::ScreenSpaceOverlay) {
    GameObject& g = world.createObject(name);
    RectTransform& rt = g.addComponent<RectTransform>();
    Canvas& c = g.addComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    if (mode != RenderMode::ScreenSpaceOverlay) {
      c.renderMode = mode;
      rt.sizeDelta = {1080, 1920};
      g.transform().setPosition({540, 960, 0});
    }
    return g;
  }
  // The size goes straight into sizeDelta, which equals the rect's size only while the anchors
  // meet. Call order matters: under one parent, a widget made later paints over those made before
  // it.
  GameObject& widget(const char* name, GameObject& parent, glm::vec2 offset, glm::vec2 size) {
    GameObject& g = world.createObject(name, &parent);
    RectTransform& rt = g.addComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.setAnchoredPosition(offset);
    return g;
  }
  Image& panel(const char* name, GameObject& parent, glm::vec2 offset, glm::vec2 size) {
    return widget(name, parent, offset, size).addComponent<Image>();
  }
  // The listener keeps its own copy of the name. It is added before any listener a test attaches,
  // so the click is already recorded when the test's own listener runs.
  Button& button(const char* name, GameObject& parent, glm::vec2 offset = {0, 0}, glm::vec2 size = {200, 100}) {
    Image& image = panel(name, parent, offset, size);
    Button& b = image.gameObject().addComponent<Button>();
    b.onClick.addListener([this, n = std::string(name)] { clicks.push_back(n); });
    return b;
  }

  // At the origin looking along +Z, as tall as the screen.
  void mainCamera() {
    GameObject& g = world.createObject("Main Camera");
    g.setTag("MainCamera");
    g.addComponent<Camera>().setScreenSize(1080, 1920);
  }

  // Each point is one frame: a press at the first, moves, a release at the last.
  void drag(const std::vector<glm::vec2>& path) {
    // A path needs at least two points: with a single one the press branch wins and no release is
    // ever sent. A tap is therefore written as the same point twice, and three points give a
    // press, a move and a release.
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (i == 0)
        input.touchDown(path[i]);
      else if (i + 1 == path.size())
        input.touchUp(path[i]);
      else
        input.touchMove(path[i]);
      world.tick(kDt);
    }
  }

  // Members are initialised in the order they are declared, so the comma expression sets the
  // screen size before the world and the canvas below are built from it. The stored true serves no
  // other purpose.
  bool screen_ = (device().setScreenSize(1080, 1920), true);
  std::vector<std::string> clicks;  // outlives the world
  World world;
  Input& input = world.service<Input>();
  UiEvents& ui = world.service<UiEvents>();
  // Must stay below the world, which makeCanvas uses. Its sorting order of 0 is what the other
  // canvases in the overlap cases are measured against.
  GameObject& canvas = makeCanvas("Canvas", 0);
};

// --- one button ------------------------------------------------------------------

// The button spans x 440..640, y 910..1010 (the screen's centre is 540, 960).
constexpr glm::vec2 kOn{540, 960};
// Ten pixels inside the button's right and top edges, so a release here shows that it need not
// fall on the spot that was pressed.
constexpr glm::vec2 kOnToo{630, 1000};
constexpr glm::vec2 kOff{900, 100};

// One row of the click table. The setup runs after the button is built and before the first touch,
// and may be null when the plain button will do.
struct ClickCase {
  const char* name;
  std::vector<glm::vec2> path;
  std::function<void(UiScene&, Button&)> setup;
  bool clicked;
};
// googletest finds this overload by argument lookup and prints the case's name in a failure
// message instead of the struct's raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

// The edge cases follow from the span: the corners (440, 910) and (640, 1010) still count, x = 439
// is one pixel out. At scale 2 the half width grows from 100 to 200 pixels, so the button reaches
// from 340 to 740 and x = 690, outside the unscaled one, hits.
const std::vector<ClickCase> kClicks = {
    {"PressAndReleaseInside", {kOn, kOnToo}, nullptr, true},
    {"ReleaseOutside", {kOn, kOff}, nullptr, false},
    {"DragOutAndBack", {kOn, kOff, kOff + glm::vec2(5), kOnToo}, nullptr, true},
    {"PressOutsideReleaseInside", {kOff, kOn}, nullptr, false},
    {"TheRectsEdgeCounts", {{440, 910}, {640, 1010}}, nullptr, true},
    {"JustBesideTheRect", {{439, 960}, {439, 960}}, nullptr, false},
    {"OnItsLabel",
     {kOn, kOn},
     [](UiScene& s, Button& b) {
       // The label covers x 465..615 and y 935..985, right where the press lands, yet the click
       // must reach the button it sits in.
       s.widget("label", b.gameObject(), {0, 0}, {150, 50}).addComponent<Text>();
     },
     true},
    {"NotInteractable", {kOn, kOn}, [](UiScene&, Button& b) { b.interactable = false; }, false},
    {"Inactive", {kOn, kOn}, [](UiScene&, Button& b) { b.gameObject().setActive(false); }, false},
    {"ButtonDisabled", {kOn, kOn}, [](UiScene&, Button& b) { b.setEnabled(false); }, false},
    {"ImageNoRaycastTarget",
     {kOn, kOn},
     [](UiScene&, Button& b) { b.gameObject().getComponent<Image>()->raycastTarget = false; },
     false},
    {"ImageDisabled",
     {kOn, kOn},
     [](UiScene&, Button& b) { b.gameObject().getComponent<Image>()->setEnabled(false); },
     false},
    {"CanvasDisabled",
     {kOn, kOn},
     [](UiScene& s, Button&) { s.canvas.getComponent<Canvas>()->setEnabled(false); },
     false},
    {"GroupBlocksNoRaycasts",
     {kOn, kOn},
     [](UiScene& s, Button&) { s.canvas.addComponent<CanvasGroup>().blocksRaycasts = false; },
     false},
    {"GroupNotInteractable",
     {kOn, kOn},
     [](UiScene& s, Button&) { s.canvas.addComponent<CanvasGroup>().interactable = false; },
     false},
    {"ScaledToNothing", {kOn, kOn}, [](UiScene&, Button& b) { b.transform().setLocalScale(glm::vec3(0.f)); }, false},
    {"ScaledUp",
     {{690, 960}, {690, 960}},
     [](UiScene&, Button& b) { b.transform().setLocalScale(glm::vec3(2.f)); },
     true},
};

class ButtonClicks : public UiScene, public ::testing::WithParamInterface<ClickCase> {};

// The whole list of clicks is compared, so a button that fires twice fails as surely as one that
// stays silent.
TEST_P(ButtonClicks, ClickOnlyWhenPressAndReleaseLandOnAUsableButton) {
  Button& b = button("button", canvas);
  // Calling an empty std::function throws, so cases without a setup are skipped here.
  if (GetParam().setup) GetParam().setup(*this, b);
  drag(GetParam().path);
  EXPECT_EQ(clicks, GetParam().clicked ? std::vector<std::string>{"button"} : std::vector<std::string>{});
  EXPECT_EQ(ui.currentPressed(), nullptr) << "the release ends the press";
}

// googletest accepts only letters, digits and underscores in these names and needs them unique,
// which binds the name field of the table.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonClicks, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

// The press belongs to the button it began on, while isPointerOverGameObject follows the pointer.
// The two part ways once the touch slides off, and the release out there clicks nothing.
TEST_F(UiScene, APressIsHeldByItsButtonUntilReleased) {
  Button& b = button("button", canvas);
  // Spans x 490..590 and y 610..710, clear of the button above it, so the later tap at (540, 660)
  // meets the toggle alone.
  Toggle& t = panel("toggle", canvas, {0, -300}, {100, 100}).gameObject().addComponent<Toggle>();
  input.touchDown(kOn);
  world.tick(kDt);
  EXPECT_EQ(ui.currentPressed(), &b);
  EXPECT_EQ(ui.pressedObject(), &b.gameObject());
  EXPECT_TRUE(ui.isPointerOverGameObject());
  input.touchMove(kOff);
  world.tick(kDt);
  EXPECT_EQ(ui.currentPressed(), &b) << "leaving the button keeps the press";
  EXPECT_FALSE(ui.isPointerOverGameObject());
  input.touchUp(kOff);
  world.tick(kDt);

  // A tap between two frames flips a toggle once.
  ASSERT_TRUE(t.isOn());
  // Down and up both arrive before one tick. Were the tap lost or handled twice, the toggle would
  // end up on again.
  input.touchDown({540, 660});
  input.touchUp({540, 660});
  world.tick(kDt);
  EXPECT_FALSE(t.isOn());
  EXPECT_TRUE(clicks.empty());
}

// Keyboard text goes to the field a press went down on, within its limit, and
// to nothing once a press lands elsewhere.
TEST_F(UiScene, TypedTextEditsThePressedFieldOnly) {
  InputField& field = panel("name", canvas, {0, 0}, {400, 100}).gameObject().addComponent<InputField>();
  // The limit counts characters: the four that fit below take five bytes, as the second one needs
  // two.
  field.setCharacterLimit(4);
  std::vector<std::string> ended;
  field.onEndEdit.addListener([&](const std::string& t) { ended.push_back(t); });
  input.typeText("x");
  EXPECT_EQ(field.text(), "") << "no field has the focus before a press";
  // This tap gives the field the focus. The text typed before it is dropped, not kept for later,
  // as the result below begins with J.
  drag({kOn, kOn});
  EXPECT_EQ(ui.focusedField(), &field);
  input.typeText("J\u00f6");
  // Two characters are already in, so r and g fit and the rest is dropped.
  input.typeText("rgen");
  EXPECT_EQ(field.text(), "J\u00f6rg") << "cut to four characters";
  input.eraseBack();
  input.eraseBack();
  EXPECT_EQ(field.text(), "J\u00f6");
  input.eraseBack();
  EXPECT_EQ(field.text(), "J") << "a two-byte character goes at once";
  input.submitText();
  EXPECT_EQ(ended, std::vector<std::string>{"J"});
  field.interactable = false;
  input.typeText("a");
  EXPECT_EQ(field.text(), "J") << "a field that cannot be used takes nothing";
  field.interactable = true;
  drag({kOff, kOff});
  EXPECT_EQ(ui.focusedField(), nullptr);
  input.typeText("a");
  EXPECT_EQ(field.text(), "J");
}

// A button 4 x 2 units wide, 10 units in front of the camera, fills the middle
// fifth of the screen's height (60 degrees of view: 11.5 units at that depth).
TEST_F(UiScene, ACanvasCatchesFromItsFirstActiveFrameUntilItGoes) {
  // The canvas is made on an inactive object, so it first becomes active at the setActive call
  // further down. Its order of 5 puts it above the fixture's canvas from then on.
  GameObject& late = world.createObject("Late");
  late.setActive(false);
  late.addComponent<RectTransform>();
  Canvas& c = late.addComponent<Canvas>();
  c.sortingOrder = 5;
  button("b", late);
  button("a", canvas);
  drag({{540, 960}, {540, 960}});
  EXPECT_EQ(clicks, std::vector<std::string>{"a"}) << "an inactive canvas catches nothing";

  late.setActive(true);
  late.getComponent<RectTransform>()->sizeDelta = {1080, 1920};
  drag({{540, 960}, {540, 960}});
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"}));

  world.destroy(&late);
  // A frame passes after the destroy call, so the next press is sorted with the canvas gone and
  // falls to button a again.
  world.tick(kDt);
  drag({{540, 960}, {540, 960}});
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(UiScene, AWorldCanvasIsPressedThroughTheMainCamera) {
  mainCamera();
  GameObject& board = makeCanvas("board", 0, RenderMode::WorldSpace);
  // Replaces the screen-sized placing from makeCanvas, as this canvas is measured in world units
  // in front of the camera.
  board.transform().setPosition({0, 0, 10});
  board.getComponent<RectTransform>()->sizeDelta = {4, 2};
  button("button", board, {0, 0}, {4, 2});
  // At depth 10 the view is about 11.5 units tall, or some 166 pixels a unit. The button reaches
  // one unit either way from y = 960, to about 1126, so 1050 hits and 1200 misses.
  drag({{540, 1050}, {540, 1050}});
  drag({{540, 1200}, {540, 1200}});
  EXPECT_EQ(clicks, std::vector<std::string>{"button"});
}

// --- overlapping widgets: the one painted last takes the press -------------------

struct OverlapCase {
  const char* name;
  // Builds two buttons covering the screen's centre, "a" and "b".
  std::function<void(UiScene&)> build;
  // Empty when the press is swallowed, meaning that neither button may be clicked.
  std::vector<std::string> clicked;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

const std::vector<OverlapCase> kOverlaps = {
    {"LaterSiblingOnTop",
     [](UiScene& s) {
       s.button("a", s.canvas);
       // Shifted by 20 pixels it spans x 460..660, which still covers the pressed centre.
       s.button("b", s.canvas, {20, 0});
     },
     {"b"}},
    {"ChildOverItsParent",
     [](UiScene& s) {
       Button& b = s.button("b", s.canvas, {0, 0}, {400, 400});
       s.button("a", b.gameObject());
     },
     {"a"}},
    {"ParentsLaterSiblingOverTheChild",
     [](UiScene& s) {
       // Painting runs through a whole subtree before the next sibling: a, its child, then b. So b
       // wins although the child lies deeper.
       Button& a = s.button("a", s.canvas, {0, 0}, {400, 400});
       s.button("child", a.gameObject());
       s.button("b", s.canvas, {0, 0}, {300, 300});
     },
     {"b"}},
    {"HigherSortingOrderOverLaterCanvas",
     [](UiScene& s) {
       // The higher canvas is made first on purpose; if creation order decided, b would win.
       s.button("a", s.makeCanvas("high", 5));
       s.button("b", s.makeCanvas("low", 1));
     },
     {"a"}},
    {"LaterCanvasOfTheSameOrderOnTop",
     [](UiScene& s) {
       s.button("a", s.makeCanvas("first", 1));
       s.button("b", s.makeCanvas("second", 1));
     },
     {"b"}},
    {"OverlayOverCameraCanvas",
     [](UiScene& s) {
       s.button("a", s.canvas);
       // An order of 50 does not lift a camera canvas above an overlay of order 0.
       s.button("b", s.makeCanvas("camera", 50, RenderMode::ScreenSpaceCamera));
     },
     {"a"}},
    {"NearerWorldCanvasOverFartherCameraCanvas",
     [](UiScene& s) {
       s.mainCamera();
       // Here too the order of 50 loses, this time to the world canvas standing nearer to the
       // camera.
       s.button("b", s.makeCanvas("camera", 50, RenderMode::ScreenSpaceCamera));
       GameObject& world = s.makeCanvas("world", 0, RenderMode::WorldSpace);
       world.transform().setPosition({0, 0, 10});  // planeDistance 100 lies behind it
       world.getComponent<RectTransform>()->sizeDelta = {4, 2};
       s.button("a", world, {0, 0}, {4, 2});
     },
     {"a"}},
    {"NestedCanvasPaintsWithItsParent",
     [](UiScene& s) {
       GameObject& inner = s.widget("inner", s.canvas, {0, 0}, {1080, 1920});
       // The order of 100 has no say inside another canvas: the inner one paints at its place
       // among its siblings, and b comes after it.
       inner.addComponent<Canvas>().sortingOrder = 100;
       s.button("a", inner);
       s.button("b", s.canvas);
     },
     {"b"}},
    {"ThroughAGroupThatBlocksNothing",
     [](UiScene& s) {
       s.button("a", s.canvas);
       s.button("b", s.canvas).gameObject().addComponent<CanvasGroup>().blocksRaycasts = false;
     },
     {"a"}},
    {"AFullyTransparentGroupStillCatches",
     [](UiScene& s) {
       s.button("a", s.canvas);
       GameObject& faded = s.widget("faded", s.canvas, {0, 0}, {1080, 1920});
       // Alpha changes what is seen, not what is hit; letting presses through takes
       // blocksRaycasts, as in the case above.
       faded.addComponent<CanvasGroup>().alpha = 0.f;
       s.button("b", faded);
     },
     {"b"}},
    {"ThroughACanvasWhoseRaycasterIsOff",
     [](UiScene& s) {
       s.button("a", s.canvas);
       GameObject& overlay = s.makeCanvas("overlay", 1000);
       // makeCanvas adds no raycaster, and its canvases catch all the same. It takes one that is
       // present and disabled to let presses through.
       overlay.addComponent<GraphicRaycaster>().setEnabled(false);
       s.panel("cover", overlay, {0, 0}, {1080, 1920});
     },
     {"a"}},
    {"ACanvasWhoseRaycasterIsOnCatches",
     [](UiScene& s) {
       s.button("a", s.canvas);
       GameObject& overlay = s.makeCanvas("overlay", 1000);
       overlay.addComponent<GraphicRaycaster>();
       s.panel("cover", overlay, {0, 0}, {1080, 1920});
     },
     {}},
    {"ThroughALabelThatCatchesNothing",
     [](UiScene& s) {
       s.button("a", s.canvas);
       s.widget("label", s.canvas, {0, 0}, {600, 600}).addComponent<Text>().raycastTarget = false;
     },
     {"a"}},
    {"AnUnusableButtonOnTopStillSwallowsThePress",
     [](UiScene& s) {
       s.button("a", s.canvas);
       // The topmost widget is chosen before its usability is looked at, so the press does not
       // fall through to a.
       s.button("b", s.canvas).interactable = false;
     },
     {}},
    {"APanelOnTopSwallowsThePress",
     [](UiScene& s) {
       s.button("a", s.canvas);
       s.panel("blocker", s.canvas, {0, 0}, {1080, 1920});
     },
     {}},
};

class Overlaps : public UiScene, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlaps, TheTopmostPaintedWidgetTakesThePress) {
  GetParam().build(*this);
  drag({kOn, kOn});
  EXPECT_EQ(clicks, GetParam().clicked);
}

INSTANTIATE_TEST_SUITE_P(Cases, Overlaps, ::testing::ValuesIn(kOverlaps),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the scene's touches ---------------------------------------------------------

// A panel over the lower half of the screen (y below 960).
struct SceneTouches : UiScene {
  // The constructor's body runs after the members declared below are initialised, so the
  // subscriptions can use them. The panel's centre is at y = 480 and its height 960, which covers
  // y 0..960.
  SceneTouches() {
    panel("panel", canvas, {0, -480}, {1080, 960});
    for (GestureEvent e : {GestureEvent::TouchHeld, GestureEvent::DragStart, GestureEvent::TouchUp})
      gestures.subscribe(e, [this, e](Gesture&) { events.push_back(e); });
  }
  int count(GestureEvent e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

  std::vector<GestureEvent> events;
  TouchGestures& gestures = world.service<TouchGestures>();
};

struct TouchCase {
  const char* name;
  std::vector<glm::vec2> path;
  bool reachesTheScene;
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

// The press alone decides: y = 400 lies on the panel, 1400 above it. Where the touch moves
// afterwards changes nothing.
const std::vector<TouchCase> kTouches = {
    {"PressOnThePanel", {{540, 400}, {540, 400}}, false},
    {"PressBesideThePanel", {{540, 1400}, {540, 1400}}, true},
    {"FromThePanelOntoTheScene", {{540, 400}, {540, 1200}, {540, 1400}}, false},
    {"FromTheSceneOverThePanel", {{540, 1400}, {540, 500}, {540, 400}}, true},
};

class TouchRouting : public SceneTouches, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchRouting, APressOnTheInterfaceStartsNoSceneTouch) {
  drag(GetParam().path);
  if (GetParam().reachesTheScene) {
    // TouchHeld comes once for each frame with the finger down and not in the release frame, so a
    // path of three points gives two. A drag starts only where the path has a move, and only once.
    EXPECT_EQ(count(GestureEvent::TouchHeld), static_cast<int>(GetParam().path.size()) - 1);
    EXPECT_EQ(count(GestureEvent::DragStart), GetParam().path.size() > 2 ? 1 : 0);
    EXPECT_EQ(count(GestureEvent::TouchUp), 1);
  } else {
    EXPECT_TRUE(events.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchRouting, ::testing::ValuesIn(kTouches),
                         [](const auto& info) { return std::string(info.param.name); });

// Both presses fall between two frames: the first clicks a button that closes
// the panel, so the second, on the same spot, is the scene's.
TEST_F(SceneTouches, EachPressOfAFrameIsSortedAsTheInterfaceStandsAtIt) {
  // Lies on the panel with its centre at (540, 480), the very spot pressed twice below.
  Button& close = button("close", canvas, {0, -480}, {200, 100});
  close.onClick.addListener([this] { canvas.setActive(false); });
  const glm::vec2 at{540, 480};
  input.touchDown(at);
  input.touchUp(at);
  // By now the first tap has closed the canvas, so this press meets no widget. It is not released,
  // which leaves one TouchHeld and an active touch, while the first tap leaves no scene event.
  input.touchDown(at);
  world.tick(kDt);
  EXPECT_EQ(clicks, std::vector<std::string>{"close"});
  EXPECT_EQ(events, std::vector<GestureEvent>{GestureEvent::TouchHeld});
  EXPECT_TRUE(gestures.touchActive());
  EXPECT_FALSE(ui.isPointerOverGameObject());
}

}  // namespace
}  // namespace engine
