// The level's mascot moves in the shipped level: it plays its clips, and its
// picture sways and hops as the frames go by.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/skeleton_rig.h"
#include "engine/game_object.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/tiger_control.h"

namespace {

/// The mascot's clip and pose every few frames of the first level.
class MascotProbe : public app::FrameProbe {
 public:
  std::set<std::string> clips;
  std::vector<app::RigSway> poses;
  bool hasPicture = false;
  bool found = false;

  bool afterFrame(engine::World& world, bool inLevel) override {
    if (!inLevel) return true;
    // Frames outside the level return before the counter moves, so the counter holds level frames
    // only. Sampling each seventh one leaves time for the pose to change between two samples.
    if (++frames_ % 7 != 0) return true;
    const TigerControl* tiger = world.findObjectOfType<TigerControl>();
    const engine::SkeletonAnimation* skeleton = tiger ? tiger->skeletonTiger.get() : nullptr;
    // With no skeleton the run still goes on to the frame limit and then ends with found false,
    // which the test reports.
    if (!skeleton) return frames_ < kFrames;
    found = true;
    if (const engine::TrackEntry* e = skeleton->current(0)) clips.insert(e->animationName);
    hasPicture = skeleton->gameObject().getComponent<engine::Image>() != nullptr;
    poses.push_back(app::swayRig(*skeleton));
    return frames_ < kFrames;
  }

 private:
  // This is 1200 level frames. The limit is looked at on sampled frames, so the run ends at frame
  // 1204, the 172nd sample.
  static constexpr int kFrames = 60 * 20;
  int frames_ = 0;
};

// Equality is exact on purpose: the smallest movement counts as a change.
bool samePose(const app::RigSway& a, const app::RigSway& b) {
  return a.lift == b.lift && a.lean == b.lean && a.stretch == b.stretch;
}

TEST(MascotMotionTest, TheLevelsMascotPlaysItsClipsAndChangesPose) {
  MascotProbe probe;
  app::AutoplayOptions options;
  options.probe = &probe;
  app::runAutoplay(options);

  ASSERT_TRUE(probe.found) << "the level has no mascot graphic";
  EXPECT_TRUE(probe.hasPicture) << "the mascot's picture is what moves";
  EXPECT_FALSE(probe.clips.empty()) << "the mascot played no clip";
  std::size_t changes = 0;
  // Each pose is compared with the one before it, so 172 poses give 171 comparisons and at least
  // 87 must differ.
  for (std::size_t i = 1; i < probe.poses.size(); ++i) changes += samePose(probe.poses[i - 1], probe.poses[i]) ? 0 : 1;
  EXPECT_GT(changes, probe.poses.size() / 2) << "the mascot stood still";
}

}  // namespace
