// The services' costs: a gift-code redemption round trip (worker and main
// loop), an analytics event on the frame (target: under 20 us; the file write
// is the writer thread's), and the capture of a 1080x1920 frame.
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "app/frame_capture.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "scenes/game_scenes.h"
#include "shell/services/analytics_file.h"
#include "shell/services/cloud_store.h"
#include "shell/services/code_apply_mgr.h"

namespace {

namespace fs = std::filesystem;

struct TempFolder {
  TempFolder()
      : path(fs::temp_directory_path() /
             ("corvalin-services-bench-" + std::to_string(std::random_device{}()) + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ~TempFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void BM_RedeemRoundTrip(benchmark::State& state) {
  // Declared first and so destroyed last: the folder is removed only after the manager and the
  // local store pointer are gone.
  TempFolder dir;
  engine::PreferenceStore prefs;
  engine::setCurrentPrefs(&prefs);
  auto store = std::make_shared<shell::CloudStore>(dir.path / "cloud.sqlite");
  if (!store->open() || !store->addCode({"BENCH", "", "coins", "1", "1000000000"})) state.SkipWithError("no store");
  shell::CodeApplyMgr mgr(store);
  int i = 0;
  for (auto _ : state) {
    // A fresh user each time, so that every redemption takes a use.
    state.PauseTiming();
    prefs.setString("cloudUserId", "benchuser" + std::to_string(++i));
    // One manager serves all passes, so its flag is cleared before each init(), which runs after
    // the new user id is in the prefs. This setup stays out of the timing.
    mgr.codeApplyInitialized = false;
    mgr.init();
    state.ResumeTiming();
    if (!mgr.aplicarCodigoStr("BENCH")) state.SkipWithError("refused");
    // The join waits for the worker, so verifyApplyCode() on this thread comes after the
    // redemption's background part has ended.
    mgr.join();
    mgr.verifyApplyCode();
  }
  // Each pass must add one coin to the same prefs: after 500 passes i is 500 and so must "coins"
  // be. A missing or doubled reward fails the run.
  if (prefs.getInt("coins") != i) state.SkipWithError("a redemption was lost");
  engine::setCurrentPrefs(nullptr);
}
BENCHMARK(BM_RedeemRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_AnalyticsEvent(benchmark::State& state) {
  TempFolder dir;
  shell::AnalyticsFile sink;
  if (!sink.start(dir.path / "analytics.jsonl")) state.SkipWithError("no file");
  sink.startClient();
  const std::string status = "WIN";
  for (auto _ : state) {
    sink.event("LevelStats", {{"Level", std::int64_t{25}},
                              {"MaxLevel", std::int64_t{25}},
                              {"Stars", std::int64_t{3}},
                              {"Points", std::int64_t{48210}},
                              {"MaxCombo", std::int64_t{12}},
                              {"MidCombo", std::int64_t{4}},
                              {"NumCombos", std::int64_t{9}},
                              {"SecondsPlayed", 93.4},
                              {"Status", status}});
  }
  // The flush comes after the loop, so its cost is not counted in the time per event.
  sink.flush();
}
BENCHMARK(BM_AnalyticsEvent)->Unit(benchmark::kMicrosecond);

/// The splash's first frames on a 1080x1920 screen.
struct SplashWorld {
  // The prefs are made current before the scene loads and ticks. The 30 ticks advance it by half a
  // second. On destruction the current pointer is cleared first, then the world goes, then the
  // prefs it ran with.
  SplashWorld() {
    engine::setCurrentPrefs(&prefs);
    engine::device().setScreenSize(1080, 1920);
    scenes::registerGameScenes(world);
    world.scenes().loadScene(std::string(scenes::kSplashScene));
    for (int i = 0; i < 30; ++i) world.tick(1.f / 60.f);
  }
  ~SplashWorld() { engine::setCurrentPrefs(nullptr); }
  engine::PreferenceStore prefs;
  engine::World world;
};

void BM_CaptureFrame1080x1920(benchmark::State& state) {
  SplashWorld s;
  app::FrameCaptureService capture(s.world);
  // Nothing ticks the world here, so each pass draws the same moment of the splash.
  for (auto _ : state) benchmark::DoNotOptimize(capture.draw().data());
}
BENCHMARK(BM_CaptureFrame1080x1920)->Unit(benchmark::kMillisecond);

void BM_CaptureFrameToPng1080x1920(benchmark::State& state) {
  SplashWorld s;
  TempFolder dir;
  // The same scene setup as the plain capture, so the gap between the two results shows what going
  // to a PNG file adds.
  app::FrameCaptureService capture(s.world);
  for (auto _ : state)
    if (!capture.capturePng(dir.path / "Screenshot.png")) state.SkipWithError("not written");
}
BENCHMARK(BM_CaptureFrameToPng1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
