// The dormant components: what the home and level scenes carry of them, what
// they hold, and that a scene without the game-services object leaves the
// controller's bindings as they were.
#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "shell/services/dormant.h"
#include "shell/shell_fixture.h"

namespace {

// Loads real scenes through the shell fixture and checks which dormant components they carry, what
// those hold and how the controller binds them. A tick follows every load or launch before
// anything is looked up. The controller's bindings are compared as pointers to the services object
// itself, not to its components. The data records are checked through their accessors and through
// the log lines that each read or write leaves.
TEST(Dormant, TheHomeCarriesTheGameServicesObjectAndTheControllerBindsIt) {
  shell_test::ShellWorld game;
  game.world().scenes().loadScene("RoomTest");
  game.tick();
  engine::GameObject* social = game.world().find(shell::kSocialServicesObject);
  ASSERT_NE(social, nullptr);
  EXPECT_NE(social->getComponent<shell::SocialServicesManager>(), nullptr);
  EXPECT_NE(social->getComponent<shell::ScoreReportManager>(), nullptr);
  auto* achieves = social->getComponent<shell::AchievesManager>();
  ASSERT_NE(achieves, nullptr);
  for (std::size_t i = 0; i < achieves->achievementIds.size(); ++i)
    EXPECT_EQ(achieves->achievementIds[i].size(), shell::AchievesManager::kListSizes[i]) << "list " << i;
  GameControl* gc = game.gc();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->_socialServicesManager.get(), social);
  EXPECT_EQ(gc->_achievesManager.get(), social);
}

TEST(Dormant, ASceneWithoutTheGameServicesObjectLeavesTheBindingsAsTheyWere) {
  shell_test::ShellWorld game;
  game.launch();
  game.tick();
  GameControl* gc = game.gc();
  ASSERT_NE(gc, nullptr);
  engine::GameObject& kept = game.world().createObject("EarlierServices");
  // The object must outlive the scene change below, or the bindings could not be compared with it
  // afterwards.
  game.world().dontDestroyOnLoad(kept);
  // These bindings are planted by hand, so a later bind that wrote null, or another object, would
  // show as a difference.
  gc->_socialServicesManager.reset(&kept);
  gc->_scoreReportmanager.reset(&kept);
  // The loading screen's controller copy binds again and finds no such object.
  game.world().scenes().loadScene("IntroGame");
  game.tick();
  // Proves the second controller is really there. Without it no second bind would happen, and the
  // two checks below would pass for nothing.
  ASSERT_NE(game.world().find("LoadingGameControl"), nullptr);
  EXPECT_EQ(gc->_socialServicesManager.get(), &kept);
  EXPECT_EQ(gc->_scoreReportmanager.get(), &kept);
}

TEST(Dormant, TheOlderDataRecordsHoldTheirDefaultsAndTellEachUse) {
  shell_test::ShellWorld game;
  game.world().scenes().loadScene("RoomTest");
  game.tick();
  auto* records = game.world().findObjectOfType<shell::DBClassManager>();
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(records->levelClassObject.levelNumber, 1);
  EXPECT_EQ(records->levelClassObject.userName, "defaultUser");
  // Capture starts ahead of the first accessor call, because reading the record is itself what
  // logs.
  engine::LogCapture log;
  const shell::UserClass user = records->userClassObject();
  EXPECT_EQ(user.userName, "defaultUser");
  EXPECT_EQ(user.maxLevel, 1);
  EXPECT_EQ(user.unblockedObjectives, "1,1");
  EXPECT_TRUE(log.contains("GetValue: defaultUser"));
  records->setUserClassObject({"Ana", 7, "1,2"});
  // The line still carries "defaultUser" although the record being stored is named "Ana", so the
  // new name is not what the setter logs.
  EXPECT_TRUE(log.contains("SetValue: defaultUser"));
  // Emptying the capture keeps the earlier lines out of the way; the read below then shows that
  // the stored record replaced the default, 7 instead of 1.
  log.clear();
  EXPECT_EQ(records->userClassObject().maxLevel, 7);

  shell::CharClass c;
  c.setName("cat");
  c.setCant(2);
  c.setCantStorage(5);
  EXPECT_EQ(c.Name(), "cat");
  EXPECT_EQ(c.Cant(), 2);
  EXPECT_EQ(c.CantStorage(), 5);
}

TEST(Dormant, TheSplashHubCarriesThePushMessageComponent) {
  shell_test::ShellWorld game;
  game.launch();
  game.tick();
  engine::GameObject* hub = game.world().find("CloudTools");
  ASSERT_NE(hub, nullptr);
  EXPECT_NE(hub->getComponent<shell::PushNotificationController>(), nullptr);
}

}  // namespace
