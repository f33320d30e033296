#pragma once
// BuyLivesView: the home's lives window. It shows the lives (or the infinite
// lives icon) and the countdown to the next one, refills to five for 900 coins
// and offers a rewarded video for one life. A refill pays once per opening,
// checks the balance and the count again as it pays, and stores coins and
// lives in one batch; the countdown recounts through the lives system.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class PickupHeartAnimation;
namespace engine {
class Animator;
}

/// The heart of the lives window's effects: shown 0.2 s after it is enabled,
/// then put away toward its target 0.5 s later.
class GetLife : public engine::Component {
 public:
  engine::Ref<engine::GameObject> heart;
  engine::Ref<PickupHeartAnimation> pickupheart;
  engine::Ref<engine::Animator> animator;

  void awake() override;
  void onEnable() override;

 private:
  engine::Routine appear();
};

class BuyLivesView : public engine::Component {
 public:
  static constexpr int refillPrice = 900;

  engine::Ref<engine::Text> Title, BuyButton, AdiotionalInformation, liveInformation, videoButtonText;
  engine::Ref<engine::Text> txtTotalLives, txtRemainingTime;
  engine::Ref<engine::Image> infinityIcon;
  engine::Ref<engine::Button> BuyLivesButton, videoButton;
  engine::Ref<engine::GameObject> contentFreeLives, window, closeButton;
  engine::Ref<engine::Image> panel;
  int countSeconds = 0;
  bool stopLifeTimer = false;
  bool buyLivesButtonHasBeenPressed = false;

  void onEnable() override;
  void onDisable() override;
  void update() override;  ///< Back closes
  void onApplicationPause(bool paused) override;

  void UpdateUIInformation();
  void UpdateTextView();
  void UpdateVideoAdsButtonStatus();
  void UpdateLivesInformation();
  void buyLives();
  void WatchVideo();
  void GiveFreeLive();
  void OpenView();
  void CloseView();
  bool closing() const { return closing_; }

 private:
  int showLives();
  engine::Routine heartTimer(int seconds);
  engine::Routine refillRoutine();
  void refreshHeader(bool coins);

  engine::RoutineHandle heartTimerCoroutine, buyLivesCoroutine;
  bool closing_ = false;
  bool videoAsked_ = false;
};
