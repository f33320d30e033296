/*
 * Builds the screen that asks for the player's age and acceptance of the terms, and stores its
 * labels, toggles and buttons in a PrivacityScript. Presses on the two links go back to that
 * script through a checked reference. A quit window is added on top, with its own dim, animation
 * and ExitScript. It is built last so that it is drawn over the policy controls.
 */
#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "scenes/scene_parts.h"
#include "shell/exit_script.h"
#include "shell/privacity_script.h"
#include "shell/window_animation.h"

namespace scenes {
namespace {

/// The screen's Back key: with nothing else open, Back shows the quit window
/// over a dim (and hides it again); Yes quits, No hides it.
void exitWindow(engine::World& world, engine::GameObject& screen) {
  namespace at = layout::exitWindow;
  // Created before the window so that it lies beneath it. Once active it catches presses, which
  // keeps them from the policy controls; while inactive it blocks nothing.
  engine::GameObject& dimObject = uiObject(world, "ExitDim", &screen);
  layout::panel(dimObject, engine::Color::black.withAlpha(0.f), layout::Touch::Catch);
  dimObject.setActive(false);
  BackgroundManager& backgrounds = screen.addComponent<BackgroundManager>();
  backgrounds.gradientLevel = 0;  // the dim is a plain one
  // The dim's panel starts fully transparent, and this caps its opacity at 0.6, so the screen
  // beneath stays visible.
  backgrounds.alphaMax = 0.6f;
  // The Image looked up here is the one layout::panel put on the dim, so that call has to come
  // first. Slot 0 is left empty and the dim sits at index 1.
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
  // A straight line from 0 to 1: halfway through the time the value is 0.5.
  animation.curve = engine::AnimationCurve::linear(0.f, 0.f, 1.f, 1.f);
  // The section points at the transform of the same object that carries the animation, so the two
  // share a lifetime.
  animation.animatedSections.push_back(AnimatedSection{&body.transform()});
  ExitScript& exit = body.addComponent<ExitScript>();
  // The Yes and No handlers capture this reference instead of a raw pointer and do nothing when it
  // yields null.
  engine::Ref<ExitScript> self(&exit);
  // The window's texts are looked up once, while it is built; they are not handed to the policy
  // script as the screen's other labels are.
  label(world, "Title", body, at::title, at::titleText).text = GameControl::inGameTextOrKey("TE_TI_Exit");
  label(world, "Description", body, at::description, at::bodyText).text = GameControl::inGameTextOrKey("TE_DE_Exit");
  // Yes wears the palette's disabled colour although it can be pressed, and No wears the play
  // colour, so staying is the more prominent choice.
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

}  // namespace

void buildPolicy(engine::World& world, engine::Scene&) {
  namespace at = layout::policy;
  engine::GameObject& root = canvas(world);
  engine::GameObject& screen = uiObject(world, "Policy", &root);
  // This scene does not call controller(), which would bring a DataBase with it, so the screen
  // carries its own.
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
  // The caption is a child filling the link button, so it moves with the button, while the script
  // keeps a reference for setting its text.
  policy.labelPolicyButtonsTxt.reset(
      &label(world, "PolicyButtonLabel", policyLink.gameObject(), layout::kFill, at::linkText));
  engine::Button& termsLink = button(world, "TermsButton", screen, at::termsLink, layout::palette::link);
  termsLink.onClick.addListener([self] {
    if (PrivacityScript* p = self.get()) p->SendTerms();
  });
  policy.labelTermsButtonsTxt.reset(
      &label(world, "TermsButtonLabel", termsLink.gameObject(), layout::kFill, at::linkText));

  policy.labelAgeTxt.reset(&label(world, "AgeQuestion", screen, at::ageQuestion, at::questionText));
  // toggle() switches each new toggle off without notifying, so the screen opens with no age
  // chosen and the terms not accepted.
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
  // Play starts disabled, matching the cover placed over it below. Enabling it takes both steps:
  // making the button interactable and hiding the cover.
  play.interactable = false;
  policy.playEnable.reset(&play.gameObject());
  policy.labelPlayButtonsTxt.reset(&label(world, "PlayLabel", play.gameObject(), layout::kFill, at::playText));
  // Drawn over Play while it cannot be used; presses reach the disabled button beneath.
  engine::GameObject& cover = uiObject(world, "PlayDisabled", &screen, at::play);
  layout::panel(cover, layout::palette::disabled);
  policy.playDisable.reset(&cover);
  // The cover hides the button's own caption, so it needs a second one. The script holds both, and
  // a change of wording must reach each of them.
  policy.labelPlayButtonsTxt2.reset(&label(world, "PlayDisabledLabel", cover, layout::kFill, at::playDisabledText));
  engine::GameObject& close = uiObject(world, "CloseButton", &screen);
  close.addComponent<engine::Button>();
  policy.buttonClose.reset(&close);
  exitWindow(world, screen);
}

}  // namespace scenes
