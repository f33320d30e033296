#pragma once
// The online check: a page fetch to a configured address, made by a worker
// thread; callers read the last answer and never wait. No address means offline.
// Nothing of the check holds the game's exit: the request in flight is cut
// off, and a worker that still does not end soon is left to end on its own.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "level/game_services.h"
#include "shell/services/http_client.h"

namespace shell {

class InternetClass : public services::OnlineCheck {
 public:
  /// Characters of the page that are read.
  static constexpr std::size_t kReadLimit = 80;
  /// The longest the destructor waits for the worker before it lets it go.
  static constexpr std::chrono::milliseconds kExitWait{50};

  struct Options {
    std::string url;  ///< "http://host[:port][/path]"; empty: offline, nothing is fetched
    std::chrono::milliseconds timeout{5000};
    std::chrono::milliseconds refresh{30000};  ///< time between two probes
    /// The HTTP client's module; empty: the one installed with the program.
    std::filesystem::path module;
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
  std::uint64_t probes() const;
  /// Waits up to `limit` for more than `seen` probes to have finished (tests, start-up).
  bool waitForProbe(std::uint64_t seen, std::chrono::milliseconds limit);
  /// A request is on its way (tests).
  bool requestInFlight() const;

  /// One blocking fetch of at most `timeout` in all: exactly `kReadLimit`
  /// characters of the body (padded with NULs; no more is read) for a status
  /// from 200 to 298, else the empty text. Any failure (time-out, refused, bad
  /// address, no HTTP client) is the empty text. `started` is given the
  /// request once it is about to go out, so that another thread may cut it off.
  static std::string GetHtmlFromUri(const std::string& resource, std::chrono::milliseconds timeout,
                                    const std::function<bool(std::shared_ptr<HttpClient::Request>)>& started = {});

 private:
  struct State;
  static std::string fetch(const HttpClient& client, const std::string& resource, std::chrono::milliseconds timeout,
                           const std::function<bool(std::shared_ptr<HttpClient::Request>)>& started);
  static void run(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace shell
