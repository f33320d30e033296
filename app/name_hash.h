#pragma once
// A stable 32-bit seed from a name (FNV-1a), so generated looks and sounds are
// the same on every run.
#include <cstdint>
#include <string_view>

namespace app {

inline std::uint32_t hashName(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace app
