#pragma once
// What the home view controller (shell) needs of the later home folders: the
// story and its state machine (home), the dialogue window and the room
// characters (story), the home tutorial (tutorial). Each is an interface with
// a silent default; the home scene builder installs the implementations.
#include <cstdint>

#include "shell/views.h"

/// The story's data and the home state machine.
class HomeStory {
 public:
  virtual ~HomeStory() = default;
  /// The story lines and the day's objectives are loaded.
  virtual bool storyLoaded() const { return false; }
  virtual void GetNextState(Views) {}
  /// Lives left to start a level.
  virtual bool livesAvailable() const { return true; }
};

/// The dialogue window's component.
class HomeDialogue {
 public:
  virtual ~HomeDialogue() = default;
  /// Reloads the story position and shows the current line.
  virtual void startDialogue() {}
  /// Empties and collapses the window.
  virtual void restoreView() {}
  /// The pending response line id, 0 when none.
  virtual float responseValue() const { return 0.f; }
  virtual void updateResponseDialogue(float) {}
  /// The stored response ("ResponseIdStored"), 0 when none.
  virtual float GetIDResponseStored() const { return 0.f; }
};

/// The room characters.
class HomeCharacters {
 public:
  virtual ~HomeCharacters() = default;
  virtual void AllowUserInteraction(bool) {}
  virtual void EnableOrDisableCharacters(bool) {}
  virtual void Init(bool /*thereIsNarrative*/) {}
  virtual void CelebrateAction() {}
  /// Remembers where the characters stand, before the home is left for a level.
  virtual void StoreCharactersPositions() {}
};

/// The home tutorial's overlays.
enum class TutorialType : std::int32_t { taskNew = 0, makeTask = 1, selectedProp = 2, aceptChange = 3, stars = 4, game = 5, none = 6 };
class HomeTutorial {
 public:
  virtual ~HomeTutorial() = default;
  virtual void UpdateTutorialType(TutorialType) {}
  virtual TutorialType turialType() const { return TutorialType::none; }
  virtual void SelectedTutorialInterface() {}
  virtual void CloseView() {}
  /// The accept-change overlay is shown.
  virtual bool aceptChangeShown() const { return false; }
};

/// A staged scene for a paid task's action code.
class HomeTaskActions {
 public:
  virtual ~HomeTaskActions() = default;
  /// Starts the scene of `code`; false when the code has none (nothing will report).
  virtual bool TaskActionVerification(int /*code*/) { return false; }
  virtual void UpdateTargetID(int) {}
};

/// The task list window.
class HomeTaskList {
 public:
  virtual ~HomeTaskList() = default;
  /// Closes the list after a payment; its closing reports taskView.
  virtual void CloseViewTask() {}
  /// Closes the list back to the room, as its close button does.
  virtual void CloseView() {}
};
