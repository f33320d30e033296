// The window path on a level: under a virtual display the scripted player's
// run shows the level in a window and writes one of its frames, and the
// picture shows the colours of the level's blocks.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "app/png_writer.h"
#include "test_paths.h"

namespace {

struct BlockColour {
  const char* name;
  glm::vec3 rgb;  ///< the block material's colour, 0 to 1
};

// The first level plays three colours: yellow, red and blue.
constexpr BlockColour kLevelOneColours[] = {
    {"yellow", {1.f, 0.85f, 0.1f}}, {"red", {0.9f, 0.15f, 0.15f}}, {"blue", {0.15f, 0.4f, 0.95f}}};

/// Whether a pixel is the colour under some light: faces are drawn at 0.35 to
/// 1 of their colour.
bool shadeOf(const glm::vec3& pixel, const glm::vec3& colour) {
  const float k = glm::dot(pixel, colour) / glm::dot(colour, colour);
  return k > 0.3f && k < 1.05f && glm::length(pixel - k * colour) < 0.06f;
}

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LevelScreenshotTest, AFrameOfTheFirstLevelShowsItsBlockColours) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed, so there is no virtual display to open the window on; "
                    "scripts/setup.sh installs it";
  const auto dir =
      std::filesystem::path(::testing::TempDir()) / ("corvalin_level_shot_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto shot = dir / "level.png";
  const auto log = dir / "run.log";
  // The X client libraries behind the window keep allocations that a
  // sanitizer build's leak check reports at exit; the game's own code is
  // leak-checked by the in-process runs of the scripted player.
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a " + std::string(CORVALIN_BINARY_DIR) +
                              "/corvalin autoplay --level 1 --seed 1 --screenshot " + shot.string() +
                              " --frames 240 >" + log.string() + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(log);
  const std::string output = readAll(log);
  EXPECT_NE(output.find(" open ("), std::string::npos) << "the window opened on the virtual display\n" << output;

  const auto image = app::readPng(shot);
  ASSERT_TRUE(image.has_value());
  ASSERT_GT(image->width * image->height, 0);
  const int pixels = image->width * image->height;
  for (const BlockColour& c : kLevelOneColours) {
    int matching = 0;
    for (int i = 0; i < pixels; ++i) {
      const std::uint8_t* p = &image->rgba[static_cast<std::size_t>(i) * 4];
      matching += shadeOf(glm::vec3(p[0], p[1], p[2]) / 255.f, c.rgb) ? 1 : 0;
    }
    EXPECT_GT(matching, pixels / 100) << c.name << " blocks cover " << matching << " of " << pixels << " pixels";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
