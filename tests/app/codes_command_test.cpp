// `corvalin codes`: what `list` prints of stored fields and how it ends on a
// store it cannot read.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "app/codes_command.h"
#include "shell/services/cloud_store.h"

namespace {

namespace fs = std::filesystem;

// Runs the codes command in process and checks its exit code and its two text streams against a
// SQLite file in a scratch folder. Nothing passes from one codes() call to the next but that file.
// The tests also open it directly, before a call to plant a state and after one to see what is
// left.
struct Outcome {
  int code = -1;
  std::string out, err;
};

Outcome codes(const std::vector<std::string>& args) {
  CLI::App app;
  app::CodesCommand command;
  command.attach(app, "");
  // CLI11 reads a vector of arguments from its back, so they go in last first with the
  // subcommand's name at the end: {"--cloud-db", f, "list"} becomes {"list", f, "--cloud-db",
  // "codes"}. A parse error throws out of this helper instead of becoming an Outcome.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  reversed.push_back("codes");
  app.parse(reversed);
  std::ostringstream out, err;
  Outcome r;
  r.code = command.run(out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

class CodesCommandTest : public ::testing::Test {
 protected:
  CodesCommandTest() {
    dir = fs::temp_directory_path() /
          ("corvalin-codes-command-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~CodesCommandTest() override { fs::remove_all(dir); }
  std::string file() const { return (dir / "cloud.sqlite").string(); }
  fs::path dir;
};

TEST(PrintableField, ControlBytesAndBrokenCharactersAreEscaped) {
  struct Case {
    std::string stored, shown;
  };
  // A backslash is doubled so that stored text spelling out \x1B cannot pass for an escaped byte.
  // C3 B1 is a whole printable character and stays; C2 9B is whole but a control, and E2 82 lacks
  // its third byte, so both are spelled out.
  for (const Case& c : std::vector<Case>{{"SPRING50", "SPRING50"},
                                         {"a\x1b[2Jb", "a\\x1B[2Jb"},
                                         {"tab\there", "tab\\x09here"},
                                         {"back\\slash", "back\\\\slash"},
                                         {"\xC3\xB1o", "\xC3\xB1o"},
                                         {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},  // a C1 escape
                                         {"cut\xE2\x82", "cut\\xE2\\x82"}}) {
    EXPECT_EQ(app::printableField(c.stored), c.shown) << c.shown;
  }
}

TEST_F(CodesCommandTest, ListShowsStoredFieldsWithoutTheirControlBytes) {
  ASSERT_EQ(codes({"--cloud-db", file(), "add", "GIFT", "--value", "5", "--count", "2"}).code, 0);
  {
    // The inner block closes this connection before the command opens the file.
    SQLite::Database db(file(), SQLite::OPEN_READWRITE);
    db.exec("UPDATE codes SET item = 'coins' || char(27) || '[31m' WHERE code = 'GIFT'");
  }
  const Outcome r = codes({"--cloud-db", file(), "list"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "GIFT\tcoins\\x1B[31m\t5\tuses left 2\tuntil -\tapplied by 0\n");
}

TEST_F(CodesCommandTest, AStoreWithTheWrongColumnsIsReportedAndLeftAlone) {
  {
    SQLite::Database db(file(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE codes (name TEXT, amount INTEGER); INSERT INTO codes VALUES ('x', 1)");
  }
  const Outcome r = codes({"--cloud-db", file(), "list"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("cannot be used"), std::string::npos) << r.err;
  // Opened read-only so the check itself adds nothing. The planted table has no key and so no
  // index, which leaves one row in sqlite_master.
  SQLite::Database db(file(), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT name FROM codes").getString(), "x");
  EXPECT_EQ(db.execAndGet("SELECT count(*) FROM sqlite_master").getInt(), 1) << "nothing was added to the file";
}

}  // namespace
