// The step dialogs' tables: every key a script step shows has a text in every
// language, the tables hold the keys they should, the fixed texts
// stay byte for byte, and the only markup is a closed highlight colour.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tables/tutorial_pomble_dialogs.h"
#include "tutorial/tutorial_script.h"

namespace {

using tutorial_script::Verb;

// The order matters: the first two tables are the ones compared with each other, and the key test
// treats those from index 2 on as the other languages. Failure messages name a table by its index
// here.
const std::vector<const tables::TextTable*>& allLanguages() {
  static const std::vector<const tables::TextTable*> all = {
      &tables::tutorialPombleDialogESP(), &tables::tutorialPombleDialogEng(), &tables::tutorialPombleDialogFR(),
      &tables::tutorialPombleDialogDE(),  &tables::tutorialPombleDialogIT(),  &tables::tutorialPombleDialogPR(),
      &tables::tutorialPombleDialogZH(),  &tables::tutorialPombleDialogHI(),  &tables::tutorialPombleDialogJAP(),
      &tables::tutorialPombleDialogCOR(), &tables::tutorialPombleDialogRU()};
  return all;
}

// A set drops repeated keys, so comparing two of these cannot reveal a duplicate; the tests
// compare size() with the row count for that.
std::set<std::string> keys(const tables::TextTable& t) {
  std::set<std::string> out;
  for (const tables::TextEntry& e : t.rows()) out.emplace(e.key);
  return out;
}

// Goes from the script to the tables, so a dialog step added to the script without its texts fails
// here, with the key and the index of the table that lacks it.
TEST(TutorialTexts, EveryDialogOfTheScriptHasATextInEveryLanguage) {
  int dialogs = 0;
  for (const tutorial_script::Step& s : tutorial_script::steps())
    for (const tutorial_script::Action& a : s.actions) {
      // Only these two verbs count as showing a dialog; a step with neither needs no text.
      if (a.verb != Verb::Dialog && a.verb != Verb::DialogOk) continue;
      ++dialogs;
      const std::string key = tutorial_script::dialogKey(s.level, s.step);
      for (std::size_t i = 0; i < allLanguages().size(); ++i) {
        const auto text = allLanguages()[i]->find(key);
        EXPECT_TRUE(text && !text->empty()) << key << " in table " << i;
      }
    }
  // Guards against an empty pass: if the script gave no dialog steps, the loops above would check
  // nothing and still succeed.
  EXPECT_GT(dialogs, 70);
}

TEST(TutorialTexts, TheSelectedLanguagesShareTheirKeysAndTheOthersHoldTwentySevenMore) {
  const tables::TextTable& es = tables::tutorialPombleDialogESP();
  const tables::TextTable& en = tables::tutorialPombleDialogEng();
  // Equal sets mean that neither language has a key the other lacks, so a key must be added to or
  // removed from both together.
  EXPECT_EQ(keys(es), keys(en));
  EXPECT_EQ(es.size(), es.rows().size());  // no key twice
  EXPECT_EQ(en.size(), en.rows().size());
  for (const char* key : {"*212_1", "93_2", "93_6_1", "93_6_3", "302_4", "1026_4", "8999_1"})
    EXPECT_TRUE(es.contains(key)) << key;
  // The other languages: the same keys and 27 more, each once; Japanese and Korean speak English.
  std::set<std::string> more = keys(es);
  // The insertion must succeed each time, which proves that the key is not among the Spanish ones.
  // The set then holds exactly 27 keys more than that table.
  for (const char* key : {"1_3", "3_2", "3_5", "4_2", "4_3", "5_2", "5_3", "7_2", "7_3", "10_2", "13_2", "14_2",
                          "16_2", "17_2", "19_2", "31_2", "31_3", "34_1", "34_2", "37_2", "68_2", "116_2", "126_2",
                          "135_2", "160_2", "999176_1", "999176_2"})
    EXPECT_TRUE(more.insert(key).second) << key;
  for (std::size_t i = 2; i < allLanguages().size(); ++i) {
    // Equality works both ways: a missing key fails, and so does an extra one that is not listed
    // above.
    EXPECT_EQ(keys(*allLanguages()[i]), more) << "table " << i;
    EXPECT_EQ(allLanguages()[i]->size(), allLanguages()[i]->rows().size());
  }
  EXPECT_EQ(tables::tutorialPombleDialogJAP().find("3_1"), en.find("3_1"));
  EXPECT_EQ(tables::tutorialPombleDialogCOR().find("48_2"), en.find("48_2"));
}

// The comparison is exact, down to the spaces inside a tag and spellings such as "Excelent", so
// any edit to these texts in a table must be repeated here.
TEST(TutorialTexts, TheQuotedTextsAreKeptAsTheyStand) {
  struct Row {
    const char* key;
    std::string_view es, en;
  };
  const Row rows[] = {
      {"1_1", "¡Combina 2 o más <color=#FC6142>bloques </color>del mismo color para recolectarlos!",
       "Tap on <color=#FC6142>2 or more</color> blocks of the same color to collect them!"},
      {"1_2",
       "<color=#FC6142>Desliza tu dedo</color> a la izquierda o a la derecha para <color=#FC6142>explorar el "
       "tablero </color>",
       "<color=#FC6142>Drag right or left</color> to explore the reel"},
      {"601_1",
       "¡Combina cojines del mismo color que el <color=#FC6142>\"?\"</color> para romper la <color=#FC6142>caja "
       "sorpresa!</color>",
       "Match pomble pillows of the same color as the <color=#FC6142>\"?\"</color> to collect the "
       "<color=#FC6142>surprise box!</color>"},
      {"*212_1", "¡Combina cojines junto a las <color=#FC6142>jaulas de voodies</color> para romperlas!",
       "Match pomble pillows next to the <color=#FC6142>voodie jail</color> to break it!"},
      {"194_3", "¡Excelente! Intentalo una vez más", "Excelent, do it again"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(tables::tutorialPombleDialogESP().find(r.key), r.es) << r.key;
    EXPECT_EQ(tables::tutorialPombleDialogEng().find(r.key), r.en) << r.key;
  }
}

// Reads each text as a two-state scan, outside or inside a highlight, and lets only the two fixed
// tags switch between them.
TEST(TutorialTexts, HighlightsAreOneColourAndAlwaysClosed) {
  constexpr std::string_view open = "<color=#FC6142>";
  constexpr std::string_view close = "</color>";
  for (const tables::TextTable* table : allLanguages())
    for (const tables::TextEntry& e : table->rows()) {
      SCOPED_TRACE(std::string(e.key));
      EXPECT_EQ(e.text.find('\n'), std::string_view::npos);
      bool inside = false;
      // Every "<" counts as the start of a tag, even in plain words. In "Tap on <color=#FC6142>2
      // or more</color>" the scan stops at 7, where the highlight opens, and at 31, where it
      // closes.
      for (std::size_t at = e.text.find('<'); at != std::string_view::npos; at = e.text.find('<', at + 1)) {
        const std::string_view rest = e.text.substr(at);
        if (rest.starts_with(open)) {
          // An opening tag inside an open highlight fails, so highlights cannot be nested.
          EXPECT_FALSE(inside);
          inside = true;
        } else if (rest.starts_with(close)) {
          // A closing tag needs an open highlight before it.
          EXPECT_TRUE(inside);
          inside = false;
        } else {
          ADD_FAILURE() << "a tag other than the highlight: " << rest;
        }
      }
      // The state starts afresh for each text, so a highlight left open is reported under its own
      // key and does not affect the next row.
      EXPECT_FALSE(inside);
    }
}

}  // namespace
