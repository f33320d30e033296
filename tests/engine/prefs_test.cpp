/*
 * Exercises a typed key-value store that lives in memory when built without a path and in a
 * database file when given one, along with the array and split-long helpers layered on it. Most
 * file tests write through one store and read through another opened on the same path, so they see
 * what reached the file and not what the writer remembers. Scopes carry meaning: a closing brace
 * closes a store or drops a batch, and a batch not committed by then rolls back. The last tests
 * fork a writer, kill it and check what it had reported as written.
 */
#include "engine/prefs.h"

#include <csignal>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/array_prefs.h"
#include "engine/log.h"
#include "hud/counting_allocator.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Owns a directory for its lifetime: made in the constructor, removed with its contents in the
// destructor. The name joins a random number and the process id, so test processes running side by
// side are unlikely to meet in one folder.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("corvalin-prefs-" + std::to_string(rd()) + std::to_string(::getpid()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // With an error_code, remove_all reports a filesystem failure instead of throwing; an
    // exception leaving a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path file(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

class PreferenceFile : public ::testing::Test {
 protected:
  // Must stay declared before file, whose initialiser calls folder.file(). The fixture also
  // outlives the test body, so stores local to a test are closed before the folder is removed.
  TempFolder folder;
  fs::path file = folder.file("prefs.db");
};

TEST(PreferenceStore, RoundTripsEachTypeAndGivesDefaultsForMissingKeys) {
  PreferenceStore store;
  store.setInt("coins", -42);
  store.setFloat("dialogueID", 3.25f);
  // The length 11 covers ten written characters, with a NUL after Ana, plus the literal's own
  // closing NUL. A store that stopped at the first NUL would give back just Ana.
  store.setString("UserName", std::string("Ana\0b, \"x\"", 11));
  // Too large for 32 bits, and odd at 18 digits, so passing through a double would also change it.
  store.setLong("livesTimeByTimeStart", 638'400'000'000'000'123LL);

  EXPECT_EQ(store.getInt("coins"), -42);
  EXPECT_EQ(store.getFloat("dialogueID"), 3.25f);
  EXPECT_EQ(store.getString("UserName"), std::string("Ana\0b, \"x\"", 11));
  EXPECT_EQ(store.getLong("livesTimeByTimeStart"), 638'400'000'000'000'123LL);

  EXPECT_EQ(store.getInt("missing"), 0);
  EXPECT_EQ(store.getInt("missing", 7), 7);
  EXPECT_EQ(store.getFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store.getString("missing", "none"), "none");
  EXPECT_EQ(store.getLong("missing", -1), -1);
  EXPECT_FALSE(store.hasKey("missing"));
}

TEST(PreferenceStore, TypesAreSeparateAndTheLastSetDecidesTheType) {
  PreferenceStore store;
  store.setInt("k", 5);
  // A read of the wrong type gives the caller's default, not a converted 5.
  EXPECT_EQ(store.getFloat("k", -1.f), -1.f);
  EXPECT_EQ(store.getString("k", "d"), "d");
  EXPECT_EQ(store.getLong("k", -1), -1);
  EXPECT_TRUE(store.hasKey("k"));

  store.setString("k", "text");
  EXPECT_EQ(store.getInt("k", -1), -1);
  EXPECT_EQ(store.getString("k"), "text");

  store.setLong("k", 1LL << 40);
  // The low 32 bits of 1LL << 40 are all zero, so a truncating read would give 0; the -1 shows
  // that the int getter refuses the long.
  EXPECT_EQ(store.getInt("k", -1), -1);
  EXPECT_EQ(store.getLong("k"), 1LL << 40);
}

TEST_F(PreferenceFile, DeleteKeyAndDeleteAllLastAcrossReopen) {
  {
    PreferenceStore store(file);
    ASSERT_TRUE(store.persistent());
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.setString("c", "3");
    store.deleteKey("a");
    // Deleting a key that does not exist must leave the others alone, as the check on b shows.
    store.deleteKey("never-set");
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_EQ(store.getInt("b"), 2);
  }
  {
    PreferenceStore store(file);
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_EQ(store.getInt("b"), 2);
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("b"));
    EXPECT_FALSE(store.hasKey("c"));
    // Set after deleteAll in the same session, so the last reopen also shows that the clearing
    // does not swallow later writes.
    store.setInt("after", 9);
  }
  PreferenceStore store(file);
  EXPECT_FALSE(store.hasKey("b"));
  EXPECT_FALSE(store.hasKey("c"));
  EXPECT_EQ(store.getInt("after"), 9);
}

TEST_F(PreferenceFile, ReopenKeepsEveryTypeExactly) {
  {
    PreferenceStore store(file);
    store.setInt("i", std::numeric_limits<int>::min());
    // 0.1 has no exact binary form, so the plain equality after reopening holds only if the stored
    // value converts back to the very same float.
    store.setFloat("f", 0.1f);
    store.setString("s", "línea, con \"comillas\"");
    store.setLong("l", std::numeric_limits<long long>::min());
    // An empty string is a stored value, not an absence. The check uses hasKey because a getter's
    // text alone could not tell the two apart when the default is empty too.
    store.setString("empty", "");
  }
  PreferenceStore store(file);
  EXPECT_EQ(store.getInt("i", 1), std::numeric_limits<int>::min());
  EXPECT_EQ(store.getFloat("f"), 0.1f);
  EXPECT_EQ(store.getString("s"), "línea, con \"comillas\"");
  EXPECT_EQ(store.getLong("l"), std::numeric_limits<long long>::min());
  EXPECT_TRUE(store.hasKey("empty"));
}

// A change to a key the store already holds (a booster's stock, a lesson's gift
// during a level) reaches the file as the set returns, and makes no heap block.
TEST_F(PreferenceFile, AKnownKeysChangeIsInTheFileAtOnceAndMakesNoHeapBlock) {
  const std::string stock = "PowerUpStockOfTheRollerBooster";  // longer than a short string holds
  PreferenceStore store(file);
  store.setInt(stock, 3);
  store.setFloat("aFloatKeyLongerThanSixteen", 1.f);
  store.setLong("aLongKeyLongerThanSixteen", 1);
  store.setInt("typeChangesFromIntToLong", 1);

  // Just the four sets are counted. The first writes and the building of stock come before, and
  // the expectations wait until after end(), since they may allocate themselves. The literal keys
  // are long enough that copying one into a std::string would show up as a block.
  counting_allocator::begin();
  store.setInt(stock, 2);
  store.setFloat("aFloatKeyLongerThanSixteen", 0.5f);
  store.setLong("aLongKeyLongerThanSixteen", 1LL << 40);
  store.setLong("typeChangesFromIntToLong", -7);
  const long long blocks = counting_allocator::end();
  EXPECT_EQ(blocks, 0);

  // Read through another connection while the writer is still open: the change is stored.
  {
    PreferenceStore reader(file);
    EXPECT_EQ(reader.getInt(stock), 2);
    EXPECT_EQ(reader.getFloat("aFloatKeyLongerThanSixteen"), 0.5f);
    EXPECT_EQ(reader.getLong("aLongKeyLongerThanSixteen"), 1LL << 40);
    EXPECT_EQ(reader.getLong("typeChangesFromIntToLong"), -7);
  }
  // A dropped batch still gives back the value before it, in memory and in the file.
  {
    // The batch ends uncommitted at the brace, so stock goes from 9 back to 2, the value from the
    // counted write.
    PreferenceStore::Batch batch = store.beginBatch();
    store.setInt(stock, 9);
    EXPECT_EQ(store.getInt(stock), 9);
  }
  EXPECT_EQ(store.getInt(stock), 2);
  store.setString(stock, "now text");
  EXPECT_EQ(store.getInt(stock, -1), -1);
  EXPECT_EQ(store.getString(stock), "now text");
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.getString(stock), "now text");
  EXPECT_EQ(reopened.getLong("typeChangesFromIntToLong"), -7);
}

// A key the store has never held (a lesson's gift on a new player's first level)
// takes an entry made ahead: its first write reaches the file as the set returns
// with no heap block; keys beyond the entries made ahead are stored as well.
TEST_F(PreferenceFile, ANewKeysFirstWriteTakesAnEntryMadeAheadAndIsInTheFileAtOnce) {
  const std::string longKey(63, 'k');  // the longest key an entry made ahead holds
  PreferenceStore store(file);
  store.setInt("coins", 10);
  // Three entries match the three new keys written while counting; coins already exists and needs
  // none.
  store.reserveNewKeys(3);
  EXPECT_FALSE(store.hasKey("BlockPowerUp")) << "making room stores nothing";

  counting_allocator::begin();
  store.setInt("BlockPowerUp", 1);
  store.setLong(longKey, 1LL << 40);
  store.setFloat("aFloatKeyLongerThanSixteen", 0.25f);
  const long long blocks = counting_allocator::end();
  EXPECT_EQ(blocks, 0);
  store.setInt("ColorPowerUp", 2);  // beyond the room made: stored as before
  store.setInt("coins", 9);

  // Runs the same checks on the writer and on a second connection; the text in when tells which of
  // them failed.
  const auto expectAll = [&](const PreferenceStore& s, const char* when) {
    EXPECT_EQ(s.getInt("BlockPowerUp"), 1) << when;
    EXPECT_EQ(s.getLong(longKey), 1LL << 40) << when;
    EXPECT_EQ(s.getFloat("aFloatKeyLongerThanSixteen"), 0.25f) << when;
    EXPECT_EQ(s.getInt("ColorPowerUp"), 2) << when;
    EXPECT_EQ(s.getInt("coins"), 9) << when;
  };
  expectAll(store, "in the writer");
  {
    PreferenceStore reader(file);
    expectAll(reader, "through a second connection while the writer is open");
  }
  // Rolled back, a new key is gone again; written again it is stored.
  {
    PreferenceStore::Batch dropped = store.beginBatch();
    store.setInt("RowPowerUp", 4);
  }
  EXPECT_FALSE(store.hasKey("RowPowerUp"));
  // Makes room again before the key is written a second time, after the rollback removed it.
  store.reserveNewKeys(1);
  store.setInt("RowPowerUp", 5);
  store.deleteKey("BlockPowerUp");
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.getInt("RowPowerUp"), 5);
  EXPECT_FALSE(reopened.hasKey("BlockPowerUp"));
  EXPECT_EQ(reopened.getLong(longKey), 1LL << 40);
}

TEST_F(PreferenceFile, CommittedBatchIsStoredAndDroppedBatchRollsBack) {
  {
    PreferenceStore store(file);
    store.setInt("coins", 10);
    store.setInt("lives", 5);
    {
      // Covers the three kinds of change in one batch: an overwrite, a deletion and a new key.
      PreferenceStore::Batch batch = store.beginBatch();
      store.setInt("coins", 20);
      store.deleteKey("lives");
      store.setString("new", "x");
      EXPECT_EQ(store.getInt("coins"), 20) << "sets inside a batch are read back at once";
      EXPECT_TRUE(batch.commit());
      EXPECT_FALSE(batch.commit()) << "a batch commits once";
    }
    {
      // Each change here needs a different undo. Coins is set twice and must return to 20, not to
      // 99; lives did not exist before the batch and must vanish; new is deleted and must come
      // back; late is written after deleteAll and must go too.
      PreferenceStore::Batch dropped = store.beginBatch();
      store.setInt("coins", 99);
      store.setInt("coins", 100);
      store.setInt("lives", 1);
      store.deleteKey("new");
      store.deleteAll();
      store.setLong("late", 5);
    }
    EXPECT_EQ(store.getInt("coins"), 20);
    EXPECT_FALSE(store.hasKey("lives"));
    EXPECT_EQ(store.getString("new"), "x");
    EXPECT_FALSE(store.hasKey("late"));
  }
  // Repeats the checks on a fresh store, so the rollback is proved in the file as well as in the
  // first store's memory.
  PreferenceStore store(file);
  EXPECT_EQ(store.getInt("coins"), 20);
  EXPECT_FALSE(store.hasKey("lives"));
  EXPECT_EQ(store.getString("new"), "x");
  EXPECT_FALSE(store.hasKey("late"));
}

TEST_F(PreferenceFile, NestedBatchesFollowTheOutermost) {
  {
    PreferenceStore store(file);
    // Declared after store and therefore destroyed before it, so the rollback happens while the
    // store is still there.
    PreferenceStore::Batch outer = store.beginBatch();
    store.setInt("a", 1);
    {
      PreferenceStore::Batch inner = store.beginBatch();
      store.setInt("b", 2);
      // An inner commit reports success although its changes still depend on the outer batch.
      EXPECT_TRUE(inner.commit());
    }
    {
      PreferenceStore::Batch droppedInner = store.beginBatch();
      store.setInt("a", 5);
      store.setInt("c", 3);
    }
    // Dropping an inner batch undoes just its own changes: a goes from 5 back to the outer batch's
    // 1, not to absent.
    EXPECT_EQ(store.getInt("a"), 1);
    EXPECT_FALSE(store.hasKey("c"));
    // ArrayPrefs writes its two halves in a batch of its own, nested here.
    ArrayPrefs::setLong("t", 1LL << 33, store);
    // The outer batch is dropped: the inner commits go with it.
  }
  PreferenceStore store(file);
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_FALSE(store.hasKey("b"));
  // 1LL << 33 has a high half of 2, so this key would be present had the helper's nested commit
  // reached the file by itself.
  EXPECT_FALSE(store.hasKey("t_highBits"));
}

TEST(PreferenceStore, BatchesWorkInMemory) {
  PreferenceStore store;
  store.setInt("a", 1);
  {
    PreferenceStore::Batch batch = store.beginBatch();
    store.setInt("a", 2);
  }
  EXPECT_EQ(store.getInt("a"), 1);
  PreferenceStore::Batch batch = store.beginBatch();
  store.setInt("a", 3);
  EXPECT_TRUE(batch.commit());
  EXPECT_EQ(store.getInt("a"), 3);
}

struct DamagedCase {
  // Becomes part of the test's name, so it must be unique within the suite and hold just letters,
  // digits or underscores.
  const char* name;
  std::string contents;
};

// Adds WithParamInterface and not TestWithParam, because PreferenceFile already derives from Test
// and a second Test base would be ambiguous.
class DamagedFile : public PreferenceFile, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, IsMovedAsideWithALogLineAndAnEmptyStoreWorks) {
  {
    std::ofstream out(file, std::ios::binary);
    out << GetParam().contents;
  }
  {
    std::ofstream wal(file.string() + "-wal", std::ios::binary);
    wal << "stale wal";
  }
  const fs::path aside = file.string() + ".damaged-1";
  // Must exist before the store is built, since the warnings checked below come while it opens the
  // file.
  LogCapture capture;
  {
    PreferenceStore store(file);
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.hasKey("anything"));
    store.setInt("coins", 3);
  }
  EXPECT_TRUE(capture.contains(file.string())) << "the warning names the damaged file";
  EXPECT_TRUE(capture.contains(aside.string())) << "and where it went";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_TRUE(fs::exists(aside.string() + "-wal")) << "the side file moves with it";
  std::ifstream moved(aside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), GetParam().contents) << "nothing is lost";
  // The replacement file at the original path must itself be a working store that keeps its
  // values.
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.getInt("coins"), 3);
}

// The length 18 for TruncatedHeader takes in the 16-byte SQLite signature, NUL included, then \x10
// and the literal's closing NUL. The file thus starts like a real database but ends well before
// the 100-byte header is complete.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Values(DamagedCase{"Garbage", std::string(5000, '\x5a')},
                                           DamagedCase{"TruncatedHeader", std::string("SQLite format 3\0\x10", 18)},
                                           DamagedCase{"Text", "coins=3\nlives=5\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A valid store file, then bytes overwritten at an offset.
struct OverwriteCase {
  const char* name;
  std::streamoff offset;
  std::string bytes;
};

class DamagedSqliteFile : public PreferenceFile, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(DamagedSqliteFile, IsMovedAsideToTheNextFreeNumber) {
  {
    PreferenceStore store(file);
    for (int i = 0; i < 50; ++i) store.setInt("x" + std::to_string(i), i);
  }
  {
    // Opening for both in and out keeps the existing contents; out alone would empty the file and
    // leave nothing around the damaged bytes.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(GetParam().offset);
    f.write(GetParam().bytes.data(), static_cast<std::streamsize>(GetParam().bytes.size()));
  }
  // Takes number 1, so the store has to move its file to number 2. The temporary stream is closed
  // at the end of the statement.
  std::ofstream(file.string() + ".damaged-1") << "an earlier casualty";
  LogCapture capture;
  PreferenceStore store(file);
  EXPECT_TRUE(store.persistent());
  // x1 was stored before the damage, so its absence shows that the store began empty.
  EXPECT_FALSE(store.hasKey("x1"));
  EXPECT_TRUE(fs::exists(file.string() + ".damaged-2"));
  EXPECT_TRUE(capture.contains(file.string() + ".damaged-2"));
}

// SQLite counts pages from one, so page 2 starts at (2 - 1) * 4096 = 4096. That case leaves the
// header page whole, and the damage cannot be found by looking at the header alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSqliteFile,
    ::testing::Values(
        // Another schema version stands for somebody else's database (header field at 60).
        OverwriteCase{"ForeignSchemaVersion", 60, std::string("\0\0\0\x07", 4)},
        // The table's root page (page 2 of 4096 bytes) turned to noise.
        OverwriteCase{"CorruptTablePage", 4096, std::string(4096, '\xA5')}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent directory is missing, and the store must not create it: it logs, reports itself as
// not persistent and goes on in memory.
TEST_F(PreferenceFile, AFolderThatCannotHoldTheFileFallsBackToMemory) {
  LogCapture capture;
  PreferenceStore store(folder.file("no-such-dir") / "prefs.db");
  EXPECT_FALSE(store.persistent());
  EXPECT_FALSE(capture.lines().empty());
  store.setInt("a", 1);
  EXPECT_EQ(store.getInt("a"), 1);
  EXPECT_FALSE(fs::exists(folder.file("no-such-dir")));
}

TEST(PreferenceStore, CurrentStoreIsSwitchable) {
  PreferenceStore mine;
  prefs().setInt("where", 1);
  setCurrentPrefs(&mine);
  EXPECT_FALSE(prefs().hasKey("where"));
  prefs().setInt("where", 2);
  EXPECT_EQ(mine.getInt("where"), 2);
  // Null brings back the default store. This has to happen before mine goes out of scope, or
  // prefs() would be left referring to a destroyed object.
  setCurrentPrefs(nullptr);
  EXPECT_EQ(prefs().getInt("where"), 1);
  // The default store outlives this test, so the key is removed for the sake of later ones.
  prefs().deleteKey("where");
}

TEST(ArrayPrefs, ArraysRoundTripAndAbsentOrBrokenReadEmpty) {
  PreferenceStore store;
  // The last element is the smallest int, written as a subtraction because 2147483648 alone does
  // not fit an int.
  const std::vector<int> ints{0, -1, 2147483647, -2147483647 - 1};
  const std::vector<long long> longs{638'400'000'000'000'000LL, -5, 0};
  const std::vector<glm::vec3> vectors{{0.1f, -2.5f, 1e-7f}, {3.f, 4.f, 5.f}};
  ArrayPrefs::setIntArray("Achivements", ints, store);
  ArrayPrefs::setLongArray("stamps", longs, store);
  ArrayPrefs::setVector3Array("NPC_Positions", vectors, store);
  ArrayPrefs::setIntArray("none", std::vector<int>{}, store);

  EXPECT_EQ(ArrayPrefs::getIntArray("Achivements", store), ints);
  EXPECT_EQ(ArrayPrefs::getLongArray("stamps", store), longs);
  EXPECT_EQ(ArrayPrefs::getVector3Array("NPC_Positions", store), vectors);
  // An empty array still stores its key, though reading it gives the same result as an absent one.
  EXPECT_TRUE(store.hasKey("none"));
  EXPECT_TRUE(ArrayPrefs::getIntArray("none", store).empty());
  EXPECT_TRUE(ArrayPrefs::getIntArray("absent", store).empty());

  LogCapture capture;
  store.setString("broken", "1,x,3");
  // One bad element empties the whole result; the good 1 and 3 are not returned.
  EXPECT_TRUE(ArrayPrefs::getIntArray("broken", store).empty());
  EXPECT_TRUE(capture.contains("broken"));
  EXPECT_EQ(store.getString("broken"), "1,x,3") << "reading does not destroy the value";
  store.setString("partial", "1,2,3,4");
  // Four numbers make one vector and a leftover. The result is empty, not a single vector with the
  // 4 dropped.
  EXPECT_TRUE(ArrayPrefs::getVector3Array("partial", store).empty());
}

TEST(ArrayPrefs, BoolAndSplitLong) {
  PreferenceStore store;
  EXPECT_TRUE(ArrayPrefs::getBool("flag", true, store));
  ArrayPrefs::setBool("flag", false, store);
  EXPECT_FALSE(ArrayPrefs::getBool("flag", true, store));
  EXPECT_EQ(store.getInt("flag", -1), 0);

  // 0xFFFFFFFF is the telling value: its low half reads as int -1, and widening that with its sign
  // while joining would give -1 in place of 4294967295.
  for (long long value : {0LL, 638'400'000'000'000'000LL, -1LL, 0xFFFFFFFFLL, std::numeric_limits<long long>::min()}) {
    ArrayPrefs::setLong("livesTimeByTimeStart", value, store);
    EXPECT_EQ(ArrayPrefs::getLong("livesTimeByTimeStart", store), value);
  }
  ArrayPrefs::setLong("t", (3LL << 32) | 0x80000001LL, store);
  EXPECT_EQ(store.getInt("t_highBits"), 3);
  // The low half has its top bit set and is negative as an int, so it is compared as unsigned.
  EXPECT_EQ(static_cast<unsigned>(store.getInt("t_lowBits")), 0x80000001u);
  store.deleteKey("t_highBits");
  EXPECT_EQ(ArrayPrefs::getLong("t", store), 0x80000001LL) << "a missing half reads as 0";
  EXPECT_EQ(ArrayPrefs::getLong("never", store), 0);
}

TEST(ArrayPrefs, SplitLongKeysAreStoredWholeAtAnyLength) {
  // Half keys one short of, at and past the room a short key is joined in.
  for (std::size_t joined : {63u, 64u, 65u, 200u}) {
    PreferenceStore store;
    // The key is sized so that the _highBits name has the wanted length. For 64 it is 55 letters,
    // and the _lowBits name, one character shorter, comes to 63.
    const std::string key(joined - std::string_view("_highBits").size(), 'k');
    ArrayPrefs::setLong(key, (5LL << 32) | 7LL, store);
    EXPECT_EQ(store.getInt(key + "_highBits"), 5) << joined;
    EXPECT_EQ(store.getInt(key + "_lowBits"), 7) << joined;
    EXPECT_EQ(ArrayPrefs::getLong(key, store), (5LL << 32) | 7LL) << joined;
  }
}

// A child process writes key i = i and reports i through a pipe once the set has
// returned; it is killed at a random moment. Every reported write must survive.
class KilledWriter : public PreferenceFile {
 protected:
  // Runs one child until it is killed; returns the indices it reported.
  std::vector<int> runAndKill(int first, bool batches, std::mt19937& rng) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      // Opened after the fork, in the child, because an SQLite connection must not be carried
      // across one. Callers likewise hold no open store when they call this.
      PreferenceStore store(file);
      // The upper bound is meant to be out of reach: a child that finished would exit normally and
      // fail the WIFSIGNALED check.
      for (int i = first; i < first + 1'000'000; ++i) {
        if (batches) {
          PreferenceStore::Batch batch = store.beginBatch();
          for (int j = 0; j < 5; ++j) store.setInt("b" + std::to_string(i) + "_" + std::to_string(j), i);
          batch.commit();
        } else {
          store.setInt("k" + std::to_string(i), i);
        }
        // The report follows the set or commit, so an index in the pipe proves that the call had
        // returned. At most one finished write can be unreported, even if the pipe fills up and
        // the child waits here. _exit skips the destructors and exit handlers copied from the test
        // process.
        if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(2);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its write end by now. Were it still open, the read loop below would
    // block after the last report instead of seeing end of file.
    std::vector<int> reported;
    // Wait for the first report so that every round kills a writer that is running.
    pollfd p{fds[0], POLLIN, 0};
    ::poll(&p, 1, 5000);
    // The random delay lets the kill land at different points of a write from round to round.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 120)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    // Reports still in the pipe remain readable after the child's death, so they can be collected
    // once it has been waited for.
    int index = 0;
    while (::read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) reported.push_back(index);
    ::close(fds[0]);
    return reported;
  }
};

TEST_F(KilledWriter, EveryReportedSetSurvivesAKill) {
  std::mt19937 rng(std::random_device{}());
  // Gathers the indices of all rounds, so each round also checks that earlier writes survived the
  // later kills.
  std::vector<int> all;
  int next = 0;
  for (int round = 0; round < 5; ++round) {
    const std::vector<int> reported = runAndKill(next, false, rng);
    // Needed before back() below, which is undefined on an empty vector.
    ASSERT_FALSE(reported.empty());
    all.insert(all.end(), reported.begin(), reported.end());
    next = reported.back() + 2;  // the unreported one may or may not be there
    // Closed at the end of each round, before the next fork. Opening it is also the first use of
    // the file after the kill.
    PreferenceStore store(file);
    ASSERT_TRUE(store.persistent());
    for (int i : all) ASSERT_EQ(store.getInt("k" + std::to_string(i), -1), i) << "round " << round;
  }
}

TEST_F(KilledWriter, AKilledBatchIsAllOrNothing) {
  std::mt19937 rng(std::random_device{}());
  int next = 0;
  for (int round = 0; round < 3; ++round) {
    const std::vector<int> reported = runAndKill(next, true, rng);
    ASSERT_FALSE(reported.empty());
    PreferenceStore store(file);
    // Goes one past the last report. If 7 was the last from a start at 0, batches 0 to 7 must be
    // complete, while batch 8 may have been cut off and must have none or all of its five keys.
    for (int i = next; i <= reported.back() + 1; ++i) {
      int present = 0;
      for (int j = 0; j < 5; ++j) present += store.hasKey("b" + std::to_string(i) + "_" + std::to_string(j));
      if (i <= reported.back())
        ASSERT_EQ(present, 5) << "batch " << i;
      else
        ASSERT_TRUE(present == 0 || present == 5) << "batch " << i << " half stored: " << present;
    }
    // Skips the uncertain batch: after a last report of 7 the next round starts at 9, so leftovers
    // of batch 8 cannot blur its counts.
    next = reported.back() + 2;
  }
}

}  // namespace
}  // namespace engine
