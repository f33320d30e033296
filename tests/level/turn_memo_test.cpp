#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/transform.h"
#include "level/turn_memo.h"

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Many more turns than the memo keeps, asked in turn and again in reverse, so
// turns that share a slot push each other out: each answer is the
// conversion's own, to the bit, however often and in whatever order it is asked.
TEST(TurnMemo, AnswersAreTheConversionsOwnWhateverWasAskedBefore) {
  std::vector<glm::vec3> angles;
  for (int y = 0; y < 360; y += 15)
    for (float x : {-90.f, 0.f, 33.5f}) angles.push_back({x, static_cast<float>(y), 0.f});
  angles.push_back({0.f, -0.f, 0.f});  // the same value as zero, other bits
  angles.push_back({0.f, 0.f, 0.f});

  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0; k < angles.size(); ++k) {
      const glm::vec3& e = angles[pass == 0 ? k : angles.size() - 1 - k];
      const glm::quat q = turn_memo::toQuat(e);
      EXPECT_TRUE(sameBits(q, engine::eulerToQuat(e))) << e.x << " " << e.y;
      EXPECT_TRUE(sameBits(turn_memo::toEuler(q), engine::quatToEuler(q))) << e.x << " " << e.y;
      // A turn just off this one (the next float in one part) is its own key.
      glm::quat near = q;
      near.w = std::nextafter(near.w, 2.f);
      EXPECT_TRUE(sameBits(turn_memo::toEuler(near), engine::quatToEuler(near))) << e.x << " " << e.y;
    }
}
