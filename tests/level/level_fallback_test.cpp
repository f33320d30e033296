// Levels without a template of their own: which levels can be built, and a
// level playing its fallback parameters until the next template is read.
// Levels 1 to 50 of the tap type have fallback parameters, of which only
// level 4's set goals; the shipped levels have templates too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "level/fixture_assets.h"
#include "level/game_control.h"
#include "level/level_data.h"

namespace {

using Type = GameControl::gamplayType;

// A copy of the fixtures a test may change, removed when the test ends.
struct CopiedFixtures {
  std::filesystem::path root;
  explicit CopiedFixtures(const std::string& name)
      : root(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root);
    std::filesystem::copy(std::filesystem::path(CORVALIN_TESTS_DIR) / "level/fixtures", root,
                          std::filesystem::copy_options::recursive);
  }
  CopiedFixtures(const CopiedFixtures&) = delete;
  CopiedFixtures& operator=(const CopiedFixtures&) = delete;
  ~CopiedFixtures() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

class FallbackTest : public ::testing::Test {
 protected:
  FallbackTest() {
    testing_level::registerFixtureAssets();
    engine::setCurrentPrefs(&store);
    engine::device().setSystemLanguage(engine::SystemLanguage::English);
    engine::GameObject& obj = world.createObject("GameControl");
    gc = &obj.addComponent<GameControl>();
    db = &obj.addComponent<DataBase>();
    gc->dataBase = db;
  }
  ~FallbackTest() override {
    engine::resources().setRoot(shipped);
    engine::setCurrentPrefs(nullptr);
  }
  int data(const char* key) const { return templateInt(db->getDataForLevelDefend(key)); }
  /// Only the fixture's templates are seen: the shipped levels all have one.
  void onlyFixtures() { engine::resources().setRoot(std::filesystem::path(CORVALIN_TESTS_DIR) / "level/fixtures"); }

  const std::filesystem::path shipped = engine::resources().root();
  engine::PreferenceStore store;
  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
};

TEST_F(FallbackTest, ALevelIsBuiltFromATemplateThatReadsOrFallbackParametersWithAGoal) {
  struct Case {
    int level;
    Type type;
    bool built;
  };
  engine::resources().addText("TowerTemplates/td1 - 4077", "x,y\n");
  for (const Case& c : {Case{7, Type::Defend, true}, Case{31, Type::Defend, true}, Case{50, Type::Defend, true},
                        Case{4091, Type::Defend, false}, Case{0, Type::Defend, false}, Case{-3, Type::Defend, false},
                        Case{10000, Type::Defend, true}, Case{999, Type::Defend, false},
                        Case{4077, Type::Defend, false},  // its file does not read
                        Case{69, Type::Conquer, true}, Case{3, Type::Conquer, false},  // no swipe fallback
                        Case{60, Type::Conquer, false}}) {
    EXPECT_EQ(db->canBuildLevel(c.level, c.type == Type::Conquer), c.built) << "level " << c.level;
  }
  onlyFixtures();
  EXPECT_TRUE(db->canBuildLevel(4, false)) << "its fallback parameters set goals";
  EXPECT_FALSE(db->canBuildLevel(31, false)) << "its fallback parameters set none";
  EXPECT_TRUE(db->templateExists(7, false));
  EXPECT_FALSE(db->templateExists(31, false));
}

TEST_F(FallbackTest, FallbackLevelReadsTheTableTheConstantsAndEmptyCells) {
  gc->level = 7;
  ASSERT_TRUE(db->readTowerTemplate());  // a grid of another level is there
  gc->level = 4;
  gc->arcadeMode = 2;
  ASSERT_TRUE(db->useFallbackLevel(4));
  EXPECT_EQ(db->fallbackLevel, 4);
  EXPECT_EQ(db->levelSource, "fallback 4");
  EXPECT_EQ(gc->arcadeMode, 0);
  struct Case {
    const char* key;
    int value;
  };
  const std::vector<Case> cases = {
      {"moves", 30}, {"avalibleMaterials", 5}, {"minimunNumBlockSelection", 3}, {"c1", 7}, {"c2", 22},
      {"c4", -1},    {"bubbles", 15},          {"ren", 8},                      {"col", 24},  // the tower's own size
      {"arcade", 0}, {"star1", -1},            {"prisoners", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(data(c.key), c.value) << c.key;
  EXPECT_EQ(db->getTemplateMetaData("prisoners"), -1);
  EXPECT_EQ(db->getInitialConditionForLevelDefend("bubbles"), 15);
  db->loadWinConditions();
  EXPECT_EQ(db->mapWinConditions()[0].value, 7);
}

// Level 7's grid has tower cells and spawner columns: none of it is built.
TEST_F(FallbackTest, AFallbackLevelBuildsNothingOfTheGridReadBefore) {
  gc->level = 7;
  ASSERT_TRUE(db->readTowerTemplate());
  db->loadSpawners(24);
  ASSERT_TRUE(db->charSpawners);
  ASSERT_TRUE(db->validRowTemplate(3, 9));
  ASSERT_TRUE(db->useFallbackLevel(4));
  db->loadSpawners(24);
  EXPECT_FALSE(db->charSpawners);
  for (int row = 0; row < 9; ++row) {
    EXPECT_FALSE(db->validRowTemplate(row, 9)) << row;
    for (int col = 0; col < 24; ++col) EXPECT_EQ(db->getGridData(row, col, 9), 0);
  }
}

TEST_F(FallbackTest, TheNextTemplateOrGoalPreviewEndsTheFallback) {
  ASSERT_TRUE(db->useFallbackLevel(4));
  EXPECT_EQ(data("moves"), 30);
  gc->level = 7;
  ASSERT_TRUE(db->readTowerTemplate());
  EXPECT_EQ(db->fallbackLevel, 0);
  EXPECT_EQ(data("moves"), 25);

  // At home the next level's start window shows that level's goals.
  ASSERT_TRUE(db->useFallbackLevel(4));
  GoalSlots slots{};
  ASSERT_TRUE(db->readConditionsForLevel(7, &slots));
  EXPECT_EQ(db->fallbackLevel, 0);
  EXPECT_EQ(slots[0], (GoalSlot{8, 20})) << "level 7's yellow goal, not level 4's";
}

TEST_F(FallbackTest, ALevelWithoutFallbackParametersOrGoalsInThemIsRefusedWithALogLine) {
  for (int level : {0, 4091, 777}) {
    engine::LogCapture log;
    EXPECT_FALSE(db->useFallbackLevel(level));
    EXPECT_EQ(db->fallbackLevel, 0);
    EXPECT_TRUE(log.contains("level " + std::to_string(level) + " has no template and no fallback parameters"));
  }
  for (int level : {1, 31, 50}) {
    engine::LogCapture log;
    EXPECT_FALSE(db->useFallbackLevel(level));
    EXPECT_EQ(db->fallbackLevel, 0);
    EXPECT_TRUE(log.contains("level " + std::to_string(level) + " has no template, and its fallback parameters set no goal"));
  }
  gc->typeGameplay = Type::Conquer;
  engine::LogCapture log;
  EXPECT_FALSE(db->useFallbackLevel(4)) << "no swipe level has fallback parameters";
  EXPECT_TRUE(log.contains("level 4 has no template and no fallback parameters"));
}

TEST_F(FallbackTest, TheLevelStartPlaysTheTemplateElseTheFallbackElseNothing) {
  gc->level = 7;
  EXPECT_TRUE(gc->prepareLevelData());
  EXPECT_EQ(db->fallbackLevel, 0);
  EXPECT_EQ(db->levelSource, "TowerTemplates/td1 - 7");
  EXPECT_EQ(data("moves"), 25);
  onlyFixtures();
  gc->level = 4;
  engine::LogCapture log;
  EXPECT_TRUE(gc->prepareLevelData());
  EXPECT_EQ(db->fallbackLevel, 4);
  EXPECT_FALSE(log.contains("[warning]")) << "a level without a template is expected, not a fault";
  for (int level : {42, 4092}) {
    gc->level = level;
    EXPECT_FALSE(gc->prepareLevelData()) << level;
    EXPECT_EQ(db->levelSource, "") << "nothing plays";
  }
}

// A template the reader refuses is not built from: its fallback parameters are.
TEST_F(FallbackTest, ARefusedTemplatePlaysTheFallbackParametersOrNothing) {
  // Written as files in a copy of the fixtures: a registered text would outlive this
  // test and refuse level 4 to every test after it in the same program.
  const CopiedFixtures fixtures("corvalin-refused-templates");
  const std::filesystem::path& root = fixtures.root;
  for (int level : {4, 45, 4077})
    std::ofstream(root / "TowerTemplates" / ("td1 - " + std::to_string(level) + ".csv")) << "x,y\n";
  engine::resources().setRoot(root);
  gc->level = 4;
  EXPECT_FALSE(db->hasOwnTemplate(4, false));
  EXPECT_TRUE(gc->prepareLevelData());
  EXPECT_EQ(db->fallbackLevel, 4);
  EXPECT_EQ(data("moves"), 30);
  for (int level : {45, 4077}) {
    gc->level = level;
    EXPECT_FALSE(db->canBuildLevel(level, false)) << level;
    EXPECT_FALSE(gc->prepareLevelData()) << level;
  }
}

// The tap table takes what `overrideData` stores; the swipe table has no entry for it.
TEST_F(FallbackTest, OverrideDataStoresTheGridsLastColumnInTheLevelsEntry) {
  gc->level = 7;
  ASSERT_TRUE(db->readTowerTemplate());
  ASSERT_EQ(db->towerTemplateGrid.cols, 30);
  db->overrideData();
  EXPECT_EQ(db->levelsDefendData[6].ren, 29);
  EXPECT_EQ(db->levelsDefendData[5].ren, tables::levelsDefendData()[5].ren) << "another level's entry";
  gc->typeGameplay = Type::Conquer;
  engine::LogCapture log;
  db->overrideData();
  EXPECT_TRUE(log.contains("level 7 has no swipe fallback entry"));
  EXPECT_FALSE(db->levelsConquerData[6]);
}

// Each load reads the level's file as it is then: the same file twice gives the
// same level, a file changed between loads gives the new values, and a file
// broken between loads is refused with its line and read again once mended.
TEST_F(FallbackTest, EachLoadReadsTheTemplateAsItIsThen) {
  const CopiedFixtures fixtures("corvalin-changed-templates");
  const std::filesystem::path& root = fixtures.root;
  engine::resources().setRoot(root);
  // A level of its own: the fixture's registered texts win over files.
  const std::filesystem::path file = root / "TowerTemplates" / "td1 - 4093.csv";
  std::string shipped;
  {
    std::ifstream in(root / "TowerTemplates" / "td1 - 7.csv", std::ios::binary);
    shipped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::ofstream(file, std::ios::binary) << shipped;
  std::string fewerMoves = shipped;
  const std::size_t moves = fewerMoves.find(",25,");
  ASSERT_NE(moves, std::string::npos);
  fewerMoves.replace(moves, 4, ",12,");

  // A good level outside the assets folder, for a link that leads out of it.
  const std::filesystem::path outside = root.string() + "-outside.csv";
  std::ofstream(outside, std::ios::binary) << shipped;
  struct RemoveOutside {
    std::filesystem::path file;
    ~RemoveOutside() {
      std::error_code ec;
      std::filesystem::remove(file, ec);
    }
  } removeOutside{outside};

  struct Step {
    const char* what;
    std::string text;  // written before the load; empty: the file as it is
    bool linkOut;      // the file replaced by a link to the level outside
    bool built;
    int moves;
    const char* line;  // what the log says, when it must
  };
  const Step steps[] = {
      {"first load", "", false, true, 25, nullptr},
      {"the same file again", "", false, true, 25, nullptr},
      {"changed between loads", fewerMoves, false, true, 12, nullptr},
      {"broken between loads", "x,y\n", false, false, 0, "\"TowerTemplates/td1 - 4093\""},
      {"mended again", shipped, false, true, 25, nullptr},
      {"a link out of the folder between loads", "", true, false, 0, "leads outside the assets folder"},
      {"mended after the link", shipped, false, true, 25, nullptr},
  };
  gc->level = 4093;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.linkOut || !s.text.empty()) std::filesystem::remove(file);
    if (s.linkOut) std::filesystem::create_symlink(outside, file);
    if (!s.text.empty()) std::ofstream(file, std::ios::binary | std::ios::trunc) << s.text;
    world.tick(1.f / 60.f);  // a load comes in a later frame than the one before
    engine::LogCapture log;
    EXPECT_EQ(gc->gameplayOfLevel(4093), Type::Defend);
    EXPECT_EQ(db->canBuildLevel(4093, false), s.built);
    EXPECT_EQ(gc->prepareLevelData(), s.built);
    if (s.built) {
      EXPECT_EQ(db->levelSource, "TowerTemplates/td1 - 4093");
      EXPECT_EQ(data("moves"), s.moves);
    }
    if (s.line) {
      EXPECT_TRUE(log.contains(s.line)) << "the refused file is named";
    }
  }
  // The broken file was only read, never rewritten: what is there is the mended text.
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), shipped);
}

}  // namespace
