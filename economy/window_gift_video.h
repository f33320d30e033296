#pragma once
// WindowGiftVideo: the window that presents a video's coins. The box pops in
// and opens, the coin flies to the header's coin bar, the header counts the
// new balance and the window closes itself.
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class WindowGiftVideo : public engine::Component {
 public:
  engine::Ref<engine::GameObject> titleObject;
  engine::Ref<engine::Text> titleWindow;
  engine::Ref<engine::GameObject> rewardImage;  ///< the closed box
  engine::Ref<engine::GameObject> iconReward;   ///< the coin that flies
  engine::Ref<engine::Image> shineReward;
  engine::Ref<engine::GameObject> shinesGift;
  engine::Ref<engine::Image> panelView;
  engine::Ref<engine::GameObject> coinAmount;
  engine::Ref<engine::GameObject> barPosition;  ///< the header's coin bar
  glm::vec3 coinsInitPosition{0.f};

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Routine present();
};
