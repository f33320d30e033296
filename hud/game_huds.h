#pragma once
// GameHuds, the level HUD: the references to every HUD widget and level window,
// the HUD's own counters, and the stack of close actions that the Back key
// unwinds (`windowStackCloseFunctions`). Other parts reach it through the camera
// rig (`CameraControll::gameHuds`) and read and write its fields directly.
//
// The operations are split by theme:
//   game_huds.cpp          set-up, window stack, pause, home, repeat, goal
//                          panels, moves punch, health flash, coin bar
//   game_huds_offers.cpp   the extra-move offer and the power-up purchase window
//   game_huds_powerups.cpp the five in-level power-up buttons, the free
//                          power-ups of the level start, the special-power row
//   game_huds_end.cpp      the win blast, win, loss and endless windows, share
//                          bonus, star slots, reward counter
//
// A widget is shown or hidden through its object's active flag; a button group
// of the level-end window is shown by scaling it to 1 and hidden by scaling it
// to 0. Times are seconds of game time.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

class CameraControll;
class TigerControl;
class TigerHudControl;
class HintsManager;
class PlayGameView;
class BoosterStore;
class WindowAnimation;
class UnlimitedPowerUpController;
class SoundControl;
class GameControl;
class TowerControll;
class DataBase;

/// One close action of the window stack: an operation on an object. Two
/// actions are equal when they name the same operation on the same object.
struct WindowCloseAction {
  engine::Ref<engine::Component> target;
  void (*method)(engine::Component&) = nullptr;

  bool operator==(const WindowCloseAction& o) const { return target == o.target && method == o.method; }
  /// Runs the operation; nothing once the object is gone.
  void operator()() const {
    if (engine::Component* c = target.get(); c && method) method(*c);
  }
};

/// The close action `M` of `object`, e.g. closeAction<GameHuds, &GameHuds::cancelExtraMoves>(huds).
template <class T, void (T::*M)()>
WindowCloseAction closeAction(T& object) {
  return WindowCloseAction{engine::Ref<engine::Component>(&object),
                           [](engine::Component& c) { (static_cast<T&>(c).*M)(); }};
}

class GameHuds : public engine::Component {
 public:
  template <class T>
  using Ref = engine::Ref<T>;
  using Obj = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::Text>;
  using ImageRef = engine::Ref<engine::Image>;
  using ButtonRef = engine::Ref<engine::Button>;

  /// The HUD of the running level (through the controller's camera rig), else
  /// the first one in the scene; null without a level HUD.
  static GameHuds* current();

  // ================================ fields, in declaration order ================================

  Ref<engine::Slider> healthSlider;  ///< tower health bar
  TextRef timeText;                  ///< the moves counter's number
  ImageRef infinite;                 ///< unlimited-moves sign
  Obj rewardHintHud;
  TextRef rewardHintHudLabel;
  ImageRef rewardHintHudImage;
  TextRef rewardHintHudTitle;
  Obj rewardHintWindow;  ///< reward panel that replaces the goal panel
  TextRef movesText;     ///< caption of the moves counter; target of move particles
  ImageRef healthDrain;  ///< flash over the health bar
  bool healthDrainSpark = false;
  Ref<engine::Toggle> soundButton;
  Ref<TigerControl> tigerControl;
  Ref<TigerHudControl> tigerHudControl;
  float introConditionTime = 0.75f;  ///< wait of the level start after the goals window shrinks
  ButtonRef slowButton, pushButton, swapButton, chainButton, freezeButton, reverseButton;
  ButtonRef blockPUButton, rowPUButton, colPUButton, areaPUButton, colorPUButton;
  TextRef blockPUText, rowPUText, colPUText, areaPUText, colorPUText;
  Obj blockPUSeection, rowPUSeection, colPUSeection, areaPUSeection, colorPUSeection;
  ImageRef blockPUSeectionFB, rowPUSeectionFB, colPUSeectionFB, areaPUSeectionFB, colorPUSeectionFB;
  Obj PUWindowH, statsWindowH, PUWindowV;
  std::vector<Obj> locks;
  std::array<TextRef, 5> freeText, freeTimer;  ///< by power-up, block to colour
  TextRef titleText;
  ImageRef mainCharImageText, mainCharImageTextENG;
  TextRef statusText;
  TextRef starsText, charsText, winersText, wavesText;
  ImageRef iconWaves;
  TextRef messageText;
  TextRef map, replay, next, next2, shareFB, claim, claim2, doubleReward, rewardText;  ///< next, next2 optional
  Obj fbOptions, claimOptions, claimDoubleOptions;
  Obj EndlessRewardImg;
  Ref<engine::Slider> starSliderBar;
  ImageRef starSlider1, starSlider2, starSlider3;
  Obj starFX;  ///< the star pickup that flies to a slot
  Obj victoryPanel;
  Obj alphaBackground;
  Obj pauseWindow;  ///< also the level-end window
  ButtonRef unpauseButon, repeatButon, exitButon, closeButon;
  bool paused = false;
  Obj winConditionsZone;
  TextRef objectivesLabel, objectivesTempLabel;
  Obj initialWindowConditions;  ///< goals intro window of the level start
  Ref<HintsManager> initialContionManager;  ///< goal panel of the intro and pause windows
  Obj initialConditionPosition;
  Ref<HintsManager> mainContionManager;  ///< goal panel of the HUD
  Ref<HintsManager> introContionManager;
  float delayForUpdate = 0.25f;  ///< before the HUD counts a flight that lands
  /// The level tutorial's object; its component comes with the tutorials.
  Obj gameTutorial;
  Obj dragLeft, dragRight;

  // --- the extra-move offer -----------------------------------------------------------------
  Obj moreMovesWindow;
  TextRef actualCoinsLabel, noMoreMovesLabel, addFiveMovesLabel, keepPlayingLavel, keepPlayingLavelVideo;
  TextRef newMovesCost, firstMovesCost, videoLabel;
  int actualMovesCost = 0;  ///< coins of the current offer
  Obj addMovesButton, addMovesCloseButton, addMovesFreeButton;
  TextRef addMovesFreeText;
  Obj addMovesByVideoPanel;
  Obj plusFive, plusChance;  ///< optional
  Obj PowSystem;  ///< the booster machine animation

  // --- the power-up purchase and description windows ------------------------------------------
  Obj morePUPWindow;
  TextRef actualCoinsPULabel;
  ImageRef powerUpImage;
  TextRef puTitle, puDescription;  ///< puTitle optional
  TextRef buyLabel, buyLabelOne, newPUCost, newPUCostOne;
  int idPUPBuy = 1;  ///< the power-up on sale, 1 to 5
  int actualPUCost = 0, actualPUCostOne = 0;
  TextRef puTitle2, puDescription2;  ///< puDescription2 optional
  Obj powerUpDescriptionWindow;
  ImageRef powerUpImage2;
  Obj powerUpDescriptionWindowInPosition, powerUpDescriptionWindowEscapePosition;

  Ref<UnlimitedPowerUpController> infinitePowerUps;  ///< the reward circle of the level start
  Obj moreBoostersWindow;
  Ref<PlayGameView> newReplayWindow;  ///< optional
  Ref<BoosterStore> newMoreBoostersWindow;
  Obj globalCoinsBar;
  TextRef actualPoints;  ///< points label
  ButtonRef pauseButton;
  bool hitCoolDown = true;  ///< the moves counter may punch again
  Ref<WindowAnimation> floatMenu;
  Obj xMusic, xSound;
  Obj gameLogo;
  Obj sharePlus;
  int baseMoves = 0;  ///< moves of the level at its start
  ImageRef shield;    ///< shown while the shield booster is armed
  int rewardCounter = 0;  ///< rewards opened in the level
  Obj skipButton;
  TextRef tapToSkipTxt;
  float openCloseWindowVolumen = 0.5f;
  bool rewardAnimCoolDown = true;
  int goldTransfer = 0, goldCounter = 0, lastGoldCounter = 0;
  int starCounter = 0;
  int goldTMP = 0;
  /// Close actions of the open level windows, newest last.
  std::vector<WindowCloseAction> windowStackCloseFunctions;
  static constexpr std::size_t kStackedWindows = 8;

  // ================================ engine hooks ================================

  void start() override;  ///< the first frame's set-up
  void onDestroy() override;

  // ============================ set-up, stack, pause, home ============================

  glm::vec3 winConditionsPosition() const;
  glm::vec3 movesPosition() const;
  void setConditions();
  void windowConditionEnter();
  void windowConditionOut();
  void disableMovesLabel();
  void hitMoves();
  void healthDrainSparks();
  /// A closing window takes its own close action off the stack (the first
  /// entry equal to it), wherever it stands: a window that closes while
  /// another opened over it leaves that one's entry for the Back key.
  void clearLastWindowOnStack(const WindowCloseAction& own);
  void closeNextWindowOnStack();
  void onPause();
  void onContinue();
  void onOpenFloatMenu();
  void onCloseFloatMenu();
  void onSoundFloatMenu();
  void onMusicFloatMenu();
  void onSound();
  void onHome();
  void onRepeat();
  void openReplayWindow();
  void onRepeatLevel();
  void showAchivementDescriptionWindow(int /*achivementID*/) {}
  void closeBoosterStore();
  void ShowGlobalCoinBar();
  void HideGlobalCoinBar();
  void disableBackWindow();
  void initWindows();
  void playSoundCoins();
  void onZoom();
  void onTMP();
  void onPrintMatrix();
  void goVertical() {}
  void hideMainCharacter() {}
  void showVideoOption();
  void hideVideoOption();
  /// The video option rule of the extra-move offer.
  bool videoOptionAllowed() const;
  /// The price scale rule: writes the extra-move prices in force; true for the paid scale.
  bool choosePriceScale();

  // ===================================== offers =====================================

  void requestExtraMoves();
  void addExtraMoves();
  void cancelExtraMoves();
  void hideRequestExtraMoves();
  void requestExtraPUPDelayed(std::string_view pupSprite, int pupID);
  /// As above, with the picture the image shows (a button's): nothing is copied.
  void requestExtraPUPDelayed(engine::Image& picture, int pupID);
  void requestExtraPUP(std::string_view pupSprite, int pupID);
  void addExtraPUP();
  void addExtraPUPOne();
  void cancelExtraPUP();
  void hideRequestExtraPUP();
  void setPUCost(int idPU);
  /// Room in the purchase and description windows' texts for the longest offer and in
  /// their pictures for the longest button picture, so a later opening makes no heap block.
  void reservePurchaseWindow();
  void addThreePowerUps(int idPU, int num);
  void forceThreePowerUps(int idPU);

  // ================================= power-up buttons =================================

  void onBlockPU();
  void onRowPU();
  void onColPU();
  void onAreaPU();
  void onColorPU();
  void resetPU();
  void showPowerUpDescriptionWindow(std::string_view pupSprite, int pupID);
  void hidePowerUpDescriptionWindow();
  void forceShowPanels();
  void disablePowerUps();
  void showInfinitePUs();
  void onFreeze();
  void onReverse();
  void onSlow();
  void onSwap();
  void onChain();
  void onPush();
  void onSkip();
  void hidePush();

  // =============================== win, loss, endless ===============================

  void doQuenlor();
  void disablePUPanel();
  void disablePUPanels();
  void showReward();
  void skipEnding();
  void showTapToSkipEnding();
  void onWin();
  void onLoose();
  void showBbomb();
  void showPool8();
  void showVoodieBallon();
  void showVoodies();
  void showBrokenHart();
  void endlessWindowSetUp();
  void enableSharePlus();
  void fillStars();
  void enableStarFX();
  void disableStarFX();
  void updateRewardCounter();
  void addReward();
  void onShare();
  void getDoubleReward();
  void ShowAd();
  /// Coins += `lastGoldCounter`, counted up on the label; the video reward calls it.
  void doubleEndlessCoins();
  void calcGoldCoins();
  void showMainCharacter();
  void onWining();
  /// The double reward was asked for (`getDoubleReward`).
  bool doubleRewardRequested() const { return doubleRewardRequested_; }
  /// Binds the double reward to the next rewarded video: its reward event
  /// doubles the endless coins, also when it is told shortly after the video
  /// closed; a failed video, or one closed unrewarded, grants nothing.
  void listenForVideoReward();

 private:
  GameControl* controller() const;
  CameraControll* rig() const;
  TowerControll* tower() const;
  DataBase* levelData() const;
  SoundControl* sound() const;
  std::string inGameText(std::string_view key) const;
  void playWindowSound(bool open) const;
  void openLevelWindow(engine::GameObject* window) const;
  void closeLevelWindow(engine::GameObject* window) const;
  void refreshCoins();

  void onPowerUpButton(int index);
  void lightStar(engine::Image* slot) const;

  engine::Routine windowPlacementRoutine();
  engine::Routine stopTime();
  engine::Routine healthDrainRoutine();
  engine::Routine requestExtraPUPRoutine(std::string pupSprite, engine::Ref<engine::Image> picture, int pupID);
  engine::Routine infinitePUsRoutine();
  engine::Routine doQuenlorRoutine();
  engine::Routine onWinRoutine();
  engine::Routine waitForWindow(float t);
  engine::Routine goldCountUp();
  engine::Routine doubleCountUp(int amount);
  engine::Routine endlessExitRoutine();

  void stopListeningForVideoReward();
  /// Pays `price` for `count` of the purchase window's power-up.
  void buyPowerUps(int price, int count);
  engine::Routine lateVideoRewardRoutine();

  bool doubleRewardRequested_ = false;
  /// The extra-move offer and the purchase window take one answer per opening.
  bool movesOfferOpen_ = false;
  bool purchaseOpen_ = false;
  std::array<int, 3> videoRewardSubscriptions_{};
  engine::RoutineHandle lateVideoReward_;
};
