#include "shell/scenes.h"

#include <cstddef>
#include <string>

#include "economy/achievements.h"
#include "economy/notifications_system.h"
#include "economy/video_ad_manager.h"
#include "hud/camera_controll.h"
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
#include "shell/comic_panels.h"
#include "shell/exit_script.h"
#include "shell/fade_screen.h"
#include "shell/level_info.h"
#include "shell/loaders.h"
#include "shell/loading_game_control.h"
#include "shell/overlay_scene_fade.h"
#include "shell/privacity_script.h"
#include "shell/save_notice.h"
#include "shell/scene_layout.h"
#include "shell/screen_shoot.h"
#include "shell/ui_controller.h"
#include "shell/window_animation.h"
#include "shell/services/cloud_tools.h"
#include "shell/services/dormant.h"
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

/// The object's Image as one of our pictures, letting presses through.
engine::Image& picture(engine::GameObject& g, const char* sprite, float alpha = 1.f) {
  engine::Image& image = layout::panel(g, engine::Color::white.withAlpha(alpha));
  image.sprite = sprite;
  return image;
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
  hub.addComponent<PushNotificationController>();
  world.createObject("NotificationsSystem").addComponent<NotificationsSystem>();
  fadeOverlay(world);
  saveNotice(world);
  engine::GameObject& root = canvas(world);
  engine::GameObject& splashObject = uiObject(world, "ZelvoraSplash", &root);
  engine::GameObject& background = uiObject(world, "ZelvoBackground", &splashObject);
  picture(background, "Intro/SplashBackground");
  // The game's mark, invisible until its fade-in.
  engine::GameObject& logo = uiObject(world, "ZelvoLogo", &splashObject, layout::splash::logo);
  picture(logo, "Intro/GameMark", 0.f);
  logo.transform().setLocalScale(glm::vec3(layout::splash::kLogoStartScale));
  engine::AudioSource& sound = splashObject.addComponent<engine::AudioSource>();
  sound.clip = clip(world, "Audio/ZelvoIntro");
  sound.playOnAwake = false;
  ZelvoraSplash& splash = splashObject.addComponent<ZelvoraSplash>();
  splash.ZelvoLogo.reset(&logo);
  splash.ZelvoBackground.reset(&background);
  splash.zelvoIntroSound = sound.clip;
}

/// The screen's Back key: with nothing else open, Back shows the quit window
/// over a dim (and hides it again); Yes quits, No hides it.
void exitWindow(engine::World& world, engine::GameObject& screen) {
  namespace at = layout::exitWindow;
  engine::GameObject& dimObject = uiObject(world, "ExitDim", &screen);
  layout::panel(dimObject, engine::Color::black.withAlpha(0.f), layout::Touch::Catch);
  dimObject.setActive(false);
  BackgroundManager& backgrounds = screen.addComponent<BackgroundManager>();
  backgrounds.gradientLevel = 0;  // the dim is a plain one
  backgrounds.alphaMax = 0.6f;
  backgrounds.backgrounds = {engine::Ref<engine::Image>(), engine::Ref<engine::Image>(dimObject.getComponent<engine::Image>())};

  // The window is its own only section; it stays active at scale 0 while closed, with its handler.
  engine::GameObject& body = uiObject(world, "ExitWindow", &screen, at::body);
  layout::panel(body, layout::palette::card, layout::Touch::Catch);
  body.transform().setLocalScale(glm::vec3(0.f));
  WindowAnimation& animation = body.addComponent<WindowAnimation>();
  animation.deactivateAfterStart = false;
  animation.stayActive = true;
  animation.fadeInDuration = 0.25f;
  animation.fadeOutDuration = 0.2f;
  animation.backgroundManager.reset(&backgrounds);
  animation.curve = engine::AnimationCurve::linear(0.f, 0.f, 1.f, 1.f);
  animation.animatedSections.push_back(AnimatedSection{&body.transform()});
  ExitScript& exit = body.addComponent<ExitScript>();
  engine::Ref<ExitScript> self(&exit);
  label(world, "Title", body, at::title, at::titleText).text = GameControl::inGameTextOrKey("TE_TI_Exit");
  label(world, "Description", body, at::description, at::bodyText).text = GameControl::inGameTextOrKey("TE_DE_Exit");
  engine::Button& yes = button(world, "ExitYes", body, at::yes, layout::palette::disabled);
  label(world, "Label", yes.gameObject(), layout::kFill, at::buttonText).text = GameControl::inGameTextOrKey("TE_Yes");
  yes.onClick.addListener([self] {
    if (ExitScript* e = self.get()) e->YesExit();
  });
  engine::Button& no = button(world, "ExitNo", body, at::no, layout::palette::play);
  label(world, "Label", no.gameObject(), layout::kFill, at::buttonText).text = GameControl::inGameTextOrKey("TE_No");
  no.onClick.addListener([self] {
    if (ExitScript* e = self.get()) e->NoExit();
  });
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
  exitWindow(world, screen);
}

void buildComic(engine::World& world, engine::Scene&) {
  namespace at = layout::comic;
  engine::GameObject& root = canvas(world);
  engine::GameObject& comicObject = uiObject(world, "Comic", &root);
  comicObject.addComponent<engine::AudioSource>().playOnAwake = false;
  picture(uiObject(world, "Page", &comicObject), "Comic/Page");
  engine::GameObject& skeletonObject = uiObject(world, "ComicSkeleton", &comicObject, at::pages);
  engine::SkeletonAnimation& skeleton = skeletonObject.addComponent<engine::SkeletonAnimation>();
  skeleton.ui = true;
  for (const ComicClip& c : kComicClips) skeleton.addAnimation(c.name, c.duration);
  // The skeleton's attachments: each panel's picture and its hero, posed by the clips.
  ComicPanels& art = skeletonObject.addComponent<ComicPanels>();
  art.skeleton.reset(&skeleton);
  for (std::size_t i = 0; i < at::kPanels.size(); ++i) {
    const at::PanelArt& p = at::kPanels[i];
    engine::GameObject& panel = uiObject(world, p.clip, &skeletonObject, p.place);
    picture(panel, p.picture);
    panel.addComponent<engine::CanvasGroup>();
    if (i + 1 == at::kPanels.size()) {
      engine::GameObject& burst = uiObject(world, "Burst", &panel, at::burst);
      picture(burst, "Comic/Burst");
      art.burst.reset(&burst);
    }
    engine::GameObject& hero = uiObject(world, "Hero", &panel, p.hero);
    engine::Image& heroImage = picture(hero, comic::kBeats[i].pose);
    art.panels[i].reset(&panel);
    art.heroes[i].reset(&heroImage);
    if (i == 0) art.caption.reset(&label(world, "Caption", panel, at::caption, at::captionText));
    panel.setActive(false);
  }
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
  engine::GameObject& introBackground = uiObject(world, "IntroBackground", &screen);
  picture(introBackground, "Intro/LoadingFirst");
  introBackground.setActive(false);
  engine::GameObject& loadingBackground = uiObject(world, "LoadingBackground", &screen);
  picture(loadingBackground, "Intro/LoadingLevel");
  loadingBackground.setActive(false);
  // The gradient is a picture of its own; the renderer draws no gradient effect.
  engine::GameObject& gradient = uiObject(world, "Gradient", &screen, at::shade);
  picture(gradient, "Intro/Shade");
  gradient.addComponent<UIGradient>();
  gradient.addComponent<FadeGradient>();
  engine::GameObject& logo = uiObject(world, "Logo", &screen, at::logo);
  picture(logo, "Intro/GameMark");
  logo.transform().setLocalScale(glm::vec3(at::kLogoStartScale));
  logo.addComponent<IntroLogoAnimation>();
  engine::GameObject& slowSpinner = uiObject(world, "NewLoader", &screen, at::spinnerOuter);
  picture(slowSpinner, "Intro/SpinnerRing");
  slowSpinner.addComponent<NewLoader>();
  engine::GameObject& fastSpinner = uiObject(world, "Loader", &screen, at::spinnerInner);
  picture(fastSpinner, "Intro/SpinnerArc");
  fastSpinner.addComponent<Loader>();
  // The spinners' caption, in the player's language.
  engine::Text& caption = label(world, "Caption", screen, at::caption, at::captionText);
  screen.addComponent<TextTranslate>().translatableObjects.push_back({engine::Ref<engine::Text>(&caption), "loading"});
  LoadingGameControl& loading = screen.addComponent<LoadingGameControl>();
  loading.introBackground.reset(&introBackground);
  loading.loadingBackground.reset(&loadingBackground);
}

/// The game-services object the controller binds; its services do nothing.
void socialServices(engine::World& world) {
  engine::GameObject& g = world.createObject(kSocialServicesObject);
  g.addComponent<SocialServicesManager>();
  g.addComponent<ScoreReportManager>();
  g.addComponent<AchievesManager>();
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
  socialServices(world);
  world.createObject("DBClassManager").addComponent<DBClassManager>();
  if (homeContents()) homeContents()(world, scene);
}

/// The level camera's screen grab: the share overlay over the HUD is in the
/// picture, the pause button and the share buttons are not.
void levelScreenGrab(engine::World& world, const level_rig::LevelRigObjects& rig, GameHuds* huds) {
  if (!rig.camera || !rig.rig) return;
  engine::GameObject& cameraObject = rig.camera->gameObject();
  ScreenShoot& grab = cameraObject.addComponent<ScreenShoot>();
  rig.rig->mainScreenShoot.reset(&cameraObject);
  if (!huds) return;
  engine::GameObject& overlay = uiObject(world, "ShareOverlay", &huds->gameObject(), layout::share::overlay);
  layout::panel(overlay, layout::palette::card);
  label(world, "Title", overlay, layout::kFill, layout::share::title).text = "Corvalin";
  overlay.setActive(false);
  grab.enableItems.emplace_back(&overlay);
  if (engine::Button* pause = huds->pauseButton.get()) grab.disableItems.emplace_back(&pause->gameObject());
  if (engine::GameObject* buttons = huds->fbOptions.get()) grab.disableItems.emplace_back(buttons);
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
  socialServices(world);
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
  levelScreenGrab(world, rig, huds);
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
