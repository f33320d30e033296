// Levels without a template of their own: which levels can be built, and a
// level playing its fallback parameters until the next template is read.
// Levels 1 to 50 have fallback parameters; the shipped ones have templates too.
#include <gtest/gtest.h>

#include <filesystem>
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

class FallbackTest : public ::testing::Test {
 protected:
  FallbackTest() {
    testing_level::registerFixtureAssets();
    engine::setCurrentPrefs(&store);
    engine::device().setSystemLanguage(engine::SystemLanguage::English);
    engine::GameObject& obj = world.createObject("GameControl");
    gc = &obj.addComponent<GameControl>();
    db = &obj.addComponent<DataBase>();
  }
  ~FallbackTest() override { engine::setCurrentPrefs(nullptr); }
  int data(const char* key) const { return templateInt(db->getDataForLevelDefend(key)); }

  engine::PreferenceStore store;
  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
};

TEST_F(FallbackTest, ALevelIsBuiltFromItsTemplateOrItsFallbackParameters) {
  struct Case {
    int level;
    Type type;
    bool built;
  };
  for (const Case& c : {Case{7, Type::Defend, true}, Case{31, Type::Defend, true}, Case{50, Type::Defend, true},
                        Case{4091, Type::Defend, false}, Case{0, Type::Defend, false}, Case{-3, Type::Defend, false},
                        Case{10000, Type::Defend, true}, Case{999, Type::Defend, false},
                        Case{3, Type::Conquer, true}, Case{60, Type::Conquer, false}}) {
    EXPECT_EQ(db->canBuildLevel(c.level, c.type == Type::Conquer), c.built) << "level " << c.level;
  }
}

TEST_F(FallbackTest, FallbackLevelReadsTheTableTheConstantsAndEmptyCells) {
  gc->level = 7;
  ASSERT_TRUE(db->readTowerTemplate());  // a grid of another level is there
  gc->level = 4;
  gc->arcadeMode = 2;
  ASSERT_TRUE(db->useFallbackLevel(4));
  EXPECT_EQ(db->fallbackLevel, 4);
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

TEST_F(FallbackTest, TheNextTemplateEndsTheFallback) {
  ASSERT_TRUE(db->useFallbackLevel(31));
  EXPECT_EQ(data("moves"), 30);
  gc->level = 7;
  ASSERT_TRUE(db->readTowerTemplate());
  EXPECT_EQ(db->fallbackLevel, 0);
  EXPECT_EQ(data("moves"), 25);
}

TEST_F(FallbackTest, ALevelWithoutFallbackParametersIsRefusedWithALogLine) {
  for (int level : {0, 4091, 777}) {
    engine::LogCapture log;
    EXPECT_FALSE(db->useFallbackLevel(level));
    EXPECT_EQ(db->fallbackLevel, 0);
    EXPECT_TRUE(log.contains("level " + std::to_string(level) + " has no template and no fallback parameters"));
  }
}

TEST_F(FallbackTest, TheLevelStartPlaysTheTemplateElseTheFallback) {
  gc->dataBase = db;
  gc->level = 7;
  EXPECT_TRUE(gc->prepareLevelData());
  EXPECT_EQ(db->fallbackLevel, 0);
  EXPECT_EQ(data("moves"), 25);
  // Every shipped level has its template: only the fixture's templates are seen.
  const std::filesystem::path shipped = engine::resources().root();
  engine::resources().setRoot(std::filesystem::path(CORVALIN_TESTS_DIR) / "level/fixtures");
  gc->level = 42;
  engine::LogCapture log;
  EXPECT_TRUE(gc->prepareLevelData());
  EXPECT_EQ(db->fallbackLevel, 42);
  EXPECT_FALSE(log.contains("[warning]")) << "a level without a template is expected, not a fault";
  gc->level = 4092;
  EXPECT_FALSE(gc->prepareLevelData());
  engine::resources().setRoot(shipped);
}

// A template the reader refuses is not built from: its fallback parameters are.
TEST_F(FallbackTest, ARefusedTemplatePlaysTheFallbackParametersOrNothing) {
  gc->dataBase = db;
  for (int level : {45, 4077}) engine::resources().addText("TowerTemplates/td1 - " + std::to_string(level), "x,y\n");
  gc->level = 45;
  EXPECT_TRUE(gc->prepareLevelData());
  EXPECT_TRUE(db->templateRefused);
  EXPECT_EQ(db->fallbackLevel, 45);
  EXPECT_EQ(data("moves"), 30);
  gc->level = 4077;
  EXPECT_TRUE(db->canBuildLevel(4077, false)) << "its template is there until it is read";
  EXPECT_FALSE(gc->prepareLevelData());
}

}  // namespace
