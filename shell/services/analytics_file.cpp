/*
 * Builds JSON lines on the calling thread and passes them through a mutex-guarded queue to one
 * worker, which does the writing. Until `start` succeeds, and for client events until
 * `startClient` is called too, lines sit in two bounded lists that are later moved to the queue in
 * arrival order. Those lists and `clientStarted_` are touched without the lock, so the calls that
 * use them belong on one thread.
 */
#include "shell/services/analytics_file.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace shell {

AnalyticsFile::~AnalyticsFile() {
  if (!writer_.joinable()) return;
  {
    // Setting the flag under the lock keeps the worker from missing it between testing its
    // condition and falling asleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

std::string AnalyticsFile::line(std::string_view to, std::string_view name, services::EventFields fields) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const services::EventField& f : fields) {
    std::visit([&](const auto& v) { values[std::string(f.name)] = v; }, f.value);
  }
  nlohmann::ordered_json j;
  j["to"] = to;
  j["event"] = name;
  j["values"] = std::move(values);
  // A text that is not UTF-8 (a typed name, a file's bytes) is written with
  // replacement characters rather than failing the event.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsFile::keep(std::vector<std::string>& waiting, std::string text) {
  if (waiting.size() >= kMaxWaiting) {
    // Warns on the first drop only. With 4096 lines waiting, the next one pushes out the oldest
    // and the size stays 4096.
    if (dropped_++ == 0) engine::log().warn("analytics: more than {} events wait; the oldest are dropped", kMaxWaiting);
    waiting.erase(waiting.begin());
  }
  waiting.push_back(std::move(text));
}

void AnalyticsFile::event(std::string_view name, services::EventFields fields) {
  std::string text = line("engine", name, fields);
  if (started())
    push(std::move(text));
  else
    keep(engineWaiting_, std::move(text));
}

void AnalyticsFile::vendorEvent(std::string_view name, services::EventFields fields) {
  std::string text = line("client", name, fields);
  if (started() && clientStarted_)
    push(std::move(text));
  else
    keep(clientWaiting_, std::move(text));
}

bool AnalyticsFile::start(const std::filesystem::path& file) {
  if (started()) return true;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  out_.open(file, std::ios::app);
  if (!out_) {
    engine::log().error("analytics: cannot open '{}'; events are kept in memory", file.string());
    return false;
  }
  engine::log().info("analytics: events go to '{}'", file.string());
  writer_ = std::thread([this] { run(); });
  for (std::string& l : engineWaiting_) push(std::move(l));
  engineWaiting_.clear();
  // The client may have become ready before the file opened; its lines are released here, behind
  // the engine's.
  if (clientStarted_) startClient();
  return true;
}

void AnalyticsFile::startClient() {
  clientStarted_ = true;
  if (!started()) return;
  for (std::string& l : clientWaiting_) push(std::move(l));
  clientWaiting_.clear();
}

void AnalyticsFile::push(std::string text) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(text));
  }
  wake_.notify_one();
}

void AnalyticsFile::flush() {
  if (!started()) return;
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the worker empties it before writing, so the lines in its hands
  // count too.
  drained_.wait(lock, [this] { return queue_.empty() && writing_ == 0; });
}

void AnalyticsFile::run() {
  std::deque<std::string> batch;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    // `batch` is empty here, so the swap empties the queue and the writing can go on without
    // blocking `push`.
    batch.swap(queue_);
    writing_ = batch.size();
    const bool last = stop_;
    lock.unlock();
    for (const std::string& l : batch) out_ << l << '\n';
    out_.flush();
    const bool failed = !out_;
    batch.clear();
    lock.lock();
    writing_ = 0;
    drained_.notify_all();
    if (failed) {
      // Without the reset the stream would refuse every later batch; the failed one is not queued
      // again.
      out_.clear();
      lock.unlock();
      engine::log().error("analytics: a write to the events file failed");
      lock.lock();
    }
    // Lines pushed during the final write get another round before the worker ends.
    if (last && queue_.empty()) return;
  }
}

}  // namespace shell
