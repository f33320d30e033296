// The controller's life: what a copy reads when it is created, the hand-over
// of later copies, re-binding by object name with references that read absent
// once their scene is gone, the first frame and the Back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ad_mediation.h"
#include "economy/video_ad_manager.h"
#include "engine/input.h"
#include "engine/log.h"
#include "game_control_fixture.h"

namespace {

using gc_test::ControllerFixture;

class LifecycleTest : public ControllerFixture, public ::testing::Test {};

// The store is filled before the scene load because the controller reads it while it is being
// created; later changes would not be seen by these checks.
TEST_F(LifecycleTest, FirstCopyOnAnEmptyStore) {
  // Both flags start at 1, so the zeros expected below prove that creation resets them and not
  // merely that the keys are missing.
  store.setInt("cardVideo", 1);
  store.setInt("giftVideo", 1);
  world->registerTemplate("Prefabs/VideoAdManager", [](engine::GameObject& g) { g.addComponent<VideoAdManager>(); });
  world->registerTemplate("Prefabs/AdMediationEvents", [](engine::GameObject&) {});
  engine::LogCapture log;
  world->scenes().registerScene("First", [](engine::World& w, engine::Scene&) {
    GameControl& gc = controllerObject(w);
    gc.VideoaAdManagerPrefab = w.loadTemplate("Prefabs/VideoAdManager");
    gc.adMediationEventsPrefab = w.loadTemplate("Prefabs/AdMediationEvents");
  });
  world->scenes().loadScene("First");
  GameControl* gc = GameControl::Instance();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->level, 1);
  EXPECT_EQ(gc->maxLevel, 1);
  EXPECT_FALSE(gc->allowDataCollection());
  EXPECT_TRUE(log.contains("No existe DefaultLanguage"));
  EXPECT_EQ(store.getInt("DefaultLanguage", -1), 0);
  EXPECT_EQ(store.getInt("SelectedLanguage", -1), 0);
  EXPECT_EQ(store.getInt("cardVideo"), 0);
  EXPECT_EQ(store.getInt("giftVideo"), 0);
  // The session time is the minute of the day: the fixture's clock stands at 10:30, which gives
  // 630.
  EXPECT_EQ(store.getInt("sesionTime"), 10 * 60 + 30);
  EXPECT_EQ(store.getInt("InternetReachable", -1), 0);
  EXPECT_EQ(gc->timeForWaitGif(), 5);
  EXPECT_EQ(gc->dataBase.get(), gc->gameObject().getComponent<DataBase>());
  // The controller has left the scene it was made in for the one that survives scene changes,
  // which lets one copy serve the whole game.
  EXPECT_EQ(gc->gameObject().scene(), &world->scenes().dontDestroyOnLoadScene());
  EXPECT_EQ(world->find("VideoAdManagerEvents"), nullptr) << "no consent, no advert objects";
  EXPECT_EQ(world->find("AdMediationEvents"), nullptr);
  // One frame is run as well, so a start put off until the first frame would also be caught.
  world->tick(0.1f);
  EXPECT_FALSE(world->service<AdMediation>().clientSideCallbacks()) << "the mediation is not started";
}

// With consent the advert objects are made once, each only where no object of
// its name is there yet, even one the other advert object brought.
class AdvertObjectsTest : public ControllerFixture, public ::testing::TestWithParam<bool> {};

// The second scene brings another controller with the same templates. Counting after both loads
// shows that neither that copy nor the surviving one makes the advert objects again.
TEST_P(AdvertObjectsTest, MadeOnceWithConsentAndOnlyWhereTheirNameIsFree) {
  // A marker local to this test: the number of these components is the number of mediation objects
  // made from the template.
  struct Mediation : engine::Component {};
  const bool bringsVideoName = GetParam();
  store.setInt("allowDataCollection", 1);
  world->registerTemplate("Prefabs/VideoAdManager", [](engine::GameObject& g) { g.addComponent<VideoAdManager>(); });
  world->registerTemplate("Prefabs/AdMediationEvents", [bringsVideoName](engine::GameObject& g) {
    g.addComponent<Mediation>();
    // The child takes the video object's name as soon as the mediation object is built. The video
    // object must therefore find its name taken and not be made, so this case expects 0 managers
    // instead of 1.
    if (bringsVideoName) g.world().createObject("VideoAdManagerEvents", &g);
  });
  for (const char* scene : {"First", "Second"})
    world->scenes().registerScene(scene, [](engine::World& w, engine::Scene&) {
      // The templates are assigned after the component has been added, so the controller can make
      // the advert objects only later in the scene load, not while it is being added.
      GameControl& gc = controllerObject(w);
      gc.VideoaAdManagerPrefab = w.loadTemplate("Prefabs/VideoAdManager");
      gc.adMediationEventsPrefab = w.loadTemplate("Prefabs/AdMediationEvents");
    });
  world->scenes().loadScene("First");
  world->scenes().loadScene("Second");
  ASSERT_NE(GameControl::Instance(), nullptr);
  EXPECT_TRUE(GameControl::Instance()->allowDataCollection());
  EXPECT_EQ(world->findObjectsOfType<Mediation>(true).size(), 1u);
  EXPECT_EQ(world->findObjectsOfType<VideoAdManager>(true).size(), bringsVideoName ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Consent, AdvertObjectsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MediationBringsTheVideoName" : "TwoTemplates"; });

TEST_F(LifecycleTest, AStoredLanguageChoiceIsKept) {
  store.setInt("DefaultLanguage", 1);
  store.setInt("SelectedLanguage", 1);
  engine::LogCapture log;
  // No scene load is needed here: adding the component is enough to make the controller read the
  // stored language.
  controllerObject(*world);
  EXPECT_FALSE(log.contains("No existe DefaultLanguage"));
  EXPECT_EQ(store.getInt("SelectedLanguage"), 1);
}

struct StoredLevelCase {
  std::string name;
  int stored;  // -100: key missing
  int level;
};

class StoredLevelTest : public ControllerFixture, public ::testing::TestWithParam<StoredLevelCase> {};

// A stored value below 1 is lifted to 1, so 0 and -3 both read as level 1 while 42 is kept. Level
// and highest level start out equal.
TEST_P(StoredLevelTest, LevelAndHighestLevelComeFromTheStore) {
  const StoredLevelCase& c = GetParam();
  if (c.stored != -100) store.setInt("maxLevelPP", c.stored);
  GameControl& gc = controllerObject(*world);
  EXPECT_EQ(gc.level, c.level);
  EXPECT_EQ(gc.maxLevel, c.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredLevelTest,
                         ::testing::Values(StoredLevelCase{"Missing", -100, 1}, StoredLevelCase{"Zero", 0, 1},
                                           StoredLevelCase{"Reached", 42, 42}, StoredLevelCase{"Negative", -3, 1}),
                         [](const auto& info) { return info.param.name; });

// Home is loaded in the constructor, so its controller is the first copy and becomes the keeper.
// Every scene a test loads afterwards brings a second copy that has to give way.
class HandOverTest : public LifecycleTest {
 protected:
  HandOverTest() {
    sceneOf("Home", {"UIController", "Main Camera", "Sqlite"}, true);
    sceneOf("Level", {"CameraControll", "SoundControll", "VFXControll"}, true);
    // Unlike the plain Level scene, this one has a real tower component, which is what makes the
    // controller treat it as a level with a template to read.
    world->scenes().registerScene("LevelWithTower", [](engine::World& w, engine::Scene&) {
      controllerObject(w);
      w.createObject("TowerControll").addComponent<TowerControll>();
      w.createObject("CameraControll");
    });
    world->scenes().loadScene("Home");
    keeper = GameControl::Instance();
  }
  std::size_t controllers() { return world->findObjectsOfType<GameControl>(true).size(); }
  GameControl* keeper = nullptr;
};

// Three things are told apart: progress such as the level survives the scene change, per-level
// state such as stop and numCombo is cleared, and scene references are replaced by those of the
// new scene.
TEST_F(HandOverTest, LaterCopiesHandOverTheirMusicAndRemoveThemselves) {
  ASSERT_NE(keeper, nullptr);
  keeper->level = 9;
  keeper->stop = true;
  keeper->numCombo = 5;
  ASSERT_TRUE(keeper->musicAudioSource);
  world->scenes().loadScene("Level");
  EXPECT_EQ(GameControl::Instance(), keeper);
  // The later copy is already gone when loadScene returns; no frame has to pass first.
  EXPECT_EQ(controllers(), 1u);
  EXPECT_EQ(keeper->level, 9);
  EXPECT_FALSE(keeper->stop);
  EXPECT_EQ(keeper->numCombo, 0);
  ASSERT_TRUE(keeper->musicAudioSource);
  // The keeper's old source went away with Home, so it must now hold the one that the removed copy
  // brought from Level.
  EXPECT_EQ(keeper->musicAudioSource->gameObject().scene()->name, "Level");
  EXPECT_FALSE(keeper->uiController) << "the home's references read absent once it is unloaded";
  EXPECT_FALSE(keeper->dataManager);
  EXPECT_TRUE(keeper->cameraControll);
  EXPECT_TRUE(keeper->soundControll);
  EXPECT_TRUE(keeper->vfxControll);
  EXPECT_FALSE(keeper->towerControll);
}

TEST_F(HandOverTest, OnlyTheNamesTheNewSceneHasAreBoundAgain) {
  // An additive load keeps Home alive. Binding must skip names the new scene lacks, or the home's
  // reference would be lost here.
  world->scenes().loadScene("Level", engine::LoadSceneMode::Additive);
  EXPECT_TRUE(keeper->uiController) << "the home is still there and the level has no such object";
  EXPECT_TRUE(keeper->cameraControll);
  world->scenes().unloadScene("Level");
  EXPECT_FALSE(keeper->cameraControll) << "never cleared, yet absent";
  EXPECT_TRUE(keeper->uiController);
}

TEST_F(HandOverTest, AtHomeNoTemplateIsReadAndTheWinSequenceFlagStays) {
  world->scenes().loadScene("Level");
  // Both flags are raised in a level to show the difference: going home lowers stop but leaves
  // winSecuenceFire, which only the level load in the next test clears.
  keeper->winSecuenceFire = true;
  keeper->stop = true;
  world->scenes().loadScene("Home");
  EXPECT_TRUE(keeper->winSecuenceFire);
  EXPECT_FALSE(keeper->stop);
  EXPECT_FALSE(keeper->dataBase->findTowerTemplate);
}

TEST_F(HandOverTest, InALevelTheTemplateIsReadAndTheLevelCountsLoaded) {
  keeper->winSecuenceFire = true;
  // Type and level number are set before the load because together they choose the template that
  // the scene load reads.
  keeper->typeGameplay = GameControl::gamplayType::Defend;
  keeper->level = 1;
  world->scenes().loadScene("LevelWithTower");
  ASSERT_TRUE(keeper->towerControll);
  DataBase& db = *keeper->dataBase;
  EXPECT_TRUE(db.findTowerTemplate);
  EXPECT_FALSE(keeper->winSecuenceFire);
  // Expected values are read back through the same level data instead of being written out, so
  // changing the numbers of level 1 does not break this test.
  EXPECT_EQ(keeper->numChars, templateInt(db.getDataForLevelDefend("numChars")));
  EXPECT_EQ(keeper->waves, templateInt(db.getDataForLevelDefend("waves")));
  // The waves still to come start at the full count.
  EXPECT_EQ(keeper->leftWaves, keeper->waves);
  EXPECT_EQ(keeper->towerHealt, templateInt(db.getDataForLevelDefend("towerHealt")));
}

TEST_F(LifecycleTest, GameStartsTwoSecondsOfGameTimeAfterTheFirstFrame) {
  GameControl& gc = controllerObject(*world);
  world->setTimeScale(0.5f);
  // At half speed 3.9 seconds of ticks are 1.95 seconds of game time, just short of two; the next
  // 0.2 bring it to 2.05.
  tickSeconds(3.9f);
  EXPECT_FALSE(gc.gameStarted);
  tickSeconds(0.2f);
  EXPECT_TRUE(gc.gameStarted);
}

struct BackKeyCase {
  std::string name;
  std::string scene;
  char16_t comingFrom;
  bool fades;
};

class BackKeyTest : public ControllerFixture, public ::testing::TestWithParam<BackKeyCase> {};

TEST_P(BackKeyTest, TheBackKeyLeadsHomeOnlyFromLoadingGame) {
  const BackKeyCase& c = GetParam();
  // Made before the scene load and read after it, so this object has to outlive the change of
  // scene.
  FadeScreen& fade = fadeObject(*world);
  sceneOf("LoadingGame", {}, true);
  sceneOf("Level", {"CameraControll"}, true);
  sceneOf("Home", {"UIController"}, true);
  sceneOf("IntroGame", {}, true);
  world->scenes().loadScene(c.scene);
  GameControl& gc = *GameControl::Instance();
  // Set after the load to a value that differs from u'G', so an unchanged u'R' shows that the
  // press was ignored.
  gc.comingFrom = u'R';
  tickSeconds(0.5f);
  world->service<engine::Input>().pressBack();
  world->tick(0.05f);
  EXPECT_EQ(gc.comingFrom, c.comingFrom);
  // The fade is already running in the frame of the press, while the scene changes later, once the
  // fade has had time to cover the screen.
  EXPECT_EQ(fade.fadingIn(), c.fades);
  tickSeconds(0.5f);
  EXPECT_EQ(world->scenes().activeSceneName(), c.fades ? "IntroGame" : c.scene);
}

// Only LoadingGame answers the key by going to IntroGame. The level has its HUD object but no open
// window, so there the press changes nothing.
INSTANTIATE_TEST_SUITE_P(Scenes, BackKeyTest,
                         ::testing::Values(BackKeyCase{"LoadingScreen", "LoadingGame", u'G', true},
                                           BackKeyCase{"LevelWithItsHud", "Level", u'R', false},
                                           BackKeyCase{"Home", "Home", u'R', false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
