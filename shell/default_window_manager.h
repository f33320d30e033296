#pragma once
// DefaultWindowManager: the home's header on the default view. It shows the
// lives (count, countdown to the next life, the full label or the infinite
// lives icon), coins, stars and the highest level, slides its bars and its Play
// and Task buttons in and out as windows open over it, offers the gift video
// and routes its buttons to the lives window, settings, the task list and the
// level-start window.
//
// The countdown never keeps a count of its own: when it reaches zero the
// lives are counted again through the lives system, which owns the stored
// count and the regeneration clock.
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class HintsManager;
class UIController;

class DefaultWindowManager : public engine::Component {
 public:
  engine::Ref<engine::Text> livesText;    ///< countdown to the next life or to the end of infinite lives
  engine::Ref<engine::Text> timerLives;   ///< the full label
  engine::Ref<engine::Text> currentLives;
  engine::Ref<engine::Image> infinityIcon;
  engine::Ref<engine::Text> currentStars, currentCoins, currentLevelGame;
  engine::Ref<engine::Button> livesBar, coinsBar, starsBar, settingsButton, playButton, taskButton;
  engine::Ref<engine::GameObject> addlives, addCoins, giftButton, taskNotification, increaseButton, decreaseButton;
  /// Shown and hidden positions (markers beside the bars, so their local
  /// positions are comparable).
  engine::Ref<engine::GameObject> livesEndPos, coinsEndPos, starsEndPos, settingsEndPos, giftEndPosition;
  engine::Ref<engine::GameObject> livesInit, coinsInit, starsInit, settingsInit, giftinitPosition;
  engine::Ref<engine::GameObject> playPosition, taskPosition, playButtonInitPosition, taskButtonInitPosition;
  engine::Ref<HintsManager> hints;
  engine::Ref<UIController> uiController;
  std::string fullLives;
  int countSeconds = 0;
  bool stopLifeTimer = false;
  /// Raised when a redraw finds more lives, or more coins, than the header
  /// showed last (a refill, a gift, a life regained at home); the scene plays
  /// the pickups on them.
  engine::Event<> onLivesGained, onCoinsGained;

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onApplicationPause(bool paused) override;

  void ShowHeader();
  void HideHeader();
  void ShowTask_Play();
  void HideTask_Play();
  void EnableBarButtons();
  void DisableHeaderButtons();
  void ShowOnlyCoins();
  void RestoreCoinsBar();
  void UpdateLivesInformation();
  void RunLivesTimer(int seconds);
  void UpdatelevelText();
  void levelInformation();
  void updateStartLabel();
  void updateStartAfterSell(int price);
  void updateTexts();
  void updateCoinsAfterUpdateValue();
  /// Gives the gift codes' grants this header's coin refresh.
  void bindGiftCodes();
  void UpdateNotification();
  void EnableIncreaseDecreaseButtons();
  /// The gift-video rule; true when it showed the button.
  bool giftVideoRule();

  // Button handlers.
  void OpenPlayGameView();
  void OpenTask();
  void OpenLivesView();
  void openSettingsView();
  void AddLives();
  void ActiveVideo();
  void addLevel();
  void removeLevel();
  void CloseView();

  /// Seconds as "mm:ss" below an hour, else "hh:mm" (whole days dropped).
  static std::string countdownText(int seconds);

 private:
  engine::Routine livesTimer(int seconds);
  engine::Routine countStarsAfterSell(int price);
  engine::Routine countCoins();
  UIController* ui() const;
  /// Draws the lives bar; the seconds left to count down, 0 for none.
  int showLives();
  void stopRoutines();

  /// Raises the event when `now` is above the count shown last, then keeps it.
  static void noteCount(int now, int& shown, engine::Event<>& gained);

  engine::RoutineHandle timer_;
  int shownLives_ = -1;  ///< none shown yet
  int shownCoins_ = -1;
};
