// Exact-match lookups: the index over a row list, and the edge cases of the
// shipped tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "tables/gui_texts.h"
#include "tables/in_game_texts.h"
#include "tables/npc_dialogs.h"
#include "tables/tutorial_dialogs.h"

namespace tables {
namespace {

// Three rows with two different keys: size() counts the keys, while rows() still gives the full
// list.
TEST(TextTable, RepeatedKeyIsLoggedAndTheFirstTextKept) {
  constexpr TextEntry rows[] = {{"a", "first"}, {"b", "bee"}, {"a", "second"}};
  // The capture has to exist before the table, since the repeat is logged while the table is being
  // built.
  engine::LogCapture capture;
  const TextTable table(rows);
  EXPECT_EQ(table.find("a"), "first");
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table.rows().size(), 3u);
  EXPECT_TRUE(capture.contains("\"a\""));
}

// A table made without rows must answer lookups, the empty key included, with nullopt.
TEST(TextTable, EmptyTableFindsNothing) {
  const TextTable table;
  EXPECT_EQ(table.find(""), std::nullopt);
  EXPECT_EQ(table.find("pause"), std::nullopt);
  EXPECT_FALSE(table.contains("pause"));
  EXPECT_EQ(table.size(), 0u);
}

// A copy must own or share whatever its lookups need. If its index still pointed into the
// original's storage, the loop would read memory freed by the reset.
TEST(TextTable, ACopyFindsEveryTextAfterTheTableItCameFromIsGone) {
  auto original = std::make_unique<TextTable>(inGameTextRowsENG());
  const TextTable copy = *original;
  // Read now, because the original is gone by the time the sizes are compared.
  const std::size_t size = original->size();
  original.reset();
  EXPECT_EQ(copy.size(), size);
  for (const TextEntry& row : inGameTextRowsENG()) {
    EXPECT_TRUE(copy.contains(row.key)) << row.key;
    EXPECT_TRUE(copy.find(row.key).has_value()) << row.key;
  }
}

// The name appears in failure messages, picks out the Hindi table below and labels the instances
// at the end of the file.
struct NamedRows {
  const char* name;
  TextList (*rows)();
};

// The tests over all tables see what is listed here, so a new table needs a row to be covered.
const NamedRows allTables[] = {
    {"inGameES", inGameTextRowsES},
    {"inGameENG", inGameTextRowsENG},
    {"inGameRU", inGameTextRowsRU},
    {"inGameFR", inGameTextRowsFR},
    {"inGamePR", inGameTextRowsPR},
    {"inGameIT", inGameTextRowsIT},
    {"inGameDE", inGameTextRowsDE},
    {"inGameZH", inGameTextRowsZH},
    {"inGameHI", inGameTextRowsHI},
    {"inGameJAP", inGameTextRowsJAP},
    {"inGameCOR", inGameTextRowsCOR},
    {"guiES", guiTextRowsES},
    {"guiENG", guiTextRowsENG},
    {"guiRU", guiTextRowsRU},
    {"guiFR", guiTextRowsFR},
    {"guiPR", guiTextRowsPR},
    {"guiIT", guiTextRowsIT},
    {"guiDE", guiTextRowsDE},
    {"guiZH", guiTextRowsZH},
    {"guiHI", guiTextRowsHI},
    {"guiJAP", guiTextRowsJAP},
    {"guiCOR", guiTextRowsCOR},
    {"npcES", npcDialogRowsES},
    {"npcENG", npcDialogRowsENG},
    {"tutorialES", tutorialDialogRowsES},
    {"tutorialENG", tutorialDialogRowsENG},
};

// A full round trip: the rows supply the keys, and the index must give back the text of the same
// row.
TEST(ShippedTables, EveryRowIsFoundUnderItsOwnKeyAndTheEmptyKeyFindsNothing) {
  for (const NamedRows& t : allTables) {
    const TextTable table(t.rows());
    // The index keeps one entry per key, so a repeated key makes it smaller than the row list.
    EXPECT_EQ(table.size(), t.rows().size()) << t.name << " repeats a key";
    EXPECT_EQ(table.find(""), std::nullopt) << t.name;
    for (const TextEntry& row : t.rows()) {
      EXPECT_EQ(table.find(row.key), row.text) << t.name << " \"" << row.key << "\"";
    }
  }
}

// Checks presence and absence at once, by comparing contains with whether this is the Hindi table.
TEST(ShippedTables, FlyTextsStandOnlyInTheHindiInGameTable) {
  for (const NamedRows& t : allTables) {
    const TextTable table(t.rows());
    // The string_view makes this a comparison of characters; two plain char pointers would be
    // compared by address. Renaming "inGameHI" in the list would turn the expectation to false for
    // all tables.
    const bool hindi = std::string_view(t.name) == "inGameHI";
    for (const char* key : {"fly1", "fly2", "fly3"}) {
      EXPECT_EQ(table.contains(key), hindi) << t.name << " \"" << key << "\"";
    }
  }
}

class SpanishAndEnglish : public ::testing::TestWithParam<NamedRows> {};

// One blank and three blanks both have to miss, which rules out lookups that trim or merge blanks.
TEST_P(SpanishAndEnglish, KeyWithTwoBlanksIsFoundOnlyWithBoth) {
  const TextTable table(GetParam().rows());
  EXPECT_TRUE(table.find("That element  can't be changed").has_value());
  EXPECT_EQ(table.find("That element can't be changed"), std::nullopt);
  EXPECT_EQ(table.find("That element   can't be changed"), std::nullopt);
}

// Look-alikes are separate rows; a spelling that no row holds finds nothing
// rather than a near neighbour.
TEST_P(SpanishAndEnglish, LookAlikeKeysNeverFallBack) {
  const TextTable table(GetParam().rows());
  for (const char* key :
       {"claim", "Claim", "next", "Next", "Level", "LeadLevel", "Full", "Full_b", "FullLives"}) {
    EXPECT_TRUE(table.contains(key)) << "\"" << key << "\"";
  }
  // These differ from real keys by case or by a blank at one end, or lie just outside a numbered
  // range: achievements run from 1 to 52 and NPC_TXT_ from 0 to 14.
  for (const char* absent : {"CLAIM", "claim ", "NEXT", "full", "level", "Full_B", "fullLives",
                             "status ", " status", "Achivement_0", "Achivement_53", "NPC_TXT_15"}) {
    EXPECT_EQ(table.find(absent), std::nullopt) << "\"" << absent << "\"";
  }
}

// The rows are given afresh with short names, since the name ends up in the test's name.
INSTANTIATE_TEST_SUITE_P(InGame, SpanishAndEnglish,
                         ::testing::Values(NamedRows{"ES", inGameTextRowsES},
                                           NamedRows{"ENG", inGameTextRowsENG}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tables
