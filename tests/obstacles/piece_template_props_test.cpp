// The shipped piece templates carry their props, and the props run on them:
// each piece is made from its template, run for half a second, and the prop's
// motion is seen on the piece.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "obstacles/figures.h"
#include "obstacles/piece_props.h"
#include "obstacles/piece_templates.h"
#include "obstacles/win_condition.h"

namespace {

// One sixtieth of a second per tick, so the half-second run below comes to 30 ticks.
constexpr float kFrame = 1.f / 60.f;
// The expected angles and offsets are written as a rate times this time, so they follow when it
// changes: a coin at 50 degrees a second is expected at 50 * 0.5 = 25 degrees.
constexpr float kRun = 0.5f;

// Looks at direct children only and returns the first with that name. A missing child gives null,
// which the checks turn into a failure text.
engine::GameObject* child(engine::GameObject& root, const std::string& name) {
  for (engine::GameObject* c : root.children())
    if (c->name() == name) return c;
  return nullptr;
}

float yaw(const engine::GameObject& g) { return g.transform().localEulerAngles().y; }

/// Empty when the piece's prop is there and has run; else what is wrong.
using Check = std::function<std::string(engine::GameObject& piece)>;

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct PropCase {
  const char* name;
  const char* path;
  Check check;
};

// Takes null so that the result of child() can be passed straight in. The sign is dropped, so a
// turn either way passes. The margin of one degree is wider than one frame of the coin's turn (50
// / 60 = 0.83 degrees), so a start one frame late still passes.
std::string turnedAboutY(engine::GameObject* g, float degrees) {
  if (!g) return "no object";
  const float turned = std::fabs(yaw(*g));
  return std::fabs(turned - degrees) < 1.f ? "" : "turned " + std::to_string(turned);
}

// Looks on the object the WinCondition names as its model, not on the piece's root or its other
// children. It proves that the prop is attached, not that it moves.
template <class T>
std::string onModel(engine::GameObject& piece) {
  WinCondition* w = piece.getComponent<WinCondition>();
  engine::GameObject* model = w ? w->model.get() : nullptr;
  return model && model->getComponent<T>() ? "" : "the model lacks the prop";
}

std::string beamScrolls(engine::GameObject& piece) {
  engine::GameObject* beam = child(piece, "Beam");
  if (!beam || !beam->getComponent<BridgeOffset>()) return "no scrolling beam";
  const float x = beam->getComponent<engine::Renderer>()->material().getTextureOffset("_MainTex").x;
  // The limit is the starting offset 0.54 plus half the way a beam scrolls at 4 per second: 0.54 +
  // 0.5 * 4 * 0.5 = 1.54, against about 2.54 for the full way.
  return x > 0.54f + 0.5f * 4.f * kRun ? "" : "offset " + std::to_string(x);
}

const PropCase kCases[] = {
    {"BombShakes", "Conditions/BBomb", onModel<ShakeBomb>},
    {"JailRattles", "Conditions/VoodieJail", onModel<voodieJailBehaviour>},
    {"BubbleTurnsAboutZ",
     "Conditions/Bubble",
     [](engine::GameObject& piece) -> std::string {
       // This comes first because the next lines use the WinCondition and its model without a null
       // check; an empty result means that both exist.
       std::string missing = onModel<Bubble>(piece);
       if (!missing.empty()) return missing;
       const float z = piece.getComponent<WinCondition>()->model->transform().localEulerAngles().z;
       // The remainder brings the angle to between -180 and 180, so a bubble turning the other
       // way, read as 355, gives -5 and then 5. Both ways meet the expected 10 * 0.5 = 5 degrees.
       const float turned = std::fabs(std::remainder(z, 360.f));
       return std::fabs(turned - 10.f * kRun) < 1.f ? "" : "turned " + std::to_string(turned);
     }},
    {"RewardCoinTurns", "Conditions/Reward",
     [](engine::GameObject& piece) { return turnedAboutY(child(piece, "Coin"), 50.f * kRun); }},
    {"MoneyBoxCrystalTurnsOnLevelOne", "Conditions/MoneyBoxes",
     [](engine::GameObject& piece) { return turnedAboutY(child(piece, "Crystal"), 20.f * kRun); }},
    {"IceGeneratorGearFollowsTheFan",
     "Conditions/IceGenerator",
     [](engine::GameObject& piece) -> std::string {
       engine::GameObject* fan = child(piece, "Fan");
       engine::GameObject* gear = child(piece, "Gear");
       if (!fan || !gear || !gear->getComponent<gearRotation>()) return "no gear";
       // Needed before the mirror check: with both parts at rest the sum would be 0 and would pass
       // as mirrored.
       if (std::fabs(yaw(*fan)) < 1.f) return "the fan stands still";
       // Opposite turns add up to a whole turn or to zero: a fan at 50 and a gear read as 310 make
       // 360, whose remainder is 0.
       const float sum = std::remainder(yaw(*fan) + yaw(*gear), 360.f);
       return std::fabs(sum) < 0.5f ? "" : "the gear does not mirror the fan";
     }},
    {"AutoLaserBeamScrolls", "Conditions/LaserAuto", beamScrolls},
    {"ManualVerticalLaserBeamScrolls", "Conditions/LaserManualV", beamScrolls},
    {"BalloonKnotWobbles", "Conditions/Ballon",
     [](engine::GameObject& piece) -> std::string {
       engine::GameObject* knot = child(piece, "Knot");
       return knot && knot->getComponent<BalloonBounce>() ? "" : "no wobbling knot";
     }},
    {"EnemyBalloonKnotWobbles", "Conditions/VoodieBallon",
     [](engine::GameObject& piece) -> std::string {
       engine::GameObject* knot = child(piece, "Knot");
       return knot && knot->getComponent<BalloonBounce>() ? "" : "no wobbling knot";
     }},
    {"UfoFiguresFlip",
     "Conditions/Ufo",
     [](engine::GameObject& piece) -> std::string {
       WinCondition* w = piece.getComponent<WinCondition>();
       // Without this a piece with no pins would pass, as the loop below would have nothing to
       // refuse.
       if (!w || w->pins.empty()) return "no figures";
       for (const auto& pin : w->pins)
         if (!pin.get() || !pin.get()->getComponent<FlipOnTurn>()) return "a figure without its flip";
       return "";
     }},
};

class PieceTemplateProps : public ::testing::TestWithParam<PropCase> {};

TEST_P(PieceTemplateProps, AreCarriedAndRun) {
  engine::World world;
  const engine::Template* t = obstacles::pieceTemplate(world, GetParam().path);
  ASSERT_NE(t, nullptr);
  engine::GameObject* piece = world.instantiate(*t);
  ASSERT_NE(piece, nullptr);
  // Adding 0.5 rounds to the nearest frame count; plain truncation could drop a frame when the
  // float quotient falls just under 30.
  for (int i = 0; i < static_cast<int>(kRun / kFrame + 0.5f); ++i) world.tick(kFrame);
  // Comparing with the empty text makes a failure print the check's own reason.
  EXPECT_EQ(GetParam().check(*piece), "");
}

INSTANTIATE_TEST_SUITE_P(Shipped, PieceTemplateProps, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PropCase>& i) { return std::string(i.param.name); });

// A bubble's turning way is its look only: placing bubbles must not move the
// level's random sequence (seeded levels replay the same).
TEST(PieceTemplateProps, ABubbleLeavesTheLevelsRandomSequenceAlone) {
  engine::World world;
  const engine::Template* t = obstacles::pieceTemplate(world, "Conditions/Bubble");
  ASSERT_NE(t, nullptr);
  // Seeded after the template is fetched, so only draws made while placing or ticking the bubbles
  // could move the sequence.
  engine::random().seed(5);
  const std::uint32_t expected = engine::Random(5).nextUInt();
  for (int i = 0; i < 4; ++i) world.instantiate(*t);
  world.tick(kFrame);
  // The shared generator must still give the first number of seed 5; a single draw by a bubble
  // would make this the second.
  EXPECT_EQ(engine::random().nextUInt(), expected);
}

}  // namespace

namespace {

// The prisoner's and the 8-ball's figures blink now and then and play their
// escape when released.
class FigureMoods : public ::testing::TestWithParam<const char*> {};

TEST_P(FigureMoods, BlinkPlaysAndEndsAndEscapePlaysOnRelease) {
  engine::World world;
  const engine::Template* t = obstacles::pieceTemplate(world, GetParam());
  ASSERT_NE(t, nullptr);
  engine::GameObject* piece = world.instantiate(*t);
  ASSERT_NE(piece, nullptr);
  std::vector<JumpAndPuff*> figures = piece->getComponentsInChildren<JumpAndPuff>();
  ASSERT_FALSE(figures.empty());
  for (JumpAndPuff* f : figures) ASSERT_TRUE(f->animator) << "a figure without its animator";
  // All figures must have an animator, but only the first one is followed from here on.
  engine::Animator& first = *figures.front()->animator.get();
  bool blinked = false;
  // The blink comes within 3 to 8 s.
  for (int i = 0; i < static_cast<int>(8.5f / kFrame) && !blinked; ++i) {
    // Stops at the first blink, so the half second that follows is measured from the blink's
    // start. The limit of 8.5 s leaves half a second beyond the longest wait.
    world.tick(kFrame);
    blinked = first.isInState("Blink");
  }
  EXPECT_TRUE(blinked) << "never blinked";
  for (int i = 0; i < static_cast<int>(0.5f / kFrame); ++i) world.tick(kFrame);
  EXPECT_TRUE(first.isInState("Idle")) << "the blink does not end";

  JumpAndPuff& figure = *figures.front();
  // The release parent is set up before the jump is asked for; here the piece's own transform
  // serves.
  figure.InstantiateReleaseParent(piece->transform());
  figure.jumpAndPuff();
  world.tick(kFrame);
  world.tick(kFrame);
  EXPECT_TRUE(first.isInState("Escape")) << first.currentStateName();
}

INSTANTIATE_TEST_SUITE_P(Shipped, FigureMoods, ::testing::Values("Conditions/Prisoner_v2", "Conditions/Pool8"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           // Cuts the folder off, as a slash is not allowed in a test name:
                           // "Conditions/Pool8" becomes "Pool8".
                           return std::string(i.param).substr(std::string("Conditions/").size());
                         });

}  // namespace
