// The level data's constructed values and the fallback parameters of levels
// 1 to 50.
#include "tables/level_defaults.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tables {
namespace {

using Pairs = std::vector<std::pair<std::string, std::int32_t>>;

// Copies the rows into owned pairs in their table order. Comparing the vectors then checks keys,
// values, row count and order at once, so moving a row in a table fails the test just as a wrong
// value does.
Pairs pairsOf(ConditionDefaults rows) {
  Pairs out;
  for (const ConditionDefault& row : rows) out.emplace_back(std::string(row.key), row.value);
  return out;
}

// Builds the expected rows for a table whose keys share one starting value, keeping the order of
// the key list.
Pairs allAt(const std::vector<std::string>& keys, std::int32_t value) {
  Pairs out;
  for (const std::string& k : keys) out.emplace_back(k, value);
  return out;
}

TEST(LevelDefaults, ScalarsHoldUntilATemplateReplacesThem) {
  EXPECT_EQ(levelScalars.star1, 5000);
  EXPECT_EQ(levelScalars.star2, 15000);
  EXPECT_EQ(levelScalars.star3, 30000);
  EXPECT_EQ(levelScalars.reservedRows, 7);
  EXPECT_EQ(levelScalars.maxGridHeight, 9);
  EXPECT_EQ(levelScalars.booleanIsCondition, 100);
  EXPECT_EQ(levelScalars.blockValue, 24);
}

// Right after construction nothing is a goal, no loss counter runs, nothing
// spawns by frequency and no step is set.
TEST(LevelDefaults, ConditionTablesHoldTheListedKeysAndValues) {
  const std::vector<std::string> winKeys = {
      "color1", "color2", "color3", "color4", "color5", "bubbles", "balls", "ices", "jails",
      "legos", "colorLegos", "prisoners", "moneyBoxs", "pup1", "pup2", "pup3", "chars",
      "bbombs", "bchameleons", "randBlocks", "randObjects", "color6", "color7", "toasters",
      "voodieJails", "poolColors", "sewingMachines", "sandClocks", "secuencers", "magnets",
      "matchers", "ballons", "laserManuals", "randomSecuencers", "randBObjects",
      "flyingVoodies", "rewards", "moles", "clams", "targets", "jellys", "ufos", "curtains",
      "honeyCombs", "lightSeries"};
  // Two starting values are in use here, 0 for some keys and -1 for others, so this table is
  // written out in full instead of going through allAt().
  const Pairs frecuency = {
      {"balls", 0},         {"prisoners", 0},      {"moneyBoxs", 0},        {"bbombs", 0},
      {"bchameleons", 0},   {"randBlocks", 0},     {"randObjects", 0},      {"voodieJails", -1},
      {"poolColors", -1},   {"pool8s", -1},        {"sewingMachines", -1},  {"sandClocks", -1},
      {"secuencers", -1},   {"magnets", -1},       {"matchers", -1},        {"randomSecuencers", -1},
      {"randBObjects", 0},  {"pup1", 0},           {"pup2", 0},             {"pup3", 0},
      {"rewards", 0},       {"clams", -1},         {"targets", -1},         {"ufos", -1}};
  // The interval table must have the same keys in the same order as the frequency table, with 0
  // throughout. Taking the keys from the list above means that a key added there is expected in
  // both.
  std::vector<std::string> frecuencyKeys;
  for (const auto& [key, value] : frecuency) frecuencyKeys.push_back(key);

  EXPECT_EQ(winKeys.size(), 45u);
  EXPECT_EQ(pairsOf(defaultWinConditions()), allAt(winKeys, -1));
  EXPECT_EQ(pairsOf(defaultFrecuencyConditions()), frecuency);
  EXPECT_EQ(pairsOf(defaultFrecuencyInterval()), allAt(frecuencyKeys, 0));
  EXPECT_EQ(pairsOf(defaultLooseConditions()),
            allAt({"bubbles", "moves", "ironclad", "bbombs", "pool8s", "voodieBallons"}, -1));
}

// Reads each level both ways, as a count and as a typed value, and the two must agree. std::get
// throws if the value is held as a float, so the second check also fixes the stored type.
TEST(FallbackLevels, BubblesAreFifteenOnLevelFourOnly) {
  for (int level = 1; level <= fallbackLevelCount; ++level) {
    const std::int32_t expected = level == 4 ? 15 : -1;
    EXPECT_EQ(levelDefendCount(level, "bubbles"), expected) << "level " << level;
    EXPECT_EQ(std::get<std::int32_t>(levelDefendValue(level, "bubbles")), expected);
  }
}

// One answer covers several misses: a level below 1 or above 50, an unknown or empty key, and a
// key in the wrong case, as the match is exact. A float such as rotationSpeed also reads as none
// through the count lookup, and isn't rounded.
TEST(FallbackLevels, OutsideTheTableReadsNone) {
  struct Case {
    int level;
    std::string_view key;
  };
  const Case cases[] = {
      {0, "bubbles"},   {51, "bubbles"}, {-1, "bubbles"}, {1000, "ren"},        {4, "balls"},
      {4, "prisoners"}, {4, ""},         {4, "Bubbles"},  {4, "rotationSpeed"},  // a float, not a
                                                                                 // count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(levelDefendCount(c.level, c.key), fallbackNone) << c.level << " " << c.key;
  }
  // Outside the table even a float key answers with an integer, so a caller must check the held
  // type before asking for a float.
  EXPECT_EQ(std::get<std::int32_t>(levelDefendValue(51, "rotationSpeed")), fallbackNone);
}

TEST(FallbackLevels, ValuesComeBackWithTheirStoredType) {
  struct Case {
    int level;
    std::string_view key;
    // The literal picks the type: 10 is held as an integer and 6.0f as a float.
    FallbackValue value;
  };
  const Case cases[] = {
      {1, "ornamentFrecuency", 83},
      {1, "ren", 10},
      {1, "rotationSpeed", 6.0f},
      {1, "upSpeed", 3.0f},
      {1, "numChars", 4},
      {1, "waves", 2},
      {1, "towerHealt", 2},
      {1, "npcBaseSpeed", 0.08f},
      {4, "c1", 7},
      {4, "c2", 22},
      {4, "c3", 7},
      {4, "c4", -1},
      {5, "c1", -1},
      {17, "numChars", 16},
      {17, "waves", 4},
      {41, "ornamentFrecuency", 57},
      {50, "ornamentFrecuency", 27},
      {50, "ren", 25},
      {50, "rotationSpeed", 19.0f},
      {50, "upSpeed", 9.0f},
      {50, "numChars", 30},
      {50, "waves", 6},
      {50, "towerHealt", 5},
      {50, "npcBaseSpeed", 0.17f},
  };
  for (const Case& c : cases) {
    // Variants are equal only if they hold the same type as well as the same value, so a stored 6
    // would not match 6.0f.
    EXPECT_EQ(levelDefendValue(c.level, c.key), c.value) << c.level << " " << c.key;
  }
}

// The loop reads the entries' fields directly, while the key check goes through the lookup by
// name.
TEST(FallbackLevels, ConstantKeysAreTheSameInEveryEntryAndTypesAreFixed) {
  ASSERT_EQ(levelDefendKeys().size(), 19u);
  for (const FallbackLevel& entry : levelsDefendData()) {
    EXPECT_EQ(entry.minimunNumBlockSelection, 3);
    EXPECT_EQ(entry.avalibleMaterials, 5);
    EXPECT_EQ(entry.col, 30);
    EXPECT_EQ(entry.moves, 30);
    EXPECT_EQ(entry.ironclad, -1);
    EXPECT_EQ(entry.c5, -1);
  }
  // Only the three speeds are floats.
  for (std::string_view key : levelDefendKeys()) {
    const bool isFloat = key == "rotationSpeed" || key == "upSpeed" || key == "npcBaseSpeed";
    // Level 7 stands for the rest, but it has to be a level inside the table: outside it the
    // speeds would come back as integers and this check would fail.
    EXPECT_EQ(std::holds_alternative<float>(levelDefendValue(7, key)), isFloat) << key;
  }
}

}  // namespace
}  // namespace tables
