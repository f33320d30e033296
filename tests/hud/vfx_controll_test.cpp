/*
 * Checks the registry that holds the level's effect templates and creates effects from them. A
 * table pairs each template field with a name, and the fixture uses it to fill a registry with
 * templates that can be told apart. The first tests cover the swap to an empty effect under the
 * "vfx" preference, the block colours and the spawn helpers. The last group adds a camera and an
 * overlay canvas, and follows a goal particle from its block to the target in fixed time steps,
 * together with its travel sound.
 */
#include "hud/vfx_controll.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui.h"

using engine::GameObject;
using engine::World;

namespace {

using Field = VFXControll::TemplateRef VFXControll::*;

// Ties a field of the registry to its name. The member pointer lets one loop fill or check the
// fields, and the name gives each its own template, so a mix-up between two fields would be
// noticed.
struct TemplateField {
  const char* name;
  Field field;
  bool lowEffect;  ///< replaced by the empty effect under "vfx" = 1
};

// Every single-template field of the registry.
const std::vector<TemplateField> kTemplateFields = {
    {"VFX_UI_Boosters_ShowAvailable", &VFXControll::VFX_UI_Boosters_ShowAvailable, false},
    {"VFX_UI_Complete_Objective", &VFXControll::VFX_UI_Complete_Objective, false},
    {"VFX_UI_Lives_HeartFeedback", &VFXControll::VFX_UI_Lives_HeartFeedback, false},
    {"VFX_UI_Lives_HeartPath", &VFXControll::VFX_UI_Lives_HeartPath, false},
    {"VFX_InGame_Block_Break", &VFXControll::VFX_InGame_Block_Break, false},
    {"VFX_InGame_CoinsExplosion", &VFXControll::VFX_InGame_CoinsExplosion, false},
    {"VFX_InGame_Pillow_ColoredFeathers", &VFXControll::VFX_InGame_Pillow_ColoredFeathers, false},
    {"VFX_InGame_BubbleBlock_SpawnBubbles", &VFXControll::VFX_InGame_BubbleBlock_SpawnBubbles, false},
    {"VFX_InGame_LightBlock_Destroy", &VFXControll::VFX_InGame_LightBlock_Destroy, false},
    {"VFX_InGame_Suitcase_Grabbed", &VFXControll::VFX_InGame_Suitcase_Grabbed, false},
    {"VFX_Specials_Spawn", &VFXControll::VFX_Specials_Spawn, false},
    {"VFX_Specials_SpecialIsActive", &VFXControll::VFX_Specials_SpecialIsActive, false},
    {"VFX_Specials_ComboActivated", &VFXControll::VFX_Specials_ComboActivated, false},
    {"VFX_Specials_ComboBlockPressed", &VFXControll::VFX_Specials_ComboBlockPressed, false},
    {"VFX_Specials_Rocket_Launch", &VFXControll::VFX_Specials_Rocket_Launch, false},
    {"VFX_Specials_Rocket_Cross", &VFXControll::VFX_Specials_Rocket_Cross, false},
    {"VFX_Specials_Rocket_Big", &VFXControll::VFX_Specials_Rocket_Big, false},
    {"VFX_Specials_Bomb_Small", &VFXControll::VFX_Specials_Bomb_Small, false},
    {"VFX_Specials_Bomb_Big", &VFXControll::VFX_Specials_Bomb_Big, false},
    {"VFX_Specials_BombExplosion_Small", &VFXControll::VFX_Specials_BombExplosion_Small, false},
    {"VFX_Specials_BombExplosion_Big", &VFXControll::VFX_Specials_BombExplosion_Big, false},
    {"VFX_Specials_RollerSwirl", &VFXControll::VFX_Specials_RollerSwirl, false},
    {"VFX_Specials_WinGameSpawn", &VFXControll::VFX_Specials_WinGameSpawn, false},
    {"particleLaserAuto", &VFXControll::particleLaserAuto, false},
    {"particleLaserManual", &VFXControll::particleLaserManual, false},
    {"particleOnDestroyBlock", &VFXControll::particleOnDestroyBlock, true},
    {"particleOnOpenClose", &VFXControll::particleOnOpenClose, true},
    {"powHitBlock", &VFXControll::powHitBlock, true},
    {"shovel", &VFXControll::shovel, true},
    {"hammer", &VFXControll::hammer, true},
    {"drillSmoke", &VFXControll::drillSmoke, false},
    {"particleFireWorkEnd", &VFXControll::particleFireWorkEnd, true},
    {"paperPlane", &VFXControll::paperPlane, false},
    {"paperPlaneFly", &VFXControll::paperPlaneFly, false},
    {"paperPlaneCrash", &VFXControll::paperPlaneCrash, false},
    {"particleBlockHit", &VFXControll::particleBlockHit, true},
    {"particleDestroyBall", &VFXControll::particleDestroyBall, false},
    {"particleOpenWorld", &VFXControll::particleOpenWorld, false},
    {"particleOnDestroyRope", &VFXControll::particleOnDestroyRope, true},
    {"particleOpenBbomb", &VFXControll::particleOpenBbomb, true},
    {"particleOpenBchameleon", &VFXControll::particleOpenBchameleon, true},
    {"particleOpenRandObject", &VFXControll::particleOpenRandObject, true},
    {"particleOnSewing", &VFXControll::particleOnSewing, true},
    {"particleOnSandClock", &VFXControll::particleOnSandClock, true},
    {"particleOnMatchOpen", &VFXControll::particleOnMatchOpen, true},
    {"particleOnIceMake", &VFXControll::particleOnIceMake, true},
    {"particleOnBallonInflate", &VFXControll::particleOnBallonInflate, false},
    {"particleOnBallonDestroy", &VFXControll::particleOnBallonDestroy, false},
    {"particleOnBallonFree", &VFXControll::particleOnBallonFree, false},
    {"particleOpenReward", &VFXControll::particleOpenReward, false},
    {"updateConditionPrefab", &VFXControll::updateConditionPrefab, true},
    {"achiveStarPrefab", &VFXControll::achiveStarPrefab, true},
    {"voodieSpawn", &VFXControll::voodieSpawn, true},
    {"doQuenlor", &VFXControll::doQuenlor, true},
};

// A registry on "VFXControll" whose every template field holds a template named
// after the field; the preference store is the test's own.
class VfxRegistry : public ::testing::Test {
 protected:
  // The templates must be registered before makeRegistry loads them by the same names. The
  // preferences are switched to the test's store first, so no setting from outside decides the
  // swap.
  void SetUp() override {
    engine::setCurrentPrefs(&store);
    for (const auto& f : kTemplateFields) world.registerTemplate(std::string("fx/") + f.name, {});
    world.registerTemplate("fx/emptyPart", {});
    world.registerTemplate("fx/byColor0", {});
  }
  // The current preferences must not keep pointing at this fixture's store once the fixture is
  // destroyed.
  void TearDown() override { engine::setCurrentPrefs(nullptr); }

  // Kept out of the base SetUp so that a test can store the "vfx" preference before the registry
  // exists. The swap is checked only after a tick, so a test that needs it has to tick the world
  // once.
  VFXControll& makeRegistry() {
    auto& vfx = world.createObject("VFXControll").addComponent<VFXControll>();
    for (const auto& f : kTemplateFields) vfx.*(f.field) = world.loadTemplate(std::string("fx/") + f.name);
    vfx.emptyPart = world.loadTemplate("fx/emptyPart");
    // The list of effects by colour is not in the table, because it is a list and not a single
    // template. It gets one entry, enough to see that the swap leaves it alone.
    vfx.particleOnDestroyBlockByColor = {world.loadTemplate("fx/byColor0")};
    return vfx;
  }

  engine::PreferenceStore store;
  World world;
};

// The parameter is the stored value of "vfx"; an empty one means that the key is not stored at
// all.
class LowEffectsSwap : public VfxRegistry, public ::testing::WithParamInterface<std::optional<int>> {};

TEST_P(LowEffectsSwap, SwapsExactlyTheClassicEffectsWhenVfxIsOne) {
  if (GetParam()) store.setInt("vfx", *GetParam());
  VFXControll& vfx = makeRegistry();
  world.tick(0.02f);
  // An empty optional is not equal to 1, so a missing key counts as full effects, just as 0 and 2
  // do.
  const bool low = GetParam() == 1;
  for (const auto& f : kTemplateFields) {
    const auto* own = world.loadTemplate(std::string("fx/") + f.name);
    // Under low effects the marked fields must hold the empty effect, and the unmarked ones must
    // still hold their own template. A field with a wrong mark therefore fails in either
    // direction.
    EXPECT_EQ(vfx.*(f.field), low && f.lowEffect ? vfx.emptyPart : own) << f.name;
  }
  EXPECT_EQ(vfx.particleOnDestroyBlockByColor.front(), world.loadTemplate("fx/byColor0"));
}

INSTANTIATE_TEST_SUITE_P(VfxPreference, LowEffectsSwap,
                         ::testing::Values(std::nullopt, std::optional<int>(0), std::optional<int>(1),
                                           std::optional<int>(2)));

// A clone carries its template's name, so the name shows which template the field really held. The
// block effect comes from the empty one, while the rocket and the goal effect keep their own.
TEST_F(VfxRegistry, LowEffectsShowNothingForADestroyedBlockButKeepInterfaceAndPowerUpEffects) {
  store.setInt("vfx", 1);
  VFXControll& vfx = makeRegistry();
  world.tick(0.02f);
  EXPECT_EQ(vfx.InstantiateParticle(vfx.particleOnDestroyBlock, glm::vec3(0.f), glm::vec3(0.f))->gameObject().name(),
            "emptyPart(Clone)");
  EXPECT_EQ(vfx.InstantiateParticle(vfx.VFX_Specials_Rocket_Launch, glm::vec3(0.f), glm::vec3(0.f))
                ->gameObject()
                .name(),
            "VFX_Specials_Rocket_Launch(Clone)");
  EXPECT_EQ(vfx.InstantiateParticle(vfx.VFX_UI_Complete_Objective, glm::vec3(0.f), glm::vec3(0.f))
                ->gameObject()
                .name(),
            "VFX_UI_Complete_Objective(Clone)");
}

// The codes 0 to 5 stand for yellow, red, blue, purple, green and orange, in this order.
TEST_F(VfxRegistry, BlockColoursFollowTheColourCodes) {
  VFXControll& vfx = makeRegistry();
  const engine::Color expected[] = {vfx.YellowBlockColor, vfx.RedBlockColor,   vfx.BlueBlockColor,
                                    vfx.PurpleBlockColor, vfx.GreenBlockColor, vfx.OrangeBlockColor};
  // Changed after the expected colours were copied, so code 1 is compared with the field itself.
  // This shows that blockColor reads the current value and not a fixed table.
  vfx.RedBlockColor = engine::Color(0.9f, 0.1f, 0.1f);
  for (int code = 0; code < 6; ++code)
    EXPECT_EQ(vfx.blockColor(code), code == 1 ? vfx.RedBlockColor : expected[code]) << code;
  engine::LogCapture log;
  // A code outside the known ones gives white and a log entry that names the code, so a wrong code
  // still yields a usable colour.
  EXPECT_EQ(vfx.blockColor(99), engine::Color::white);
  EXPECT_TRUE(log.contains("99"));
}

TEST_F(VfxRegistry, SpawnHelpersPlaceTheEffect) {
  VFXControll& vfx = makeRegistry();
  // The parent is moved and scaled so that world and local placement give different results; with
  // a plain parent the helpers could not be told apart.
  GameObject& parent = world.createObject("parent");
  parent.transform().setPosition({10.f, 0.f, 0.f});
  parent.transform().setLocalScale(glm::vec3(2.f));

  // This helper takes a world position: the effect becomes a child but stays at (1, 2, 3) despite
  // the parent's offset and scale.
  engine::Transform* kept = vfx.InstantiateParticle(vfx.shovel, {1.f, 2.f, 3.f}, glm::vec3(0.f, 90.f, 0.f), &parent);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->parent(), &parent.transform());
  EXPECT_NEAR(glm::distance(kept->position(), glm::vec3(1.f, 2.f, 3.f)), 0.f, 1e-4f);
  EXPECT_NEAR(kept->eulerAngles().y, 90.f, 1e-3f);

  // This one takes local values, so the world position follows from the parent: 10 + 2 * 1 = 12 in
  // x.
  engine::Transform* local = vfx.InstantiateLocalParticle(vfx.hammer, {1.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f),
                                                          glm::vec3(0.5f), &parent);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->localPosition(), glm::vec3(1.f, 0.f, 0.f));
  EXPECT_EQ(local->localScale(), glm::vec3(0.5f));
  EXPECT_NEAR(glm::distance(local->position(), glm::vec3(12.f, 0.f, 0.f)), 0.f, 1e-4f);

  // Placed exactly on the parent, with local position zero and local scale one, so it takes on the
  // parent's offset and size.
  engine::Transform* reset = vfx.InstantiateAndResetParticle(vfx.powHitBlock, &parent);
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->localPosition(), glm::vec3(0.f));
  EXPECT_EQ(reset->localScale(), glm::vec3(1.f));

  engine::LogCapture log;
  // A null template gives a null result and a log entry instead of an effect, so callers have to
  // be ready for null.
  EXPECT_EQ(vfx.InstantiateParticle(nullptr, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f)), nullptr);
  EXPECT_TRUE(log.contains("no template"));
}

// The goal-progress flight over an overlay HUD canvas with a main camera.
class GoalFlight : public VfxRegistry {
 protected:
  void SetUp() override {
    // The base part comes first, because makeRegistry below loads the templates that it registers.
    VfxRegistry::SetUp();
    GameObject& cam = world.createObject("Main Camera");
    // The tag marks this camera as the main one, which the test below gets through Camera::main().
    cam.setTag("MainCamera");
    cam.transform().setPosition({0.f, 0.f, -10.f});
    cam.addComponent<engine::Camera>();
    GameObject& hud = world.createObject("HUD");
    hud.addComponent<engine::RectTransform>();
    canvas = &hud.addComponent<engine::Canvas>();
    vfx = &makeRegistry();
    vfx->hUD = hud;
    target = &world.createObject("goalPanel");
    target->transform().setPosition({100.f, 1500.f, 0.f});
    clip = world.service<engine::Audio>().registerClip("conditionTravel", 0.2f);
    vfx->conditionTravel = clip;
  }

  // Filled by SetUp and owned by the world, so they are valid only while the fixture lives.
  engine::Canvas* canvas = nullptr;
  VFXControll* vfx = nullptr;
  GameObject* target = nullptr;
  const engine::AudioClip* clip = nullptr;
};

// The block is off the centre in both x and y, so a swapped or ignored axis would show. The
// particle must be a child of the canvas and start at the converted point, not at the block's own
// world position.
TEST_F(GoalFlight, StartsOverTheBlockOnTheCanvas) {
  const glm::vec3 block(1.f, 2.f, 0.f);
  const glm::vec3 screen = engine::Camera::main()->worldToScreenPoint(block);
  // On an overlay canvas interface world points are screen pixels.
  const glm::vec3 onCanvas = vfx->worldToUISpace(*canvas, block);
  EXPECT_NEAR(onCanvas.x, screen.x, 1e-2f);
  EXPECT_NEAR(onCanvas.y, screen.y, 1e-2f);
  EXPECT_NEAR(onCanvas.z, 0.f, 1e-4f);

  engine::Transform* particle = vfx->spawnUpdateConditionParticle(block);
  ASSERT_NE(particle, nullptr);
  EXPECT_EQ(particle->parent(), &canvas->transform());
  EXPECT_NEAR(glm::distance(particle->position(), onCanvas), 0.f, 1e-2f);
}

TEST_F(GoalFlight, FliesToTheHintTargetEasingInWithinOnePointTwoRefreshDelays) {
  // The target is given as a callback that returns a transform, so the registry needs no knowledge
  // of the goal panel itself.
  vfx->hintTarget = [this] { return &target->transform(); };
  engine::Transform* particle = vfx->spawnUpdateConditionParticle({0.f, 0.f, 0.f});
  ASSERT_NE(particle, nullptr);
  const glm::vec3 from = particle->position();
  const float total = glm::distance(from, target->transform().position());
  const float dt = 0.015f;  // 0.3 s of flight = 20 frames
  // Ten of the twenty frames are half the time, and 0.5 cubed is 0.125. The tolerance of 0.02 is
  // tighter than one frame: eleven frames would already give about 0.166 and nine about 0.091.
  for (int i = 0; i < 10; ++i) world.tick(dt);
  // Cubic ease-in: half the time covers an eighth of the way.
  EXPECT_NEAR(glm::distance(from, particle->position()) / total, 0.125f, 0.02f);
  // Makes 21 frames in all, one more than the flight needs, so rounding in the summed time cannot
  // leave the particle just short of the target.
  for (int i = 0; i < 11; ++i) world.tick(dt);
  EXPECT_NEAR(glm::distance(particle->position(), target->transform().position()), 0.f, 1e-2f);
}

TEST_F(GoalFlight, WithoutATargetTheParticleStaysWhereItSpawned) {
  engine::LogCapture log;
  engine::Transform* particle = vfx->spawnUpdateConditionParticle({0.f, 0.f, 0.f});
  ASSERT_NE(particle, nullptr);
  const glm::vec3 from = particle->position();
  for (int i = 0; i < 30; ++i) world.tick(0.02f);
  EXPECT_EQ(particle->position(), from);
  EXPECT_TRUE(log.contains("no goal target"));
}

// The two spawns at 0 s share one sound, the one at 0.05 s is silent and the one at 0.11 s sounds
// again. The silent spawn does not restart the wait, or the last one, only 0.06 s later, would be
// silent too. No target is set, so the sound does not depend on a flight.
TEST_F(GoalFlight, TheTravelSoundPlaysAtMostOncePerTenthOfASecond) {
  auto& audio = world.service<engine::Audio>();
  vfx->spawnUpdateConditionParticle({0.f, 0.f, 0.f});
  vfx->spawnUpdateConditionParticle({1.f, 0.f, 0.f});
  EXPECT_EQ(audio.countPlays("conditionTravel"), 1u);
  EXPECT_FLOAT_EQ(audio.lastPlay()->volume, 0.1f);
  world.tick(0.05f);
  vfx->spawnUpdateConditionParticle({0.f, 0.f, 0.f});
  EXPECT_EQ(audio.countPlays("conditionTravel"), 1u);
  world.tick(0.06f);
  vfx->spawnUpdateConditionParticle({0.f, 0.f, 0.f});
  EXPECT_EQ(audio.countPlays("conditionTravel"), 2u);
}

}  // namespace
