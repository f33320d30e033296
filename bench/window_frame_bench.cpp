// The window's frame on the first level as the scripted player plays it: the
// draw list built, submitted through SDL's renderer and presented, against the
// software path (the framebuffer painted, uploaded and presented) in the same
// run, at 540x960 and at the phone's 1080x1920. Mean and 95th percentile in
// milliseconds, with the draw list alone (built, painted nowhere). Needs a
// display: run it under `xvfb-run -a`. `--window-only` skips the software
// path, for profiling the window's own frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "app/autoplay.h"
#include "app/framebuffer.h"
#include "app/painter.h"
#include "app/scene_renderer.h"
#include "app/sdl_window.h"
#include "engine/log.h"

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// Takes the draw list and keeps nothing: what building it costs.
class NoPainter final : public app::Painter {
 public:
  NoPainter(int width, int height) : width_(width), height_(height) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  void clear(const engine::Color&) override {}
  void fillConvex(std::span<const glm::vec2>, const engine::Color&) override {}
  void drawImage(const glm::vec2&, const glm::vec2&, const glm::vec2&, const app::PixelImage&,
                 const engine::Color&) override {}

 private:
  int width_;
  int height_;
};

// Each level frame is drawn both ways, in turns, so both see the same scenes.
class BothPaths : public app::FrameProbe {
 public:
  BothPaths(app::SdlWindow& window, int width, int height, bool software)
      : software(software), window_(window), framebuffer_(width, height), none_(width, height) {}

  bool afterFrame(engine::World& world, bool inLevel) override {
    if (!inLevel) return true;
    if (++frames_ <= kWarmUp) {
      window_.present(world, renderer_);
      return true;
    }
    auto start = Clock::now();
    listOnly_.render(world, none_);
    listMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    start = Clock::now();
    window_.present(world, renderer_);
    windowMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    batches += window_.batches();
    if (!software) return frames_ < kWarmUp + kFrames;
    start = Clock::now();
    software_.render(world, framebuffer_);
    window_.present(framebuffer_);
    softwareMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return frames_ < kWarmUp + kFrames;
  }

  static constexpr int kWarmUp = 30;
  static constexpr int kFrames = 600;
  std::vector<double> listMs;
  std::vector<double> windowMs;
  std::vector<double> softwareMs;
  const bool software;
  long batches = 0;

 private:
  app::SdlWindow& window_;
  app::SceneRenderer renderer_;
  app::SceneRenderer software_;
  app::SceneRenderer listOnly_;
  app::Framebuffer framebuffer_;
  NoPainter none_;
  int frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const bool software = !(argc > 1 && std::strcmp(argv[1], "--window-only") == 0);
  engine::log().set_level(spdlog::level::err);
  if (!app::displayNamed()) {
    std::fprintf(stderr, "no display: run under xvfb-run -a\n");
    return 1;
  }
  std::printf("%-10s %-9s %9s %9s\n", "size", "path", "mean ms", "p95 ms");
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
    std::unique_ptr<app::SdlWindow> window = app::SdlWindow::open(w, h, "bench", {1080, 1920}, false);
    if (!window) return 1;
    BothPaths probe(*window, window->box().size.x, window->box().size.y, software);
    app::AutoplayOptions options;
    options.probe = &probe;
    app::runAutoplay(options);
    const auto row = [&](const char* path, const std::vector<double>& v) {
      std::printf("%4dx%-5d %-9s %9.3f %9.3f\n", w, h, path, mean(v), percentile(v, 0.95));
    };
    row("draw list", probe.listMs);
    row("window", probe.windowMs);
    if (software) row("software", probe.softwareMs);
    std::printf("  (%zu frames each; vsync %s; %.1f submissions a window frame)\n", probe.windowMs.size(),
                window->vsync() ? "on" : "off",
                static_cast<double>(probe.batches) / static_cast<double>(std::max<std::size_t>(1, probe.windowMs.size())));
  }
  return 0;
}
