#include "shell/services/internet_class.h"

#include <httplib.h>

#include "engine/log.h"

namespace shell {

InternetClass::InternetClass(Options options) : options_(std::move(options)) {
  if (options_.url.empty()) {
    engine::log().info("online check: no address is set (preference \"onlineCheckURL\"); the game plays offline");
    return;
  }
  worker_ = std::thread([this] { run(); });
}

InternetClass::~InternetClass() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

bool InternetClass::hasConnection() { return online_.load(std::memory_order_acquire); }

void InternetClass::refresh() {
  {
    std::lock_guard lock(mutex_);
    asked_ = true;
  }
  wake_.notify_all();
}

bool InternetClass::waitForProbe(std::uint64_t seen, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return probed_.wait_for(lock, limit, [&] { return probes() > seen; });
}

std::string InternetClass::GetHtmlFromUri(const std::string& resource, std::chrono::milliseconds timeout) {
  // Split "scheme://host[:port]" from the path.
  const std::size_t scheme = resource.find("://");
  const std::size_t pathStart = resource.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  const std::string origin = resource.substr(0, pathStart);
  const std::string path = pathStart == std::string::npos ? "/" : resource.substr(pathStart);
  httplib::Client client(origin);
  if (!client.is_valid()) return {};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout - seconds);
  client.set_connection_timeout(seconds.count(), micros.count());
  client.set_read_timeout(seconds.count(), micros.count());
  client.set_write_timeout(seconds.count(), micros.count());
  client.set_follow_location(false);
  const httplib::Result res = client.Get(path);
  if (!res || res->status < 200 || res->status > 298) return {};
  std::string text(kReadLimit, '\0');
  std::copy_n(res->body.begin(), std::min(res->body.size(), kReadLimit), text.begin());
  return text;
}

void InternetClass::run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    lock.unlock();
    const bool online = !GetHtmlFromUri(options_.url, options_.timeout).empty();
    if (online != online_.load(std::memory_order_relaxed))
      engine::log().info("online check: {}", online ? "online" : "offline");
    online_.store(online, std::memory_order_release);
    lock.lock();
    probes_.fetch_add(1, std::memory_order_acq_rel);
    probed_.notify_all();
    asked_ = false;
    wake_.wait_for(lock, options_.refresh, [this] { return stop_ || asked_; });
  }
}

}  // namespace shell
