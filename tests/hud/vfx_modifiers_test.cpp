/*
 * Exercises the particle modifier components in small worlds and reads the outcome back from the
 * particle systems' modules, transforms and particle counts. Two kinds of effect are covered:
 * setters, whose writes are read at once, and components that act on a frame, where the fields are
 * filled first, the world is ticked and only then are results read. One fixture shares a
 * three-level colour chain and another a camera, a canvas and a follower template; the remaining
 * tests build their own objects. In both fixtures the world is declared first, because the objects
 * kept as references are created in it.
 */
#include "hud/vfx_modifiers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/ui.h"

using engine::Color;
using engine::GameObject;
using engine::MinMaxGradient;
using engine::ParticleSystem;
using engine::World;

namespace {

// Dereferences the lookup unchecked, so the object must already carry a system. The reference is
// to the live component, which lets tests write through it as well as read.
ParticleSystem& systemOn(GameObject& g) { return *g.getComponent<ParticleSystem>(); }

// effect → child → grandchild, each with a system that inherits its parent's colour.
class StartColorChain : public ::testing::Test {
 protected:
  // The root gets the modifier but no inheriting component, so the colours written to it are its
  // own and the two below have something to copy.
  StartColorChain() {
    root.addComponent<ParticleSystem>();
    modifier = &root.addComponent<VFXBaseModuleModifier>();
    for (GameObject* g : {&child, &grandchild}) {
      g->addComponent<ParticleSystem>();
      g->addComponent<VFXInheritParentStartColor>();
    }
    // Blue has to be on the root before the tick, since that first frame is when the copies are
    // taken.
    systemOn(root).main.startColor = MinMaxGradient(Color::blue);
    world.tick(0.02f);  // first frames: both copy what is above them
  }

  // Members initialise in declaration order: the world must exist before it creates objects, and
  // each parent reference must be bound before the next line takes its address.
  World world;
  GameObject& root = world.createObject("effect");
  GameObject& child = world.createObject("child", &root);
  GameObject& grandchild = world.createObject("grandchild", &child);
  VFXBaseModuleModifier* modifier = nullptr;
};

TEST_F(StartColorChain, FirstFrameCopiesTheParentsColour) {
  EXPECT_EQ(systemOn(child).main.startColor.color, Color::blue);
  EXPECT_EQ(systemOn(grandchild).main.startColor.color, Color::blue);
}

TEST_F(StartColorChain, WithChildrenReachesDirectChildrenOnly) {
  // No tick follows, so the setter itself must push red one level down. The grandchild keeps the
  // blue it copied in the fixture, although its own parent has just turned red.
  modifier->SetStartColor(Color::red, true);
  EXPECT_EQ(systemOn(root).main.startColor.color, Color::red);
  EXPECT_EQ(systemOn(child).main.startColor.color, Color::red);
  EXPECT_EQ(systemOn(grandchild).main.startColor.color, Color::blue);
}

TEST_F(StartColorChain, WithoutChildrenLeavesThemAlone) {
  modifier->SetStartColor(Color::red, false);
  EXPECT_EQ(systemOn(root).main.startColor.color, Color::red);
  EXPECT_EQ(systemOn(child).main.startColor.color, Color::blue);
}

TEST_F(StartColorChain, AChildInheritsATwoColourGradientWhole) {
  modifier->SetStartGradient(Color::red, Color::green);
  // Called by hand because the first-frame copy has already happened, with blue, and the gradient
  // setter was given no flag to reach children.
  child.getComponent<VFXInheritParentStartColor>()->InheritParentStartColor();
  const MinMaxGradient& got = systemOn(child).main.startColor;
  // The mode is checked with both ends: copying one colour alone would lose the range between red
  // and green.
  EXPECT_EQ(got.mode, MinMaxGradient::Mode::TwoColors);
  EXPECT_EQ(got.colorMin, Color::red);
  EXPECT_EQ(got.colorMax, Color::green);
}

TEST(ModuleModifiers, SettersWriteTheModuleConstants) {
  World world;
  GameObject& g = world.createObject("fx");
  ParticleSystem& ps = g.addComponent<ParticleSystem>();
  // Switched off first, so that finding it on below proves adding the emission modifier did it,
  // whatever the module's default is.
  ps.emission.enabled = false;
  auto& main = g.addComponent<VFXBaseModuleModifier>();
  auto& emission = g.addComponent<VFXEmissionModuleModifier>();
  auto& sheet = g.addComponent<VFXSpriteSheetModifier>();
  // Created: each enables its own module.
  EXPECT_TRUE(ps.emission.enabled);
  EXPECT_TRUE(ps.textureSheetAnimation.enabled);

  // The six values all differ, so a setter that wrote into another's field would fail one of the
  // checks below. Curves are read with evaluate(0), while duration and fps are plain numbers.
  main.SetStartDelay(0.5f);
  main.SetParticleSize(2.f);
  main.SetParticleLifetime(3.f);
  main.SetParticleDuration(4.f);
  emission.SetEmissionRateOverTime(25.f);
  sheet.SetFPSRate(12.f);
  EXPECT_FLOAT_EQ(ps.main.startDelay.evaluate(0.f), 0.5f);
  EXPECT_FLOAT_EQ(ps.main.startSize.evaluate(0.f), 2.f);
  EXPECT_FLOAT_EQ(ps.main.startLifetime.evaluate(0.f), 3.f);
  EXPECT_FLOAT_EQ(ps.main.duration, 4.f);
  EXPECT_FLOAT_EQ(ps.emission.rateOverTime.evaluate(0.f), 25.f);
  EXPECT_FLOAT_EQ(ps.textureSheetAnimation.fps, 12.f);
}

TEST(ModuleModifiers, WithoutAParticleSystemTheyLogAndDoNothing) {
  World world;
  auto& main = world.createObject("bare").addComponent<VFXBaseModuleModifier>();
  // Capture begins after the component is added, so the message must come from the setter call
  // itself. Getting past that call without a system is the other half of the test.
  engine::LogCapture log;
  main.SetStartColor(Color::red, true);
  EXPECT_TRUE(log.contains("no particle system"));
}

TEST(SpriteSheet, SingleSpriteReplacesTheWholeList) {
  World world;
  GameObject& g = world.createObject("fx");
  ParticleSystem& ps = g.addComponent<ParticleSystem>();
  // Three sprites go in first so the final count tells the outcomes apart: appending would leave
  // 4, overwriting slot 0 would leave 3, and replacing the list leaves 1.
  for (const char* n : {"a", "b", "c"}) ps.textureSheetAnimation.addSprite(engine::Sprite{n, n, 8, 8});
  auto& sheet = g.addComponent<VFXSpriteSheetModifier>();
  const engine::Sprite star{"fx/star", "star", 16, 16};
  sheet.SetSingleTextureSheetSprite(star);
  EXPECT_EQ(ps.textureSheetAnimation.mode, ParticleSystem::TextureSheetAnimationModule::Mode::Sprites);
  ASSERT_EQ(ps.textureSheetAnimation.spriteCount(), 1);
  EXPECT_EQ(*ps.textureSheetAnimation.getSprite(0), star);
}

TEST(SpriteSheet, RowIndexWithChildrenReachesEnabledSheetsBelowInactiveOnesIncluded) {
  World world;
  GameObject& root = world.createObject("fx");
  root.addComponent<ParticleSystem>();
  auto& sheet = root.addComponent<VFXSpriteSheetModifier>();
  // The tree is fx with "on" and "off" below it, and "hidden" below "on". That covers an enabled
  // sheet, one never enabled, and an enabled one two levels down on an inactive object.
  GameObject& on = world.createObject("on", &root);
  GameObject& hidden = world.createObject("hidden", &on);
  GameObject& off = world.createObject("off", &root);
  for (GameObject* g : {&on, &hidden, &off}) g->addComponent<ParticleSystem>();
  systemOn(on).textureSheetAnimation.enabled = true;
  systemOn(hidden).textureSheetAnimation.enabled = true;
  hidden.setActive(false);

  // Row 3 without children, then row 2 with them: using two numbers shows that the root is written
  // by both calls and "on" by the second alone. Unlike the colour setter, this one must go deeper
  // than direct children.
  sheet.SetRowIndex(3, false);
  EXPECT_EQ(systemOn(root).textureSheetAnimation.rowIndex, 3);
  EXPECT_EQ(systemOn(on).textureSheetAnimation.rowIndex, 0);
  sheet.SetRowIndex(2, true);
  EXPECT_EQ(systemOn(root).textureSheetAnimation.rowIndex, 2);
  EXPECT_EQ(systemOn(on).textureSheetAnimation.rowIndex, 2);
  EXPECT_EQ(systemOn(hidden).textureSheetAnimation.rowIndex, 2);
  EXPECT_EQ(systemOn(off).textureSheetAnimation.rowIndex, 0);
}

TEST(ArrowOrientation, EachDirectionSetsItsLocalAngles) {
  World world;
  GameObject& g = world.createObject("rocket");
  auto& arrows = g.addComponent<ArrowParticleOrientation>();
  GameObject& arrow = world.createObject("arrow", &g);
  arrows.arrow = arrow;
  struct Case {
    void (ArrowParticleOrientation::*turn)();
    glm::vec3 euler;
  };
  // Only the z angle differs between the cases; the y half-turn is shared by all four.
  const Case cases[] = {{&ArrowParticleOrientation::arrowRight, {0.f, 180.f, 180.f}},
                        {&ArrowParticleOrientation::arrowLeft, {0.f, 180.f, 0.f}},
                        {&ArrowParticleOrientation::arrowTop, {0.f, 180.f, -90.f}},
                        {&ArrowParticleOrientation::arrowDown, {0.f, 180.f, 90.f}}};
  for (const Case& c : cases) {
    (arrows.*c.turn)();
    const glm::quat want = engine::eulerToQuat(c.euler);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of comparing components. The z angle is printed because it
    // identifies the case.
    EXPECT_NEAR(std::fabs(glm::dot(arrow.transform().localRotation(), want)), 1.f, 1e-5f) << c.euler.z;
  }
}

// Names which velocity curve stays constant along the axis and which two carry the turn. For the Y
// axis, y is flat, x follows the sine and z the cosine.
struct CircleCase {
  ParticleCircle::UpAxisType axis;
  engine::MinMaxCurve ParticleSystem::VelocityOverLifetimeModule::*flat;
  engine::MinMaxCurve ParticleSystem::VelocityOverLifetimeModule::*sine;
  engine::MinMaxCurve ParticleSystem::VelocityOverLifetimeModule::*cosine;
};

class VelocityCircle : public ::testing::TestWithParam<CircleCase> {};

TEST_P(VelocityCircle, MovesParticlesOnACircleAboutTheUpAxis) {
  using M = ParticleSystem::VelocityOverLifetimeModule;
  World world;
  GameObject& g = world.createObject("swirl");
  ParticleSystem& ps = g.addComponent<ParticleSystem>();
  auto& circle = g.addComponent<ParticleCircle>();
  // Axis and climb are set before the tick, since the curves are read straight after it.
  circle.upAxis = GetParam().axis;
  circle.hValue = 0.3f;
  world.tick(0.02f);

  const M& v = ps.velocityOverLifetime;
  EXPECT_TRUE(v.enabled);
  EXPECT_EQ(v.space, engine::SimulationSpace::Local);
  // With no start speed, the velocity curves alone move the particle; any emission speed would be
  // added to them and spoil the circle.
  EXPECT_FLOAT_EQ(ps.main.startSpeed.evaluate(0.f), 0.f);
  // Both ends and the quarter and half points are mixed with odd times such as 0.1 and 0.77, so
  // the curves must also hold between the obvious points.
  for (float t : {0.f, 0.1f, 0.25f, 0.4f, 0.5f, 0.77f, 1.f}) {
    const float s = (v.*GetParam().sine).evaluate(t);
    const float c = (v.*GetParam().cosine).evaluate(t);
    // amplitude × curveMult around, one turn over the lifetime.
    EXPECT_NEAR(std::hypot(s, c), 10.f, 0.1f) << t;
    // atan2 yields an angle between minus half a turn and half a turn, while t runs from 0 to 1,
    // so remainder drops whole turns. At t = 0.77 the angle reads as -0.23 turns; the difference
    // of -1 wraps to 0.
    const float turn = std::atan2(s, c) / (2.f * std::numbers::pi_v<float>);
    EXPECT_NEAR(std::remainder(turn - t, 1.f), 0.f, 0.01f) << t;
    // The speed along the axis is ten times hValue: 0.3 gives 3.
    EXPECT_NEAR((v.*GetParam().flat).evaluate(t), 3.f, 1e-4f) << t;
  }
}

using Vol = ParticleSystem::VelocityOverLifetimeModule;
// Which curve is sine and which cosine fixes the direction of turning; swapping the pair in a case
// would reverse it and fail the angle check.
INSTANTIATE_TEST_SUITE_P(UpAxis, VelocityCircle,
                         ::testing::Values(CircleCase{ParticleCircle::UpAxisType::XAXIS, &Vol::x, &Vol::z, &Vol::y},
                                           CircleCase{ParticleCircle::UpAxisType::YAXIS, &Vol::y, &Vol::x, &Vol::z},
                                           CircleCase{ParticleCircle::UpAxisType::ZAXIS, &Vol::z, &Vol::y,
                                                      &Vol::x}));

// A plain test can share the suite's name because the parameterised one is registered under the
// UpAxis prefix.
TEST(VelocityCircle, EnablingClearsTheParticles) {
  World world;
  GameObject& g = world.createObject("swirl");
  ParticleSystem& ps = g.addComponent<ParticleSystem>();
  ps.emission.rateOverTime = engine::MinMaxCurve(100.f);
  g.addComponent<ParticleCircle>();
  // Ten frames of 0.05 s make half a second, in which a rate of 100 emits about 50 particles. The
  // assertion after it matters: starting from none, a final zero would prove nothing.
  for (int i = 0; i < 10; ++i) world.tick(0.05f);
  ASSERT_GT(ps.particleCount(), 0);
  // Off and on again with no tick between, so the particles cannot have simply expired.
  g.setActive(false);
  g.setActive(true);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST(FixedColour, FirstFrameSetsTheStartColour) {
  World world;
  GameObject& g = world.createObject("fx");
  ParticleSystem& ps = g.addComponent<ParticleSystem>();
  auto& changer = g.addComponent<ParticleColorChanger>();
  changer.particleColor = Color::magenta;
  // Still white after the field is written: the component applies its colour on its first frame,
  // which leaves time to fill the field after adding it.
  EXPECT_EQ(ps.main.startColor.color, Color::white);
  world.tick(0.02f);
  EXPECT_EQ(ps.main.startColor.color, Color::magenta);
}

// An effect with an interface sprite over it, on a screen-sized overlay canvas.
class FollowerFixture : public ::testing::Test {
 protected:
  FollowerFixture() {
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0.f, 0.f, -10.f});
    cam.addComponent<engine::Camera>();
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    // The callback fills the template's root, tying the follower to the image and rectangle on
    // that same object.
    world.registerTemplate("ui/follower", [](GameObject& root) {
      auto& f = root.addComponent<ParticleFollower>();
      f.image = root.addComponent<engine::Image>();
      f.rectTransform = root.addComponent<engine::RectTransform>();
    });
  }

  // The object is switched off while its fields are filled, because activation is what makes the
  // sprite: callers read uiImageInstance straight afterwards with no tick. Without a canvas the
  // field is left empty.
  ParticleExtraBehaviours& makeEffect(bool withCanvas) {
    GameObject& fx = world.createObject("fx");
    fx.setActive(false);
    auto& extra = fx.addComponent<ParticleExtraBehaviours>();
    extra.uiPrefab = world.loadTemplate("ui/follower");
    extra.uiSprite = engine::Sprite{"fx/spark", "spark", 4, 4};
    if (withCanvas) extra.uiCanvas = canvas;
    fx.setActive(true);
    return extra;
  }

  World world;
  GameObject& canvas = world.createObject("HUD");
};

TEST_F(FollowerFixture, TheSpriteFollowsTheEffectsScreenPointAndDiesWithIt) {
  ParticleExtraBehaviours& extra = makeEffect(true);
  ParticleFollower* follower = extra.uiImageInstance.get();
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(follower->gameObject().parent(), &canvas);
  EXPECT_EQ(follower->image->sprite, "fx/spark");
  EXPECT_EQ(follower->parent.get(), &extra);

  extra.transform().setPosition({1.f, 1.f, 0.f});
  world.tick(0.02f);
  const glm::vec3 screen = engine::Camera::main()->worldToScreenPoint({1.f, 1.f, 0.f});
  // On an overlay canvas positions are in screen pixels, so the sprite's position can be compared
  // directly with the camera's screen point. Depth is left out.
  EXPECT_NEAR(follower->transform().position().x, screen.x, 1e-2f);
  EXPECT_NEAR(follower->transform().position().y, screen.y, 1e-2f);

  // Taken before the destruction, because the raw pointer must not be used afterwards, whereas
  // this reference turns false once its object is gone. The sprite hangs under the canvas and not
  // under the effect, so it does not go merely as a child of it.
  engine::Ref<GameObject> followerObject(follower->gameObject());
  world.destroy(&extra.gameObject());
  world.tick(0.02f);
  EXPECT_FALSE(followerObject);
}

TEST_F(FollowerFixture, WithoutACanvasNoSpriteIsMade) {
  ParticleExtraBehaviours& extra = makeEffect(false);
  EXPECT_FALSE(extra.uiImageInstance);
  // Tears down an effect that never had a sprite; getting through the tick is the check.
  world.destroy(&extra.gameObject());
  world.tick(0.02f);
}

}  // namespace
