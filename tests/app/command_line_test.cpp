// The executable's command line: out-of-range numbers are refused with a
// message before anything runs, and a data folder named "file:..." is a folder.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_checks.h"
#include "engine/prefs.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// Tests the number checks twice, as validators called directly and through the built executable
// started in a scratch folder. run() hands back the exit code and the error text, and the files
// left in the folder show whether a run got as far as storing anything. Each test has a folder of
// its own, named by test and process id.
struct Ran {
  int code = -1;
  std::string err;
};

/// Runs the game in `dir` with `args`, its error output kept.
Ran run(const fs::path& dir, const std::string& args) {
  const fs::path err = dir / "err.txt";
  // The shell enters the scratch folder first, so relative paths such as file:saves land there.
  // The arguments are left unquoted for the shell to split into words. The error file is truncated
  // by each start, so no message carries over from an earlier run.
  const std::string command = "cd '" + dir.string() + "' && " + std::string(CORVALIN_BINARY_DIR) + "/corvalin " + args +
                              " >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  Ran r;
  // A game killed by a signal may give -1 or a nonzero shell code, so a nonzero code alone does
  // not prove a refusal; the tests look at the message too.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  r.err = text.str();
  return r;
}

class CommandLine : public ::testing::Test {
 protected:
  CommandLine() {
    dir = fs::path(testing::TempDir()) /
          ("corvalin-cli-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~CommandLine() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST(CommandLineChecks, NumbersOutsideTheirRangeAreRefused) {
  struct Case {
    std::string text;
    bool frames, step;  ///< taken as a frame count, as seconds per frame
  };
  // The frame limit lies between the two billion rows: 1000000000 passes, and the extra term in
  // the check below makes 1000000001 an expected refusal. 1e-30 and 1e30 are finite and positive,
  // so it is the range that refuses them as steps.
  for (const Case& c : std::vector<Case>{{"0", true, false},
                                         {"600", true, false},
                                         {"1000000000", true, false},
                                         {"1000000001", true, false},
                                         {"-1", false, false},
                                         {"99999999999999999999", false, false},
                                         {"+5", false, false},
                                         {"1e3", false, false},
                                         {"0.0166667", false, true},
                                         {"0.001", false, true},
                                         {"1", true, true},
                                         {"nan", false, false},
                                         {"inf", false, false},
                                         {"1e-30", false, false},
                                         {"1e30", false, false},
                                         {"", false, false}}) {
    // A CLI11 validator takes its string by reference and may rewrite it, so each check gets a new
    // copy. An empty result means the value was accepted.
    std::string text = c.text;
    EXPECT_EQ(app::wholeNumberIn(0, app::kMaxFrames)(text).empty(), c.frames && c.text != "1000000001") << c.text;
    text = c.text;
    EXPECT_EQ(app::secondsPerFrame()(text).empty(), c.step) << c.text;
  }
  // The largest 64-bit unsigned value, 2^64 - 1, must pass as a seed without overflowing.
  std::string seed = "18446744073709551615";
  EXPECT_TRUE(app::wholeNumberIn(0, std::numeric_limits<std::uint64_t>::max())(seed).empty());
}

TEST_F(CommandLine, TheExecutableRefusesOddValuesWithAMessage) {
  for (const std::string args : {"--headless --step nan", "--headless --step 1e-30", "--headless --step 1e30",
                                 "--headless --frames -1", "--headless --frames 99999999999999999999",
                                 "--headless --seed -1", "autoplay --seed -1", "autoplay --count 0",
                                 "autoplay --frames -5"}) {
    const Ran r = run(dir, args);
    EXPECT_NE(r.code, 0) << args;
    EXPECT_NE(r.err.find("is not a"), std::string::npos) << args << ": " << r.err;
  }
  // All the runs above shared this folder, so one look at the end covers them all.
  EXPECT_FALSE(fs::exists(fs::path(dir) / "prefs.sqlite"));
}

TEST_F(CommandLine, ADataFolderNamedLikeAUriIsAPlainFolder) {
  const Ran r = run(dir, "--headless --frames 240 --data-dir file:saves");
  ASSERT_EQ(r.code, 0) << r.err;
  // SQLite can read a name starting with "file:" as a URI and drop that prefix, which would put
  // the data in "saves" instead. The path built here starts with the scratch folder, so it is
  // looked up literally.
  const fs::path file = dir / "file:saves" / "prefs.sqlite";
  ASSERT_TRUE(fs::exists(file));
  engine::PreferenceStore saved(file);
  EXPECT_EQ(saved.getInt("ComicShown"), 1) << "what the run stored is in the file";
}

}  // namespace
