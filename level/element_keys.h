#pragma once
// The element keys: one vocabulary of lower-case names shared by the template
// reader, the goal and spawn tables, the tower and the HUD, with the goal
// element id that selects a goal widget's icon.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

/// Hash for string-keyed tables that are looked up by string_view (no
/// allocation per lookup).
struct ElementKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

/// Element key to a 32-bit count; keys are only ever added.
using ConditionTable = std::unordered_map<std::string, std::int32_t, ElementKeyHash, std::equal_to<>>;

/// Goal element id of a key that has no goal widget.
inline constexpr int noGoalId = -1;

struct GoalElement {
  std::string_view goalKey;      ///< key in `winConditions`
  std::string_view templateKey;  ///< template key of its count
  int goalId;                    ///< icon of its goal widget, or `noGoalId`
  bool frequency;                ///< also a key of the spawn-frequency tables
};

/// Every goal key in widget order ("color1" to "lightSeries"), then
/// "voodieBallons", which no widget shows.
std::span<const GoalElement> goalElements();

/// The goal element id of a goal key; `noGoalId` for any other key.
int goalElementId(std::string_view goalKey);

/// The keys whose spawn-period step an endless level reads from its template.
std::span<const std::string_view> arcadeFrecuencyKeys();
