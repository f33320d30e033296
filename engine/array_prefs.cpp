/*
 * Keeps number arrays, booleans and 64-bit integers in the store handed to each call; nothing is
 * cached here. Array setters format their elements through append into one comma-separated string
 * and write it once. Array getters go through readArray, which turns malformed text into an empty
 * vector plus a log line, so the result alone does not tell a bad value from an empty array.
 */
#include "engine/array_prefs.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/joined_key.h"
#include "engine/log.h"

namespace engine {
namespace {

template <typename T>
void append(std::string& out, T value) {
  // 32 characters fit the longest long long (20 with its sign) and the shortest round-trip form of
  // a float, so the result needs no error check.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (!out.empty()) out += ',';
  out.append(buffer, result.ptr);
}

template <typename T>
std::string join(std::span<const T> values) {
  std::string out;
  out.reserve(values.size() * 4);
  for (const T& v : values) append(out, v);
  return out;
}

// Parses the comma-separated text; nullopt when any cell is not a number of type T.
template <typename T>
std::optional<std::vector<T>> parse(std::string_view text) {
  std::vector<T> out;
  // This is what join writes for no elements; the loop below would reject it as an empty cell.
  if (text.empty()) return out;
  std::size_t start = 0;
  while (true) {
    // The min turns npos into the text's end. For "1,23" the cells are [0,1) and [2,4), and the
    // second one ends the loop.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const char* first = text.data() + start;
    const char* last = text.data() + comma;
    T value{};
    const auto result = std::from_chars(first, last, value);
    // Requiring the whole cell to be consumed refuses "12x" and "1.5" as ints; empty cells, as in
    // "1,,2" or "5,", and out-of-range numbers fail through ec.
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    out.push_back(value);
    if (comma == text.size()) return out;
    start = comma + 1;
  }
}

template <typename T>
std::vector<T> readArray(std::string_view key, const PreferenceStore& store) {
  if (!store.hasKey(key)) return {};
  const std::string text = store.getString(key);
  if (std::optional<std::vector<T>> values = parse<T>(text)) return std::move(*values);
  log().warn("Preferences: key \"{}\" does not hold a number array (\"{}\"); read as empty", key, text);
  return {};
}

JoinedKey halfKey(std::string_view key, std::string_view suffix) { return JoinedKey(key, suffix); }

}  // namespace

void ArrayPrefs::setIntArray(std::string_view key, std::span<const int> values, PreferenceStore& store) {
  store.setString(key, join(values));
}

std::vector<int> ArrayPrefs::getIntArray(std::string_view key, const PreferenceStore& store) {
  return readArray<int>(key, store);
}

void ArrayPrefs::setLongArray(std::string_view key, std::span<const long long> values, PreferenceStore& store) {
  store.setString(key, join(values));
}

std::vector<long long> ArrayPrefs::getLongArray(std::string_view key, const PreferenceStore& store) {
  return readArray<long long>(key, store);
}

void ArrayPrefs::setVector3Array(std::string_view key, std::span<const glm::vec3> values, PreferenceStore& store) {
  std::string out;
  out.reserve(values.size() * 24);
  for (const glm::vec3& v : values) {
    append(out, v.x);
    append(out, v.y);
    append(out, v.z);
  }
  store.setString(key, out);
}

std::vector<glm::vec3> ArrayPrefs::getVector3Array(std::string_view key, const PreferenceStore& store) {
  const std::vector<float> flat = readArray<float>(key, store);
  // Seven floats would leave a partial vector, so the whole array is refused rather than cut to
  // two.
  if (flat.size() % 3 != 0) {
    log().warn("Preferences: key \"{}\" holds {} numbers, not whole vectors; read as empty", key, flat.size());
    return {};
  }
  std::vector<glm::vec3> out;
  out.reserve(flat.size() / 3);
  for (std::size_t i = 0; i < flat.size(); i += 3) out.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
  return out;
}

void ArrayPrefs::setBool(std::string_view key, bool value, PreferenceStore& store) { store.setInt(key, value ? 1 : 0); }

bool ArrayPrefs::getBool(std::string_view key, bool defaultValue, const PreferenceStore& store) {
  return store.getInt(key, defaultValue ? 1 : 0) != 0;
}

void ArrayPrefs::setLong(std::string_view key, long long value, PreferenceStore& store) {
  // Splitting works on the bit pattern, so negatives survive: -1 becomes two halves of -1, and
  // 4294967298 becomes low 2, high 1.
  const auto bits = static_cast<std::uint64_t>(value);
  PreferenceStore::Batch batch = store.beginBatch();
  store.setInt(halfKey(key, "_lowBits"), static_cast<int>(static_cast<std::uint32_t>(bits)));
  store.setInt(halfKey(key, "_highBits"), static_cast<int>(static_cast<std::uint32_t>(bits >> 32)));
  batch.commit();
}

long long ArrayPrefs::getLong(std::string_view key, const PreferenceStore& store) {
  // The unsigned cast must come before widening; a negative low half would otherwise sign-extend
  // over the high one.
  const auto low = static_cast<std::uint32_t>(store.getInt(halfKey(key, "_lowBits")));
  const auto high = static_cast<std::uint32_t>(store.getInt(halfKey(key, "_highBits")));
  return static_cast<long long>((static_cast<std::uint64_t>(high) << 32) | low);
}

}  // namespace engine
