#pragma once
// The online check: a page fetch to a configured address, made by a worker
// thread; callers read the last answer and never wait. No address means offline.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "level/game_services.h"

namespace shell {

class InternetClass : public services::OnlineCheck {
 public:
  /// Characters of the page that are read.
  static constexpr std::size_t kReadLimit = 80;

  struct Options {
    std::string url;  ///< "http://host[:port][/path]"; empty: offline, nothing is fetched
    std::chrono::milliseconds timeout{5000};
    std::chrono::milliseconds refresh{30000};  ///< time between two probes
  };

  explicit InternetClass(Options options);
  ~InternetClass() override;
  InternetClass(const InternetClass&) = delete;
  InternetClass& operator=(const InternetClass&) = delete;

  /// The last probe's answer; false until one has answered.
  bool hasConnection() override;
  /// Asks for a probe now instead of at the next refresh.
  void refresh();
  /// Probes finished so far.
  std::uint64_t probes() const { return probes_.load(std::memory_order_acquire); }
  /// Waits up to `limit` for more than `seen` probes to have finished (tests, start-up).
  bool waitForProbe(std::uint64_t seen, std::chrono::milliseconds limit);

  /// One blocking fetch: exactly `kReadLimit` characters of the body (padded
  /// with NULs) for a status from 200 to 298, else the empty text. Any failure
  /// (time-out, refused, bad address) is the empty text.
  static std::string GetHtmlFromUri(const std::string& resource, std::chrono::milliseconds timeout);

 private:
  void run();

  Options options_;
  std::atomic<bool> online_{false};
  std::atomic<std::uint64_t> probes_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable probed_;
  bool stop_ = false;
  bool asked_ = false;
  std::thread worker_;
};

}  // namespace shell
