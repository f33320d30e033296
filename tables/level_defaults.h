#pragma once
// The level data's constructed values: fixed numbers, the default goal,
// spawn-frequency, frequency-step and loss tables, and the fallback parameters
// of levels 1 to 50 for the tap and swap types.
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace tables {

struct LevelScalars {
  std::int32_t star1 = 5000;  ///< points for one star until a star table is read
  std::int32_t star2 = 15000;
  std::int32_t star3 = 30000;
  std::int32_t reservedRows = 7;          ///< template lines above the tower rows
  std::int32_t maxGridHeight = 9;         ///< most tower rows a template holds
  std::int32_t booleanIsCondition = 100;  ///< metadata cell v: frequency v / 100, count v % 100
  std::int32_t blockValue = 24;           ///< points per block beyond the first in a group
};

inline constexpr LevelScalars levelScalars{};

/// One entry of an element-keyed table, in the order the table is built.
struct ConditionDefault {
  std::string_view key;
  std::int32_t value;
};

using ConditionDefaults = std::span<const ConditionDefault>;

ConditionDefaults defaultWinConditions();        ///< 45 keys, all -1 (no goal)
ConditionDefaults defaultFrecuencyConditions();  ///< 24 keys, 0 or -1 (no spawn)
ConditionDefaults defaultFrecuencyInterval();    ///< the same 24 keys, all 0
ConditionDefaults defaultLooseConditions();      ///< 6 keys, all -1 (inactive)

/// One entry of `levelsDefendData`: the 19 keys with their fixed types.
struct FallbackLevel {
  std::int32_t minimunNumBlockSelection;
  std::int32_t avalibleMaterials;
  std::int32_t ornamentFrecuency;
  std::int32_t ren;
  std::int32_t col;
  float rotationSpeed;
  float upSpeed;
  std::int32_t numChars;
  std::int32_t waves;
  std::int32_t towerHealt;
  float npcBaseSpeed;
  std::int32_t c1, c2, c3, c4, c5;
  std::int32_t bubbles;
  std::int32_t moves;
  std::int32_t ironclad;
};

inline constexpr int fallbackLevelCount = 50;

/// Entry i belongs to level i + 1.
std::span<const FallbackLevel, fallbackLevelCount> levelsDefendData();

/// The 19 keys of an entry, in table order.
std::span<const std::string_view> levelDefendKeys();

using FallbackValue = std::variant<std::int32_t, float>;

/// Returned for a level outside 1..50 or a key the entries do not hold; to the
/// callers a negative count or frequency means none.
inline constexpr std::int32_t fallbackNone = -1;

/// The value stored under `key` in `entry`, as stored (integer or float), or
/// `fallbackNone` for a key the entries do not hold.
FallbackValue fallbackValue(const FallbackLevel& entry, std::string_view key);
/// The integer under `key` in `entry`, or `fallbackNone` when there is none or
/// the key holds a float.
std::int32_t fallbackCount(const FallbackLevel& entry, std::string_view key);
/// A pointer to the integer stored under `key` in `entry`; null for a float key
/// or a key the entries do not hold.
std::int32_t* fallbackField(FallbackLevel& entry, std::string_view key);

/// The value stored under `key` for `level`, as stored (integer or float), or
/// `fallbackNone`.
FallbackValue levelDefendValue(int level, std::string_view key);

/// The element lookups' form: the integer under `key` for `level`, or
/// `fallbackNone` when there is none or the key holds a float.
std::int32_t levelDefendCount(int level, std::string_view key);

}  // namespace tables
