#pragma once
// The Back key for the home windows of settings, name, notices, calendar and
// developer panel: a press is handed to one window only, so closing one window
// never lets the next one see the same press.
#include "engine/world.h"

namespace shell {

/// The Back key went down this frame and no window has taken the press yet;
/// the caller takes it.
bool takeBackPress(engine::World& world);

}  // namespace shell
