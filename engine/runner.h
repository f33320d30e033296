#pragma once
// The main loop: steps the current world at a fixed game step until a frame
// count is reached or the device asks to quit. A window backend, when there is
// one, is driven through the per-frame hook.
#include <cstdint>
#include <functional>

#include "engine/world.h"

namespace engine {

struct RunOptions {
  float step = 1.f / 60.f;     ///< seconds per frame
  std::uint64_t frames = 0;    ///< 0 = until quit
  /// Called after each frame; return false to stop.
  std::function<bool(World&)> afterFrame;
};

struct RunSummary {
  std::uint64_t frames = 0;
  double gameSeconds = 0;
  bool quitRequested = false;
};

RunSummary runMainLoop(World& world, const RunOptions& options);

}  // namespace engine
