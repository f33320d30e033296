// The home with every room of the flat open: one frame while a finger pans
// and two pinch (the camera's pan and zoom, the room editor's touch check,
// the clouds and the background), the allocations per frame, and the draw
// list of that frame painted in software and through the window at the
// phone's 1080x1920 (the window's under `xvfb-run -a`).
// Targets on this machine: the frame under 1 ms, no allocation in it.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "app/framebuffer.h"
#include "app/scene_renderer.h"
#include "app/sdl_window.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/rooms/room_manager.h"
#include "scenes/game_scenes.h"
#include "shell/ui_controller.h"

namespace {

namespace fs = std::filesystem;

/// The home loaded, its story started, every room open and the dialogue put away.
class OpenFlat {
 public:
  OpenFlat() : folder_(fs::temp_directory_path() / ("corvalin-rooms-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    DataManager::setDataFolder(folder_);
    engine::setCurrentPrefs(&store_);
    engine::device().setScreenSize(1080, 1920);
    scenes::registerGameScenes(world);
    world.scenes().loadScene("RoomTest");
    for (int i = 0; i < 120; ++i) world.tick(kDt);
    if (RoomManager* rooms = world.findObjectOfType<RoomManager>()) {
      rooms->UnlockNewRoom();
      props = static_cast<int>(rooms->propsUnlockedInScene.size());
    }
    if (UIController* ui = world.findObjectOfType<UIController>()) ui->CloseDialogueView();
    world.tick(kDt);
  }
  ~OpenFlat() {
    engine::setCurrentPrefs(nullptr);
    DataManager::setDataFolder({});
    fs::remove_all(folder_);
  }
  /// One frame with the fingers moved along their loop.
  void frame() {
    engine::Fingers& f = world.service<engine::Fingers>();
    const float t = static_cast<float>(step_++) * kDt;
    const float sway = 200.f * std::sin(t);
    const float spread = 150.f + 60.f * std::sin(t * 1.7f);
    f.fingerMove(1, {540.f + sway - spread, 900.f});
    f.fingerMove(2, {540.f + sway + spread, 900.f});
    world.tick(kDt);
  }
  void press() {
    engine::Fingers& f = world.service<engine::Fingers>();
    f.fingerDown(1, {390.f, 900.f});
    f.fingerDown(2, {690.f, 900.f});
    for (int i = 0; i < 30; ++i) frame();
  }

  static constexpr float kDt = 1.f / 60.f;
  engine::World world;
  int props = 0;

 private:
  fs::path folder_;
  engine::PreferenceStore store_;
  int step_ = 0;
};

void BM_HomeFrameEveryRoom(benchmark::State& state) {
  engine::log().set_level(spdlog::level::err);
  OpenFlat flat;
  flat.press();
  const long long before = bench::g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    flat.frame();
    ++frames;
  }
  state.counters["props"] = flat.props;
  state.counters["allocs/frame"] =
      static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_HomeFrameEveryRoom)->Unit(benchmark::kMicrosecond);

void BM_HomeDrawn1080x1920(benchmark::State& state) {
  engine::log().set_level(spdlog::level::err);
  OpenFlat flat;
  flat.press();
  app::SceneRenderer renderer;
  app::Framebuffer target(1080, 1920);
  for (auto _ : state) {
    flat.frame();
    renderer.render(flat.world, target);
  }
}
BENCHMARK(BM_HomeDrawn1080x1920)->Unit(benchmark::kMillisecond);

/// The same frame through the window's renderer; needs a display (xvfb-run -a).
void BM_HomeWindow1080x1920(benchmark::State& state) {
  engine::log().set_level(spdlog::level::err);
  if (!app::displayNamed()) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return;
  }
  std::unique_ptr<app::SdlWindow> window = app::SdlWindow::open(1080, 1920, "bench", {1080, 1920}, false);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  OpenFlat flat;
  flat.press();
  app::SceneRenderer renderer;
  for (auto _ : state) {
    flat.frame();
    window->present(flat.world, renderer);
  }
}
BENCHMARK(BM_HomeWindow1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
