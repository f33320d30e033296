/*
 * Checks the interface components, their events, and materials and renderers by calling them
 * directly, without simulated touches. Layout tests hang rects under an overlay canvas and compare
 * sizes, positions and screen-to-local conversion with figures worked out by hand. The event tests
 * pin down what happens when listeners are added or removed, even during a call, and the widgets
 * are then tested for clamping and for notifying on real changes. The last tests cover which
 * materials are shared and which are a renderer's own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "hud/counting_allocator.h"

using namespace engine;

namespace {

// The comparison is strict and false for NaN, so a position that has become NaN fails the check
// instead of slipping through.
bool near2(const glm::vec2& a, const glm::vec2& b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

// An overlay canvas on the default 1080 x 1920 screen.
class CanvasFixture : public testing::Test {
 protected:
  // Initialised before the world, so the canvas made below already finds this screen size.
  bool screen_ = (device().setScreenSize(1080, 1920), true);
  World w;
  // Built by a lambda called on the spot, because the object needs two components before a test
  // sees it. It uses the world, so it must stay declared after it.
  GameObject& root = [this]() -> GameObject& {
    GameObject& g = w.createObject("Canvas");
    g.addComponent<RectTransform>();
    g.addComponent<Canvas>();
    return g;
  }();

  // Without a parent the rect hangs directly under the canvas, so its anchors are shares of 1080 x
  // 1920.
  RectTransform& child(const char* name, GameObject* parent = nullptr) {
    GameObject& g = w.createObject(name, parent ? parent : &root);
    return g.addComponent<RectTransform>();
  }
};

struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  glm::vec2 worldPivot;  ///< in screen pixels
  // Relative to the pivot, not to the screen: a centred 100 x 50 box starts at (-50, -25).
  Rect rect;
  glm::vec2 offsetMin, offsetMax;
};

// In the first row the anchors meet at the screen's centre, so the pivot is (540, 960) + (10, 20)
// = (550, 980) and the offsets are (10 - 50, 20 - 25) and (10 + 50, 20 + 25). In the second the
// anchors span the screen, so the size is 1080 - 20 by 1920 - 40.
const std::vector<LayoutCase> kLayouts = {
    {"Centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {10, 20}, {550, 980}, {-50, -25, 100, 50},
     {-40, -5}, {60, 45}},
    {"Stretched", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {540, 960}, {-530, -940, 1060, 1880},
     {10, 20}, {-10, -20}},
    {"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {80, 60}, {30, 40}, {30, 40}, {0, 0, 80, 60}, {30, 40},
     {110, 100}},
    {"TopBar", {0, 1}, {1, 1}, {.5f, 1}, {0, 200}, {0, 0}, {540, 1920}, {-540, -200, 1080, 200}, {0, -200},
     {0, 0}},
};

class RectLayout : public CanvasFixture, public testing::WithParamInterface<LayoutCase> {};

}  // namespace

TEST_P(RectLayout, PlacesThePivotAndSizesTheRect) {
  const LayoutCase& c = GetParam();
  RectTransform& rt = child("panel");
  rt.anchorMin = c.anchorMin;
  rt.anchorMax = c.anchorMax;
  rt.pivot = c.pivot;
  rt.sizeDelta = c.sizeDelta;
  // Comes after the anchors, pivot and size: the position is measured from the anchors, so
  // changing them later would give it another meaning.
  rt.setAnchoredPosition(c.anchored);

  EXPECT_TRUE(near2(glm::vec2(rt.transform().position()), c.worldPivot));
  const Rect r = rt.rect();
  EXPECT_TRUE(near2(r.min(), c.rect.min()));
  EXPECT_TRUE(near2(r.size(), c.rect.size()));
  EXPECT_TRUE(near2(rt.offsetMin(), c.offsetMin));
  EXPECT_TRUE(near2(rt.offsetMax(), c.offsetMax));
  // The anchored position is read back from the transform, so moving it moves both.
  EXPECT_TRUE(near2(rt.anchoredPosition(), c.anchored));
  // The canvas has a scale of 1, so a shift of (7, -3) in the world is the same shift of the
  // anchored position.
  rt.transform().setPosition(rt.transform().position() + glm::vec3(7.f, -3.f, 0.f));
  EXPECT_TRUE(near2(rt.anchoredPosition(), c.anchored + glm::vec2(7.f, -3.f)));
}

INSTANTIATE_TEST_SUITE_P(Anchors, RectLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

// A rect's size comes from its anchors' share of its parent's plus sizeDelta,
// to the bit: a box whose anchors meet is its sizeDelta however its parents
// stretch, a zero sizeDelta keeps the sign the parent's share gives it, and a
// stretched box below a fixed one follows that box.
TEST_F(CanvasFixture, EachRectIsItsShareOfItsParentsToTheBit) {
  struct Box {
    glm::vec2 anchorMin, anchorMax, sizeDelta;
  };
  // The expected size, written in the order share times parent plus sizeDelta. The results are
  // compared exactly, so regrouping the terms could round differently and fail.
  const auto size = [](const Box& b, glm::vec2 parent) { return (b.anchorMax - b.anchorMin) * parent + b.sizeDelta; };
  // In the third case the outer box is 1080 - 1180 = -100 wide. The inner share is 0 * -100 = -0,
  // and adding -0 keeps it -0, while the height's +0 turns it into +0. In the fourth the parent is
  // 0 wide, and 0 + -0 gives +0.
  const std::vector<std::pair<Box, Box>> cases = {
      {{{0, 0}, {1, 1}, {-60, -120}}, {{0.3f, 0.7f}, {0.3f, 0.7f}, {250, 80}}},
      {{{0.5f, 0.5f}, {0.5f, 0.5f}, {333.3f, 77.7f}}, {{0, 0}, {1, 1}, {-10.1f, -4.9f}}},
      {{{0, 0}, {1, 1}, {-1180, -2020}}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-0.f, 0.f}}},  // a negative parent
      {{{0, 0}, {1, 1}, {-1080, 0}}, {{0.2f, 0.2f}, {0.2f, 0.2f}, {-0.f, 12}}},        // a zero-wide parent
      {{{0, 0.5f}, {1, 0.5f}, {-0.f, 40}}, {{0.25f, 0}, {0.75f, 1}, {3, -0.f}}},
      {{{0.5f, 0}, {0.5f, 1}, {240, -100}}, {{0, 0.3f}, {1, 0.3f}, {-40, 25}}},  // anchors meet on one axis
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [outer, inner] = cases[i];
    RectTransform& a = child("outer");
    RectTransform& b = child("inner", &a.gameObject());
    for (auto [rt, box] : {std::pair{&a, outer}, std::pair{&b, inner}}) {
      rt->anchorMin = box.anchorMin;
      rt->anchorMax = box.anchorMax;
      rt->sizeDelta = box.sizeDelta;
    }
    // The inner size is worked out from the outer's expected size, not from the measured one, so
    // an error in the outer cannot hide one in the inner.
    const glm::vec2 outerSize = size(outer, glm::vec2(1080, 1920));
    const glm::vec2 innerSize = size(inner, outerSize);
    for (auto [rt, want] : {std::pair{&a, outerSize}, std::pair{&b, innerSize}}) {
      const Rect r = rt->rect();
      for (int axis = 0; axis < 2; ++axis) {
        const float got = axis == 0 ? r.width : r.height;
        EXPECT_EQ(got, want[axis]) << "case " << i << " axis " << axis;
        // Needed beside the equality check, because 0 and -0 compare equal.
        EXPECT_EQ(std::signbit(got), std::signbit(want[axis])) << "case " << i << " axis " << axis;
      }
    }
  }
}

// Two offsets share one size and one position, so writing either must recompute both without
// moving the opposite edge.
TEST_F(CanvasFixture, SettingOneOffsetKeepsTheOther) {
  RectTransform& rt = child("panel");
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {-20, -40};
  rt.setAnchoredPosition({0, 0});
  // The lower edge stays 20 above the parent's and the upper one drops to 100 below it, so the
  // height loses 120 in all.
  rt.setOffsetMax({-10, -100});
  EXPECT_TRUE(near2(rt.offsetMin(), {10, 20}));
  EXPECT_TRUE(near2(rt.offsetMax(), {-10, -100}));
  EXPECT_FLOAT_EQ(rt.rect().height, 1920.f - 120.f);
  // The left margin of 50 and the right one of 10 take 60 off the width.
  rt.setOffsetMin({50, 20});
  EXPECT_TRUE(near2(rt.offsetMin(), {50, 20}));
  EXPECT_TRUE(near2(rt.offsetMax(), {-10, -100}));
  EXPECT_FLOAT_EQ(rt.rect().width, 1080.f - 60.f);
}

// With no camera, screen points are taken as world points, which is how an overlay canvas is laid
// out. The result is relative to the rect's pivot.
TEST_F(CanvasFixture, OverlayScreenPointsLandInTheRect) {
  RectTransform& rt = child("icon");
  rt.setAnchoredPosition({10, 20});  // pivot at screen (550, 980)
  glm::vec2 local{};
  ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, {560, 1000}, nullptr, local));
  EXPECT_TRUE(near2(local, {10, 20}));

  rt.transform().setLocalScale(glm::vec3(2.f));
  // The point is (20, 20) pixels from the pivot, and a scale of 2 halves that to (10, 10).
  ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, {570, 1000}, nullptr, local));
  EXPECT_TRUE(near2(local, {10, 10}));

  rt.transform().setLocalScale(glm::vec3(1.f));
  // The scale is put back first, so the turn is tested alone. A quarter turn points the rect's own
  // y axis to the screen's left, so 10 pixels to the right read as (0, -10).
  rt.transform().setLocalEulerAngles({0.f, 0.f, 90.f});
  ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, {560, 980}, nullptr, local));
  EXPECT_TRUE(near2(local, {0, -10}));

  // Canvas-local then back to the world: the screen point itself.
  RectTransform& canvasRect = *root.getComponent<RectTransform>();
  ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(canvasRect, {100, 200}, nullptr, local));
  EXPECT_TRUE(near2(glm::vec2(root.transform().transformPoint({local, 0.f})), {100, 200}));
}

// With a camera, the screen point becomes a ray that is met with the rect's plane. The call
// returns false where there is no such meeting in front of the camera.
TEST_F(CanvasFixture, CameraScreenPointsMeetTheRectPlane) {
  Camera& cam = w.createObject("Main Camera").addComponent<Camera>();
  GameObject& board = w.createObject("board");
  RectTransform& rt = board.addComponent<RectTransform>();
  board.transform().setPosition({0.f, 0.f, 10.f});
  glm::vec2 local{};
  const glm::vec2 centre{cam.pixelWidth() / 2.f, cam.pixelHeight() / 2.f};
  ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(rt, centre, &cam, local));
  EXPECT_TRUE(near2(local, {0, 0}));

  board.transform().setLocalEulerAngles({0.f, 90.f, 0.f});  // edge on to the view
  EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(rt, centre, &cam, local));
  // The rotation is undone before the board moves back, so that the position alone causes the
  // second failure.
  board.transform().setLocalEulerAngles({0.f, 0.f, 0.f});
  board.transform().setPosition({0.f, 0.f, -10.f});  // behind the camera
  EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(rt, centre, &cam, local));
}

// An overlay canvas sizes and centres itself when it is added. After the screen changes, the test
// asks for the new fit explicitly.
TEST(Canvases, OverlayFitsTheScreenAndOthersAreLeftAlone) {
  device().setScreenSize(720, 1280);
  World w;
  GameObject& g = w.createObject("Canvas");
  g.addComponent<Canvas>();  // adds its own rect transform
  auto* rt = g.getComponent<RectTransform>();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->rect().size(), glm::vec2(720, 1280));
  EXPECT_EQ(g.transform().position(), glm::vec3(360, 640, 0));

  device().setScreenSize(1080, 1920);
  g.getComponent<Canvas>()->fitToScreen();
  EXPECT_EQ(rt->rect().size(), glm::vec2(1080, 1920));

  // Built from a template, the canvas is set up before it wakes.
  w.registerTemplate("WorldCanvas", [](GameObject& root) {
    root.addComponent<RectTransform>();
    // The mode is set before the canvas wakes, so it never acts as an overlay and its rect keeps
    // the 100 x 100 checked below.
    root.addComponent<Canvas>().renderMode = RenderMode::WorldSpace;
  });
  GameObject* world3d = w.instantiate("WorldCanvas");
  ASSERT_NE(world3d, nullptr);
  EXPECT_EQ(world3d->getComponent<RectTransform>()->sizeDelta, glm::vec2(100, 100));
  // Opened just before the call under test, so the message looked for can only come from
  // fitToScreen, which must also leave the size alone.
  LogCapture logs;
  world3d->getComponent<Canvas>()->fitToScreen();
  EXPECT_TRUE(logs.contains("not an overlay"));
  EXPECT_EQ(world3d->getComponent<RectTransform>()->sizeDelta, glm::vec2(100, 100));
}

// --- selectables -------------------------------------------------------------------

TEST(Buttons, ClickRunsListenersInOrderAndRemovalsTakeEffectAtOnce) {
  World w;
  Button& b = w.createObject("btn").addComponent<Button>();
  std::vector<std::string> calls;
  // Declared ahead of the listeners because the first one captures it by reference; its value is
  // set before the click reads it.
  int second = 0;
  b.onClick.addListener([&] {
    calls.push_back("a");
    b.onClick.removeListener(second);  // removed before its turn
    b.onClick.addListener([&] { calls.push_back("late"); });
  });
  second = b.onClick.addListener([&] { calls.push_back("b"); });
  b.onClick.addListener([&] { calls.push_back("c"); });

  EXPECT_TRUE(b.click());
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
  // The listeners for a and c, and the late one, which was added during the click and did not run
  // in it.
  EXPECT_EQ(b.onClick.listenerCount(), 3u);
  EXPECT_FALSE(b.onClick.removeListener(second));

  calls.clear();
  b.onClick.removeAllListeners();
  // The result says whether the button was usable, not whether anyone was listening.
  EXPECT_TRUE(b.click());
  EXPECT_TRUE(calls.empty());
}

// Listeners that come and go, as a window's widgets subscribe while shown:
// called in the order they were added, what a removed one holds is let go,
// and once the places exist their coming and going makes no heap block.
TEST(Events, ListenersThatComeAndGoKeepTheirOrderAndMakeNoHeapBlock) {
  Event<int> event;
  std::vector<int> calls;
  calls.reserve(64);
  const auto calling = [&calls](int tag) { return [&calls, tag](int) { calls.push_back(tag); }; };
  std::vector<int> staying;
  // Enough that the ones coming and going need a further block of the list.
  for (int tag = 0; tag < 11; ++tag) staying.push_back(event.addListener(calling(tag)));
  // Sized once and then overwritten by show, so keeping the ids costs no allocation while blocks
  // are being counted.
  std::vector<int> shown(4);
  const auto show = [&](int round) {
    for (int i = 0; i < 4; ++i) shown[static_cast<std::size_t>(i)] = event.addListener(calling(100 * round + i));
  };
  const auto hide = [&] {
    for (int id : shown) EXPECT_TRUE(event.removeListener(id));
  };
  // An uncounted first round lets the list grow to its full need; the rounds that follow must
  // manage with those places.
  show(1);
  hide();
  counting_allocator::begin();
  for (int round = 2; round <= 4; ++round) {
    show(round);
    hide();
  }
  show(5);
  EXPECT_EQ(counting_allocator::end(), 0);

  event.invoke(0);
  // The eleven that stayed, then the four of round five, whose tags are 100 * 5 + i. They come
  // last although they sit in places used before.
  std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 500, 501, 502, 503};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(event.listenerCount(), 15u);

  // One leaving from the middle: the others keep their order, a new one comes last.
  auto held = std::make_shared<int>(7);
  EXPECT_TRUE(event.removeListener(staying[3]));
  const int late = event.addListener([held, &calls](int) { calls.push_back(*held); });
  calls.clear();
  event.invoke(0);
  // The listener removed above had the tag 3, which is also its index here.
  expected.erase(expected.begin() + 3);
  expected.push_back(7);
  EXPECT_EQ(calls, expected);
  // One owner is this test and the other the stored listener, so the event keeps a single copy of
  // what was captured.
  EXPECT_EQ(held.use_count(), 2);
  EXPECT_TRUE(event.removeListener(late));
  EXPECT_EQ(held.use_count(), 1) << "a removed listener still holds what it captured";
  EXPECT_FALSE(event.removeListener(late));
}

// A window that closes from its own button and opens another: the places the
// closed one left are taken during the call, yet the new listeners wait for
// the next call, and what the closed ones hold is let go when the call ends.
TEST(Events, ListenersAddedDuringACallIntoFreedPlacesWaitForTheNextCall) {
  Event<> event;
  std::vector<std::string> calls;
  std::vector<int> shown;
  // Added and removed at once, these leave free places behind for the calls below to use.
  for (const char* tag : {"x", "y", "z"})
    shown.push_back(event.addListener([&calls, tag] { calls.push_back(tag); }));
  for (int id : shown) EXPECT_TRUE(event.removeListener(id));
  shown.clear();

  auto held = std::make_shared<int>(0);
  int closing = 0;
  int closed = 0;
  closing = event.addListener([&] {
    calls.push_back("close");
    // The listener removes itself while it is running and goes on to use its captures, so what it
    // holds has to last until it returns.
    EXPECT_TRUE(event.removeListener(closing));
    EXPECT_TRUE(event.removeListener(closed));
    for (const char* tag : {"p", "q"}) event.addListener([&calls, tag] { calls.push_back(tag); });
  });
  closed = event.addListener([&calls, held] { calls.push_back("closed"); });
  // Once held is reset, the listener's copy is the last owner, so the weak pointer expires exactly
  // when the event lets that listener go.
  const std::weak_ptr<int> watch = held;
  held.reset();

  event.invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"close"})) << "removed before its turn, added ones wait";
  EXPECT_EQ(event.listenerCount(), 2u);
  EXPECT_TRUE(watch.expired()) << "the closed listener still holds what it captured";
  calls.clear();
  event.invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"p", "q"}));
}

namespace {

// The parent handed to block is the window two levels above the button, so what it sets has to
// reach the button through the panel between them.
struct BlockCase {
  const char* name;
  std::function<void(GameObject& button, GameObject& parent)> block;
  bool clicks;
};

// The last two rows belong together: a group that forbids interaction counts while it is enabled
// and has no effect once disabled.
const std::vector<BlockCase> kBlocks = {
    {"Usable", [](GameObject&, GameObject&) {}, true},
    {"NotInteractable", [](GameObject& b, GameObject&) { b.getComponent<Button>()->interactable = false; }, false},
    {"Disabled", [](GameObject& b, GameObject&) { b.getComponent<Button>()->setEnabled(false); }, false},
    {"Inactive", [](GameObject&, GameObject& p) { p.setActive(false); }, false},
    {"GroupForbids", [](GameObject&, GameObject& p) { p.addComponent<CanvasGroup>().interactable = false; }, false},
    {"DisabledGroupDoesNot",
     [](GameObject&, GameObject& p) {
       auto& g = p.addComponent<CanvasGroup>();
       g.interactable = false;
       g.setEnabled(false);
     },
     true},
};

class ButtonBlocks : public testing::TestWithParam<BlockCase> {};

}  // namespace

TEST_P(ButtonBlocks, ClickOnlyWhenUsable) {
  World w;
  GameObject& window = w.createObject("window");
  GameObject& panel = w.createObject("panel", &window);
  GameObject& go = w.createObject("btn", &panel);
  Button& b = go.addComponent<Button>();
  int clicks = 0;
  b.onClick.addListener([&] { ++clicks; });
  GetParam().block(go, window);
  // The click's result and the listener's count are checked apart, as a refused click must neither
  // report success nor notify.
  EXPECT_EQ(b.click(), GetParam().clicks);
  EXPECT_EQ(clicks, GetParam().clicks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(States, ButtonBlocks, testing::ValuesIn(kBlocks),
                         [](const testing::TestParamInfo<BlockCase>& i) { return std::string(i.param.name); });

// Starts on, so the first call changes nothing. The two notifications come from switching off and
// from the click, which flips back the value restored silently in between.
TEST(Widgets, ToggleNotifiesOnlyOnChange) {
  World w;
  Toggle& t = w.createObject("tgl").addComponent<Toggle>();
  std::vector<bool> seen;
  t.onValueChanged.addListener([&](bool on) { seen.push_back(on); });
  t.setIsOn(true);  // already on
  t.setIsOn(false);
  t.setIsOnWithoutNotify(true);
  EXPECT_TRUE(t.click());
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));
  EXPECT_FALSE(t.isOn());
}

// Values are clamped before they are compared with the current one, so 10 after a clamped 12 is no
// change. Moving a limit notifies only when it pushes the value: the maximum of 8 does, the
// minimum of -2 does not.
TEST(Widgets, SliderClampsRoundsAndNotifiesOnChange) {
  World w;
  Slider& s = w.createObject("health").addComponent<Slider>();
  std::vector<float> seen;
  s.onValueChanged.addListener([&](float v) { seen.push_back(v); });
  s.setMaxValue(10.f);
  s.setValue(12.f);
  s.setValue(10.f);  // no change after the clamp
  EXPECT_EQ(s.value(), 10.f);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 1.f);
  s.setMaxValue(8.f);  // the value follows the new range
  EXPECT_EQ(s.value(), 8.f);
  s.setMinValue(-2.f);
  s.setValue(-5.f);
  EXPECT_EQ(s.value(), -2.f);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.f);

  s.wholeNumbers = true;
  s.setValue(2.5f);  // halves go to the even number
  EXPECT_EQ(s.value(), 2.f);
  s.setValue(3.6f);
  EXPECT_EQ(s.value(), 4.f);
  EXPECT_EQ(seen, (std::vector<float>{10.f, 8.f, -2.f, 2.f, 4.f}));

  LogCapture logs;
  // A NaN would pass through plain comparisons, so it is refused with a log message and the value
  // stays at 4.
  s.setValue(std::nanf(""));
  EXPECT_EQ(s.value(), 4.f);
  EXPECT_TRUE(logs.contains("NaN"));

  // Clamped to the maximum of 8 like any other value; the count of notifications stays at five.
  s.setValueWithoutNotify(100.f);
  EXPECT_EQ(s.value(), 8.f);
  EXPECT_EQ(seen.size(), 5u);

  // The minimum now lies above the maximum of 8. The value goes to 20, and the normalised value is
  // 0, not a quotient over a negative range.
  s.setMinValue(20.f);  // an empty range sits at its minimum
  EXPECT_EQ(s.value(), 20.f);
  EXPECT_EQ(s.normalizedValue(), 0.f);
}

TEST(Widgets, InputFieldLimitsCharactersNotBytes) {
  World w;
  InputField& f = w.createObject("username").addComponent<InputField>();
  Text& view = w.createObject("label").addComponent<Text>();
  f.textComponent = &view;
  std::vector<std::string> changed;
  std::vector<std::string> ended;
  f.onValueChanged.addListener([&](const std::string& s) { changed.push_back(s); });
  f.onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });

  f.setCharacterLimit(3);
  // Four characters in five bytes; the limit of 3 drops the last one whole.
  f.setText("Jos\xC3\xA9");
  EXPECT_EQ(f.text(), "Jos");
  f.setText("Josh");  // cut to the same text: no change
  // The literal is split because a hex escape takes in as many hex digits as follow, and the a of
  // the next word is one. The three characters that remain take four bytes.
  f.setText("\xC3\xB1" "and\xC3\xBA");
  EXPECT_EQ(f.text(), "\xC3\xB1" "an");
  EXPECT_EQ(view.text, f.text());

  // A limit of 0 means no limit, as the full text in the list of changes shows.
  f.setCharacterLimit(0);
  f.setText("\xC3\xB1" "and\xC3\xBA");
  f.setCharacterLimit(2);  // cuts the current text
  EXPECT_EQ(f.text(), "\xC3\xB1" "a");
  f.endEdit();
  EXPECT_EQ(changed, (std::vector<std::string>{"Jos", "\xC3\xB1" "an", "\xC3\xB1" "and\xC3\xBA", "\xC3\xB1" "a"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"\xC3\xB1" "a"}));

  // The linked text component follows even a silent change, while the count of notifications stays
  // at four.
  f.setTextWithoutNotify("zz");
  EXPECT_EQ(view.text, "zz");
  EXPECT_EQ(changed.size(), 4u);
}

// With no options the value stays 0 and nobody is told. With four, 9 is clamped to the last index,
// 3, and -1 to 0.
TEST(Widgets, DropdownAndFillStayInRange) {
  World w;
  GameObject& g = w.createObject("versions");
  Dropdown& d = g.addComponent<Dropdown>();
  std::vector<int> seen;
  d.onValueChanged.addListener([&](int v) { seen.push_back(v); });
  d.setValue(2);  // no options yet
  EXPECT_EQ(d.value(), 0);
  d.options = {{"RoomX", ""}, {"RoomA", ""}, {"RoomB", ""}, {"RoomC", ""}};
  d.setValue(9);
  d.setValue(-1);
  EXPECT_EQ(seen, (std::vector<int>{3, 0}));

  Image& img = g.addComponent<Image>();
  img.setFillAmount(1.4f);
  EXPECT_EQ(img.fillAmount(), 1.f);
  img.setFillAmount(-0.2f);
  EXPECT_EQ(img.fillAmount(), 0.f);
}

// --- materials and renderers ----------------------------------------------------------------

TEST(Materials, PropertiesAndMissingOnes) {
  Material m("block");
  EXPECT_EQ(m.color(), Color::white);
  m.setColor(Color::red);
  m.setFloat("_Glow", 0.5f);
  // Setting a name creates the property. The unnamed colour is the one stored under _Color, as the
  // check below reads it back.
  m.setColor("_EmissionColor", Color::blue);
  EXPECT_EQ(m.getColor("_Color"), Color::red);
  EXPECT_EQ(m.getFloat("_Glow"), 0.5f);
  EXPECT_TRUE(m.hasColor("_EmissionColor"));
  EXPECT_FALSE(m.hasFloat("_Nope"));

  LogCapture logs;
  // A missing property yields a fallback, clear or 0, and a log message naming it, so a mistyped
  // name shows up without stopping anything.
  EXPECT_EQ(m.getColor("_Tint"), Color::clear);
  EXPECT_EQ(m.getFloat("_Nope"), 0.f);
  EXPECT_TRUE(logs.contains("no colour property '_Tint'"));
  EXPECT_TRUE(logs.contains("no float property '_Nope'"));

  Material copy = m;
  copy.setColor(Color::green);
  EXPECT_EQ(m.color(), Color::red);
}

// An offset that was never set reads as zero, and the last write to a name wins without touching
// the others.
TEST(Materials, TextureOffsetsByNameStartAtZeroAndCopyApart) {
  Material m("bridge");
  EXPECT_EQ(m.getTextureOffset("_MainTex"), glm::vec2(0.f));
  m.setTextureOffset("_MainTex", {0.54f, 0.f});
  m.setTextureOffset("_DetailTex", {0.f, 2.f});
  m.setTextureOffset("_MainTex", {1.5f, -0.25f});
  EXPECT_EQ(m.getTextureOffset("_MainTex"), glm::vec2(1.5f, -0.25f));
  EXPECT_EQ(m.getTextureOffset("_DetailTex"), glm::vec2(0.f, 2.f));
  Material copy = m;
  copy.setTextureOffset("_MainTex", {0.f, 0.f});
  EXPECT_EQ(m.getTextureOffset("_MainTex"), glm::vec2(1.5f, -0.25f));
  Material assigned("other");
  // Assignment is checked apart from the copy constructor, since either could lose the named
  // offsets by itself.
  assigned = m;
  EXPECT_EQ(assigned.getTextureOffset("_DetailTex"), glm::vec2(0.f, 2.f));
}

TEST(Renderers, OwnMaterialIsACopyMadeOnce) {
  World w;
  MeshRenderer& a = w.createObject("a").addComponent<MeshRenderer>();
  MeshRenderer& b = w.createObject("b").addComponent<MeshRenderer>();
  auto shared = Material::create("Red", "Standard");
  shared->setColor(Color::red);
  a.setSharedMaterial(shared);
  b.setSharedMaterial(shared);

  // The first call copies the shared material and later ones return the same copy. From then on
  // sharedMaterial returns it too, while b still uses the original.
  Material& own = a.material();
  EXPECT_EQ(&own, &a.material());
  EXPECT_EQ(own.name, "Red (Instance)");
  own.setColor(Color::green);
  EXPECT_EQ(shared->color(), Color::red);
  EXPECT_EQ(b.sharedMaterial()->color(), Color::red);
  EXPECT_EQ(a.sharedMaterial().get(), &own);

  // A new shared material replaces the copy; the next own one copies it.
  auto blue = Material::create("Blue");
  a.setSharedMaterial(blue);
  EXPECT_NE(&a.material(), blue.get());

  // An installed material is the renderer's own: no copy.
  b.setMaterial(blue);
  EXPECT_EQ(&b.material(), blue.get());

  LogCapture logs;
  // Null is reported and the renderer falls back to a white material, so material() can still
  // return a reference.
  b.setMaterial(nullptr);
  EXPECT_TRUE(logs.contains("given no material"));
  EXPECT_EQ(b.material().color(), Color::white);

  MeshRenderer& bare = w.createObject("bare").addComponent<MeshRenderer>();
  EXPECT_EQ(bare.sharedMaterial(), nullptr);
  // With no material at all, asking for the renderer's own one makes a white one instead of
  // failing.
  EXPECT_EQ(bare.material().color(), Color::white);
}
