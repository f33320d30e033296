#include "scenes/scene_parts.h"

#include <string>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "scenes/game_scenes.h"
#include "shell/fade_screen.h"
#include "shell/services/dormant.h"

namespace scenes {

const engine::AudioClip* clip(engine::World& world, const char* path) {
  return world.service<engine::Audio>().loadClip(path);
}

/// An interface object laid out in its parent (which must be laid out already).
engine::GameObject& uiObject(engine::World& world, const char* name, engine::GameObject* parent,
                             const layout::Place& at) {
  engine::GameObject& g = world.createObject(name, parent);
  g.addComponent<engine::RectTransform>();
  if (parent) layout::place(g, at);
  return g;
}

/// A root overlay canvas, fitted to the screen at once so that its children
/// can be laid out against the screen's rect.
engine::GameObject& canvas(engine::World& world, const char* name) {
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
engine::Image& picture(engine::GameObject& g, const char* sprite, float alpha) {
  engine::Image& image = layout::panel(g, engine::Color::white.withAlpha(alpha));
  image.sprite = sprite;
  return image;
}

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

/// The game-services object the controller binds; its services do nothing.
void socialServices(engine::World& world) {
  engine::GameObject& g = world.createObject(kSocialServicesObject);
  g.addComponent<SocialServicesManager>();
  g.addComponent<ScoreReportManager>();
  g.addComponent<AchievesManager>();
}

}  // namespace scenes
