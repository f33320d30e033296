#pragma once
// HouseAdPanel: the house advert source's full-screen panel. It covers the
// game, counts down and raises the advert service's events as a network's
// advert would: a video raises opened and started at once and, when the count
// ends, ended, rewarded and closed; its close button ends it early with closed
// only (nothing earned). An interstitial raises shown at once and closed when
// the count ends or its close button is pressed. The panel then removes itself.
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Text;
class World;
}  // namespace engine

class HouseAdPanel : public engine::Component {
 public:
  enum class Kind { RewardedVideo, Interstitial };

  /// Puts a panel over everything (kept across scene loads) and starts it.
  static HouseAdPanel& open(engine::World& world, Kind kind, std::string placement, float seconds);

  Kind kind = Kind::RewardedVideo;
  std::string placement;
  float seconds = 5.f;  ///< of unscaled time, so a slowed level does not stretch it
  engine::Ref<engine::Text> countdown;

  void start() override;
  /// The close button: ends the advert now.
  void closeEarly();
  bool finished() const { return finished_; }

 private:
  engine::Routine run();
  void finish(bool watched);

  bool finished_ = false;
};
