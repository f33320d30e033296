// Every scene the game registers, built by its own builder through the scene
// registry and run for a few seconds: it logs no warning or error, and what its
// components read is there (animators with their states, pictures, the level's
// effect and power-up templates, the mascot's graphic, speech and voice, the
// combo label, the reward icons, the win logo).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game_world.h"
#include "hud/game_huds.h"
#include "hud/pickups.h"
#include "hud/text_outline.h"
#include "hud/tiger_control.h"
#include "hud/unlimited_power_up_controller.h"
#include "level/block.h"
#include "hud/vanishing_label.h"
#include "hud/vfx_controll.h"
#include "hud/vfx_templates.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "powerups/block_power_up.h"

namespace {

using scenes_test::GameWorld;
using scenes_test::troubles;

constexpr float kRunSeconds = 5.f;

class SceneContract : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneContract, RunsForSecondsWithoutAWarning) {
  GameWorld game;
  engine::LogCapture capture;
  game.load(GetParam());
  game.run(kRunSeconds);
  EXPECT_EQ(troubles(capture), std::vector<std::string>{});
}

// What any component of the scene reads of its own object and its children.
TEST_P(SceneContract, EveryAnimatedOrOutlinedObjectHasWhatItPlays) {
  GameWorld game;
  game.load(GetParam());
  game.run(0.5f);
  for (engine::Animator* a : game.all<engine::Animator>())
    EXPECT_NE(a->controller(), nullptr) << a->gameObject().name() << ": an animator without states";
  for (CurveAnimation* p : game.all<CurveAnimation>()) {
    const auto* a = p->gameObject().getComponent<engine::Animator>();
    ASSERT_NE(a, nullptr) << p->gameObject().name() << ": a pickup without an animator";
    ASSERT_NE(a->controller(), nullptr) << p->gameObject().name();
    EXPECT_GE(a->controller()->parameterIndex("Travel"), 0) << p->gameObject().name() << ": its flight's trigger";
    EXPECT_GE(a->controller()->stateIndex("Travel"), 0) << p->gameObject().name() << ": its flight's state";
  }
  for (TextOutline* o : game.all<TextOutline>()) {
    EXPECT_NE(o->gameObject().getComponent<engine::TextMesh>(), nullptr) << o->gameObject().name();
    EXPECT_NE(o->gameObject().getComponent<engine::MeshRenderer>(), nullptr) << o->gameObject().name();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRegisteredScene, SceneContract, ::testing::ValuesIn(GameWorld::sceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// ------------------------------------------------------------------ the level scene

class LevelScene : public ::testing::Test {
 protected:
  LevelScene() {
    game.load("Conquer1");
    game.run(1.f);
    gc = GameControl::Instance();
    tower = gc ? gc->towerControll.get() : nullptr;
    huds = GameHuds::current();
    auto registries = game.all<VFXControll>();
    vfx = registries.empty() ? nullptr : registries.front();
  }
  GameWorld game;
  GameControl* gc = nullptr;
  TowerControll* tower = nullptr;
  GameHuds* huds = nullptr;
  VFXControll* vfx = nullptr;
};

TEST_F(LevelScene, EveryEffectIsGivenAndEndsItself) {
  ASSERT_NE(vfx, nullptr);
  for (const vfx_templates::Effect& e : vfx_templates::effects()) {
    SCOPED_TRACE(std::string(e.name));
    const engine::Template* t = vfx->*e.field;
    ASSERT_NE(t, nullptr);
    engine::GameObject* made = game.world->instantiate(*t);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getComponent<engine::RectTransform>() != nullptr, e.ui) << "interface effects live on the canvas";
    engine::Ref<engine::GameObject> alive(made);
    game.run(e.seconds + 0.2f);
    EXPECT_FALSE(alive) << "still there after its " << e.seconds << " s";
  }
  ASSERT_EQ(vfx->particleOnDestroyBlockByColor.size(), 6u);
  for (const engine::Template* t : vfx->particleOnDestroyBlockByColor) EXPECT_NE(t, nullptr);
  EXPECT_NE(vfx->emptyPart, nullptr);
  EXPECT_TRUE(vfx->hUD) << "the interface effects' canvas";
}

TEST_F(LevelScene, APaperPlaneFliesItsWholeWayToItsTarget) {
  ASSERT_NE(tower, nullptr);
  tower->targetPlane(tower->blockAt(1, 3), 1, 'b');
  ASSERT_EQ(tower->targets.size(), 1u);
  const glm::vec3 target = tower->targets.front()->transform().position();
  engine::GameObject* plane = game.world->find("paperPlane(Clone)");
  ASSERT_NE(plane, nullptr);
  engine::Ref<engine::GameObject> alive(plane);
  glm::vec3 last = plane->transform().position();
  for (int frame = 0; frame < 90 && alive; ++frame) {
    last = plane->transform().position();
    game.run(scenes_test::kStep);
  }
  EXPECT_FALSE(alive) << "removed once it has arrived";
  EXPECT_LT(glm::distance(last, target), 0.1f) << "it reached its target before it went";
}

TEST_F(LevelScene, TheTowerHasItsFivePiecesInPowerUpOrderAndItsComboLabel) {
  ASSERT_NE(tower, nullptr);
  ASSERT_EQ(tower->blockPowerUps.size(), 5u);
  for (std::size_t i = 0; i < tower->blockPowerUps.size(); ++i) {
    ASSERT_NE(tower->blockPowerUps[i], nullptr) << i;
    engine::GameObject* piece = game.world->instantiate(*tower->blockPowerUps[i]);
    const auto* p = piece ? piece->getComponent<blockPowerUp>() : nullptr;
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(powerups::templateIndexForType(p->powerUpType), static_cast<int>(i));
    EXPECT_TRUE(p->animationPivot && p->individualPart && p->comboPart) << i;
    EXPECT_FALSE(piece->getComponentsInChildren<engine::Renderer>(true).empty()) << i << ": nothing drawn";
    game.world->destroy(piece);
  }
  auto* label = dynamic_cast<VanishingLabel*>(tower->comboLabel.get());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->textLabel && label->shadowLabel && label->textContainer && label->originPos && label->finalPos);
  const auto* outline = label->textLabel->getComponent<TextOutline>();
  ASSERT_NE(outline, nullptr);
  for (const auto& copy : outline->copies()) EXPECT_TRUE(copy);
}

TEST_F(LevelScene, TheMascotHasItsGraphicSpeechAndVoiceAndPlaysEveryReaction) {
  ASSERT_NE(huds, nullptr);
  TigerControl* tiger = huds->tigerControl.get();
  ASSERT_NE(tiger, nullptr);
  ASSERT_TRUE(tiger->skeletonTiger);
  ASSERT_TRUE(tiger->tigerDialog);
  EXPECT_NE(tiger->tigerDialog->gameObject().getComponent<engine::Text>(), nullptr);
  EXPECT_TRUE(tiger->voiceSource);
  const auto* picture = tiger->skeletonTiger->gameObject().getComponent<engine::Image>();
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->sprite.empty());
  TigerHudControl* figure = huds->tigerHudControl.get();
  ASSERT_NE(figure, nullptr);
  EXPECT_TRUE(figure->hidePosition && figure->megaphonePosition && figure->winPosition);

  // Each reaction's clip, voice and speech, past the motion guard between them.
  const std::vector<std::pair<const char*, std::function<void()>>> reactions = {
      {"idle", [&] { tiger->playIdle(); }},         {"combo", [&] { tiger->playCombo(20); }},
      {"big combo", [&] { tiger->playCombo(50); }}, {"condition", [&] { tiger->playCondition(); }},
      {"star", [&] { tiger->playStar(2); }},        {"no", [&] { tiger->playNo(); }},
      {"buy", [&] { tiger->buyPOW(); }},            {"blank", [&] { tiger->playBlank(); }},
      {"last moves", [&] { tiger->playLastMoves(); }}, {"cheers", [&] { tiger->playCheers(); }},
      {"sad", [&] { tiger->playSad(); }},           {"attention", [&] { tiger->callAtention(); }},
      {"kill", [&] { tiger->playKill(); }},         {"rescue", [&] { tiger->playRescue(); }},
      {"win", [&] { tiger->playWin(); }},           {"celebration", [&] { tiger->playWinCelebration(); }},
      {"end", [&] { tiger->playEndLevel(); }},      {"out", [&] { tiger->playOutBoard(); }},
      {"in", [&] { tiger->playInBoard(); }},
  };
  for (const auto& [name, react] : reactions) {
    SCOPED_TRACE(name);
    engine::LogCapture capture;
    react();
    game.run(TigerControl::kGuardSeconds + 0.5f);
    EXPECT_EQ(troubles(capture), std::vector<std::string>{});
  }
  engine::LogCapture capture;
  figure->playTigerMegaphone();
  game.run(2.f);
  figure->playTigerCelebration();
  game.run(5.f);
  EXPECT_EQ(troubles(capture), std::vector<std::string>{});
}

TEST_F(LevelScene, TheRewardCircleFliesItsPowerUpIconsToTheirButtons) {
  ASSERT_NE(huds, nullptr);
  UnlimitedPowerUpController* circle = huds->infinitePowerUps.get();
  ASSERT_NE(circle, nullptr);
  ASSERT_EQ(circle->PowerupArray.size(), 10u);
  for (std::size_t type = 0; type < circle->PowerupArray.size(); ++type) {
    CurveAnimation* icon = circle->PowerupArray[type].get();
    ASSERT_NE(icon, nullptr) << type;
    const auto* picture = icon->gameObject().getComponent<engine::Image>();
    ASSERT_NE(picture, nullptr) << type;
    EXPECT_FALSE(picture->sprite.empty()) << type;
  }
  engine::LogCapture capture;
  using Present = UnlimitedPowerUpController::TypeOfPresent;
  circle->types = {Present::Varita, Present::TNT};
  circle->gameObject().setActive(true);
  game.run(0.5f);
  ASSERT_TRUE(circle->PowerupArray[3]->gameObject().activeInHierarchy());
  CurveAnimation* icon = circle->PowerupArray[3].get();
  circle->PutAway();
  game.run(0.3f);
  EXPECT_TRUE(icon->gameObject().getComponent<engine::Animator>()->isInState("Travel") ||
              icon->gameObject().getComponent<engine::Animator>()->isInState("Finish"));
  game.run(3.f);
  EXPECT_EQ(troubles(capture), std::vector<std::string>{});
}

TEST_F(LevelScene, TheWinLogoAndTheHealthBarAreThere) {
  ASSERT_NE(huds, nullptr);
  ASSERT_TRUE(huds->gameLogo);
  const auto* logo = huds->gameLogo->getComponent<engine::Image>();
  ASSERT_NE(logo, nullptr);
  EXPECT_FALSE(logo->sprite.empty());
  ASSERT_TRUE(huds->healthSlider);
  EXPECT_TRUE(huds->healthSlider->wholeNumbers);
  gc->gameStarted = true;
  gc->towerHealt = 6;
  gc->winChars = 2;
  game.run(0.5f);
  EXPECT_EQ(huds->healthSlider->maxValue(), 6.f) << "the tower's health is the bar's maximum";
  EXPECT_EQ(huds->healthSlider->value(), 4.f);
}

}  // namespace
