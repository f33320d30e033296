/*
 * Builds the one shared logger on first use and lets a LogCapture listen in by adding its own sink
 * to it. Each logged line then reaches both stderr and the live captures, whose readers get
 * copies.
 */
#include "engine/log.h"

#include <algorithm>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

spdlog::logger& log() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto l = std::make_shared<spdlog::logger>("corvalin", sink);
    l->set_pattern("[%l] %v");
    // Debug and trace lines are dropped here, before any sink, so captures miss them too.
    l->set_level(spdlog::level::info);
    return l;
  }();
  return *logger;
}

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<std::string> snapshot() {
    std::lock_guard lock(mutex_);
    return captured;
  }
  std::vector<std::string> snapshotOfWarnings() {
    std::lock_guard lock(mutex_);
    return warnings;
  }
  void reset() {
    std::lock_guard lock(mutex_);
    captured.clear();
    warnings.clear();
  }

 protected:
  std::vector<std::string> captured;
  std::vector<std::string> warnings;
  // The base class calls this with mutex_ already held; locking it again here would deadlock.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // The payload is the bare message, without the "[%l]" prefix, and only a view, hence the copy.
    captured.emplace_back(msg.payload.data(), msg.payload.size());
    if (msg.level >= spdlog::level::warn) warnings.push_back(captured.back());
  }
  void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { log().sinks().push_back(sink_); }

LogCapture::~LogCapture() {
  auto& sinks = log().sinks();
  // Matches by pointer, so overlapping captures can end in any order.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> LogCapture::lines() const {
  return sink_->snapshot();
}

std::vector<std::string> LogCapture::warnings() const { return sink_->snapshotOfWarnings(); }

bool LogCapture::contains(const std::string& fragment) const {
  for (const auto& l : lines())
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::clear() {
  sink_->reset();
}

}  // namespace engine
