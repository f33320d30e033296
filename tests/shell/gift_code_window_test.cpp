// A gift code redeemed through the settings window: the header counts the
// coins in and the coin flight plays, and the code panel appears once the
// cloud check has answered, even while the window is already open.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/home_fixture.h"
#include "shell/default_window_manager.h"
#include "shell/services/cloud_store.h"
#include "shell/services/cloud_tools.h"
#include "shell/settings_view.h"
#include "shell/ui_controller.h"

namespace {

class GiftCodeWindow : public ::testing::Test {
 protected:
  GiftCodeWindow() {
    const std::filesystem::path cloud = folder.path() / "cloud.sqlite";
    shell::CloudStore store(cloud);
    EXPECT_TRUE(store.open());
    EXPECT_TRUE(store.addCode({"SPRING50", "", "coins", "50", "10"}));
    game.store.setInt("allowDataCollection", 1);
    game.store.setString("cloudDatabase", cloud.string());
    game.store.setInt("coins", 100);
    game.store.setInt("FirstCoins", 1);  // past the first run's grant
    game.world().scenes().loadScene("RoomTest");
    game.tick();
    ui = game.world().findObjectOfType<UIController>(true);
    settings = game.world().findObjectOfType<settingsView>(true);
  }

  /// The services hub, as the splash makes it.
  void startServices() { game.world().createObject("CloudTools").addComponent<shell::CloudTools>(); }
  /// Frames, a little wall time apart for the services' workers, until `done`;
  /// false when it never held within a wall-time limit far above its time.
  bool frameUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      game.tick();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool shown(const char* name) {
    engine::GameObject* g = game.world().find(name);
    return g && g->activeInHierarchy();
  }
  std::string headerCoins() {
    engine::GameObject* header = ui->defaultWindow.get();
    auto* h = header ? header->getComponent<DefaultWindowManager>() : nullptr;
    engine::Text* t = h ? h->currentCoins.get() : nullptr;
    return t ? t->text : "?";
  }

  home_test::StoryFolder folder;
  shell_test::ShellWorld game;
  UIController* ui = nullptr;
  settingsView* settings = nullptr;
};

TEST_F(GiftCodeWindow, ARedeemedCodesCoinsReachTheHeaderAndFly) {
  ASSERT_TRUE(ui && settings);
  startServices();
  ASSERT_TRUE(frameUntil([] {
    const shell::CloudTools* hub = shell::CloudTools::Instance();
    return hub && hub->initTools;
  }));
  ui->OpenDefaultView();
  game.runSeconds(0.5f);
  ASSERT_EQ(headerCoins(), "100");
  ui->openSettings();
  game.runSeconds(0.6f);
  ASSERT_TRUE(shown("CodePromo"));
  settings->inputCode->setText("SPRING50");
  engine::GameObject* redeem = game.world().find("RedeemButton");
  ASSERT_TRUE(redeem && redeem->getComponent<engine::Button>()->click());
  // The frame that reports the outcome starts the header's refresh.
  ASSERT_TRUE(frameUntil([this] { return !shown("LockPanel"); }));
  EXPECT_EQ(engine::prefs().getInt("coins"), 150);
  EXPECT_TRUE(shown("PickupCoin")) << "the coin flight to the coins bar";
  game.runSeconds(0.7f);
  EXPECT_EQ(headerCoins(), "150");
}

TEST_F(GiftCodeWindow, TheCodePanelAppearsWhenTheCloudCheckAnswers) {
  ASSERT_TRUE(ui && settings);
  ui->openSettings();
  game.runSeconds(0.6f);
  EXPECT_FALSE(shown("CodePromo")) << "no cloud services yet";
  startServices();
  EXPECT_TRUE(frameUntil([this] { return shown("CodePromo"); })) << "shown while the window is open";
}

}  // namespace
