// The fade overlay: one kept for the run, darkening with touches blocked before
// a scene change, clearing after every scene load.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui.h"
#include "shell/fade_screen.h"
#include "shell_fixture.h"

namespace {

using shell_test::ShellWorld;

// Runs scene changes through the one fade overlay and samples its opacity and touch blocking at
// chosen moments. `FadeIntoScene` darkens the overlay, loads the scene at full dark and lets it
// clear again; a direct scene load starts it fully dark. The sampling times of 0.15 s and 0.35 s
// fall inside and after a fade, so a change to the fade's length affects these tests. `loads`
// records the order of finished loads.
class FadeScreenTest : public ::testing::Test {
 protected:
  FadeScreenTest() {
    s.world().scenes().loadScene("RoomTest");
    // Registered after the first load, so `loads` leaves out the opening "RoomTest".
    loadedHandler = s.world().scenes().addSceneLoaded([this](engine::Scene& scene, engine::LoadSceneMode) {
      loads.push_back(scene.name);
    });
  }
  FadeScreen& fade() { return *FadeScreen::Instance(); }
  float alpha() { return fade()._CanvasGroup->alpha; }

  ShellWorld s;
  std::vector<std::string> loads;
  int loadedHandler = 0;
};

TEST_F(FadeScreenTest, ClearsAfterTheFirstSceneLoad) {
  ASSERT_NE(FadeScreen::Instance(), nullptr);
  EXPECT_FLOAT_EQ(alpha(), 1.f);
  EXPECT_TRUE(fade().blocksTouches());
  s.runSeconds(0.15f);
  EXPECT_GT(alpha(), 0.f);
  EXPECT_LT(alpha(), 1.f);
  s.runSeconds(0.2f);
  EXPECT_FLOAT_EQ(alpha(), 0.f);
  EXPECT_FALSE(fade().blocksTouches());
}

TEST_F(FadeScreenTest, FadeIntoSceneDarkensThenLoadsThenClears) {
  // Waits out the clearing that follows the opening load, so the darkening starts from opacity 0.
  s.runSeconds(0.5f);
  fade().FadeIntoScene("Conquer1");
  EXPECT_TRUE(fade().blocksTouches()) << "touches are swallowed from the call on";
  EXPECT_FLOAT_EQ(alpha(), 0.f);
  s.runSeconds(0.15f);
  EXPECT_GT(alpha(), 0.f);
  EXPECT_TRUE(s.alone("RoomTest"));
  // Stops at the frame in which the scene is loaded, so full opacity can be read before the
  // clearing begins.
  ASSERT_GT(s.runUntil([&] { return s.loaded("Conquer1"); }, 1.f), 0);
  EXPECT_TRUE(s.alone("Conquer1"));
  EXPECT_FLOAT_EQ(alpha(), 1.f);
  EXPECT_TRUE(fade().blocksTouches());
  s.runSeconds(0.35f);
  EXPECT_FLOAT_EQ(alpha(), 0.f);
  EXPECT_FALSE(fade().blocksTouches());
}

TEST_F(FadeScreenTest, ASecondCallWhileDarkeningIsIgnored) {
  s.runSeconds(0.5f);
  fade().FadeIntoScene("Conquer1");
  s.runSeconds(0.1f);
  // One repeat names the same scene and the next a different one; both are dropped, so a pending
  // change is neither doubled nor redirected.
  fade().FadeIntoScene("Conquer1");
  fade().FadeIntoScene("IntroGame");
  s.runSeconds(1.f);
  EXPECT_EQ(loads, std::vector<std::string>{"Conquer1"}) << "one press loads its scene once";
  fade().FadeIntoScene("RoomTest");  // after the load a new change is accepted
  s.runSeconds(1.f);
  EXPECT_EQ(loads, (std::vector<std::string>{"Conquer1", "RoomTest"}));
}

TEST_F(FadeScreenTest, LaterOverlaysRemoveThemselvesAndTheKeptOneStillFades) {
  FadeScreen* kept = FadeScreen::Instance();
  // Called without waiting, while the overlay is still clearing from the opening load; the change
  // must go through all the same.
  fade().FadeIntoScene("Conquer1");
  s.runSeconds(0.5f);
  ASSERT_TRUE(s.alone("Conquer1"));
  EXPECT_EQ(FadeScreen::Instance(), kept);
  // The search includes inactive objects, so a later overlay that was merely switched off would
  // still be counted.
  EXPECT_EQ(s.world().findObjectsOfType<FadeScreen>(true).size(), 1u);
  s.runSeconds(0.5f);
  EXPECT_FLOAT_EQ(alpha(), 0.f);
  fade().FadeIntoScene("RoomTest");
  s.runSeconds(0.5f);
  EXPECT_TRUE(s.alone("RoomTest"));
}

TEST_F(FadeScreenTest, AnAddedSceneFlashesTheOverlay) {
  s.runSeconds(0.5f);
  ASSERT_FLOAT_EQ(alpha(), 0.f);
  s.world().scenes().loadScene("Policy", engine::LoadSceneMode::Additive);
  // Read with no tick in between: the load itself sets the overlay to full opacity.
  EXPECT_FLOAT_EQ(alpha(), 1.f);
  EXPECT_TRUE(s.loaded("RoomTest"));
  s.runSeconds(0.35f);
  EXPECT_FLOAT_EQ(alpha(), 0.f);
}

}  // namespace
