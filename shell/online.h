#pragma once
// Whether the game may use the network now: the device reports reachability
// and the online check answers. The check runs in the background and this
// only reads its last answer, so no caller ever waits on the network.
#include "engine/device.h"
#include "level/game_services.h"

namespace shell {

inline bool internetAvailable() {
  if (!engine::device().networkReachable()) return false;
  return services::onlineCheck().hasConnection();
}

}  // namespace shell
