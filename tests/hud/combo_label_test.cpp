/*
 * Exercises a combo label that rises, grows and fades, and the outline copies that follow a text.
 * One fixture wires the label by hand from bare objects, another takes it from the built scene,
 * and a third sets up a lone outlined text with its own camera. Time passes through explicit
 * ticks, so a check made straight after a play call sees what that call did itself, and later
 * checks see what the tweens and the timed reset did.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "camera_controll_fixture.h"
#include "counting_allocator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/itween.h"
#include "engine/render.h"
#include "hud/text_outline.h"
#include "hud/vanishing_label.h"

using engine::Color;
using engine::GameObject;
using engine::World;

namespace {

GameObject& makeMainCamera(World& world) {
  GameObject& cam = world.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0.f, 0.f, -10.f});
  cam.addComponent<engine::Camera>();
  return cam;
}

GameObject& makeText(World& world, const char* name, GameObject* parent) {
  GameObject& g = world.createObject(name, parent);
  g.addComponent<engine::TextMesh>();
  auto& renderer = g.addComponent<engine::MeshRenderer>();
  renderer.setSharedMaterial(engine::Material::create("labelFont"));
  // Alpha starts at zero, so a visible text proves that a play raised it. The uneven channels let
  // the fade test notice a tween that touches more than alpha.
  renderer.sharedMaterial()->setColor(Color(1.f, 0.5f, 0.f, 0.f));
  return g;
}

Color materialColor(GameObject& text) { return text.getComponent<engine::MeshRenderer>()->material().color(); }

// The tower's combo label: a container with the text and its shadow, moving
// from origin (0, 0, 0) to final (0, 2, 0) under the label object.
class ComboLabel : public ::testing::Test {
 protected:
  ComboLabel() {
    // Away from both zero and the positions the tests play at, so a label that was not moved can
    // be told from one that was.
    label.transform().setPosition({-3.f, 0.f, 0.f});
    vanishing = &label.addComponent<VanishingLabel>();
    vanishing->textContainer = container;
    vanishing->textLabel = makeText(world, "text", &container);
    vanishing->shadowLabel = makeText(world, "shadow", &container);
    vanishing->originPos = world.createObject("origin", &label);
    vanishing->finalPos = world.createObject("final", &label);
    // Local to the label, so a play at (5, 1, 0) ends with the container at (5, 3, 0).
    vanishing->finalPos->transform().setLocalPosition({0.f, 2.f, 0.f});
  }
  void advance(float seconds) {
    // Whole ticks of 0.05 s, rounded up: 0.5 takes 10 and 0.12 would take 3. The small slack keeps
    // float error in the running sum from adding an extra tick.
    for (float t = 0.f; t < seconds - 1e-4f; t += 0.05f) world.tick(0.05f);
  }
  GameObject& text() { return *vanishing->textLabel; }
  GameObject& shadow() { return *vanishing->shadowLabel; }

  // Must stay the first member: the initialisers of label and container create their objects in
  // it, and container needs label as its parent.
  World world;
  GameObject& label = world.createObject("comboLabel");
  GameObject& container = world.createObject("container", &label);
  VanishingLabel* vanishing = nullptr;
};

TEST_F(ComboLabel, AValueBelowOneShowsNothing) {
  // Zero is the boundary and -4 stands for the negatives. Position, text, alpha and tween count
  // must all stay as the fixture left them.
  for (int value : {0, -4}) {
    vanishing->playVanishingLabel({5.f, 1.f, 0.f}, value);
    EXPECT_EQ(label.transform().position(), glm::vec3(-3.f, 0.f, 0.f));
    EXPECT_EQ(text().getComponent<engine::TextMesh>()->text, "");
    EXPECT_EQ(materialColor(text()).a, 0.f);
    EXPECT_EQ(engine::ITween::count(container), 0);
  }
}

TEST_F(ComboLabel, RisesGrowsAndFadesOutInOneSecond) {
  vanishing->playVanishingLabel({5.f, 1.f, 0.f}, 7);
  EXPECT_EQ(label.transform().position(), glm::vec3(5.f, 1.f, 0.f));
  EXPECT_EQ(container.transform().position(), glm::vec3(5.f, 1.f, 0.f));
  for (GameObject* t : {&text(), &shadow()}) {
    EXPECT_EQ(t->getComponent<engine::TextMesh>()->text, "X 7");
    EXPECT_EQ(materialColor(*t), Color(1.f, 0.5f, 0.f, 1.f));
  }
  advance(0.5f);
  // Linear: halfway up and halfway grown.
  EXPECT_NEAR(container.transform().position().y, 2.f, 1e-3f);
  // Growth goes from 1 to 1.5, so half of the second gives 1 + 0.5 * 0.5 = 1.25.
  EXPECT_NEAR(container.transform().localScale().x, 1.25f, 1e-3f);
  // Reaches 1.05 s, after the fade ends but before the reset at 1.1 s, so the zero alpha below is
  // the tween's own work.
  advance(0.55f);
  EXPECT_NEAR(glm::distance(container.transform().position(), glm::vec3(5.f, 3.f, 0.f)), 0.f, 1e-4f);
  EXPECT_NEAR(container.transform().localScale().z, 1.5f, 1e-4f);
  for (GameObject* t : {&text(), &shadow()}) {
    const Color c = materialColor(*t);
    EXPECT_NEAR(c.a, 0.f, 1e-4f);
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
  }
}

TEST_F(ComboLabel, ANewValueRestartsARunningLabelFromTheOrigin) {
  vanishing->playVanishingLabel({0.f, 0.f, 0.f}, 7);
  advance(0.5f);
  vanishing->playVanishingLabel({1.f, 0.f, 0.f}, 12);
  // No tick has run since the second play, so the call itself must put the container back at the
  // origin and at scale 1.
  EXPECT_EQ(container.transform().position(), glm::vec3(1.f, 0.f, 0.f));
  EXPECT_EQ(container.transform().localScale(), glm::vec3(1.f));
  EXPECT_EQ(text().getComponent<engine::TextMesh>()->text, "X 12");
  EXPECT_EQ(materialColor(shadow()).a, 1.f);
  // One run's rise and growth; tweens left over from the first run would push the count higher.
  EXPECT_EQ(engine::ITween::count(container), 2);
}

TEST_F(ComboLabel, ALabelShownAgainAllocatesNothingAndStillFadesItsText) {
  vanishing->playVanishingLabel({0.f, 0.f, 0.f}, 3);
  // Runs past the reset at 1.1 s, so the first showing is over and whatever it had to allocate
  // exists before counting begins.
  advance(1.2f);
  counting_allocator::begin();
  vanishing->playVanishingLabel({0.f, 0.f, 0.f}, 5);
  // Inside the counted span, so the ten ticks of the running fade must be free of allocations as
  // well as the play call.
  advance(0.5f);
  EXPECT_EQ(counting_allocator::end(), 0);
  const float half = text().getComponent<engine::TextMesh>()->color.a;
  EXPECT_GT(half, 0.f);
  EXPECT_LT(half, 1.f);
}

TEST_F(ComboLabel, ACutShortLabelIsMadeTransparentAfterOnePointOneSeconds) {
  vanishing->playVanishingLabel({0.f, 0.f, 0.f}, 3);
  advance(0.3f);
  // Stops the fades on the two texts, leaving their alpha stuck partway, so that nothing but the
  // timed reset can clear it.
  for (GameObject* t : {&text(), &shadow()}) engine::ITween::stop(*t);
  const float held = materialColor(text()).a;
  ASSERT_GT(held, 0.f);
  // 0.3 + 0.75 = 1.05 s, still short of the reset, so the held alpha must not change; the next 0.1
  // s crosses 1.1 s.
  advance(0.75f);
  EXPECT_EQ(materialColor(text()).a, held);
  advance(0.1f);
  EXPECT_EQ(materialColor(text()).a, 0.f);
  EXPECT_EQ(materialColor(shadow()).a, 0.f);
}

// A text drawn by its own colour shows with the label and is gone after it.
TEST_F(ComboLabel, TheTextsOwnColourShowsWithTheLabelAndIsClearedAfterIt) {
  vanishing->playVanishingLabel({0.f, 0.f, 0.f}, 4);
  for (GameObject* t : {&text(), &shadow()}) EXPECT_EQ(t->getComponent<engine::TextMesh>()->color.a, 1.f);
  advance(1.2f);
  for (GameObject* t : {&text(), &shadow()}) EXPECT_EQ(t->getComponent<engine::TextMesh>()->color.a, 0.f);
}

// The label as the level scene builds it: a gold text, a black shadow at 0.6
// and the text's outline copies, all drawn by their text meshes' colours.
class SceneComboLabel : public ::testing::Test {
 protected:
  SceneComboLabel() {
    // A missing object leaves label null instead of crashing here; the tests assert on it before
    // calling drawn() or outline(), which dereference without checking.
    GameObject* root = w.world->find("comboLabel");
    label = root ? root->getComponent<VanishingLabel>() : nullptr;
    w.frame();
  }
  float drawn(const engine::Ref<GameObject>& text) const { return text->getComponent<engine::TextMesh>()->color.a; }
  const TextOutline& outline() const { return *label->textLabel->getComponent<TextOutline>(); }

  rig_test::RigWorld w;
  VanishingLabel* label = nullptr;
};

TEST_F(SceneComboLabel, FadesOnScreenOverASecondWithTheShadowFainter) {
  ASSERT_NE(label, nullptr);
  label->playVanishingLabel({0.f, 1.f, 0.f}, 5);
  EXPECT_FLOAT_EQ(drawn(label->textLabel), 1.f);
  EXPECT_FLOAT_EQ(drawn(label->shadowLabel), 0.6f) << "the shadow keeps its own alpha";
  float last = 1.f;
  for (float at : {0.25f, 0.5f, 0.75f}) {
    w.run(0.25f);
    const float text = drawn(label->textLabel);
    EXPECT_GT(text, 0.f) << at << " s";
    EXPECT_LT(text, last) << at << " s";
    // The ratio must hold all through the fade, not just at the start: a text at 0.5 goes with a
    // shadow at 0.3.
    EXPECT_NEAR(drawn(label->shadowLabel), 0.6f * text, 1e-4f) << at << " s";
    for (const auto& copy : outline().copies()) {
      EXPECT_GT(copy->color.a, 0.f) << at << " s";
      // Strictly less holds because text is already below 1 here, and squaring a value between 0
      // and 1 makes it smaller: 0.5 becomes 0.25.
      EXPECT_LT(copy->color.a, text) << "the outline fades with the square";
    }
    last = text;
  }
  // 0.75 + 0.4 = 1.15 s, past the reset, which is why exact zeros can be expected.
  w.run(0.4f);
  EXPECT_EQ(drawn(label->textLabel), 0.f);
  EXPECT_EQ(drawn(label->shadowLabel), 0.f);
}

TEST_F(SceneComboLabel, ASecondComboSoonAfterTheFirstShowsItsWholeSecond) {
  ASSERT_NE(label, nullptr);
  label->playVanishingLabel({0.f, 1.f, 0.f}, 3);
  w.run(0.8f);
  label->playVanishingLabel({0.f, 1.f, 0.f}, 7);
  // Now 1.2 s after the first play but 0.4 s into the second. A reset still pending from the
  // first, due at 1.1 s, would have blanked the new label.
  w.run(0.4f);  // past the first label's reset
  EXPECT_EQ(label->textLabel->getComponent<engine::TextMesh>()->text, "X 7");
  EXPECT_GT(drawn(label->textLabel), 0.f);
  EXPECT_GT(drawn(label->shadowLabel), 0.f);
  // Brings the second label to 1.15 s of its own time.
  w.run(0.75f);
  EXPECT_EQ(drawn(label->textLabel), 0.f) << "its own reset still clears it";
}

// A world text of sorting order 5 on layer 3, with two children from the scene.
class Outline : public ::testing::Test {
 protected:
  Outline() {
    makeMainCamera(world);
    textObject.setLayer(3);
    textObject.transform().setPosition({1.f, 2.f, 0.f});
    world.createObject("old1", &textObject);
    world.createObject("old2", &textObject);
    mesh = &textObject.addComponent<engine::TextMesh>();
    mesh->text = "X 9";
    mesh->fontSize = 40;
    mesh->anchor = engine::TextAnchor::MiddleCenter;
    renderer = &textObject.addComponent<engine::MeshRenderer>();
    renderer->setSharedMaterial(engine::Material::create("font"));
    renderer->sortingLayerName = "Labels";
    renderer->sortingLayerID = 7;
    renderer->sortingOrder = 5;
    // Added last, once the mesh, renderer and old children are in place: the set-up test checks
    // the copies without a tick, so they must be built during this call.
    outline = &textObject.addComponent<TextOutline>();
  }

  World world;
  GameObject& textObject = world.createObject("text");
  engine::TextMesh* mesh = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  TextOutline* outline = nullptr;
};

TEST_F(Outline, SetUpReplacesTheChildrenWithEightCopiesBehindTheText) {
  // Eight rather than ten: the two children made by the fixture must be gone.
  ASSERT_EQ(textObject.childCount(), 8u);
  for (GameObject* child : textObject.children()) {
    EXPECT_EQ(child->name(), "outline");
    EXPECT_EQ(child->layer(), 3);
    EXPECT_EQ(child->transform().localScale(), glm::vec3(1.f));
    const auto* r = child->getComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(child->getComponent<engine::TextMesh>(), nullptr);
    // Compares pointers, so the copies must share the text's material and not hold a duplicate of
    // it.
    EXPECT_EQ(r->sharedMaterial(), renderer->sharedMaterial());
    EXPECT_FALSE(r->receiveShadows);
    EXPECT_EQ(r->shadowCastingMode, engine::ShadowCasting::Off);
    EXPECT_EQ(r->sortingLayerID, 7);
    EXPECT_EQ(r->sortingLayerName, "Labels");
    EXPECT_EQ(r->sortingOrder, 4);
  }
}

TEST_F(Outline, CopiesFollowTheTextWithTheSquaredAlpha) {
  struct Case {
    float alpha;
    float outlineAlpha;
  };
  outline->_OutlineColor = Color(0.2f, 0.3f, 0.4f, 1.f);
  // Taken after set-up, so the final check shows that following the text reuses the copies and
  // creates no objects.
  const std::size_t objects = world.objectCount();
  for (const Case c : {Case{1.f, 1.f}, Case{0.5f, 0.25f}, Case{0.f, 0.f}}) {
    mesh->color = Color(1.f, 1.f, 1.f, c.alpha);
    // Gives "X 10", "X 5" and "X 0", so the string changes along with the alpha and a stale copy
    // is caught.
    mesh->text = "X " + std::to_string(static_cast<int>(c.alpha * 10.f));
    world.tick(0.02f);
    for (const auto& ref : outline->copies()) {
      ASSERT_TRUE(ref);
      EXPECT_EQ(ref->color, Color(0.2f, 0.3f, 0.4f, c.outlineAlpha));
      EXPECT_EQ(ref->text, mesh->text);
      EXPECT_EQ(ref->fontSize, 40);
      EXPECT_EQ(ref->anchor, engine::TextAnchor::MiddleCenter);
    }
  }
  EXPECT_EQ(world.objectCount(), objects);
}

TEST_F(Outline, CopiesSitOneScaledPixelAwayClockwiseFromUp) {
  outline->_OutlineSize = 2.f;
  textObject.transform().setPosition({-1.f, 0.5f, 3.f});
  // Changed after set-up, so the copies' order must be refreshed on the tick: 9 - 1 = 8.
  renderer->sortingOrder = 9;
  world.tick(0.02f);
  const engine::Camera& camera = *engine::Camera::main();
  const glm::vec3 centre = camera.worldToScreenPoint(textObject.transform().position());
  // Directions in screen space with y up. Diagonals move the full size on both axes, so at size 2
  // copy 1 sits at (+2, +2) pixels, not on a circle.
  const glm::vec2 clockwise[] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
  for (int i = 0; i < TextOutline::kCopies; ++i) {
    const GameObject& copy = outline->copies()[static_cast<std::size_t>(i)]->gameObject();
    const glm::vec3 screen = camera.worldToScreenPoint(copy.transform().position());
    EXPECT_NEAR(screen.x - centre.x, clockwise[i].x * 2.f, 1e-2f) << i;
    EXPECT_NEAR(screen.y - centre.y, clockwise[i].y * 2.f, 1e-2f) << i;
    // Equal depth means the copies are shifted across the view, not towards or away from the
    // camera.
    EXPECT_NEAR(screen.z, centre.z, 1e-3f) << i;
    EXPECT_EQ(copy.getComponent<engine::MeshRenderer>()->sortingOrder, 8);
    EXPECT_EQ(TextOutline::GetOffset(i + 8), TextOutline::GetOffset(i));
  }
  // A negative index must wrap too; plain % in C++ would leave -1 as -1.
  EXPECT_EQ(TextOutline::GetOffset(-1), TextOutline::GetOffset(7));
}

}  // namespace
