// The corvalin executable: sets up the device services, the preference store
// and the assets, registers the scenes and runs the main loop.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>

#include <malloc.h>

#include <CLI/CLI.hpp>

#include "app/autoplay.h"
#include "app/cli_checks.h"
#include "app/codes_command.h"
#include "app/frame_capture.h"
#include "app/road.h"
#include "app/rooms_command.h"
#include "app/sdl_window.h"
#include "economy/ad_mediation.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/runner.h"
#include "engine/world.h"
#include "scenes/game_scenes.h"
#include "shell/privacity_script.h"

namespace fs = std::filesystem;

namespace {

/// The highest level the command line names (the endless levels are numbered from 10000).
constexpr std::uint64_t kMaxLevel = 100000;

// Takes the first variable that is set and not empty, so an empty XDG_DATA_HOME falls through to
// HOME. XDG_DATA_HOME=/data gives /data/corvalin.
fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "corvalin";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/corvalin";
  return fs::temp_directory_path() / "corvalin-data";
}

}  // namespace

// Registers every option, parses once, and lets a chosen subcommand return before the preference
// store and the world exist. Only a plain run reaches the main loop.
int main(int argc, char** argv) {
  // The game's large buffers (a captured frame, a decoded panorama) are
  // one-offs: each is mapped on its own and goes back to the system when
  // freed. Left to itself the allocator raises this threshold to the largest
  // block freed, and later ones of that size stay resident in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  CLI::App app{"Corvalin: a turning tower of coloured blocks"};
  // The options are bound to these variables by reference, so they must live until parsing is
  // done, and their initial values stand for options not given.
  std::uint64_t frames = 0;
  std::uint64_t seed = 1;
  std::string dataDir = defaultDataDir().string();
  std::string assets = engine::resources().root().string();
  float step = 1.f / 60.f;
  app.add_option("--frames", frames, "frames to run (0: until the game quits)")
      ->check(app::wholeNumberIn(0, app::kMaxFrames));
  app.add_option("--seed", seed, "seed of the random generator")
      ->check(app::wholeNumberIn(0, std::numeric_limits<std::uint64_t>::max()));
  app.add_option("--data-dir", dataDir, "folder of the saved progress");
  app.add_option("--assets", assets, "folder of the game's assets");
  app.add_option("--step", step, "seconds of game time per frame")->check(app::secondsPerFrame());
  // Empty means no answer was given; the consent step then only warns and leaves the screen open.
  std::string consent;
  app.add_option("--consent", consent, "answer of the first-run consent screen (analytics, cloud services, adverts)")
      ->check(CLI::IsMember({"yes", "no"}));
  std::string adSource = "house";
  app.add_option("--ads", adSource,
                 "where adverts come from: off (none), house (our own panel with a countdown), fail (every video "
                 "fails to show)")
      ->check(CLI::IsMember({"off", "house", "fail"}));
  bool play = false;
  // 0 means no level was named; the range check starts at 1, so the command line cannot produce
  // it.
  int playLevel = 0;
  app.add_flag("--play", play, "at home, press Play: the highest level reached, again after each level");
  app.add_option("--level", playLevel, "the level the first Play plays (implies --play)")
      ->check(app::wholeNumberIn(1, kMaxLevel));
  bool headless = false;
  std::string screenshot;
  app.add_flag("--headless", headless, "no window, even when a display is available");
  app.add_option("--screenshot", screenshot, "PNG file of the last frame (needs --frames N)");
  app::AutoplayOptions autoplay;
  std::string autoplayType;
  CLI::App* autoplayCommand =
      app.add_subcommand("autoplay", "the scripted player: plays levels through the game, one JSON line per level");
  autoplayCommand->add_option("--level", autoplay.level, "first level to play (default 1)")
      ->check(app::wholeNumberIn(1, kMaxLevel));
  autoplayCommand->add_flag("--game", autoplay.game,
                            "the whole game: levels for stars, the day's tasks paid at home, days ended");
  autoplayCommand->add_option("--days", autoplay.days, "days the game mode plays (default 1)")
      ->check(app::wholeNumberIn(1, 1000));
  autoplayCommand->add_option("--type", autoplayType, "gameplay type of every level (default: each level's own)")
      ->check(CLI::IsMember({"defend", "conquer", "match"}));
  autoplayCommand->add_option("--seed", autoplay.seed, "seed of the random generator")
      ->check(app::wholeNumberIn(0, std::numeric_limits<std::uint64_t>::max()));
  autoplayCommand->add_option("--count", autoplay.count, "levels to play, from --level on")
      ->check(app::wholeNumberIn(1, kMaxLevel));
  autoplayCommand->add_option("--levels", autoplay.levels, "these levels in this order (instead of --level, --count)")
      ->delimiter(',')
      ->check(app::wholeNumberIn(1, kMaxLevel));
  std::string autoplayAds = "house";
  autoplayCommand->add_option("--ads", autoplayAds, "where adverts come from: off, house or fail")
      ->check(CLI::IsMember({"off", "house", "fail"}));
  autoplayCommand->add_option("--data-dir", autoplay.dataDir, "folder of the saved progress (default: a fresh one)");
  app::AutoplayView autoplayView;
  bool autoplayHeadless = false;
  autoplayCommand->add_flag("--headless", autoplayHeadless, "no window, even when a display is available");
  autoplayCommand->add_option("--screenshot", autoplayView.screenshot,
                              "PNG file of a frame of the first level; the run ends with it");
  autoplayCommand->add_option("--frames", autoplayView.screenshotFrame, "that frame, counted from the level's first")
      ->check(app::wholeNumberIn(1, app::kMaxFrames));
  autoplayCommand->add_flag("--fresh-start", autoplay.startOnly,
                            "only the first level's start, as one JSON line (what a run of several levels compares "
                            "each level's start with)");
  app::CodesCommand codes;
  // Parsing has not happened yet, so dataDir still holds the default folder here.
  codes.attach(app, dataDir);
  app::RoomsCommand rooms;
  rooms.attach(app);
  // On a parse error or a help request the macro returns from main with CLI11's exit code, so
  // nothing below runs.
  CLI11_PARSE(app, argc, argv);
  if (codes.chosen()) return codes.run(std::cout, std::cerr);
  // The rooms command needs the asset root but no world; the codes command above runs without
  // either.
  if (rooms.chosen()) {
    engine::resources().setRoot(assets);
    return rooms.run(std::cout, std::cerr);
  }
  if (*autoplayCommand) {
    engine::resources().setRoot(assets);
    autoplay.type = app::parsePlayType(autoplayType);
    // The subcommand registers no step of its own, so the top-level --step applies to it.
    autoplay.step = step;
    autoplay.ads = parseAdSource(autoplayAds).value_or(AdSource::House);
    autoplayView.window = !autoplayHeadless;
    // A run of several levels starts each of them once more in a fresh process of its own.
    std::error_code self;
    // On failure the path is empty and the error is set; the run goes on without the comparison.
    autoplay.freshStartExecutable = fs::read_symlink("/proc/self/exe", self).string();
    if (self) engine::log().warn("autoplay: the game's own executable is not known; level starts are not compared");
    return app::runAutoplayCommand(autoplay, autoplayView, std::cout);
  }
  // With 0 frames the run has no fixed last frame to write. Refused here, before the data folder
  // is created.
  if (!screenshot.empty() && frames == 0) {
    std::cerr << "--screenshot needs --frames N: frame N is the one written\n";
    return 2;
  }

  std::error_code ec;
  // A folder that already exists is not an error, so ec is set only when the folder cannot be used
  // or made.
  fs::create_directories(dataDir, ec);
  // Declared before the world, so it is destroyed after it. When the folder failed, the store is
  // never opened but is still installed below.
  engine::PreferenceStore store;
  if (ec) {
    engine::log().warn("cannot create the data folder '{}' ({}); progress is kept in memory only", dataDir,
                       ec.message());
  } else {
    store.open(fs::path(dataDir) / "prefs.sqlite");
  }
  engine::setCurrentPrefs(&store);
  engine::resources().setRoot(assets);
  // Seeded before the world is built and the first scene loads, so their random draws already
  // follow --seed.
  engine::random().seed(seed);
  // A desktop has a network stack; whether the game is online is the online
  // check's answer (no address configured means offline).
  engine::device().setNetworkReachable(true);

  engine::World world;
  // The capture refers to the world and is declared after it, so it is destroyed first.
  app::FrameCaptureService capture(world);
  world.service<AdMediation>().setSource(parseAdSource(adSource).value_or(AdSource::House));
  // The scenes have to be registered before the splash scene is asked for by name.
  scenes::registerGameScenes(world);
  world.scenes().loadScene(std::string(scenes::kSplashScene));

  engine::RunOptions options;
  options.step = step;
  options.frames = frames;
  // The screen is answered on the frame after it appears, once it has started.
  bool policySeen = false;
  bool answered = false;
  // Frame by frame: the first sight of the screen only sets policySeen, and the next frame sends
  // the answer. If answerConsent returns false, answered stays false and the following frame tries
  // again. Once answered, the search for the screen stops.
  options.afterFrame = [&](engine::World& w) {
    if (answered || !w.findObjectOfType<PrivacityScript>()) return true;
    if (!policySeen) {
      policySeen = true;
      if (consent.empty())
        engine::log().warn("the consent screen waits for an answer; run with --consent yes or --consent no");
      return true;
    }
    if (!consent.empty()) answered = app::answerConsent(w, consent == "yes");
    return true;
  };
  // With --play the level is started for the player whenever the home is
  // ready, past the home's windows.
  play = play || playLevel > 0;
  bool wasHome = false;
  auto playStep = [&](engine::World& w) {
    // Play is pressed only when the home turns ready, not on each ready frame. wasHome must fall
    // back to false, by leaving the home, before the next press.
    const bool home = play && app::homeReady(w);
    if (home && !wasHome) {
      const GameControl* gc = GameControl::Instance();
      const int level = playLevel > 0 ? playLevel : std::max(1, gc->maxLevel);
      // The named level is used once. After --level 12 the next Play takes maxLevel, or 1 when
      // that is lower.
      playLevel = 0;
      app::pressPlay(level);
    }
    wasHome = home;
    return true;
  };
  app::FrameOutput output({headless, screenshot, frames, step, true});
  // The consent step is moved into the new function before the assignment replaces it. The order
  // is consent, play, output, so the output sees the frame after both steps. Those two return true
  // on every path, which leaves the result to output. The referenced locals outlive the loop.
  options.afterFrame = [&output, &playStep, consentStep = std::move(options.afterFrame)](engine::World& w) {
    return consentStep(w) && playStep(w) && output.afterFrame(w);
  };
  const engine::RunSummary summary = engine::runMainLoop(world, options);

  std::cout << "corvalin: " << summary.frames << " frames, " << summary.gameSeconds << " s of game time, scene '"
            << world.scenes().activeSceneName() << "', seed " << seed << (summary.quitRequested ? ", quit" : "")
            << "\n";
  // The pointer is cleared while the store still exists; the world, destroyed after this, then
  // finds no current preferences.
  engine::setCurrentPrefs(nullptr);
  // A failed screenshot turns into exit code 1, apart from the 2 for wrong usage above.
  return output.screenshotFailed() ? 1 : 0;
}
