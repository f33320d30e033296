#pragma once
// The key-value preference store: every player setting and progress counter lives here.
// Values are typed (int, float, string, 64-bit long); a key read as another type gives
// the default. Each set is durable when it returns (SQLite file in WAL mode); reads come
// from an in-memory cache. Nothing here throws: storage failures are logged. Main thread only.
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

    /// False when the batch was already closed or the transaction could not be stored.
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

  /// Replaces the contents by the store in `path`, created when missing. A damaged,
  /// unreadable or foreign file is moved aside to "<path>.damaged-<n>" and an empty
  /// store is started in its place. Returns false when the store ended up in memory
  /// only (the file could not be used at all, or `path` is empty). Open batches are
  /// rolled back first.
  bool open(const std::filesystem::path& path);
  /// True when values are written to a file.
  bool persistent() const;
  /// The file in use; empty for a store in memory.
  const std::filesystem::path& path() const;

  int getInt(std::string_view key, int defaultValue = 0) const;
  void setInt(std::string_view key, int value);
  float getFloat(std::string_view key, float defaultValue = 0.f) const;
  void setFloat(std::string_view key, float value);
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;
  void setString(std::string_view key, std::string_view value);
  /// 64-bit values such as tick times (100 ns units).
  long long getLong(std::string_view key, long long defaultValue = 0) const;
  void setLong(std::string_view key, long long value);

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
