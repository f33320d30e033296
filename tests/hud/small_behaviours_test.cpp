/*
 * Exercises small stand-alone behaviours, such as punches, pulses, fades, rotations, glows and
 * delayed removal, each in a fresh world. Most tests attach a component, set its fields before the
 * first tick, step game time in 0.05 s frames and compare what the component wrote to its
 * transform, image or material at chosen moments. Those moments lie on or just past the end of a
 * phase, so a changed frame length or duration means working the times out again. ImageEffect
 * alone calls its component directly without ticking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/itween.h"
#include "engine/math_util.h"
#include "engine/particles.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "hud/small_behaviours.h"
#include "level/zelvo_tween.h"

using engine::Color;
using engine::GameObject;
using engine::World;

namespace {

constexpr float kStep = 0.05f;

// Ticks whole steps only, so a length between two steps is rounded up: 0.12 s runs three ticks.
// The small margin stops rounding in t from adding one tick too many to an exact multiple.
void advance(World& world, float seconds) {
  for (float t = 0.f; t < seconds - 1e-4f; t += kStep) world.tick(kStep);
}

TEST(ZelvoTween, ASecondPunchWhileTheFirstRunsIsDroppedAndTheNextOneRuns) {
  World world;
  GameObject& widget = world.createObject("goalWidget");
  auto& punch = widget.addComponent<ZelvoTween>();
  auto& tweens = engine::tweens(world);
  punch.PunchOnce(widget.transform(), glm::vec3(0.3f), 0.5f, 8, 0.5f);
  EXPECT_FALSE(punch._animateFlag);
  advance(world, 0.2f);
  const glm::vec3 during = widget.transform().localScale();
  // Would last 5 s at a much larger size if accepted. The scale being back at 1 after 0.55 s
  // therefore proves that it was dropped and not queued or merged.
  punch.PunchOnce(widget.transform(), glm::vec3(2.f), 5.f, 1, 1.f);
  EXPECT_EQ(tweens.activeCount(), 1);
  advance(world, 0.35f);
  EXPECT_NE(during, glm::vec3(1.f));
  EXPECT_EQ(widget.transform().localScale(), glm::vec3(1.f));
  // The flag is false while a punch runs and true again once it ends, which is what lets the next
  // call start.
  EXPECT_TRUE(punch._animateFlag);
  EXPECT_EQ(tweens.activeCount(), 0);
  punch.PunchOnce(widget.transform(), glm::vec3(0.3f), 0.5f, 8, 0.5f);
  EXPECT_EQ(tweens.activeCount(), 1);
}

TEST(Pulsar, WithoutItsEffectTheLoopStopsAtOnce) {
  World world;
  world.createObject("pulsar").addComponent<Pulsar>();
  world.tick(kStep);
  EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST(Pulsar, HidesForWholeSecondsThenShowsForOne) {
  World world;
  GameObject& electric = world.createObject("electric");
  // The effect lives on an object of its own, since hiding the object that carries Pulsar would
  // also affect the component.
  world.createObject("pulsar").addComponent<Pulsar>().particleElectric = electric;
  std::vector<double> changes;  // game times at which the effect switched
  bool shown = electric.activeSelf();
  // Covers 20 s. A cycle is at most 6 s hidden and 1 s shown, so at least two cycles fit, which
  // gives the five switches required below.
  for (int i = 0; i < 400; ++i) {
    world.tick(kStep);
    if (electric.activeSelf() != shown) {
      shown = electric.activeSelf();
      changes.push_back(world.timeAsDouble());
    }
  }
  ASSERT_GE(changes.size(), 5u);
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const double span = changes[i] - changes[i - 1];
    // Switches alternate, and the first one hides the effect. The span that ends at an odd index
    // is therefore a hidden one: changes[1] - changes[0] is the first hidden time.
    const bool hiddenSpan = i % 2 == 1;  // changes[0] hid it
    if (hiddenSpan) {
      // The hidden time differs from cycle to cycle, so only its being a whole number from 2 to 6
      // is checked. The 0.06 tolerance is one 0.05 s frame and a little slack.
      EXPECT_NEAR(span, std::round(span), 0.06) << i;
      EXPECT_GE(std::round(span), 2.0) << i;
      EXPECT_LE(std::round(span), 6.0) << i;
    } else {
      EXPECT_NEAR(span, 1.0, 0.06) << i;
    }
  }
  world.destroy(&electric);
  // Outlasts the longest hidden wait of 6 s, so the loop has woken, found its effect gone and
  // ended.
  advance(world, 7.f);
  EXPECT_EQ(world.routines().liveCount(), 0u);
}

class SpriteCircleMode : public ::testing::TestWithParam<bool> {};

TEST_P(SpriteCircleMode, PlaysOneSecondThenVanishesUnlessInTestMode) {
  const bool test = GetParam();
  World world;
  GameObject& root = world.createObject("circle");
  root.transform().setLocalPosition({0.f, 1.f, 0.f});
  auto& spiral = world.createObject("spiral", &root).addComponent<engine::ParticleSystem>();
  auto& sprite = world.createObject("sprite", &root).addComponent<engine::SpriteRenderer>();
  auto& circle = root.addComponent<SpriteCircle>();
  circle.isTest = test;
  circle.spiral = spiral;
  circle.yGrowSpeed = 2.f;

  advance(world, 0.5f);
  EXPECT_GT(root.transform().localPosition().y, 1.5f);
  // Brings the total to 1.05 s, one frame past the one-second play time.
  advance(world, 0.55f);
  EXPECT_EQ(circle.isPlaying(), test);
  EXPECT_EQ(sprite.color, test ? Color::white : Color::clear);
  EXPECT_EQ(spiral.main.looping, test);
  const glm::vec3 after = root.transform().localPosition();
  advance(world, 0.5f);
  // Only test mode goes on climbing.
  EXPECT_EQ(root.transform().localPosition() != after, test);

  // Switching the object off and on has to restart the effect in both modes, with its colour
  // restored and its height back at the starting 1 and not where the climb ended.
  root.setActive(false);
  root.setActive(true);
  EXPECT_TRUE(circle.isPlaying());
  EXPECT_EQ(sprite.color, Color::white);
  EXPECT_EQ(root.transform().localPosition(), glm::vec3(0.f, 1.f, 0.f));
}

INSTANTIATE_TEST_SUITE_P(TestMode, SpriteCircleMode, ::testing::Bool());

TEST(ShineRotateScale, OnlyThePauseBeforeTheSecondPulseLasts) {
  World world;
  GameObject& shine = world.createObject("shine");
  auto& image = shine.addComponent<engine::Image>();
  auto& s = shine.addComponent<Shine_RotateScale>();
  // A constant curve of 1 makes the pulse write alpha 1 in any frame it runs. With alpha cleared
  // before each tick, a frame that is still at 0 afterwards was idle.
  s.pulseCurve = engine::AnimationCurve::linear(0.f, 1.f, 1.f, 1.f);
  s.pulseDuration = 1.f;
  s.waitingTime = 3.f;
  std::vector<bool> pulsing;  // one entry per 0.05 s frame
  for (int i = 0; i < 140; ++i) {
    image.color.a = 0.f;
    world.tick(kStep);
    pulsing.push_back(image.color.a == 1.f);
  }
  // Entry 0 is the frame that ends at 0.05 s, hence the minus one: 0.5 s is the tenth frame, index
  // 9. The first pulse fills 0 to 1 s, the pause 1 to 4 s and the second pulse 4 to 5 s.
  auto pulsingAt = [&](float seconds) { return pulsing[static_cast<std::size_t>(seconds / kStep) - 1]; };
  EXPECT_TRUE(pulsingAt(0.5f));
  EXPECT_FALSE(pulsingAt(1.5f));
  EXPECT_FALSE(pulsingAt(3.9f));
  EXPECT_TRUE(pulsingAt(4.5f));
  // The third pulse follows the second without a pause: a single frame
  // between pulses restarts each.
  int idleFrames = 0;
  for (float t = 4.6f; t < 6.5f; t += kStep) idleFrames += pulsingAt(t) ? 0 : 1;
  EXPECT_LE(idleFrames, 2);
}

TEST(Rotations, EachTurnsAtItsRate) {
  World world;
  GameObject& spinner = world.createObject("spinner");
  spinner.addComponent<Rotate>();
  GameObject& particle = world.createObject("particle");
  particle.addComponent<RotateParticle>().speed = 90.f;
  GameObject& helix = world.createObject("helix");
  helix.addComponent<HelixAnimation>();
  float turned = 0.f;  // the helix's whole turn, frame by frame
  float last = 0.f;
  for (int i = 0; i < 42; ++i) {
    world.tick(kStep);
    const float now = helix.transform().localEulerAngles().y;
    // Angles wrap at 360, so three full turns would end where they began. Adding the shortest
    // difference of each frame counts them as 1080 degrees, which works as long as one frame turns
    // less than half a circle.
    turned += engine::deltaAngle(last, now);
    last = now;
    // Ten ticks have passed, 0.5 s: 50 degrees means a default rate of 100 a second, and the
    // particle's 90 a second gives 45.
    if (i == 9) {
      EXPECT_NEAR(spinner.transform().eulerAngles().y, 50.f, 0.1f);
      EXPECT_NEAR(particle.transform().eulerAngles().y, 45.f, 0.1f);
    }
  }
  EXPECT_NEAR(turned, 1080.f, 0.5f);
  EXPECT_NEAR(helix.transform().position().y, 1.5f, 1e-4f);
}

TEST(LookAtCamera, FacesTheCameraOrTurnsAboutTheVerticalOnly) {
  World world;
  GameObject& cam = world.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0.f, 5.f, -10.f});
  cam.addComponent<engine::Camera>();
  GameObject& full = world.createObject("full");
  full.addComponent<LookToCamera>();
  GameObject& onY = world.createObject("onY");
  onY.addComponent<LookToCameraOnY>();
  world.tick(kStep);
  // Both objects stand at the origin, so the camera's position is also the direction towards it.
  // The full version tilts up to it, while the other drops the height and looks along -z.
  const glm::vec3 toCamera = glm::normalize(cam.transform().position());
  EXPECT_NEAR(glm::dot(full.transform().forward(), toCamera), 1.f, 1e-4f);
  EXPECT_NEAR(onY.transform().forward().y, 0.f, 1e-5f);
  EXPECT_NEAR(onY.transform().forward().z, -1.f, 1e-4f);
}

class Glow : public ::testing::Test {
 protected:
  // Hands the same material to each glow, so a write to the shared one instead of a private copy
  // would show up in the others.
  MaterialGlow& makeGlow(int id, float intensity) {
    GameObject& g = world.createObject("glow");
    auto& renderer = g.addComponent<engine::MeshRenderer>();
    renderer.setSharedMaterial(shared);
    auto& glow = g.addComponent<MaterialGlow>();
    glow.id = id;
    glow.fresnelIntensity = intensity;
    return glow;
  }
  float intensity(const MaterialGlow& g) const { return g.glowMaterial()->getFloat("_FresnelIntensity"); }

  World world;
  std::shared_ptr<engine::Material> shared = engine::Material::create("block");
};

// Both glows have id 1, yet keep 0.5 and 1.5: a shared id alone does not synchronise them until
// ApplyChanges is called.
TEST_F(Glow, EachGlowWritesItsOwnCopyOfTheMaterial) {
  MaterialGlow& a = makeGlow(1, 0.5f);
  MaterialGlow& b = makeGlow(1, 1.5f);
  world.tick(kStep);
  EXPECT_FLOAT_EQ(intensity(a), 0.5f);
  EXPECT_FLOAT_EQ(intensity(b), 1.5f);
  EXPECT_FALSE(shared->hasFloat("_FresnelIntensity"));
}

// The glow rises for 0.4 s and falls for 0.4 s. Cancelling at 1.0 s catches it halfway up the
// second rise. If it went on pulsing it would be at its peak again at 2.0 s, the time of the last
// check, so 0.5 there shows that it has stopped.
TEST_F(Glow, HighlightPulsesToFourUntilCancelled) {
  MaterialGlow& g = makeGlow(1, 0.5f);
  world.tick(kStep);
  g.SetHighlight();
  advance(world, 0.4f);
  EXPECT_NEAR(intensity(g), 4.f, 1e-3f);
  advance(world, 0.4f);
  EXPECT_NEAR(intensity(g), 0.5f, 1e-3f);
  advance(world, 0.2f);
  g.CancelHighlight();
  advance(world, 0.4f);
  EXPECT_NEAR(intensity(g), 0.5f, 1e-3f);
  advance(world, 0.6f);
  EXPECT_NEAR(intensity(g), 0.5f, 1e-3f);
}

TEST_F(Glow, ApplyChangesReachesGlowsWithTheSameIdOnly) {
  MaterialGlow& source = makeGlow(2, 3.f);
  MaterialGlow& same = makeGlow(2, 0.f);
  MaterialGlow& other = makeGlow(5, 0.f);
  world.tick(kStep);
  source.fresnelColor = Color::cyan;
  source.emissionPower = 7.f;
  // No tick follows, so the matching glow's material has to be written during this call. Its
  // intensity goes from 0 to the source's 3, while the glow with id 5 keeps its own values.
  source.ApplyChanges();
  EXPECT_FLOAT_EQ(intensity(same), 3.f);
  EXPECT_EQ(same.glowMaterial()->getColor("_FresnelColor"), Color::cyan);
  EXPECT_FLOAT_EQ(same.glowMaterial()->getFloat("_EmisionPower"), 7.f);
  EXPECT_FLOAT_EQ(intensity(other), 0.f);
  EXPECT_EQ(other.fresnelColor, Color::white);
}

TEST(Removal, EachRemovesItsObjectWhenItSays) {
  World world;
  GameObject& delayed = world.createObject("delayed");
  delayed.addComponent<DestroyWithDelay>().delayToDestroy = 1.f;
  GameObject& onDisable = world.createObject("onDisable");
  onDisable.addComponent<DestroyOnDisable>();
  GameObject& onComplete = world.createObject("onComplete");
  auto& complete = onComplete.addComponent<DestroyOnComplete>();
  // These references turn false once their object is destroyed, so they can be tested afterwards;
  // the plain references above must not be used by then.
  engine::Ref<GameObject> d(delayed), o(onDisable), c(onComplete);

  // Ticks end at 0.05, 0.45, 0.60 and 1.10 s in total. The 0.5 s removal falls between the second
  // and third, and the 1 s delay between the third and fourth.
  complete.DestroySystem(0.5f);
  onDisable.setActive(false);
  world.tick(kStep);
  EXPECT_FALSE(o);
  advance(world, 0.4f);
  EXPECT_TRUE(c);
  advance(world, 0.15f);
  EXPECT_FALSE(c);
  EXPECT_TRUE(d);
  advance(world, 0.5f);
  EXPECT_FALSE(d);
}

TEST(ColorSprite, AValueTweenDrivesTheImageAlphaByCallbackName) {
  World world;
  GameObject& spark = world.createObject("spark");
  auto& image = spark.addComponent<engine::Image>();
  image.color = Color::red;
  spark.addComponent<colorSprite>();
  engine::ITween::Args a;
  a.from = 0.f;
  a.to = 1.f;
  a.time = 0.2f;
  a.easeType = engine::ITween::EaseType::linear;
  // The tween finds its callback by this string on the target object, so renaming the callback
  // breaks the link without a compile error.
  a.onUpdateName = "tweenOnUpdateCallBack";
  a.onUpdateTarget = &spark;
  engine::ITween::valueTo(spark, a);
  advance(world, 0.1f);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-3f);
  // The image began red. The callback replaces the whole colour with white and does not only
  // change the alpha.
  EXPECT_EQ(image.color.withAlpha(1.f), Color::white);
  advance(world, 0.15f);
  EXPECT_FLOAT_EQ(image.color.a, 1.f);
}

TEST(FadesAndImages, EachReachesItsTarget) {
  World world;
  GameObject& fading = world.createObject("fading");
  auto& image = fading.addComponent<engine::Image>();
  image.color.a = 0.f;
  auto& transparency = fading.addComponent<AnimationTransparency>();
  transparency.duration = 1.f;
  transparency.acceleration = engine::AnimationCurve::linear(0.f, 0.f, 1.f, 1.f);
  GameObject& pingPong = world.createObject("pingPong");
  auto& sprite = pingPong.addComponent<engine::SpriteRenderer>();
  pingPong.addComponent<PingPongColor>();
  GameObject& swap = world.createObject("swap");
  auto& target = world.createObject("target").addComponent<engine::Image>();
  auto& change = swap.addComponent<ChangeImage>();
  change.imageLocations = {target};
  change.newImage = engine::Sprite{"GUI/newIcon", "newIcon", 4, 4};

  world.tick(kStep);
  EXPECT_EQ(target.sprite, "GUI/newIcon");
  // The sprite takes 0.7 s to fade out and 0.7 s to return, so the two checks fall on its lowest
  // and highest points. By the second, 1.45 s have passed, longer than the image's 1 s fade.
  advance(world, 0.7f);
  EXPECT_NEAR(sprite.color.a, 0.f, 1e-3f);
  advance(world, 0.7f);
  EXPECT_NEAR(sprite.color.a, 1.f, 1e-3f);
  EXPECT_FLOAT_EQ(image.color.a, 1.f);
}

TEST(ImageEffect, DrawsThroughItsMaterialOnlyWhenItHasOne) {
  World world;
  auto& effect = world.createObject("camera").addComponent<ImageEffectBehaviour>();
  const CameraImage source{"frame", "", nullptr};
  CameraImage destination{"screen", "", nullptr};
  // With no material the destination is left as it was; nothing is copied from the source.
  effect.OnRenderImage(source, destination);
  EXPECT_EQ(destination.drawnFrom, "");
  effect.effectMaterial = engine::Material::create("shield");
  effect.OnRenderImage(source, destination);
  EXPECT_EQ(destination.drawnFrom, "frame");
  EXPECT_EQ(destination.drawnThrough, effect.effectMaterial);
}

TEST(FlareFX, WritesItsSettingsToItsOwnMaterialCopy) {
  World world;
  GameObject& flare = world.createObject("flare");
  flare.addComponent<engine::Image>();
  auto& fx = flare.addComponent<FlareFXBehaviour>();
  fx.material = engine::Material::create("flare");
  fx.outerRingZoom = 3.f;
  fx.innerRingColor = Color::blue;
  world.tick(kStep);
  const auto& own = flare.getComponent<engine::Image>()->material;
  ASSERT_TRUE(own);
  EXPECT_NE(own, fx.material);
  EXPECT_FLOAT_EQ(own->getFloat("ZoomUV_Zoom_3"), 3.f);
  // Not set by the test, so 2.5 is the component's default and shows that untouched settings are
  // written as well.
  EXPECT_FLOAT_EQ(own->getFloat("ZoomUV_Zoom_2"), 2.5f);
  EXPECT_EQ(own->getColor("_TintRGBA_Color_1"), Color::blue);
  // The source material stays without the property, so other flares using it are not changed.
  EXPECT_FALSE(fx.material->hasFloat("ZoomUV_Zoom_3"));
}

}  // namespace
