#pragma once
// The analytics receivers on this machine: every event becomes one JSON line
// appended to a file in the data folder, written by a worker thread so that an
// event costs the frame only the building of its line. Events that arrive
// before the file is opened are kept and written first; the client's events
// (`vendorEvent`) also wait until the client has started.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "level/game_services.h"

namespace shell {

class AnalyticsFile : public services::Analytics {
 public:
  /// Lines kept while the file or the client has not started; older ones go first.
  static constexpr std::size_t kMaxWaiting = 4096;

  AnalyticsFile() = default;
  ~AnalyticsFile() override;
  AnalyticsFile(const AnalyticsFile&) = delete;
  AnalyticsFile& operator=(const AnalyticsFile&) = delete;

  /// Opens `file` for appending (its folder is created) and writes the waiting
  /// engine events. False, logged, when it cannot be opened; events keep waiting.
  bool start(const std::filesystem::path& file);
  bool started() const { return writer_.joinable(); }
  /// The analytics client is ready: its waiting events are written in order.
  void startClient();
  bool clientStarted() const { return clientStarted_; }

  void event(std::string_view name, services::EventFields fields) override;
  void vendorEvent(std::string_view name, services::EventFields fields) override;

  /// Blocks until every line handed over so far is on disk (tests, shutdown).
  void flush();
  /// Lines dropped because too many waited.
  std::size_t dropped() const { return dropped_; }

  /// The JSON line of an event: {"to":..., "event":..., "values":{...}} with the
  /// values in their given order and types.
  static std::string line(std::string_view to, std::string_view name, services::EventFields fields);

 private:
  void keep(std::vector<std::string>& waiting, std::string line);
  void push(std::string line);
  void run();

  std::vector<std::string> engineWaiting_;
  std::vector<std::string> clientWaiting_;
  bool clientStarted_ = false;
  std::size_t dropped_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<std::string> queue_;
  std::size_t writing_ = 0;  ///< lines taken by the writer and not yet flushed
  bool stop_ = false;
  std::ofstream out_;
  std::thread writer_;
};

}  // namespace shell
