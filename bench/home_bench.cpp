// The home: from a new world to the home ready with its story loaded (the
// state machine started and a view open), on a first start (the template
// copied) and on a later one; and the fetch of one story line's text.
// Targets on this machine: the home ready within 150 ms, a line within 0.1 ms.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "scenes/game_scenes.h"
#include "shell/ui_controller.h"

namespace {

namespace fs = std::filesystem;

fs::path benchFolder() {
  return fs::temp_directory_path() / ("corvalin-home-bench-" + std::to_string(::getpid()));
}

/// Builds a world and runs frames until the home's machine has started.
int homeReady() {
  engine::World world;
  scenes::registerGameScenes(world);
  world.scenes().loadScene("RoomTest");
  for (int frame = 1; frame <= 120; ++frame) {
    world.tick(1.f / 60.f);
    const UIController* ui = world.findObjectOfType<UIController>();
    if (ui && ui->StateMachineRunning) return frame;
  }
  return -1;
}

void BM_LaunchToHomeReady(benchmark::State& state) {
  const bool firstStart = state.range(0) != 0;
  const fs::path folder = benchFolder();
  fs::remove_all(folder);
  fs::create_directories(folder);
  DataManager::setDataFolder(folder);
  engine::device().setScreenSize(1080, 1920);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::PreferenceStore store(folder / "prefs.sqlite");
    if (firstStart) {
      store.deleteAll();
      fs::remove(folder / DataSqlite::kDatabaseFile);
    }
    engine::setCurrentPrefs(&store);
    state.ResumeTiming();
    frames = homeReady();
    state.PauseTiming();
    engine::setCurrentPrefs(nullptr);
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  if (frames < 0) state.SkipWithError("the home never got ready");
  DataManager::setDataFolder({});
  fs::remove_all(folder);
}
BENCHMARK(BM_LaunchToHomeReady)->Arg(1)->Arg(0)->ArgNames({"first"})->Unit(benchmark::kMillisecond);

void BM_StoryLineText(benchmark::State& state) {
  const fs::path folder = benchFolder();
  fs::create_directories(folder);
  DataManager::setDataFolder(folder);
  engine::PreferenceStore store;
  engine::setCurrentPrefs(&store);
  {
    DataManager data;
    data.awake();
    data.GetAllDialogues();
    const std::size_t lines = data.dialogues.size();
    std::size_t i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(data.GetDialoguesTxt(data.dialogues[i].DialogueID));
      i = (i + 1) % lines;
    }
  }
  engine::setCurrentPrefs(nullptr);
  DataManager::setDataFolder({});
  fs::remove_all(folder);
}
BENCHMARK(BM_StoryLineText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
