#include "engine/prefs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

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

// Errors that say nothing about the file's health: the file is kept as it is.
bool isTransient(int code) {
  switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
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
  std::vector<Undo> undo;
  std::vector<Frame> frames;
  std::uint64_t nextBatchId = 1;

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
      log().error("Preferences: {} failed in \"{}\": {}", what, path.string(), e.what());
      return false;
    }
  }

  static OpenResult classify(const SQLite::Exception& e) {
    return {isTransient(e.getErrorCode()) ? OpenOutcome::Unavailable : OpenOutcome::Damaged, e.what()};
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

      // In a block: an unfinished statement would hold a read transaction open.
      {
        SQLite::Statement rows(*db, "SELECT key, type, value FROM prefs");
        while (rows.executeStep()) {
          std::string key = rows.getColumn(0).getString();
          const int type = rows.getColumn(1).getInt();
          const SQLite::Column value = rows.getColumn(2);
          switch (static_cast<ValueType>(type)) {
            case ValueType::Int: cache.insert_or_assign(std::move(key), static_cast<int>(value.getInt64())); break;
            case ValueType::Float: cache.insert_or_assign(std::move(key), static_cast<float>(value.getDouble())); break;
            case ValueType::String: cache.insert_or_assign(std::move(key), value.getString()); break;
            case ValueType::Long: cache.insert_or_assign(std::move(key), static_cast<long long>(value.getInt64())); break;
            default:
              log().warn("Preferences: key \"{}\" in \"{}\" has unknown type {}; ignored", key, path.string(), type);
          }
        }
      }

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

  void fallBackToMemory() {
    closeDatabase();
    cache.clear();
    path.clear();
  }

  bool open(const fs::path& target) {
    rollbackAllFrames();
    closeDatabase();
    cache.clear();
    path = target;
    if (path.empty()) return false;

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
        fallBackToMemory();
        return false;
      }
      log().warn("Preferences: \"{}\" is damaged ({}); moved it to \"{}\" and started an empty store", path.string(),
                 result.reason, aside->string());
      result = tryOpen();
    }
    if (result.outcome != OpenOutcome::Ok) {
      log().error("Preferences: cannot use \"{}\" ({}); using a store in memory", path.string(), result.reason);
      fallBackToMemory();
      return false;
    }
    return true;
  }

  void recordUndo(std::string_view key) {
    if (frames.empty()) return;
    auto it = cache.find(key);
    if (it == cache.end())
      undo.push_back({std::string(key), std::nullopt});
    else
      undo.push_back({it->first, it->second});
  }

  void set(std::string_view key, Value value) {
    recordUndo(key);
    std::string owned(key);
    if (upsert) {
      try {
        upsert->tryReset();
        upsert->bindNoCopy(1, owned);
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
        log().error("Preferences: key \"{}\" kept in memory only, saving to \"{}\" failed: {}", owned, path.string(),
                    e.what());
      }
    }
    cache.insert_or_assign(std::move(owned), std::move(value));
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
        log().error("Preferences: deleting key \"{}\" from \"{}\" failed: {}", it->first, path.string(), e.what());
      }
    }
    cache.erase(it);
  }

  void removeAll() {
    if (!frames.empty())
      for (const auto& [key, value] : cache) undo.push_back({key, value});
    run(eraseAll.get(), "deleting all keys");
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
    if (!stored)
      log().error("Preferences: a batch could not be stored in \"{}\"; its values stay in memory only", path.string());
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

const std::filesystem::path& PreferenceStore::path() const { return impl_->path; }

namespace {
template <typename T>
const T* find(const Cache& cache, std::string_view key) {
  auto it = cache.find(key);
  return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  const int* v = find<int>(impl_->cache, key);
  return v ? *v : defaultValue;
}

void PreferenceStore::setInt(std::string_view key, int value) { impl_->set(key, value); }

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  const float* v = find<float>(impl_->cache, key);
  return v ? *v : defaultValue;
}

void PreferenceStore::setFloat(std::string_view key, float value) { impl_->set(key, value); }

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = find<std::string>(impl_->cache, key);
  return v ? *v : std::string(defaultValue);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) { impl_->set(key, std::string(value)); }

long long PreferenceStore::getLong(std::string_view key, long long defaultValue) const {
  const long long* v = find<long long>(impl_->cache, key);
  return v ? *v : defaultValue;
}

void PreferenceStore::setLong(std::string_view key, long long value) { impl_->set(key, value); }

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
