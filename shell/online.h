#pragma once
// Whether the game may use the network now: the device reports reachability
// and the online check answers. The online check (a blocking page fetch) is not
// part of this build, so a reachable device still counts as offline and no
// caller ever waits on the network.
#include "engine/device.h"
#include "engine/log.h"

namespace shell {

inline bool internetAvailable() {
  if (!engine::device().networkReachable()) return false;
  engine::log().debug("network reachable, but there is no online check: offline");
  return false;
}

}  // namespace shell
