#include "shell/services/internet_class.h"

#include <condition_variable>
#include <mutex>

#include "engine/log.h"

namespace shell {

// Shared by the object and its worker, so a worker let go at exit still has
// what it reads until it ends.
struct InternetClass::State {
  Options options;
  std::atomic<bool> online{false};
  std::atomic<std::uint64_t> probes{0};
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable probed;
  bool stop = false;
  bool asked = false;
  bool finished = false;
  std::shared_ptr<HttpClient::Request> inFlight;  ///< the request on its way, if any
};

InternetClass::InternetClass(Options options) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  if (state_->options.url.empty()) {
    engine::log().info("online check: no address is set (preference \"onlineCheckURL\"); the game plays offline");
    return;
  }
  worker_ = std::thread(run, state_);
}

InternetClass::~InternetClass() {
  if (!worker_.joinable()) return;
  std::shared_ptr<HttpClient::Request> cut;
  std::unique_lock lock(state_->mutex);
  state_->stop = true;
  cut = state_->inFlight;
  state_->wake.notify_all();
  lock.unlock();
  // Cutting a request off waits while its connection is being made, so it is
  // done on a thread of its own: the exit never waits for it.
  if (cut) std::thread([cut] { cut->stop(); }).detach();
  lock.lock();
  const bool ended = state_->probed.wait_for(lock, kExitWait, [this] { return state_->finished; });
  lock.unlock();
  if (ended) {
    worker_.join();
  } else {
    engine::log().info("online check: a probe is still on its way; it ends on its own");
    worker_.detach();
  }
}

bool InternetClass::hasConnection() { return state_->online.load(std::memory_order_acquire); }

std::uint64_t InternetClass::probes() const { return state_->probes.load(std::memory_order_acquire); }

bool InternetClass::requestInFlight() const {
  std::lock_guard lock(state_->mutex);
  return state_->inFlight != nullptr;
}

void InternetClass::refresh() {
  {
    std::lock_guard lock(state_->mutex);
    state_->asked = true;
  }
  state_->wake.notify_all();
}

bool InternetClass::waitForProbe(std::uint64_t seen, std::chrono::milliseconds limit) {
  std::unique_lock lock(state_->mutex);
  return state_->probed.wait_for(lock, limit, [&] { return probes() > seen; });
}

std::string InternetClass::GetHtmlFromUri(const std::string& resource, std::chrono::milliseconds timeout,
                                          const std::function<bool(std::shared_ptr<HttpClient::Request>)>& started) {
  const std::shared_ptr<const HttpClient> client = HttpClient::shipped();
  return client ? fetch(*client, resource, timeout, started) : std::string();
}

std::string InternetClass::fetch(const HttpClient& http, const std::string& resource,
                                 std::chrono::milliseconds timeout,
                                 const std::function<bool(std::shared_ptr<HttpClient::Request>)>& started) {
  // Split "scheme://host[:port]" from the path.
  const std::size_t scheme = resource.find("://");
  const std::size_t pathStart = resource.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  const std::string origin = resource.substr(0, pathStart);
  const std::string path = pathStart == std::string::npos ? "/" : resource.substr(pathStart);
  const std::shared_ptr<HttpClient::Request> client = http.open(origin, timeout);
  if (!client) return {};
  if (started && !started(client)) return {};
  // The time-outs above hold for each read; a server that sends a byte now
  // and then would keep the request going. The whole request is cut off at
  // the time-out by a guard of its own (a cut waits while a connection is
  // being made, which its own time-out bounds).
  struct Guard {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
  };
  auto guard = std::make_shared<Guard>();
  std::thread cutter([client, guard, timeout] {
    std::unique_lock lock(guard->mutex);
    if (guard->done.wait_for(lock, timeout, [&] { return guard->finished; })) return;
    lock.unlock();
    client->stop();
  });
  // Only the first characters are read: the rest of the page is never fetched.
  int status = 0;
  std::string body;
  const bool read = http.get(*client, path, status, body, kReadLimit);
  {
    std::lock_guard lock(guard->mutex);
    guard->finished = true;
  }
  guard->done.notify_all();
  cutter.join();
  if (!read || status < 200 || status > 298) return {};
  body.resize(kReadLimit, '\0');
  return body;
}

void InternetClass::run(std::shared_ptr<State> state) {
  State& s = *state;
  // The client's module is opened here, by the first probe, not with the game.
  const std::shared_ptr<const HttpClient> http =
      s.options.module.empty() ? HttpClient::shipped() : HttpClient::load(s.options.module);
  std::unique_lock lock(s.mutex);
  while (!s.stop) {
    lock.unlock();
    const auto started = [&s](std::shared_ptr<HttpClient::Request> client) {
      std::lock_guard guard(s.mutex);
      if (s.stop) return false;
      s.inFlight = std::move(client);
      return true;
    };
    const bool online = http && !fetch(*http, s.options.url, s.options.timeout, started).empty();
    lock.lock();
    s.inFlight.reset();
    if (s.stop) break;  // the game is leaving: nothing more is told
    if (online != s.online.load(std::memory_order_relaxed))
      engine::log().info("online check: {}", online ? "online" : "offline");
    s.online.store(online, std::memory_order_release);
    s.probes.fetch_add(1, std::memory_order_acq_rel);
    s.probed.notify_all();
    s.asked = false;
    s.wake.wait_for(lock, s.options.refresh, [&s] { return s.stop || s.asked; });
  }
  s.finished = true;
  s.probed.notify_all();
}

}  // namespace shell
