#pragma once
// RateUsSystem: asks the player to rate the game when the highest level is one
// of the milestone levels. The rate dialog keeps two marks of its own in the
// preferences: rated (never asked again) and postponed (kept away until the
// rule runs at a level off the list).
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class RateUsSystem : public engine::Component {
 public:
  static constexpr const char* kRatedKey = "rateDialogRated";
  static constexpr const char* kPostponedKey = "rateDialogPostponed";

  std::string title = "Like the game?";
  std::string message = "Please take a moment and leave your feedback!";
  std::string rateButtonTitle = "Rate";
  std::string postponeButtonTilte = "Later";
  /// The dialog: its object and its texts (any may be absent).
  engine::Ref<engine::GameObject> dialog;
  engine::Ref<engine::Text> titleText, messageText, rateText, laterText;
  float delay = 2.f;  ///< seconds before the dialog opens

  static bool milestone(int level);

  void start() override;  ///< the texts
  /// Back while the dialog shows dismisses it as "Later".
  void update() override;
  void ShowRateWindow();
  /// The dialog's buttons.
  void Rate();
  void Later();

 private:
  engine::Routine openDialog();
};
