/*
 * Plays the opening of the next locked room as a coroutine. A true answer from
 * TaskActionVerification promises that unlockRoom will later report defaultView to the state
 * machine; on false the caller goes on by itself.
 */
#include "home/rooms/room_unlock_scene.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "home/home_camera.h"
#include "home/rooms/room_manager.h"
#include "home/state_machine_game.h"
#include "shell/ui_controller.h"

bool RoomUnlockScene::TaskActionVerification(int code) {
  if (code != kUnlockRoomCode) return false;
  if (running_) {
    engine::log().info("rooms: a room is opening already; the second request goes on at once");
    return false;
  }
  startCoroutine(unlockRoom());
  return true;
}

engine::Routine RoomUnlockScene::unlockRoom() {
  running_ = true;
  UIController* ui = uiController.get();
  HomeCharacters* characters = ui ? ui->characters() : nullptr;
  if (characters) characters->AllowUserInteraction(false);
  RoomManager* rooms = roomManager.get();
  // Without a manager this is an empty list of the same type, so that case ends like having no
  // room left.
  const auto helpers = rooms ? rooms->GetNpcHelpersNewRoomToUnlock() : decltype(rooms->GetNpcHelpersNewRoomToUnlock()){};
  CameraControl* camera = cameraControl.get();
  // Every room open already: nothing to show, the home goes on.
  if (!helpers.empty() && helpers.front() && camera) {
    bool arrived = false;
    camera->CenterCamera(glm::vec2(helpers.front()->transform().position()) + glm::vec2(1.f, 1.5f),
                         [&arrived] { arrived = true; });
    // Waits at most 3 seconds of summed frame time for the camera's callback; after that the room
    // opens anyway, so the home is not held up.
    for (float waited = 0.f; !arrived && waited < 3.f; waited += world().deltaTime()) co_await engine::nextFrame();
    rooms->UnlockNewRoom();
    co_await engine::waitSeconds(1.2f);
  }
  if (characters) characters->AllowUserInteraction(true);
  if (camera) camera->RestartCameraSize();
  // Cleared before the report, so nothing run from GetNextState still finds the scene running.
  running_ = false;
  if (StateMachineGame* m = stateMachine.get()) m->GetNextState(Views::defaultView);
}
