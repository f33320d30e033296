// The story as written: every line has its texts, every task a line, every
// day an end, and the lines' texts read as the home reads them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/device.h"
#include "home/storage/story_database.h"
#include "home/story_text.h"
#include "level/csv_to_data.h"
#include "story/dialogue_information.h"
#include "story/npc_manager.h"
#include "story/portraits.h"

namespace {

using namespace DataSqlite;

class StorySource : public ::testing::Test {
 protected:
  void SetUp() override { db = std::make_unique<SQLite::Database>(templatePath().string()); }
  std::map<float, std::string> texts(engine::SystemLanguage language) {
    engine::device().setSystemLanguage(language);
    std::map<float, std::string> out;
    if (const auto lines = CSVtoData::GetDialoguesText())
      for (const DialogueText& t : *lines) out[t.IdDialogue] = t.Dialogue;
    engine::device().setSystemLanguage(engine::SystemLanguage::English);
    return out;
  }
  std::unique_ptr<SQLite::Database> db;
};

TEST_F(StorySource, EveryLineHasItsTextInSpanishAndEnglish) {
  const auto english = texts(engine::SystemLanguage::English);
  const auto spanish = texts(engine::SystemLanguage::Spanish);
  SQLite::Statement q(*db, "SELECT dialogueID, objectiveID FROM Dialogue ORDER BY dialogueID");
  int lines = 0;
  while (q.executeStep()) {
    ++lines;
    const float id = static_cast<float>(q.getColumn(0).getDouble());
    const bool task = q.getColumn(1).getInt() != 0;
    for (const auto* table : {&english, &spanish}) {
      const auto it = table->find(id);
      ASSERT_NE(it, table->end()) << id;
      // A line that unlocks a task names its object.
      EXPECT_EQ(!story_text::getTaskName(it->second).empty(), task) << id << ": " << it->second;
    }
  }
  EXPECT_GT(lines, 30);
}

TEST_F(StorySource, EveryDayEndsWithItsOwnTaskAndEveryTaskHasOneLine) {
  SQLite::Statement q(*db,
                      "SELECT o.objectiveID, o.targetType, o.continueNarrative, o.taskDay, o.actionType, o.coinPrice, "
                      "(SELECT COUNT(*) FROM Dialogue d WHERE d.objectiveID = o.objectiveID) "
                      "FROM Dialogue_Objectives o ORDER BY o.objectiveID");
  std::map<int, int> endOfDay, lastOfDay;
  std::set<int> codes;
  int firstPrice = -1;
  while (q.executeStep()) {
    const int id = q.getColumn(0).getInt(), type = q.getColumn(1).getInt(), day = q.getColumn(3).getInt();
    EXPECT_EQ(q.getColumn(6).getInt(), 1) << "objective " << id;
    if (id == 1) firstPrice = q.getColumn(5).getInt();
    if (type == 3) {
      EXPECT_EQ(q.getColumn(2).getInt(), 1) << "a day's end holds the story: " << id;
      EXPECT_FALSE(endOfDay.count(day)) << "day " << day;
      endOfDay[day] = id;
    } else {
      codes.insert(q.getColumn(4).getInt());
    }
    lastOfDay[day] = id;
  }
  EXPECT_GE(lastOfDay.size(), 3u);
  EXPECT_EQ(endOfDay, lastOfDay);
  // The tutorial's task can be paid on a new game's empty star count.
  EXPECT_EQ(firstPrice, 0);
  for (int code = 1; code <= 26; ++code) {
    if (code != 3 && code != 5 && code != 16) {
      EXPECT_TRUE(codes.count(code)) << "action code " << code;
    }
  }
}

// The story's data and the code agree on who each character is: the name a
// line shows is the character its actions move, and the portrait is theirs.
TEST_F(StorySource, EachLinesSpeakerIsTheCharacterTheHomeMovesAndShows) {
  SQLite::Statement q(*db,
                      "SELECT d.dialogueID, d.npcID, n.name FROM Dialogue d JOIN NPC n ON d.npcID = n.npcID "
                      "ORDER BY d.dialogueID");
  std::set<std::string> speakers;
  while (q.executeStep()) {
    const float id = static_cast<float>(q.getColumn(0).getDouble());
    const int number = q.getColumn(1).getInt();
    const std::string name = q.getColumn(2).getString();
    speakers.insert(name);
    EXPECT_EQ(npcName(NPCManager::GetNPCType(number)), name) << "line " << id;
    const std::string portrait = NPCBehaviour::GetNPCtoResources(number);
    // Every speaker but the main character and the cat has a portrait of their own.
    if (name != "Redazerer" && name != "Ravav") {
      EXPECT_NE(portrait.find(name), std::string::npos) << "line " << id << ": " << portrait;
    } else if (name == "Redazerer") {
      EXPECT_EQ(AnimationNPcBehaviour::portraitOf(number), 1) << "line " << id;
    }
  }
  EXPECT_TRUE(speakers.count("Revera") && speakers.count("Dizaro") && speakers.count("Vozov") &&
              speakers.count("Ravav"));
  // A line that makes the line's speaker leave or walk names a second
  // character by the same numbers.
  SQLite::Statement other(*db, "SELECT dialogueID, actionID, helperID % 1000 FROM Dialogue WHERE actionID IN (6, 12)");
  SQLite::Statement known(*db, "SELECT COUNT(*) FROM NPC WHERE npcID = ?");
  while (other.executeStep()) {
    const int second = other.getColumn(2).getInt();
    if (second == 0) continue;
    known.reset();
    known.bind(1, second);
    ASSERT_TRUE(known.executeStep());
    EXPECT_EQ(known.getColumn(0).getInt(), 1) << "line " << other.getColumn(0).getDouble();
  }
}

struct TextCase {
  const char* text;
  const char* taskName;
  float response;
  const char* shown;
};
class LineText : public ::testing::TestWithParam<TextCase> {};
TEST_P(LineText, ReadsTaskAndResponse) {
  const TextCase& c = GetParam();
  EXPECT_EQ(story_text::getTaskName(c.text), c.taskName);
  EXPECT_FLOAT_EQ(story_text::getStructDiaogue(c.text), c.response);
  EXPECT_EQ(DialogueInformation::shownText(c.text), c.shown);
}
INSTANTIATE_TEST_SUITE_P(
    Texts, LineText,
    ::testing::Values(TextCase{"Plain line.", "", 0.f, "Plain line."},
                      TextCase{"Fix <color=#2B9500>  the lamp </color> now", "the lamp", 0.f,
                               "Fix <color=#2B9500>  the lamp </color> now"},
                      TextCase{"Go <color=#2B9500>home</color>.@ 12.5", "home", 12.5f, "Go <color=#2B9500>home</color>."},
                      TextCase{"Odd @ twelve", "", 0.f, "Odd "},
                      TextCase{"<color=#2B9500>", "", 0.f, "<color=#2B9500>"}));

}  // namespace
