// The corvalin executable: sets up the device services, the preference store
// and the assets, registers the scenes and runs the main loop.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/runner.h"
#include "engine/world.h"

namespace fs = std::filesystem;

namespace {

fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "corvalin";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/corvalin";
  return fs::temp_directory_path() / "corvalin-data";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Corvalin: a turning tower of coloured blocks"};
  std::uint64_t frames = 0;
  std::uint64_t seed = 1;
  std::string dataDir = defaultDataDir().string();
  std::string assets = CORVALIN_ASSETS_DIR;
  float step = 1.f / 60.f;
  app.add_option("--frames", frames, "frames to run (0: until the game quits)");
  app.add_option("--seed", seed, "seed of the random generator");
  app.add_option("--data-dir", dataDir, "folder of the saved progress");
  app.add_option("--assets", assets, "folder of the game's assets");
  app.add_option("--step", step, "seconds of game time per frame")->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  engine::PreferenceStore store;
  if (ec) {
    engine::log().warn("cannot create the data folder '{}' ({}); progress is kept in memory only", dataDir,
                       ec.message());
  } else {
    store.open(fs::path(dataDir) / "prefs.sqlite");
  }
  engine::setCurrentPrefs(&store);
  engine::resources().setRoot(assets);
  engine::random().seed(seed);

  engine::World world;
  engine::RunOptions options;
  options.step = step;
  options.frames = frames;
  const engine::RunSummary summary = engine::runMainLoop(world, options);

  std::cout << "corvalin: " << summary.frames << " frames, " << summary.gameSeconds << " s of game time, scene '"
            << world.scenes().activeSceneName() << "', seed " << seed << (summary.quitRequested ? ", quit" : "")
            << "\n";
  engine::setCurrentPrefs(nullptr);
  return 0;
}
