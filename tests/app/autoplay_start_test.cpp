// A level's start as a fresh process prints it and as a run of levels reads it
// back: what the line leaves out can never be compared, so every field must
// come back, and each field that differs is named.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/autoplay_start.h"

namespace {

// A start whose values agree with each other: 3 rows of 2 columns need the 6 letters of `layout`.
// They run row by row from row 0, 'c' standing for colour 0 up to 'g' for colour 4, and 'a' for no
// block.
app::LevelStart sample() {
  app::LevelStart s;
  s.level = 50;
  s.type = "defend";
  s.source = "TowerTemplates/td1 - 50";
  s.rows = 3;
  s.columns = 2;
  s.colours = 5;
  s.minimum = 2;
  s.loss = {{"moves", 26}};
  s.goals = {{"color2", 16}, {"curtains", 3}};
  s.layout = "cdefga";
  s.draw = 4091251336u;
  s.endCheck = 250;
  s.yaw = 35380;
  s.touching = false;
  return s;
}

TEST(LevelStartLine, EveryFieldComesBackFromItsLine) {
  app::LevelStart s = sample();
  // Set to true because a flag lost from the line might read back as false and pass unnoticed.
  s.touching = true;
  const std::optional<app::LevelStart> back = app::levelStartFromJson(app::toJsonLine(s));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, s);
  EXPECT_EQ(app::startDifferences(*back, s), std::vector<std::string>{});
}

struct Changed {
  const char* name;
  std::function<void(app::LevelStart&)> change;
  const char* named;  ///< the difference the check names
};

class LevelStartDifference : public ::testing::TestWithParam<Changed> {};

// The whole list is compared, so a change must give exactly one difference and no side reports.
// The played start goes first: swapping the arguments would swap the two values in the message.
TEST_P(LevelStartDifference, IsNamedWithBothValues) {
  const app::LevelStart fresh = sample();
  app::LevelStart played = fresh;
  GetParam().change(played);
  EXPECT_EQ(app::startDifferences(played, fresh), std::vector<std::string>{GetParam().named});
}

// The block cases show how a letter's place becomes a cell: index 3 with 2 columns is row 3 / 2 =
// 1, column 3 % 2 = 1, where 'f' (colour 3) becomes 'c' (colour 0). The turn is in hundredths, so
// 35380 is 353.8 degrees.
INSTANTIATE_TEST_SUITE_P(
    Fields, LevelStartDifference,
    ::testing::Values(
        Changed{"ABlock", [](app::LevelStart& s) { s.layout[3] = 'c'; },
                "row 1, column 1 holds colour 0, a fresh start colour 3"},
        Changed{"AMissingBlock", [](app::LevelStart& s) { s.layout[0] = 'a'; },
                "row 0, column 0 holds no block, a fresh start colour 0"},
        Changed{"TheRandomStream", [](app::LevelStart& s) { s.draw = 579753203u; },
                "the random generator's next draw is 579753203, a fresh start has 4091251336"},
        Changed{"TheEndChecksBeat", [](app::LevelStart& s) { s.endCheck = 40; },
                "the end check's age (ms) is 40, a fresh start has 250"},
        Changed{"TheCamerasTurn", [](app::LevelStart& s) { s.yaw = 0; },
                "the camera's turn (1/100 degree) is 0, a fresh start has 35380"},
        Changed{"AFingerDown", [](app::LevelStart& s) { s.touching = true; },
                "a finger down is true, a fresh start has false"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
