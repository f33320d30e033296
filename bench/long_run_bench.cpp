// The long run: the scripted player plays the campaign again and again in one
// process, each pass with the next seed, as the home's Play offers it, until it has
// played LEVELS levels (1000). Not timed: it checks that no level breaks (a
// "error" or "refused" result), that nothing is logged at warning level or above,
// and prints the peak resident memory every 100 levels; memory is flat when the
// peak at the last mark is within 10% of the one at level 100.
//   bench_long_run_bench [LEVELS]
// Exit code 1 when a check fails.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "app/autoplay.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {

/// Counts the lines at warning level or above and keeps the first few; a sink
/// that keeps every line would grow with the run it measures.
class WarningCount : public spdlog::sinks::base_sink<std::mutex> {
 public:
  int count = 0;
  std::vector<std::string> first;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (msg.level < spdlog::level::warn) return;
    if (count++ < 10) first.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
};

long peakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on this system
}

/// Levels 1, 2, ... as far as their templates run without a gap; a level is
/// a tap or swap template ("td1") or a climbing one ("tc1").
int campaignLevels() {
  const std::filesystem::path folder = engine::resources().root() / "TowerTemplates";
  const auto exists = [&](const char* prefix, int level) {
    std::error_code ec;
    return std::filesystem::exists(folder / (prefix + std::to_string(level) + ".csv"), ec);
  };
  int n = 0;
  while (exists("td1 - ", n + 1) || exists("tc1 - ", n + 1)) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int total = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int campaign = campaignLevels();
  if (total < 1 || campaign < 1) {
    std::fprintf(stderr, "long run: nothing to play (%d levels asked, %d in the campaign under '%s')\n", total,
                 campaign, engine::resources().root().string().c_str());
    return 2;
  }
  // Only warnings reach the terminal; the count sees every line.
  for (const spdlog::sink_ptr& s : engine::log().sinks()) s->set_level(spdlog::level::warn);
  auto warnings = std::make_shared<WarningCount>();
  engine::log().sinks().push_back(warnings);

  int played = 0;
  int wins = 0;
  int broken = 0;
  std::vector<long> marks;  // peak KiB at levels 100, 200, ...
  std::printf("long run: %d levels, the campaign's %d levels per pass\n", total, campaign);
  for (std::uint64_t pass = 0; played < total; ++pass) {
    app::AutoplayOptions o;
    o.level = 1;
    o.count = std::min(campaign, total - played);
    o.seed = pass + 1;
    // No type: each level is played as the home's Play opens it.
    app::runAutoplay(o, [&](const app::LevelReport& r) {
      ++played;
      if (r.result == "win") ++wins;
      if (r.result == "error" || r.result == "refused") {
        ++broken;
        std::printf("long run: level %d (pass %llu, %s) ended in '%s'\n", r.level,
                    static_cast<unsigned long long>(pass + 1), std::string(app::playTypeName(r.type)).c_str(),
                    r.result.c_str());
      }
      if (played % 100 == 0) {
        marks.push_back(peakResidentKiB());
        std::printf("long run: level %4d: peak resident memory %.1f MiB, %d wins, %d warnings\n", played,
                    static_cast<double>(marks.back()) / 1024.0, wins, warnings->count);
        std::fflush(stdout);
      }
    });
  }
  bool ok = broken == 0 && warnings->count == 0;
  for (const std::string& w : warnings->first) std::printf("long run: warning: %s\n", w.c_str());
  if (marks.size() >= 2) {
    const double growth = static_cast<double>(marks.back() - marks.front()) / static_cast<double>(marks.front());
    std::printf("long run: peak memory from level 100 to level %zu: %+.1f%% (%s)\n", marks.size() * 100,
                growth * 100.0, growth <= 0.10 ? "flat" : "GROWS");
    ok = ok && growth <= 0.10;
  }
  std::printf("long run: %d levels, %d wins, %d broken, %d warnings: %s\n", played, wins, broken, warnings->count,
              ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
