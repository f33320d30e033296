#include "engine/prefs.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <fmt/format.h>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string, long long>;

// The stored "type" column; the numbers are part of the file format and equal the
// alternative's index in Value.
enum class ValueType : int { Int = 0, Float = 1, String = 2, Long = 3 };
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<int>(ValueType::Float), Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<int>(ValueType::Long), Value>, long long>);

// Bumped when the table layout changes; a file with another version is not ours.
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

enum class OpenOutcome { Ok, Damaged, Unavailable };

struct OpenResult {
  OpenOutcome outcome = OpenOutcome::Ok;
  std::string reason;
};

// Only these errors say the file itself is broken. Everything else (a full disk, a busy
// or read-only file, an I/O error, no memory) is trouble of this machine: the file is kept.
bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

const char* sqlTypeName(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "binary data";
    default: return "nothing";
  }
}

const char* valueTypeName(std::size_t index) {
  constexpr const char* kNames[] = {"int", "float", "string", "long"};
  return index < std::size(kNames) ? kNames[index] : "unknown";
}

// A read-only open that needs no side files: "immutable" skips locking and the WAL.
std::string immutableUri(const fs::path& p) {
  std::string uri = "file:";
  for (const char c : p.string()) {
    if (c == '%' || c == '?' || c == '#')
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      uri += c;
  }
  return uri + "?immutable=1";
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

struct PreferenceStore::Impl {
  struct Undo {
    std::string key;
    std::optional<Value> previous;
  };
  struct Frame {
    std::uint64_t id;
    std::size_t undoStart;
    bool inDatabase;  // false when the savepoint could not be opened
  };

  fs::path path;
  // Statements are declared after the database so that they are finalized first.
  std::unique_ptr<SQLite::Database> db;
  std::unique_ptr<SQLite::Statement> upsert;
  std::unique_ptr<SQLite::Statement> erase;
  std::unique_ptr<SQLite::Statement> eraseAll;
  std::unique_ptr<SQLite::Statement> savepoint;
  std::unique_ptr<SQLite::Statement> release;
  std::unique_ptr<SQLite::Statement> rollbackTo;
  std::unique_ptr<SQLite::Statement> rollbackAll;
  Cache cache;
  // Entries made ahead for keys the store does not hold yet, their key strings with room.
  std::vector<Cache::node_type> spareEntries;
  std::vector<Undo> undo;
  std::vector<Frame> frames;
  std::uint64_t nextBatchId = 1;
  // A file was asked for but is not written: changes live in memory until the store closes.
  bool savesRefused = false;
  bool refusalLogged = false;
  bool noticeTaken = false;
  std::string refusalReason;
  // Keys already reported as read with another type (one line per key).
  mutable std::unordered_set<std::string, KeyHash, std::equal_to<>> mismatchReported;

  ~Impl() { closeDatabase(); }

  void closeDatabase() {
    upsert.reset();
    erase.reset();
    eraseAll.reset();
    savepoint.reset();
    release.reset();
    rollbackTo.reset();
    rollbackAll.reset();
    db.reset();
  }

  // Runs a prepared statement that returns no rows. False (and logged) on failure.
  bool run(SQLite::Statement* stmt, std::string_view what) {
    if (!stmt) return true;
    try {
      stmt->tryReset();
      stmt->exec();
      return true;
    } catch (const std::exception& e) {
      stopSaving(fmt::format("{} failed: {}", what, e.what()));
      return false;
    }
  }

  // A write failed: the file is left as its last complete transaction made it and every
  // later change stays in memory, so that the file never holds half of a batch.
  void stopSaving(const std::string& reason) {
    if (!savesRefused)
      log().error("Preferences: saving to \"{}\" failed ({}); progress cannot be saved now and stays in memory "
                  "until the game ends; the file is kept",
                  path.string(), reason);
    closeDatabase();
    for (Frame& f : frames) f.inDatabase = false;
    savesRefused = true;
    refusalLogged = true;
    refusalReason = reason;
  }

  // A change that is not written because saving was refused: one line for the store's life.
  void noteRefusedWrite() {
    if (!savesRefused || refusalLogged) return;
    refusalLogged = true;
    log().warn("Preferences: \"{}\" cannot be written ({}); changes stay in memory", path.string(), refusalReason);
  }

  static OpenResult classify(const SQLite::Exception& e) {
    return {isDamage(e.getErrorCode()) ? OpenOutcome::Damaged : OpenOutcome::Unavailable, e.what()};
  }

  // One stored row into the cache; a value whose storage does not fit its declared type
  // is reported and left out, so that reading it gives the caller's default.
  void loadRow(std::string key, int type, const SQLite::Column& value) {
    const int stored = value.getType();
    auto refuse = [&](std::string_view what) {
      log().warn("Preferences: key \"{}\" in \"{}\" holds {}, not a valid {}; it reads as the default", key,
                 path.string(), what, valueTypeName(static_cast<std::size_t>(type)));
    };
    switch (static_cast<ValueType>(type)) {
      case ValueType::Int: {
        const long long v = stored == SQLITE_INTEGER ? value.getInt64() : 0;
        if (stored != SQLITE_INTEGER) return refuse(sqlTypeName(stored));
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
          return refuse(fmt::format("{}, which does not fit in 32 bits", v));
        cache.insert_or_assign(std::move(key), static_cast<int>(v));
        return;
      }
      case ValueType::Float: {
        if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) return refuse(sqlTypeName(stored));
        const double v = value.getDouble();
        if (!(v >= -FLT_MAX && v <= FLT_MAX)) return refuse(fmt::format("{}, which does not fit a float", v));
        cache.insert_or_assign(std::move(key), static_cast<float>(v));
        return;
      }
      case ValueType::String:
        if (stored != SQLITE_TEXT) return refuse(sqlTypeName(stored));
        cache.insert_or_assign(std::move(key), value.getString());
        return;
      case ValueType::Long:
        if (stored != SQLITE_INTEGER) return refuse(sqlTypeName(stored));
        cache.insert_or_assign(std::move(key), static_cast<long long>(value.getInt64()));
        return;
    }
    log().warn("Preferences: key \"{}\" in \"{}\" has unknown type {}; ignored", key, path.string(), type);
  }

  void loadRows(SQLite::Database& from) {
    SQLite::Statement rows(from, "SELECT key, type, value FROM prefs");
    while (rows.executeStep())
      loadRow(rows.getColumn(0).getString(), rows.getColumn(1).getInt(), rows.getColumn(2));
  }

  // The values of a file that cannot be written, for a store that then runs in memory.
  // Without its side files (a full disk, a read-only folder) a file whose WAL is empty
  // is read as it stands. False when nothing could be read.
  bool loadReadOnly(std::string& reason) {
    try {
      SQLite::Database probe(path, SQLite::OPEN_READONLY, kBusyTimeoutMs);
      loadRows(probe);
      return true;
    } catch (const std::exception& e) {
      cache.clear();
      reason = e.what();
    }
    std::error_code ec;
    const fs::path wal = withSuffix(path, "-wal");
    if (pathExists(wal) && fs::file_size(wal, ec) > 0) return false;
    try {
      SQLite::Database probe(immutableUri(path), SQLite::OPEN_READONLY | SQLITE_OPEN_URI, kBusyTimeoutMs);
      if (probe.execAndGet("PRAGMA user_version").getInt() != kSchemaVersion) return false;
      loadRows(probe);
      return true;
    } catch (const std::exception& e) {
      cache.clear();
      reason = e.what();
      return false;
    }
  }

  // Checks an existing file on a read-only connection, which leaves the WAL side files as
  // they are even when the file turns out to be damaged (a writer would drop a bad WAL).
  OpenResult inspect() const {
    try {
      SQLite::Database probe(path, SQLite::OPEN_READONLY, kBusyTimeoutMs);
      {
        SQLite::Statement check(probe, "PRAGMA quick_check");
        if (!check.executeStep()) return {OpenOutcome::Damaged, "quick check gave no answer"};
        std::string verdict = check.getColumn(0).getString();
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (verdict != "ok") return {OpenOutcome::Damaged, "quick check: " + verdict};
      }
      const int version = probe.execAndGet("PRAGMA user_version").getInt();
      const int objects = probe.execAndGet("SELECT count(*) FROM sqlite_master").getInt();
      if (version == 0 && objects == 0) return {};
      if (version != kSchemaVersion)
        return {OpenOutcome::Damaged, "not a preference file (schema version " + std::to_string(version) + ")"};
      SQLite::Statement columns(probe, "SELECT key, type, value FROM prefs LIMIT 0");
      return {};
    } catch (const SQLite::Exception& e) {
      return classify(e);
    } catch (const std::exception& e) {
      return {OpenOutcome::Unavailable, e.what()};
    }
  }

  OpenResult tryOpen() {
    try {
      db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
      if (db->execAndGet("PRAGMA user_version").getInt() == 0) {
        SQLite::Transaction create(*db);
        db->exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
        db->exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        create.commit();
      }
      const std::string mode = db->execAndGet("PRAGMA journal_mode=WAL").getString();
      if (mode != "wal") log().warn("Preferences: \"{}\" runs in journal mode {} instead of wal", path.string(), mode);
      db->exec("PRAGMA synchronous=NORMAL");

      // The statement ends inside the call: an unfinished one would hold a read transaction open.
      loadRows(*db);

      upsert = std::make_unique<SQLite::Statement>(*db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
      erase = std::make_unique<SQLite::Statement>(*db, "DELETE FROM prefs WHERE key = ?1");
      eraseAll = std::make_unique<SQLite::Statement>(*db, "DELETE FROM prefs");
      // One savepoint name serves every nesting level: RELEASE and ROLLBACK TO act on the innermost.
      savepoint = std::make_unique<SQLite::Statement>(*db, "SAVEPOINT prefs_batch");
      release = std::make_unique<SQLite::Statement>(*db, "RELEASE prefs_batch");
      rollbackTo = std::make_unique<SQLite::Statement>(*db, "ROLLBACK TO prefs_batch");
      rollbackAll = std::make_unique<SQLite::Statement>(*db, "ROLLBACK");
      return {};
    } catch (const SQLite::Exception& e) {
      return classify(e);
    } catch (const std::exception& e) {
      return {OpenOutcome::Unavailable, e.what()};
    }
  }

  // Renames the file and its WAL side files to the first free "<path>.damaged-<n>".
  std::optional<fs::path> moveAside() {
    for (int n = 1; n < 10000; ++n) {
      const fs::path aside = withSuffix(path, ".damaged-" + std::to_string(n));
      if (pathExists(aside) || pathExists(withSuffix(aside, "-wal")) || pathExists(withSuffix(aside, "-shm"))) continue;
      std::error_code ec;
      fs::rename(path, aside, ec);
      if (ec) {
        log().error("Preferences: could not move \"{}\" to \"{}\": {}", path.string(), aside.string(), ec.message());
        return std::nullopt;
      }
      for (std::string_view side : {"-wal", "-shm"}) {
        const fs::path from = withSuffix(path, side);
        if (!pathExists(from)) continue;
        fs::rename(from, withSuffix(aside, side), ec);
        if (ec) {
          log().error("Preferences: could not move \"{}\" aside: {}", from.string(), ec.message());
          return std::nullopt;
        }
      }
      return aside;
    }
    log().error("Preferences: no free name to move \"{}\" aside", path.string());
    return std::nullopt;
  }

  bool open(const fs::path& target) {
    rollbackAllFrames();
    closeDatabase();
    cache.clear();
    savesRefused = refusalLogged = noticeTaken = false;
    refusalReason.clear();
    path = target;
    if (path.empty()) return false;
    // SQLite reads a name that begins with "file:" as a URI; an absolute path never does.
    std::error_code absoluteError;
    if (fs::path whole = fs::absolute(path, absoluteError); !absoluteError) path = std::move(whole);

    std::error_code ec;
    const bool existed = pathExists(path);
    const bool emptyFile = fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0;
    const bool inspected = existed && !emptyFile;
    OpenResult result = inspected ? inspect() : OpenResult{};
    if (result.outcome == OpenOutcome::Ok) {
      result = tryOpen();
      // The file passed inspection: a failure now is about this machine, not the file.
      if (inspected && result.outcome == OpenOutcome::Damaged) result.outcome = OpenOutcome::Unavailable;
    }
    if (result.outcome == OpenOutcome::Damaged && existed) {
      closeDatabase();
      cache.clear();
      const std::optional<fs::path> aside = moveAside();
      if (!aside) {
        log().error("Preferences: \"{}\" is damaged ({}) and stays in place; using a store in memory", path.string(),
                    result.reason);
        closeDatabase();
        cache.clear();
        savesRefused = refusalLogged = true;
        refusalReason = "the damaged file could not be moved aside";
        return false;
      }
      log().warn("Preferences: \"{}\" is damaged ({}); moved it to \"{}\" and started an empty store", path.string(),
                 result.reason, aside->string());
      result = tryOpen();
    }
    if (result.outcome != OpenOutcome::Ok) {
      closeDatabase();
      cache.clear();
      savesRefused = true;
      refusalReason = result.reason;
      std::string readError;
      const bool present = fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0;
      if (present && loadReadOnly(readError)) {
        log().error("Preferences: cannot write \"{}\" ({}); its progress was read and changes stay in memory until "
                    "the game ends; the file is kept",
                    path.string(), result.reason);
      } else {
        log().error("Preferences: cannot use \"{}\" ({}{}{}); using a store in memory until the game ends{}",
                    path.string(), result.reason, readError.empty() ? "" : "; reading: ", readError,
                    present ? "; the file is kept" : "");
      }
      return false;
    }
    return true;
  }

  // The key's value when it has type T; another type is reported once per key.
  template <typename T>
  const T* find(std::string_view key) const;

  void recordUndo(std::string_view key) {
    if (frames.empty()) return;
    auto it = cache.find(key);
    if (it == cache.end())
      undo.push_back({std::string(key), std::nullopt});
    else
      undo.push_back({it->first, it->second});
  }

  void reserveNewKeys(std::size_t count) {
    constexpr std::size_t kKeyRoom = 63;
    cache.reserve(cache.size() + count);
    spareEntries.reserve(count);
    while (spareEntries.size() < count) {
      Cache made;
      std::string key;
      key.reserve(kKeyRoom);
      made.emplace(std::move(key), Value{});
      spareEntries.push_back(made.extract(made.begin()));
    }
  }

  void set(std::string_view key, Value value) {
    recordUndo(key);
    // A key already held binds its cached copy: a change to a known key makes no heap block;
    // a new key takes an entry made ahead when there is one.
    auto held = cache.find(key);
    Cache::node_type fresh;
    std::string owned;
    if (held == cache.end()) {
      if (!spareEntries.empty()) {
        fresh = std::move(spareEntries.back());
        spareEntries.pop_back();
        fresh.key().assign(key.data(), key.size());
      } else {
        owned.assign(key);
      }
    }
    const std::string& name = held != cache.end() ? held->first : fresh ? fresh.key() : owned;
    if (upsert) {
      try {
        upsert->tryReset();
        upsert->bindNoCopy(1, name);
        upsert->bind(2, static_cast<int>(value.index()));
        std::visit(
            [this](const auto& v) {
              using T = std::decay_t<decltype(v)>;
              if constexpr (std::is_same_v<T, int>) upsert->bind(3, static_cast<std::int32_t>(v));
              else if constexpr (std::is_same_v<T, float>) upsert->bind(3, static_cast<double>(v));
              else if constexpr (std::is_same_v<T, long long>) upsert->bind(3, static_cast<std::int64_t>(v));
              else upsert->bindNoCopy(3, v);
            },
            value);
        upsert->exec();
      } catch (const std::exception& e) {
        stopSaving(fmt::format("storing key \"{}\": {}", name, e.what()));
      }
    } else {
      noteRefusedWrite();
    }
    if (held != cache.end()) {
      held->second = std::move(value);
    } else if (fresh) {
      fresh.mapped() = std::move(value);
      cache.insert(std::move(fresh));
    } else {
      cache.emplace(std::move(owned), std::move(value));
    }
  }

  void remove(std::string_view key) {
    auto it = cache.find(key);
    if (it == cache.end()) return;
    recordUndo(key);
    if (erase) {
      try {
        erase->tryReset();
        erase->bindNoCopy(1, it->first);
        erase->exec();
      } catch (const std::exception& e) {
        stopSaving(fmt::format("deleting key \"{}\": {}", it->first, e.what()));
      }
    } else {
      noteRefusedWrite();
    }
    cache.erase(it);
  }

  void removeAll() {
    if (!frames.empty())
      for (const auto& [key, value] : cache) undo.push_back({key, value});
    if (eraseAll)
      run(eraseAll.get(), "deleting all keys");
    else
      noteRefusedWrite();
    cache.clear();
  }

  std::uint64_t begin() {
    const std::uint64_t id = nextBatchId++;
    bool inDatabase = false;
    if (savepoint) inDatabase = run(savepoint.get(), "starting a batch");
    frames.push_back({id, undo.size(), inDatabase});
    return id;
  }

  std::optional<std::size_t> frameIndex(std::uint64_t id) const {
    for (std::size_t i = 0; i < frames.size(); ++i)
      if (frames[i].id == id) return i;
    return std::nullopt;
  }

  void restoreCache(std::size_t undoStart) {
    while (undo.size() > undoStart) {
      Undo& u = undo.back();
      if (u.previous)
        cache.insert_or_assign(std::move(u.key), std::move(*u.previous));
      else
        cache.erase(u.key);
      undo.pop_back();
    }
  }

  // Closes frames down to index `i` (inclusive) in the database, innermost first.
  void rollbackFramesTo(std::size_t i) {
    for (std::size_t j = frames.size(); j-- > i;) {
      if (!frames[j].inDatabase) continue;
      if (!run(rollbackTo.get(), "rolling back a batch") || !run(release.get(), "closing a batch"))
        if (j == 0) run(rollbackAll.get(), "rolling back the transaction");
    }
    restoreCache(frames[i].undoStart);
    frames.resize(i);
  }

  bool commit(std::uint64_t id) {
    const std::optional<std::size_t> index = frameIndex(id);
    if (!index) return false;
    const std::size_t i = *index;
    if (i + 1 != frames.size()) log().warn("Preferences: a batch was committed while inner batches were still open");
    bool stored = true;
    for (std::size_t j = frames.size(); j-- > i;) {
      if (!db) break;
      if (!frames[j].inDatabase || !run(release.get(), "committing a batch")) stored = false;
    }
    // A failed outermost RELEASE leaves the transaction open; end it so later sets autocommit.
    if (db && i == 0 && sqlite3_get_autocommit(db->getHandle()) == 0) run(rollbackAll.get(), "rolling back the transaction");
    if (savesRefused) {
      noteRefusedWrite();
      stored = false;
    } else if (!stored) {
      log().error("Preferences: a batch could not be stored in \"{}\"; its values stay in memory only", path.string());
    }
    frames.resize(i);
    if (frames.empty()) undo.clear();
    return stored;
  }

  void rollback(std::uint64_t id) {
    if (const std::optional<std::size_t> index = frameIndex(id)) rollbackFramesTo(*index);
  }

  void rollbackAllFrames() {
    if (frames.empty()) return;
    log().warn("Preferences: {} open batch(es) rolled back", frames.size());
    rollbackFramesTo(0);
  }
};

PreferenceStore::Batch::Batch(Batch&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)), id_(other.id_) {}

PreferenceStore::Batch& PreferenceStore::Batch::operator=(Batch&& other) noexcept {
  if (this != &other) {
    if (store_) store_->impl_->rollback(id_);
    store_ = std::exchange(other.store_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

PreferenceStore::Batch::~Batch() {
  if (store_) store_->impl_->rollback(id_);
}

bool PreferenceStore::Batch::commit() {
  if (!store_) return false;
  PreferenceStore* store = std::exchange(store_, nullptr);
  return store->impl_->commit(id_);
}

PreferenceStore::PreferenceStore() : impl_(std::make_unique<Impl>()) {}

PreferenceStore::PreferenceStore(const std::filesystem::path& path) : PreferenceStore() { open(path); }

PreferenceStore::~PreferenceStore() {
  impl_->rollbackAllFrames();
}

bool PreferenceStore::open(const std::filesystem::path& path) { return impl_->open(path); }

bool PreferenceStore::persistent() const { return impl_->db != nullptr; }

bool PreferenceStore::savesRefused() const { return impl_->savesRefused; }

bool PreferenceStore::takeSaveNotice() {
  if (!impl_->savesRefused || impl_->noticeTaken) return false;
  impl_->noticeTaken = true;
  return true;
}

const std::filesystem::path& PreferenceStore::path() const { return impl_->path; }

template <typename T>
const T* PreferenceStore::Impl::find(std::string_view key) const {
  auto it = cache.find(key);
  if (it == cache.end()) return nullptr;
  if (const T* v = std::get_if<T>(&it->second)) return v;
  if (mismatchReported.find(key) == mismatchReported.end()) {
    mismatchReported.emplace(key);
    log().warn("Preferences: key \"{}\" holds a {} value and was read as type {}; the default is used", key,
               valueTypeName(it->second.index()), valueTypeName(Value(T{}).index()));
  }
  return nullptr;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  const int* v = impl_->find<int>(key);
  return v ? *v : defaultValue;
}

void PreferenceStore::setInt(std::string_view key, int value) { impl_->set(key, value); }

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  const float* v = impl_->find<float>(key);
  return v ? *v : defaultValue;
}

void PreferenceStore::setFloat(std::string_view key, float value) { impl_->set(key, value); }

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = impl_->find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) { impl_->set(key, std::string(value)); }

long long PreferenceStore::getLong(std::string_view key, long long defaultValue) const {
  const long long* v = impl_->find<long long>(key);
  return v ? *v : defaultValue;
}

void PreferenceStore::setLong(std::string_view key, long long value) { impl_->set(key, value); }

void PreferenceStore::reserveNewKeys(std::size_t count) { impl_->reserveNewKeys(count); }

bool PreferenceStore::hasKey(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }

void PreferenceStore::deleteKey(std::string_view key) { impl_->remove(key); }

void PreferenceStore::deleteAll() { impl_->removeAll(); }

PreferenceStore::Batch PreferenceStore::beginBatch() { return Batch(this, impl_->begin()); }

namespace {
PreferenceStore* currentStore = nullptr;

PreferenceStore& builtInStore() {
  static PreferenceStore store;
  return store;
}
}  // namespace

PreferenceStore& prefs() { return currentStore ? *currentStore : builtInStore(); }

void setCurrentPrefs(PreferenceStore* store) { currentStore = store; }

}  // namespace engine
