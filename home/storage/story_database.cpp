/*
 * Reads the story and its progress from a SQLite working copy, writes progress back, and builds
 * new working copies from a template. The readers of lines, day objectives and props check each
 * value's stored type and skip a bad row with a warning. A payment has two stages: `beginPayment`
 * commits the mark, the props and a `Pending_Payment` row together, and `endPayment` later deletes
 * that row. An upgrade runs `keep` before `replace`, while `rebuild` takes its progress from its
 * arguments, such as what `salvage` read. Both prepare a ".tmp" file and rename it over the
 * working copy only after the restore is committed. `step` reports the points in between to an
 * optional hook.
 */
#include "home/storage/story_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/log.h"
#include "engine/resources.h"

namespace DataSqlite {
namespace fs = std::filesystem;

namespace {

// The local static is built on first use, so a hook can be set before other globals are ready.
// There is one hook for the whole process.
StepHook& hook() {
  static StepHook h;
  return h;
}

struct VerbCase {
  int code;
  std::string_view key;
};
// Codes 1 to 26 appear once each, so the order of rows does not matter to the scan in
// `actionVerbKey`. Several codes may share a key: 10, 20 and 21 all give "Task_fix".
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
    "dayAfter INTEGER, positionAfter REAL, activeEntry TEXT, roomAfter INTEGER NOT NULL DEFAULT 0);";

bool hasColumn(SQLite::Database& db, const char* table, std::string_view column) {
  SQLite::Statement q(db, std::string("PRAGMA table_info(") + table + ")");
  while (q.executeStep())
    if (q.getColumn(1).getString() == column) return true;
  return false;
}

// Only these codes say the file itself is broken; others (busy, read-only,
// full, I/O) are this machine's trouble.
bool isDamage(int code) {
  // Extended codes keep the primary one in their low byte: 266, a failed read, gives 10, an I/O
  // error, and so is not damage. SQLITE_ERROR counts as damage because a missing table or column
  // in a `kReadColumns` statement is reported with it.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

// These test how the value is stored, not the column's declared type, since SQLite lets a column
// hold other types. NULL and text fail both tests; a stored real passes only `isNumber`.
bool isWhole(const SQLite::Column& c) { return c.isInteger(); }
bool isNumber(const SQLite::Column& c) { return c.isInteger() || c.isFloat(); }

// The tables and the columns the home reads, as statements name them.
constexpr const char* kReadColumns[] = {
    "SELECT dialogueID, npcID, objectiveID, actionID, helperID, animationID FROM Dialogue LIMIT 0",
    "SELECT npcID, name, unlock, type_npc FROM NPC LIMIT 0",
    "SELECT objectiveID, done, taskDay FROM Dialogue_Objectives LIMIT 0",
    "SELECT propID, roomID, spriteVersion, unlock FROM Prop_Room LIMIT 0",
};

// The whole text must be one number: "12" and "-3" parse, while "12a", "+5", an empty text and a
// number too large for int give nothing.
std::optional<int> parseInt(std::string_view s) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

/// The "id.done" pieces of a kept text; bad pieces are logged and skipped.
std::vector<std::pair<int, int>> keptPieces(std::string_view text) {
  // Each piece needs a comma after it: "12.2,15.x,9.1," gives (12,2) and (9,1) with a warning for
  // "15.x", and without the final comma 9.1 would be lost too.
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
    // An id of 0 has to be refused here because `smallestId` and `restore` use 0 for "nothing
    // kept".
    if (!id || !done || *id <= 0 || *done < 0 || *done > 2) {
      engine::log().warn("story upgrade: kept objective '{}' is not id.done; skipped", piece);
      continue;
    }
    out.emplace_back(*id, *done);
  }
  return out;
}

/// Writes (objectiveID, done) pairs through an insert of two values.
void insertMarks(SQLite::Statement& insert, const std::vector<std::pair<int, int>>& marks) {
  // A statement must be reset before it is bound again. Repeated ids are inserted as they come, as
  // `restore` later takes the largest mark. The caller holds the transaction, so a failure midway
  // leaves none of the rows.
  for (const auto& [id, done] : marks) {
    insert.reset();
    insert.bind(1, id);
    insert.bind(2, done);
    insert.exec();
  }
}

}  // namespace

// The view points at string literals, so it stays valid for good. A code outside the table gets
// the fallback text rather than an empty key.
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
  // `lexically_normal` works on the path's text and follows no link, so the parent is the folder
  // holding the assets link, not the one holding its target.
  const fs::path built = root.lexically_normal().parent_path() / kDatabaseFile;
  if (fs::exists(built, ec)) return built;
  // With neither file present the packaged path is still returned, so a later check or copy fails
  // with that path in its message.
  return packaged;
}

void setStepHook(StepHook h) { hook() = std::move(h); }
void step(std::string_view name) {
  if (hook()) hook()(name);
}

// The temporary file sits beside the target, so the rename stays within one file system and
// replaces the target in one move. Until then a failure leaves the target as it was. The content
// is not checked here.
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

namespace {

// A missing file counts as damaged too. The size test is needed because SQLite opens a file of
// zero bytes as a valid, empty database.
StoryCheck checkFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {StoryCheck::Outcome::damaged, "not a file"};
  if (fs::file_size(file, ec) == 0) return {StoryCheck::Outcome::damaged, "an empty file"};
  return {};
}

// Uses the caller's connection, so `rebuild` can check and write its copy without opening it
// twice. The cheap order matters for the reason given: file structure first, then names, then
// content.
StoryCheck checkOpened(SQLite::Database& db) {
  try {
    SQLite::Statement check(db, "PRAGMA quick_check");
    if (!check.executeStep()) return {StoryCheck::Outcome::damaged, "the quick check gave no answer"};
    // A sound database answers with the single row "ok"; otherwise the rows list problems, and the
    // first line of the first one becomes the reason.
    if (const std::string verdict = check.getColumn(0).getString(); verdict != "ok")
      return {StoryCheck::Outcome::damaged, "quick check: " + verdict.substr(0, verdict.find('\n'))};
    // Preparing a statement is enough to make SQLite resolve its table and columns, so nothing is
    // read. A missing name throws and ends in the handler below as damage.
    for (const char* sql : kReadColumns) SQLite::Statement columns(db, sql);
    // `GetDialogues` joins these two tables, so either one being empty would leave a story with no
    // lines at all.
    if (db.execAndGet("SELECT COUNT(*) FROM Dialogue").getInt() == 0) return {StoryCheck::Outcome::damaged, "no lines"};
    if (db.execAndGet("SELECT COUNT(*) FROM NPC").getInt() == 0) return {StoryCheck::Outcome::damaged, "no speakers"};
    return {};
  } catch (const SQLite::Exception& e) {
    // This handler must stay before the general one, because `SQLite::Exception` derives from
    // `std::runtime_error` and its code would be lost there.
    return {isDamage(e.getErrorCode()) ? StoryCheck::Outcome::damaged : StoryCheck::Outcome::trouble, e.what()};
  } catch (const std::exception& e) {
    return {StoryCheck::Outcome::trouble, e.what()};
  }
}

}  // namespace

StoryCheck checkStory(const fs::path& file) {
  if (StoryCheck c = checkFile(file); !c.ok()) return c;
  try {
    // Opening read-only means the check cannot create or alter the file. If another connection
    // still holds a lock after the timeout, the busy code makes the outcome trouble, not damage.
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY, kBusyTimeoutMs);
    return checkOpened(db);
  } catch (const SQLite::Exception& e) {
    return {isDamage(e.getErrorCode()) ? StoryCheck::Outcome::damaged : StoryCheck::Outcome::trouble, e.what()};
  } catch (const std::exception& e) {
    return {StoryCheck::Outcome::trouble, e.what()};
  }
}

std::optional<fs::path> setAside(const fs::path& file) {
  // Takes the first free number, so earlier damaged copies are kept: with ".damaged-1" and
  // ".damaged-2" present, the file becomes ".damaged-3".
  for (int n = 1; n < 10000; ++n) {
    const fs::path aside = fs::path(file).concat(".damaged-" + std::to_string(n));
    std::error_code ec;
    // `symlink_status` looks at the link itself, so a link whose target is gone still counts as a
    // taken name.
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(file, aside, ec);
    if (ec) {
      engine::log().error("story database: cannot move '{}' aside ({})", file.string(), ec.message());
      return std::nullopt;
    }
    // A side file left beside the new copy would be read into it.
    for (std::string_view side : {"-journal", "-wal", "-shm"}) {
      // The side file takes the new name plus its own suffix, such as ".damaged-3-wal", which is
      // where SQLite looks for it when the moved file is opened.
      const fs::path from = fs::path(file).concat(side);
      if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, fs::path(aside).concat(side), ec);
    }
    return aside;
  }
  engine::log().error("story database: no free name to move '{}' aside", file.string());
  return std::nullopt;
}

// Without the create flag, a missing file throws instead of becoming an empty database. The
// constructor also writes, as a fresh copy of the template may lack the game's own table, so it
// needs a writable file.
SqliteHelper::SqliteHelper(const fs::path& path)
    : db_connection_string_("URI=file:" + path.string()),
      db_connection(std::make_unique<SQLite::Database>(path.string(), SQLite::OPEN_READWRITE, kBusyTimeoutMs)) {
  db_connection->exec(kOwnTables);
  // A copy of an earlier build has the table without the room column.
  if (!hasColumn(*db_connection, "Pending_Payment", "roomAfter"))
    db_connection->exec("ALTER TABLE Pending_Payment ADD COLUMN roomAfter INTEGER NOT NULL DEFAULT 0");
}

SqliteHelper::~SqliteHelper() = default;

SqliteQueries::SqliteQueries(const fs::path& path) : SqliteHelper(path) {}

// Each slot must go with one SQL text, since the text is used only on the first call. The reset
// ends any read in progress on that statement, so a result has to be consumed before the same
// query is asked again. Clearing the bindings turns a forgotten parameter into NULL instead of the
// last call's value.
SQLite::Statement& SqliteQueries::prepared(std::unique_ptr<SQLite::Statement>& slot, const char* sql) {
  if (!slot) slot = std::make_unique<SQLite::Statement>(db(), sql);
  slot->reset();
  slot->clearBindings();
  return *slot;
}

// The inner join drops a line whose speaker is not in `NPC`, and no warning is logged for it.
// Sorting by id is also what the duplicate test below depends on.
std::vector<Dialogues> SqliteQueries::GetDialogues() {
  SQLite::Statement& q = prepared(dialogues_,
                                  "SELECT Dialogue.dialogueID,Dialogue.npcID,Dialogue.objectiveID,Dialogue.actionID,"
                                  "Dialogue.helperID,Dialogue.animationID,NPC.name,NPC.unlock,NPC.type_npc "
                                  "FROM Dialogue INNER JOIN NPC ON Dialogue.npcID = NPC.npcID "
                                  "ORDER BY Dialogue.dialogueID");
  std::vector<Dialogues> out;
  while (q.executeStep()) {
    if (!isNumber(q.getColumn(0))) {
      engine::log().warn("story: a line whose id is '{}', not a number, is skipped", q.getColumn(0).getString());
      continue;
    }
    const double id = q.getColumn(0).getDouble();
    bool whole = true;
    // Column 6 is left out because it holds the speaker's name, which is text.
    for (int c : {1, 2, 3, 4, 5, 7, 8}) whole = whole && isWhole(q.getColumn(c));
    if (!whole) {
      engine::log().warn("story: line {} holds something other than a whole number; skipped", id);
      continue;
    }
    if (!out.empty() && std::fabs(out.back().DialogueID - id) < 1e-4) {
      engine::log().warn("story: line {} is listed twice; the second is skipped", id);
      continue;
    }
    out.push_back({static_cast<float>(id), q.getColumn(1).getInt(), q.getColumn(2).getInt(), q.getColumn(3).getInt(),
                   q.getColumn(4).getInt(), q.getColumn(5).getInt(), q.getColumn(6).getString(),
                   q.getColumn(7).getInt(), q.getColumn(8).getInt()});
  }
  return out;
}

namespace {
/// The row as an objective; none (logged with the id) when it is not one.
std::optional<Dialogue_Objectives> objectiveRow(SQLite::Statement& q) {
  Dialogue_Objectives o;
  // The order here must follow the table's column order, because the query selects `*` and values
  // are assigned by position. A column inserted before the eleventh would shift the fields after
  // it.
  int* fields[] = {&o.ObjetiveID, &o.TypeTarget, &o.TargetID, &o.RoomID,     &o.Done,   &o.ContinueNarrative,
                   &o.CoinType,   &o.CoinPrice,  &o.Boss,     &o.ActionType, &o.TaskDay};
  // Read as text first, so that the warning can name the row even when the id itself is not a
  // whole number.
  const std::string id = q.getColumn(0).getString();
  for (int i = 0; i < 11; ++i) {
    if (!isWhole(q.getColumn(i))) {
      engine::log().warn("story: objective {} holds '{}' in column {}, not a whole number; skipped", id,
                         q.getColumn(i).getString(), i);
      return std::nullopt;
    }
    *fields[i] = q.getColumn(i).getInt();
  }
  // The first failing test gives the reason: a row with done 3 and price -1 is reported for its
  // done mark only.
  const char* bad = o.TypeTarget < 1 || o.TypeTarget > 8                ? "an unknown target type"
                    : o.Done < 0 || o.Done > 2                          ? "a done mark other than 0, 1 or 2"
                    : o.CoinPrice < 0 || o.CoinPrice > kMaxPrice        ? "a price out of range"
                    : o.Boss < 0 || o.Boss > 1                          ? "a shown flag other than 0 or 1"
                    : o.ContinueNarrative < 0 || o.ContinueNarrative > 1 ? "a story flag other than 0 or 1"
                                                                        : nullptr;
  if (bad) {
    engine::log().warn("story: objective {} has {}; skipped", o.ObjetiveID, bad);
    return std::nullopt;
  }
  return o;
}
}  // namespace

// Returns only the day's objectives that some line of the story refers to; -1 on a line stands for
// no objective. Sorting by rowid within an id fixes which of several rows comes first.
std::vector<Dialogue_Objectives> SqliteQueries::GetObjectivesDialogue(int currentDay) {
  SQLite::Statement& q = prepared(objectivesDay_,
                                  "SELECT * FROM Dialogue_Objectives WHERE taskDay = ? AND objectiveID IN "
                                  "(SELECT objectiveID FROM Dialogue WHERE objectiveID <> -1) "
                                  "ORDER BY objectiveID, rowid");
  q.bind(1, currentDay);
  std::vector<Dialogue_Objectives> out;
  while (q.executeStep()) {
    std::optional<Dialogue_Objectives> o = objectiveRow(q);
    if (!o) continue;
    // An id may have several rows, but only one with `Boss` at 1: rows of 1, 0 and 1 keep the
    // first two and drop the third.
    const bool shownTwice = o->Boss == 1 && std::any_of(out.begin(), out.end(), [&o](const Dialogue_Objectives& e) {
                              return e.ObjetiveID == o->ObjetiveID && e.Boss == 1;
                            });
    if (shownTwice) {
      engine::log().warn("story: objective {} has a second shown row; skipped", o->ObjetiveID);
      continue;
    }
    out.push_back(std::move(*o));
  }
  return out;
}

// Equal smallest and largest days mean that the rows of an objective agree. Two rows on day 3 give
// (id, 3), while rows on days 3 and 4 leave the objective out.
std::vector<std::pair<int, int>> SqliteQueries::GetObjectiveDays() {
  SQLite::Statement& q = prepared(objectiveDays_,
                                  "SELECT objectiveID, MIN(taskDay), MAX(taskDay) FROM Dialogue_Objectives "
                                  "GROUP BY objectiveID ORDER BY objectiveID");
  std::vector<std::pair<int, int>> out;
  while (q.executeStep()) {
    if (!isWhole(q.getColumn(0)) || !isWhole(q.getColumn(1)) || q.getColumn(1).getInt() < 1 ||
        q.getColumn(1).getInt() != q.getColumn(2).getInt()) {
      engine::log().warn("story: objective {} has no single day from 1 up ('{}'); left out",
                         q.getColumn(0).getString(), q.getColumn(1).getString());
      continue;
    }
    out.emplace_back(q.getColumn(0).getInt(), q.getColumn(1).getInt());
  }
  return out;
}

namespace {
// Values are read by position, so a query passed here must yield propID, roomID, spriteVersion and
// unlock as its first four columns. A failing read throws to the caller; `salvage` relies on that
// to drop a partial list.
std::vector<PropRoom> propRows(SQLite::Statement& q) {
  std::vector<PropRoom> out;
  while (q.executeStep()) {
    if (!isWhole(q.getColumn(0)) || !isWhole(q.getColumn(1)) || !isWhole(q.getColumn(2)) || !isWhole(q.getColumn(3))) {
      engine::log().warn("story: the row of prop {} holds something other than whole numbers; skipped",
                         q.getColumn(0).getString());
      continue;
    }
    out.push_back({q.getColumn(0).getInt(), q.getColumn(1).getInt(), q.getColumn(2).getInt(), q.getColumn(3).getInt()});
  }
  return out;
}
}  // namespace

std::vector<PropRoom> SqliteQueries::GetProp_Room(int roomID) {
  SQLite::Statement& q = prepared(propRoom_, "SELECT * FROM Prop_Room WHERE roomID = ? ORDER BY propID");
  q.bind(1, roomID);
  return propRows(q);
}

std::vector<PropRoom> SqliteQueries::GetAllProp_Room() {
  SQLite::Statement& q = prepared(allProps_, "SELECT * FROM Prop_Room ORDER BY roomID, propID");
  return propRows(q);
}

// The line at `idDialogue` itself is included. An objective with several unfinished rows appears
// once per row, and a row whose mark is NULL is left out, as NULL `<> 2` is not true.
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

// Changes every row of the objective whatever its present mark, so it can also lower one.
// `UpdateDoneObjectiveFrom` is the guarded form.
void SqliteQueries::UpdateDoneObjective(int objetiveID, int status) {
  SQLite::Statement& q = prepared(updateDone_, "UPDATE Dialogue_Objectives SET done = ? WHERE objectiveID = ?");
  q.bind(1, status);
  q.bind(2, objetiveID);
  q.exec();
}

// Returns how many rows changed. Repeating a call that moves rows from 0 to 1 gives 0 the second
// time, which tells the caller that the step was already taken.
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

// The limit is strict: with 12, objectives up to 11 become 2 and 12 keeps its mark.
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

// The first argument is matched against propID. Unlike `UpdatePropVersion`, this one sets unlock
// to 1 in any case.
void SqliteQueries::UpdatePropRoom(int objetiveID, int version) {
  SQLite::Statement& q =
      prepared(propRoomVersion_, "UPDATE Prop_Room SET spriteVersion = ?, unlock = 1 WHERE propID = ?");
  q.bind(1, version);
  q.bind(2, objetiveID);
  q.exec();
}

// The mark moves only if it stands at `from`, and this comes first so that a repeated payment
// stops before anything else is written. Leaving without a commit makes the transaction's
// destructor roll back, on the false return and on a throw alike.
bool beginPayment(SQLite::Database& db, int from, int done, const PendingPayment& p, const std::vector<PropRoom>& props) {
  SQLite::Transaction t(db);
  SQLite::Statement mark(db, "UPDATE Dialogue_Objectives SET done = ? WHERE objectiveID = ? AND done = ?");
  mark.bind(1, done);
  mark.bind(2, p.objectiveID);
  mark.bind(3, from);
  if (mark.exec() == 0) return false;  // rolled back: nothing was at `from`
  SQLite::Statement rec(db,
                        "INSERT OR REPLACE INTO Pending_Payment(objectiveID, starsAfter, dayAfter, positionAfter, "
                        "activeEntry, roomAfter) VALUES (?, ?, ?, ?, ?, ?)");
  rec.bind(1, p.objectiveID);
  rec.bind(2, p.starsAfter);
  rec.bind(3, p.dayAfter);
  rec.bind(4, p.positionAfter);
  rec.bind(5, p.activeEntry);
  rec.bind(6, p.roomAfter);
  rec.exec();
  // The looks change in the same transaction, so a paid objective cannot be stored without its
  // props, or the reverse.
  SQLite::Statement look(db, "UPDATE Prop_Room SET spriteVersion = ?, unlock = ? WHERE propID = ?");
  for (const PropRoom& r : props) {
    look.reset();
    look.bind(1, r.SpriteVersion);
    look.bind(2, r.ReadytoSwap);
    look.bind(3, r.PropID);
    look.exec();
  }
  // The hook runs while the transaction is still open, so an exception from it undoes the mark,
  // the record and the looks.
  step("paying");
  t.commit();
  return true;
}

std::vector<PendingPayment> pendingPayments(SQLite::Database& db) {
  SQLite::Statement q(db,
                      "SELECT objectiveID, starsAfter, dayAfter, positionAfter, activeEntry, roomAfter "
                      "FROM Pending_Payment ORDER BY objectiveID");
  std::vector<PendingPayment> out;
  while (q.executeStep()) {
    // A row that is not one of ours reads as out of range and is dropped by the caller.
    PendingPayment p;
    // A bad value is replaced rather than the row skipped, so the row's objectiveID still reaches
    // the caller, who needs it for `endPayment`.
    p.objectiveID = isWhole(q.getColumn(0)) ? q.getColumn(0).getInt() : 0;
    p.starsAfter = isWhole(q.getColumn(1)) ? q.getColumn(1).getInt() : -1;
    p.dayAfter = isWhole(q.getColumn(2)) ? q.getColumn(2).getInt() : -1;
    p.positionAfter = isNumber(q.getColumn(3)) ? q.getColumn(3).getDouble() : -1.;
    p.activeEntry = q.getColumn(4).getString();
    p.roomAfter = isWhole(q.getColumn(5)) ? q.getColumn(5).getInt() : -1;
    out.push_back(std::move(p));
  }
  return out;
}

// This has to be the last stage of a payment: once the row is gone, `pendingPayments` no longer
// reports it. Deleting an absent row changes nothing, so the call can be repeated.
void endPayment(SQLite::Database& db, int objectiveID) {
  SQLite::Statement q(db, "DELETE FROM Pending_Payment WHERE objectiveID = ?");
  q.bind(1, objectiveID);
  q.exec();
}

// Returns 0 when no piece is usable, which `restore` takes as "complete nothing". For "12.2,9.1,"
// the result goes from 12 to 9.
int Upgrade::smallestId(std::string_view kept) {
  int smallest = 0;
  for (const auto& [id, done] : keptPieces(kept)) {
    if (smallest == 0 || id < smallest) smallest = id;
    engine::log().info("Objetivo minimo {}", smallest);
  }
  return smallest;
}

// The kept rows are stored in the working copy itself, so they survive a stop before `replace`
// reads them. Old kept tables are dropped first, which lets this step run again, and the single
// transaction means that `replace` finds all three tables or the earlier state.
void Upgrade::keep(std::string_view kept) {
  SQLite::Database db(path_.string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction t(db);
  db.exec(
      "DROP TABLE IF EXISTS Kept_Objective; DROP TABLE IF EXISTS Kept_Prop; DROP TABLE IF EXISTS Kept_State;"
      "CREATE TABLE Kept_Objective(objectiveID INTEGER, done INTEGER);"
      "CREATE TABLE Kept_State(smallestID INTEGER);"
      "CREATE TABLE Kept_Prop AS SELECT propID, roomID, spriteVersion, unlock FROM Prop_Room;");
  // Prepared only after the tables exist, since SQLite compiles a statement against the current
  // schema.
  SQLite::Statement insert(db, "INSERT INTO Kept_Objective VALUES (?, ?)");
  insertMarks(insert, keptPieces(kept));
  SQLite::Statement state(db, "INSERT INTO Kept_State VALUES (?)");
  state.bind(1, smallestId(kept));
  state.exec();
  t.commit();
  step("keep");
}

namespace {

bool hasTable(SQLite::Database& db, const char* schema, const char* table) {
  SQLite::Statement q(db, std::string("SELECT 1 FROM ") + schema + ".sqlite_master WHERE type = 'table' AND name = ?");
  q.bind(1, table);
  return q.executeStep();
}

/// The restore on `main` from the kept rows in `schema`: objectives below the
/// smallest kept one completed, every objective at the larger of its marks
/// (the template's, the kept one, and the stored one when `stored` names a
/// table of the old copy), and the kept props' looks.
void restore(SQLite::Database& db, const std::string& schema, const char* stored) {
  const std::string k = schema + ".";
  // Runs before the marks are merged, and the merge never lowers a mark, so these stay at 2. With
  // a smallest id of 9, objectives 1 to 8 are completed; the test for more than 0 switches this
  // off when nothing was kept.
  db.exec("UPDATE main.Dialogue_Objectives SET done = 2 WHERE objectiveID < (SELECT smallestID FROM " + k +
          "Kept_State) AND (SELECT smallestID FROM " + k + "Kept_State) > 0;");
  // COALESCE is needed because SQLite's MAX with several arguments gives NULL if one of them is
  // NULL, which would wipe the mark of an objective without a kept row.
  std::string marks = "COALESCE((SELECT MAX(k.done) FROM " + k +
                      "Kept_Objective k WHERE k.objectiveID = main.Dialogue_Objectives.objectiveID AND k.done "
                      "BETWEEN 0 AND 2), 0)";
  if (stored)
    marks += ", COALESCE((SELECT MAX(o.done) FROM " + k + stored +
             " o WHERE o.objectiveID = main.Dialogue_Objectives.objectiveID AND typeof(o.done) = 'integer' AND "
             "o.done BETWEEN 0 AND 2), 0)";
  // With 0 in the template, 1 kept and 2 stored in the old copy, the objective ends at 2.
  db.exec("UPDATE main.Dialogue_Objectives SET done = MAX(done, " + marks + ");");
  // The room must match as well as the prop, so a prop that the template moved to another room
  // keeps the template's look. Without the EXISTS test, props with no kept row would be set to
  // NULL.
  db.exec("UPDATE main.Prop_Room SET spriteVersion = (SELECT k.spriteVersion FROM " + k +
          "Kept_Prop k WHERE k.propID = main.Prop_Room.propID AND k.roomID = main.Prop_Room.roomID), "
          "unlock = (SELECT k.unlock FROM " + k +
          "Kept_Prop k WHERE k.propID = main.Prop_Room.propID AND k.roomID = main.Prop_Room.roomID) "
          "WHERE EXISTS (SELECT 1 FROM " + k +
          "Kept_Prop k WHERE k.propID = main.Prop_Room.propID AND k.roomID = main.Prop_Room.roomID);");
}

/// The template as "<copy>.tmp", checked first: a template that cannot be
/// read never becomes the working copy.
std::string templateRefused(const fs::path& templateFile, const StoryCheck& c) {
  return "the template '" + templateFile.string() + "' cannot be read: " + c.reason;
}

/// The template's bytes as "<copy>.tmp", unchecked.
fs::path copyTemplate(const fs::path& templateFile, const fs::path& copy) {
  const fs::path tmp = fs::path(copy).concat(".tmp");
  std::error_code ec;
  fs::remove(tmp, ec);
  // A journal left by an interrupted run would belong to the old temporary file, and SQLite could
  // roll it back into the new one when it is opened.
  fs::remove(fs::path(tmp).concat("-journal"), ec);
  if (!fs::copy_file(templateFile, tmp, fs::copy_options::overwrite_existing, ec))
    throw std::runtime_error("cannot copy the template: " + ec.message());
  step("copy");
  return tmp;
}

// `replace` gets its copy here, with the template checked before any byte is copied. `rebuild`
// calls `copyTemplate` directly and checks the copy instead.
fs::path templateCopy(const fs::path& templateFile, const fs::path& copy) {
  if (const StoryCheck c = checkStory(templateFile); !c.ok()) throw std::runtime_error(templateRefused(templateFile, c));
  return copyTemplate(templateFile, copy);
}

// Call this only after the connection to the temporary file is closed, so that the renamed file
// holds the finished work.
void putInPlace(const fs::path& tmp, const fs::path& copy) {
  std::error_code ec;
  fs::rename(tmp, copy, ec);
  if (ec) throw std::runtime_error("cannot put the new copy in place: " + ec.message());
  fs::remove(fs::path(tmp).concat("-journal"), ec);
  step("rename");
}

}  // namespace

// Needs a working copy on which `keep` has run, and throws otherwise. The old copy is only read
// until the final rename, so after a failure the step can be tried again. Its kept tables
// disappear with it, as the new file starts from the template; rows of `Pending_Payment` are not
// carried over.
void Upgrade::replace(const fs::path& templateFile) {
  const fs::path tmp = templateCopy(templateFile, path_);
  {
    SQLite::Database db(tmp.string(), SQLite::OPEN_READWRITE, kBusyTimeoutMs);
    SQLite::Statement attach(db, "ATTACH DATABASE ? AS kept");
    // Binding the path avoids quoting trouble when it contains an apostrophe.
    attach.bind(1, path_.string());
    attach.exec();
    // Kept rows come from `keep`; without them there is nothing to restore from.
    if (!hasTable(db, "kept", "Kept_State") || !hasTable(db, "kept", "Kept_Objective") ||
        !hasTable(db, "kept", "Kept_Prop"))
      throw std::runtime_error("the working copy holds no kept progress");
    {
      SQLite::Transaction t(db);
      // Marks stored in the old copy are merged as well, so progress that the kept text lacks is
      // not lost. If that table is gone, the kept rows alone are used.
      restore(db, "kept", hasTable(db, "kept", "Dialogue_Objectives") ? "Dialogue_Objectives" : nullptr);
      t.commit();
    }
    // Comes after the commit because SQLite refuses to detach a database while a transaction is
    // using it.
    db.exec("DETACH DATABASE kept");
  }
  step("restore");
  putInPlace(tmp, path_);
}

// Meant for a file that may be broken, so failures to open or read end in empty lists and not in
// an exception.
Upgrade::Salvage Upgrade::salvage(const fs::path& file) {
  Salvage out;
  // Each table on its own: a copy may lose one and keep the other.
  try {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY, kBusyTimeoutMs);
    // Several rows of one objective yield their largest mark. Marks of 0 are left out below, as
    // they could not raise anything in `restore`.
    SQLite::Statement q(db, "SELECT objectiveID, MAX(done) FROM Dialogue_Objectives GROUP BY objectiveID");
    while (q.executeStep())
      if (isWhole(q.getColumn(0)) && isWhole(q.getColumn(1)) && q.getColumn(1).getInt() >= 1 &&
          q.getColumn(1).getInt() <= 2)
        out.marks.emplace_back(q.getColumn(0).getInt(), q.getColumn(1).getInt());
  } catch (const std::exception&) {
    // A read that breaks off midway may have added some marks already; they are dropped so that
    // the list is either complete or empty.
    out.marks.clear();
  }
  try {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY, kBusyTimeoutMs);
    SQLite::Statement q(db, "SELECT propID, roomID, spriteVersion, unlock FROM Prop_Room");
    out.props = propRows(q);
  } catch (const std::exception&) {
    out.props.clear();
  }
  return out;
}

namespace {

/// The rebuild's one transaction: the ended days and the kept rows.
void restoreKept(SQLite::Database& db, std::string_view kept, int currentDay, const Upgrade::Salvage& saved) {
  const std::vector<PropRoom>& props = saved.props;
  SQLite::Transaction t(db);
  // The days already ended were played to their end.
  SQLite::Statement ended(db, "UPDATE main.Dialogue_Objectives SET done = 2 WHERE taskDay < ?");
  // The current day is not included: on day 4, the objectives of days 1 to 3 become 2 and those of
  // day 4 keep the template's marks until the restore below.
  ended.bind(1, currentDay);
  ended.exec();
  if (kept.empty() && saved.marks.empty() && props.empty()) {
    // Nothing kept (a first start): of the restore, only a mark below 0 raised to 0 can change a row.
    db.exec("UPDATE main.Dialogue_Objectives SET done = MAX(done, 0) WHERE MAX(done, 0) IS NOT done;");
    t.commit();
    return;
  }
  db.exec(
      "CREATE TEMP TABLE Kept_Objective(objectiveID INTEGER, done INTEGER);"
      "CREATE TEMP TABLE Kept_State(smallestID INTEGER);"
      "CREATE TEMP TABLE Kept_Prop(propID INTEGER, roomID INTEGER, spriteVersion INTEGER, unlock INTEGER);");
  // These tables are temporary and vanish with the connection, so unlike those of `keep` they
  // never become part of the working copy.
  SQLite::Statement insert(db, "INSERT INTO temp.Kept_Objective VALUES (?, ?)");
  insertMarks(insert, keptPieces(kept));
  // The marks saved from the old copy count as kept, but not for the smallest id.
  insertMarks(insert, saved.marks);
  SQLite::Statement state(db, "INSERT INTO temp.Kept_State VALUES (?)");
  // With "12.1," kept and a saved mark for objective 3, the smallest is 12 and objectives 1 to 11
  // are completed. Counting the saved mark would make it 3 and leave 4 to 11 unfinished.
  state.bind(1, Upgrade::smallestId(kept));
  state.exec();
  SQLite::Statement prop(db, "INSERT INTO temp.Kept_Prop VALUES (?, ?, ?, ?)");
  for (const PropRoom& r : props) {
    prop.reset();
    prop.bind(1, r.PropID);
    prop.bind(2, r.RoomID);
    prop.bind(3, r.SpriteVersion);
    prop.bind(4, r.ReadytoSwap);
    prop.exec();
  }
  // No old table is named because the old copy is not attached here; its marks are already among
  // the kept rows, where the larger of two marks for one id wins.
  restore(db, "temp", nullptr);
  t.commit();
}

}  // namespace


// Does not read the old working copy, so whatever should survive must be passed in `kept` and
// `saved`. If it throws, the file at `path_` is unchanged.
void Upgrade::rebuild(const fs::path& templateFile, std::string_view kept, int currentDay, const Salvage& saved) {
  if (const StoryCheck c = checkFile(templateFile); !c.ok()) throw std::runtime_error(templateRefused(templateFile, c));
  const fs::path tmp = copyTemplate(templateFile, path_);
  // Declared outside the block so that a failed check is handled after the connection has closed
  // and the temporary file can be removed.
  StoryCheck check;
  {
    // The copy holds the template's bytes: it is checked in the connection that
    // writes it, and never put in place when the check fails.
    SQLite::Database db(tmp.string(), SQLite::OPEN_READWRITE, kBusyTimeoutMs);
    check = checkOpened(db);
    if (check.ok()) restoreKept(db, kept, currentDay, saved);
  }
  if (!check.ok()) {
    std::error_code ec;
    fs::remove(tmp, ec);
    throw std::runtime_error(templateRefused(templateFile, check));
  }
  step("restore");
  putInPlace(tmp, path_);
}

}  // namespace DataSqlite
