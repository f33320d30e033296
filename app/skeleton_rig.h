#pragma once
// Skeletal animations in a simple form: a figure of bones (body, head, arms,
// legs) posed from what the skeleton model plays. Each animation moves the
// bones its own way, by its name, through one cycle per play; with nothing
// playing the figure stands still.
#include <array>
#include <cmath>
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/render.h"

namespace engine {
class SkeletonAnimation;
}  // namespace engine

namespace app {

/// One bone: a segment of the figure, in its frame (x across, -0.5..0.5; y up, 0..1).
struct RigBone {
  glm::vec2 from{0.f};
  glm::vec2 to{0.f};
  float width = 0.f;  ///< in the frame's height
  engine::Color color;
};

inline constexpr int kRigBones = 11;
using RigPose = std::array<RigBone, kRigBones>;

/// The figure's bones, back to front, as the model's first track poses it now.
RigPose poseRig(const engine::SkeletonAnimation& skeleton);

/// How the figure moves as a whole now: a skeleton with a picture of its own
/// moves the picture so, instead of drawing bones over it.
struct RigSway {
  float lift = 0.f;     ///< in the frame's height
  float lean = 0.f;     ///< radians, about the feet; positive leans left
  float stretch = 1.f;  ///< of the height, the width the other way
};
RigSway swayRig(const engine::SkeletonAnimation& skeleton);

/// `corners` (the picture's, in pixels, y down) moved by `sway` about `feet`,
/// with `height` the picture's height in pixels.
template <std::size_t N>
std::array<glm::vec2, N> swayCorners(const std::array<glm::vec2, N>& corners, const RigSway& sway,
                                     const glm::vec2& feet, float height) {
  const float c = std::cos(sway.lean), s = std::sin(sway.lean);
  std::array<glm::vec2, N> out;
  for (std::size_t i = 0; i < N; ++i) {
    const glm::vec2 d = corners[i] - feet;
    const glm::vec2 scaled{d.x / sway.stretch, d.y * sway.stretch};
    // Pixels run downwards: a positive lean turns the top to the left.
    out[i] = feet + glm::vec2(c * scaled.x + s * scaled.y, -s * scaled.x + c * scaled.y) -
             glm::vec2(0.f, sway.lift * height);
  }
  return out;
}

/// The two halves of a bone as quads, the lit side first then the shaded
/// one, through `toPixels` (frame point to pixels).
template <class ToPixels, class Emit>
void rigQuads(const RigPose& pose, ToPixels&& toPixels, Emit&& emit) {
  for (const RigBone& b : pose) {
    const glm::vec2 d = b.to - b.from;
    const float length = glm::length(d);
    if (length < 1e-6f || b.width <= 0.f) continue;
    const glm::vec2 side = glm::vec2(-d.y, d.x) / length * (b.width * 0.5f);
    // Rounded ends: the bone reaches half its width past each joint.
    const glm::vec2 ext = d / length * (b.width * 0.35f);
    const glm::vec2 a = b.from - ext, z = b.to + ext;
    const std::array<glm::vec2, 4> lit = {toPixels(a + side), toPixels(z + side), toPixels(z), toPixels(a)};
    const std::array<glm::vec2, 4> shade = {toPixels(a), toPixels(z), toPixels(z - side), toPixels(a - side)};
    emit(lit, b.color);
    emit(shade, engine::Color{b.color.r * 0.68f, b.color.g * 0.68f, b.color.b * 0.68f, b.color.a});
  }
}

}  // namespace app
