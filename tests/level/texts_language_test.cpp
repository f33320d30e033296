// Language choice, the built-in text lookups, the achievement arrays and the
// prop-name and dialogue readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "engine/array_prefs.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "level/csv_to_data.h"
#include "level/game_control.h"
#include "level/level_data.h"

namespace {

using engine::SystemLanguage;
using DataSqlite::DialogueText;
using DataSqlite::PropName;

// Gives each test its own empty preference store and world. Code that reads the current
// preferences sees only what the test has stored.
class TextsTest : public ::testing::Test {
 protected:
  TextsTest() { engine::setCurrentPrefs(&store); }
  // The destructor body runs before the members are destroyed, so the current preferences no
  // longer point at `store` when it goes.
  ~TextsTest() override { engine::setCurrentPrefs(nullptr); }

  // The level data as a scene creates it, with the preferences already stored.
  DataBase& createLevelData() {
    engine::GameObject& obj = world.createObject("GameControl");
    // No test here ticks the world, so what is read from the returned data was set up while the
    // components were being added, or by a direct call afterwards.
    obj.addComponent<GameControl>();
    return obj.addComponent<DataBase>();
  }

  // Declared before `world`, so it is destroyed after it and outlives every component the world
  // holds.
  engine::PreferenceStore store;
  engine::World world;
};

// ---------------------------------------------------------------- language

struct LanguageCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and hold only
  // letters, digits and underscores.
  std::string name;
  std::optional<int> defaultLanguage;  // "DefaultLanguage", none when not stored
  // A position in the game's language list: the cases use 0 for English, 1 Spanish, 3 Portuguese,
  // 5 simplified Chinese and 9 Korean. 12 and -1 lie outside it.
  int selected;                        // "SelectedLanguage"
  SystemLanguage device;
  // The language itself, not the table used for it: French stays French here although its texts
  // come out in English.
  SystemLanguage chosen;
};

class LanguageTest : public TextsTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageTest, ChoiceAndTheTablesItSelects) {
  const LanguageCase& c = GetParam();
  // Leaves the key unset when the case has no value, so that an absent flag and a stored 0 are
  // tested apart. Both make the selected language count for nothing.
  if (c.defaultLanguage) store.setInt("DefaultLanguage", *c.defaultLanguage);
  store.setInt("SelectedLanguage", c.selected);
  // The device language is not put back at the end, so a test that depends on it has to set it
  // first.
  engine::device().setSystemLanguage(c.device);

  // Asked before any level data exists: the choice needs only the stored preferences and the
  // device.
  EXPECT_EQ(DataBase::ReturnLanguage(), c.chosen);
  DataBase& db = createLevelData();
  EXPECT_EQ(db.osLang, c.chosen);
  // Only Spanish has texts of its own in these checks; every other choice, Korean and German
  // included, must give the English ones.
  const bool spanish = c.chosen == SystemLanguage::Spanish;
  EXPECT_EQ(db.getInGameText("moves"), spanish ? "Movimientos" : "Moves");
  EXPECT_EQ(db.getGUI_Text("comprar"), spanish ? "Comprar" : "Buy");
  EXPECT_EQ(CSVtoData::SelectLanguajeFileProp(), spanish ? "CSV/PropsNamesESP" : "CSV/PropsNamesENG");
  EXPECT_EQ(CSVtoData::SelectLanguajeFileDialogues(), spanish ? "CSV/DialoguesESP" : "CSV/DialoguesENG");
}

// The device decides unless the flag is 1 and the selection is in the list. With flag 1 and
// selection 0 a Spanish device gives English; with flag 0 and selection 1 an English device stays
// English; with flag 1 and selection 12 the Spanish device wins again.
INSTANTIATE_TEST_SUITE_P(
    Texts, LanguageTest,
    ::testing::Values(
        LanguageCase{"FrenchDeviceNoChoiceIsEnglish", std::nullopt, 0, SystemLanguage::French, SystemLanguage::French},
        LanguageCase{"SpanishDeviceNoChoice", 0, 0, SystemLanguage::Spanish, SystemLanguage::Spanish},
        LanguageCase{"ChosenSpanishOnEnglishDevice", 1, 1, SystemLanguage::English, SystemLanguage::Spanish},
        LanguageCase{"ChosenEnglishOnSpanishDevice", 1, 0, SystemLanguage::Spanish, SystemLanguage::English},
        LanguageCase{"ChoiceIgnoredWithoutDefaultFlag", 0, 1, SystemLanguage::English, SystemLanguage::English},
        LanguageCase{"OutOfListFollowsDevice", 1, 12, SystemLanguage::Spanish, SystemLanguage::Spanish},
        LanguageCase{"NegativeFollowsDevice", 1, -1, SystemLanguage::German, SystemLanguage::German},
        LanguageCase{"ChosenChinese", 1, 5, SystemLanguage::Spanish, SystemLanguage::ChineseSimplified},
        LanguageCase{"ChosenKorean", 1, 9, SystemLanguage::Spanish, SystemLanguage::Korean},
        LanguageCase{"ChosenPortuguese", 1, 3, SystemLanguage::English, SystemLanguage::Portuguese}),
    [](const auto& info) { return info.param.name; });

TEST_F(TextsTest, LanguageChangeSwitchesEveryTableAtOnce) {
  engine::device().setSystemLanguage(SystemLanguage::English);
  DataBase& db = createLevelData();
  // Looks all four texts up afresh at each call, so the same keys can be compared before and after
  // the change. The position in the vector is the table number in the failure messages.
  const auto texts = [&] {
    return std::vector<std::optional<std::string_view>>{
        db.getInGameText("moves"), db.getGUI_Text("comprar"), db.getTextForNPCDialog("UserPhrase_2"),
        db.tutorialsDialogBase().find("select1")};
  };
  // These are views, not copies, and they are compared again after the update, so the English
  // texts must still be in memory then.
  const auto english = texts();
  EXPECT_EQ(english[0], "Moves");

  store.setInt("DefaultLanguage", 1);
  store.setInt("SelectedLanguage", 1);
  EXPECT_EQ(texts(), english);  // nothing changes before the update
  db.updateLang();
  EXPECT_EQ(db.osLang, SystemLanguage::Spanish);
  const auto spanish = texts();
  EXPECT_EQ(spanish[0], "Movimientos");
  for (std::size_t i = 0; i < spanish.size(); ++i) {
    // Checked first because an absent text also differs from the English one and would pass the
    // comparison below.
    ASSERT_TRUE(spanish[i].has_value()) << "table " << i;
    EXPECT_NE(spanish[i], english[i]) << "table " << i;
  }
  // After the switch the lookups must answer from these two member tables, which hold the Spanish
  // texts.
  EXPECT_EQ(spanish[2], db.npcDialogsData.find("UserPhrase_2"));
  EXPECT_EQ(spanish[3], db.tutorialsDialog.find("select1"));
}

TEST_F(TextsTest, MissingKeysGiveNoText) {
  engine::device().setSystemLanguage(SystemLanguage::English);
  DataBase& db = createLevelData();
  // "Moves" is the English text stored under the key "moves", so it shows that keys are matched by
  // case and that a text is not itself a key.
  for (std::string_view key : {"", "Moves", "noSuchText"}) {
    EXPECT_FALSE(db.getInGameText(key).has_value()) << key;
    EXPECT_FALSE(db.getGUI_Text(key).has_value()) << key;
    EXPECT_FALSE(db.getTextForNPCDialog(key).has_value()) << key;
  }
  EXPECT_FALSE(db.getTextForTutorial("select1").has_value());  // no help-text table ships
  // A key that does exist, to show that the tables were loaded while the others found nothing.
  EXPECT_EQ(db.getInGameText("NPC_TXT_14"), "Aww!");
}

// ---------------------------------------------------------------- achievements

struct AchievementCase {
  std::string name;
  // No value means that the keys are never written, which is different from storing an empty
  // array.
  std::optional<std::vector<int>> stored;
  std::vector<int> loaded;
};

class AchievementArraysTest : public TextsTest, public ::testing::WithParamInterface<AchievementCase> {};

TEST_P(AchievementArraysTest, ArraysLoadOrArePaddedWithZeros) {
  const AchievementCase& c = GetParam();
  if (c.stored) {
    // Both arrays get the same numbers under separate keys. The keys must be spelled exactly as
    // the level data reads them, or the load would find nothing.
    engine::ArrayPrefs::setIntArray("Achivements", *c.stored);
    engine::ArrayPrefs::setIntArray("AchivementsClaim", *c.stored);
  }
  DataBase& db = createLevelData();
  EXPECT_EQ(db.achivements, c.loaded);
  EXPECT_EQ(db.achivementsClaim, c.loaded);
  // Loading also writes the result back: after ten stored entries the preferences hold all 52.
  EXPECT_EQ(engine::ArrayPrefs::getIntArray("Achivements"), c.loaded);
  EXPECT_EQ(engine::ArrayPrefs::getIntArray("AchivementsClaim"), c.loaded);
}

// 52 is the length the level data keeps. Ten threes become ten threes followed by 42 zeros.
std::vector<int> padded(std::vector<int> v) {
  v.resize(52, 0);
  return v;
}

// Already full length, with values near the start and in the middle, so a load that reset or
// shifted the array would show.
std::vector<int> progress() {
  std::vector<int> v(52, 0);
  v[0] = 50;
  v[28] = 12;
  return v;
}

INSTANTIATE_TEST_SUITE_P(Texts, AchievementArraysTest,
                         ::testing::Values(AchievementCase{"Missing", std::nullopt, std::vector<int>(52, 0)},
                                           AchievementCase{"ShortIsPaddedWithZeros", std::vector<int>(10, 3),
                                                           padded(std::vector<int>(10, 3))},
                                           AchievementCase{"FullIsKept", progress(), progress()}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- name and dialogue readers

TEST(CsvToData, PropNamesAreOrderedByIdThenVersion) {
  // The first line is a header and gives no record. Ids 5, 3, 5 with versions 2, 1, 0 come in an
  // order that neither file order nor sorting by id alone would turn into a, b, c.
  const auto names = CSVtoData::parseNamesProp("CSV/PropsNamesENG", "PropID,Version,Name\n5,2,c\n3,1,a\n5,0,b");
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, (std::vector<PropName>{{3, 1, "a"}, {5, 0, "b"}, {5, 2, "c"}}));
}

TEST(CsvToData, PropNameFieldsSplitAtEveryComma) {
  // The name is the third field and whatever follows the next comma is dropped. That takes the
  // first line's carriage return with it, while "Lamp" keeps its own. Signs are accepted in the
  // numbers, and -3 sorts before 1.
  const auto names =
      CSVtoData::parseNamesProp("CSV/PropsNamesENG", "id,v,name\r\n1,0,Sofa,extra,more\r\n2,1,Lamp\r\n-3,+2,Rug");
  ASSERT_TRUE(names.has_value());
  // The carriage return stays in the line's last field: ignored in the first.
  EXPECT_EQ(*names, (std::vector<PropName>{{-3, 2, "Rug"}, {1, 0, "Sofa"}, {2, 1, "Lamp\r"}}));
}

TEST(CsvToData, RoomNamesKeepFileOrderWithVersionZero) {
  // 9 stays ahead of 2 because this reader does not sort. Its lines have no version column, so
  // "lamp" is the second field and "spare" is dropped.
  const auto names = CSVtoData::parseNamesPropDialogue("CSV/PropRoomName", "PropID,Name\n9,window\n2,lamp,spare");
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, (std::vector<PropName>{{9, 0, "window"}, {2, 0, "lamp"}}));
}

TEST(CsvToData, DialogueSplitsAtTheFirstCommaOnly) {
  // Everything after the first comma is text, further commas and a closing carriage return
  // included. An empty text after the comma is a valid record, not a failure.
  const auto lines = CSVtoData::parseDialoguesText(
      "CSV/DialoguesENG", "IdDialogue,Dialogue\n3.5,Hello, world, again\n-1.25,\n12,Bye\r");
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<DialogueText>{{3.5f, "Hello, world, again"}, {-1.25f, ""}, {12.f, "Bye\r"}}));
}

TEST(CsvToData, DecimalIdsReadTheSameInACommaDecimalLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later `setlocale` call may overwrite the string it returned.
  const std::string restore = previous ? previous : "C";
  // A `setlocale` call that fails changes nothing, so the skip leaves no locale to put back.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "es_ES.UTF-8"))
    GTEST_SKIP() << "no comma-decimal locale installed";
  const auto lines = CSVtoData::parseDialoguesText("CSV/DialoguesESP", "id,text\n4.5,Hola");
  const std::optional<float> comma = CSVtoData::parseDecimal("4,5");
  // Restored before the first check, since a failing ASSERT leaves the test at once and would pass
  // the foreign locale on to later tests.
  std::setlocale(LC_NUMERIC, restore.c_str());
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(lines->at(0).IdDialogue, 4.5f);
  // "4,5" is refused even while the locale uses the comma as its decimal mark.
  EXPECT_FALSE(comma.has_value());
}

struct BadRecordCase {
  std::string name;
  int reader;  // 0 prop names, 1 room names, 2 dialogues
  std::string text;
  std::string line;  // the log line names this
};

class BadRecordTest : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(BadRecordTest, ReadFailsWithTheAssetAndLine) {
  const BadRecordCase& c = GetParam();
  const std::string asset = "CSV/Fixture" + c.name;
  engine::LogCapture log;
  // Starts as true so that only a reader that really returned no value can satisfy the check
  // below.
  bool read = true;
  switch (c.reader) {
    case 0: read = CSVtoData::parseNamesProp(asset, c.text).has_value(); break;
    case 1: read = CSVtoData::parseNamesPropDialogue(asset, c.text).has_value(); break;
    default: read = CSVtoData::parseDialoguesText(asset, c.text).has_value(); break;
  }
  EXPECT_FALSE(read);
  EXPECT_TRUE(log.contains("\"" + asset + "\" " + c.line)) << (log.lines().empty() ? "" : log.lines().back());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadRecordTest,
    ::testing::Values(BadRecordCase{"EmptyLine", 0, "h\n1,0,a\n\n2,0,b", "line 3"},
                      BadRecordCase{"FinalLineFeed", 0, "h\n1,0,a\n", "line 3"},
                      BadRecordCase{"WordId", 0, "h\n1,0,a\nx,0,b", "line 3"},
                      BadRecordCase{"DecimalVersion", 0, "h\n1,0.5,a", "line 2"},
                      BadRecordCase{"NoName", 0, "h\n1,0", "line 2"},
                      BadRecordCase{"CarriageReturnInId", 1, "h\n7\r\n8,rug", "line 2"},
                      BadRecordCase{"RoomEmptyLine", 1, "h\n\n8,rug", "line 2"},
                      BadRecordCase{"DialogueWordId", 2, "h\n1,Hi\nthree,Bye", "line 3"},
                      BadRecordCase{"DialogueNoComma", 2, "h\n1;Hi", "line 2"},
                      BadRecordCase{"DialogueCommaDecimal", 2, "h\n\"1,5\",Hi", "line 2"}),
    [](const auto& info) { return info.param.name; });

TEST(CsvToData, HeaderOnlyGivesNoRecords) {
  // A text without records is a successful read with an empty list, unlike an empty line after the
  // header, which fails.
  for (std::string_view text : {"", "PropID,Version,Name"}) {
    const auto names = CSVtoData::parseNamesProp("CSV/PropsNamesENG", text);
    ASSERT_TRUE(names.has_value());
    EXPECT_TRUE(names->empty());
  }
}

TEST_F(TextsTest, ShippedAssetsReadInBothLanguages) {
  for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Spanish}) {
    // Nothing is stored in the preferences, so the device language alone picks the files.
    engine::device().setSystemLanguage(language);
    const auto names = CSVtoData::GetNamesProp();
    const auto dialogues = CSVtoData::GetDialoguesText();
    ASSERT_TRUE(names.has_value());
    ASSERT_TRUE(dialogues.has_value());
    // The same order that the parser promises: by id, then by version.
    EXPECT_TRUE(std::is_sorted(names->begin(), names->end(), [](const PropName& a, const PropName& b) {
      return std::tie(a.PropID, a.Version) < std::tie(b.PropID, b.Version);
    }));
    EXPECT_EQ(names->front().Name, language == SystemLanguage::Spanish ? "Sofá viejo" : "Old sofa");
    EXPECT_EQ(dialogues->at(2).IdDialogue, 2.5f);
  }
  const auto rooms = CSVtoData::GetNamesPropDialogue();
  ASSERT_TRUE(rooms.has_value());
  // The version is 0 because room lines carry none.
  EXPECT_EQ(rooms->front(), (PropName{1, 0, "sofa"}));
}

TEST_F(TextsTest, MissingAssetsLogErrorAndGiveNone) {
  engine::device().setSystemLanguage(SystemLanguage::English);
  // A copy, so changing the root below does not change the value it is restored from.
  const std::filesystem::path root = engine::resources().root();
  engine::resources().setRoot(root / "no-such-folder");
  engine::LogCapture log;
  const bool names = CSVtoData::GetNamesProp().has_value();
  const bool rooms = CSVtoData::GetNamesPropDialogue().has_value();
  const bool dialogues = CSVtoData::GetDialoguesText().has_value();
  // The results are kept in bools and the root is put back before any check, so later tests find
  // the assets whatever happens here.
  engine::resources().setRoot(root);
  EXPECT_FALSE(names || rooms || dialogues);
  for (const char* asset : {"CSV/PropsNamesENG", "CSV/PropRoomName", "CSV/DialoguesENG"})
    EXPECT_TRUE(log.contains("Error: CSVtoData found no text asset \"" + std::string(asset) + "\"")) << asset;
}

}  // namespace
