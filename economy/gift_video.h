#pragma once
// The two home offers of a rewarded video for coins. `GiftVideoBehaviour` is
// the header's gift button: shown for a period (60 s), it counts down and
// fills a bar, and when the period ends it puts the next offer later in the
// run (10 minutes after the first period, then an hour) and hides itself; a
// re-shown button resumes its period. `VideoCardBehaviour` is the task list's
// video card: its button asks for the video once and closes the list.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

class GiftVideoBehaviour : public engine::Component {
 public:
  static constexpr const char* kItem = "giftRoom";  ///< the timed item of the period

  engine::Ref<engine::Text> timerGif;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Slider> sliderImage;
  int secodsActive = 60;
  bool stopTimer = false;
  int countSeconds = 0;
  float stepValue = 0.f;
  float valuefill = 0.f;

  void onEnable() override;
  void onDisable() override;

 private:
  engine::Routine countdown();
  void periodEnded();
};

class VideoCardBehaviour : public engine::Component {
 public:
  engine::Ref<engine::GameObject> cardVideo;
  engine::Ref<engine::Text> nameTest, textButton;

  void ScaleCard();
  void GetVideo();

 private:
  bool asked_ = false;
};
