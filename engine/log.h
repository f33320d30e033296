#pragma once
// Game and engine logging through one spdlog logger named "corvalin".
// Tests capture it with LogCapture.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace engine {

spdlog::logger& log();

/// Collects every line logged while it lives (tests read `lines()`).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  /// The lines logged at warning level or above.
  std::vector<std::string> warnings() const;
  bool contains(const std::string& fragment) const;
  void clear();

 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace engine
