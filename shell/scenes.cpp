#include "shell/scenes.h"

#include <array>
#include <cstddef>
#include <string>

#include "economy/achievements.h"
#include "economy/notifications_system.h"
#include "economy/video_ad_manager.h"
#include "hud/cell_presentation.h"
#include "hud/game_huds.h"
#include "hud/level_hud_scene.h"
#include "hud/level_hud_view.h"
#include "hud/level_rig_scene.h"
#include "hud/tiger_control.h"
#include "hud/vfx_controll.h"
#include "hud/vanishing_label.h"
#include "hud/vfx_templates.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "level/tower_scene.h"
#include "shell/comic.h"
#include "shell/exit_script.h"
#include "shell/fade_screen.h"
#include "shell/loaders.h"
#include "shell/loading_game_control.h"
#include "shell/overlay_scene_fade.h"
#include "shell/privacity_script.h"
#include "shell/save_notice.h"
#include "shell/scene_layout.h"
#include "shell/ui_controller.h"
#include "shell/services/cloud_tools.h"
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

/// An interface object laid out in its parent (which must be laid out already).
engine::GameObject& uiObject(engine::World& world, const char* name, engine::GameObject* parent,
                             const layout::Place& at = layout::kFill) {
  engine::GameObject& g = world.createObject(name, parent);
  g.addComponent<engine::RectTransform>();
  if (parent) layout::place(g, at);
  return g;
}

/// A root overlay canvas, fitted to the screen at once so that its children
/// can be laid out against the screen's rect.
engine::GameObject& canvas(engine::World& world, const char* name = "Canvas") {
  engine::GameObject& g = uiObject(world, name, nullptr);
  g.addComponent<engine::Canvas>().fitToScreen();
  return g;
}

/// A full-screen flat backdrop that lets presses through.
engine::GameObject& backdrop(engine::World& world, const char* name, engine::GameObject& parent, engine::Color color) {
  engine::GameObject& g = uiObject(world, name, &parent);
  layout::panel(g, color);
  return g;
}

using layout::label;

/// A button drawn as a panel that catches the presses.
engine::Button& button(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at,
                       engine::Color color) {
  engine::GameObject& g = uiObject(world, name, &parent, at);
  layout::panel(g, color, layout::Touch::Catch);
  return g.addComponent<engine::Button>();
}

/// A toggle, off, drawn as a panel with a check box; its caption goes inside.
engine::Toggle& toggle(engine::World& world, const char* name, engine::GameObject& parent, const layout::Place& at) {
  engine::GameObject& g = uiObject(world, name, &parent, at);
  layout::panel(g, layout::palette::choice, layout::Touch::Catch);
  engine::Toggle& t = g.addComponent<engine::Toggle>();
  t.setIsOnWithoutNotify(false);
  engine::GameObject& box = uiObject(world, "Box", &g);
  layout::checkBox(t, box, uiObject(world, "Checkmark", &box));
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
  // Covers the whole screen and, while it shows, keeps presses from what lies beneath.
  layout::panel(g, engine::Color::black, layout::Touch::Catch);
  g.addComponent<engine::CanvasGroup>().alpha = 0.f;
  g.addComponent<GraphicRaycaster>();
  g.addComponent<FadeScreen>();
}

/// The notice that progress cannot be saved: above every screen but the fade, and
/// kept through scene loads, so that it shows in whichever scene saving fails.
void saveNotice(engine::World& world) {
  if (world.findObjectOfType<SaveNotice>(true)) return;  // made by an earlier splash
  engine::GameObject& root = canvas(world, "SaveNotice");
  root.getComponent<engine::Canvas>()->sortingOrder = 900;
  engine::GameObject& panel = uiObject(world, "SaveNoticePanel", &root, layout::saveNotice::panel);
  layout::panel(panel, layout::palette::card);
  engine::Text& text = label(world, "SaveNoticeText", panel, layout::kFill, layout::saveNotice::text);
  panel.setActive(false);
  SaveNotice& notice = root.addComponent<SaveNotice>();
  notice.panel.reset(&panel);
  notice.label.reset(&text);
  world.dontDestroyOnLoad(root);
}

void buildSplash(engine::World& world, engine::Scene&) {
  controller(world, nullptr);
  // The services hub; it keeps its object for the whole run.
  engine::GameObject& hub = world.createObject("CloudTools");
  hub.addComponent<CloudTools>();
  hub.addComponent<Achievements>();
  world.createObject("NotificationsSystem").addComponent<NotificationsSystem>();
  fadeOverlay(world);
  saveNotice(world);
  engine::GameObject& root = canvas(world);
  engine::GameObject& splashObject = uiObject(world, "ZelvoraSplash", &root);
  engine::GameObject& background = backdrop(world, "ZelvoBackground", splashObject, layout::palette::studio);
  engine::GameObject& logo = uiObject(world, "ZelvoLogo", &splashObject, layout::splash::logo);
  // Invisible until its fade-in.
  layout::panel(logo, layout::palette::logo.withAlpha(0.f));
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
  namespace at = layout::policy;
  engine::GameObject& root = canvas(world);
  engine::GameObject& screen = uiObject(world, "Policy", &root);
  screen.addComponent<DataBase>();
  PrivacityScript& policy = screen.addComponent<PrivacityScript>();
  engine::Ref<PrivacityScript> self(&policy);
  backdrop(world, "Backdrop", screen, layout::palette::backdrop);
  layout::panel(uiObject(world, "Card", &screen, at::card), layout::palette::card);
  policy.titleInfoTxt.reset(&label(world, "Title", screen, at::title, at::titleText));
  policy.subTitlePolicyAndTermsTxt.reset(&label(world, "SubTitle", screen, at::subTitle, at::bodyText));

  engine::Button& policyLink = button(world, "PolicyButton", screen, at::policyLink, layout::palette::link);
  policyLink.onClick.addListener([self] {
    if (PrivacityScript* p = self.get()) p->SendPrivacy();
  });
  policy.labelPolicyButtonsTxt.reset(
      &label(world, "PolicyButtonLabel", policyLink.gameObject(), layout::kFill, at::linkText));
  engine::Button& termsLink = button(world, "TermsButton", screen, at::termsLink, layout::palette::link);
  termsLink.onClick.addListener([self] {
    if (PrivacityScript* p = self.get()) p->SendTerms();
  });
  policy.labelTermsButtonsTxt.reset(
      &label(world, "TermsButtonLabel", termsLink.gameObject(), layout::kFill, at::linkText));

  policy.labelAgeTxt.reset(&label(world, "AgeQuestion", screen, at::ageQuestion, at::questionText));
  engine::Toggle& age15 = toggle(world, "Age15Toggle", screen, at::age15);
  policy.ageFifteen.reset(&age15);
  policy.labelRangeAge15Txt.reset(
      &label(world, "Age15Label", age15.gameObject(), layout::kToggleCaptionPlace, at::choiceText));
  engine::Toggle& age16 = toggle(world, "Age16Toggle", screen, at::age16);
  policy.ageSixteen.reset(&age16);
  policy.labelRangeAge16Txt.reset(
      &label(world, "Age16Label", age16.gameObject(), layout::kToggleCaptionPlace, at::choiceText));
  engine::Toggle& accept = toggle(world, "AcceptToggle", screen, at::accept);
  policy.AceptPolitc.reset(&accept);
  policy.labelAcceptTxt.reset(
      &label(world, "AcceptLabel", accept.gameObject(), layout::kToggleCaptionPlace, at::choiceText));

  engine::Button& play = button(world, "PlayButton", screen, at::play, layout::palette::play);
  play.interactable = false;
  policy.playEnable.reset(&play.gameObject());
  policy.labelPlayButtonsTxt.reset(&label(world, "PlayLabel", play.gameObject(), layout::kFill, at::playText));
  // Drawn over Play while it cannot be used; presses reach the disabled button beneath.
  engine::GameObject& cover = uiObject(world, "PlayDisabled", &screen, at::play);
  layout::panel(cover, layout::palette::disabled);
  policy.playDisable.reset(&cover);
  policy.labelPlayButtonsTxt2.reset(&label(world, "PlayDisabledLabel", cover, layout::kFill, at::playDisabledText));
  engine::GameObject& close = uiObject(world, "CloseButton", &screen);
  close.addComponent<engine::Button>();
  policy.buttonClose.reset(&close);
}

void buildComic(engine::World& world, engine::Scene&) {
  engine::GameObject& root = canvas(world);
  engine::GameObject& comicObject = uiObject(world, "Comic", &root);
  comicObject.addComponent<engine::AudioSource>().playOnAwake = false;
  backdrop(world, "Page", comicObject, layout::palette::comicPage);
  engine::GameObject& skeletonObject = uiObject(world, "ComicSkeleton", &comicObject, layout::comic::pages);
  engine::SkeletonAnimation& skeleton = skeletonObject.addComponent<engine::SkeletonAnimation>();
  skeleton.ui = true;
  for (const ComicClip& c : kComicClips) skeleton.addAnimation(c.name, c.duration);
  // The skeleton's art is not drawn: each clip brings up a framed panel instead.
  std::array<engine::GameObject*, layout::comic::kPanels.size()> panels{};
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const layout::comic::Panel& p = layout::comic::kPanels[i];
    engine::GameObject& frame = uiObject(world, p.clip, &skeletonObject, p.place);
    layout::panel(frame, layout::palette::comicFrame);
    layout::panel(uiObject(world, "Picture", &frame, layout::comic::picture), p.color);
    panels[i] = &frame;
  }
  layout::comic::showPanelsWithClips(skeleton, panels);
  skeletonObject.setActive(false);
  Comic& comic = comicObject.addComponent<Comic>();
  comic.comicSkeleton.reset(&skeleton);
  comic.box1 = clip(world, "Comic/box1");
  comic.box2 = clip(world, "Comic/box2");
  comic.box3 = clip(world, "Comic/box3");
  comic.box4 = clip(world, "Comic/box4");
}

void buildLoadingScreen(engine::World& world, engine::Scene&) {
  namespace at = layout::loading;
  controller(world, nullptr);
  fadeOverlay(world);
  engine::GameObject& root = canvas(world);
  engine::GameObject& screen = uiObject(world, "LoadingGameControl", &root);
  engine::GameObject& introBackground = backdrop(world, "IntroBackground", screen, layout::palette::introBackground);
  introBackground.setActive(false);
  engine::GameObject& loadingBackground =
      backdrop(world, "LoadingBackground", screen, layout::palette::loadingBackground);
  loadingBackground.setActive(false);
  // The renderer has no gradients: a flat shade stands for it.
  engine::GameObject& gradient = uiObject(world, "Gradient", &screen, at::shade);
  layout::panel(gradient, layout::palette::shade);
  gradient.addComponent<UIGradient>();
  gradient.addComponent<FadeGradient>();
  engine::GameObject& logo = uiObject(world, "Logo", &screen, at::logo);
  layout::panel(logo, layout::palette::logo);
  logo.addComponent<IntroLogoAnimation>();
  engine::GameObject& slowSpinner = uiObject(world, "NewLoader", &screen, at::spinnerOuter);
  layout::panel(slowSpinner, layout::palette::spinnerOuter);
  slowSpinner.addComponent<NewLoader>();
  engine::GameObject& fastSpinner = uiObject(world, "Loader", &screen, at::spinnerInner);
  layout::panel(fastSpinner, layout::palette::spinnerInner);
  fastSpinner.addComponent<Loader>();
  LoadingGameControl& loading = screen.addComponent<LoadingGameControl>();
  loading.introBackground.reset(&introBackground);
  loading.loadingBackground.reset(&loadingBackground);
}

SceneContents& homeContents() {
  static SceneContents contents;
  return contents;
}

void buildHome(engine::World& world, engine::Scene& scene) {
  engine::AudioSource& homeMusic = music(world, "Music/Home");
  controller(world, &homeMusic);
  fadeOverlay(world);
  engine::GameObject& camera = world.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>();
  backdrop(world, "Backdrop", canvas(world), layout::palette::home);
  world.createObject("UIController").addComponent<UIController>();
  if (homeContents()) homeContents()(world, scene);
}

SceneContents& levelContents() {
  static SceneContents contents;
  return contents;
}

void buildLevel(engine::World& world, engine::Scene& scene) {
  engine::AudioSource& levelMusic = music(world, "Music/Level");
  // The crown's win box plays the level's music; this source only carries the
  // controller's pause and resume, so two musics never play at once.
  levelMusic.playOnAwake = false;
  controller(world, &levelMusic);
  // The level's Back-key handler: the end sequences stop it, and with it the pause Back would open.
  world.createObject("ExitScript").addComponent<ExitScript>();
  fadeOverlay(world);
  vfx_templates::giveEffects(world, world.createObject("VFXControll").addComponent<VFXControll>());
  TowerControll& tower = tower_scene::buildTowerObjects(world);
  // The HUD brings "SoundControll"; the rig brings "CameraControll", "Main Camera" and the combo label.
  GameHuds* huds = level_hud::buildLevelHud(world, scene);
  const level_rig::LevelRigObjects rig =
      level_rig::buildLevelRig(world, huds, huds ? huds->tigerControl.get() : nullptr);
  // The level announces; the HUD shows. The cells' cues reach the same HUD side.
  level_hud::installLevelHudView(world, *rig.rig, huds);
  LevelCellPresentation::install();
  tower.comboLabel = rig.comboLabel;
  if (levelContents()) levelContents()(world, scene);
}

}  // namespace

void setHomeContents(SceneContents contents) { homeContents() = std::move(contents); }
void setLevelContents(SceneContents contents) { levelContents() = std::move(contents); }

void registerGameScenes(engine::World& world) {
  OverlaySceneFade::install();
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
