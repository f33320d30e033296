#pragma once
// Arrays, booleans and split 64-bit values on top of the preference store. Every
// operation works on the current store (`prefs()`) unless another one is passed last.
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/prefs.h"

namespace engine {

class ArrayPrefs {
 public:
  // Arrays are strings of comma-separated decimal numbers (vectors flattened x,y,z), "" for none.

  static void setIntArray(std::string_view key, std::span<const int> values, PreferenceStore& store = prefs());
  /// Empty when the key is absent, not an array, or unreadable (logged).
  static std::vector<int> getIntArray(std::string_view key, const PreferenceStore& store = prefs());

  static void setLongArray(std::string_view key, std::span<const long long> values, PreferenceStore& store = prefs());
  static std::vector<long long> getLongArray(std::string_view key, const PreferenceStore& store = prefs());

  static void setVector3Array(std::string_view key, std::span<const glm::vec3> values,
                              PreferenceStore& store = prefs());
  static std::vector<glm::vec3> getVector3Array(std::string_view key, const PreferenceStore& store = prefs());

  /// Stored as the int 1 or 0.
  static void setBool(std::string_view key, bool value, PreferenceStore& store = prefs());
  static bool getBool(std::string_view key, bool defaultValue = false, const PreferenceStore& store = prefs());

  /// A 64-bit value kept as two ints, key + "_lowBits" and key + "_highBits", written
  /// together. A missing half reads as 0.
  static void setLong(std::string_view key, long long value, PreferenceStore& store = prefs());
  static long long getLong(std::string_view key, const PreferenceStore& store = prefs());
};

}  // namespace engine
