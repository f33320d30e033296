// The analytics buffer: events carrying any names and texts (a player's name, a typed
// code) become one JSON line each that reads back as one object, whether they wait
// for the file or the client or go straight to it, and none is lost or split.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "shell/services/analytics_file.h"

namespace {
namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path path = fuzz::scratchFolder("analytics");
  return path;
}

std::string_view piece(std::string_view& rest) { return fuzz::takeUntil(rest, '\0'); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  folder();
  return 0;
}

// The input: a number, a real, a choice byte, then NUL-separated texts: the event's
// name, a field name and its text value, again and again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes bytes(data, size);
  const std::int64_t number = bytes.take<std::int64_t>();
  const double real = bytes.take<double>();
  const std::uint8_t choice = bytes.take<std::uint8_t>();
  std::string_view rest = bytes.rest();

  const fs::path file = folder() / "events.jsonl";
  std::error_code ec;
  fs::remove(file, ec);
  int sent = 0;
  {
    shell::AnalyticsFile analytics;
    for (int n = 0; n < 8 && (n == 0 || !rest.empty()); ++n) {
      const std::string_view name = piece(rest);
      const std::string_view field = piece(rest);
      const std::string text(piece(rest));
      if (n == 1 && (choice & 1)) analytics.start(file);
      if (n == 2 && (choice & 2)) analytics.startClient();
      const services::EventFields fields = {{field, text}, {"n", number}, {"r", real}, {"b", (choice & 4) != 0}};
      if ((choice >> n) & 1)
        analytics.vendorEvent(name, fields);
      else
        analytics.event(name, fields);
      ++sent;
    }
    analytics.start(file);
    analytics.startClient();
    analytics.flush();
  }
  std::ifstream in(file);
  int lines = 0;
  for (std::string l; std::getline(in, l); ++lines) {
    const nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
    if (!j.is_object() || !j.contains("values") || !j["values"].is_object()) std::abort();
    const nlohmann::json& n = j["values"]["n"];
    if (!n.is_number_integer() || n.get<std::int64_t>() != number) std::abort();
  }
  if (lines != sent) std::abort();
  return 0;
}
