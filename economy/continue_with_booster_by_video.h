#pragma once
// ContinueWithBoosterByVideo: beside the level's replay window, offers to
// replay with a free booster for a rewarded video: the moves booster with two
// lives left, the combos booster with three. The replay starts whatever the
// video's outcome, and a video that cannot be shown starts it at once.
#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class ContinueWithBoosterByVideo : public engine::Component {
 public:
  engine::Ref<engine::GameObject> buttonPlay, buttonPlayVideo;
  engine::Ref<engine::Image> booster1Image, booster2Image;  ///< combos, moves

  void onEnable() override;  ///< ShowPlayBoosterByVideo
  void ShowPlayBoosterByVideo();
  void playByVideo();
  void giveReward();
  void repeatLevel();

 private:
  bool asked_ = false;  ///< a video was asked for since the window opened
};
