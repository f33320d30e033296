/*
 * Keeps gift codes, their uses and the grants still owed in a SQLite file, with a new connection
 * for each operation. `redeem` takes a use in one transaction and leaves an owed grant behind;
 * `pendingGrants` lists what a user is owed and `finishGrant` removes an entry once it has been
 * given. `open` checks the file and creates the tables, which the other operations expect to find,
 * except `addCode`, which creates them itself. Database exceptions do not leave these operations:
 * they are logged and come back as a failed outcome, a false or an unset `ok`.
 */
#include "shell/services/cloud_store.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <chrono>

#include <SQLiteCpp/SQLiteCpp.h>

#include "engine/log.h"

namespace shell {
namespace {

// How long a connection waits for another one's lock before SQLite gives up with an error.
constexpr int kBusyTimeoutMs = 5000;

// Value and count are stored as text, so they are parsed at each use and may turn out unreadable.
// The key of `usr_apply` allows one use of a code per user; the same key in `pending_grants`
// allows one owed grant per use.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS codes (code TEXT PRIMARY KEY NOT NULL, fecha TEXT, item TEXT, value TEXT, "
    "count TEXT);"
    "CREATE TABLE IF NOT EXISTS usr_apply (code TEXT NOT NULL, user TEXT NOT NULL, PRIMARY KEY (code, user));"
    // A use's grant, written with the use and removed once the game has granted it.
    "CREATE TABLE IF NOT EXISTS pending_grants (code TEXT NOT NULL, user TEXT NOT NULL, item TEXT, value TEXT, "
    "PRIMARY KEY (code, user));";

SQLite::Database connect(const std::filesystem::path& file, int flags) {
  // With a write-ahead log, readers can go on while another connection writes. The mode is stored
  // in the file and outlasts this connection.
  SQLite::Database db(file, flags, kBusyTimeoutMs);
  db.exec("PRAGMA journal_mode=WAL");
  return db;
}

// NULL and empty text come back alike, so callers need only one test for a missing value.
std::string column(SQLite::Statement& s, int i) { return s.getColumn(i).isNull() ? "" : s.getColumn(i).getString(); }

/// The columns every table of the store needs; an older or foreign file
/// without them is not the game's store.
struct TableColumns {
  const char* table;
  std::initializer_list<const char*> columns;
};
const TableColumns kColumns[] = {{"codes", {"code", "fecha", "item", "value", "count"}},
                                 {"usr_apply", {"code", "user"}},
                                 {"pending_grants", {"code", "user", "item", "value"}}};

/// Empty when the tables there have their columns, else what is missing. A
/// table not there yet is made by the schema.
std::string missingColumns(SQLite::Database& db) {
  for (const TableColumns& t : kColumns) {
    SQLite::Statement info(db, std::string("PRAGMA table_info(") + t.table + ")");
    std::vector<std::string> have;
    while (info.executeStep()) have.push_back(info.getColumn(1).getString());
    // SQLite answers with no rows for a table that does not exist.
    if (have.empty()) continue;
    for (const char* c : t.columns)
      if (std::find(have.begin(), have.end(), c) == have.end())
        return std::string("the table '") + t.table + "' has no column '" + c + "'";
  }
  return {};
}

}  // namespace

// Accepts a whole number that fills the text: "+5" gives 5 and "-3" gives -3, while "5x", " 5", an
// empty text and a number too large for the type give nothing. The plus is removed first because
// `from_chars` does not accept one.
std::optional<long long> parseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Reads year, month and day in that order, split by slashes or dashes but not a mix. "2024/3/9" is
// cut into "2024", "3" and "9"; in "2024-3/9" the slash is chosen, the first piece becomes
// "2024-3" and the date is refused.
std::optional<Date> parseDate(std::string_view text) {
  const char sep = text.find('/') != std::string_view::npos ? '/' : '-';
  int parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // The last piece takes all that remains, so a third separator ends up inside it and fails the
    // digit test.
    const std::size_t end = i < 2 ? text.find(sep) : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view piece = text.substr(0, end);
    // Four digits at most means 9999 at most, so the conversion below cannot overflow and its
    // result needs no test.
    if (piece.empty() || piece.size() > 4 || piece.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    std::from_chars(piece.data(), piece.data() + piece.size(), parts[i]);
    text.remove_prefix(i < 2 ? end + 1 : end);
  }
  const std::chrono::year_month_day ymd{std::chrono::year(parts[0]), std::chrono::month(unsigned(parts[1])),
                                        std::chrono::day(unsigned(parts[2]))};
  // The calendar type accepts year 0, so the year is tested separately. 2024/2/29 passes and
  // 2023/2/29 does not.
  if (parts[0] < 1 || !ymd.ok()) return std::nullopt;
  return Date{parts[0], parts[1], parts[2]};
}

bool validKey(std::string_view key) {
  if (key.empty() || key.size() > 64) return false;
  for (const char c : key) {
    // Refuses spaces, control characters and bytes beyond ASCII. Where `char` is signed those
    // bytes are negative and fail the first test; where it is unsigned they fail the second.
    if (c <= ' ' || c > '~') return false;
    if (std::string_view("/.#$[]").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// The views point at literals, so they outlive the call. A value outside the enumeration gives an
// empty text.
std::string_view CloudStore::message(Outcome outcome) {
  switch (outcome) {
    case Outcome::Valid: return "Código aplicado";
    case Outcome::NotFound: return "Codigo no valido";
    case Outcome::Expired: return "Código no vigente";
    case Outcome::AlreadyUsed: return "El código ya fue utilizado";
    case Outcome::NoneLeft: return "Ya no hay codigos disponibles";
    case Outcome::BadRecord: return "El código no se pudo leer";
    case Outcome::ReadFault: return "No se pudieron leer los codigos";
  }
  return "";
}

CloudStore::CloudStore(std::filesystem::path file) : file_(std::move(file)) {
  // SQLite reads a name that begins with "file:" as a URI; an absolute path never does.
  std::error_code ec;
  // If the absolute path cannot be worked out, the given one is kept.
  if (!file_.empty())
    if (std::filesystem::path whole = std::filesystem::absolute(file_, ec); !ec) file_ = std::move(whole);
}

bool CloudStore::open() {
  try {
    std::error_code ec;
    // The error code is not tested: without the folder the connection below throws, and that is
    // reported.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    SQLite::Database db = connect(file_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // A damaged file can answer one query and contradict it in the next (an index
    // pointing into another table): a use could be taken twice. It is not used.
    if (const std::string fault = db.execAndGet("PRAGMA integrity_check(1)").getString(); fault != "ok") {
      engine::log().error("cloud store '{}' is damaged ({}); it is not used and the file is left as it is", file_.string(),
                          fault);
      return false;
    }
    if (const std::string missing = missingColumns(db); !missing.empty()) {
      engine::log().error("cloud store '{}' cannot be used: {}; the file is left as it is", file_.string(), missing);
      return false;
    }
    // Comes after both checks, so a refused file gains no tables. A newly created file has none
    // yet and passes both.
    db.exec(kSchema);
    return true;
  } catch (const std::exception& e) {
    engine::log().error("cloud store '{}' cannot be used: {}", file_.string(), e.what());
    return false;
  }
}

// Checks run in a fixed order: the code exists, its date has not passed, this user has not used
// it, its numbers can be read, some are left. For a count of "3" and a value of "500", the count
// becomes "2", the use and an owed "500" are recorded, and 500 is returned.
CloudStore::Redemption CloudStore::redeem(std::string_view code, std::string_view user, Date today) const {
  Redemption r;
  auto finish = [&r](Outcome o) {
    r.outcome = o;
    r.message = std::string(message(o));
    // The item is filled in before the later checks, so a refusal has to clear it again.
    if (o != Outcome::Valid) {
      r.item.clear();
      r.value = 0;
    }
    return r;
  };
  // A malformed key gets the same answer as an unknown code, without opening the database.
  if (!validKey(code) || !validKey(user)) return finish(Outcome::NotFound);
  try {
    // Opened without the create flag, so a missing file becomes a read fault instead of a new,
    // empty store.
    SQLite::Database db = connect(file_, SQLite::OPEN_READWRITE);
    // IMMEDIATE takes the write lock before the read, so two redemptions of
    // the same code are checked one after the other.
    db.exec("BEGIN IMMEDIATE");
    // Undoes the transaction on every early return or exception. Declared after the connection and
    // before the statements, it runs once the statements are finalised and while the connection is
    // still open. Its own errors are swallowed because an exception leaving a destructor would end
    // the program.
    struct Rollback {
      SQLite::Database& db;
      bool done = false;
      ~Rollback() {
        if (!done) {
          try {
            db.exec("ROLLBACK");
          } catch (...) {
          }
        }
      }
    } guard{db};
    SQLite::Statement find(db, "SELECT fecha, item, value, count FROM codes WHERE code = ?");
    find.bind(1, std::string(code));
    if (!find.executeStep()) return finish(Outcome::NotFound);
    const std::string fecha = column(find, 0);
    r.item = column(find, 1);
    const std::string valueText = column(find, 2);
    const std::string countText = column(find, 3);
    if (!fecha.empty()) {
      const std::optional<Date> last = parseDate(fecha);
      if (!last) {
        engine::log().error("gift code '{}': the date '{}' cannot be read", code, fecha);
        return finish(Outcome::BadRecord);
      }
      // The date is the last valid day: a code dated 2024/3/9 works on the 9th and has expired on
      // the 10th. An empty date skips this check and never expires.
      if (*last < today) return finish(Outcome::Expired);
    }
    SQLite::Statement used(db, "SELECT 1 FROM usr_apply WHERE code = ? AND user = ?");
    used.bind(1, std::string(code));
    used.bind(2, std::string(user));
    // Tested before the count, so the user who took the last one hears that it was used, not that
    // none are left.
    if (used.executeStep()) return finish(Outcome::AlreadyUsed);
    // An empty count reads as 0 and is refused below as used up; an empty value also reads as 0
    // but still redeems, granting 0.
    const std::optional<long long> count = countText.empty() ? std::optional<long long>(0) : parseInteger(countText);
    const std::optional<long long> value = valueText.empty() ? std::optional<long long>(0) : parseInteger(valueText);
    if (!count || !value) {
      engine::log().error("gift code '{}': the count '{}' or value '{}' is not a number", code, countText, valueText);
      return finish(Outcome::BadRecord);
    }
    if (*count < 1) return finish(Outcome::NoneLeft);
    SQLite::Statement take(db, "UPDATE codes SET count = ? WHERE code = ?");
    take.bind(1, std::to_string(*count - 1));
    take.bind(2, std::string(code));
    take.exec();
    SQLite::Statement record(db, "INSERT INTO usr_apply (code, user) VALUES (?, ?)");
    record.bind(1, std::string(code));
    record.bind(2, std::string(user));
    record.exec();
    // The grant is owed from the moment the use is taken: it goes with the use.
    SQLite::Statement owe(db, "INSERT OR REPLACE INTO pending_grants (code, user, item, value) VALUES (?, ?, ?, ?)");
    owe.bind(1, std::string(code));
    owe.bind(2, std::string(user));
    owe.bind(3, r.item);
    owe.bind(4, std::to_string(*value));
    owe.exec();
    db.exec("COMMIT");
    // Set only after the commit succeeds; if it throws, the guard still rolls back.
    guard.done = true;
    r.value = *value;
    return finish(Outcome::Valid);
  } catch (const std::exception& e) {
    engine::log().error("{}: {}", message(Outcome::ReadFault), e.what());
    return finish(Outcome::ReadFault);
  }
}

// `ok` tells an empty list from a failed read. If reading breaks off midway, the rows read so far
// are returned with `ok` false.
std::vector<PendingGrant> CloudStore::pendingGrants(std::string_view user, bool* ok) const {
  std::vector<PendingGrant> out;
  if (ok) *ok = false;
  try {
    SQLite::Database db = connect(file_, SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT code, item, value FROM pending_grants WHERE user = ? ORDER BY code");
    q.bind(1, std::string(user));
    while (q.executeStep()) {
      const std::string value = column(q, 2);
      const std::optional<long long> amount = parseInteger(value);
      if (!amount) engine::log().error("gift code '{}': the owed value '{}' is not a number; nothing is granted", column(q, 0), value);
      // An unreadable amount stays in the list as 0, so the caller still learns its code and can
      // finish it.
      out.push_back({column(q, 0), column(q, 1), amount.value_or(0)});
    }
    if (ok) *ok = true;
  } catch (const std::exception& e) {
    engine::log().error("cloud store '{}': the owed grants cannot be read: {}", file_.string(), e.what());
  }
  return out;
}

// True means the statement ran, not that a row was there, so finishing the same grant twice also
// gives true. After a false the grant can still be listed as owed.
bool CloudStore::finishGrant(std::string_view code, std::string_view user) const {
  try {
    SQLite::Database db = connect(file_, SQLite::OPEN_READWRITE);
    SQLite::Statement done(db, "DELETE FROM pending_grants WHERE code = ? AND user = ?");
    done.bind(1, std::string(code));
    done.bind(2, std::string(user));
    done.exec();
    return true;
  } catch (const std::exception& e) {
    engine::log().error("cloud store '{}': the grant of '{}' cannot be marked done: {}", file_.string(), code, e.what());
    return false;
  }
}

// Adding an existing code replaces its whole row but leaves its recorded uses, so earlier users
// still cannot redeem it again. Value and count must be given here, although `redeem` reads empty
// ones as 0.
bool CloudStore::addCode(const GiftCode& code, std::string* error) const {
  auto refuse = [&](std::string why) {
    if (error) *error = why;
    engine::log().error("gift code not added: {}", why);
    return false;
  };
  if (!validKey(code.code)) return refuse("the code must be 1 to 64 printable characters without / . # $ [ ] or spaces");
  if (!code.fecha.empty() && !parseDate(code.fecha)) return refuse("the date '" + code.fecha + "' is not YYYY/M/D");
  if (!parseInteger(code.value) || *parseInteger(code.value) < 0)
    return refuse("the value '" + code.value + "' is not a whole number of 0 or more");
  if (!parseInteger(code.count) || *parseInteger(code.count) < 0)
    return refuse("the count '" + code.count + "' is not a whole number of 0 or more");
  try {
    SQLite::Database db = connect(file_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Creates the tables if needed, so codes can be added to a store that `open` has not prepared.
    db.exec(kSchema);
    SQLite::Statement put(db, "INSERT OR REPLACE INTO codes (code, fecha, item, value, count) VALUES (?, ?, ?, ?, ?)");
    put.bind(1, code.code);
    // Binding without a value stores NULL, which `redeem` reads back as a code with no last day.
    if (code.fecha.empty())
      put.bind(2);
    else
      put.bind(2, code.fecha);
    put.bind(3, code.item);
    put.bind(4, code.value);
    put.bind(5, code.count);
    put.exec();
    return true;
  } catch (const std::exception& e) {
    return refuse(std::string("the cloud store cannot be written: ") + e.what());
  }
}

// An empty list with `ok` true means there are no codes; with `ok` false the read failed.
std::vector<GiftCode> CloudStore::codes(bool* ok) const {
  std::vector<GiftCode> out;
  if (ok) *ok = false;
  try {
    SQLite::Database db = connect(file_, SQLite::OPEN_READONLY);
    SQLite::Statement all(db, "SELECT code, fecha, item, value, count FROM codes ORDER BY code");
    while (all.executeStep())
      out.push_back({column(all, 0), column(all, 1), column(all, 2), column(all, 3), column(all, 4)});
    if (ok) *ok = true;
  } catch (const std::exception& e) {
    engine::log().error("cloud store '{}' cannot be read: {}", file_.string(), e.what());
  }
  return out;
}

// An unknown code gives an empty list with `ok` true, just like a code nobody has used.
std::vector<std::string> CloudStore::users(std::string_view code, bool* ok) const {
  std::vector<std::string> out;
  if (ok) *ok = false;
  try {
    SQLite::Database db = connect(file_, SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT user FROM usr_apply WHERE code = ? ORDER BY user");
    q.bind(1, std::string(code));
    while (q.executeStep()) out.push_back(column(q, 0));
    if (ok) *ok = true;
  } catch (const std::exception& e) {
    engine::log().error("cloud store '{}' cannot be read: {}", file_.string(), e.what());
  }
  return out;
}

}  // namespace shell
