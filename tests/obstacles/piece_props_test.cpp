// The piece props on their own objects: the bomb's single shake, the fan's
// ramp, the crystal's levels, the firework box's volleys and the flip.
#include "obstacles/piece_props.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/game_control.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

struct PropWorld {
  engine::World world;
  engine::GameObject& make(const char* name) { return world.createObject(name); }
  void run(float seconds) {
    for (float t = 0.f; t < seconds - 1e-5f; t += kFrame) world.tick(kFrame);
  }
};

TEST(ShakeBomb, ASecondCallStartsNoSecondShake) {
  PropWorld p;
  auto& bomb = p.make("Bomb").addComponent<ShakeBomb>();
  p.world.tick(kFrame);
  bomb.shakeBomb();
  p.world.tick(kFrame);
  const int running = engine::tweens(p.world).killTweensOn(bomb.gameObject());
  EXPECT_EQ(running, 1);
  bomb.shakeBomb();
  p.run(1.05f);  // the loop punches again after its second
  EXPECT_TRUE(bomb.startShake);
  EXPECT_EQ(engine::tweens(p.world).killTweensOn(bomb.gameObject()), 1) << "one shake loop, not two";
}

TEST(Fan, ARampReachesItsTopThenWindsDownAndHidesTheWind) {
  PropWorld p;
  auto& blades = p.make("Fan");
  auto& wind = p.make("Wind");
  wind.setActive(false);
  auto& fan = blades.addComponent<Fan>();
  fan.wind = &wind;
  p.world.tick(kFrame);
  fan.speedUPFan(1000.f);
  EXPECT_TRUE(wind.activeSelf());
  p.run(1.02f);
  EXPECT_FLOAT_EQ(fan.speedUp, 1000.f);
  p.run(1.1f);
  EXPECT_FLOAT_EQ(fan.speedUp, 0.f);
  EXPECT_TRUE(wind.activeSelf()) << "the wind hides one step after the fan is back at rest";
  p.run(0.1f);
  EXPECT_FALSE(wind.activeSelf());
}

TEST(Fan, TurnsAtAHundredPerSecondAtRest) {
  PropWorld p;
  auto& fan = p.make("Fan").addComponent<Fan>();
  p.world.tick(kFrame);
  const float before = fan.angle.y;
  p.run(0.5f);
  EXPECT_NEAR(fan.angle.y - before, 50.f, 2.f);
}

class CrystalLevels : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(CrystalLevels, ShowsOnLevelOneAndEveryFifth) {
  PropWorld p;
  auto& gc = p.make("GameControl").addComponent<GameControl>();
  gc.level = GetParam().first;
  auto& crystal = p.make("Crystal");
  crystal.addComponent<CrystalRotation>();
  p.world.tick(kFrame);
  EXPECT_EQ(crystal.activeSelf(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Levels, CrystalLevels,
                         ::testing::Values(std::pair{1, true}, std::pair{2, false}, std::pair{5, true},
                                           std::pair{10, true}, std::pair{11, false}, std::pair{15, true}));

struct BoxCase {
  int colour;
  bool tinted;
};

class FireworkBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FireworkBox, FiresNineRocketsInFourVolleysThenWaitsForTheNextRoller) {
  PropWorld p;
  int made = 0;
  p.world.registerTemplate("Test/Explosion", [&made](engine::GameObject& g) {
    ++made;
    auto& ps = g.addComponent<engine::ParticleSystem>();
    ps.main.looping = false;
    ps.main.duration = 0.2f;
    ps.main.startLifetime = 0.2f;
    ps.main.stopAction = engine::StopAction::Destroy;
  });
  auto& root = p.make("Box");
  auto& box = root.addComponent<CajaFuegos>();
  box.Explosion = p.world.loadTemplate("Test/Explosion");
  made = 0;
  for (auto* point : {&box.CoheteR1, &box.CoheteR2, &box.CoheteR3, &box.CoheteM1, &box.CoheteM2, &box.CoheteM3,
                      &box.CoheteL1, &box.CoheteL2, &box.CoheteL3})
    *point = &p.world.createObject("Point", &root);
  const engine::Color keep{0.1f, 0.2f, 0.3f, 1.f};
  const std::shared_ptr<engine::Material> rocket = engine::Material::create("Rocket");
  rocket->setColor("_Colortint", keep);
  box.coheteColor = rocket;
  box.newColor = GetParam().colour;

  // Volleys at 0.91, 1.04, 1.17 and 1.24 s; each wait ends on the frame after
  // its time, so the checks sit between the volleys.
  const std::vector<std::pair<float, int>> volleys = {{0.9f, 0}, {1.f, 1}, {1.12f, 4}, {1.22f, 5}, {1.3f, 9}};
  auto bursting = [&p] { return p.world.findObjectsOfType<engine::ParticleSystem>(); };
  float at = 0.f;
  for (const auto& [time, count] : volleys) {
    p.run(time - at);
    at = time;
    EXPECT_EQ(made, count) << "at " << time << " s";
  }
  p.run(0.05f);
  EXPECT_FALSE(root.activeSelf()) << "hidden just after the last volley";
  const engine::Color tint = rocket->getColor("_Colortint");
  if (GetParam().tinted)
    EXPECT_EQ(tint, CajaFuegos::kTints[static_cast<std::size_t>(GetParam().colour)]);
  else
    EXPECT_EQ(tint, keep);

  // The next roller takes this box, and it goes off from its own bursts where it now stands.
  p.run(0.5f);
  ASSERT_TRUE(bursting().empty()) << "every burst has ended";
  ASSERT_EQ(CajaFuegos::take(p.world, nullptr), &box);
  const std::size_t objects = p.world.objectCount();
  box.launch({1.f, 2.f, 3.f}, glm::quat(1.f, 0.f, 0.f, 0.f), 2);
  p.run(1.f);
  const std::vector<engine::ParticleSystem*> shown = bursting();
  ASSERT_EQ(shown.size(), 1u) << "the first volley again";
  EXPECT_EQ(shown.front()->transform().position(), glm::vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(CajaFuegos::take(p.world, nullptr), nullptr) << "a box going off is not handed out";
  p.run(0.35f);
  EXPECT_EQ(made, 9) << "no burst made anew";
  EXPECT_EQ(p.world.objectCount(), objects);
  EXPECT_FALSE(root.activeSelf());
  EXPECT_EQ(rocket->getColor("_Colortint"), CajaFuegos::kTints[2]);
}

INSTANTIATE_TEST_SUITE_P(Colours, FireworkBox,
                         ::testing::Values(BoxCase{0, true}, BoxCase{5, true}, BoxCase{7, false}, BoxCase{-1, false}));

TEST(FlipOnTurn, FlipsOnlyWhenItsDepthTurnsBack) {
  PropWorld p;
  auto& g = p.make("Walker");
  auto& flip = g.addComponent<FlipOnTurn>();
  g.transform().setPosition({0.f, 0.f, 1.f});
  flip.prevFrame = g.transform().position();
  for (int i = 0; i < 10; ++i) {
    g.transform().setPosition({0.1f * static_cast<float>(i), 0.f, 1.f});
    p.world.tick(kFrame);
  }
  EXPECT_GT(g.transform().localScale().x, 0.f) << "constant depth: no flip";
  g.transform().setPosition({1.f, 0.f, 0.5f});
  p.world.tick(kFrame);
  EXPECT_LT(g.transform().localScale().x, 0.f);
  EXPECT_TRUE(flip.isLeft);
  g.transform().setPosition({1.f, 0.f, 0.4f});
  p.world.tick(kFrame);
  EXPECT_LT(g.transform().localScale().x, 0.f) << "still the same way";
  g.transform().setPosition({1.f, 0.f, 0.9f});
  p.world.tick(kFrame);
  EXPECT_GT(g.transform().localScale().x, 0.f);
}

TEST(TextureProps, TheBridgeScrollsAndTheGearMirrorsItsTarget) {
  PropWorld p;
  auto& bridge = p.make("Bridge");
  auto& r = bridge.addComponent<engine::MeshRenderer>();
  r.setSharedMaterial(engine::Material::create("Bridge"));
  bridge.addComponent<BridgeOffset>();
  auto& target = p.make("Wheel");
  target.transform().setLocalEulerAngles({0.f, 40.f, 0.f});
  auto& gear = p.make("Gear").addComponent<gearRotation>();
  gear.followTarget = &target;
  gear.materialOffset = engine::Material::create("Gear");
  p.run(0.5f);
  EXPECT_NEAR(r.material().getTextureOffset("_MainTex").x, 0.54f + 2.f, 0.08f);
  EXPECT_NEAR(std::abs(glm::dot(gear.transform().localRotation(), engine::eulerToQuat({0.f, -40.f, 0.f}))), 1.f, 1e-4f)
      << "the gear turns the other way";
  EXPECT_NEAR(gear.materialOffset->getTextureOffset("_MainTex").x, -0.4f, 1e-4f);
}

TEST(SelfTimedProps, TheAirDrierGoesAfterItsTimeAndIsLaidAgain) {
  PropWorld p;
  auto& g = p.make("AirDrier");
  auto& drier = g.addComponent<airDrier>();
  p.run(2.3f);
  EXPECT_TRUE(g.activeSelf());
  EXPECT_EQ(airDrier::take(p.world, nullptr), nullptr) << "a drier in use is not handed out";
  p.run(0.1f);
  EXPECT_FALSE(g.activeSelf()) << "put away 2.33 s after its first frame";
  ASSERT_EQ(airDrier::take(p.world, nullptr), &drier);

  // Shown again, its time runs afresh from the next frame.
  p.run(1.f);
  drier.show({1.f, 2.f, 3.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
  EXPECT_EQ(g.transform().position(), glm::vec3(1.f, 2.f, 3.f));
  p.run(2.3f);
  EXPECT_TRUE(g.activeSelf());
  p.run(0.1f);
  EXPECT_FALSE(g.activeSelf());
}

/// As the drill made a drier for each use: a new object that removes itself
/// 2.33 s after its first frame.
class RemovesItself : public engine::Component {
 public:
  void start() override { world().destroy(&gameObject(), airDrier::kSeconds); }
};

/// Lays a drier put away, and beside it makes a drier as the drill once did, in the
/// middle of a frame: as it starts (before the frame's updates) or in its update.
class DrillInFrame : public engine::Component {
 public:
  airDrier* drier = nullptr;
  bool inStart = false;
  bool now = false;
  engine::Ref<engine::GameObject> fresh;
  void start() override {
    if (inStart) drill();
  }
  void update() override {
    if (now) drill();
  }
  void drill() {
    now = false;
    drier->show({0.f, 1.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    fresh = &world().createObject("FreshDrier");
    fresh->addComponent<RemovesItself>();
  }
};

/// The same from a service's early update, before the frame's components start (as
/// input reaches the game).
struct DrillEarly : engine::Service {
  explicit DrillEarly(engine::World&) {}
  DrillInFrame* drill = nullptr;
  void earlyUpdate() override {
    if (drill && drill->now) drill->drill();
  }
};

// A drier laid again in the middle of a frame (before the frame's starts, as a
// component starts, in an update that runs before its own or after it) goes in
// the frame a new one made there would have gone.
TEST(SelfTimedProps, ADrierLaidInTheMiddleOfAFrameGoesWithOneMadeThere) {
  enum class When { EarlyUpdate, Start, UpdateBefore, UpdateAfter };
  for (const When when : {When::EarlyUpdate, When::Start, When::UpdateBefore, When::UpdateAfter}) {
    SCOPED_TRACE(when == When::EarlyUpdate    ? "laid before the frame's starts"
                 : when == When::Start        ? "laid as a component starts"
                 : when == When::UpdateBefore ? "laid by an earlier update"
                                              : "laid by a later update");
    PropWorld p;
    // Components update in the order they were made.
    DrillInFrame* before = when == When::UpdateBefore ? &p.make("Drill").addComponent<DrillInFrame>() : nullptr;
    auto& g = p.make("AirDrier");
    auto& drier = g.addComponent<airDrier>();
    p.run(2.5f);
    ASSERT_FALSE(g.activeSelf()) << "put away after its first use";
    DrillInFrame& drill = before ? *before : p.make("Drill").addComponent<DrillInFrame>();
    drill.drier = &drier;
    drill.inStart = when == When::Start;
    if (when == When::EarlyUpdate) p.world.service<DrillEarly>().drill = &drill;
    if (when != When::Start) p.world.tick(kFrame);
    drill.now = when != When::Start;
    p.world.tick(kFrame);
    ASSERT_TRUE(drill.fresh && g.activeSelf());
    int frames = 1;
    for (; frames < 400 && drill.fresh; ++frames) {
      EXPECT_TRUE(g.activeSelf()) << "frame " << frames << ": gone before the new one";
      p.world.tick(kFrame);
    }
    EXPECT_FALSE(g.activeSelf()) << "still there when the new one went";
    EXPECT_GT(frames, 130);
  }
}

}  // namespace
