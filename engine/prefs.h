#pragma once
// The key-value preference store: every player setting and progress counter lives here.
// Values are typed (int, float, string, 64-bit long); a key read as another type gives
// the default (logged once per key). Each set is durable when it returns (SQLite file in
// WAL mode); reads come from an in-memory cache. Nothing here throws: storage failures
// are logged. Main thread only.
//
// Damage and trouble are told apart: only a file that opens and fails its integrity
// check is set aside. A full disk, a busy or read-only file or an I/O error leaves the
// file as it is; the store then runs in memory (with what the file holds, when it can
// be read) until it is closed or opened again, and `savesRefused()` says so.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
 public:
  /// Groups sets into one transaction: they are stored all together on `commit()`, or
  /// not at all when the batch is destroyed uncommitted (the cache is restored too).
  /// Batches nest; a batch must not outlive its store.
  class Batch {
   public:
    Batch(Batch&& other) noexcept;
    Batch& operator=(Batch&& other) noexcept;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch();

    /// False when the batch was already closed or its values could not be stored in the
    /// file (they stay in memory).
    bool commit();
    bool active() const { return store_ != nullptr; }

   private:
    friend class PreferenceStore;
    Batch(PreferenceStore* store, std::uint64_t id) : store_(store), id_(id) {}
    PreferenceStore* store_ = nullptr;
    std::uint64_t id_ = 0;
  };

  /// In memory only: nothing outlives the object.
  PreferenceStore();
  /// Same as constructing in memory, then `open(path)`.
  explicit PreferenceStore(const std::filesystem::path& path);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// Replaces the contents by the store in `path`, created when missing. A damaged or
  /// foreign file is moved aside to "<path>.damaged-<n>" and an empty store is started
  /// in its place. Returns false when the store ended up in memory only (the file
  /// cannot be written now, or `path` is empty). Open batches are rolled back first.
  bool open(const std::filesystem::path& path);
  /// True when values are written to a file.
  bool persistent() const;
  /// The file asked for, made absolute; empty for a store in memory by choice.
  const std::filesystem::path& path() const;
  /// True when a file was asked for but changes are not written to it (it could not
  /// be opened for writing, or a write failed): progress cannot be saved now.
  bool savesRefused() const;
  /// True once, the first time it is asked after saving was refused: the game tells
  /// the player a single time.
  bool takeSaveNotice();

  int getInt(std::string_view key, int defaultValue = 0) const;
  void setInt(std::string_view key, int value);
  float getFloat(std::string_view key, float defaultValue = 0.f) const;
  void setFloat(std::string_view key, float value);
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;
  void setString(std::string_view key, std::string_view value);
  /// 64-bit values such as tick times (100 ns units).
  long long getLong(std::string_view key, long long defaultValue = 0) const;
  void setLong(std::string_view key, long long value);

  /// Room for `count` keys the store does not hold yet, so that their first writes
  /// make no heap block (keys up to 63 characters); nothing stored changes.
  void reserveNewKeys(std::size_t count);

  /// True when the key holds a value of any type.
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  Batch beginBatch();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The store the game reads and writes: an in-memory one until `setCurrentPrefs`.
PreferenceStore& prefs();
/// Makes `store` current (not owned; it must outlive its use). nullptr restores the
/// built-in in-memory store.
void setCurrentPrefs(PreferenceStore* store);

}  // namespace engine
