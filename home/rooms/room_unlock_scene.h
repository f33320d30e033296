#pragma once
// The staged scene of a paid room task (action code 23): the camera goes to
// the next locked room, the room opens and its index is stored, and the home
// goes on. It answers no other code, so the home's other paid tasks go on at
// once as before.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "shell/home_services.h"

class CameraControl;
class RoomManager;
class StateMachineGame;
class UIController;

class RoomUnlockScene : public engine::Component, public HomeTaskActions {
 public:
  static constexpr int kUnlockRoomCode = 23;

  engine::Ref<RoomManager> roomManager;
  engine::Ref<CameraControl> cameraControl;
  engine::Ref<StateMachineGame> stateMachine;
  engine::Ref<UIController> uiController;

  bool TaskActionVerification(int code) override;
  bool running() const { return running_; }

 private:
  engine::Routine unlockRoom();
  bool running_ = false;
};
