// Every scene the game registers, built by its own builder through the scene
// registry and run for a few seconds: it logs no warning or error, and what its
// components read is there (animators with their states, pictures, the level's
// effect and power-up templates, the mascot's graphic, speech and voice, the
// combo label, the reward icons, the win logo); and the first minute's screens,
// drawn, are pictures of their own.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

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
#include "engine/camera.h"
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
#include "tutorial/game_tutorial.h"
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
#include "economy/notifications_system.h"
#include "scenes/game_scenes.h"
#include "shell/backdrops.h"
#include "shell/comic.h"
#include "shell/default_window_manager.h"
#include "shell/exit_script.h"
#include "shell/fade_screen.h"
#include "shell/level_info.h"
#include "shell/load_level.h"
#include "shell/loading_game_control.h"
#include "shell/play_game_view.h"
#include "shell/privacity_script.h"
#include "shell/screen_shoot.h"
#include "shell/services/cloud_tools.h"
#include "shell/services/dormant.h"
#include "shell/settings_view.h"
#include "shell/share_moments_view.h"
#include "shell/sound_control.h"
#include "shell/ui_controller.h"
#include "shell/window_animation.h"
#include "shell/zelvora_splash.h"

namespace {

using scenes_test::GameWorld;
using scenes_test::troubles;

// Long enough for start-up steps and timed changes to run, not only the scene's first frame.
constexpr float kRunSeconds = 5.f;

class SceneContract : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneContract, RunsForSecondsWithoutAWarning) {
  GameWorld game;
  // The capture starts before the load, so what the scene's builder logs counts as well as what
  // its components log while running.
  engine::LogCapture capture;
  game.load(GetParam());
  game.run(kRunSeconds);
  // Comparing with an empty list, instead of checking a count, makes a failure print the messages
  // themselves.
  EXPECT_EQ(troubles(capture), std::vector<std::string>{});
}

// What any component of the scene reads of its own object and its children.
TEST_P(SceneContract, EveryAnimatedOrOutlinedObjectHasWhatItPlays) {
  // A shorter run than the log test's: the components only need to have started before their
  // references are read.
  GameWorld game;
  game.load(GetParam());
  game.run(0.5f);
  for (engine::Animator* a : game.all<engine::Animator>())
    EXPECT_NE(a->controller(), nullptr) << a->gameObject().name() << ": an animator without states";
  for (CurveAnimation* p : game.all<CurveAnimation>()) {
    const auto* a = p->gameObject().getComponent<engine::Animator>();
    // The two assertions end the test at the first broken pickup, since the lines after them read
    // through both pointers.
    ASSERT_NE(a, nullptr) << p->gameObject().name() << ": a pickup without an animator";
    ASSERT_NE(a->controller(), nullptr) << p->gameObject().name();
    // Trigger and state are looked up separately, as an animator may have one without the other;
    // an index of zero or more counts as found.
    EXPECT_GE(a->controller()->parameterIndex("Travel"), 0) << p->gameObject().name() << ": its flight's trigger";
    EXPECT_GE(a->controller()->stateIndex("Travel"), 0) << p->gameObject().name() << ": its flight's state";
  }
  // An outlined text needs both parts on its own object: the text mesh and the renderer that draws
  // it.
  for (TextOutline* o : game.all<TextOutline>()) {
    EXPECT_NE(o->gameObject().getComponent<engine::TextMesh>(), nullptr) << o->gameObject().name();
    EXPECT_NE(o->gameObject().getComponent<engine::MeshRenderer>(), nullptr) << o->gameObject().name();
  }
}

// One test is made for each registered scene, so a newly registered one is covered without a
// change here. The scene's name becomes the test's name unaltered, so it may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryRegisteredScene, SceneContract, ::testing::ValuesIn(GameWorld::sceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// ------------------------------------------------------------------ the shell's placements

// Where each shell component the game ships is placed. Left out on purpose:
// the object pool (no scene uses it), the launch link display (development
// builds only) and the character record (nothing makes one). The level scenes' Back-key handler comes with the level's end.
struct Placement {
  const char* scene;
  // Used only in the test's name and the failure message; the check itself is the function in the
  // next field, so the two must be kept in step by hand.
  const char* component;
  // A plain function pointer, which lets each row of the table name an instance of the template
  // below for its own component type.
  bool (*present)(const GameWorld&);
};

template <class T>
bool has(const GameWorld& game) {
  // One component of the type anywhere in the scene is enough; neither its object nor the number
  // of them is checked.
  return !game.all<T>().empty();
}

class ShellPlacement : public ::testing::TestWithParam<Placement> {};

// Every row builds its scene anew, so no row depends on what another has left behind.
TEST_P(ShellPlacement, TheShippedSceneCarriesTheComponent) {
  const Placement& p = GetParam();
  GameWorld game;
  game.load(p.scene);
  // A few frames pass before the look, so components added as the scene starts count too.
  game.run(0.2f);
  EXPECT_TRUE(p.present(game)) << p.scene << " has no " << p.component;
}

// A component may stand under several scenes, as PlayGameView does, but each pair of scene and
// component must appear once, because the pair makes the test's name.
const Placement kPlacements[] = {
    {"Splash", "ZelvoraSplash", has<ZelvoraSplash>},
    {"Splash", "CloudTools", has<shell::CloudTools>},
    {"Splash", "PushNotificationController", has<shell::PushNotificationController>},
    {"Splash", "NotificationsSystem", has<NotificationsSystem>},
    {"Splash", "FadeScreen", has<FadeScreen>},
    {"Policy", "PrivacityScript", has<PrivacityScript>},
    {"Policy", "ExitScript", has<ExitScript>},
    {"Policy", "BackgroundManager", has<BackgroundManager>},
    {"Comic", "Comic", has<Comic>},
    {"IntroGame", "LoadingGameControl", has<LoadingGameControl>},
    {"LoadingGame", "LoadingGameControl", has<LoadingGameControl>},
    {"RoomTest", "UIController", has<UIController>},
    {"RoomTest", "DefaultWindowManager", has<DefaultWindowManager>},
    {"RoomTest", "ExitView", has<ExitView>},
    {"RoomTest", "PlayGameView", has<PlayGameView>},
    {"RoomTest", "settingsView", has<settingsView>},
    {"RoomTest", "ShareMomentsView", has<ShareMomentsView>},
    {"RoomTest", "CaptureBackground", has<CaptureBackground>},
    {"RoomTest", "GenerateCapture", has<GenerateCapture>},
    {"RoomTest", "RemoveBackground", has<RemoveBackground>},
    {"RoomTest", "BackGroundToCamera", has<BackGroundToCamera>},
    {"RoomTest", "TextTranslate", has<TextTranslate>},
    {"RoomTest", "InSelectLevel", has<InSelectLevel>},
    {"RoomTest", "CloseReqs1", has<CloseReqs1>},
    {"RoomTest", "LoadLevel", has<LoadLevel>},
    {"RoomTest", "SocialServicesManager", has<shell::SocialServicesManager>},
    {"RoomTest", "ScoreReportManager", has<shell::ScoreReportManager>},
    {"RoomTest", "AchievesManager", has<shell::AchievesManager>},
    {"RoomTest", "DBClassManager", has<shell::DBClassManager>},
    {"Conquer1", "SoundControl", has<SoundControl>},
    {"Conquer1", "PlayGameView", has<PlayGameView>},
    {"Conquer1", "WindowAnimation", has<WindowAnimation>},
    {"Conquer1", "BackgroundManager", has<BackgroundManager>},
    {"Conquer1", "ScreenShoot", has<ScreenShoot>},
    {"Conquer1", "SocialServicesManager", has<shell::SocialServicesManager>},
};

INSTANTIATE_TEST_SUITE_P(Shell, ShellPlacement, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                           // Gives names such as Splash_FadeScreen; the scene in front keeps apart
                           // the rows that share a component.
                           return std::string(info.param.scene) + "_" + info.param.component;
                         });

// ------------------------------------------------------------------ the level scene

class LevelScene : public ::testing::Test {
 protected:
  // Loads the level and looks up the objects the tests share. A constructor cannot use the fatal
  // assertions, so a missing object is left null here and the tests assert the pointers they need.
  LevelScene() {
    game.load("Conquer1");
    game.run(1.f);
    gc = GameControl::Instance();
    // The tower is reached through the controller, so without a controller it stays null too.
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
    // The table holds a pointer to a member for each effect, which picks that effect's template
    // out of the scene's registry; a null one was never filled in.
    const engine::Template* t = vfx->*e.field;
    ASSERT_NE(t, nullptr);
    engine::GameObject* made = game.world->instantiate(*t);
    ASSERT_NE(made, nullptr);
    // The comparison works both ways: an interface effect without a RectTransform fails, and so
    // does a world effect that has one.
    EXPECT_EQ(made->getComponent<engine::RectTransform>() != nullptr, e.ui) << "interface effects live on the canvas";
    // The reference reads null once the object is gone, whereas the plain pointer would dangle
    // after the effect removes itself.
    engine::Ref<engine::GameObject> alive(made);
    // Each effect gets its own listed length and 0.2 s to spare: one listed at 1 s must be gone by
    // 1.2 s.
    game.run(e.seconds + 0.2f);
    EXPECT_FALSE(alive) << "still there after its " << e.seconds << " s";
  }
  // One break effect for each of the six block colours; the size is asserted first, as another
  // test picks from this list by index.
  ASSERT_EQ(vfx->particleOnDestroyBlockByColor.size(), 6u);
  for (const engine::Template* t : vfx->particleOnDestroyBlockByColor) EXPECT_NE(t, nullptr);
  EXPECT_NE(vfx->emptyPart, nullptr);
  EXPECT_TRUE(vfx->hUD) << "the interface effects' canvas";
}

TEST_F(LevelScene, APaperPlaneFliesItsWholeWayToItsTarget) {
  ASSERT_NE(tower, nullptr);
  tower->targetPlane(tower->blockAt(1, 3), 1, 'b');
  ASSERT_EQ(tower->targets.size(), 1u);
  // Copied before the flight, so the final comparison does not depend on the target object still
  // being there.
  const glm::vec3 target = tower->targets.front()->transform().position();
  engine::GameObject* plane = game.world->find("paperPlane(Clone)");
  ASSERT_NE(plane, nullptr);
  // Tells when the plane has been removed; the loop reads the plain pointer only while this still
  // holds.
  engine::Ref<engine::GameObject> alive(plane);
  glm::vec3 last = plane->transform().position();
  // Steps one frame at a time and notes the place before each step, so that after the removal the
  // last place the plane was seen is still known. The limit of 90 steps stops the loop if the
  // plane never goes.
  for (int frame = 0; frame < 90 && alive; ++frame) {
    last = plane->transform().position();
    game.run(scenes_test::kStep);
  }
  EXPECT_FALSE(alive) << "removed once it has arrived";
  // The noted place is from before the step that removed the plane, so a small gap to the target
  // is allowed.
  EXPECT_LT(glm::distance(last, target), 0.1f) << "it reached its target before it went";
}

// A screenshot of a block's break, in front of the camera and thrown
// across the view as a block on the tower's side throws it: its
// burst's particles show, not only the spark picture it flashes.
TEST_F(LevelScene, AScreenshotOfABlockBreakShowsItsBurst) {
  ASSERT_NE(vfx, nullptr);
  ASSERT_EQ(vfx->particleOnDestroyBlockByColor.size(), 6u);
  const engine::Camera* cam = engine::Camera::main(*game.world);
  ASSERT_NE(cam, nullptr);
  // Below the level's opening objectives panel, on the tower's lower rows.
  const glm::vec3 at = cam->viewportToWorldPoint({0.5f, 0.22f, 2.f});
  // The quarter turn is applied within the camera's own rotation, so the burst is turned about the
  // camera's up axis and flies sideways across the view whichever way the camera faces.
  engine::Transform* burst = vfx->InstantiateParticle(vfx->particleOnDestroyBlockByColor[1], at, cam->transform().rotation() *
                                                             glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f)));
  ASSERT_NE(burst, nullptr);
  // Gives the burst time to emit; a picture taken at once could hold no particles.
  game.run(0.15f);
  std::vector<engine::ParticleSystem*> systems = burst->gameObject().getComponentsInChildren<engine::ParticleSystem>();
  ASSERT_FALSE(systems.empty());
  app::SceneRenderer renderer;
  app::Framebuffer shot(270, 480), sparkOnly(270, 480);
  renderer.render(*game.world, shot);
  // Read before the second drawing, because the figures belong to the renderer's latest picture.
  const int particles = renderer.stats().particles;
  EXPECT_GT(particles, 0);
  // Removes the particles and leaves the rest of the effect. The world is not stepped between the
  // two drawings, so a pixel that differs is one a particle changed.
  for (engine::ParticleSystem* ps : systems) ps->clear();
  renderer.render(*game.world, sparkOnly);
  EXPECT_EQ(renderer.stats().particles, 0);
  int changed = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) changed += shot.pixel(x, y) != sparkOnly.pixel(x, y) ? 1 : 0;
  // Asks for four changed pixels a particle on average: 30 particles need 120. Particles that are
  // counted as drawn but hidden behind something else fail here.
  EXPECT_GE(changed, particles * 4) << "the burst's " << particles << " particles are not seen";
}

TEST_F(LevelScene, TheTutorialHangsOnTheLevelHudsCanvas) {
  ASSERT_NE(huds, nullptr);
  engine::GameObject* tutorial = huds->gameTutorial.get();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_NE(tutorial->getComponent<GameTutorial>(), nullptr);
  // Being a child of the HUD's object is what puts the tutorial on that canvas.
  EXPECT_EQ(tutorial->parent(), &huds->gameObject());
  // Exactly one in the whole scene: a second one elsewhere would pass the checks above.
  EXPECT_EQ(game.all<GameTutorial>().size(), 1u);
}

TEST_F(LevelScene, TheTowerHasItsFivePiecesInPowerUpOrderAndItsComboLabel) {
  ASSERT_NE(tower, nullptr);
  ASSERT_EQ(tower->blockPowerUps.size(), 5u);
  for (std::size_t i = 0; i < tower->blockPowerUps.size(); ++i) {
    ASSERT_NE(tower->blockPowerUps[i], nullptr) << i;
    // The type is read from a made piece, since the template has to be instantiated to give one.
    engine::GameObject* piece = game.world->instantiate(*tower->blockPowerUps[i]);
    const auto* p = piece ? piece->getComponent<blockPowerUp>() : nullptr;
    ASSERT_NE(p, nullptr) << i;
    // The list is indexed by power-up, so each template must make the piece its slot stands for;
    // two swapped entries would still be non-null and would fail only here.
    EXPECT_EQ(powerups::templateIndexForType(p->powerUpType), static_cast<int>(i));
    EXPECT_TRUE(p->animationPivot && p->individualPart && p->comboPart) << i;
    EXPECT_FALSE(piece->getComponentsInChildren<engine::Renderer>(true).empty()) << i << ": nothing drawn";
    // Takes the trial piece away again, so the pieces do not pile up in the level.
    game.world->destroy(piece);
  }
  // The tower holds the label through another type; the cast gives null if it is missing or is not
  // a VanishingLabel.
  auto* label = dynamic_cast<VanishingLabel*>(tower->comboLabel.get());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->textLabel && label->shadowLabel && label->textContainer && label->originPos && label->finalPos);
  const auto* outline = label->textLabel->getComponent<TextOutline>();
  ASSERT_NE(outline, nullptr);
  // Each copy the outline holds must still refer to a live object.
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
  // An image without a sprite name would be present but have no picture to show.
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
  // The reactions run one after another on the same mascot, so each also has to work from whatever
  // state the one before it left.
  for (const auto& [name, react] : reactions) {
    SCOPED_TRACE(name);
    // A new capture for each reaction, so that a message is reported under the name of the
    // reaction that caused it.
    engine::LogCapture capture;
    react();
    // Waits out the guard with half a second to spare; started sooner, the next reaction could be
    // held back and pass without having played.
    game.run(TigerControl::kGuardSeconds + 0.5f);
    EXPECT_EQ(troubles(capture), std::vector<std::string>{});
  }
  // The figure's two motions share this capture, as the celebration is meant to follow the
  // megaphone.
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
  // Each slot is checked for its icon and its picture, since the flight further down tries only
  // two kinds of present.
  for (std::size_t type = 0; type < circle->PowerupArray.size(); ++type) {
    CurveAnimation* icon = circle->PowerupArray[type].get();
    ASSERT_NE(icon, nullptr) << type;
    const auto* picture = icon->gameObject().getComponent<engine::Image>();
    ASSERT_NE(picture, nullptr) << type;
    EXPECT_FALSE(picture->sprite.empty()) << type;
  }
  engine::LogCapture capture;
  using Present = UnlimitedPowerUpController::TypeOfPresent;
  // The presents are chosen before the circle is switched on, so it finds them when it starts.
  circle->types = {Present::Varita, Present::TNT};
  circle->gameObject().setActive(true);
  game.run(0.5f);
  // Slot 3 is the icon followed from here on; it must be showing first, or the flight below would
  // have nothing to move.
  ASSERT_TRUE(circle->PowerupArray[3]->gameObject().activeInHierarchy());
  CurveAnimation* icon = circle->PowerupArray[3].get();
  circle->PutAway();
  game.run(0.3f);
  // After 0.3 s the icon may still be flying or may already have arrived, so either state proves
  // that the flight was started.
  EXPECT_TRUE(icon->gameObject().getComponent<engine::Animator>()->isInState("Travel") ||
              icon->gameObject().getComponent<engine::Animator>()->isInState("Finish"));
  // Runs past the end of the flight, so that a warning logged on arrival is caught by the same
  // capture.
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
  // With 6 health and 2 characters in, the bar must have a maximum of 6 and stand at 6 - 2 = 4.
  // Whole numbers this small are exact as floats, so they can be compared for equality.
  gc->towerHealt = 6;
  gc->winChars = 2;
  game.run(0.5f);
  EXPECT_EQ(huds->healthSlider->maxValue(), 6.f) << "the tower's health is the bar's maximum";
  EXPECT_EQ(huds->healthSlider->value(), 4.f);
}

// ------------------------------------------------------------------ the first minute, as drawn

using Pixels = std::vector<std::uint32_t>;

// The world as the window draws it, at a quarter of the reference size.
Pixels draw(engine::World& world, app::SceneRenderer& renderer) {
  // 270 by 480 is 129,600 pixels, which keeps the many drawings quick; the pixel limits in the
  // tests below are set for this size.
  app::Framebuffer fb(270, 480);
  renderer.render(world, fb);
  Pixels pixels;
  pixels.reserve(static_cast<std::size_t>(fb.width()) * static_cast<std::size_t>(fb.height()));
  // Row by row from the top, so an index means the same place in every picture; the comparison and
  // the marker search rely on that.
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) {
      const app::Rgba8 p = fb.pixel(x, y);
      // Packs the colour as 0xRRGGBB and drops alpha, so full red and blue without green give
      // 0xFF00FF.
      pixels.push_back((std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | p.b);
    }
  return pixels;
}

// The share of the pixels (all, or those listed) that their commonest colour covers.
double commonestShare(const Pixels& pixels, const std::vector<std::size_t>* only = nullptr) {
  std::map<std::uint32_t, std::size_t> counts;
  std::size_t most = 0;
  const std::size_t n = only ? only->size() : pixels.size();
  // Keeps the highest count while counting, so no second pass is needed. With a list, its entries
  // are indices into the picture: four listed pixels coloured A, A, B, A give 3 / 4 = 0.75.
  for (std::size_t i = 0; i < n; ++i) most = std::max(most, ++counts[pixels[only ? (*only)[i] : i]]);
  // No pixels at all gives 1.0, the worst share, so an empty place fails the tests' limits and
  // nothing is divided by zero.
  return n ? static_cast<double>(most) / static_cast<double>(n) : 1.0;
}

// The share of pixels where two pictures differ by more than a shade.
double differingShare(const Pixels& a, const Pixels& b) {
  std::size_t differ = 0;
  // Walks the first picture's length and reads the second at the same index, so both must be of
  // one size, as all pictures from draw are.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint32_t p = a[i], q = b[i];
    int most = 0;
    // Compares blue, green and red in turn and keeps the largest gap, so a change in one channel
    // alone is enough.
    for (int shift : {0, 8, 16})
      most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
    // A gap of up to 8 out of 255 counts as the same: 100 against 108 is equal, 100 against 109
    // differs.
    differ += most > 8 ? 1 : 0;
  }
  return static_cast<double>(differ) / static_cast<double>(a.size());
}

// The shown picture of the object `path` names ("Parent/Child").
engine::Image* shownImage(const GameWorld& game, const std::string& path) {
  // Splits at the first slash, so a path has two parts. Without a slash the whole text becomes
  // both parent and name, because npos + 1 wraps round to 0.
  const std::size_t slash = path.find('/');
  const std::string parent = path.substr(0, slash), name = path.substr(slash + 1);
  for (engine::GameObject* g : game.objects()) {
    // Only the direct parent's name is compared, which is enough to tell apart the Hero objects of
    // the comic's four panels.
    if (g->name() != name || !g->parent() || g->parent()->name() != parent || !g->activeInHierarchy()) continue;
    // A match without a sprite does not end the search; a later object of the same name and parent
    // may carry the picture.
    if (auto* image = g->getComponent<engine::Image>(); image && !image->sprite.empty()) return image;
  }
  return nullptr;
}

// A screen as drawn, and for each of its subjects how its own place looks.
struct Screenshot {
  std::string what;
  Pixels pixels;
  int rigs = 0;  ///< figures of bones drawn
  struct Subject {
    std::string path;
    bool found = false;
    std::size_t covers = 0;  ///< pixels where it shows, not hidden by what is drawn over it
    double commonest = 1.0;  ///< the share of those its commonest colour covers
  };
  std::vector<Subject> subjects;
};

// Draws one scene at one moment, then finds out for each subject which pixels it really covers and
// how varied they are. An arrival of 0 leaves the controller's comingFrom as the scene set it.
Screenshot shoot(const std::string& what, const std::string& scene, char16_t arrival, float at,
                 const std::vector<std::string>& subjects) {
  GameWorld game;
  game.load(scene);
  if (arrival) {
    GameControl* gc = GameControl::Instance();
    // Set after the load, which makes the controller, and before the first frame, so the scene
    // runs with it from the start.
    if (gc) gc->comingFrom = arrival;
  }
  game.run(at);
  app::SceneRenderer renderer;
  // A braced list is evaluated from left to right, so the rig count is read after the drawing it
  // belongs to. It is copied here because the marker drawings below change the renderer's figures.
  Screenshot shot{what, draw(*game.world, renderer), renderer.stats().rigs, {}};
  for (const std::string& path : subjects) {
    Screenshot::Subject subject{path};
    // A subject that is not shown keeps found as false and is still added, so the test can report
    // it by its path.
    if (engine::Image* image = shownImage(game, path)) {
      subject.found = true;
      // Its place: where a plain fill of a colour no picture uses shows instead of it.
      constexpr engine::Color kMarker{1.f, 0.f, 1.f};
      constexpr std::uint32_t kMarkerPixel = 0xFF00FF;
      // Saved so the image can be put back: a marker left in place would show in the next
      // subject's drawing and be counted as part of it.
      const std::string sprite = image->sprite;
      const engine::Color color = image->color;
      image->sprite.clear();
      image->color = kMarker;
      // The world is not stepped since the first drawing, so everything but this image stands
      // where it stood in the shot. Pixels that something else covers or blends with do not come
      // out as the pure marker and are left out.
      const Pixels marked = draw(*game.world, renderer);
      image->sprite = sprite;
      image->color = color;
      std::vector<std::size_t> place;
      for (std::size_t i = 0; i < marked.size(); ++i)
        if (marked[i] == kMarkerPixel) place.push_back(i);
      subject.covers = place.size();
      // Measured in the unmarked shot at the marked places: if 1,000 pixels are marked and 300 of
      // them share the commonest colour, the result is 0.3.
      subject.commonest = commonestShare(shot.pixels, &place);
    }
    shot.subjects.push_back(subject);
  }
  // The world ends with this function; the result holds only copied pixels, numbers and names, so
  // it may outlive it.
  return shot;
}

TEST(FirstMinute, TheSplashEachComicPanelAndTheLoadingScreensArePicturesOfTheirOwn) {
  // The splash's mark is whole at 1.5 s; the comic's panels come with the
  // clips that start at 1.5, 3.5, 4.833 and 5.833 s, each in place 0.45 s
  // later, and the last hero cheers from 7.333 s.
  const std::vector<std::string> loading{"LoadingGameControl/Logo", "LoadingGameControl/NewLoader",
                                         "LoadingGameControl/Loader"};
  // Each moment lies between a panel being in place and the next clip: the second panel settles at
  // 3.5 + 0.45 = 3.95 s, is drawn at 4.7 s, and the third begins at 4.833 s. A change to the
  // comic's timing has to be followed here.
  const std::vector<Screenshot> shots{
      shoot("the splash at its mark", std::string(scenes::kSplashScene), 0, 1.6f, {"ZelvoraSplash/ZelvoLogo"}),
      shoot("the first panel", "Comic", 0, 3.3f, {"ComicSkeleton/Comic_01", "Comic_01/Hero"}),
      shoot("the second panel", "Comic", 0, 4.7f, {"ComicSkeleton/Comic_02", "Comic_02/Hero"}),
      shoot("the third panel", "Comic", 0, 5.75f, {"ComicSkeleton/Comic_03", "Comic_03/Hero"}),
      shoot("the fourth panel", "Comic", 0, 7.2f, {"ComicSkeleton/Comic_04", "Comic_04/Hero"}),
      shoot("the first loading screen", "IntroGame", u'I', 1.f, loading),
      shoot("the loading screen to a level", "LoadingGame", u'R', 1.f, loading),
  };
  // The cheer re-poses the last panel: a picture of its own, though not a screen of its own.
  const Screenshot cheer = shoot("the last hero's cheer", "Comic", 0, 8.2f, {"Comic_04/Hero", "Comic_04/Burst"});
  // Pointers, so the pictures are not copied; they stay valid because neither the list of shots
  // nor the cheer changes afterwards.
  std::vector<const Screenshot*> all;
  for (const Screenshot& s : shots) all.push_back(&s);
  all.push_back(&cheer);
  for (const Screenshot* s : all) {
    // A blank or barely filled screen has one colour over half of its pixels or more.
    EXPECT_LT(commonestShare(s->pixels), 0.5) << s->what << " is mostly one colour";
    EXPECT_EQ(s->rigs, 0) << s->what << ": a figure of bones is drawn over its pictures";
    // Each thing the screen shows off is a picture in its own place, not a
    // fill standing where its picture should be.
    for (const Screenshot::Subject& subject : s->subjects) {
      SCOPED_TRACE(s->what + ", " + subject.path);
      // Fatal, so the two checks after it are not made on the defaults of a subject that was never
      // found.
      ASSERT_TRUE(subject.found) << "not shown";
      // 200 of the 129,600 pixels is about 0.15% of the screen, low enough for a small logo but
      // not for a sliver left showing.
      EXPECT_GT(subject.covers, 200u) << "hardly shows";
      EXPECT_LT(subject.commonest, 0.5) << "mostly one colour where it stands";
    }
  }
  // Starting at a + 1 compares each pair once, 21 pairs for the seven shots, and never a shot with
  // itself. More than 5% must differ, which is over 6,480 pixels, so two screens that differ only
  // in a small detail fail.
  for (std::size_t a = 0; a < shots.size(); ++a)
    for (std::size_t b = a + 1; b < shots.size(); ++b)
      EXPECT_GT(differingShare(shots[a].pixels, shots[b].pixels), 0.05)
          << shots[a].what << " looks like " << shots[b].what;
}

}  // namespace
