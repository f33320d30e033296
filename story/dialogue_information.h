#pragma once
// DialogueInformation: the dialogue window at home. Each opening shows one
// story line: the pending response when there is one, else the line at the
// story position. It reads the line's markup (the shown part before the
// at-sign, the answer line after it, the player's name for "(User)"), hands
// the line's objective to the task list and the state machine once, starts
// the line's story action by its mode, places the speaker's portrait and
// types the text; Next and Skip move the story on.
#include <array>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "home/storage/story_database.h"
#include "shell/home_services.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class ActionManager;
class DataManager;
class NPCBehaviour;
class RoomSoundControl;
class StateMachineGame;
class TaskManager;
class UIController;

class DialogueInformation : public engine::Component, public HomeDialogue {
 public:
  // Scene references; absent ones are skipped.
  engine::Ref<DataManager> dataManager;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<TaskManager> taskManager;
  engine::Ref<UIController> uiController;
  engine::Ref<ActionManager> actionManager;
  engine::Ref<engine::Text> skipButtonText, nextButtonText, dilogueTextNPC;
  engine::Ref<engine::GameObject> containerDialogue;
  engine::Ref<engine::Button> nextButton, nextPlusButton, skipButton;
  engine::Ref<NPCBehaviour> npcLeft, npcRight;
  engine::Ref<engine::GameObject> nameContainerLeft, nameContainerRight;
  engine::Ref<engine::Text> textLeftNameNPC, textRightNameNPC;
  engine::Ref<engine::GameObject> blackFrameBottom, blackFrameTop;
  engine::Ref<engine::Text> iddialogueText;
  /// Where each slot waits while the window is collapsed, and where it stands while shown (only x).
  engine::Ref<engine::GameObject> npcInitLeftPos, npcInitRightPos, npcLeftFinalPos, npcRightFinalPos;
  /// The home's sounds; the game controller's "SoundControl_Room" when unset.
  engine::Ref<RoomSoundControl> roomSounds;

  int actualNPC = 0, rigthNPc = 0;
  std::vector<DataSqlite::Dialogues>* listDialogues = nullptr;
  std::vector<DataSqlite::Dialogue_Objectives>* listObjective = nullptr;
  float responseValue_ = 0.f;
  bool haveResponse = false;
  std::array<std::string, 2> DialogueComponents;
  std::vector<std::string> parts;  ///< every part of the text split at its at-signs
  std::string textDialogue;
  bool activeOnPlay = false;
  bool updateNameUser = false;
  int actionIDValue = 0;
  bool executeAfterActionType = false;
  bool haveObjetive = false;
  bool skipActive = false;
  bool nextActionButtonPressed = false;
  /// The id of the line being shown, 0 when none.
  float shownLine = 0.f;
  /// A line the window took up: shown, or passed over by its rule (the line
  /// that starts a level, when the player owns stars).
  struct Visit {
    float line = 0.f;
    bool shown = true;
  };
  /// Every line taken up since the window was made, in order.
  const std::vector<Visit>& visits() const { return visits_; }
  /// The line that starts a level when the player owns no star (and is
  /// passed over when they own some), and the line after which the player
  /// names themself (with data consent); 0 for none.
  float lineStartsLevel = 6.f;
  float lineAsksName = 12.f;

  // Seconds of the opening before the text types, and per typed character.
  static constexpr float kTypingStart = 0.72f;
  static constexpr float kSecondsPerCharacter = 0.007f;

  // HomeDialogue
  void startDialogue() override { Start(); }
  void restoreView() override;
  float responseValue() const override { return responseValue_; }
  void updateResponseDialogue(float response) override { responseValue_ = response; }
  float GetIDResponseStored() const override;

  void Start();
  void SetInformationView();
  void InitData();
  void GetDialoguesDB();
  void UpdatetextView();
  void ConversionData();
  /// Hands a main objective of the day, not yet paid, to the task list and
  /// the state machine; false when there is none.
  bool UpdateDataObjetive(int idObjective, const std::string& taskName, float response);
  void updateActionDialogue(int action, int npc, int helperID);
  void ExecuteActionType();
  void NextAction();
  void SkipButton();
  void SkipWindowButton();
  void CleanViewToNext();
  void resetInformation();
  void StoreIDResponse(float response);
  void UpdateResponseDialogueFromStoredValue() { responseValue_ = GetIDResponseStored(); }
  /// Shows or hides the line-id label (the developer panel's).
  void ShowIDDialogue();
  /// Reports the window's end to the state machine, which moves the story on.
  void continueStory(Views view);

  // Presentation
  void SetNpc(int characterNumber, const std::string& name, int expression, int actionId);
  void ShowNarrativeText();
  /// Slides the portraits in and grows the speaker's name plate.
  void ShowNpcDialogue();
  void restoreView_2();
  void HideNpc();
  void ActiveButtonNext();
  /// The typing has ended and the Next buttons are offered.
  bool nextOffered() const;

  /// The text shown for a line: the at-sign and its response id cut off.
  static std::string shownText(const std::string& text);
  static std::string getTaskName(const std::string& text);
  /// Every blank removed, read as a decimal number; 0 when it is none.
  static float getResponse(const std::string& text);
  /// Seconds the typing of `text` lasts (tags counted).
  static float typingSeconds(const std::string& text) { return kSecondsPerCharacter * static_cast<float>(text.size()); }

 private:
  /// Next's steps after the answer's: the line's action, the name window,
  /// a level, the answer's next line, or the state machine.
  void afterNext();
  engine::Routine opening(unsigned generation, std::string text);
  void stopOpening() { ++generation_; }
  RoomSoundControl* sounds() const;
  /// Kills the opening's tweens and collapses the bars and the box at once.
  void collapse();
  /// Both slots back to their waiting places.
  void slotsToStart();
  void showNextButtons(bool on);
  void setName(bool left, const std::string& name);
  void leaveToHome();

  unsigned generation_ = 0;
  std::vector<Visit> visits_;
};
