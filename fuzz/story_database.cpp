// The story database's working copy: any bytes on disk open or fail with a logged
// error, every read the home makes of them answers or fails the same way, and the
// upgrade (keep the rows, copy the template, restore them) either fails cleanly or
// leaves a copy that reads like the template.
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "home/data_manager.h"
#include "home/storage/story_database.h"

namespace {
namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path path = fuzz::scratchFolder("story");
  return path;
}

fs::path templateFile() { return folder() / "template.sqlite"; }

// The shipped template's tables with a few rows: what an upgrade copies in.
void writeTemplate() {
  SQLite::Database db(templateFile().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec(
      "CREATE TABLE NPC(npcID INTEGER PRIMARY KEY, name TEXT NOT NULL, unlock INTEGER NOT NULL, type_npc INTEGER "
      "NOT NULL);"
      "CREATE TABLE Dialogue(dialogueID REAL NOT NULL, npcID INTEGER NOT NULL, objectiveID INTEGER NOT NULL,"
      " actionID INTEGER NOT NULL, helperID INTEGER NOT NULL, animationID INTEGER NOT NULL);"
      "CREATE TABLE Dialogue_Objectives(objectiveID INTEGER NOT NULL, targetType INTEGER NOT NULL, targetID "
      "INTEGER NOT NULL, roomID INTEGER NOT NULL, done INTEGER NOT NULL, continueNarrative INTEGER NOT NULL,"
      " coinType INTEGER NOT NULL, coinPrice INTEGER NOT NULL, boss INTEGER NOT NULL, actionType INTEGER NOT NULL,"
      " taskDay INTEGER NOT NULL);"
      "CREATE TABLE Prop_Room(propID INTEGER NOT NULL, roomID INTEGER NOT NULL, spriteVersion INTEGER NOT NULL,"
      " unlock INTEGER NOT NULL);"
      "INSERT INTO NPC VALUES (1, 'Ama', 1, 0);"
      "INSERT INTO Dialogue VALUES (1, 1, -1, 0, 0, 0), (2, 1, 1, 0, 0, 0), (3, 1, 2, 0, 0, 0);"
      "INSERT INTO Dialogue_Objectives VALUES (1, 2, 5, 1, 0, 1, 0, 1, 0, 2, 1), (2, 3, 0, 1, 0, 1, 0, 1, 0, 5, 1);"
      "INSERT INTO Prop_Room VALUES (5, 1, 0, 0), (6, 1, 1, 1);");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  folder();
  writeTemplate();
  DataManager::setDataFolder(folder());
  return 0;
}

// The input: a day (one byte), the kept objectives text up to the first newline,
// then the working copy's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes bytes(data, size);
  const int day = bytes.take<std::uint8_t>();
  const std::string_view rest = bytes.rest();
  const std::size_t newline = rest.find('\n');
  const std::string_view kept = newline == std::string_view::npos ? std::string_view{} : rest.substr(0, newline);
  const std::string_view file = newline == std::string_view::npos ? rest : rest.substr(newline + 1);

  const fs::path copy = DataManager::workingCopyPath();
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm", "-journal", ".tmp"}) fs::remove(fs::path(copy).concat(suffix), ec);
  fuzz::writeFile(copy, file);

  {
    DataManager data;
    if (!data.open()) return 0;  // logged; the home runs without a story
    data.progressCurrentDay = day;
    data.GetAllDialogues();
    data.GetObjectivesDialogue();
    (void)data.GetPropsRoom(1);
    (void)data.getObjectiveToSave(static_cast<double>(day));
    data.query.reset();
  }

  // The upgrade's two steps, as the home runs them; each may fail (the home logs it
  // and keeps the old copy), but a finished one leaves a copy that reads.
  try {
    DataSqlite::Upgrade(copy).keep(kept);
  } catch (const std::exception&) {
    return 0;
  }
  try {
    DataSqlite::Upgrade(copy).replace(templateFile());
  } catch (const std::exception&) {
    return 0;
  }
  DataSqlite::SqliteQueries upgraded(copy);
  if (upgraded.GetDialogues().size() != 3 || upgraded.GetAllProp_Room().size() != 2) std::abort();
  for (const auto& [id, done] : upgraded.getObjectivesList(10.0))
    if (done < 0 || done > 2) std::abort();
  return 0;
}
