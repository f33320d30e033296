// How the shipped dialogue window shows a line: the bars and the box open
// with their tweens and sounds, the text types to the typing sound that stops
// when Next is offered, and the speaker's portrait slides in from its side,
// lights up over 0.2 s and plays the line's expression, its name plate
// growing at 0.7 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/skeleton.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "home/home_fixture.h"
#include "home/rooms/room_sounds.h"
#include "story/dialogue_information.h"
#include "story/portraits.h"

namespace {

class DialoguePresentation : public ::testing::Test {
 protected:
  DialoguePresentation() {
    // The first line opens with the home; it is shown again from its start.
    home.game.runSeconds(2.f);
    w = home.find<DialogueInformation>();
    general = home.find<RoomSoundControl>()->general.get();
  }
  /// The window closed and opened on the first line; `seconds` into its opening.
  void reopenAndRun(float seconds) {
    home.ui()->CloseDialogueView();
    home.ui()->OpenDialogueView();
    home.game.runSeconds(seconds);
  }
  void runTo(float seconds) {
    home.game.runSeconds(seconds - elapsed);
    elapsed = seconds;
  }
  static float scaleX(const engine::GameObject* g) { return g->transform().localScale().x; }
  static float scaleY(const engine::GameObject* g) { return g->transform().localScale().y; }
  static float x(const engine::GameObject* g) { return g->transform().position().x; }
  std::string playing() const { return general->isPlaying() && general->clip ? general->clip->name : std::string(); }

  home_test::HomeWorld home;
  DialogueInformation* w = nullptr;
  engine::AudioSource* general = nullptr;
  float elapsed = 0.f;
};

TEST_F(DialoguePresentation, TheBarsThenTheBoxOpenWithTheirSoundsAndTheTypingStopsAtNext) {
  home.ui()->CloseDialogueView();
  home.ui()->OpenDialogueView();
  struct Moment {
    float at;          ///< seconds into the opening
    float bars, box;   ///< expected scales; negative: strictly between 0 and 1
    const char* clip;  ///< on the home's general source
    float volume;      ///< of that source while it plays the clip
  };
  for (const Moment& m : std::vector<Moment>{{0.1f, 0.f, 0.f, "", 0.f},
                                             {0.2f, -1.f, 0.f, "", 0.f},
                                             {0.35f, 1.f, 0.f, "openDialogue", 0.4f},
                                             {0.5f, 1.f, -1.f, "openDialogue", 0.4f},
                                             {0.65f, 1.f, 1.f, "typing", 0.08f}}) {
    runTo(m.at);
    const float bars = scaleY(w->blackFrameTop.get()), box = scaleX(w->containerDialogue.get());
    if (m.bars < 0.f) {
      EXPECT_GT(bars, 0.f) << m.at;
      EXPECT_LT(bars, 1.f) << m.at;
    } else {
      EXPECT_NEAR(bars, m.bars, 1e-3f) << m.at;
    }
    EXPECT_FLOAT_EQ(scaleY(w->blackFrameBottom.get()), bars) << m.at;
    if (m.box < 0.f) {
      EXPECT_GT(box, 0.f) << m.at;
      EXPECT_LT(box, 1.f) << m.at;
    } else {
      EXPECT_NEAR(box, m.box, 1e-3f) << m.at;
    }
    EXPECT_EQ(playing(), m.clip) << m.at;
    if (*m.clip) {
      EXPECT_FLOAT_EQ(general->volume(), m.volume) << m.at;
    }
  }
  ASSERT_GT(home.game.runUntil([&] { return w->nextOffered(); }, 2.f), 0);
  EXPECT_FALSE(general->isPlaying()) << "the typing sound ends with the typing";
  home.press("NextButton");
  home.game.tick();
  EXPECT_EQ(playing(), "button_click");
}

TEST_F(DialoguePresentation, TheSpeakerSlidesInLightsUpAndGrowsItsNamePlate) {
  NPCBehaviour* slot = w->npcLeft.get();
  const float start = x(w->npcInitLeftPos.get()), end = x(w->npcLeftFinalPos.get());
  ASSERT_LT(start, 0.f) << "the left slot waits beyond the screen's left edge";
  ASSERT_GT(end, start);
  reopenAndRun(0.f);
  const AnimationNPcBehaviour* a = slot->portrait();
  ASSERT_NE(a, nullptr);
  const engine::GameObject* graphic = &a->skletonNPC->gameObject();
  const float dim = AnimationNPcBehaviour::scaleOf(1, false).x, lit = AnimationNPcBehaviour::scaleOf(1, true).x;
  engine::GameObject* plate = w->nameContainerLeft.get();
  runTo(0.1f);
  EXPECT_FLOAT_EQ(x(&slot->gameObject()), start) << "the slide waits 0.2 s";
  EXPECT_GT(scaleX(graphic), dim);
  EXPECT_LT(scaleX(graphic), lit) << "lighting up takes 0.2 s";
  EXPECT_EQ(a->skletonNPC->color, engine::Color::white);
  runTo(0.3f);
  EXPECT_GT(x(&slot->gameObject()), start);
  EXPECT_LT(x(&slot->gameObject()), end);
  EXPECT_NEAR(scaleX(graphic), lit, 1e-4f);
  runTo(0.65f);
  EXPECT_NEAR(x(&slot->gameObject()), end, 1e-3f);
  EXPECT_FLOAT_EQ(scaleX(plate), 0.f) << "the plate grows at 0.7 s";
  runTo(0.85f);
  EXPECT_FLOAT_EQ(scaleX(plate), 1.f);
  EXPECT_FALSE(w->nameContainerRight->activeInHierarchy() && scaleX(w->nameContainerRight.get()) > 0.f);

  // Collapsed before a story action, the portrait waits beyond the edge again.
  w->restoreView_2();
  EXPECT_FLOAT_EQ(x(&slot->gameObject()), start);
  EXPECT_FLOAT_EQ(scaleX(w->containerDialogue.get()), 0.f);
}

struct ExpressionCase {
  int speaker;             ///< the story's character number
  int expression;          ///< the line's
  const char* portrait;    ///< the template
  const char* shown;       ///< the animation and its picture
  bool mirrored;
};

TEST_F(DialoguePresentation, ThePortraitPlaysTheLinesExpressionAndDimsWhenTheOtherSpeaks) {
  const std::filesystem::path root = engine::resources().root();
  for (const ExpressionCase& c : std::vector<ExpressionCase>{{1, 2, "UI_IMG_Davodorid", "Aplauso", false},
                                                            {6, 3, "UI_IMG_Davodorid", "Bostezo", false},
                                                            {3, 1, "UI_IMG_Revera", "Desagrado", true},
                                                            {2, 1, "UI_IMG_zazor", "Boztezo", true},
                                                            {5, 9, "UI_IMG_Vozov", "Idle", false}}) {
    w->restoreView();
    w->gameObject().setActive(true);
    w->SetNpc(c.speaker, "Speaker", c.expression, 0);
    const AnimationNPcBehaviour* a = w->npcLeft->portrait();
    ASSERT_NE(a, nullptr) << c.portrait;
    const std::string picture = std::string("NPCAnimateUI/") + c.portrait + "/" + c.shown;
    EXPECT_EQ(a->skletonNPC->sprite, picture);
    EXPECT_TRUE(std::filesystem::is_regular_file(root / (picture + ".png"))) << picture;
    const engine::TrackEntry* playing = a->skeleton->current(0);
    ASSERT_NE(playing, nullptr) << picture;
    EXPECT_EQ(playing->animationName, c.shown);
    EXPECT_TRUE(playing->loop);
    home.game.runSeconds(0.3f);
    EXPECT_EQ(a->skletonNPC->transform().localScale().x < 0.f, c.mirrored) << picture;
  }
  // A second speaker: the first is greyed and back to its still face.
  w->SetNpc(4, "Dizaro", 2, 0);
  const AnimationNPcBehaviour* first = w->npcLeft->portrait();
  EXPECT_FALSE(first->lit);
  EXPECT_EQ(first->animation, "Idle");
  EXPECT_FLOAT_EQ(first->skletonNPC->color.r, AnimationNPcBehaviour::kDim);
  EXPECT_EQ(w->npcRight->portrait()->animation, "Entusiasmo");
}

}  // namespace
