// The window's frame on the first level as the scripted player plays it: the
// draw list built, submitted through SDL's renderer and presented, against the
// software path (the framebuffer painted, uploaded and presented) in the same
// run, at 540x960 and at the phone's 1080x1920. Mean and 95th percentile in
// milliseconds, with the draw list alone (built, painted nowhere), the window
// frame's submission and its presentation apart, the CPU
// time of every thread over the window's frame (a software renderer's own
// threads included), and the area the draw list covers; then the window frame
// apart in the frames where the hierarchy changed (objects made, destroyed,
// renamed or moved: the renderer lists the scene again) and in the rest, with
// the draw list alone split the same way.
// Needs a display: run
// it under `xvfb-run -a`. `--window-only` skips the software
// path, for profiling the window's own frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>
#include <vector>

#include "app/autoplay.h"
#include "app/framebuffer.h"
#include "app/painter.h"
#include "app/scene_renderer.h"
#include "app/sdl_window.h"
#include "engine/game_object.h"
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

// What every thread of the process has run, in milliseconds: on a shared
// machine it varies less than the wall time.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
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

// Adds up the area each kind of item covers, in viewports: what a renderer
// that fills pixels pays for.
class AreaPainter final : public app::Painter {
 public:
  AreaPainter(int width, int height) : width_(width), height_(height) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  void clear(const engine::Color&) override { cleared += 1.0; }
  void fillConvex(std::span<const glm::vec2> points, const engine::Color& c) override {
    (c.a < 1.f ? flatBlended : flatOpaque) += area(points);
  }
  void drawImage(const glm::vec2& origin, const glm::vec2& axisU, const glm::vec2& axisV, const app::PixelImage&,
                 const engine::Color&) override {
    const glm::vec2 corners[4] = {origin, origin + axisU, origin + axisU + axisV, origin + axisV};
    images += area(corners);
  }
  double cleared = 0, flatOpaque = 0, flatBlended = 0, images = 0;

 private:
  // Of the part inside the viewport, roughly: the bounds clipped, scaled by
  // how much of its bounds the polygon fills.
  double area(std::span<const glm::vec2> p) const {
    double twice = 0;
    glm::vec2 lo = p[0], hi = p[0];
    for (std::size_t i = 0; i < p.size(); ++i) {
      const glm::vec2& a = p[i];
      const glm::vec2& b = p[(i + 1) % p.size()];
      twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
      lo = glm::min(lo, a);
      hi = glm::max(hi, a);
    }
    const double whole = std::abs(twice) / 2.0;
    const double bounds = static_cast<double>(hi.x - lo.x) * (hi.y - lo.y);
    if (bounds <= 0) return 0;
    const glm::vec2 clo = glm::max(lo, glm::vec2(0.f)), chi = glm::min(hi, glm::vec2(width_, height_));
    if (chi.x <= clo.x || chi.y <= clo.y) return 0;
    const double inside = static_cast<double>(chi.x - clo.x) * (chi.y - clo.y);
    return whole * inside / bounds / (static_cast<double>(width_) * height_);
  }
  int width_;
  int height_;
};

// Each level frame is drawn both ways, in turns, so both see the same scenes.
class BothPaths : public app::FrameProbe {
 public:
  BothPaths(app::SdlWindow& window, int width, int height, bool software)
      : software(software), area(width, height), window_(window), framebuffer_(width, height), none_(width, height) {}

  bool afterFrame(engine::World& world, bool inLevel) override {
    if (!inLevel) return true;
    if (++frames_ <= kWarmUp) {
      lastHierarchy_ = engine::GameObject::hierarchyVersion();
      window_.present(world, renderer_);
      return true;
    }
    const std::uint64_t hierarchy = engine::GameObject::hierarchyVersion();
    const bool relisted = hierarchy != lastHierarchy_;
    lastHierarchy_ = hierarchy;
    auto start = Clock::now();
    listOnly_.render(world, none_);
    listMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    start = Clock::now();
    const double cpuStart = processCpuMs();
    window_.draw(world, renderer_);
    const auto drawn = Clock::now();
    window_.show();
    const auto shown = Clock::now();
    windowMs.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
    submitMs.push_back(std::chrono::duration<double, std::milli>(drawn - start).count());
    presentMs.push_back(std::chrono::duration<double, std::milli>(shown - drawn).count());
    windowCpuMs.push_back(processCpuMs() - cpuStart);
    (relisted ? relistedMs : steadyMs).push_back(windowMs.back());
    (relisted ? relistedListMs : steadyListMs).push_back(listMs.back());
    batches += window_.batches();
    if (frames_ % kAreaEvery == 0) listOnly_.render(world, area);
    if (!software) return frames_ < kWarmUp + kFrames;
    start = Clock::now();
    software_.render(world, framebuffer_);
    window_.present(framebuffer_);
    softwareMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return frames_ < kWarmUp + kFrames;
  }

  static constexpr int kWarmUp = 30;
  static constexpr int kFrames = 600;
  static constexpr int kAreaEvery = 10;
  std::vector<double> listMs;
  std::vector<double> windowMs;
  std::vector<double> submitMs;   ///< the window frame's draw list painted and submitted
  std::vector<double> presentMs;  ///< the rest: shown (a software renderer rasterises here)
  std::vector<double> windowCpuMs;  ///< of every thread, the renderer's own included
  std::vector<double> softwareMs;
  std::vector<double> relistedMs;  ///< window frames where the hierarchy changed
  std::vector<double> steadyMs;    ///< and the rest
  std::vector<double> relistedListMs;  ///< the draw list alone, in those frames
  std::vector<double> steadyListMs;    ///< and in the rest
  const bool software;
  long batches = 0;
  AreaPainter area;

 private:
  app::SdlWindow& window_;
  app::SceneRenderer renderer_;
  app::SceneRenderer software_;
  app::SceneRenderer listOnly_;
  app::Framebuffer framebuffer_;
  NoPainter none_;
  int frames_ = 0;
  std::uint64_t lastHierarchy_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const bool software = !(argc > 1 && std::strcmp(argv[1], "--window-only") == 0);
  engine::log().set_level(spdlog::level::err);
  if (!app::displayNamed()) {
    std::fprintf(stderr, "no display: run under xvfb-run -a\n");
    return 1;
  }
  std::printf("%-10s %-10s %9s %9s\n", "size", "path", "mean ms", "p95 ms");
  for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
    std::unique_ptr<app::SdlWindow> window = app::SdlWindow::open(w, h, "bench", {1080, 1920}, false);
    if (!window) return 1;
    BothPaths probe(*window, window->box().size.x, window->box().size.y, software);
    app::AutoplayOptions options;
    options.probe = &probe;
    app::runAutoplay(options);
    const auto row = [&](const char* path, const std::vector<double>& v) {
      std::printf("%4dx%-5d %-10s %9.3f %9.3f\n", w, h, path, mean(v), percentile(v, 0.95));
    };
    row("draw list", probe.listMs);
    row("window", probe.windowMs);
    row("  submit", probe.submitMs);
    row("  present", probe.presentMs);
    row("window cpu", probe.windowCpuMs);
    if (software) row("software", probe.softwareMs);
    std::printf("  window frames where the hierarchy changed: %zu, mean %.3f p95 %.3f; the rest: mean %.3f p95 %.3f\n",
                probe.relistedMs.size(), mean(probe.relistedMs), percentile(probe.relistedMs, 0.95),
                mean(probe.steadyMs), percentile(probe.steadyMs, 0.95));
    std::printf("  the draw list alone in those frames: mean %.3f p95 %.3f; in the rest: mean %.3f p95 %.3f\n",
                mean(probe.relistedListMs), percentile(probe.relistedListMs, 0.95), mean(probe.steadyListMs),
                percentile(probe.steadyListMs, 0.95));
    const double sampled = static_cast<double>(probe.windowMs.size() / BothPaths::kAreaEvery);
    std::printf("  painted a frame, in viewports: clears %.2f, opaque flat %.2f, blended flat %.2f, images %.2f\n",
                probe.area.cleared / sampled, probe.area.flatOpaque / sampled, probe.area.flatBlended / sampled,
                probe.area.images / sampled);
    std::printf("  (%zu frames each; vsync %s; %.1f submissions a window frame)\n", probe.windowMs.size(),
                window->vsync() ? "on" : "off",
                static_cast<double>(probe.batches) / static_cast<double>(std::max<std::size_t>(1, probe.windowMs.size())));
  }
  return 0;
}
