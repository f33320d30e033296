// The source folders keep the layering table: no include points against the
// build order unless the table names it as an exception with its reason, and
// the table itself keeps its order and names no exception nothing needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "layering/layering_rules.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// Holds the source tree to the LAYERING table and holds the table parser and judge to their own
// rules. The tree tests parse the shipped table afresh, walk the folders it lists and look at what
// the judge collected: violations in one test, unused exceptions in another. The remaining tests
// feed short literal tables to the same parse and judge functions, so a broken rule shows up apart
// from a broken tree. The root is the parent of CORVALIN_TESTS_DIR, so that path has to end
// without a slash.
fs::path root() { return fs::path(CORVALIN_TESTS_DIR).parent_path(); }

// Binary mode keeps the bytes as they are; a carriage return left at a line's end is cut later by
// trim. A file that cannot be opened comes back as empty text, the same as an empty file.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

// EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. With no
// table on disk the failure is recorded and an empty table comes back.
layering::Table shippedTable() {
  const fs::path file = root() / "LAYERING";
  EXPECT_TRUE(fs::exists(file)) << file;
  return layering::parse(readFile(file));
}

/// Every source file of the listed folders, judged against the table.
layering::Verdicts judgeTree(const layering::Table& t) {
  layering::Verdicts v;
  for (const std::string& folder : t.order) {
    const fs::path dir = root() / folder;
    // A table may list a folder that is not on disk; the iterator below would throw on it.
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      // The generic form has forward slashes on every platform. The judge cuts the folder at the
      // first "/" and compares whole paths with the exceptions, so backslashes would match
      // nothing. Verdicts pile up in v across the files.
      layering::judge(t, fs::relative(entry.path(), root()).generic_string(), readFile(entry.path()), v);
    }
  }
  return v;
}

TEST(Layering, TheTableIsWellFormedAndInBuildOrder) {
  const layering::Table t = shippedTable();
  EXPECT_TRUE(t.problems.empty()) << "LAYERING:\n" << joined(t.problems);
  const std::vector<std::string> buildOrder = {"engine", "tables",  "level", "hud",   "obstacles",
                                               "powerups", "tower_characters", "shell", "economy", "home",
                                               "story",  "tutorial", "app"};
  // Listed folders that buildOrder does not name are dropped before comparing, so "tests" or
  // "bench" may stand anywhere. A missing, swapped or repeated name from buildOrder still breaks
  // the equality.
  std::vector<std::string> ordered;
  for (const std::string& f : t.order)
    if (std::find(buildOrder.begin(), buildOrder.end(), f) != buildOrder.end()) ordered.push_back(f);
  EXPECT_EQ(ordered, buildOrder);
  for (const char* all : {"app", "tests", "bench", "fuzz"}) EXPECT_TRUE(t.everything.count(all)) << all;
}

TEST(Layering, EveryIncludeKeepsTheTable) {
  const layering::Table t = shippedTable();
  const layering::Verdicts v = judgeTree(t);
  EXPECT_TRUE(v.violations.empty()) << "includes against LAYERING (move the code, or declare an interface in the "
                                       "earlier folder that the later one implements):\n"
                                    << joined(v.violations);
}

// An exception is known by its table line, which is unique because a line holds at most one. The
// judge asks for exceptions only when the order refuses an include, and takes the first that
// matches. So an exception the order already covers, or one shadowed by an earlier line, counts as
// stale too.
TEST(Layering, EveryExceptionIsStillNeeded) {
  const layering::Table t = shippedTable();
  const layering::Verdicts v = judgeTree(t);
  std::vector<std::string> stale;
  for (const layering::Exception& e : t.exceptions)
    if (!v.usedExceptions.count(e.line))
      stale.push_back("LAYERING:" + std::to_string(e.line) + ": " + e.from + " -> " + e.header);
  EXPECT_TRUE(stale.empty()) << "exceptions no include needs (remove them):\n" << joined(stale);
}

// --- the judge on a small table ------------------------------------------------------

constexpr const char* kSmallTable = R"(# build order
base:
mid: base
top: base mid   # comment after a rule
all: *
mid -> top/service.h   # the mid folder calls a top service
base/one.cpp -> mid/thing.h   # one file only
)";

struct IncludeCase {
  const char* name;
  const char* file;
  const char* line;
  bool allowed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IncludeCase; otherwise a failing case prints as raw bytes.
void PrintTo(const IncludeCase& c, std::ostream* os) { *os << c.file << ": " << c.line; }

class LayeringJudge : public testing::TestWithParam<IncludeCase> {};

TEST_P(LayeringJudge, JudgesOneIncludeLine) {
  const IncludeCase& c = GetParam();
  const layering::Table t = layering::parse(kSmallTable);
  ASSERT_TRUE(t.problems.empty()) << joined(t.problems);
  layering::Verdicts v;
  layering::judge(t, c.file, std::string("// first line\n") + c.line + "\n", v);
  if (c.allowed) {
    EXPECT_TRUE(v.violations.empty()) << joined(v.violations);
  } else {
    ASSERT_EQ(v.violations.size(), 1u);
    EXPECT_EQ(v.violations[0], std::string(c.file) + ":2: " + layering::trim(c.line));
  }
}

// The last three cases pass because they are not judged at all: "gtest" is no listed folder, and
// the pattern wants a quote after the directive and nothing but blanks before it. "mid/x/a.cpp"
// shows that a nested file belongs to its top folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayeringJudge,
    testing::Values(IncludeCase{"OwnFolder", "mid/a.cpp", R"(#include "mid/b.h")", true},
                    IncludeCase{"EarlierFolder", "top/a.cpp", R"(#include "base/b.h")", true},
                    IncludeCase{"LaterFolder", "base/a.h", R"(#include "mid/b.h")", false},
                    IncludeCase{"SpacedDirective", "base/a.h", R"(  #  include  "top/b.h")", false},
                    IncludeCase{"StarFolder", "all/a.cpp", R"(#include "top/b.h")", true},
                    IncludeCase{"FolderException", "mid/x/a.cpp", R"(#include "top/service.h")", true},
                    IncludeCase{"OtherHeaderOfExceptedFolder", "mid/a.cpp", R"(#include "top/other.h")", false},
                    IncludeCase{"FileException", "base/one.cpp", R"(#include "mid/thing.h")", true},
                    IncludeCase{"FileExceptionIsThatFileOnly", "base/two.cpp", R"(#include "mid/thing.h")", false},
                    IncludeCase{"UnlistedFolder", "base/a.cpp", R"(#include "gtest/gtest.h")", true},
                    IncludeCase{"SystemHeader", "base/a.cpp", R"(#include <top/b.h>)", true},
                    IncludeCase{"CommentedOut", "base/a.cpp", R"(// #include "top/b.h")", true}),
    [](const testing::TestParamInfo<IncludeCase>& i) { return std::string(i.param.name); });

TEST(LayeringTable, RejectsMalformedTables) {
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"base:\nmid: base\nmid -> base/x.h\n", "line 3: the exception mid -> base/x.h gives no reason"},
      {"base: mid\nmid:\n", "line 1: base may include mid, which is not listed above it"},
      {"base:\nbase:\n", "line 2: base is listed twice"},
      {"base:\nmid: base\nbase -> nowhere/x.h   # why\n",
       "line 3: the exception base -> nowhere/x.h names an unlisted folder"},
      {"base\n", "line 1: neither `folder: ...` nor an exception"},
  };
  for (const auto& c : cases) {
    const layering::Table t = layering::parse(c.text);
    // Exactly one problem per table: a mistake must not set off follow-up reports. A bad name in a
    // rule, for instance, still leaves its folder listed for the lines after it.
    ASSERT_EQ(t.problems.size(), 1u) << c.text << joined(t.problems);
    EXPECT_EQ(t.problems[0], c.problem);
  }
}

TEST(LayeringTable, CountsWhichExceptionsWereUsed) {
  const layering::Table t = layering::parse(kSmallTable);
  layering::Verdicts v;
  layering::judge(t, "mid/a.cpp", "#include \"top/service.h\"\n#include \"top/service.h\"\n", v);
  EXPECT_TRUE(v.violations.empty());
  EXPECT_EQ(v.usedExceptions, std::set<int>{6});
}

}  // namespace
