/*
 * Assembles the loading screen from back to front: two backgrounds, a shade, the logo, two
 * spinners and a caption. The moving parts carry their own animation components, while
 * LoadingGameControl receives just the two backgrounds. Both of those start inactive, so neither
 * shows until it is activated.
 */
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/scene_parts.h"
#include "shell/level_info.h"
#include "shell/loaders.h"
#include "shell/loading_game_control.h"

namespace scenes {

void buildLoadingScreen(engine::World& world, engine::Scene&) {
  namespace at = layout::loading;
  // No music source is made here, so the controller's music reference stays empty.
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
  // Sets the starting scale before the logo's animation component is attached.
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
  // Pairs the caption with the key "loading", which is a lookup key and not the text to show.
  screen.addComponent<TextTranslate>().translatableObjects.push_back({engine::Ref<engine::Text>(&caption), "loading"});
  LoadingGameControl& loading = screen.addComponent<LoadingGameControl>();
  loading.introBackground.reset(&introBackground);
  loading.loadingBackground.reset(&loadingBackground);
}

}  // namespace scenes
