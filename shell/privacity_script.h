#pragma once
// PrivacityScript: the first-run consent screen. Accepting the policy and the
// terms with the age choice 16 or older gives consent ("allowDataCollection"
// 1); 15 or younger, or both ages chosen, gives 0. Play is usable once the
// terms are accepted and an age is chosen; it stores "PolicyShown" and, 1 s
// later, adds the opening comic on top.
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

class PrivacityScript : public engine::Component {
 public:
  engine::Ref<engine::GameObject> playDisable;  ///< covers Play while it is not allowed
  engine::Ref<engine::GameObject> playEnable;   ///< the Play button
  engine::Ref<engine::Toggle> AceptPolitc;      ///< accept the privacy policy and the terms
  engine::Ref<engine::Toggle> ageFifteen;       ///< age 0 to 15
  engine::Ref<engine::Toggle> ageSixteen;       ///< age 16 or more
  engine::Ref<engine::GameObject> buttonClose;  ///< not used
  engine::Ref<engine::Text> titleInfoTxt, subTitlePolicyAndTermsTxt, labelPolicyButtonsTxt, labelTermsButtonsTxt,
      labelAgeTxt, labelRangeAge15Txt, labelRangeAge16Txt, labelAcceptTxt, labelPlayButtonsTxt, labelPlayButtonsTxt2;
  engine::Ref<engine::GameObject> goZelvo;  ///< the splash object, looked up when the screen starts

  /// Web addresses of the privacy policy and of the terms: settings of the
  /// installation ("PrivacyPolicyURL", "TermsURL"), read when the screen starts.
  std::string privacyPolicyUrl, termsUrl;

  /// Binds the toggles and the Play button.
  void awake() override;
  void start() override;

  /// The consent table: Play's interactivity, its cover and the stored consent.
  void evaluateToggle();
  /// The Play button; a second press while the first runs does nothing.
  void playGame();
  void SendPrivacy();
  void SendTerms();
  void ExitGame();

 private:
  engine::Routine playRoutine();
  bool playing_ = false;
};
