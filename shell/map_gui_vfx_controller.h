#pragma once
// MapGUIVFXController: the home's heart and coin pickups, played by the
// scene's events (lives or coins gained at home). The heart flies to the lives
// bar; a leading coin flies to the coins bar and `coinAmount` - 1 followers
// leave behind it, 0.5 / `coinAmount` s apart, the last with its trail and
// shards. What a pickup does on arrival is the pickup's own.
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class GameObject;
struct Template;
}  // namespace engine
class CurveAnimation;
class PickupHeartAnimation;

class MapGUIVFXController : public engine::Component {
 public:
  engine::Ref<PickupHeartAnimation> heartGO;
  engine::Ref<CurveAnimation> coinPrefab;       ///< the leading coin
  const engine::Template* coinFollower = nullptr;  ///< makes one follower coin
  /// Where the coins fly to (the object itself: a destination pulse added to
  /// it removes itself after each pulse).
  engine::Ref<engine::GameObject> coinFinalPos;
  int coinAmount = 15;
  std::vector<engine::Ref<CurveAnimation>> coins;  ///< the followers of the last run

  void SpawnHeart();
  void ActivateCoin();
  void TravelCoinsTest();

 private:
  engine::Routine followers(int n);
};
