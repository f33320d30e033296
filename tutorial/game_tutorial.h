#pragma once
// GameTutorial, the level tutorial on "UI_WI_AN_GameTutorial": the step
// script of the tutorial levels (tutorial_script.h), the cell highlights, the
// tower mask with its camera hold, the mascot's dialog window, the 2D and 3D
// pointing hands, the drag hint, the avatar with its HUD marks and
// explanations, and the lock of the in-level power-up buttons.
//
// The level reaches it through `LevelTutorial` (level/level_tutorial.h),
// which `GameTutorialLink` on the same object implements.
//
// A hand that stops is parked at (0, 1, 0) and hidden; the beats and the drag
// sweep, the enlarged cells and the hands of a step end when the next step
// runs or the script ends. The script advances at most once per frame.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "level/level_tutorial.h"
#include "tables/text_table.h"
#include "tutorial/tutorial_script.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class Block;
class GameControl;
class GameHuds;
class TowerControll;

class GameTutorial : public engine::Component {
 public:
  using Obj = engine::Ref<engine::GameObject>;

  GameTutorial();

  // ================================ fields, in declaration order ================================

  Obj hand;    ///< the 2D hand on the HUD layer
  Obj hand3d;  ///< the 3D hand in the tower's world; may be absent
  engine::Ref<engine::Image> handPointLeft, handPointRight;
  int tutorialIndex = 0;  ///< the step the next advance runs; 1 from the first frame
  int tutorialLevel = 0;  ///< the level played, taken on the first frame
  Obj towerMask;
  Obj staminaLevel, healthLevel, coinCounter;
  bool showCoinCounter = false;
  Obj timeCounter;
  bool showTimeCounter = false, showPortrait = false;
  Obj freezeButton, reverseButton, pushButton, slowButton, swapButton, chainButton;
  Obj conditions;  ///< the HUD's goals panel
  bool busy = false;  ///< an avatar sequence holds the avatar
  Obj avatar, dialogBack;
  engine::Ref<engine::Text> dialog;  ///< the avatar bubble's text
  bool markDrag = false;
  bool disableTutorial = false;
  bool allowAchievements = false;
  Obj dialogWindow, dialogOkButton;
  engine::Ref<engine::Text> dialogText;
  engine::Ref<engine::Text> skipText;
  /// The step dialogs by language; the level data selects Spanish or English.
  const tables::TextTable &tutorialPombleDialogESP, &tutorialPombleDialogEng, &tutorialPombleDialogFR,
      &tutorialPombleDialogDE, &tutorialPombleDialogIT, &tutorialPombleDialogPR, &tutorialPombleDialogZH,
      &tutorialPombleDialogHI, &tutorialPombleDialogJAP, &tutorialPombleDialogCOR, &tutorialPombleDialogRU;
  bool helpDrag = false;

  // ================================ engine hooks ================================

  void start() override;

  // ================================ the step model ================================

  void showTutorialDefend();
  void onDialogWindowOk();
  void disableTutorialDragDefend();
  void waitForTutorial(float timeToWait);
  void disablePowerUps();

  // ================================ the cell highlights ================================

  void tutorialDefend(int tIndex);

  // ================================ mask, hands, dialog ================================

  void masckTower();
  void unMasckTower();
  void showDialogWindow(bool buttonOK, std::string_view textToShow);
  void hideDialogWindow();
  void cleanTutorialDefend();
  void tutorialMarkBlock(const glm::vec3& positionB);
  void tutorialUnMarkBlock(const glm::vec3& position);
  void stopHand3d();
  void stopHand();
  void pointToLeft(engine::GameObject& target);
  void pointToRight(engine::GameObject& target);
  void pointToRightDisplacementY(engine::GameObject& target, float dispY);
  void beatCoroutine();
  void beatCoroutine3d();
  void markDragTowerCoroutine(float waitTime);

  // ================================ avatar, marks, explanations ================================

  void showAvatarOnRight(std::string_view dialogKey, float delay);
  void showAvatarOnLeft(std::string_view dialogKey, float delay);
  void hideAvatarOnRight();
  void hideAvatarOnLeft();
  void changeDialog(std::string_view dialogKey);

  void tutorialMarkPowerUp();
  void tutorialCleanPowerUp(std::string_view key);
  void tutorialMarkHealth();
  void tutorialMarkCoinCounter();
  void tutorialMarkPortrait(engine::GameObject& portrait, bool left);
  void tutorialMarkTimeCounter();
  void tutorialCleanDragTower();
  void tutorialMarkStamina();
  void tutorialMarkDragTower();
  void markDragTower();
  void tutorialCleanSelectionPath();
  void tutorialMarkSelectionPath(const std::vector<glm::vec3>& path);
  void tutorialExplainNoNPC();
  void tutorialExplainNewNPC();
  void tutorialExplainMapTutorial();

  // ================================ what the scripted player reads ================================

  /// The cell the 3D hand points at while it shows.
  std::optional<glm::ivec2> markedCell() const;
  /// The HUD element the 2D hand points at while it shows, else null.
  engine::GameObject* pointedTarget() const { return hand_ && pointed_ ? pointed_.get() : nullptr; }
  bool dialogAsksOk() const;

  /// The frame seconds a hand beat waits first and lasts (the tests read them).
  static constexpr float kBeatDelay = 0.75f, kBeatTime = 0.5f;
  static constexpr float kSweepTime = 2.f;
  /// Seconds the rig takes to turn a marked cell to the camera.
  static constexpr float kFaceSeconds = 0.4f;

 private:
  GameControl* controller() const;
  TowerControll* tower() const;
  GameHuds* huds() const;
  bool scriptBlocked() const;
  void prepareLesson(const GameControl& gc);
  void runStep(const tutorial_script::Step& step);
  void endStep();
  void endScript();
  engine::GameObject* targetObject(tutorial_script::Target t) const;
  Block* cellBlock(glm::ivec2 cell, int level, int code) const;
  void enlarge(Block& b, bool powerUp);
  void placePieces(tutorial_script::Placement p);
  void runChoice(const tutorial_script::Choice& choice);
  void markCell(glm::ivec2 cell, int level, int code);
  void faceColumn(int column);
  void startBeat(engine::GameObject& obj);
  std::string avatarText(std::string_view key) const;
  static void show(const Obj& o, bool on);
  static void show(engine::Image* img, bool on);

  engine::Routine disablePUCoroutine();
  engine::Routine waitForTutorialCoroutine(float t);
  engine::Routine dragTowerRoutine(float waitTime);
  engine::Routine showAvatarCoroutine(std::string key, float delay, bool left);
  engine::Routine hideAvatarCoroutine(bool left);
  engine::Routine changeDialogCoroutine(std::string key);
  engine::Routine markStaminaCoroutine();
  engine::Routine markHealthCoroutine();
  engine::Routine markCounterCoroutine(Obj target, std::string key);
  engine::Routine markPortraitCoroutine(Obj portrait, bool left);
  engine::Routine markPowerUpCoroutine(Obj button, std::string key);
  engine::Routine tutorialCleanPowerUpCoroutine(std::string key);
  engine::Routine selectionPathRoutine(std::vector<glm::vec3> path);
  engine::Routine explainCoroutine(std::string first, std::string second, float delay);

  std::uint64_t lastAdvanceFrame_ = 0;
  bool advancedOnce_ = false;
  /// Blocks this step enlarged, with their cells, reset when the step ends.
  struct Enlarged {
    engine::Ref<Block> block;
    glm::ivec2 cell;
  };
  std::vector<Enlarged> enlarged_;
  std::optional<glm::ivec2> markedCell_;
  Obj pointed_;
  bool hand_ = false;
  engine::RoutineHandle dragRoutine_;
  std::vector<glm::vec3> sweepPath_;
};

/// The level's view of the tutorial, on the tutorial's object: forwards to `GameTutorial`.
class GameTutorialLink : public engine::Component, public LevelTutorial {
 public:
  engine::Ref<GameTutorial> tutorial;

  bool disableTutorial() const override;
  int tutorialIndex() const override;
  bool helpDrag() const override;
  void markDragTower() override;
  void stopHand() override;
  void tutorialMarkPowerUp() override;
  void tutorialCleanDragTower() override;
  void disableTutorialDragDefend() override;
  void tutorialMarkHealth() override;
  void showTutorialDefend() override;
  void tutorialCleanSelectionPath() override;
  void tutorialMarkCoinCounter() override;
  void tutorialCleanPowerUp(std::string_view key) override;
  void masckTower() override;
  void tutorialExplainNoNPC() override;
  void tutorialMarkPortrait(engine::GameObject& portrait, bool left) override;
  bool allowAchievements() const override;
  const tables::TextTable* pombleDialogTable(bool spanish) const override;
};
