#pragma once
// Shared by the fuzz targets: quiet logging, a scratch folder, and readers over the
// input bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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

/// The text up to the first `separator` (all of it when there is none); `rest`
/// keeps what follows the separator.
inline std::string_view takeUntil(std::string_view& rest, char separator) {
  const std::size_t cut = rest.find(separator);
  const std::string_view out = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
  return out;
}

/// Replaces the file's bytes with `bytes`.
inline void writeFile(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A folder of this process for a target's files, made at once and removed at
/// exit; on a memory file system where there is one, since the stores sync
/// their writes.
inline std::filesystem::path scratchFolder(std::string_view name) {
  namespace fs = std::filesystem;
  static std::vector<fs::path> folders;
  if (folders.empty())
    std::atexit([] {
      std::error_code ec;
      for (const fs::path& f : folders) fs::remove_all(f, ec);
    });
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path p = base / ("corvalin-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
  fs::create_directories(p, ec);
  folders.push_back(p);
  return p;
}

}  // namespace fuzz
