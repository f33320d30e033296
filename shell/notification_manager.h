#pragma once
// Two home overlays. `NotificationManager` (view noStars, 12) tells the player
// a task costs more stars than they have and sends them to the level-start
// window. `CallView` frames a phone call or a message from a character while a
// story line plays.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class UIController;

class NotificationManager : public engine::Component {
 public:
  engine::Ref<engine::Text> titleText, ButtonText, informationText;
  engine::Ref<engine::GameObject> window, closeButton;
  engine::Ref<engine::Image> panel;
  engine::Ref<UIController> uiController;

  void onEnable() override;
  void update() override;  ///< Back while noStars is the current view
  /// "Play now": the notice and the task list close, the level button's road opens.
  void playView();
  void CloseView();

 private:
  engine::Routine closeRoutine();
  bool closing_ = false;
};

class CallView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> whiteLineL, whiteLineR;
  engine::Ref<engine::Image> backgroundLeft, backgoundRight;
  engine::Ref<engine::GameObject> MessBackLeft, MessBackRight;
  bool isLeft = true;
  int idNPC = 0;

  void onEnable() override;
  void Hideview();

 private:
  engine::Routine hide();
};
