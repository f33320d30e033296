#pragma once
// NotificationTaskBehaviour: the new-task notice. When a story line unlocks a
// task the card slides in with the title "New_Task", the task's name and an
// icon, stays a moment and slides out (about 2.25 s on screen).
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class NotificationTaskBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Text> nameTask, titleTexts;
  engine::Ref<engine::Image> imageTask;  ///< the task's picture
  engine::Ref<engine::GameObject> viewTask;  ///< the notice's root, hidden at the end
  /// The card that slides; the notice's own object when unset.
  engine::Ref<engine::GameObject> panelTask;
  int typeTarget = 0;

  /// Seconds on screen: 0.5 in, 1.3 still, 0.45 out.
  static constexpr float kOnScreen = 2.25f;
  /// The hide chime's moment, seconds after the notice shows.
  static constexpr float kHideChime = 1.8f;

  void setData(int propID, const std::string& name, int type);
  void setIconTask(int propId);
  void UpdatetextView();
  /// The chime by type: (clip, volume).
  static std::pair<const char*, float> chime(int typeTarget);

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  engine::Routine animationStart();
  engine::Transform* card() const;
  bool done_ = false;
  bool haveRest_ = false;
  float restX_ = 0.f;  ///< the card's resting local x, read the first time it shows
};
