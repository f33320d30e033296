#include "shell/scenes.h"

#include <string>

#include "economy/video_ad_manager.h"
#include "hud/game_huds.h"
#include "hud/level_hud_scene.h"
#include "hud/level_rig_scene.h"
#include "hud/tiger_control.h"
#include "hud/vfx_controll.h"
#include "level/tower_scene.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/comic.h"
#include "shell/fade_screen.h"
#include "shell/loaders.h"
#include "shell/loading_game_control.h"
#include "shell/privacity_script.h"
#include "shell/zelvora_splash.h"

namespace shell {
namespace {

// Sound clips of the road, seconds long.
struct ClipInfo {
  const char* path;
  float length;
};
constexpr ClipInfo kClips[] = {
    {"Audio/ZelvoIntro", 2.f}, {"Music/Home", 96.f}, {"Music/Level", 84.f}, {"Comic/box1", 1.2f},
    {"Comic/box2", 1.2f},      {"Comic/box3", 1.2f}, {"Comic/box4", 1.2f},
};

// The comic's clips, each as long as the wait before the next one starts.
struct ComicClip {
  const char* name;
  float duration;
};
constexpr ComicClip kComicClips[] = {{"Comic_01", 2.f},   {"Comic_02", 1.333f},     {"Comic_03", 1.f},
                                     {"Comic_04", 1.5f},  {"Comic_05", 2.533f},     {"Comic_05_idle", 3.f}};

const engine::AudioClip* clip(engine::World& world, const char* path) {
  return world.service<engine::Audio>().loadClip(path);
}

engine::GameObject& uiObject(engine::World& world, const char* name, engine::GameObject* parent) {
  engine::GameObject& g = world.createObject(name, parent);
  g.addComponent<engine::RectTransform>();
  return g;
}

engine::GameObject& canvas(engine::World& world, const char* name = "Canvas") {
  engine::GameObject& g = uiObject(world, name, nullptr);
  g.addComponent<engine::Canvas>();
  return g;
}

engine::Text& label(engine::World& world, const char* name, engine::GameObject& parent) {
  return uiObject(world, name, &parent).addComponent<engine::Text>();
}

engine::Toggle& toggle(engine::World& world, const char* name, engine::GameObject& parent) {
  engine::Toggle& t = uiObject(world, name, &parent).addComponent<engine::Toggle>();
  t.setIsOnWithoutNotify(false);
  return t;
}

/// The scene's music, made before the controller so that it already plays
/// when the controller applies the stored music setting to it.
engine::AudioSource& music(engine::World& world, const char* clipPath) {
  engine::AudioSource& source = world.createObject("Music").addComponent<engine::AudioSource>();
  source.clip = clip(world, clipPath);
  source.loop = true;
  return source;
}

/// The scene's copy of the game controller, with its level data beside it.
GameControl& controller(engine::World& world, engine::AudioSource* musicSource) {
  engine::GameObject& g = world.createObject("GameControl");
  g.addComponent<DataBase>();
  GameControl& gc = g.addComponent<GameControl>();
  gc.typeGameplay = GameControl::gamplayType::Defend;
  gc.adMediationEventsPrefab = world.loadTemplate(std::string(kAdMediationEventsTemplate));
  gc.VideoaAdManagerPrefab = world.loadTemplate(std::string(kVideoAdManagerTemplate));
  gc.musicAudioSource.reset(musicSource);
  return gc;
}

/// The scene's copy of the fade overlay.
void fadeOverlay(engine::World& world) {
  engine::GameObject& g = canvas(world, "FadeScreen");
  g.getComponent<engine::Canvas>()->sortingOrder = 1000;
  g.addComponent<engine::Image>().color = engine::Color::black;
  g.addComponent<engine::CanvasGroup>().alpha = 0.f;
  g.addComponent<GraphicRaycaster>();
  g.addComponent<FadeScreen>();
}

void buildSplash(engine::World& world, engine::Scene&) {
  controller(world, nullptr);
  fadeOverlay(world);
  engine::GameObject& root = canvas(world);
  engine::GameObject& splashObject = uiObject(world, "ZelvoraSplash", &root);
  engine::GameObject& background = uiObject(world, "ZelvoBackground", &splashObject);
  background.addComponent<engine::Image>().color = engine::Color::white;
  engine::GameObject& logo = uiObject(world, "ZelvoLogo", &splashObject);
  logo.addComponent<engine::Image>().color = engine::Color::white.withAlpha(0.f);
  logo.transform().setLocalScale(glm::vec3(0.5f));
  engine::AudioSource& sound = splashObject.addComponent<engine::AudioSource>();
  sound.clip = clip(world, "Audio/ZelvoIntro");
  sound.playOnAwake = false;
  ZelvoraSplash& splash = splashObject.addComponent<ZelvoraSplash>();
  splash.ZelvoLogo.reset(&logo);
  splash.ZelvoBackground.reset(&background);
  splash.zelvoIntroSound = sound.clip;
}

void buildPolicy(engine::World& world, engine::Scene&) {
  engine::GameObject& root = canvas(world);
  engine::GameObject& screen = uiObject(world, "Policy", &root);
  screen.addComponent<DataBase>();
  PrivacityScript& policy = screen.addComponent<PrivacityScript>();
  policy.titleInfoTxt.reset(&label(world, "Title", screen));
  policy.subTitlePolicyAndTermsTxt.reset(&label(world, "SubTitle", screen));
  policy.labelPolicyButtonsTxt.reset(&label(world, "PolicyButtonLabel", screen));
  policy.labelTermsButtonsTxt.reset(&label(world, "TermsButtonLabel", screen));
  policy.labelAgeTxt.reset(&label(world, "AgeQuestion", screen));
  policy.AceptPolitc.reset(&toggle(world, "AcceptToggle", screen));
  policy.labelAcceptTxt.reset(&label(world, "AcceptLabel", screen));
  policy.ageFifteen.reset(&toggle(world, "Age15Toggle", screen));
  policy.labelRangeAge15Txt.reset(&label(world, "Age15Label", screen));
  policy.ageSixteen.reset(&toggle(world, "Age16Toggle", screen));
  policy.labelRangeAge16Txt.reset(&label(world, "Age16Label", screen));
  engine::GameObject& play = uiObject(world, "PlayButton", &screen);
  play.addComponent<engine::Button>().interactable = false;
  policy.playEnable.reset(&play);
  policy.labelPlayButtonsTxt.reset(&label(world, "PlayLabel", play));
  engine::GameObject& cover = uiObject(world, "PlayDisabled", &screen);
  cover.addComponent<engine::Image>();
  policy.playDisable.reset(&cover);
  policy.labelPlayButtonsTxt2.reset(&label(world, "PlayDisabledLabel", cover));
  engine::GameObject& close = uiObject(world, "CloseButton", &screen);
  close.addComponent<engine::Button>();
  policy.buttonClose.reset(&close);
}

void buildComic(engine::World& world, engine::Scene&) {
  engine::GameObject& root = canvas(world);
  engine::GameObject& comicObject = uiObject(world, "Comic", &root);
  comicObject.addComponent<engine::AudioSource>().playOnAwake = false;
  engine::GameObject& skeletonObject = uiObject(world, "ComicSkeleton", &comicObject);
  engine::SkeletonAnimation& skeleton = skeletonObject.addComponent<engine::SkeletonAnimation>();
  skeleton.ui = true;
  for (const ComicClip& c : kComicClips) skeleton.addAnimation(c.name, c.duration);
  skeletonObject.setActive(false);
  Comic& comic = comicObject.addComponent<Comic>();
  comic.comicSkeleton.reset(&skeleton);
  comic.box1 = clip(world, "Comic/box1");
  comic.box2 = clip(world, "Comic/box2");
  comic.box3 = clip(world, "Comic/box3");
  comic.box4 = clip(world, "Comic/box4");
}

void buildLoadingScreen(engine::World& world, engine::Scene&) {
  controller(world, nullptr);
  fadeOverlay(world);
  engine::GameObject& root = canvas(world);
  engine::GameObject& screen = uiObject(world, "LoadingGameControl", &root);
  engine::GameObject& introBackground = uiObject(world, "IntroBackground", &screen);
  introBackground.addComponent<engine::Image>();
  introBackground.setActive(false);
  engine::GameObject& loadingBackground = uiObject(world, "LoadingBackground", &screen);
  loadingBackground.addComponent<engine::Image>();
  loadingBackground.setActive(false);
  engine::GameObject& logo = uiObject(world, "Logo", &screen);
  logo.addComponent<engine::Image>();
  logo.addComponent<IntroLogoAnimation>();
  uiObject(world, "Loader", &screen).addComponent<Loader>();
  uiObject(world, "NewLoader", &screen).addComponent<NewLoader>();
  engine::GameObject& gradient = uiObject(world, "Gradient", &screen);
  gradient.addComponent<engine::Image>();
  gradient.addComponent<UIGradient>();
  gradient.addComponent<FadeGradient>();
  LoadingGameControl& loading = screen.addComponent<LoadingGameControl>();
  loading.introBackground.reset(&introBackground);
  loading.loadingBackground.reset(&loadingBackground);
}

void buildHome(engine::World& world, engine::Scene&) {
  engine::AudioSource& homeMusic = music(world, "Music/Home");
  controller(world, &homeMusic);
  fadeOverlay(world);
  engine::GameObject& camera = world.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>();
  canvas(world);
  world.createObject("UIController");
}

void buildLevel(engine::World& world, engine::Scene& scene) {
  engine::AudioSource& levelMusic = music(world, "Music/Level");
  controller(world, &levelMusic);
  fadeOverlay(world);
  world.createObject("VFXControll").addComponent<VFXControll>();
  tower_scene::buildTowerObjects(world);
  // The HUD brings "SoundControll"; the rig brings "CameraControll" and "Main Camera".
  GameHuds* huds = level_hud::buildLevelHud(world, scene);
  level_rig::buildLevelRig(world, huds, huds ? huds->tigerControl.get() : nullptr);
}

}  // namespace

void registerGameScenes(engine::World& world) {
  engine::Audio& audio = world.service<engine::Audio>();
  for (const ClipInfo& c : kClips) audio.registerClip(c.path, c.length);

  world.registerTemplate(std::string(kAdMediationEventsTemplate), [](engine::GameObject&) {});
  world.registerTemplate(std::string(kVideoAdManagerTemplate),
                         [](engine::GameObject& root) { root.addComponent<VideoAdManager>(); });

  engine::SceneManager& scenes = world.scenes();
  scenes.registerScene(std::string(kSplashScene), buildSplash);
  scenes.registerScene("Policy", buildPolicy);
  scenes.registerScene("Comic", buildComic);
  scenes.registerScene("IntroGame", buildLoadingScreen);
  scenes.registerScene("LoadingGame", buildLoadingScreen);
  scenes.registerScene("RoomTest", buildHome);
  scenes.registerScene("Conquer1", buildLevel);
}

}  // namespace shell
