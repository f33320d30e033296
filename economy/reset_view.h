#pragma once
// ResetView: the developer panel of the home (development builds only; a
// shipped build never opens it and its handlers do nothing). Test actions on
// balances, level, day, lives, sound, story, rooms and a test video. The full
// reset asks first and keeps the consent answer. What belongs to the home's
// story and rooms is installed by the scene as callbacks.
#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Dropdown;
class GameObject;
class InputField;
}  // namespace engine

class ResetView : public engine::Component {
 public:
  /// Kept by the full reset: the consent answer and that it was given.
  static constexpr const char* kKeptKeys[] = {"allowDataCollection", "PolicyShown", "ComicShown"};

  engine::Ref<engine::InputField> starsInput, coinsInput, levelsInput, dayInput, timeInput;
  engine::Ref<engine::Dropdown> roomVersionsDropdown;
  engine::Ref<engine::GameObject> notMusic, notSounds;
  engine::Ref<engine::GameObject> confirmReset;  ///< the "are you sure" panel of the full reset

  /// The home's parts (silent when unset).
  std::function<void(int)> addStars, addCoins, updateDay, unlockRoom;
  std::function<void()> deleteStars, unlockProps, showID, refreshHeader, resetStory;
  /// A test photo moment of room 1.
  std::function<void()> takePhoto;

  /// A whole number typed in a field; none for an empty or other text.
  static std::optional<int> number(const engine::Ref<engine::InputField>& field);

  void start() override;
  void onEnable() override;  ///< openView

  /// The home's button click as the panel opens.
  void openView();
  /// Hides the panel; the header slides back in.
  void closeView();
  /// Asks first: shows the confirmation panel.
  void ResetGame();
  /// The confirmation: every preference but the consent answer goes, the
  /// story is rewritten, the scene reloads.
  void ConfirmResetGame();
  void CancelResetGame();
  void AddStars();
  void DeleleteStars();
  void AddCoins();
  void AddLevel();
  void UpdateDay();
  void UnlockProps();
  /// Shows or hides the dialogue window's line ids.
  void ShowIDDialogue();
  void UnlockRoom();
  void EnableDisableMusic();
  void EnableDisableSounds();
  void AddOneLife();
  void SpendOneLife();
  void EnableInfiniteLives();
  void StopInfiniteLives();
  void ShowVideoAd();
  /// Closes the panel and starts a test photo of room 1.
  void TakePhoto();

 private:
  void showMarks();
  void reloadScene();
};
