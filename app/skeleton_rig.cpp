/*
 * Turns the entry playing on track 0 into motion: Motion takes the phase from its time, and
 * amplitudes and cycle count from a hash of its name. swayRig moves a whole picture by these,
 * while poseRig places joints from the hip outwards and lists the bones between them. Nothing is
 * kept between calls, so the same name and time give the same figure.
 */
#include "app/skeleton_rig.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/skeleton.h"

#include "app/name_hash.h"

namespace app {
namespace {

constexpr float kTau = 6.2831853f;

// A number in [lo, hi] from bits of a hash.
float pick(std::uint32_t h, int shift, float lo, float hi) {
  // Takes one byte of the hash: 51 in [0.4, 1.4] gives 0.4 + 51 / 255 = 0.6.
  return lo + (hi - lo) * static_cast<float>((h >> shift) & 0xFF) / 255.f;
}

// Angle 0 points up and kTau / 2 down, the direction limbs hang in.
glm::vec2 along(const glm::vec2& from, float length, float angle) {
  return from + length * glm::vec2(std::sin(angle), std::cos(angle));
}

// How the animation moves: a phase through its play and, from its name, how
// far each part swings and how often in a play.
struct Motion {
  float phase = 0.f;
  std::uint32_t h = 0;
  bool moving = false;
  float cycles = 0.f;

  explicit Motion(const engine::SkeletonAnimation& skeleton) {
    // An entry without a duration counts as standing still, which also avoids dividing by zero.
    if (const engine::TrackEntry* e = skeleton.current(0); e && e->animationDuration > 0.f) {
      phase = e->animationTime() / e->animationDuration;
      h = hashName(e->animationName);
      moving = true;
      // A whole number, 1 to 3, so a looping play joins up without a jump.
      cycles = 1.f + static_cast<float>(h % 3);
    }
  }
  float wave(float amplitude, float offset) const {
    return moving ? amplitude * std::sin(kTau * (cycles * phase + offset)) : 0.f;
  }
  float bob() const { return std::fabs(wave(pick(h, 0, 0.02f, 0.06f), 0.f)); }
  float lean() const { return wave(pick(h, 8, 0.05f, 0.25f), 0.1f); }
};

}  // namespace

RigSway swayRig(const engine::SkeletonAnimation& skeleton) {
  const Motion m(skeleton);
  // A breath in and out each cycle, deeper for the livelier clips.
  const float breath = m.wave(pick(m.h, 16, 0.02f, 0.06f), 0.35f);
  // The breath is at most 0.06 either way, so swayCorners never divides by zero.
  return {m.bob(), m.lean(), 1.f + breath};
}

RigPose poseRig(const engine::SkeletonAnimation& skeleton) {
  const Motion m(skeleton);
  const auto wave = [&](float amplitude, float offset) { return m.wave(amplitude, offset); };
  const std::uint32_t h = m.h;
  const float bob = m.bob();
  const float lean = m.lean();
  const float armSwing = pick(h, 16, 0.4f, 1.4f);
  const float legSwing = pick(h, 24, 0.1f, 0.5f);

  const engine::Color body{0.95f, 0.55f, 0.15f};
  const engine::Color limb{0.85f, 0.45f, 0.1f};
  const engine::Color head{1.f, 0.7f, 0.3f};
  const engine::Color dark{0.2f, 0.12f, 0.08f};

  const glm::vec2 hip{0.f, 0.42f + bob};
  const glm::vec2 chest = along(hip, 0.26f, lean);
  const glm::vec2 neck = along(chest, 0.06f, lean * 1.5f);
  const glm::vec2 crown = along(neck, 0.2f, lean * 2.f);
  // Half a cycle apart on mirrored angles, the arms open and close together: a wave of 0.4 gives
  // -0.2 and 0.2.
  const float leftArm = -0.6f + wave(armSwing, 0.f);
  const float rightArm = 0.6f + wave(armSwing, 0.5f);
  const glm::vec2 leftElbow = along(chest, 0.15f, kTau / 2.f - leftArm);
  const glm::vec2 rightElbow = along(chest, 0.15f, kTau / 2.f - rightArm);
  const float leftLeg = wave(legSwing, 0.25f);
  const float rightLeg = wave(legSwing, 0.75f);
  const glm::vec2 leftKnee = along(hip, 0.2f, kTau / 2.f + 0.12f + leftLeg);
  const glm::vec2 rightKnee = along(hip, 0.2f, kTau / 2.f - 0.12f + rightLeg);

  RigPose pose{};
  int n = 0;
  // Must be called exactly kRigBones times: one more would write past the array, one fewer leaves
  // an empty bone that rigQuads skips.
  const auto bone = [&](glm::vec2 from, glm::vec2 to, float width, engine::Color color) {
    pose[static_cast<std::size_t>(n++)] = {from, to, width, color};
  };
  // The far limbs first, the near ones last.
  bone(hip, leftKnee, 0.07f, limb);
  bone(leftKnee, along(leftKnee, 0.2f, kTau / 2.f + leftLeg * 0.5f), 0.06f, limb);
  bone(chest, leftElbow, 0.06f, limb);
  bone(leftElbow, along(leftElbow, 0.13f, kTau / 2.f - leftArm * 1.3f), 0.05f, limb);
  bone(hip, chest, 0.16f, body);
  bone(neck, crown, 0.17f, head);
  bone(along(neck, 0.13f, lean * 2.f + 0.35f), along(neck, 0.135f, lean * 2.f + 0.36f), 0.03f, dark);  // an eye
  bone(hip, rightKnee, 0.07f, limb);
  bone(rightKnee, along(rightKnee, 0.2f, kTau / 2.f + rightLeg * 0.5f), 0.06f, limb);
  bone(chest, rightElbow, 0.06f, limb);
  bone(rightElbow, along(rightElbow, 0.13f, kTau / 2.f - rightArm * 1.3f), 0.05f, limb);
  return pose;
}

}  // namespace app
