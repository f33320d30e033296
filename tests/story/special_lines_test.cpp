// The story's two special lines as the home ships them: line 6 sends a
// player without stars to a level and is passed over by one with stars;
// line 12 asks the player's name when data may be kept.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "engine/scene.h"
#include "home/home_fixture.h"
#include "level/game_control.h"
#include "shell/ui_controller.h"
#include "story/dialogue_information.h"

namespace {

class SpecialLines : public ::testing::Test {
 protected:
  DialogueInformation* window() { return home.find<DialogueInformation>(); }
  bool open(float id) {
    engine::prefs().setFloat("dialogueID", id);
    home.ui()->CloseDialogueView();
    home.ui()->OpenDialogueView();
    home.game.tick();
    return home.game.runUntil([&] { return window()->nextOffered(); }, 3.f) > 0;
  }
  std::string shown() { return window()->dilogueTextNPC->text; }
  home_test::HomeWorld home;
};

TEST_F(SpecialLines, LineSixWithoutStarsStartsALevelAndWithStarsIsPassedOver) {
  ASSERT_GT(home.game.runUntil([&] { return window()->nextOffered(); }, 5.f), 0);
  engine::prefs().setInt("starsWon", 0);
  ASSERT_TRUE(open(6.f));
  EXPECT_EQ(shown(), "Good morning! No stars left? Play a level in the tower and win some!");
  home.press("NextButton");
  home.game.runSeconds(3.f);
  EXPECT_EQ(home.game.world().scenes().activeSceneName(), "IntroGame");
}

TEST_F(SpecialLines, LineSixWithStarsShowsNothingAndTheStoryGoesOn) {
  ASSERT_GT(home.game.runUntil([&] { return window()->nextOffered(); }, 5.f), 0);
  engine::prefs().setInt("starsWon", 3);
  engine::prefs().setFloat("dialogueID", 6.f);
  home.ui()->CloseDialogueView();
  home.ui()->OpenDialogueView();
  home.game.runSeconds(3.f);
  EXPECT_NE(shown(), "Good morning! No stars left? Play a level in the tower and win some!");
  EXPECT_EQ(home.game.world().scenes().activeSceneName(), "RoomTest");
}

TEST_F(SpecialLines, LineTwelveAsksTheNameOnlyWithConsentAndAWindowForIt) {
  ASSERT_GT(home.game.runUntil([&] { return window()->nextOffered(); }, 5.f), 0);
  // The name is asked where the home has its name window.
  const bool nameWindow = static_cast<bool>(home.ui()->userNameView);
  for (const bool consent : {false, true}) {
    SCOPED_TRACE(consent);
    GameControl::Instance()->setAllowDataCollection(consent);
    ASSERT_TRUE(open(12.f));
    EXPECT_EQ(shown(), "Before we start on the kitchen: what is your name?");
    const bool asks = consent && nameWindow;
    EXPECT_EQ(window()->updateNameUser, asks);
    home.ui()->currentView = Views::dialogueView;
    window()->NextAction();
    // When asked Next goes to the name window; otherwise the story goes on.
    EXPECT_EQ(home.ui()->currentView == Views::userNameView, asks);
    EXPECT_FALSE(window()->updateNameUser);
  }
}

}  // namespace
