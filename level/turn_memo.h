#pragma once
// A burst of breaks turns its effects like their anchors, and the cells of a
// column share one turn: the same few turns go between quaternion and angles
// many times a frame. Both conversions are pure, so the last few results are
// kept by the exact bits of what was asked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/transform.h"

namespace turn_memo {

template <class In, class Out, Out (*Convert)(const In&)>
class Memo {
 public:
  Out operator()(const In& in) {
    Entry& e = entries_[slotOf(in)];
    if (e.used && std::memcmp(&e.in, &in, sizeof in) == 0) return e.out;
    e.in = in;
    e.out = Convert(in);
    e.used = true;
    return e.out;
  }

 private:
  static constexpr std::size_t kSlots = 32;
  struct Entry {
    In in{};
    Out out{};
    bool used = false;
  };
  static std::size_t slotOf(const In& in) {
    std::array<std::uint32_t, sizeof(In) / sizeof(std::uint32_t)> words{};
    std::memcpy(words.data(), &in, sizeof in);
    std::uint32_t h = 2166136261u;
    for (std::uint32_t w : words) h = (h ^ w) * 16777619u;
    return (h ^ (h >> 16)) % kSlots;
  }
  std::array<Entry, kSlots> entries_{};
};

/// engine::quatToEuler, kept.
inline glm::vec3 toEuler(const glm::quat& q) {
  static Memo<glm::quat, glm::vec3, engine::quatToEuler> memo;
  return memo(q);
}

/// engine::eulerToQuat, kept.
inline glm::quat toQuat(const glm::vec3& degrees) {
  static Memo<glm::vec3, glm::quat, engine::eulerToQuat> memo;
  return memo(degrees);
}

}  // namespace turn_memo
