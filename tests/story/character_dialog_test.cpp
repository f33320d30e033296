// A person's speech bubble in the home: the control gate, the first frame,
// and where it shows.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "home/home_fixture.h"
#include "story/character_dialog.h"
#include "story/npc_manager.h"

namespace {

class SpeechBubble : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& g = home.game.world().createObject("Bubble");
    auto ctrl = std::make_shared<engine::AnimatorController>();
    ctrl->addBool("Show");
    ctrl->addState("Hidden", 1.f, true);
    g.addComponent<engine::Animator>(ctrl);
    text = &g.addComponent<engine::Text>();
    bubble = &g.addComponent<CharacterDialog>();
    bubble->m_dialogText.reset(text);
    npcs()->AllowUserInteraction(true);  // the dialogue window took it
  }
  NPCManager* npcs() { return home.find<NPCManager>(); }
  home_test::HomeWorld home;
  engine::Text* text = nullptr;
  CharacterDialog* bubble = nullptr;
};

TEST_F(SpeechBubble, ALineBeforeTheFirstFrameWaitsForItAndThenShowsInFront) {
  bubble->HideDialog();  // nothing to hide yet
  bubble->ShowDialog("Hello!", {1.f, 2.f, 3.f});
  EXPECT_EQ(text->text, "");
  home.game.tick();
  EXPECT_TRUE(bubble->shown());
  EXPECT_EQ(text->text, "Hello!");
  EXPECT_EQ(bubble->gameObject().transform().position(), glm::vec3(1.f, 2.f, CharacterDialog::kDepth));
  EXPECT_EQ(bubble->gameObject().parent(), &npcs()->gameObject());
  // A second line moves and replaces the first; the bubble stays up.
  bubble->ShowDialog("Over here", {4.f, 5.f, 0.f});
  EXPECT_TRUE(bubble->shown());
  EXPECT_EQ(text->text, "Over here");
  EXPECT_EQ(bubble->gameObject().transform().position(), glm::vec3(4.f, 5.f, CharacterDialog::kDepth));
  bubble->HideDialog();
  EXPECT_FALSE(bubble->shown());
}

TEST_F(SpeechBubble, NoLineWhileThePlayerHasNoControl) {
  home.game.tick();
  npcs()->AllowUserInteraction(false);
  bubble->ShowDialog("Hello!", {1.f, 2.f, 3.f});
  EXPECT_FALSE(bubble->shown());
  EXPECT_EQ(text->text, "");
  npcs()->AllowUserInteraction(true);
  bubble->ShowDialog("Hello!", {1.f, 2.f, 3.f});
  EXPECT_TRUE(bubble->shown());
}

}  // namespace
