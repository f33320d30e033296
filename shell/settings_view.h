#pragma once
// The home's settings window (`settingsView`, view 6) and the player-name
// window (`userNameView`, view 9). Settings switch sound, music, notices and
// the language, open the name window, the rate page, the gift-code entry, the
// exit dialog and, in development builds only, the developer panel. The name
// is cleaned of markup and capped before it is stored (it fills the "(user)"
// marks of rich-text dialogue).
#include <functional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"
#include "shell/user_name.h"

class UIController;
class userNameView;

namespace shell {
/// The development builds carry the developer panel and the full reset.
#ifdef NDEBUG
inline constexpr bool kDevelopmentBuild = false;
#else
inline constexpr bool kDevelopmentBuild = true;
#endif
}  // namespace shell

class settingsView : public engine::Component {
 public:
  /// Presses of the hidden control that open the developer panel.
  static constexpr int kResetViewPresses = 7;

  engine::Ref<engine::Text> titleView, editProfile_normal, Rate, notifications_normal, suggestion, languajesText,
      codePromoTitleText;
  engine::Ref<engine::Text> notAvailableFunction;
  engine::Color notAvailableFunctionColor = engine::Color::white;
  engine::Ref<engine::GameObject> DisableSound, PressSoundStatus, DisableMusic, PressMusicStatus;
  engine::Ref<engine::Toggle> notificationToggle;
  engine::Ref<engine::Button> profileButton;
  engine::Ref<engine::GameObject> btnDisableEditProfile, btnEnableGameServices, btnDisableGameServices;
  engine::Ref<engine::Toggle> englishButton, spanishButton;
  engine::Ref<engine::GameObject> CodePromo, inputObject, lockPanel, exitButton;
  engine::Ref<engine::InputField> inputCode;
  engine::Ref<engine::Button> checkButton;
  engine::Ref<engine::Text> notificationText;
  engine::Ref<engine::Image> panel;
  engine::Ref<engine::GameObject> window, closeButton;
  int countOpenResetView = 0;
  engine::Ref<UIController> uiController;
  engine::Ref<userNameView> nameView;
  engine::Ref<engine::GameObject> resetView;  ///< the developer panel
  /// The local notices' switch (installed by the scene; silent without it).
  std::function<bool()> notificationsActive;
  std::function<void(bool)> setNotificationsActive;

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  void EnableDisableSounds();
  void EnableDisableMusic();
  void activeNotifications();
  /// 0 English, any other number Spanish; reloads the home in that language.
  void UpdateLanguaje(int language);
  void editProfileView();
  void rateUSView();
  void GameCenter();
  void redeemCode();
  void exitGame();
  void OpenResetView();
  void CloseView(bool profile);
  /// The gift-code manager's outcome.
  void StatusRedeem(bool isSucess);
  bool closing() const { return closing_; }

 private:
  void showMarks();
  void showCodePanel();
  bool takeBack();
  void notAvailable();
  engine::Routine closeRoutine(bool profile);
  engine::Routine fadeNotice();
  bool closing_ = false;
  engine::RoutineHandle notice_;
};

class userNameView : public engine::Component {
 public:
  engine::Ref<engine::InputField> username;
  engine::Ref<engine::Button> saveButton;
  engine::Ref<engine::Text> titleNameView, placeHolderInput;
  engine::Ref<engine::Image> panel;
  engine::Ref<engine::GameObject> window, closeButton;
  engine::Ref<UIController> uiController;
  bool isEditionName = false;  ///< opened from the settings to edit the name

  void start() override;
  void onEnable() override;
  void update() override;

  void SetNameUser();
  void ChangeValue();
  void DoneUpdateName();
  void CloseView();

 private:
  engine::Routine closeRoutine();
  bool closing_ = false;
};
