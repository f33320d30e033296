#pragma once
// ScreenShoot: the level camera's screen grab for the level's share. Taking
// it shows the share overlay, hides what should not be in the picture, plays
// the shutter and grabs the frame once it is drawn (one column short of the
// screen); sharing shares that grab and keeps it as "shared img.png". It is
// the level's screen grab for the game controller while it lives.
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "level/game_services.h"

namespace engine {
class GameObject;
}

class ScreenShoot : public engine::Component, public services::LevelScreenshot {
 public:
  int width = 0, height = 0;  ///< the screen when the component was made
  bool grab = false;          ///< a grab waits for the frame to be drawn
  services::Picture Sceenshot;
  std::vector<engine::Ref<engine::GameObject>> enableItems;   ///< shown for the grab
  std::vector<engine::Ref<engine::GameObject>> disableItems;  ///< hidden for the grab

  void awake() override;
  void onDestroy() override;
  void TakeScreenshot() override;
  void ShareScreenshot() override;

 private:
  engine::Routine grabFrame();
};
