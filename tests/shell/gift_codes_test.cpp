// Gift codes: the checks of a redemption against the local cloud store, the
// last use taken by two players at once, and the main loop's grant.
#include <unistd.h>

#include <barrier>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "shell/recording_sounds.h"
#include "shell/services/cloud_store.h"
#include "shell/services/code_apply_mgr.h"

namespace {

namespace fs = std::filesystem;
using Outcome = shell::CloudStore::Outcome;

// Exercises gift codes from the store's checks up to the grant of coins, with a fixed day standing
// for today. Store tests write rows into a temporary database and call `redeem`, then compare the
// outcome, the remaining count and the recorded users. Manager tests follow a request across two
// sides: a worker takes the use in the store, and `verifyApplyCode` on the main loop grants the
// coins and reports. Grants owed are kept in the store and a granted code in the preferences, so a
// run stopped between the steps can be completed at the next start.
constexpr shell::Date kToday{2026, 12, 26};

// Owns a folder for one test and removes it at the end. Declare it before any store that uses the
// file, so that the store is destroyed first.
class CloudDir {
 public:
  CloudDir() {
    dir_ = fs::temp_directory_path() /
           // The process id keeps two builds' suites run at once out of each other's files.
           ("corvalin-codes-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // The name of a parameterised test contains a slash, so the path can be more than one folder
    // deep; this call creates every level.
    fs::create_directories(dir_);
  }
  ~CloudDir() { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / "cloud.sqlite"; }

 private:
  fs::path dir_;
};

/// A code row written as the server would hold it, texts as they stand.
void putRaw(const fs::path& file, const std::string& code, const char* fecha, const char* item, const char* value,
            const char* count) {
  // Opened without the create flag, so a store must have opened the file and made its tables
  // first. Writing directly gets round `addCode`, which would refuse the malformed rows these
  // tests need.
  SQLite::Database db(file, SQLite::OPEN_READWRITE);
  SQLite::Statement s(db, "INSERT OR REPLACE INTO codes (code, fecha, item, value, count) VALUES (?, ?, ?, ?, ?)");
  s.bind(1, code);
  // A null pointer becomes SQL NULL, which is not the same as an empty text.
  auto bindOpt = [&s](int i, const char* v) {
    if (v)
      s.bind(i, v);
    else
      s.bind(i);
  };
  bindOpt(2, fecha);
  bindOpt(3, item);
  bindOpt(4, value);
  bindOpt(5, count);
  s.exec();
}

// "?" means that no such code exists, which keeps it apart from the empty text read for a NULL
// count.
std::string countOf(const shell::CloudStore& store, const std::string& code) {
  for (const shell::GiftCode& c : store.codes())
    if (c.code == code) return c.count;
  return "?";
}

struct RedeemCase {
  std::string name;
  const char* fecha;
  const char* value;
  const char* count;
  bool usedBefore;
  Outcome outcome;
  std::string countAfter;
};

class RedeemTest : public ::testing::TestWithParam<RedeemCase> {};

// A refused redemption must leave the count as it was and give neither item nor value. One user is
// listed both when the use was recorded beforehand and when this call records it.
TEST_P(RedeemTest, ChecksInOrderAndTakesAUseOnlyWhenValid) {
  const RedeemCase& c = GetParam();
  CloudDir dir;
  shell::CloudStore store(dir.file());
  ASSERT_TRUE(store.open());
  putRaw(dir.file(), "GIFT", c.fecha, "coins", c.value, c.count);
  if (c.usedBefore) {
    SQLite::Database db(dir.file(), SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO usr_apply (code, user) VALUES ('GIFT', 'me')");
  }
  const shell::CloudStore::Redemption r = store.redeem("GIFT", "me", kToday);
  EXPECT_EQ(r.outcome, c.outcome) << r.message;
  EXPECT_EQ(r.message, shell::CloudStore::message(c.outcome));
  EXPECT_EQ(countOf(store, "GIFT"), c.countAfter);
  const std::vector<std::string> users = store.users("GIFT");
  EXPECT_EQ(users.size(), c.usedBefore || c.outcome == Outcome::Valid ? 1u : 0u);
  if (c.outcome == Outcome::Valid) {
    EXPECT_EQ(r.item, "coins");
    EXPECT_EQ(r.value, 50);
  } else {
    EXPECT_TRUE(r.item.empty());
    EXPECT_EQ(r.value, 0);
  }
}

// The rows also fix the order of the checks. A code with no uses left that this user has already
// used reports AlreadyUsed, not NoneLeft. The expiry day itself still counts as valid, and a NULL
// count is treated as none left. Malformed dates, counts and values end as BadRecord without
// spending a use.
INSTANTIATE_TEST_SUITE_P(
    Records, RedeemTest,
    ::testing::Values(
        RedeemCase{"ValidTakesOneUse", nullptr, "50", "3", false, Outcome::Valid, "2"},
        RedeemCase{"LastDayIsToday", "2026/12/26", "50", "1", false, Outcome::Valid, "0"},
        RedeemCase{"DashedDate", "2027-01-05", "50", "1", false, Outcome::Valid, "0"},
        RedeemCase{"ExpiredYesterdayEvenWithUses", "2026/12/25", "50", "3", false, Outcome::Expired, "3"},
        RedeemCase{"DayBeforeMonthIsNotRead", "26/12/2026", "50", "3", false, Outcome::BadRecord, "3"},
        RedeemCase{"NoCountIsNoneLeft", nullptr, "50", nullptr, false, Outcome::NoneLeft, ""},
        RedeemCase{"ZeroCount", nullptr, "50", "0", false, Outcome::NoneLeft, "0"},
        RedeemCase{"UsedCheckComesBeforeCount", nullptr, "50", "0", true, Outcome::AlreadyUsed, "0"},
        RedeemCase{"UsedWithUsesLeft", nullptr, "50", "5", true, Outcome::AlreadyUsed, "5"},
        RedeemCase{"MalformedCount", nullptr, "50", "3x", false, Outcome::BadRecord, "3x"},
        RedeemCase{"MalformedValue", nullptr, "fifty", "3", false, Outcome::BadRecord, "3"}),
    [](const auto& info) { return info.param.name; });

TEST(GiftCodes, UnknownOrMalformedCodesAndUsersTouchNothing) {
  CloudDir dir;
  shell::CloudStore store(dir.file());
  ASSERT_TRUE(store.open());
  putRaw(dir.file(), "GIFT", nullptr, "coins", "50", "3");
  // "gift" differs from the stored code only in case, so lookups are case-sensitive. The other
  // pairs have a slash, a space or an empty text in the code or the user. They share one outcome,
  // and the count of 3 stays untouched.
  for (const auto& [code, user] : std::vector<std::pair<std::string, std::string>>{
           {"gift", "me"}, {"GIFT/count", "me"}, {"GIFT", "me/../x"}, {"GI FT", "me"}, {"", "me"}, {"GIFT", ""}}) {
    EXPECT_EQ(store.redeem(code, user, kToday).outcome, Outcome::NotFound) << code << " " << user;
  }
  EXPECT_EQ(countOf(store, "GIFT"), "3");
  EXPECT_TRUE(store.users("GIFT").empty());
}

// The codes' index pointed at the users' table: each query alone reads fine, but
// a use taken was not seen by the next redemption.
TEST(GiftCodes, ADamagedStoreIsRefusedAndLeftAsItIs) {
  CloudDir dir;
  {
    shell::CloudStore store(dir.file());
    ASSERT_TRUE(store.open());
    putRaw(dir.file(), "WELCOME", "2027/2/1", "coins", "100", "3");
    // Takes one use while the file is sound, leaving 2 of 3; the last check of the test looks for
    // that 2.
    ASSERT_EQ(store.redeem("WELCOME", "player1", kToday).outcome, Outcome::Valid);
  }
  {
    SQLite::Database db(dir.file(), SQLite::OPEN_READWRITE);
    const int usersRoot = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'usr_apply'").getInt();
    // SQLite refuses edits to its schema table unless this is switched on. The block then closes
    // the connection, so the store below reads the altered schema afresh.
    db.exec("PRAGMA writable_schema = ON");
    db.exec("UPDATE sqlite_master SET rootpage = " + std::to_string(usersRoot) +
            " WHERE name = 'sqlite_autoindex_codes_1'");
  }
  // Measured before the store tries to open, to show that the refusal neither grows nor truncates
  // the file.
  const std::uintmax_t size = fs::file_size(dir.file());
  shell::CloudStore store(dir.file());
  EXPECT_FALSE(store.open());
  EXPECT_EQ(fs::file_size(dir.file()), size);
  SQLite::Database db(dir.file(), SQLite::OPEN_READONLY);
  // Looks the row up by rowid, which reads the table itself and does not go through the redirected
  // index.
  EXPECT_EQ(db.execAndGet("SELECT count FROM codes WHERE rowid = 1").getString(), "2");
}

TEST(GiftCodes, TheLastUseGoesToExactlyOneOfTwoPlayers) {
  CloudDir dir;
  shell::CloudStore store(dir.file());
  ASSERT_TRUE(store.open());
  // A race may not show in one attempt, so it is run 20 times, each with a new code that has a
  // single use.
  for (int round = 0; round < 20; ++round) {
    const std::string code = "LAST" + std::to_string(round);
    ASSERT_TRUE(store.addCode({code, "", "coins", "10", "1"}));
    std::barrier start(2);
    Outcome outcomes[2];
    std::vector<std::thread> players;
    for (int p = 0; p < 2; ++p) {
      // `p` is captured by value because the loop changes it while the threads run. Each thread
      // writes its own element of `outcomes`, which is read after the joins.
      players.emplace_back([&, p] {
        const shell::CloudStore own(dir.file());  // each player has its own connection
        // Both connections are set up before the threads meet here, so the two redemptions start
        // as close together as possible.
        start.arrive_and_wait();
        outcomes[p] = own.redeem(code, "player" + std::to_string(p), kToday).outcome;
      });
    }
    for (std::thread& t : players) t.join();
    const int valid = (outcomes[0] == Outcome::Valid) + (outcomes[1] == Outcome::Valid);
    // Exactly one player wins and the other must see NoneLeft. The count ends at 0, not below, and
    // one user is recorded.
    EXPECT_EQ(valid, 1) << "round " << round;
    EXPECT_TRUE(outcomes[0] == Outcome::NoneLeft || outcomes[1] == Outcome::NoneLeft);
    EXPECT_EQ(countOf(store, code), "0");
    EXPECT_EQ(store.users(code).size(), 1u);
  }
}

TEST(GiftCodes, AuthoringRefusesWhatARedemptionCouldNotRead) {
  CloudDir dir;
  shell::CloudStore store(dir.file());
  ASSERT_TRUE(store.open());
  // Each row has a single fault: a dot in the code, month 13, 30 February, a fraction, a negative
  // value, a negative count. Every refusal must explain itself in `error`, and nothing may reach
  // the store.
  for (const shell::GiftCode& bad : std::vector<shell::GiftCode>{{"A.B", "", "coins", "5", "1"},
                                                                 {"OK", "2026/13/1", "coins", "5", "1"},
                                                                 {"OK", "2026/2/30", "coins", "5", "1"},
                                                                 {"OK", "", "coins", "5.5", "1"},
                                                                 {"OK", "", "coins", "-5", "1"},
                                                                 {"OK", "", "coins", "5", "-1"}}) {
    std::string error;
    EXPECT_FALSE(store.addCode(bad, &error)) << bad.code << " " << bad.fecha << " " << bad.value;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(store.codes().empty());
}

// ---- the manager: worker and main loop ----

class CodeManagerTest : public ::testing::Test {
 protected:
  CodeManagerTest() {
    engine::setCurrentPrefs(&prefs);
    // Noon of the same day as `kToday`, so the manager's own reading of the date agrees with the
    // store tests.
    engine::device().setClock([] { return engine::Device::toTicks(2026, 12, 26, 12, 0); });
    store = std::make_shared<shell::CloudStore>(dir.file());
    EXPECT_TRUE(store->open());
    mgr = std::make_unique<shell::CodeApplyMgr>(store);
    mgr->StatusRedeem = [this](bool ok) { statuses.push_back(ok); };
  }
  ~CodeManagerTest() override {
    // The manager goes first, while the clock and the preferences it works with are still
    // installed. Its callback also writes to `statuses` in this fixture.
    mgr.reset();
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  /// Frames of the main loop until the outcome is reported.
  void reportOutcome() {
    // Waits for the worker, then runs the main-loop half once; without the join, the outcome might
    // not be ready for that single call.
    mgr->join();
    mgr->verifyApplyCode();
  }

  CloudDir dir;
  engine::PreferenceStore prefs;
  std::shared_ptr<shell::CloudStore> store;
  std::unique_ptr<shell::CodeApplyMgr> mgr;
  std::vector<bool> statuses;
};

// The time between `join` and `verifyApplyCode` is the point of interest: the store already shows
// 2 uses left, but the coins are still 120. The main loop then adds 50 to reach 170 and keeps the
// earlier 120 in "coinsAux".
TEST_F(CodeManagerTest, CoinsAreGrantedOnceOnTheMainLoopAfterTheUseIsTaken) {
  engine::World world;
  sound_test::RecordingSounds& sounds = sound_test::RecordingSounds::install(world);
  ASSERT_TRUE(store->addCode({"GIFT50", "", "coins", "50", "3"}));
  prefs.setInt("coins", 120);
  EXPECT_FALSE(mgr->aplicarCodigoStr("GIFT50"));  // no user id yet
  mgr->init();
  ASSERT_TRUE(mgr->aplicarCodigoStr("GIFT50"));
  EXPECT_FALSE(mgr->aplicarCodigoStr("GIFT50"));  // one at a time
  mgr->join();
  EXPECT_EQ(prefs.getInt("coins"), 120);  // the worker never grants
  EXPECT_EQ(countOf(*store, "GIFT50"), "2");
  mgr->verifyApplyCode();
  EXPECT_EQ(prefs.getInt("coins"), 170);
  EXPECT_EQ(prefs.getInt("coinsAux"), 120);
  EXPECT_EQ(statuses, std::vector<bool>{true});
  EXPECT_EQ(mgr->lastMessage(), "Agregaron 50 monedas");
  EXPECT_EQ(store->users("GIFT50"), std::vector<std::string>{mgr->idUserCloud});
  EXPECT_EQ(sounds.calls, std::vector<std::string>{"coins@0.25"}) << "the home's coin sound";

  mgr->verifyApplyCode();  // the outcome is reported once
  // A true result means that the request was accepted, not that the code was valid. This one is
  // refused afterwards by the store, so the coins and the sound count stay as they were.
  ASSERT_TRUE(mgr->aplicarCodigoStr("GIFT50"));
  reportOutcome();
  EXPECT_EQ(prefs.getInt("coins"), 170);
  EXPECT_EQ(statuses, (std::vector<bool>{true, false}));
  EXPECT_EQ(mgr->lastMessage(), "El código ya fue utilizado");
  EXPECT_EQ(sounds.calls.size(), 1u);
}

TEST_F(CodeManagerTest, NothingOfARequestCarriesOverToTheNext) {
  ASSERT_TRUE(store->addCode({"COINS", "", "coins", "40", "5"}));
  // Written raw to leave both item and value NULL.
  putRaw(dir.file(), "BARE", nullptr, nullptr, nullptr, "5");  // no item, no value
  ASSERT_TRUE(store->addCode({"HAT", "", "hat", "1", "5"}));
  mgr->init();
  ASSERT_TRUE(mgr->aplicarCodigoStr("COINS"));
  reportOutcome();
  ASSERT_EQ(prefs.getInt("coins"), 40);
  // "COINS" came first on purpose: an item or value left over from it would raise the 40 coins to
  // 80 here.
  for (const char* code : {"BARE", "HAT"}) {
    ASSERT_TRUE(mgr->aplicarCodigoStr(code));
    reportOutcome();
    EXPECT_EQ(prefs.getInt("coins"), 40) << code;
  }
  EXPECT_EQ(statuses, (std::vector<bool>{true, true, true}));  // consumed, nothing granted
  EXPECT_EQ(countOf(*store, "HAT"), "4");
}

TEST_F(CodeManagerTest, AFaultOrABadRecordEndsTheRequestAndFreesTheWindow) {
  // The date cannot be read, so the request ends as a failure. `inProcess` must go back to false,
  // or no later request would be accepted.
  putRaw(dir.file(), "ODD", "someday", "coins", "10", "1");
  mgr->init();
  ASSERT_TRUE(mgr->aplicarCodigoStr("ODD"));
  reportOutcome();
  EXPECT_FALSE(mgr->inProcess());
  EXPECT_EQ(statuses, std::vector<bool>{false});

  // Replaces the database by a folder of the same name, so the failure comes from reading the
  // store and not from the code's record.
  fs::remove(dir.file());
  fs::create_directories(dir.file());  // the store's file is now a folder: it cannot be read
  ASSERT_TRUE(mgr->aplicarCodigoStr("ODD"));
  reportOutcome();
  EXPECT_FALSE(mgr->inProcess());
  EXPECT_EQ(statuses, (std::vector<bool>{false, false}));
  EXPECT_EQ(mgr->lastMessage(), "No se pudieron leer los codigos");
  EXPECT_EQ(prefs.getInt("coins"), 0);
}

TEST_F(CodeManagerTest, TheUserIdIsKeptForTheInstallation) {
  mgr->init();
  const std::string id = mgr->idUserCloud;
  EXPECT_EQ(id.size(), 32u);
  EXPECT_TRUE(shell::validKey(id));
  // A second manager shares the store and the preferences, so it must pick up the id that the
  // first one created.
  shell::CodeApplyMgr again(store);
  again.init();
  EXPECT_EQ(again.idUserCloud, id);
}

/// Frames of the main loop until nothing is left to look up or mark done.
void settle(shell::CodeApplyMgr& mgr) {
  // The limit makes a manager that never settles fail the test instead of hanging it: 100000
  // frames with 100 microseconds of sleep are at least 10 seconds.
  for (int frame = 0; frame < 100000 && !mgr.settled(); ++frame) {
    mgr.verifyApplyCode();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  // A fatal assertion in a helper returns from the helper alone; the calling test carries on with
  // its own checks.
  ASSERT_TRUE(mgr.settled());
}

TEST_F(CodeManagerTest, AGrantIsMarkedDoneOnceTheCoinsAreStored) {
  ASSERT_TRUE(store->addCode({"GIFT50", "", "coins", "50", "3"}));
  mgr->init();
  // Lets the lookup of owed grants from `init` finish first, so it cannot mix with the request
  // below.
  settle(*mgr);
  ASSERT_TRUE(mgr->aplicarCodigoStr("GIFT50"));
  mgr->join();
  EXPECT_EQ(store->pendingGrants(mgr->idUserCloud), (std::vector<shell::PendingGrant>{{"GIFT50", "coins", 50}}))
      << "the use and the owed reward are one transaction";
  mgr->verifyApplyCode();
  EXPECT_EQ(prefs.getInt("coins"), 50);
  // Granting the coins does not end the work: further frames are needed until the owed record is
  // gone from the store and the preference key is cleared.
  settle(*mgr);
  EXPECT_TRUE(store->pendingGrants(mgr->idUserCloud).empty());
  EXPECT_FALSE(prefs.hasKey(shell::CodeApplyMgr::kGrantedKey));
}

// Where a run can stop after a use was taken: before the grant, after the grant
// but before its record was marked done, or after that but before the
// preference of the grant was cleared. Each next start leaves the coins
// granted exactly once and nothing owed.
struct StopCase {
  std::string name;
  bool owedRecord;
  bool grantRecorded;
  int coinsAtStop;
};

class RunStoppedAfterAUse : public CodeManagerTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RunStoppedAfterAUse, TheNextStartGrantsTheCoinsOnce) {
  const StopCase& c = GetParam();
  ASSERT_TRUE(store->addCode({"GIFT50", "", "coins", "50", "3"}));
  // Stored before any manager exists, so `init` adopts this id and finds the grants owed to the
  // same user who redeems below.
  prefs.setString("cloudUserId", "player1");
  prefs.setInt("coins", c.coinsAtStop);
  // Redeeming directly on the store leaves the state of a run that stopped right after the worker:
  // a use taken and a reward owed.
  ASSERT_EQ(store->redeem("GIFT50", "player1", kToday).outcome, Outcome::Valid);
  if (!c.owedRecord) {
    // Removes the owed record, as a run does after storing the coins.
    ASSERT_TRUE(store->finishGrant("GIFT50", "player1"));
  }
  if (c.grantRecorded) prefs.setString(shell::CodeApplyMgr::kGrantedKey, "GIFT50");
  // The second start must find nothing left to do; granting again would give 200 instead of 150.
  for (int start = 0; start < 2; ++start) {
    shell::CodeApplyMgr next(store);
    next.init();
    settle(next);
    EXPECT_EQ(prefs.getInt("coins"), 150) << "start " << start;
    EXPECT_TRUE(store->pendingGrants("player1").empty());
    EXPECT_FALSE(prefs.hasKey(shell::CodeApplyMgr::kGrantedKey));
  }
}

// In the first row no grant is recorded, so the next start adds 50 to 100. In the other two the
// preference says that the coins were already given, so the total stays at 150 and only the
// leftover records are cleared.
INSTANTIATE_TEST_SUITE_P(Stops, RunStoppedAfterAUse,
                         ::testing::Values(StopCase{"BeforeTheGrant", true, false, 100},
                                           StopCase{"BeforeTheRecordWasDone", true, true, 150},
                                           StopCase{"BeforeThePreferenceWasCleared", false, true, 150}),
                         [](const auto& info) { return info.param.name; });

// An empty `date` means that the text must be rejected.
struct DateCase {
  const char* text;
  std::optional<shell::Date> date;
};

TEST(GiftCodes, DatesAreReadAsYearMonthDay) {
  // Month and day may have one digit or two, and slashes or dashes separate them. Rejected are 29
  // February outside a leap year, the year in last place, two or four parts, an empty text and a
  // space inside.
  const std::vector<DateCase> cases = {
      {"2026/12/26", shell::Date{2026, 12, 26}}, {"2026/1/5", shell::Date{2026, 1, 5}},
      {"2026-01-05", shell::Date{2026, 1, 5}},   {"2024/2/29", shell::Date{2024, 2, 29}},
      {"2023/2/29", std::nullopt},               {"5/1/2026", std::nullopt},
      {"2026/1", std::nullopt},                  {"2026/1/5/7", std::nullopt},
      {"", std::nullopt},                        {"2026/ 1/5", std::nullopt}};
  for (const DateCase& c : cases) EXPECT_EQ(shell::parseDate(c.text), c.date) << c.text;
}

}  // namespace
