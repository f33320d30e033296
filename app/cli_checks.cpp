/*
 * Builds CLI11 validators that parse an argument's whole text and return an empty string to accept
 * it, or a message to refuse it.
 */
#include "app/cli_checks.h"

#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

namespace app {

CLI::Validator wholeNumberIn(std::uint64_t low, std::uint64_t high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        std::uint64_t v = 0;
        const char* end = text.data() + text.size();
        const auto [at, ec] = std::from_chars(text.data(), end, v);
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        // "12x" stops the parse before the end, and a number too large for 64 bits sets `ec`; both
        // are refused, as is empty text.
        if (!digits || ec != std::errc{} || at != end || v < low || v > high)
          return fmt::format("'{}' is not a whole number from {} to {}", text, low, high);
        return {};
      },
      fmt::format("{} to {}", low, high), "WholeNumberIn");
}

CLI::Validator secondsPerFrame() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double v = 0;
        const char* end = text.data() + text.size();
        const auto [at, ec] = std::from_chars(text.data(), end, v);
        // from_chars also reads "inf" and "nan". The finite check is needed for the latter, since
        // NaN compares false with both bounds and would pass them.
        if (text.empty() || ec != std::errc{} || at != end || !std::isfinite(v) || v < kMinStep || v > kMaxStep)
          return fmt::format("'{}' is not a number of seconds from {} to {}", text, kMinStep, kMaxStep);
        return {};
      },
      fmt::format("{} to {} s", kMinStep, kMaxStep), "SecondsPerFrame");
}

}  // namespace app
