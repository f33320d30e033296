/*
 * Passes the question to the world's `BackKey` service, which callers share.
 */
#include "shell/window_back.h"

#include "shell/back_key.h"

namespace shell {

bool takeBackPress(engine::World& world) { return world.service<BackKey>().takePress(); }

}  // namespace shell
