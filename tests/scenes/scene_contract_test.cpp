// Every scene the game registers, built by its own builder through the scene
// registry and run for a few seconds: it logs no warning or error, and what its
// components read is there (animators with their states, pictures, the level's
// effect and power-up templates, the mascot's graphic, speech and voice, the
// combo label, the reward icons, the win logo); and the first minute's screens,
// drawn, are pictures of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/framebuffer.h"
#include "app/scene_renderer.h"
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
#include "hud/vanishing_label.h"
#include "hud/vfx_controll.h"
#include "hud/vfx_templates.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "powerups/block_power_up.h"
#include "shell/scenes.h"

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

// ------------------------------------------------------------------ the first minute, as drawn

// A screen as the window draws it, at a quarter of the reference size.
struct Screenshot {
  std::string what;
  std::vector<std::uint32_t> pixels;
  int rigs = 0;  ///< figures of bones drawn
};

Screenshot shoot(const std::string& what, const std::string& scene, char16_t arrival, float at) {
  GameWorld game;
  game.load(scene);
  if (arrival) {
    GameControl* gc = GameControl::Instance();
    if (gc) gc->comingFrom = arrival;
  }
  game.run(at);
  app::SceneRenderer renderer;
  app::Framebuffer fb(270, 480);
  renderer.render(*game.world, fb);
  Screenshot shot{what, {}, renderer.stats().rigs};
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) {
      const app::Rgba8 p = fb.pixel(x, y);
      shot.pixels.push_back((std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b);
    }
  return shot;
}

// The share of the picture its commonest colour covers.
double commonestShare(const Screenshot& s) {
  std::map<std::uint32_t, std::size_t> counts;
  std::size_t most = 0;
  for (std::uint32_t p : s.pixels) most = std::max(most, ++counts[p]);
  return static_cast<double>(most) / static_cast<double>(s.pixels.size());
}

// The share of pixels where two pictures differ by more than a shade.
double differingShare(const Screenshot& a, const Screenshot& b) {
  std::size_t differ = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const std::uint32_t p = a.pixels[i], q = b.pixels[i];
    int most = 0;
    for (int shift : {0, 8, 16})
      most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
    differ += most > 8 ? 1 : 0;
  }
  return static_cast<double>(differ) / static_cast<double>(a.pixels.size());
}

TEST(FirstMinute, TheSplashEachComicPanelAndTheLoadingScreensArePicturesOfTheirOwn) {
  // The splash's mark is whole at 1.5 s; the comic's panels come with the
  // clips that start at 1.5, 3.5, 4.833 and 5.833 s, each in place 0.45 s later.
  const std::vector<Screenshot> shots{
      shoot("the splash at its mark", std::string(shell::kSplashScene), 0, 1.6f),
      shoot("the first panel", "Comic", 0, 3.3f),
      shoot("the second panel", "Comic", 0, 4.7f),
      shoot("the third panel", "Comic", 0, 5.75f),
      shoot("the fourth panel", "Comic", 0, 7.2f),
      shoot("the first loading screen", "IntroGame", u'I', 1.f),
      shoot("the loading screen to a level", "LoadingGame", u'R', 1.f),
  };
  for (const Screenshot& s : shots) {
    EXPECT_LT(commonestShare(s), 0.5) << s.what << " is mostly one colour";
    EXPECT_EQ(s.rigs, 0) << s.what << ": a figure of bones is drawn over its pictures";
  }
  for (std::size_t a = 0; a < shots.size(); ++a)
    for (std::size_t b = a + 1; b < shots.size(); ++b)
      EXPECT_GT(differingShare(shots[a], shots[b]), 0.05) << shots[a].what << " looks like " << shots[b].what;
}

}  // namespace
