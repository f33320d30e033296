#pragma once
// Shared by the fuzz targets: quiet logging and a typed reader over the input bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/log.h"

namespace fuzz {

/// Log lines cost more than the code under test; a crash still reports itself.
inline void quietLog() { engine::log().set_level(spdlog::level::off); }

/// Takes fixed-size values off the front of the input; zeros once it runs out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <typename T>
  T take() {
    T v{};
    const std::size_t n = size_ < sizeof v ? size_ : sizeof v;
    if (n > 0) std::memcpy(&v, data_, n);
    data_ += n;
    size_ -= n;
    return v;
  }
  std::string_view rest() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
