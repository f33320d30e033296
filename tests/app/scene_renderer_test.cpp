/*
 * Draws small hand-built scenes with app::SceneRenderer and checks the resulting pixels, the
 * renderer's counters or the recorded paint calls. RenderFixture holds the world, the camera, the
 * renderer and a framebuffer, and CanvasFixture adds an overlay canvas with one panel. A typical
 * test places objects, calls render() and then reads the pixel where a world or screen point
 * lands. The tests of scene changes must draw once before the change, so that the renderer has
 * something to keep, and then compare its next frame with that of a renderer made afterwards.
 */
#include "app/scene_renderer.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>
#include <algorithm>

#include <gtest/gtest.h>

#include "app/painter.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

using app::Rgba8;

// Each of these colours has some red, because shadedFrom divides by the red channel.
constexpr engine::Color kRed{0.8f, 0.2f, 0.2f};
constexpr engine::Color kBlue{0.2f, 0.3f, 0.9f};
constexpr engine::Color kGreen{0.1f, 0.9f, 0.2f};

/// A camera at the origin looking along +Z, a quarter-size framebuffer and
/// helpers to place boxes and read where points land.
class RenderFixture : public testing::Test {
 protected:
  // The tag matters: the camera_untagged case below expects an empty picture once it is gone. The
  // black background lets countNonBlack tell painted pixels from bare ones.
  RenderFixture() {
    cameraObject = &world.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    camera = &cameraObject->addComponent<engine::Camera>();
    renderer.background = engine::Color::black;
  }

  // The position is the box's centre in world space and the scale is its full size. A box of scale
  // 1 at z 6 therefore has its front face at z 5.5, which is where the tests sample it.
  engine::GameObject& box(const char* name, const glm::vec3& position, const glm::vec3& scale,
                          const engine::Color& colour, engine::GameObject* parent = nullptr) {
    engine::GameObject& g = world.createObject(name, parent);
    g.transform().setPosition(position);
    g.transform().setLocalScale(scale);
    auto material = engine::Material::create(name);
    material->setColor(colour);
    g.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
    return g;
  }

  void render() { renderer.render(world, fb); }

  // Viewport y grows upwards while framebuffer rows count from the top, so y is turned over. A
  // viewport y of 0.25 gives row 0.75 * 480 = 360.
  glm::ivec2 pixelOf(const glm::vec3& worldPoint) const {
    const glm::vec3 v = camera->worldToViewportPoint(worldPoint);
    return {static_cast<int>(v.x * static_cast<float>(fb.width())),
            static_cast<int>((1.f - v.y) * static_cast<float>(fb.height()))};
  }
  // There is no range check here, so the point has to project inside the picture.
  Rgba8 at(const glm::vec3& worldPoint) const {
    const glm::ivec2 p = pixelOf(worldPoint);
    return fb.pixel(p.x, p.y);
  }

  /// The pixel is the colour shaded by a factor (lit faces are darker than
  /// the material, never another hue).
  static testing::AssertionResult shadedFrom(const Rgba8& p, const engine::Color& c) {
    // The red channel gives the shading factor, and green and blue must then follow it within 3
    // steps. For kRed (204, 51, 51) a pixel with red 102 gives k = 0.5, so green and blue must lie
    // near 25.5. A black pixel gives k = 0 and fails the lower limit of 0.3.
    const float k = static_cast<float>(p.r) / (c.r * 255.f);
    const bool hue = std::fabs(static_cast<float>(p.g) - c.g * 255.f * k) <= 3.f &&
                     std::fabs(static_cast<float>(p.b) - c.b * 255.f * k) <= 3.f;
    if (k >= 0.3f && k <= 1.01f && hue) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << int(p.r) << "," << int(p.g) << "," << int(p.b)
                                       << ") is not a shade of (" << c.r << "," << c.g << "," << c.b << ")";
  }

  // Visits the whole framebuffer and adds each answer as 0 or 1.
  int countWhere(const std::function<bool(int x, int y, const Rgba8&)>& pred) const {
    int n = 0;
    for (int y = 0; y < fb.height(); ++y)
      for (int x = 0; x < fb.width(); ++x) n += pred(x, y, fb.pixel(x, y));
    return n;
  }
  int countNonBlack() const {
    return countWhere([](int, int, const Rgba8& p) { return p.r || p.g || p.b; });
  }

  // The renderer belongs to the fixture and not to a single render() call, so what it keeps
  // between frames carries over within one test.
  engine::World world;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  app::SceneRenderer renderer;
  // A quarter of the 1080x1920 screen each way, so 4 screen pixels make one framebuffer pixel.
  app::Framebuffer fb{270, 480};
};

// ---- boxes ----------------------------------------------------------------------

using BoxesTest = RenderFixture;

TEST_F(BoxesTest, EachBoxShowsItsColourWhereItProjects) {
  // Upper left and lower right, so a mirrored axis shows.
  box("Left", {-1.2f, 0.8f, 6.f}, glm::vec3(1.f), kRed);
  box("Right", {1.2f, -0.8f, 6.f}, glm::vec3(1.f), kBlue);
  render();
  // The boxes are centred at z 6 and one unit deep, so z 5.5 is the middle of the front face.
  EXPECT_TRUE(shadedFrom(at({-1.2f, 0.8f, 5.5f}), kRed));
  EXPECT_TRUE(shadedFrom(at({1.2f, -0.8f, 5.5f}), kBlue));
  // The first two points are the mirror images of the boxes and the third is the gap between them.
  // A flipped x or y axis would put colour on the first two.
  for (const glm::vec3 empty : {glm::vec3(-1.2f, -0.8f, 5.5f), glm::vec3(1.2f, 0.8f, 5.5f), glm::vec3(0.f, 0.f, 6.f)})
    EXPECT_EQ(at(empty), (Rgba8{0, 0, 0, 255})) << empty.x << "," << empty.y;
}

TEST_F(BoxesTest, FacesAreShadedByTheirTurnToTheLight) {
  // Seen from above and to the left: front, top and left faces show.
  cameraObject->transform().setPosition({-2.f, 2.5f, 0.f});
  cameraObject->transform().lookAt({0.f, 0.f, 6.f});
  box("Box", {0.f, 0.f, 6.f}, glm::vec3(2.f), kRed);
  render();
  // The box spans -1..1 in x and y and 5..7 in z, so each point lies on one face: z 5 is the
  // front, y 1 the top and x -1 the left side.
  const Rgba8 front = at({0.1f, -0.2f, 5.f});
  const Rgba8 top = at({0.1f, 1.f, 6.2f});
  const Rgba8 left = at({-1.f, -0.2f, 6.3f});
  for (const Rgba8& p : {front, top, left}) EXPECT_TRUE(shadedFrom(p, kRed));
  // The three faces have one material, so a difference between them can come only from the
  // shading.
  EXPECT_NE(front, top);
  EXPECT_NE(front, left);
  EXPECT_NE(top, left);
}

// The name becomes part of the test's name, so it must be unique in its suite and made of letters,
// digits and underscores.
struct ViewCase {
  const char* name;
  glm::vec3 cameraEuler;  ///< degrees
  glm::vec3 boxPosition;
  bool seen;
};
// GoogleTest finds this overload by argument type and prints the name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class BoxVisibility : public RenderFixture, public testing::WithParamInterface<ViewCase> {};

TEST_P(BoxVisibility, OnlyBoxesInFrontOfTheCameraAreDrawn) {
  cameraObject->transform().setEulerAngles(GetParam().cameraEuler);
  // At 3 units a side, the box of the around_the_camera case reaches 1.5 units past the camera
  // each way. The camera then sees the faces from inside, and none may be drawn.
  box("Box", GetParam().boxPosition, glm::vec3(3.f), kGreen);
  render();
  const int coloured = countNonBlack();
  if (GetParam().seen) {
    EXPECT_GT(coloured, 100);
    // Pixels and counter are checked together: a box out of view must be dropped before it is
    // counted, not merely painted where it cannot be seen.
    EXPECT_GT(renderer.stats().faces, 0);
  } else {
    EXPECT_EQ(coloured, 0);
    EXPECT_EQ(renderer.stats().faces, 0);
  }
}

// A yaw of 90 degrees turns the view from +Z to +X, so a box at x 8 comes into sight. At 180
// degrees the boxes ahead and behind change places.
INSTANTIATE_TEST_SUITE_P(Views, BoxVisibility,
                         testing::Values(ViewCase{"ahead", {0, 0, 0}, {0, 0, 8}, true},
                                         ViewCase{"behind", {0, 0, 0}, {0, 0, -8}, false},
                                         ViewCase{"behind_turned_round", {0, 180, 0}, {0, 0, -8}, true},
                                         ViewCase{"ahead_turned_round", {0, 180, 0}, {0, 0, 8}, false},
                                         ViewCase{"turned_right", {0, 90, 0}, {8, 0, 0}, true},
                                         ViewCase{"beyond_the_far_plane", {0, 0, 0}, {0, 0, 2000}, false},
                                         ViewCase{"around_the_camera", {0, 0, 0}, {0, 0, 0}, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(BoxesTest, ABoxThroughTheNearPlaneIsClippedNotMirrored) {
  // A long box on the right, from behind the camera to far ahead: only its
  // inner side shows, all of it right of the middle.
  box("Wall", {1.5f, 0.f, 0.f}, {1.f, 1.f, 20.f}, kGreen);
  render();
  // The wall spans x 1..2 and z -10..10. Corners behind the camera have negative depth, and
  // dividing by it would throw them across to the left half. The middle is column 135, and no
  // green may appear before it.
  const int right = countWhere([&](int x, int, const Rgba8& p) { return p.g && x >= fb.width() / 2; });
  const int left = countWhere([&](int x, int, const Rgba8& p) { return p.g && x < fb.width() / 2; });
  EXPECT_GT(right, 100);
  EXPECT_EQ(left, 0);
}

// The parameter is true when the nearer box is made first. With both orders tested, a renderer
// that painted in creation order would fail one of them.
class PaintersOrder : public RenderFixture, public testing::WithParamInterface<bool> {};

TEST_P(PaintersOrder, TheNearerBoxCoversTheFartherWhicheverWasMadeFirst) {
  auto near = [&] { box("Near", {0.f, 0.f, 4.f}, glm::vec3(0.5f), kRed); };
  auto far = [&] { box("Far", {0.f, 0.f, 8.f}, glm::vec3(3.f), kBlue); };
  if (GetParam()) {
    near();
    far();
  } else {
    far();
    near();
  }
  render();
  // The near box's front face is at 4 - 0.25 = 3.75.
  EXPECT_TRUE(shadedFrom(at({0.f, 0.f, 3.75f}), kRed));
  // The far box's front face is at 8 - 1.5 = 6.5. The point (1, 1) projects at 1 / 6.5 = 0.15 from
  // the axis, beyond the near box's edge at 0.25 / 3.75 = 0.07, so the far box shows there.
  EXPECT_TRUE(shadedFrom(at({1.f, 1.f, 6.5f}), kBlue));
}

INSTANTIATE_TEST_SUITE_P(CreationOrders, PaintersOrder, testing::Bool(),
                         [](const auto& info) { return info.param ? "near_first" : "far_first"; });

// The function is given the finished box and does one thing to it that must keep it out of the
// picture.
struct HiddenCase {
  const char* name;
  std::function<void(engine::GameObject&)> hide;
};
void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class HiddenBoxes : public RenderFixture, public testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenBoxes, AreNotDrawn) {
  engine::GameObject& parent = world.createObject("Parent");
  // The box gets a parent so that one of the cases can switch off the parent instead of the box
  // itself.
  engine::GameObject& g = box("Box", {0.f, 0.f, 6.f}, glm::vec3(2.f), kRed, &parent);
  GetParam().hide(g);
  render();
  // The counter must be zero too, so a hidden box is skipped and not drawn in some way that leaves
  // no trace.
  EXPECT_EQ(renderer.stats().faces, 0);
  EXPECT_EQ(at({0.f, 0.f, 5.f}), (Rgba8{0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HiddenBoxes,
    testing::Values(
        HiddenCase{"inactive", [](engine::GameObject& g) { g.setActive(false); }},
        HiddenCase{"inactive_parent", [](engine::GameObject& g) { g.parent()->setActive(false); }},
        HiddenCase{"renderer_disabled",
                   [](engine::GameObject& g) { g.getComponent<engine::MeshRenderer>()->setEnabled(false); }},
        HiddenCase{"transparent_material",
                   [](engine::GameObject& g) {
                     // The hue stays the same and only the alpha drops to 0, so it is the
                     // transparency that hides the box.
                     g.getComponent<engine::MeshRenderer>()->material().setColor(kRed.withAlpha(0.f));
                   }},
        // A text mesh's renderer draws its text, not a box.
        HiddenCase{"text_mesh_renderer", [](engine::GameObject& g) { g.addComponent<engine::TextMesh>(); }},
        HiddenCase{"camera_untagged",
                   [](engine::GameObject& g) { engine::Camera::main(g.world())->gameObject().setTag("Untagged"); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(BoxesTest, ASpriteIsAFlatQuadSeenFromEitherSide) {
  // A sprite known by its size only (no picture file) is drawn in its colour.
  engine::resources().addSprite("Test/UnitQuad", 100, 100);
  engine::GameObject& g = world.createObject("Sprite");
  g.transform().setPosition({0.f, 0.f, 5.f});
  engine::SpriteRenderer& r = g.addComponent<engine::SpriteRenderer>();
  r.sprite = "Test/UnitQuad";
  r.color = kGreen;
  render();
  // The comparison is exact because a sprite is flat: unlike a box face it is not shaded.
  EXPECT_EQ(at({0.f, 0.f, 5.f}), app::toRgba8(kGreen));
  // 100 pixels make one unit here, so the quad reaches 0.5 to each side and x 0.8 lies outside it.
  EXPECT_EQ(at({0.8f, 0.f, 5.f}), (Rgba8{0, 0, 0, 255}));  // the quad is one unit wide
  // Half a turn about the vertical shows the back of the quad, which must look like the front and
  // not be dropped as a face turned away.
  g.transform().setEulerAngles({0.f, 180.f, 0.f});
  render();
  EXPECT_EQ(at({0.f, 0.f, 5.f}), app::toRgba8(kGreen));
}

// A removed prop keeps its renderer with no sprite: it shows nothing, not a white square.
TEST_F(BoxesTest, ASpriteRendererWithoutASpriteDrawsNothing) {
  engine::GameObject& g = world.createObject("RemovedProp");
  g.transform().setPosition({0.f, 0.f, 5.f});
  // At three units a side, a square drawn by mistake would cover many pixels.
  g.transform().setLocalScale(glm::vec3(3.f));
  g.addComponent<engine::SpriteRenderer>();
  render();
  EXPECT_EQ(countNonBlack(), 0);
  // A renderer without a sprite must not be counted either.
  EXPECT_EQ(renderer.stats().sprites, 0);
}

// ---- a renderer that drew before -------------------------------------------------

// A renderer keeps what it learnt of the scene's trees between frames; after
// any change it must draw what a new renderer draws.
struct ChangeCase {
  const char* name;
  // The fixture takes ChangeCase as its parameter type, so this struct has to come first. It can
  // therefore only name SceneChanges as a type defined later, which is enough for a reference.
  std::function<void(struct SceneChanges&)> change;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// The using declarations make the fixture's protected members public, because the change functions
// are lambdas outside the class.
struct SceneChanges : RenderFixture, testing::WithParamInterface<ChangeCase> {
  using RenderFixture::box;
  using RenderFixture::world;

  SceneChanges() {
    parent = &world.createObject("Parent");
    left = &box("Left", {-1.5f, 0.f, 6.f}, glm::vec3(1.f), kRed, parent);
    // Right starts under an inactive parent and so is missing from the first frame. The cases that
    // activate the parent or move the box elsewhere make it appear.
    hidden = &world.createObject("Hidden");
    hidden->setActive(false);
    right = &box("Right", {1.5f, 0.f, 6.f}, glm::vec3(1.f), kBlue, hidden);
    // This object has no component and a plain name, so it draws nothing at first. It stands clear
    // of the boxes so that a marker or a box given to it later can be seen.
    empty = &world.createObject("Empty", parent);
    empty->transform().setPosition({0.f, 1.5f, 6.f});
    // Two overlapping overlay canvases of one sorting order: the later sibling is on top.
    engine::GameObject& ui = world.createObject("Ui");
    // The last value is both x and y of the panel's lower left corner. Back covers 0..300 and
    // Front 150..450, so they share the square 150..300, where swapping the siblings changes the
    // colour.
    for (const auto& [name, colour, at] : {std::tuple{"Back", engine::Color::green, 0.f},
                                           std::tuple{"Front", engine::Color::yellow, 150.f}}) {
      engine::GameObject& c = world.createObject(name, &ui);
      c.addComponent<engine::RectTransform>();
      canvases.push_back(&c.addComponent<engine::Canvas>());
      engine::GameObject& panel = world.createObject("Panel", &c);
      auto& rt = panel.addComponent<engine::RectTransform>();
      // With anchors and pivot at the lower left, the anchored position is the panel's corner and
      // sizeDelta is its size.
      rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.f);
      rt.sizeDelta = {300.f, 300.f};
      rt.setAnchoredPosition({at, at});
      panel.addComponent<engine::Image>().color = colour;
    }
  }

  // Gives an existing object a renderer of its own, where box() would make a new object. The
  // object keeps its place and scale.
  void paintBox(engine::GameObject& g, const engine::Color& colour) {
    auto material = engine::Material::create(g.name());
    material->setColor(colour);
    g.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
  }

  engine::GameObject* parent = nullptr;
  engine::GameObject* left = nullptr;
  engine::GameObject* hidden = nullptr;
  engine::GameObject* right = nullptr;
  engine::GameObject* empty = nullptr;
  // The canvases are stored in creation order: index 0 is Back and index 1 is Front.
  std::vector<engine::Canvas*> canvases;
};

// Compares three pictures: one from before the change, one by the same renderer after it, and one
// by a renderer that has no earlier frame to rely on.
TEST_P(SceneChanges, AreDrawnAsByANewRenderer) {
  render();
  // A copy is needed because the next render() paints into the same framebuffer.
  const app::Framebuffer before = fb;
  GetParam().change(*this);
  render();
  app::SceneRenderer fresh;
  // The background is a setting of the renderer and not of the world, so it has to be carried over
  // for the pictures to match.
  fresh.background = renderer.background;
  app::Framebuffer expected(fb.width(), fb.height());
  fresh.render(world, expected);
  // pitch times height covers the whole buffer. This check guards the next one: a change that
  // altered no pixel would pass even with a renderer that ignored it.
  EXPECT_FALSE(std::equal(fb.data(), fb.data() + fb.pitch() * fb.height(), before.data()))
      << "the change shows nowhere: the case tests nothing";
  EXPECT_TRUE(std::equal(fb.data(), fb.data() + fb.pitch() * fb.height(), expected.data()));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SceneChanges,
    testing::Values(
        ChangeCase{"object_made", [](SceneChanges& t) { t.box("New", {0.f, -1.5f, 6.f}, glm::vec3(1.f), kGreen); }},
        ChangeCase{"object_destroyed", [](SceneChanges& t) { t.world.destroyImmediate(t.left); }},
        ChangeCase{"moved_under_an_inactive_parent", [](SceneChanges& t) { t.left->setParent(t.hidden); }},
        ChangeCase{"moved_out_of_an_inactive_parent", [](SceneChanges& t) { t.right->setParent(t.parent); }},
        ChangeCase{"renamed_as_a_piece", [](SceneChanges& t) { t.empty->setName("Bomb"); }},
        ChangeCase{"tagged_as_a_piece", [](SceneChanges& t) { t.empty->setTag("Bubble"); }},
        ChangeCase{"renderer_added", [](SceneChanges& t) { t.paintBox(*t.empty, kGreen); }},
        ChangeCase{"renderer_destroyed",
                   [](SceneChanges& t) { t.world.destroy(t.left->getComponent<engine::MeshRenderer>()); }},
        // A canvas draws its object's tree as widgets: the box is no longer drawn.
        ChangeCase{"canvas_added",
                   [](SceneChanges& t) {
                     // Nothing is destroyed or hidden here: Left keeps its mesh renderer and only
                     // changes how its tree is drawn.
                     t.left->addComponent<engine::RectTransform>();
                     t.left->addComponent<engine::Canvas>();
                   }},
        ChangeCase{"siblings_reordered", [](SceneChanges& t) { t.canvases[1]->gameObject().setSiblingIndex(0); }},
        ChangeCase{"parent_deactivated", [](SceneChanges& t) { t.parent->setActive(false); }},
        ChangeCase{"box_deactivated", [](SceneChanges& t) { t.left->setActive(false); }},
        ChangeCase{"inactive_parent_activated", [](SceneChanges& t) { t.hidden->setActive(true); }},
        ChangeCase{"parent_moved", [](SceneChanges& t) { t.parent->transform().setPosition({0.f, -1.f, 0.f}); }},
        ChangeCase{"active_again_elsewhere",
                   [](SceneChanges& t) {
                     // Off and on again with no frame in between, so the object ends as active as
                     // it began and only its new place shows the change.
                     t.left->setActive(false);
                     t.left->transform().setPosition({0.f, 1.5f, 6.f});
                     t.left->setActive(true);
                   }},
        ChangeCase{"canvas_disabled", [](SceneChanges& t) { t.canvases[1]->setEnabled(false); }}),
    [](const auto& info) { return info.param.name; });

// ---- a renderer that drew a deep scene before -----------------------------------

// Records what is painted, in order, so two renderers' frames compare exactly.
class RecordingPainter final : public app::Painter {
 public:
  // One paint call: kind 0 is a clear, 1 a polygon and 2 an image. The arguments are laid out as
  // floats, so the default comparison checks the kind and then each number exactly.
  struct Call {
    int kind;
    std::vector<float> values;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;

  // A fixed size, independent of the fixture's framebuffer. Frames are comparable because they are
  // all recorded at this size.
  int width() const override { return 640; }
  int height() const override { return 480; }
  void clear(const engine::Color& c) override { calls.push_back({0, {c.r, c.g, c.b, c.a}}); }
  void fillConvex(std::span<const glm::vec2> points, const engine::Color& c) override {
    // The colour comes first and the points follow as x, y pairs, so a polygon of four corners
    // holds 4 + 8 = 12 values. Polygons with different numbers of corners never compare equal.
    Call call{1, {c.r, c.g, c.b, c.a}};
    for (const glm::vec2& p : points) call.values.insert(call.values.end(), {p.x, p.y});
    calls.push_back(std::move(call));
  }
  void drawImage(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, const app::PixelImage& image,
                 const engine::Color& tint) override {
    // Placement and tint are recorded in full, but the image itself is represented only by its
    // width.
    calls.push_back({2, {origin.x, origin.y, axisU.x, axisU.y, axisV.x, axisV.y, static_cast<float>(image.width),
                         tint.r, tint.g, tint.b, tint.a}});
  }
};

struct DeepChange {
  const char* name;
  std::function<void(struct DeepSceneChanges&)> change;
};
void PrintTo(const DeepChange& c, std::ostream* os) { *os << c.name; }

// Two towers of rings of blocks, three levels down, beside objects that draw
// nothing: a change deep in one tree must reach the list while the rest of
// it is kept.
struct DeepSceneChanges : RenderFixture, testing::WithParamInterface<DeepChange> {
  using RenderFixture::box;
  using RenderFixture::renderer;
  using RenderFixture::world;

  // The first index is the tower, the second the ring and the third the block. The change
  // functions use these indexes to reach an object at a known depth.
  DeepSceneChanges() {
    for (int t = 0; t < 2; ++t) {
      towers[t] = &world.createObject(t == 0 ? "Tower" : "Spare");
      for (int r = 0; r < 3; ++r) {
        rings[t][r] = &world.createObject("Ring", towers[t]);
        for (int b = 0; b < 3; ++b) {
          // Blocks stand 2 apart and rings 1.5 apart. The second tower is 0.3 further right and 1
          // nearer, so its blocks overlap those of the first without hiding them. Block 0 of ring
          // 2 in tower 1 is at (-1.7, 1.5, 7).
          const glm::vec3 at{-2.f + 2.f * static_cast<float>(b) + 0.3f * static_cast<float>(t),
                             -1.5f + 1.5f * static_cast<float>(r), 8.f - static_cast<float>(t)};
          blocks[t][r][b] = &box("Block", at, glm::vec3(0.8f), t == 0 ? kRed : kBlue, rings[t][r]);
          // A point lies 0.6 before its block's centre. The front face is only 0.4 away, so a
          // marker there has 0.2 to spare in front of its own block. Its position is set in world
          // space, so the block's scale of 0.8 does not enter.
          points[t][r][b] = &world.createObject("Point", blocks[t][r][b]);
          points[t][r][b]->transform().setPosition(at - glm::vec3(0.f, 0.f, 0.6f));
        }
      }
    }
    // One point is a piece from the start, so that a case can turn it back into a plain point.
    points[0][0][2]->setName("Bomb");
    // A root that holds no component is not drawn, its pieces neither, until
    // it holds one or they leave it.
    store = &world.createObject("Store");
    world.createObject("Bomb", store).transform().setPosition({1.f, 2.5f, 7.f});
    // The slot has no component of its own until a case gives it a renderer, which ends the bare
    // state of the whole tree.
    slot = &world.createObject("Slot", store);
    slot->transform().setPosition({-1.f, 2.5f, 7.f});
    // The crate carries a second piece. A case moves it under a ring of the first tower, taking
    // the piece out of the bare tree.
    crate = &world.createObject("Crate", store);
    world.createObject("Bomb", crate).transform().setPosition({0.f, -2.5f, 7.f});
  }

  // Each call uses a new painter, so the list holds one frame, while the renderer passed in keeps
  // its state from call to call.
  std::vector<RecordingPainter::Call> frame(app::SceneRenderer& r) {
    RecordingPainter painter;
    r.render(world, painter);
    return painter.calls;
  }
  // Records the world as it is now with a renderer that has seen nothing before. The background is
  // copied so that it cannot be the cause of a difference.
  std::vector<RecordingPainter::Call> freshFrame() {
    app::SceneRenderer fresh;
    fresh.background = renderer.background;
    return frame(fresh);
  }

  engine::GameObject* towers[2] = {};
  engine::GameObject* rings[2][3] = {};
  engine::GameObject* blocks[2][3][3] = {};
  engine::GameObject* points[2][3][3] = {};
  engine::GameObject* store = nullptr;
  engine::GameObject* slot = nullptr;
  engine::GameObject* crate = nullptr;
};

TEST_P(DeepSceneChanges, ArePaintedAsByANewRenderer) {
  // This first frame makes the renderer build its list. Without it the change would be met by a
  // renderer with nothing to keep.
  const auto before = frame(renderer);
  GetParam().change(*this);
  const auto changed = frame(renderer);
  // Proves that the case has a visible effect before the next line asks whether that effect is
  // right.
  EXPECT_NE(changed, before) << "the change shows nowhere: the case tests nothing";
  EXPECT_EQ(changed, freshFrame());
  // The list made from a kept one is kept in turn for the next change.
  box("Late", {0.f, 0.f, 7.f}, glm::vec3(0.4f), kGreen, blocks[1][2][0]);
  // Compares a third frame by the same renderer, after one more box. That box hangs under block 0
  // of ring 2 in the second tower, so a case must leave this block alive.
  EXPECT_EQ(frame(renderer), freshFrame());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DeepSceneChanges,
    testing::Values(
        DeepChange{"made_under_a_deep_parent",
                   [](DeepSceneChanges& t) { t.box("New", {0.f, 0.f, 5.f}, glm::vec3(0.5f), kGreen, t.points[0][1][1]); }},
        DeepChange{"destroyed_deep", [](DeepSceneChanges& t) { t.world.destroyImmediate(t.blocks[0][1][1]); }},
        DeepChange{"ring_destroyed", [](DeepSceneChanges& t) { t.world.destroyImmediate(t.rings[1][0]); }},
        DeepChange{"renamed_as_a_piece", [](DeepSceneChanges& t) { t.points[0][2][1]->setName("Bomb"); }},
        DeepChange{"renamed_from_a_piece", [](DeepSceneChanges& t) { t.points[0][0][2]->setName("Point"); }},
        DeepChange{"tagged_as_a_piece", [](DeepSceneChanges& t) { t.points[1][1][0]->setTag("Bubble"); }},
        DeepChange{"reparented_across_trees",
                   [](DeepSceneChanges& t) { t.blocks[1][0][2]->setParent(t.rings[0][0], false); }},
        DeepChange{"ring_moved_to_the_other_tower",
                   [](DeepSceneChanges& t) {
                     t.rings[0][2]->setParent(t.towers[1], false);
                     // The ring's blocks were at z 8, and this shift brings them to z 7. Both
                     // towers stand at the origin, so without it the ring would keep its place.
                     t.rings[0][2]->transform().setLocalPosition({0.f, 0.f, -1.f});
                   }},
        DeepChange{"made_a_root", [](DeepSceneChanges& t) {
                     t.blocks[0][0][0]->setParent(nullptr, false);
                     // For a root, local and world position are the same, so the block now stands
                     // at z 6, in front of both towers.
                     t.blocks[0][0][0]->transform().setLocalPosition({0.f, 0.f, 6.f});
                   }},
        // Two sibling boxes in one place: the one listed later is painted over the other.
        DeepChange{"siblings_reordered",
                   [](DeepSceneChanges& t) {
                     // Both blocks are in the second tower and blue. One is put exactly on the
                     // other and painted green, so that their order can be seen.
                     t.blocks[1][1][2]->transform().setPosition(t.blocks[1][1][0]->transform().position());
                     t.blocks[1][1][2]->getComponent<engine::MeshRenderer>()->material().setColor(kGreen);
                     // A frame in between lets the renderer take in the new place and colour. The
                     // reordering is then the one thing left for it to notice in the next frame.
                     t.frame(t.renderer);
                     // Index 0 puts the green block before the blue one, so blue is now painted
                     // last and covers it.
                     t.blocks[1][1][2]->setSiblingIndex(0);
                   }},
        DeepChange{"deactivated_deep", [](DeepSceneChanges& t) { t.rings[0][1]->setActive(false); }},
        DeepChange{"renderer_added_deep",
                   [](DeepSceneChanges& t) {
                     auto material = engine::Material::create("Added");
                     material->setColor(kGreen);
                     // The point inherits its block's scale, so the new box is 0.8 units wide and
                     // stands out in front of the block.
                     t.points[0][1][0]->addComponent<engine::MeshRenderer>().setSharedMaterial(material);
                   }},
        DeepChange{"first_renderer_under_a_bare_root",
                   [](DeepSceneChanges& t) {
                     auto material = engine::Material::create("Added");
                     material->setColor(kGreen);
                     // The slot is the first object in this tree to hold a component, so the piece
                     // beside it must start to be drawn as well.
                     t.slot->addComponent<engine::MeshRenderer>().setSharedMaterial(material);
                   }},
        DeepChange{"moved_out_of_a_bare_root", [](DeepSceneChanges& t) { t.crate->setParent(t.rings[0][0], true); }},
        DeepChange{"renderer_destroyed_deep",
                   [](DeepSceneChanges& t) {
                     t.world.destroy(t.blocks[1][2][1]->getComponent<engine::MeshRenderer>());
                   }}),
    [](const auto& info) { return info.param.name; });

// ---- markers --------------------------------------------------------------------

TEST(MarkerTest, AnObjectIsMarkedByItsNameOrTagIgnoringCase) {
  engine::World world;
  // The lower case name checks that case is ignored. The second object has a name that means
  // nothing and is recognised by its tag.
  engine::GameObject& byName = world.createObject("bomb");
  engine::GameObject& byTag = world.createObject("Piece");
  byTag.setTag("Bubble");
  engine::GameObject& plain = world.createObject("BlockMesh");
  // An object without a marker gives null, so this has to stop the test before the pointer is used
  // below.
  ASSERT_NE(app::markerFor(byName), nullptr);
  EXPECT_EQ(app::markerFor(byName)->shape, app::GlyphShape::Disc);
  ASSERT_NE(app::markerFor(byTag), nullptr);
  EXPECT_EQ(app::markerFor(byTag)->shape, app::GlyphShape::Ring);
  EXPECT_EQ(app::markerFor(plain), nullptr);
}

// The parameter tells whether a second box stands between the camera and the block.
class MarkedBlock : public RenderFixture, public testing::WithParamInterface<bool> {};

TEST_P(MarkedBlock, TheGlyphShowsOnItsBlockUnlessSomethingNearerCoversIt) {
  const bool covered = GetParam();
  engine::GameObject& block = world.createObject("Block");
  block.transform().setPosition({0.f, 0.f, 6.f});
  // The piece sits at the block's centre, inside its box.
  box("BlockMesh", {0.f, 0.f, 6.f}, glm::vec3(1.f), kRed, &block);
  engine::GameObject& piece = world.createObject("Bomb", &block);
  // The block's front face is at z 5.5, half a unit nearer than the piece. Sorted by its own depth
  // alone, the glyph would be covered by the block it belongs to.
  piece.transform().setPosition({0.f, 0.f, 6.f});
  // The cover's front face is at z 2.5 and reaches 0.5 / 2.5 = 0.2 from the axis. The block
  // reaches only 0.5 / 5.5 = 0.09, so it is hidden completely, glyph included.
  if (covered) box("Cover", {0.f, 0.f, 3.f}, glm::vec3(1.f), kBlue);
  render();
  const Rgba8 centre = at({0.f, 0.f, 6.f});
  if (covered) {
    EXPECT_TRUE(shadedFrom(centre, kBlue));
  } else {
    // The glyph has its marker's exact colour, without the shading of the box faces.
    EXPECT_EQ(centre, app::toRgba8(app::markerFor(piece)->color));
    EXPECT_EQ(renderer.stats().glyphs, 1);
    EXPECT_TRUE(shadedFrom(at({0.4f, 0.4f, 5.5f}), kRed));  // the block around the glyph
  }
}

INSTANTIATE_TEST_SUITE_P(Cover, MarkedBlock, testing::Bool(),
                         [](const auto& info) { return info.param ? "covered" : "open"; });

// ---- canvases -------------------------------------------------------------------

/// An overlay canvas (laid out on the 1080x1920 device screen) and a panel on
/// it at screen pixels x 200..600, y 400..600 (from the bottom).
class CanvasFixture : public RenderFixture {
 protected:
  // The panel's image is there for all tests built on this fixture. Those that want an empty
  // canvas set its colour to clear.
  CanvasFixture() {
    canvasObject = &world.createObject("Canvas");
    canvasObject->addComponent<engine::RectTransform>();
    canvas = &canvasObject->addComponent<engine::Canvas>();
    panel = &widget("Panel", *canvasObject, {200.f, 400.f}, {400.f, 200.f});
    image = &panel->addComponent<engine::Image>();
  }

  // Makes a rect whose lower left corner lies at the given offset from its parent's lower left
  // corner. Anchors and pivot are zero, so later scaling leaves that corner in place.
  engine::GameObject& widget(const char* name, engine::GameObject& parent, const glm::vec2& at, const glm::vec2& size) {
    engine::GameObject& g = world.createObject(name, &parent);
    auto& rt = g.addComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.f);
    rt.sizeDelta = size;
    rt.setAnchoredPosition(at);
    return g;
  }

  // The framebuffer is a quarter of the screen each way, y flipped.
  Rgba8 screenPixel(float x, float y) const {
    // Screen point (400, 500) becomes column 100 and row 480 - 125 = 355. The y value must be
    // above 0, since 0 would give row 480, one past the last.
    return fb.pixel(static_cast<int>(x / 4.f), static_cast<int>(fb.height() - y / 4.f));
  }

  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::GameObject* panel = nullptr;
  engine::Image* image = nullptr;
};

struct PanelCase {
  const char* name;
  float imageAlpha;
  float groupAlpha;
  bool active;
  bool enabled;
  std::uint8_t green;  ///< over black
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class PanelAlpha : public CanvasFixture, public testing::WithParamInterface<PanelCase> {};

TEST_P(PanelAlpha, APanelShowsItsColourTimesItsAlphasInsideItsRectOnly) {
  const PanelCase& c = GetParam();
  image->color = engine::Color{0.f, 1.f, 0.f, c.imageAlpha};
  image->setEnabled(c.enabled);
  // The group sits on the canvas and the image on its child, so the group's alpha has to be passed
  // down the tree.
  canvasObject->addComponent<engine::CanvasGroup>().alpha = c.groupAlpha;
  panel->setActive(c.active);
  render();
  // One point is the panel's centre and the next is 10 pixels inside its upper left corner, so the
  // fill must reach the edges.
  EXPECT_EQ(screenPixel(400.f, 500.f), (Rgba8{0, c.green, 0, 255}));
  EXPECT_EQ(screenPixel(210.f, 590.f), (Rgba8{0, c.green, 0, 255}));
  // Each point is 10 screen pixels beyond one of the four edges, which is 2.5 pixels in the
  // framebuffer.
  for (const glm::vec2 outside :
       {glm::vec2(190.f, 500.f), glm::vec2(610.f, 500.f), glm::vec2(400.f, 390.f), glm::vec2(400.f, 610.f)})
    EXPECT_EQ(screenPixel(outside.x, outside.y), (Rgba8{0, 0, 0, 255})) << outside.x << "," << outside.y;
}

// The expected green is 255 times both alphas, rounded: 0.5 gives 127.5 and so 128, while 0.5 *
// 0.5 gives 63.75 and so 64.
INSTANTIATE_TEST_SUITE_P(Cases, PanelAlpha,
                         testing::Values(PanelCase{"opaque", 1.f, 1.f, true, true, 255},
                                         PanelCase{"half_image", 0.5f, 1.f, true, true, 128},
                                         PanelCase{"half_group", 1.f, 0.5f, true, true, 128},
                                         PanelCase{"both_halves", 0.5f, 0.5f, true, true, 64},
                                         PanelCase{"group_hidden", 1.f, 0.f, true, true, 0},
                                         PanelCase{"inactive", 1.f, 1.f, false, true, 0},
                                         PanelCase{"image_disabled", 1.f, 1.f, true, false, 0}),
                         [](const auto& info) { return info.param.name; });

using CanvasTest = CanvasFixture;

TEST_F(CanvasTest, TheInterfaceIsPaintedOverTheSceneInSortingOrder) {
  // A box filling the view.
  box("Box", {0.f, 0.f, 16.f}, glm::vec3(20.f), kRed);
  image->color = engine::Color::green;
  // A later canvas of lower sorting order stays under the first.
  engine::GameObject& under = world.createObject("Under");
  under.addComponent<engine::RectTransform>();
  // This canvas is made after the first one, so creation order alone would put it on top. The
  // negative order has to win over that.
  under.addComponent<engine::Canvas>().sortingOrder = -1;
  widget("Wide", under, {0.f, 0.f}, {1080.f, 1000.f}).addComponent<engine::Image>().color = engine::Color::blue;
  render();
  // The three points go down through the layers: the first lies on both canvases, the second only
  // on the wide blue one, and the third above y 1000, where the scene shows through.
  EXPECT_EQ(screenPixel(400.f, 500.f), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(screenPixel(800.f, 500.f), (Rgba8{0, 0, 255, 255}));
  EXPECT_TRUE(shadedFrom(screenPixel(800.f, 1500.f), kRed));
}

TEST_F(CanvasTest, ChildRectsFollowTheirParentsAndScale) {
  // The panel stays as the parent rect but is not visible, so the white pixels come from the inner
  // widget.
  image->color = engine::Color::clear;
  engine::GameObject& inner = widget("Inner", *panel, {100.f, 50.f}, {100.f, 100.f});
  inner.addComponent<engine::Image>().color = engine::Color::white;
  inner.transform().setLocalScale(glm::vec3(2.f));
  render();
  // Inner's corner sits at panel (200,400) + (100,50); twice 100 wide.
  EXPECT_EQ(screenPixel(310.f, 460.f), (Rgba8{255, 255, 255, 255}));
  // Scaling by 2 about the lower left corner makes the rect span 300..500 and 450..650. This point
  // is above the panel's top edge at 600, so a child is not cut off at its parent's rect.
  EXPECT_EQ(screenPixel(490.f, 640.f), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(screenPixel(290.f, 460.f), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(screenPixel(510.f, 640.f), (Rgba8{0, 0, 0, 255}));
}

struct FillCase {
  const char* name;
  engine::FillMethod method;
  bool clockwise;
  float amount;
  // The points lie on both sides of the fill's edge. A horizontal quarter of the 400 wide panel
  // ends at x 300, so 290 must be filled and 310 empty.
  std::vector<glm::vec2> filled;  ///< screen points inside the panel
  std::vector<glm::vec2> empty;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FilledImage : public CanvasFixture, public testing::WithParamInterface<FillCase> {};

TEST_P(FilledImage, ShowsOnlyItsFilledPart) {
  const FillCase& c = GetParam();
  image->color = engine::Color::white;
  image->type = engine::ImageType::Filled;
  // The Radial360 cases start at the top of the panel: half a turn clockwise fills the right half,
  // and a quarter counter-clockwise fills the upper left.
  image->fillMethod = c.method;
  image->fillClockwise = c.clockwise;
  image->setFillAmount(c.amount);
  render();
  for (const glm::vec2& p : c.filled)
    EXPECT_EQ(screenPixel(p.x, p.y), (Rgba8{255, 255, 255, 255})) << p.x << "," << p.y;
  for (const glm::vec2& p : c.empty) EXPECT_EQ(screenPixel(p.x, p.y), (Rgba8{0, 0, 0, 255})) << p.x << "," << p.y;
}

// The panel spans x 200..600, y 400..600; its centre is (400, 500).
INSTANTIATE_TEST_SUITE_P(
    Methods, FilledImage,
    testing::Values(FillCase{"horizontal_quarter",
                             engine::FillMethod::Horizontal,
                             true,
                             0.25f,
                             {{210, 500}, {290, 590}},
                             {{310, 500}, {590, 500}}},
                    FillCase{"vertical_half",
                             engine::FillMethod::Vertical,
                             true,
                             0.5f,
                             {{300, 410}, {590, 490}},
                             {{300, 510}, {590, 590}}},
                    FillCase{"radial_half_clockwise",
                             engine::FillMethod::Radial360,
                             true,
                             0.5f,
                             {{590, 590}, {590, 410}, {410, 590}},
                             {{210, 590}, {210, 410}, {390, 410}}},
                    FillCase{"radial_quarter_counter_clockwise",
                             engine::FillMethod::Radial360,
                             false,
                             0.25f,
                             {{210, 590}, {390, 590}},
                             {{410, 590}, {210, 410}, {590, 410}}},
                    FillCase{"radial_empty", engine::FillMethod::Radial360, true, 0.f, {}, {{400, 500}, {590, 590}}},
                    FillCase{"radial180_half",
                             engine::FillMethod::Radial180,
                             true,
                             0.5f,
                             {{210, 590}, {390, 590}, {210, 410}},
                             {{410, 590}, {590, 410}}},
                    FillCase{"radial90_half",
                             engine::FillMethod::Radial90,
                             true,
                             0.5f,
                             {{210, 590}, {370, 590}},
                             {{590, 410}, {590, 500}}}),
    [](const auto& info) { return info.param.name; });

// ---- texts ----------------------------------------------------------------------

TEST(RichTextTest, StripsKnownTagsAndKeepsOtherBrackets) {
  // The input as written in a text, and what should be left of it.
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"<b>bold</b> and <i>it</i>", "bold and it"},
      {"<color=#ff0000>red</color>", "red"},
      {"<size=40>big</size><COLOR=yellow>!</COLOR>", "big!"},
      {"3 < 4 > 2", "3 < 4 > 2"},
      {"a <3", "a <3"},
      {"<unknown>kept</unknown>", "<unknown>kept</unknown>"},
      {"<b", "<b"},
      {"", ""},
  };
  // The same string is used for each case and starts with old content, so the function must
  // replace what it finds there and not append to it.
  std::string out = "stale";
  for (const Case& c : cases) {
    app::stripRichText(c.in, out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

using TextTest = CanvasFixture;

TEST_F(TextTest, ATextIsDrawnInsideItsRectWithoutItsTags) {
  // Text needs a font from the machine, so without one the test is skipped and does not fail.
  if (!renderer.textAvailable()) GTEST_SKIP() << "no font on this machine";
  image->color = engine::Color::clear;
  auto& text = panel->addComponent<engine::Text>();
  text.text = "<b>Hello</b>";
  text.fontSize = 80;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.color = engine::Color::white;
  // The panel in framebuffer pixels: columns 50..149, and rows 330..379 counted from the top.
  const auto inside = [](int x, int y) { return x >= 50 && x < 150 && y >= 480 - 150 && y < 480 - 100; };
  render();
  const int stripped = countNonBlack();
  EXPECT_GT(stripped, 50);
  EXPECT_EQ(countWhere([&](int x, int y, const Rgba8& p) { return (p.r || p.g) && !inside(x, y); }), 0);
  text.richText = false;
  render();
  // With rich text off the seven characters of the two tags are drawn as well, so clearly more
  // pixels must be lit.
  EXPECT_GT(countNonBlack(), stripped + 20);
  // A fully transparent group hides it.
  text.richText = true;
  canvasObject->addComponent<engine::CanvasGroup>().alpha = 0.f;
  render();
  EXPECT_EQ(countNonBlack(), 0);
}

// A text scaled by a tween (a window swelling in) shows about its size on
// every frame, and once its size holds it is drawn as a new renderer draws it.
TEST_F(TextTest, ATextScaledByATweenShowsItsSizeAndIsDrawnExactlyOnceItHolds) {
  if (!renderer.textAvailable()) GTEST_SKIP() << "no font on this machine";
  image->color = engine::Color::clear;
  auto& text = panel->addComponent<engine::Text>();
  text.text = "Objectives";
  text.fontSize = 120;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.color = engine::Color::white;
  // Counts the rows from the first to the last lit one. An empty picture gives -1 - 480 + 1 =
  // -480, which cannot be mistaken for a small text.
  const auto drawnHeight = [](const app::Framebuffer& f) {
    int top = f.height(), bottom = -1;
    for (int y = 0; y < f.height(); ++y)
      for (int x = 0; x < f.width(); ++x)
        if (f.pixel(x, y).r > 0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top + 1;
  };
  // Draws the current scene with a renderer that has never seen the text at another size, which
  // gives the exact picture to compare with.
  const auto asNew = [&] {
    app::SceneRenderer fresh;
    fresh.background = renderer.background;
    app::Framebuffer expected(fb.width(), fb.height());
    fresh.render(world, expected);
    return expected;
  };
  constexpr int kGrowing = 14;
  // Runs frames 0 to 24: the size grows up to frame 14 and then holds for ten more.
  for (int i = 0; i <= kGrowing + 10; ++i) {
    const float t = std::min(1.f, static_cast<float>(i) / kGrowing);
    // The scale rises quickly at first and then slows, from 0.4 to 1. At frame 7, t is 0.5 and the
    // scale is 0.4 + 0.6 * 0.75 = 0.85.
    panel->transform().setLocalScale(glm::vec3(0.4f + 0.6f * (1.f - (1.f - t) * (1.f - t))));
    render();
    const app::Framebuffer expected = asNew();
    SCOPED_TRACE(testing::Message() << "frame " << i);
    // While the text grows, 15 percent and one pixel of difference are allowed: a text 20 rows
    // high may be off by 4.
    EXPECT_NEAR(drawnHeight(fb), drawnHeight(expected), 0.15 * drawnHeight(expected) + 1);
    // Only the last frame must match byte for byte, which gives the renderer ten frames of
    // unchanged size to settle.
    if (i == kGrowing + 10) {
      EXPECT_TRUE(std::equal(fb.data(), fb.data() + fb.pitch() * fb.height(), expected.data()));
    }
  }
}

TEST_F(BoxesTest, AWorldTextIsDrawnAtItsPosition) {
  if (!renderer.textAvailable()) GTEST_SKIP() << "no font on this machine";
  engine::GameObject& g = world.createObject("Label");
  g.transform().setPosition({0.f, 0.f, 5.f});
  auto& label = g.addComponent<engine::TextMesh>();
  label.text = "77";
  label.anchor = engine::TextAnchor::MiddleCenter;
  // The mesh renderer is kept by reference because switching it off at the end must hide the text.
  auto& mesh = g.addComponent<engine::MeshRenderer>();
  render();
  EXPECT_EQ(renderer.stats().labels, 1);
  const glm::ivec2 centre = pixelOf({0.f, 0.f, 5.f});
  // A window of 80 pixels to each side of the projected position. The text is anchored at its
  // middle, so it must lie around that point.
  const auto near = [&](int x, int y) { return std::abs(x - centre.x) < 80 && std::abs(y - centre.y) < 80; };
  EXPECT_GT(countWhere([&](int x, int y, const Rgba8& p) { return p.r && near(x, y); }), 20);
  EXPECT_EQ(countWhere([&](int x, int y, const Rgba8& p) { return p.r && !near(x, y); }), 0);
  // Its renderer turned off hides it.
  mesh.setEnabled(false);
  render();
  EXPECT_EQ(countNonBlack(), 0);
}

// ---- skeletal animations -------------------------------------------------------

struct RigCase {
  const char* name;
  bool ui;  ///< on a canvas, or in the scene
};
void PrintTo(const RigCase& c, std::ostream* os) { *os << c.name; }

class RigTest : public CanvasFixture, public testing::WithParamInterface<RigCase> {};

TEST_P(RigTest, AFigureIsDrawnWhereTheSkeletonIsAndMovesWithItsAnimation) {
  image->color = engine::Color::clear;
  engine::SkeletonAnimation* skeleton = nullptr;
  // Tells where the figure may paint. It is chosen by the place: the widget's rect with about two
  // pixels to spare on a canvas, or an area around the projected foot in the scene.
  std::function<bool(int, int)> inside;
  if (GetParam().ui) {
    engine::GameObject& g = widget("Skeleton", *canvasObject, {200.f, 400.f}, {400.f, 800.f});
    skeleton = &g.addComponent<engine::SkeletonAnimation>();
    skeleton->ui = true;
    // The widget spans x 50..150 and y 480-300..480-100 in framebuffer pixels.
    inside = [](int x, int y) { return x >= 48 && x <= 152 && y >= 178 && y <= 382; };
  } else {
    engine::GameObject& g = world.createObject("Skeleton");
    g.transform().setPosition({0.f, -0.5f, 5.f});
    skeleton = &g.addComponent<engine::SkeletonAnimation>();
    // The skeleton's position is the figure's foot, and 1.1 units above it is taken as the highest
    // it may reach.
    const glm::ivec2 foot = pixelOf({0.f, -0.5f, 5.f});
    const glm::ivec2 top = pixelOf({0.f, 0.6f, 5.f});
    // The two points are captured by value because they are local to this branch, while the
    // function is called after it has ended.
    inside = [foot, top](int x, int y) { return std::abs(x - foot.x) < foot.y - top.y && y <= foot.y + 6 && y >= top.y; };
  }
  // The clip is made known but not started, so the first pictures show the figure at rest.
  skeleton->addAnimation("Dance", 1.f);
  // Renders and returns a copy of the bytes, so earlier pictures survive later frames.
  const auto picture = [&] {
    render();
    return std::vector<std::uint8_t>(fb.data(), fb.data() + fb.pitch() * fb.height());
  };
  const std::vector<std::uint8_t> still = picture();
  EXPECT_EQ(renderer.stats().rigs, 1);
  EXPECT_GT(countNonBlack(), 100);
  EXPECT_EQ(countWhere([&](int x, int y, const Rgba8& p) { return (p.r || p.g || p.b) && !inside(x, y); }), 0);
  // Lit and shaded sides of the same parts.
  EXPECT_GT(countWhere([](int, int, const Rgba8& p) { return p.r > 200 && p.g > 100; }), 10);
  EXPECT_GT(countWhere([](int, int, const Rgba8& p) { return p.r > 100 && p.r < 180; }), 10);
  EXPECT_EQ(picture(), still) << "nothing plays: the figure stands still";

  ASSERT_NE(skeleton->setAnimation(0, "Dance", true), nullptr);
  // Nothing here updates the world, so the animation moves only by these calls. The second picture
  // is taken at 0.4 seconds in all.
  skeleton->advance(0.2f);
  const std::vector<std::uint8_t> a = picture();
  skeleton->advance(0.2f);
  const std::vector<std::uint8_t> b = picture();
  EXPECT_NE(a, still);
  EXPECT_NE(b, a);
  // A disabled skeleton draws nothing.
  skeleton->setEnabled(false);
  render();
  EXPECT_EQ(countNonBlack(), 0);
}

using SkeletonPictureTest = CanvasFixture;

TEST_F(SkeletonPictureTest, ASkeletonsOwnPictureMovesWithItsAnimationInsteadOfBones) {
  image->color = engine::Color::clear;
  // The widget spans x 50..150 and y 480-300..480-100 in framebuffer pixels.
  engine::GameObject& g = widget("Mascot", *canvasObject, {200.f, 400.f}, {400.f, 800.f});
  // Having an image on the same object as the skeleton is what makes the picture move in place of
  // drawn bones.
  g.addComponent<engine::Image>().color = engine::Color{0.f, 1.f, 0.f};
  engine::SkeletonAnimation& skeleton = g.addComponent<engine::SkeletonAnimation>();
  skeleton.ui = true;
  skeleton.addAnimation("Idle", 1.f);
  const auto picture = [&] {
    render();
    return std::vector<std::uint8_t>(fb.data(), fb.data() + fb.pitch() * fb.height());
  };
  // The picture is pure green, so any red or blue would come from something else being drawn.
  const auto onlyGreen = [&] { return countWhere([](int, int, const Rgba8& p) { return p.r || p.b; }) == 0; };
  const std::vector<std::uint8_t> still = picture();
  EXPECT_EQ(renderer.stats().rigs, 0) << "no bones over the picture";
  EXPECT_TRUE(onlyGreen());
  // Two pixels close to opposite corners of the rect, so at rest the picture is neither moved nor
  // shrunk.
  EXPECT_EQ(fb.pixel(52, 180).g, 255) << "nothing plays: the picture fills its rect";
  EXPECT_EQ(fb.pixel(147, 377).g, 255);

  ASSERT_NE(skeleton.setAnimation(0, "Idle", true), nullptr);
  std::vector<std::vector<std::uint8_t>> frames;
  for (int i = 0; i < 4; ++i) {
    skeleton.advance(0.15f);
    frames.push_back(picture());
    EXPECT_TRUE(onlyGreen());
    // It sways and hops a little: its middle stays covered, a margin round its rect stays clear.
    EXPECT_EQ(fb.pixel(100, 280).g, 255) << "at " << i;
    // The picture may leave its rect by up to 30 pixels at the left, right and top, but only by 10
    // below.
    EXPECT_EQ(countWhere([](int x, int y, const Rgba8& p) { return p.g && (x < 20 || x > 180 || y < 150 || y > 390); }),
              0)
        << "at " << i;
  }
  // The first frame is compared with the picture at rest and each later one with the frame before
  // it, so the movement must not stop in between.
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_NE(frames[i], i == 0 ? still : frames[i - 1]) << "at " << i;
}

INSTANTIATE_TEST_SUITE_P(Places, RigTest, testing::Values(RigCase{"on_a_canvas", true}, RigCase{"in_the_scene", false}),
                         [](const testing::TestParamInfo<RigCase>& info) { return std::string(info.param.name); });

}  // namespace
