/*
 * Runs the consent screen from its toggles to the next scene. awake binds the toggles to
 * evaluateToggle and the button to playGame; start finds the splash object, reads the two
 * addresses and fills the labels from a DataBase on the same object. Each toggle change works out
 * Play's state afresh and rewrites the stored consent. playGame starts a coroutine that marks the
 * policy as shown and loads the comic.
 */
#include "shell/privacity_script.h"

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/level_data.h"
#include "shell/zelvora_splash.h"

void PrivacityScript::awake() {
  engine::Ref<PrivacityScript> self(this);
  const auto bindToggle = [&](engine::Toggle* t) {
    if (!t) return;
    // The new value is ignored, because the result depends on all three toggles together and
    // evaluateToggle reads each of them.
    t->onValueChanged.addListener([self](bool) {
      if (PrivacityScript* p = self.get()) p->evaluateToggle();
    });
  };
  bindToggle(AceptPolitc.get());
  bindToggle(ageFifteen.get());
  bindToggle(ageSixteen.get());
  engine::GameObject* play = playEnable.get();
  if (engine::Button* button = play ? play->getComponent<engine::Button>() : nullptr) {
    button->onClick.addListener([self] {
      if (PrivacityScript* p = self.get()) p->playGame();
    });
  } else {
    engine::log().error("consent screen: no Play button");
  }
}

void PrivacityScript::start() {
  goZelvo.reset(world().find("ZelvoraSplash"));
  ZelvoraSplash::hideUnderLaterScreen(world());

  const engine::PreferenceStore& store = engine::prefs();
  // Read before the text table is looked for, so the links have their addresses even when the
  // labels stay empty.
  privacyPolicyUrl = store.getString("PrivacyPolicyURL");
  termsUrl = store.getString("TermsURL");

  const DataBase* texts = gameObject().getComponent<DataBase>();
  if (!texts) {
    engine::log().error("consent screen: no text table beside it; the labels stay empty");
    return;
  }
  const auto fill = [texts](engine::Text* label, std::string_view key) {
    if (!label) return;
    const std::optional<std::string_view> text = texts->getInGameText(key);
    // A key missing from the table empties the label instead of leaving its earlier text.
    label->text = text ? std::string(*text) : std::string();
  };
  fill(titleInfoTxt.get(), "PPTC_title");
  fill(subTitlePolicyAndTermsTxt.get(), "PPTC_subTitle");
  fill(labelPolicyButtonsTxt.get(), "PPTC_policyButton");
  fill(labelTermsButtonsTxt.get(), "PPTC_termsButton");
  fill(labelAgeTxt.get(), "PPTC_ageQuestion");
  fill(labelRangeAge15Txt.get(), "PPTC_age15");
  fill(labelRangeAge16Txt.get(), "PPTC_age16");
  fill(labelAcceptTxt.get(), "PPTC_accept");
  fill(labelPlayButtonsTxt.get(), "PPTC_play");
  fill(labelPlayButtonsTxt2.get(), "PPTC_play");
}

void PrivacityScript::evaluateToggle() {
  // An absent toggle counts as off.
  const bool accept = AceptPolitc && AceptPolitc->isOn();
  const bool young = ageFifteen && ageFifteen->isOn();
  const bool adult = ageSixteen && ageSixteen->isOn();
  const bool play = accept && (young || adult);
  // Accepting with both ages on gives play true but consent false, as the younger choice wins;
  // accepting with only ageSixteen on gives true for both.
  const bool consent = accept && !young && adult;
  engine::GameObject* playObject = playEnable.get();
  if (engine::Button* button = playObject ? playObject->getComponent<engine::Button>() : nullptr)
    button->interactable = play;
  if (engine::GameObject* cover = playDisable.get()) cover->setActive(!play);
  // Written on every evaluation, so taking back a tick also turns an earlier 1 into 0.
  engine::prefs().setInt("allowDataCollection", consent ? 1 : 0);
  engine::log().info(consent ? "Enabling data collection" : "Disabling data collection");
}

void PrivacityScript::playGame() {
  if (playing_) return;
  // Nothing sets this back, so one instance starts the comic at most once.
  playing_ = true;
  startCoroutine(playRoutine());
}

engine::Routine PrivacityScript::playRoutine() {
  if (goZelvo) ZelvoraSplash::showBackground(world());
  engine::prefs().setInt("PolicyShown", 1);
  co_await engine::waitSeconds(1.f);
  // An additive load leaves this scene in place, which is why the screen has to switch itself off
  // afterwards.
  world().scenes().loadScene("Comic", engine::LoadSceneMode::Additive);
  gameObject().setActive(false);
}

void PrivacityScript::SendPrivacy() {
  if (privacyPolicyUrl.empty()) {
    engine::log().warn("consent screen: no privacy policy address is set (\"PrivacyPolicyURL\")");
    return;
  }
  engine::device().openURL(privacyPolicyUrl);
}

void PrivacityScript::SendTerms() {
  if (termsUrl.empty()) {
    engine::log().warn("consent screen: no terms address is set (\"TermsURL\")");
    return;
  }
  engine::device().openURL(termsUrl);
}

void PrivacityScript::ExitGame() { engine::device().quit(); }
