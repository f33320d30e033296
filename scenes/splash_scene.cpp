#include "economy/achievements.h"
#include "economy/notifications_system.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/scene_parts.h"
#include "shell/save_notice.h"
#include "shell/services/dormant.h"
#include "shell/services/cloud_tools.h"
#include "shell/zelvora_splash.h"

namespace scenes {
namespace {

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

}  // namespace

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

}  // namespace scenes
