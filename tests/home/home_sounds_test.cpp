// The home's moving parts: the new-task notice's slide and chimes, the
// curtain's clips with the music silenced for the new day's clip, and the
// task card's animations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/transform.h"
#include "home/change_day.h"
#include "story/npc_cat.h"
#include "story/npc_manager.h"
#include "home/home_clips.h"
#include "home/notification_task_behaviour.h"
#include "home_fixture.h"
#include "level/game_control.h"

namespace {

using home_test::HomeWorld;

// Each test gets its own HomeWorld, already loaded and ticked once, so clips from loading may be
// in the audio log. That is why tests call clearLog() just before the action whose sounds they
// check.
class HomeSounds : public ::testing::Test {
 protected:
  engine::Audio& audio() { return home.game.world().service<engine::Audio>(); }
  /// The clips played since the last clear, "name@volume".
  std::vector<std::string> played() {
    std::vector<std::string> out;
    for (const engine::AudioPlay& p : audio().plays()) {
      char volume[16];
      std::snprintf(volume, sizeof volume, "%.2f", p.volume);
      out.push_back(p.clip + "@" + volume);
    }
    return out;
  }
  NotificationTaskBehaviour* notice() { return home.find<NotificationTaskBehaviour>(); }
  ChangeDay* curtain() { return home.find<ChangeDay>(); }
  HomeWorld home;
};

// ---- the new-task notice ----

struct ChimeCase {
  const char* name;
  // Handed to setData() as the task's type; types 1, 5 and 8 are expected to share one chime.
  int type;
  std::string chime;  // "clip@volume"
};

class NoticeChime : public HomeSounds, public ::testing::WithParamInterface<ChimeCase> {};

TEST_P(NoticeChime, SlidesInWithTheChimeOfItsKindAndOutWithTheHideChime) {
  NotificationTaskBehaviour* n = notice();
  ASSERT_TRUE(n);
  engine::Transform& card = n->transform();
  // Read before the notice opens, because the slide moves this same x and the later checks measure
  // against the resting value.
  const float rest = card.localPosition().x;
  // The type has to be set before the notice opens, since the chime is expected within the first
  // tick after opening.
  n->setData(7, "Water the plant", GetParam().type);
  audio().clearLog();
  home.ui()->OpenNotificationTask();
  home.game.tick();
  EXPECT_EQ(played(), (std::vector<std::string>{GetParam().chime}));

  // Past its resting place at the end of the first step, still in the middle.
  home.game.runSeconds(0.3f);
  // More than 150 units to the left of rest, so the card has overshot and has yet to settle back.
  EXPECT_LT(card.localPosition().x, rest - 150.f);
  home.game.runSeconds(1.f);
  EXPECT_NEAR(card.localPosition().x, rest, 0.01f);
  // 1.3 s have already been run (0.3 + 1.0), so taking them off leaves the clock 0.3 s past
  // kHideChime: late enough for the chime to have sounded, early enough to catch the card still
  // sliding out.
  home.game.runSeconds(NotificationTaskBehaviour::kHideChime - 1.3f + 0.3f);
  EXPECT_EQ(played(), (std::vector<std::string>{GetParam().chime, "task_hide@0.35"}));
  EXPECT_GT(card.localPosition().x, rest);  // leaving the other way

  home.game.runSeconds(0.5f);
  EXPECT_FALSE(home.shown("TaskNotification"));
  EXPECT_NEAR(card.localPosition().x, rest, 0.01f);  // at rest for the next one
}

INSTANTIATE_TEST_SUITE_P(Home, NoticeChime,
                         ::testing::Values(ChimeCase{"Character", 1, "task_show_npcType@1.00"},
                                           ChimeCase{"Prop", 2, "task_show_propType@0.30"},
                                           ChimeCase{"CompleteTheDay", 3, "task_show_endDayType@0.25"},
                                           ChimeCase{"Photo", 5, "task_show_npcType@1.00"},
                                           ChimeCase{"UnlockARoom", 8, "task_show_npcType@1.00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the curtain ----

struct CurtainCase {
  const char* name;
  ChangeDay::TypeWindowUse use;
  std::vector<std::string> clips;
};

class CurtainClips : public HomeSounds, public ::testing::WithParamInterface<CurtainCase> {};

TEST_P(CurtainClips, PlayInOrderByUse) {
  ChangeDay* c = curtain();
  ASSERT_TRUE(c);
  // The end of the day is tested with the curtain just as the scene loads it; the other uses have
  // to be set before it is shown.
  if (GetParam().use != ChangeDay::TypeWindowUse::EndDay) c->ChangeWindowUse(GetParam().use, "");
  audio().clearLog();
  home.ui()->activeNewDay();
  // One run past the end of the whole animation, so the log holds the complete sequence for the
  // use and a stray or repeated clip fails the comparison.
  home.game.runSeconds(ChangeDay::kLinesComplete + 0.2f);
  EXPECT_FALSE(home.shown("NewDay"));
  EXPECT_EQ(played(), GetParam().clips);
}

// What the curtain shows over time: each panel's scale (its wiped axis) or
// alpha at a moment after it was shown.
struct CurtainFrame {
  float at;            ///< seconds
  const char* panel;   ///< "tapiz", "top", "frame", "colors" (alpha), "background" (alpha), "line0", "line5"
  float value;         ///< negative: strictly between 0 and 1
};
struct CurtainMotionCase {
  const char* name;
  ChangeDay::TypeWindowUse use;
  // Must be in ascending order of time: the test runs only the difference from the frame before.
  // Two frames may share a moment, as "tapiz" and "top" do at 0.4 s.
  std::vector<CurtainFrame> frames;
};

class CurtainMotion : public HomeSounds, public ::testing::WithParamInterface<CurtainMotionCase> {
 protected:
  // The hanging and the frame are wiped along x, the blinds along y. A name that matches none of
  // the branches, "line5" included, reads the last blind, so a misspelt panel would not be
  // reported.
  float read(const ChangeDay& c, const std::string& panel) {
    const auto sx = [](const engine::Ref<engine::GameObject>& g) { return g->transform().localScale().x; };
    const auto sy = [](const engine::Ref<engine::GameObject>& g) { return g->transform().localScale().y; };
    if (panel == "tapiz") return sx(c.tapizFade);
    if (panel == "top") return sx(c.topFade);
    if (panel == "frame") return sx(c.frameColors);
    if (panel == "colors") return c.frameColorsImage->color.a;
    if (panel == "background") return c.background->color.a;
    if (panel == "line0") return sy(c.Lines.front());
    return sy(c.Lines.back());
  }
};

TEST_P(CurtainMotion, ItsPanelsCoverTheRoomAtTheCoveredMomentAndOpenAfter) {
  ChangeDay* c = curtain();
  // The size check also guards read(), which takes the first and last blind without looking
  // whether there are any.
  ASSERT_TRUE(c && c->tapizFade && c->Lines.size() == 6u);
  c->ChangeWindowUse(GetParam().use, GetParam().use == ChangeDay::TypeWindowUse::AfterTime ? "AfterTime" : "");
  home.ui()->activeNewDay();
  float elapsed = 0.f;
  for (const CurtainFrame& f : GetParam().frames) {
    home.game.runSeconds(f.at - elapsed);
    elapsed = f.at;
    const float v = read(*c, f.panel);
    // While a panel is moving, the test asks just that it is neither fully open nor fully closed,
    // so the easing curve can change without breaking the case.
    if (f.value < 0.f) {
      EXPECT_GT(v, 0.f) << f.panel << " at " << f.at;
      EXPECT_LT(v, 1.f) << f.panel << " at " << f.at;
    } else {
      EXPECT_NEAR(v, f.value, 1e-3f) << f.panel << " at " << f.at;
    }
  }
  // Tops the run up to kLinesComplete + 0.2 s whatever the last frame was: after the time skip's
  // 2.3 s, that is kLinesComplete - 2.1 s more.
  home.game.runSeconds(ChangeDay::kLinesComplete + 0.2f - elapsed);
  EXPECT_FALSE(home.shown("NewDay"));
}

TEST_F(HomeSounds, BehindTheClosedHangingOfADaysEndTheCatMovesToAPropInView) {
  NPCManager* npcs = home.find<NPCManager>();
  NPCCat* cat = npcs->GetNPCCat(NPC_ID::Ravav);
  ASSERT_NE(cat, nullptr);
  // A patrol still under way could walk the cat off the spot, and the check at 0.3 s compares x
  // with -50 exactly.
  cat->CancelPatrol();
  cat->TeleportIn(glm::vec3(-50.f, 0.f, 0.f));  // far from every prop
  home.ui()->activeNewDay();
  home.game.runSeconds(0.3f);
  EXPECT_EQ(cat->transform().position().x, -50.f) << "not before the hanging has closed (0.35 s)";
  // Now 0.4 s after the curtain was shown, just past the closing at 0.35 s.
  home.game.runSeconds(0.1f);
  const glm::vec3 at = cat->transform().position();
  bool byAProp = false;
  // Distance is taken on the floor plane (x and z), so height does not matter. Props without
  // helpers are skipped before front() is called, and being within 0.6 of a prop's first helper
  // counts as standing by it.
  for (const PropSpot& p : npcs->propsIntoCamera)
    if (!p.helpers.empty() && glm::distance(glm::vec2(at.x, at.z), glm::vec2(p.helpers.front().position.x, p.helpers.front().position.z)) < 0.6f)
      byAProp = true;
  EXPECT_TRUE(byAProp) << at.x << " " << at.z;
}

// The paired frames at 2.1 s prove the order in which the blinds open: the last is already moving
// while the first is still fully closed.
INSTANTIATE_TEST_SUITE_P(
    Home, CurtainMotion,
    ::testing::Values(
        // The hanging wipes in by 0.35 s, the frame grows and lights, shrinks
        // from the covered moment (1.7 s) and the hanging wipes out by 2.45 s.
        CurtainMotionCase{"TimeSkip",
                          ChangeDay::TypeWindowUse::AfterTime,
                          {{0.1f, "tapiz", 0.f}, {0.25f, "tapiz", -1.f}, {0.4f, "tapiz", 1.f}, {0.4f, "top", 1.f},
                           {1.2f, "frame", 1.f}, {1.2f, "colors", 1.f}, {1.75f, "tapiz", 1.f}, {1.8f, "frame", -1.f},
                           {2.3f, "tapiz", -1.f}}},
        // The blinds: the first closes at 0.2 s; out from the last (2.05 s)
        // to the first (2.30 s); the backdrop fades from the covered moment (2.8 s).
        CurtainMotionCase{"StagedScene",
                          ChangeDay::TypeWindowUse::Teleport,
                          {{0.35f, "line0", 1.f}, {0.6f, "background", 1.f}, {2.1f, "line5", -1.f},
                           {2.1f, "line0", 1.f}, {2.45f, "line0", 0.f}, {2.8f, "background", 1.f},
                           {3.05f, "background", -1.f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The staged scene has no text clip, and the end of the day finishes with startDay where the other
// two play FadeOut.
INSTANTIATE_TEST_SUITE_P(
    Home, CurtainClips,
    ::testing::Values(CurtainCase{"EndOfTheDay", ChangeDay::TypeWindowUse::EndDay,
                                  {"fadeIn@1.00", "FadeInText@1.00", "startDay@1.00"}},
                      CurtainCase{"StagedScene", ChangeDay::TypeWindowUse::Teleport, {"fadeIn@1.00", "FadeOut@1.00"}},
                      CurtainCase{"TimeSkip", ChangeDay::TypeWindowUse::AfterTime,
                                  {"fadeIn@1.00", "FadeInText@1.00", "FadeOut@1.00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeSounds, TheNewDayClipSilencesTheMusicForItsLengthOnly) {
  engine::AudioSource* music = GameControl::Instance()->musicAudioSource.get();
  ASSERT_TRUE(music);
  // A volume other than full, so that putting the music back to 1 instead of to what it was would
  // fail the last check.
  music->setVolume(0.6f);
  home.ui()->activeNewDay();
  home.game.runSeconds(ChangeDay::kFadeCovered + 0.1f);
  ASSERT_TRUE(curtain()->covered());
  EXPECT_FLOAT_EQ(music->volume(), 0.f);
  // It outlasts the curtain, which is gone by now.
  home.game.runSeconds(home_clips::length("startDay") - 0.3f);
  // The curtain is gone while the music is still silent, so the volume cannot be restored by the
  // curtain's closing; it has to follow the clip's length.
  EXPECT_FALSE(home.shown("NewDay"));
  EXPECT_FLOAT_EQ(music->volume(), 0.f);
  // The total is now kFadeCovered + the clip's length + 0.2 s, and the silent check before it
  // stood at 0.2 s short of that length. The two bracket the moment the music returns.
  home.game.runSeconds(0.4f);
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_EQ(home.game.world().find("startDay"), nullptr);
}

// ---- the task card ----

class TaskCardMotion : public HomeSounds {
 protected:
  /// Reads the story to the first task and opens the list; its one card.
  TaskBehaviour* firstCard() {
    // Stops when no Next shows up within 2 s, which is how the end of the dialogue is recognised;
    // the limit of 40 keeps a story that never pauses from looping for ever.
    for (int i = 0; i < 40 && home.game.runUntil([&] { return home.shown("NextButton"); }, 2.f) > 0; ++i) {
      home.press("NextButton");
      home.game.tick();
    }
    home.press("TaskNewOverlay");
    home.game.runSeconds(0.6f);
    const std::vector<TaskBehaviour*> cards = home.list()->cards();
    // Null when the list has no cards, so callers assert on the result before using it.
    return cards.empty() ? nullptr : cards.front();
  }
};

// The story's first task costs 0 stars, so the payment goes through without giving the player any.
TEST_F(TaskCardMotion, APaymentSoundsAndTheButtonShrinksAway) {
  TaskBehaviour* card = firstCard();
  ASSERT_TRUE(card);
  EXPECT_FLOAT_EQ(card->lessStarAnim->transform().localScale().x, 0.f);  // shown only once paid
  audio().clearLog();
  ASSERT_TRUE(card->TodoButton->click());
  home.game.tick();
  EXPECT_EQ(played(), (std::vector<std::string>{"star_spend@0.50"}));
  home.game.runSeconds(0.7f);
  EXPECT_LT(card->TodoButton->transform().localScale().x, 1.f);  // the button shrinks away
}

TEST_F(TaskCardMotion, ThePaymentsStarFliesFromTheBarToTheCardsButton) {
  TaskBehaviour* card = firstCard();
  ASSERT_TRUE(card);
  TaskActions* list = home.list();
  ASSERT_TRUE(list->star);
  ASSERT_EQ(list->points.size(), 3u);
  engine::Transform& star = list->star->transform();
  // Both ends of the flight are noted before the click, because the payment starts the button
  // shrinking. They are world positions, which compare correctly even if the objects have
  // different parents.
  const glm::vec3 from = list->points.front()->transform().position();
  const glm::vec3 to = card->TodoButton->transform().position();
  ASSERT_TRUE(card->TodoButton->click());
  home.game.tick();
  EXPECT_TRUE(list->star->activeSelf());
  // The tolerance is wide because the star may already have moved during the tick that started it.
  EXPECT_NEAR(glm::length(star.position() - from), 0.f, 40.f);
  home.game.runSeconds(0.35f);
  EXPECT_GT(glm::length(star.position() - from), 1.f);  // on its way
  home.game.runSeconds(0.4f);
  // About 0.75 s after the click the star has to be on the button, within half a unit.
  EXPECT_NEAR(glm::length(star.position() - to), 0.f, 0.5f);
  EXPECT_LT(star.localScale().x, 0.5f);  // shrinking as it lands
}

TEST_F(TaskCardMotion, TheBarFillsWithItsSoundAndTheListClosesWithItsOwn) {
  ASSERT_TRUE(firstCard());
  TaskActions* list = home.list();
  audio().clearLog();
  // The argument decides whether the fill is heard: the silent call comes first, so the clip found
  // afterwards can only be from the second.
  list->updateProgress(false);
  EXPECT_TRUE(played().empty());
  list->updateProgress(true);
  EXPECT_EQ(played(), (std::vector<std::string>{"fillBar@0.10"}));
  audio().clearLog();
  list->CloseView();
  home.game.runSeconds(0.3f);
  const std::vector<std::string> closing = played();
  // Counted rather than compared with the whole log, so other clips may play while the list
  // closes, but its own must sound exactly once.
  EXPECT_EQ(std::count(closing.begin(), closing.end(), "closeTaskManagerWindow@1.00"), 1);
}

TEST_F(TaskCardMotion, TooFewStarsShakeTheCardBackToItsPlace) {
  TaskBehaviour* card = firstCard();
  ASSERT_TRUE(card);
  // Raised on the card in memory, since at its real price of 0 the task would simply be paid. The
  // fresh store holds no stars, so 5 is out of reach.
  card->price = 5;
  engine::Transform& body = card->transform();
  const glm::vec3 at = body.localPosition();
  card->DoitTask();
  float furthest = 0.f;
  // Samples the shake frame by frame for half a second (30 steps of 1/60 s) and keeps the largest
  // offset; the end position alone could not tell a shake from no movement.
  for (int i = 0; i < 30; ++i) {
    home.game.runSeconds(1.f / 60.f);
    furthest = std::max(furthest, std::abs(body.localPosition().x - at.x));
  }
  EXPECT_GT(furthest, 5.f);
  EXPECT_LE(furthest, 30.f);
  home.game.runSeconds(0.2f);
  EXPECT_NEAR(body.localPosition().x, at.x, 0.01f);
  EXPECT_NEAR(body.localPosition().y, at.y, 0.01f);
  EXPECT_FALSE(card->paid());
}

}  // namespace
