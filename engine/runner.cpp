/*
 * Ticks the world until the frame limit, a quit request or a false return from the hook; a quit
 * already pending means no frame runs.
 */
#include "engine/runner.h"

#include "engine/device.h"

namespace engine {

RunSummary runMainLoop(World& world, const RunOptions& options) {
  RunSummary summary;
  while (options.frames == 0 || summary.frames < options.frames) {
    if (device().quitRequested()) break;
    world.tick(options.step);
    ++summary.frames;
    if (options.afterFrame && !options.afterFrame(world)) break;
  }
  summary.gameSeconds = world.timeAsDouble();
  summary.quitRequested = device().quitRequested();
  return summary;
}

}  // namespace engine
