#include "home/storage/story_database.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "engine/log.h"
#include "engine/resources.h"

namespace DataSqlite {
namespace fs = std::filesystem;

namespace {

StepHook& hook() {
  static StepHook h;
  return h;
}

struct VerbCase {
  int code;
  std::string_view key;
};
constexpr VerbCase kVerbs[] = {
    {1, "Task_change"},  {22, "Task_change"}, {2, "Task_put"},    {25, "Task_put"},     {3, "Task_take"},
    {4, "Task_stroke"},  {5, "Task_finish"},  {6, "Task_call"},   {7, "Task_remove"},   {24, "Task_remove"},
    {8, "Task_feed"},    {9, "Task_bath"},    {10, "Task_fix"},   {20, "Task_fix"},     {21, "Task_fix"},
    {11, "Task_clean"},  {19, "Task_clean"},  {12, "Task_walk"},  {13, "Task_calm"},    {14, "Task_build"},
    {15, "Task_donate"}, {16, "Task_start"},  {17, "Task_see"},   {18, "Task_recycle"}, {23, "Task_unlock"},
    {26, "Task_fill"},
};

// Tables the game adds to the template's: payments written ahead of their
// preference changes, and the rows an upgrade keeps.
constexpr const char* kOwnTables =
    "CREATE TABLE IF NOT EXISTS Pending_Payment(objectiveID INTEGER PRIMARY KEY, starsAfter INTEGER, "
    "dayAfter INTEGER, positionAfter REAL, activeEntry TEXT);";

std::optional<int> parseInt(std::string_view s) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

/// The "id.done" pieces of a kept text; bad pieces are logged and skipped.
std::vector<std::pair<int, int>> keptPieces(std::string_view text) {
  std::vector<std::pair<int, int>> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) break;  // the piece after the last comma is ignored
    const std::string_view piece = text.substr(start, comma - start);
    start = comma + 1;
    const std::size_t dot = piece.find('.');
    const auto id = parseInt(piece.substr(0, dot));
    const auto done = dot == std::string_view::npos ? std::nullopt : parseInt(piece.substr(dot + 1));
    if (!id || !done || *id <= 0 || *done < 0 || *done > 2) {
      engine::log().warn("story upgrade: kept objective '{}' is not id.done; skipped", piece);
      continue;
    }
    out.emplace_back(*id, *done);
  }
  return out;
}

}  // namespace

std::string_view actionVerbKey(int actionType) {
  for (const VerbCase& v : kVerbs)
    if (v.code == actionType) return v.key;
  return "Sin Accion";
}

fs::path templatePath() {
  // Installed, the template sits among the assets; in a build folder it is a
  // build output beside the (linked) assets folder.
  const fs::path root = engine::resources().root();
  const fs::path packaged = root / kDatabaseFile;
  std::error_code ec;
  if (fs::exists(packaged, ec)) return packaged;
  const fs::path built = root.lexically_normal().parent_path() / kDatabaseFile;
  if (fs::exists(built, ec)) return built;
  return packaged;
}

void setStepHook(StepHook h) { hook() = std::move(h); }
void step(std::string_view name) {
  if (hook()) hook()(name);
}

bool copyThroughTemporary(const fs::path& from, const fs::path& to) {
  const fs::path tmp = fs::path(to).concat(".tmp");
  std::error_code ec;
  fs::remove(tmp, ec);
  if (!fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec)) {
    engine::log().error("story database: cannot copy '{}' ({})", from.string(), ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  step("copy");
  fs::rename(tmp, to, ec);
  if (ec) {
    engine::log().error("story database: cannot put the copy in place ({})", ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  step("rename");
  return true;
}

SqliteHelper::SqliteHelper(const fs::path& path)
    : db_connection_string_("URI=file:" + path.string()),
      db_connection(std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READWRITE)) {
  db_connection->exec(kOwnTables);
}

SqliteHelper::~SqliteHelper() = default;

SqliteQueries::SqliteQueries(const fs::path& path) : SqliteHelper(path) {}

SQLite::Statement& SqliteQueries::prepared(std::unique_ptr<SQLite::Statement>& slot, const char* sql) {
  if (!slot) slot = std::make_unique<SQLite::Statement>(db(), sql);
  slot->reset();
  slot->clearBindings();
  return *slot;
}

std::vector<Dialogues> SqliteQueries::GetDialogues() {
  SQLite::Statement& q = prepared(dialogues_,
                                  "SELECT Dialogue.dialogueID,Dialogue.npcID,Dialogue.objectiveID,Dialogue.actionID,"
                                  "Dialogue.helperID,Dialogue.animationID,NPC.name,NPC.unlock,NPC.type_npc "
                                  "FROM Dialogue INNER JOIN NPC ON Dialogue.npcID = NPC.npcID "
                                  "ORDER BY Dialogue.dialogueID");
  std::vector<Dialogues> out;
  while (q.executeStep())
    out.push_back({static_cast<float>(q.getColumn(0).getDouble()), q.getColumn(1).getInt(), q.getColumn(2).getInt(),
                   q.getColumn(3).getInt(), q.getColumn(4).getInt(), q.getColumn(5).getInt(),
                   q.getColumn(6).getString(), q.getColumn(7).getInt(), q.getColumn(8).getInt()});
  return out;
}

namespace {
Dialogue_Objectives objectiveRow(SQLite::Statement& q) {
  Dialogue_Objectives o;
  int* fields[] = {&o.ObjetiveID, &o.TypeTarget, &o.TargetID, &o.RoomID,     &o.Done,   &o.ContinueNarrative,
                   &o.CoinType,   &o.CoinPrice,  &o.Boss,     &o.ActionType, &o.TaskDay};
  for (int i = 0; i < 11; ++i) *fields[i] = q.getColumn(i).getInt();
  return o;
}
}  // namespace

std::vector<Dialogue_Objectives> SqliteQueries::GetObjectivesDialogue(int currentDay) {
  SQLite::Statement& q = prepared(objectivesDay_,
                                  "SELECT * FROM Dialogue_Objectives WHERE taskDay = ? AND objectiveID IN "
                                  "(SELECT objectiveID FROM Dialogue WHERE objectiveID <> -1) "
                                  "ORDER BY objectiveID, rowid");
  q.bind(1, currentDay);
  std::vector<Dialogue_Objectives> out;
  while (q.executeStep()) out.push_back(objectiveRow(q));
  return out;
}

std::vector<PropRoom> SqliteQueries::GetProp_Room(int roomID) {
  SQLite::Statement& q = prepared(propRoom_, "SELECT * FROM Prop_Room WHERE roomID = ? ORDER BY propID");
  q.bind(1, roomID);
  std::vector<PropRoom> out;
  while (q.executeStep())
    out.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(), q.getColumn(3).getInt()});
  return out;
}

std::vector<PropRoom> SqliteQueries::GetAllProp_Room() {
  SQLite::Statement& q = prepared(allProps_, "SELECT * FROM Prop_Room ORDER BY roomID, propID");
  std::vector<PropRoom> out;
  while (q.executeStep())
    out.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(), q.getColumn(3).getInt()});
  return out;
}

std::vector<std::pair<int, int>> SqliteQueries::getObjectivesList(double idDialogue) {
  SQLite::Statement& q = prepared(objectivesList_,
                                  "SELECT objectiveID, done FROM Dialogue_Objectives WHERE objectiveID IN "
                                  "(SELECT objectiveID FROM Dialogue WHERE dialogueID <= ?) AND done <> 2 "
                                  "ORDER BY objectiveID, rowid");
  q.bind(1, idDialogue);
  std::vector<std::pair<int, int>> out;
  while (q.executeStep()) out.emplace_back(q.getColumn(0).getInt(), q.getColumn(1).getInt());
  return out;
}

void SqliteQueries::UpdateDoneObjective(int objetiveID, int status) {
  SQLite::Statement& q = prepared(updateDone_, "UPDATE Dialogue_Objectives SET done = ? WHERE objectiveID = ?");
  q.bind(1, status);
  q.bind(2, objetiveID);
  q.exec();
}

int SqliteQueries::UpdateDoneObjectiveFrom(int objetiveID, int from, int status) {
  SQLite::Statement& q =
      prepared(updateDoneFrom_, "UPDATE Dialogue_Objectives SET done = ? WHERE objectiveID = ? AND done = ?");
  q.bind(1, status);
  q.bind(2, objetiveID);
  q.bind(3, from);
  return q.exec();
}

void SqliteQueries::UpdateRestoreListObjectives(int id, int status) {
  engine::log().info("StatusObjetivo{},{}", id, status);
  UpdateDoneObjective(id, status);
}

void SqliteQueries::UpdateRestoreObjectives(int idObjetive) {
  engine::log().info("Objetivos menores que el minimo");
  SQLite::Statement& q = prepared(restoreBelow_, "UPDATE Dialogue_Objectives SET done = 2 WHERE objectiveID < ?");
  q.bind(1, idObjetive);
  q.exec();
}

void SqliteQueries::UpdatePropVersion(int propID, int spriteVersion, int unlock) {
  SQLite::Statement& q = prepared(propVersion_, "UPDATE Prop_Room SET spriteVersion = ?, unlock = ? WHERE propID = ?");
  q.bind(1, spriteVersion);
  q.bind(2, unlock);
  q.bind(3, propID);
  q.exec();
}

void SqliteQueries::UpdatePropRoom(int objetiveID, int version) {
  SQLite::Statement& q =
      prepared(propRoomVersion_, "UPDATE Prop_Room SET spriteVersion = ?, unlock = 1 WHERE propID = ?");
  q.bind(1, version);
  q.bind(2, objetiveID);
  q.exec();
}

bool beginPayment(SQLite::Database& db, int from, int done, const PendingPayment& p) {
  SQLite::Transaction t(db);
  SQLite::Statement mark(db, "UPDATE Dialogue_Objectives SET done = ? WHERE objectiveID = ? AND done = ?");
  mark.bind(1, done);
  mark.bind(2, p.objectiveID);
  mark.bind(3, from);
  if (mark.exec() == 0) return false;  // rolled back: nothing was at `from`
  SQLite::Statement rec(db, "INSERT OR REPLACE INTO Pending_Payment VALUES (?, ?, ?, ?, ?)");
  rec.bind(1, p.objectiveID);
  rec.bind(2, p.starsAfter);
  rec.bind(3, p.dayAfter);
  rec.bind(4, p.positionAfter);
  rec.bind(5, p.activeEntry);
  rec.exec();
  t.commit();
  return true;
}

std::vector<PendingPayment> pendingPayments(SQLite::Database& db) {
  SQLite::Statement q(db, "SELECT * FROM Pending_Payment ORDER BY objectiveID");
  std::vector<PendingPayment> out;
  while (q.executeStep())
    out.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(),
                   q.getColumn(3).getDouble(), q.getColumn(4).getString()});
  return out;
}

void endPayment(SQLite::Database& db, int objectiveID) {
  SQLite::Statement q(db, "DELETE FROM Pending_Payment WHERE objectiveID = ?");
  q.bind(1, objectiveID);
  q.exec();
}

int Upgrade::smallestId(std::string_view kept) {
  int smallest = 0;
  for (const auto& [id, done] : keptPieces(kept)) {
    if (smallest == 0 || id < smallest) smallest = id;
    engine::log().info("Objetivo minimo {}", smallest);
  }
  return smallest;
}

void Upgrade::keep(std::string_view kept) {
  SQLite::Database db(path_.string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction t(db);
  db.exec(
      "DROP TABLE IF EXISTS Kept_Objective; DROP TABLE IF EXISTS Kept_Prop; DROP TABLE IF EXISTS Kept_State;"
      "CREATE TABLE Kept_Objective(objectiveID INTEGER, done INTEGER);"
      "CREATE TABLE Kept_State(smallestID INTEGER);"
      "CREATE TABLE Kept_Prop AS SELECT propID, roomID, spriteVersion, unlock FROM Prop_Room;");
  SQLite::Statement insert(db, "INSERT INTO Kept_Objective VALUES (?, ?)");
  for (const auto& [id, done] : keptPieces(kept)) {
    insert.reset();
    insert.bind(1, id);
    insert.bind(2, done);
    insert.exec();
  }
  SQLite::Statement state(db, "INSERT INTO Kept_State VALUES (?)");
  state.bind(1, smallestId(kept));
  state.exec();
  t.commit();
  step("keep");
}

void Upgrade::replace(const fs::path& templateFile) {
  const fs::path tmp = fs::path(path_).concat(".tmp");
  std::error_code ec;
  fs::remove(tmp, ec);
  if (!fs::copy_file(templateFile, tmp, fs::copy_options::overwrite_existing, ec))
    throw std::runtime_error("cannot copy the template: " + ec.message());
  step("copy");
  {
    SQLite::Database db(tmp.string(), SQLite::OPEN_READWRITE);
    SQLite::Statement attach(db, "ATTACH DATABASE ? AS kept");
    attach.bind(1, path_.string());
    attach.exec();
    {
      SQLite::Transaction t(db);
      // Objectives below the smallest kept one were finished before the upgrade.
      db.exec(
          "UPDATE main.Dialogue_Objectives SET done = 2 WHERE objectiveID < "
          "(SELECT smallestID FROM kept.Kept_State) AND (SELECT smallestID FROM kept.Kept_State) > 0;"
          "UPDATE main.Dialogue_Objectives SET done = (SELECT k.done FROM kept.Kept_Objective k "
          "WHERE k.objectiveID = main.Dialogue_Objectives.objectiveID) "
          "WHERE objectiveID IN (SELECT objectiveID FROM kept.Kept_Objective);"
          "UPDATE main.Prop_Room SET spriteVersion = (SELECT k.spriteVersion FROM kept.Kept_Prop k "
          "WHERE k.propID = main.Prop_Room.propID AND k.roomID = main.Prop_Room.roomID), "
          "unlock = (SELECT k.unlock FROM kept.Kept_Prop k "
          "WHERE k.propID = main.Prop_Room.propID AND k.roomID = main.Prop_Room.roomID) "
          "WHERE EXISTS (SELECT 1 FROM kept.Kept_Prop k WHERE k.propID = main.Prop_Room.propID "
          "AND k.roomID = main.Prop_Room.roomID);");
      t.commit();
    }
    db.exec("DETACH DATABASE kept");
  }
  step("restore");
  fs::rename(tmp, path_, ec);
  if (ec) throw std::runtime_error("cannot put the upgraded copy in place: " + ec.message());
  step("rename");
}

}  // namespace DataSqlite
