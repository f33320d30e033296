// The preference store under trouble that is not damage (a full disk, a read-only
// folder) and with stored values that do not fit their type.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path makeTempFolder(const char* prefix) {
  std::random_device rd;
  fs::path p = fs::temp_directory_path() / (std::string(prefix) + std::to_string(rd()) + std::to_string(::getpid()));
  fs::create_directories(p);
  return p;
}

// A tmpfs of a few hundred kilobytes mounted on a folder of its own, in a mount
// namespace of the test process where it can make one. `error()` tells why not.
class SmallDisk {
 public:
  explicit SmallDisk(const char* size = "size=256k") : folder_(makeTempFolder("corvalin-disk-")) {
    // A private namespace keeps the mount away from the rest of the machine; a process
    // with threads cannot make one, and then the mount is undone at the end instead.
    if (::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, size) != 0) {
      error_ = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) + ")";
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  bool ok() const { return mounted_; }
  const std::string& error() const { return error_; }
  const fs::path& path() const { return folder_; }

  /// Writes a filler file until the disk refuses more.
  void fill() {
    const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::vector<char> chunk(4096, 'f');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    // The last partial page too.
    while (::write(fd, chunk.data(), 1) > 0) {
    }
    ::close(fd);
  }
  void freeSpace() { fs::remove(folder_ / "filler"); }

  /// Makes the whole disk read-only (root ignores the permission bits of a folder).
  bool makeReadOnly() {
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
  std::string error_;
};

void writeProgress(const fs::path& file) {
  PreferenceStore store(file);
  ASSERT_TRUE(store.persistent());
  store.setInt("maxLevelPP", 7);
  store.setInt("coins", 350);
  store.setString("UserName", "Ana");
}

TEST(PreferenceTrouble, AFullDiskAtStartKeepsTheFileShowsProgressAndTellsOnce) {
  SmallDisk disk;
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  const fs::path file = disk.path() / "prefs.db";
  writeProgress(file);
  disk.fill();
  {
    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.savesRefused());
    EXPECT_EQ(store.getInt("maxLevelPP"), 7) << "the progress on the disk shows";
    EXPECT_EQ(store.getString("UserName"), "Ana");
    EXPECT_TRUE(store.takeSaveNotice());
    EXPECT_FALSE(store.takeSaveNotice()) << "the player is told once";
    EXPECT_FALSE(fs::exists(file.string() + ".damaged-1")) << "a full disk is not damage";
    EXPECT_FALSE(capture.contains("damaged"));
    EXPECT_TRUE(capture.contains(file.string()));

    store.setInt("maxLevelPP", 8);
    PreferenceStore::Batch batch = store.beginBatch();
    store.setInt("coins", 400);
    EXPECT_FALSE(batch.commit()) << "a save that is not stored is not reported as done";
    EXPECT_EQ(store.getInt("maxLevelPP"), 8) << "the game goes on in memory";
  }
  disk.freeSpace();
  PreferenceStore later(file);
  EXPECT_TRUE(later.persistent()) << "the next start with space uses the original file";
  EXPECT_FALSE(later.savesRefused());
  EXPECT_EQ(later.getInt("maxLevelPP"), 7);
  EXPECT_EQ(later.getInt("coins"), 350);
}

TEST(PreferenceTrouble, ADiskThatFillsDuringPlayStopsSavingAndKeepsTheLastBatches) {
  SmallDisk disk;
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  const fs::path file = disk.path() / "prefs.db";
  LogCapture capture;
  {
    PreferenceStore store(file);
    ASSERT_TRUE(store.persistent());
    store.setInt("maxLevelPP", 3);
    disk.fill();
    // Values too big for what is left of the disk.
    const std::string big(64 * 1024, 'x');
    PreferenceStore::Batch batch = store.beginBatch();
    store.setInt("maxLevelPP", 4);
    for (int i = 0; i < 8; ++i) store.setString("big" + std::to_string(i), big);
    EXPECT_FALSE(batch.commit());
    EXPECT_TRUE(store.savesRefused());
    EXPECT_TRUE(store.takeSaveNotice());
    EXPECT_EQ(store.getInt("maxLevelPP"), 4) << "the game keeps what it played";
    capture.clear();
    store.setInt("coins", 1);
    store.setInt("coins", 2);
    EXPECT_TRUE(capture.lines().empty()) << "the trouble was told once, not at every write";
  }
  disk.freeSpace();
  PreferenceStore later(file);
  EXPECT_TRUE(later.persistent());
  EXPECT_EQ(later.getInt("maxLevelPP"), 3) << "the failed batch left nothing half stored";
  EXPECT_FALSE(later.hasKey("big0"));
  EXPECT_FALSE(fs::exists(file.string() + ".damaged-1"));
}

// New keys whose first writes fail (the disk filled in play) take their entries
// made ahead as the stored ones do: the game goes on with them in memory, and the
// next start with room finds the file as its last stored write left it.
TEST(PreferenceTrouble, NewKeysWithEntriesMadeAheadWhoseWritesFailStayInMemoryOnly) {
  SmallDisk disk;
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  const fs::path file = disk.path() / "prefs.db";
  const std::string big(64 * 1024, 'x');
  {
    PreferenceStore store(file);
    ASSERT_TRUE(store.persistent());
    store.setInt("maxLevelPP", 3);
    store.reserveNewKeys(2);
    disk.fill();
    store.setString("aKeyLongerThanAShortString", big);  // the write that fails
    EXPECT_TRUE(store.savesRefused());
    store.setInt("RowPowerUp", 1);  // refused, in the second entry made ahead
    store.setInt("ColPowerUp", 2);  // refused, beyond them
    store.setInt("maxLevelPP", 4);
    EXPECT_EQ(store.getString("aKeyLongerThanAShortString"), big);
    EXPECT_EQ(store.getInt("RowPowerUp"), 1);
    EXPECT_EQ(store.getInt("ColPowerUp"), 2);
    EXPECT_EQ(store.getInt("maxLevelPP"), 4);
  }
  disk.freeSpace();
  PreferenceStore later(file);
  EXPECT_TRUE(later.persistent());
  EXPECT_EQ(later.getInt("maxLevelPP"), 3);
  for (const char* key : {"aKeyLongerThanAShortString", "RowPowerUp", "ColPowerUp"}) EXPECT_FALSE(later.hasKey(key)) << key;
  EXPECT_FALSE(fs::exists(file.string() + ".damaged-1"));
}

TEST(PreferenceTrouble, AReadOnlyFolderShowsProgressAndRefusesWritesWithOneLine) {
  SmallDisk disk;
  const fs::path base = disk.ok() ? disk.path() : makeTempFolder("corvalin-ro-");
  const fs::path file = base / "prefs.db";
  writeProgress(file);
  if (disk.ok()) {
    if (!disk.makeReadOnly()) GTEST_SKIP() << "cannot make the small disk read-only";
  } else if (::geteuid() != 0) {
    fs::permissions(base, fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    GTEST_SKIP() << disk.error() << ", and permission bits do not stop root";
  }
  {
    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_TRUE(store.savesRefused());
    EXPECT_EQ(store.getInt("maxLevelPP"), 7);
    EXPECT_EQ(store.getInt("coins"), 350);
    const std::size_t linesAtOpen = capture.lines().size();
    EXPECT_GE(linesAtOpen, 1u);
    store.setInt("maxLevelPP", 9);
    store.setInt("coins", 1);
    store.deleteKey("UserName");
    EXPECT_EQ(capture.lines().size(), linesAtOpen + 1) << "one line for the refused writes";
    EXPECT_EQ(store.getInt("maxLevelPP"), 9);
  }
  if (!disk.ok()) fs::permissions(base, fs::perms::owner_all);
  std::error_code ec;
  EXPECT_FALSE(fs::exists(file.string() + ".damaged-1", ec));
  if (!disk.ok()) fs::remove_all(base, ec);
}

// Rows written by something other than the store: values whose storage does not fit
// the type the row declares read as the caller's default, with a line naming the key.
struct StoredCase {
  const char* name;
  int type;             // the row's declared type: 0 int, 1 float, 2 string, 3 long
  const char* literal;  // the SQL value stored
  const char* logged;   // a fragment of the line, empty when the value is taken
};

class StoredValue : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValue, ThatDoesNotFitItsTypeIsReportedAndReadsAsTheDefault) {
  const fs::path folder = makeTempFolder("corvalin-rows-");
  const fs::path file = folder / "prefs.db";
  { PreferenceStore created(file); }
  {
    SQLite::Database db(file, SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO prefs(key, type, value) VALUES('k', " + std::to_string(GetParam().type) + ", " +
            GetParam().literal + ")");
  }
  LogCapture capture;
  PreferenceStore store(file);
  const bool taken = std::string(GetParam().logged).empty();
  EXPECT_EQ(store.hasKey("k"), taken);
  switch (GetParam().type) {
    case 0: EXPECT_EQ(store.getInt("k", -5) == -5, !taken); break;
    case 1: EXPECT_EQ(store.getFloat("k", -5.f) == -5.f, !taken); break;
    case 2: EXPECT_EQ(store.getString("k", "def") == "def", !taken); break;
    case 3: EXPECT_EQ(store.getLong("k", -5) == -5, !taken); break;
  }
  if (!taken) {
    EXPECT_TRUE(capture.contains("\"k\"")) << "the line names the key";
    EXPECT_TRUE(capture.contains(GetParam().logged));
  } else {
    EXPECT_TRUE(capture.lines().empty());
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValue,
    ::testing::Values(StoredCase{"IntTooBig", 0, "99999999999", "does not fit in 32 bits"},
                      StoredCase{"IntTooSmall", 0, "-2147483649", "does not fit in 32 bits"},
                      StoredCase{"IntLargest", 0, "2147483647", ""},
                      StoredCase{"IntAsText", 0, "'seven'", "text"},
                      StoredCase{"IntAsReal", 0, "2.5", "a real number"},
                      StoredCase{"IntNull", 0, "NULL", "nothing"},
                      StoredCase{"FloatTooBig", 1, "1e300", "does not fit a float"},
                      StoredCase{"FloatFromInteger", 1, "3", ""},
                      StoredCase{"StringAsBlob", 2, "x'00ff'", "binary data"},
                      StoredCase{"StringAsInteger", 2, "42", "an integer"},
                      StoredCase{"LongAsText", 3, "'638400000000000000'", "text"},
                      StoredCase{"LongLargest", 3, "9223372036854775807", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceTrouble, AKeyReadAsAnotherTypeIsReportedOnceAndGivesTheDefault) {
  PreferenceStore store;
  store.setString("maxLevelPP", "12");
  LogCapture capture;
  EXPECT_EQ(store.getInt("maxLevelPP", 1), 1);
  EXPECT_EQ(store.getInt("maxLevelPP", 1), 1);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(capture.contains("\"maxLevelPP\""));
  EXPECT_EQ(store.getString("maxLevelPP"), "12");
  EXPECT_FALSE(store.savesRefused()) << "a store in memory by choice refuses nothing";
  EXPECT_FALSE(store.takeSaveNotice());
}

}  // namespace
}  // namespace engine
