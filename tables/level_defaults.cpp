/*
 * Builds a table of 50 levels at compile time from per-level rows and shared constants, then
 * answers lookups by level number and key name. A key is searched for in keyFields, which ties its
 * text to a member of FallbackLevel, and the value is read through that member pointer. Failed
 * lookups give fallbackNone or null and do not throw. Four more functions return fixed lists of
 * condition names with start values. The level table itself is constant; only fallbackField allows
 * writing, and only into an entry the caller supplies.
 */
#include "tables/level_defaults.h"

#include <array>
#include <iterator>

namespace tables {

ConditionDefaults defaultWinConditions() {
  // The array is static so that it outlives the call; a plain local array would be gone by the
  // time the caller used a view of it.
  static constexpr ConditionDefault rows[] = {
      {"color1", -1},         {"color2", -1},
      {"color3", -1},         {"color4", -1},
      {"color5", -1},         {"bubbles", -1},
      {"balls", -1},          {"ices", -1},
      {"jails", -1},          {"legos", -1},
      {"colorLegos", -1},     {"prisoners", -1},
      {"moneyBoxs", -1},      {"pup1", -1},
      {"pup2", -1},           {"pup3", -1},
      {"chars", -1},          {"bbombs", -1},
      {"bchameleons", -1},    {"randBlocks", -1},
      {"randObjects", -1},    {"color6", -1},
      {"color7", -1},         {"toasters", -1},
      {"voodieJails", -1},    {"poolColors", -1},
      {"sewingMachines", -1}, {"sandClocks", -1},
      {"secuencers", -1},     {"magnets", -1},
      {"matchers", -1},       {"ballons", -1},
      {"laserManuals", -1},   {"randomSecuencers", -1},
      {"randBObjects", -1},   {"flyingVoodies", -1},
      {"rewards", -1},        {"moles", -1},
      {"clams", -1},          {"targets", -1},
      {"jellys", -1},         {"ufos", -1},
      {"curtains", -1},       {"honeyCombs", -1},
      {"lightSeries", -1},
  };
  return rows;
}

// Start values are mixed here: twelve keys, such as balls and rewards, begin at 0 and twelve, such
// as voodieJails and ufos, at -1. One common default would therefore change half of them.
ConditionDefaults defaultFrecuencyConditions() {
  static constexpr ConditionDefault rows[] = {
      {"balls", 0},
      {"prisoners", 0},
      {"moneyBoxs", 0},
      {"bbombs", 0},
      {"bchameleons", 0},
      {"randBlocks", 0},
      {"randObjects", 0},
      {"voodieJails", -1},
      {"poolColors", -1},
      {"pool8s", -1},
      {"sewingMachines", -1},
      {"sandClocks", -1},
      {"secuencers", -1},
      {"magnets", -1},
      {"matchers", -1},
      {"randomSecuencers", -1},
      {"randBObjects", 0},
      {"pup1", 0},
      {"pup2", 0},
      {"pup3", 0},
      {"rewards", 0},
      {"clams", -1},
      {"targets", -1},
      {"ufos", -1},
  };
  return rows;
}

// Holds the same 24 keys in the same order as defaultFrecuencyConditions, but starts them all at
// 0, even ufos, which is -1 there. A key added to one list belongs in the other too.
ConditionDefaults defaultFrecuencyInterval() {
  static constexpr ConditionDefault rows[] = {
      {"balls", 0},        {"prisoners", 0},  {"moneyBoxs", 0},      {"bbombs", 0},
      {"bchameleons", 0},  {"randBlocks", 0}, {"randObjects", 0},    {"voodieJails", 0},
      {"poolColors", 0},   {"pool8s", 0},     {"sewingMachines", 0}, {"sandClocks", 0},
      {"secuencers", 0},   {"magnets", 0},    {"matchers", 0},       {"randomSecuencers", 0},
      {"randBObjects", 0}, {"pup1", 0},       {"pup2", 0},           {"pup3", 0},
      {"rewards", 0},      {"clams", 0},      {"targets", 0},        {"ufos", 0},
  };
  return rows;
}

// The keys bubbles and bbombs also occur in the win conditions. The lists are separate arrays, so
// a change here leaves the win side alone.
ConditionDefaults defaultLooseConditions() {
  static constexpr ConditionDefault rows[] = {
      {"bubbles", -1}, {"moves", -1},  {"ironclad", -1},
      {"bbombs", -1},  {"pool8s", -1}, {"voodieBallons", -1},
  };
  return rows;
}

namespace {

// The eight keys that differ between levels; the rest are the same everywhere
// except the goal counts of level 4.
struct VaryingKeys {
  // The rows below fill these fields by position. Swapping two integer fields would still compile
  // and would silently exchange their columns.
  std::int32_t ornamentFrecuency;
  std::int32_t ren;
  float rotationSpeed;
  float upSpeed;
  std::int32_t numChars;
  std::int32_t waves;
  std::int32_t towerHealt;
  float npcBaseSpeed;
};

// Row 0 is level 1. Too many rows would not compile, but too few would leave zeros in the last
// ones. Values do not progress steadily: ornamentFrecuency drops from 83 to 43 over levels 1 to
// 10, then returns to 73 at level 11.
constexpr VaryingKeys varying[fallbackLevelCount] = {
    // ornamentFrecuency, ren, rotationSpeed, upSpeed, numChars, waves, towerHealt, npcBaseSpeed
    {83, 10, 6.0f, 3.0f, 4, 2, 2, 0.08f},    // 1
    {83, 12, 7.0f, 3.0f, 6, 2, 3, 0.08f},    // 2
    {73, 13, 8.0f, 4.0f, 6, 2, 3, 0.09f},    // 3
    {73, 14, 9.0f, 4.0f, 6, 2, 3, 0.09f},    // 4
    {63, 16, 10.0f, 5.0f, 6, 3, 3, 0.1f},    // 5
    {63, 17, 11.0f, 5.0f, 12, 3, 4, 0.11f},  // 6
    {53, 19, 12.0f, 6.0f, 12, 3, 4, 0.11f},  // 7
    {53, 20, 13.0f, 6.0f, 12, 3, 4, 0.11f},  // 8
    {43, 22, 14.0f, 7.0f, 15, 3, 5, 0.12f},  // 9
    {43, 23, 14.0f, 8.0f, 15, 3, 5, 0.12f},  // 10
    {73, 13, 8.0f, 4.0f, 6, 2, 3, 0.1f},     // 11
    {73, 14, 8.0f, 4.0f, 6, 2, 3, 0.1f},     // 12
    {63, 16, 10.0f, 5.0f, 9, 3, 3, 0.11f},   // 13
    {63, 17, 11.0f, 5.0f, 9, 3, 3, 0.11f},   // 14
    {53, 19, 12.0f, 6.0f, 12, 3, 4, 0.12f},  // 15
    {53, 20, 13.0f, 6.0f, 12, 3, 4, 0.12f},  // 16
    {43, 22, 14.0f, 7.0f, 16, 4, 4, 0.13f},  // 17
    {43, 22, 14.0f, 7.0f, 16, 4, 4, 0.13f},  // 18
    {43, 23, 15.0f, 8.0f, 20, 4, 5, 0.14f},  // 19
    {43, 24, 15.0f, 8.0f, 20, 4, 5, 0.14f},  // 20
    {73, 16, 8.0f, 4.0f, 9, 3, 3, 0.12f},    // 21
    {73, 16, 9.0f, 4.0f, 9, 3, 3, 0.12f},    // 22
    {63, 19, 10.0f, 5.0f, 12, 3, 4, 0.13f},  // 23
    {63, 19, 11.0f, 5.0f, 12, 3, 4, 0.13f},  // 24
    {53, 20, 12.0f, 6.0f, 12, 3, 4, 0.14f},  // 25
    {53, 20, 13.0f, 6.0f, 12, 3, 4, 0.14f},  // 26
    {43, 21, 14.0f, 7.0f, 16, 4, 4, 0.15f},  // 27
    {43, 22, 14.0f, 7.0f, 16, 4, 4, 0.15f},  // 28
    {43, 22, 14.0f, 7.0f, 20, 4, 5, 0.16f},  // 29
    {43, 23, 14.0f, 7.0f, 20, 4, 5, 0.16f},  // 30
    {63, 16, 10.0f, 5.0f, 16, 4, 4, 0.12f},  // 31
    {63, 18, 11.0f, 6.0f, 16, 4, 4, 0.12f},  // 32
    {53, 19, 12.0f, 6.0f, 16, 4, 4, 0.13f},  // 33
    {53, 20, 13.0f, 6.0f, 16, 4, 4, 0.13f},  // 34
    {43, 22, 14.0f, 7.0f, 20, 5, 4, 0.14f},  // 35
    {43, 23, 15.0f, 7.0f, 20, 5, 4, 0.14f},  // 36
    {33, 23, 16.0f, 8.0f, 25, 5, 5, 0.15f},  // 37
    {33, 23, 16.0f, 8.0f, 25, 5, 5, 0.15f},  // 38
    {33, 24, 16.0f, 8.0f, 25, 5, 5, 0.16f},  // 39
    {33, 25, 17.0f, 9.0f, 25, 5, 5, 0.16f},  // 40
    {57, 16, 10.0f, 5.0f, 20, 4, 5, 0.12f},  // 41
    {57, 18, 11.0f, 6.0f, 20, 4, 5, 0.12f},  // 42
    {57, 19, 12.0f, 7.0f, 20, 4, 5, 0.13f},  // 43
    {47, 20, 13.0f, 7.0f, 20, 4, 5, 0.13f},  // 44
    {47, 22, 14.0f, 8.0f, 25, 5, 5, 0.14f},  // 45
    {47, 23, 15.0f, 8.0f, 25, 5, 5, 0.14f},  // 46
    {37, 24, 16.0f, 9.0f, 25, 5, 5, 0.15f},  // 47
    {37, 25, 17.0f, 9.0f, 25, 5, 5, 0.15f},  // 48
    {37, 25, 18.0f, 9.0f, 30, 6, 5, 0.16f},  // 49
    {27, 25, 19.0f, 9.0f, 30, 6, 5, 0.17f},  // 50
};

constexpr std::array<FallbackLevel, fallbackLevelCount> buildLevels() {
  std::array<FallbackLevel, fallbackLevelCount> levels{};
  for (int i = 0; i < fallbackLevelCount; ++i) {
    const VaryingKeys& v = varying[i];
    // Designated initialisers must follow the order in which FallbackLevel declares its members.
    // Values not taken from v are the same for each level at this point.
    levels[i] = FallbackLevel{.minimunNumBlockSelection = 3,
                              .avalibleMaterials = 5,
                              .ornamentFrecuency = v.ornamentFrecuency,
                              .ren = v.ren,
                              .col = 30,
                              .rotationSpeed = v.rotationSpeed,
                              .upSpeed = v.upSpeed,
                              .numChars = v.numChars,
                              .waves = v.waves,
                              .towerHealt = v.towerHealt,
                              .npcBaseSpeed = v.npcBaseSpeed,
                              .c1 = -1,
                              .c2 = -1,
                              .c3 = -1,
                              .c4 = -1,
                              .c5 = -1,
                              .bubbles = -1,
                              .moves = 30,
                              .ironclad = -1};
  }
  // Index 3 is level 4. This has to come after the loop, which overwrites whole entries; c4, c5
  // and ironclad keep their -1.
  FallbackLevel& level4 = levels[3];
  level4.c1 = 7;
  level4.c2 = 22;
  level4.c3 = 7;
  level4.bubbles = 15;
  return levels;
}

constexpr std::array<FallbackLevel, fallbackLevelCount> levels = buildLevels();

using IntField = std::int32_t FallbackLevel::*;
using FloatField = float FallbackLevel::*;

// Which alternative the variant holds records whether the member is an integer or a float. The key
// is only a view, so it must point at text that lasts, such as a literal.
struct KeyField {
  std::string_view key;
  std::variant<IntField, FloatField> field;
};

// A new key needs a row here to be found by name. The order also decides the order of
// levelDefendKeys.
const KeyField keyFields[] = {
    {"minimunNumBlockSelection", &FallbackLevel::minimunNumBlockSelection},
    {"avalibleMaterials", &FallbackLevel::avalibleMaterials},
    {"ornamentFrecuency", &FallbackLevel::ornamentFrecuency},
    {"ren", &FallbackLevel::ren},
    {"col", &FallbackLevel::col},
    {"rotationSpeed", &FallbackLevel::rotationSpeed},
    {"upSpeed", &FallbackLevel::upSpeed},
    {"numChars", &FallbackLevel::numChars},
    {"waves", &FallbackLevel::waves},
    {"towerHealt", &FallbackLevel::towerHealt},
    {"npcBaseSpeed", &FallbackLevel::npcBaseSpeed},
    {"c1", &FallbackLevel::c1},
    {"c2", &FallbackLevel::c2},
    {"c3", &FallbackLevel::c3},
    {"c4", &FallbackLevel::c4},
    {"c5", &FallbackLevel::c5},
    {"bubbles", &FallbackLevel::bubbles},
    {"moves", &FallbackLevel::moves},
    {"ironclad", &FallbackLevel::ironclad},
};

// Must stay below keyFields: globals in one source file are initialised from top to bottom, and
// this one reads the other. Its size follows the table.
const std::array<std::string_view, std::size(keyFields)> keyNames = [] {
  std::array<std::string_view, std::size(keyFields)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = keyFields[i].key;
  return names;
}();

}  // namespace

std::span<const FallbackLevel, fallbackLevelCount> levelsDefendData() { return levels; }

std::span<const std::string_view> levelDefendKeys() { return keyNames; }

// Keys are compared exactly, including case. The lambda names its return type because std::visit
// needs one result type for both alternatives: for level 1, "ren" gives the integer 10 and
// "rotationSpeed" the float 6.
FallbackValue fallbackValue(const FallbackLevel& entry, std::string_view key) {
  for (const KeyField& kf : keyFields) {
    if (kf.key != key) continue;
    return std::visit([&](auto field) -> FallbackValue { return entry.*field; }, kf.field);
  }
  return fallbackNone;
}

// A float key gives fallbackNone just as an unknown key does, so the result cannot tell the two
// apart; nothing is rounded to an integer.
std::int32_t fallbackCount(const FallbackLevel& entry, std::string_view key) {
  const FallbackValue value = fallbackValue(entry, key);
  const std::int32_t* count = std::get_if<std::int32_t>(&value);
  return count ? *count : fallbackNone;
}

// The pointer leads into the caller's entry, so it is valid only as long as that entry. Unknown
// and float keys give null, which callers must check before writing.
std::int32_t* fallbackField(FallbackLevel& entry, std::string_view key) {
  for (const KeyField& kf : keyFields)
    if (kf.key == key)
      if (const IntField* field = std::get_if<IntField>(&kf.field)) return &(entry.**field);
  return nullptr;
}

FallbackValue levelDefendValue(int level, std::string_view key) {
  // Only levels 1..50 have an entry; any other level reads as none.
  if (level < 1 || level > fallbackLevelCount) return fallbackNone;
  // Level numbers start at 1 and indexes at 0, so level 4 with "c2" reads levels[3] and gives 22.
  return fallbackValue(levels[level - 1], key);
}

// Needs its own range check because it indexes the table itself. Level 50 reads index 49, and
// level 0 or 51 returns before the table is touched.
std::int32_t levelDefendCount(int level, std::string_view key) {
  if (level < 1 || level > fallbackLevelCount) return fallbackNone;
  return fallbackCount(levels[level - 1], key);
}

}  // namespace tables
