#pragma once
// A preference key joined from two parts, kept on the stack when it is short,
// so a value read every frame makes no heap block. It views its own room, so
// it is neither copied nor moved; use it within the expression that makes it.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace engine {

class JoinedKey {
 public:
  JoinedKey(std::string_view head, std::string_view tail) {
    const std::size_t n = head.size() + tail.size();
    if (n <= room_.size()) {
      std::copy(tail.begin(), tail.end(), std::copy(head.begin(), head.end(), room_.begin()));
      view_ = std::string_view(room_.data(), n);
    } else {
      long_.reserve(n);
      long_.append(head).append(tail);
      view_ = long_;
    }
  }
  JoinedKey(const JoinedKey&) = delete;
  JoinedKey& operator=(const JoinedKey&) = delete;

  operator std::string_view() const { return view_; }

 private:
  std::array<char, 64> room_{};
  std::string long_;
  std::string_view view_;
};

}  // namespace engine
