/*
 * Drives the level's mascot through its reactions and reads back what a player would notice: the
 * animation on track 0, the voice clips that sounded and the speech text with its scale. Time
 * moves in fixed 0.05 s ticks, so delays are checked by stopping just short of a moment and then
 * just past it. Many reactions share a guard of two seconds, shown by motionInProgress, and much
 * of the code checks who starts it, who is dropped by it and which idle follows. The tower's end
 * sequence and a running tutorial are two more gates, set directly through the fixture. The last
 * tests cover the vertical layout and the separate figure with the megaphone.
 */
#include "hud/tiger_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/skeleton.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"

using engine::GameObject;
using engine::World;

namespace {

// The animation names the graphic is given, each one second long. Every animation a test expects
// must be listed here, as the mascot's graphic has no other source of animations.
const char* const kAnimations[] = {"Idle",    "Idle_2", "Idle_3",       "Alegre",  "Alegre2", "Aplauso",  "Aplauso2",
                                   "Idea",    "NO",     "Emocion",      "Emocion_idle", "Blanco", "Preocupado", "In",
                                   "Out",     "Saludo", "Triste",       "Call_atencion", "Diva"};

// A level with its controller, an (inactive) tower and the HUD mascot with its
// graphic, speech text, voice clips and random-pitch voice source.
class Mascot : public ::testing::Test {
 protected:
  // Builds the whole scene by hand and ends with one tick, so each test begins with the first idle
  // already showing and the idle turn already moved on by one.
  Mascot() {
    engine::setCurrentPrefs(&store);
    GameObject& ctrl = world.createObject("GameControl");
    data = &ctrl.addComponent<DataBase>();
    gc = &ctrl.addComponent<GameControl>();
    gc->setEnabled(false);  // only its references are needed
    GameObject& towerObject = world.createObject("TowerControll");
    towerObject.setActive(false);
    tower = &towerObject.addComponent<TowerControll>();
    gc->towerControll = tower;
    gc->dataBase = data;

    auto& audio = world.service<engine::Audio>();
    GameObject& root = world.createObject("tigerMask");
    GameObject& graphicObject = world.createObject("skeletonTiger", &root);
    graphic = &graphicObject.addComponent<engine::SkeletonAnimation>();
    graphic->ui = true;
    for (const char* a : kAnimations) graphic->addAnimation(a, 1.f);
    GameObject& speech = world.createObject("tigerDialog", &root);
    // The speech starts hidden, with zero scale and zero alpha, so a scale above zero later means
    // that a reaction really showed it.
    speech.transform().setLocalScale(glm::vec3(0.f));
    text = &speech.addComponent<engine::Text>();
    text->color.a = 0.f;
    GameObject& voiceObject = world.createObject("SoundControll");
    source = &voiceObject.addComponent<engine::AudioSource>();
    source->playOnAwake = false;

    tiger = &root.addComponent<TigerControl>();
    tiger->tigerMask = root;
    tiger->skeletonTiger = graphic;
    tiger->tigerDialog = speech.addComponent<TigerDialogs>();
    tiger->voiceSource = source;
    // Eighteen clips go in by index, so the number in a name is the index in tigerSounds: "voice8"
    // is tigerSounds[8]. The helpers and the expected values below rely on this match.
    for (int i = 0; i <= 17; ++i) tiger->tigerSounds.push_back(audio.registerClip("voice" + std::to_string(i), 0.5f));
    tiger->knockOnScreen = audio.registerClip("knock", 0.3f);
    // The callback reads the fixture's flag at the moment it is called, so a test can start or end
    // a tutorial while a reaction is still waiting.
    tiger->tutorialRunning = [this] { return tutorial; };
    world.tick(kStep);  // first frame: the first idle
  }
  // The current preferences point at this fixture's own store, so the pointer is cleared before
  // the store goes away. The members are destroyed after this body, the world before the store.
  ~Mascot() override { engine::setCurrentPrefs(nullptr); }

  static constexpr float kStep = 0.05f;
  // Ticks until the given time is covered. The small tolerance stops rounding in the summed floats
  // from adding a tick: advance(0.1f) makes 2 ticks and advance(1.05f) makes 21.
  void advance(float seconds) {
    for (float t = 0.f; t < seconds - 1e-4f; t += kStep) world.tick(kStep);
  }

  // Reads the current entry of track 0, or an empty string when nothing plays there.
  std::string anim() const {
    const engine::TrackEntry* e = graphic->current(0);
    return e ? e->animationName : "";
  }
  bool looping() const { return graphic->current(0) && graphic->current(0)->loop; }
  // Counts plays by clip name in the audio service's log. Voices on the random-pitch source are
  // read with takeRandomVoice instead.
  std::size_t oneShots(int voice) const {
    return world.findService<engine::Audio>()->countPlays("voice" + std::to_string(voice));
  }
  /// The random-pitch voice that started since the last call, or "".
  std::string takeRandomVoice() {
    // The source keeps its clip after it stops, so the clip alone would not prove that a voice
    // sounds. Stopping it here also frees it for the next voice, because a busy source makes the
    // mascot skip random-pitch voices.
    if (!source->isPlaying() || !source->clip) return "";
    std::string name = source->clip->name;
    source->stop();
    return name;
  }
  std::string speech() const { return text->text; }
  float speechScale() const { return text->transform().localScale().x; }

  // Declared before the world, so it is destroyed after it and outlives the components that may
  // use it.
  engine::PreferenceStore store;
  World world;
  GameControl* gc = nullptr;
  DataBase* data = nullptr;
  TowerControll* tower = nullptr;
  engine::SkeletonAnimation* graphic = nullptr;
  engine::Text* text = nullptr;
  engine::AudioSource* source = nullptr;
  TigerControl* tiger = nullptr;
  bool tutorial = false;
};

// The fixture's first tick already used "Idle", so the four calls continue with the second name
// and wrap round after the third.
TEST_F(Mascot, StartsIdleAndTheIdlesTakeTurns) {
  EXPECT_EQ(anim(), "Idle");
  EXPECT_TRUE(looping());
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    tiger->playIdle();
    seen.push_back(anim());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Idle_2", "Idle_3", "Idle", "Idle_2"}));
}

TEST_F(Mascot, TheLevelsFirstCheersAndLessonPlayWithoutAHeapBlock) {
  // The tween service and the routine frames, as a level has them by then.
  engine::tweens(world);
  // A full reaction runs before the counting starts, so what is set up on first use is in place by
  // then. The 2.5 s also let its two second guard run out.
  tiger->playCondition();
  advance(2.5f);
  // The cheers' greeting runs as a level opens, the idea with its first lesson;
  // each shows, and the idle comes back after its guard.
  counting_allocator::begin();
  // The cheers start at 0 s and the lesson at 3 s, when the cheers' guard is over; otherwise the
  // lesson would be dropped and "Idea" would not show.
  tiger->playCheers();
  EXPECT_EQ(anim(), "In");
  advance(1.f);
  EXPECT_EQ(anim(), "Saludo");
  advance(2.f);
  tiger->playTutorial();
  EXPECT_EQ(anim(), "Idea");
  EXPECT_TRUE(looping());
  advance(2.5f);
  // Searching backwards from position 0 is a test for a prefix, so any of the three idles passes,
  // whichever has its turn.
  EXPECT_NE(anim().rfind("Idle", 0), std::string::npos) << anim();
  EXPECT_EQ(counting_allocator::end(), 0);
}

// One reaction with the animation it should show and whether that animation loops. The name
// becomes the suffix of the generated test's name.
struct GuardedCase {
  const char* name;
  std::function<void(TigerControl&)> react;
  const char* animation;
  bool loop;
};

class GuardedReaction : public Mascot, public ::testing::WithParamInterface<GuardedCase> {};

// Each reaction is tried with a second one at 1 s, which must change nothing, and again after the
// guard at 2.05 s. The dropped call must not prolong the guard: one restarted at 1 s would still
// be running at 2.05 s.
TEST_P(GuardedReaction, DropsOtherReactionsForTwoSecondsThenIdles) {
  GetParam().react(*tiger);
  EXPECT_EQ(anim(), GetParam().animation);
  EXPECT_EQ(looping(), GetParam().loop);
  EXPECT_TRUE(tiger->motionInProgress);
  // Empties the source, so silence after the next call means that the call was dropped and not
  // that the source was busy.
  takeRandomVoice();

  advance(1.f);
  tiger->playCondition();
  EXPECT_EQ(anim(), GetParam().animation);
  EXPECT_EQ(takeRandomVoice(), "");

  advance(1.05f);
  EXPECT_FALSE(tiger->motionInProgress);
  // The idle after the guard is the second in turn, since the fixture's first tick showed "Idle".
  EXPECT_EQ(anim(), "Idle_2");
  tiger->playCondition();
  EXPECT_EQ(anim(), "Aplauso");
}

INSTANTIATE_TEST_SUITE_P(
    Reactions, GuardedReaction,
    ::testing::Values(GuardedCase{"condition", [](TigerControl& t) { t.playCondition(); }, "Aplauso", false},
                      GuardedCase{"star", [](TigerControl& t) { t.playStar(2); }, "Alegre2", false},
                      GuardedCase{"tutorial", [](TigerControl& t) { t.playTutorial(); }, "Idea", true},
                      GuardedCase{"no", [](TigerControl& t) { t.playNo(); }, "NO", true},
                      GuardedCase{"buyPow", [](TigerControl& t) { t.buyPOW(); }, "Emocion", true},
                      GuardedCase{"blank", [](TigerControl& t) { t.playBlank(); }, "Blanco", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The second goal comes 1.5 s after the first, inside its guard. The voice was taken and the text
// cleared by hand, so a second reaction would be heard and seen at once.
TEST_F(Mascot, TwoGoalsWithinTwoSecondsGiveOneReaction) {
  tiger->playCondition();
  EXPECT_EQ(anim(), "Aplauso");
  EXPECT_EQ(takeRandomVoice(), "voice8");
  EXPECT_EQ(speech(), "Great!");
  advance(1.5f);
  text->text.clear();
  tiger->playCondition();
  EXPECT_EQ(takeRandomVoice(), "");
  EXPECT_EQ(speech(), "");
}

// One combo size with the speech and voice it should bring. Voice 0 marks a size that brings no
// reaction, and the test derives the expected animation and guard from it.
struct ComboCase {
  int size;
  const char* speech;  ///< "" for no reaction
  int voice;
};

class ComboReaction : public Mascot, public ::testing::WithParamInterface<ComboCase> {};

// Nothing may show after 0.95 s and the reaction must be there after 1.05 s, which pins the delay
// to one second within a tick or so.
TEST_P(ComboReaction, ReactsBySizeOneSecondAfterTheMove) {
  tiger->playCombo(GetParam().size);
  advance(0.95f);
  EXPECT_EQ(anim(), "Idle");
  EXPECT_EQ(takeRandomVoice(), "");
  advance(0.1f);
  const bool reacts = GetParam().voice != 0;
  EXPECT_EQ(anim(), reacts ? "Alegre" : "Idle");
  EXPECT_EQ(takeRandomVoice(), reacts ? "voice" + std::to_string(GetParam().voice) : "");
  EXPECT_EQ(speech(), GetParam().speech);
  EXPECT_EQ(tiger->motionInProgress, reacts);
}

// The sizes sit on both sides of each limit: 8 gives nothing, 9 to 16 "Cool!", 17 to 40 "Super!"
// and from 41 on "Amazing!".
INSTANTIATE_TEST_SUITE_P(Sizes, ComboReaction,
                         ::testing::Values(ComboCase{8, "", 0}, ComboCase{9, "Cool!", 9}, ComboCase{16, "Cool!", 9},
                                           ComboCase{17, "Super!", 6}, ComboCase{40, "Super!", 6},
                                           ComboCase{41, "Amazing!", 7}, ComboCase{200, "Amazing!", 7}),
                         [](const auto& info) { return "size" + std::to_string(info.param.size); });

// The combo falls due at 1 s, but the guard started at 0.5 s lasts until 2.5 s. At 1.1 s the
// goal's animation must still be there and no combo voice may sound.
TEST_F(Mascot, AComboIsDroppedWhenAGuardStartsBeforeItsSecond) {
  tiger->playCombo(20);
  advance(0.5f);
  tiger->playCondition();
  takeRandomVoice();
  advance(0.6f);
  EXPECT_EQ(anim(), "Aplauso");
  EXPECT_EQ(takeRandomVoice(), "");
}

// If the call to playIdle were accepted it would show "Idle_2", so the unchanged "Idle" covers all
// three dropped calls.
TEST_F(Mascot, DuringATutorialIdlesStarsAndCombosAreDropped) {
  tutorial = true;
  tiger->playIdle();
  tiger->playStar(1);
  tiger->playCombo(30);
  advance(1.1f);
  EXPECT_EQ(anim(), "Idle");
  EXPECT_FALSE(tiger->motionInProgress);
  // A tutorial that starts during the combo's second also stops it.
  tutorial = false;
  tiger->playCombo(30);
  advance(0.5f);
  tutorial = true;
  advance(0.6f);
  EXPECT_EQ(anim(), "Idle");
}

// Each wait of 2.1 s lets the guard end, so all four calls are accepted and only the sound
// differs. The count goes 1, 1 during the tutorial, then 2 and 3 outside it.
TEST_F(Mascot, IdeaSoundsOnlyTheFirstTimeDuringATutorialAndEveryTimeOtherwise) {
  tutorial = true;
  tiger->playTutorial();
  EXPECT_EQ(anim(), "Idea");
  EXPECT_EQ(oneShots(16), 1u);
  advance(2.1f);
  tiger->playTutorial();
  EXPECT_EQ(oneShots(16), 1u);
  tutorial = false;
  advance(2.1f);
  tiger->playTutorial();
  advance(2.1f);
  tiger->playTutorial();
  EXPECT_EQ(oneShots(16), 3u);
}

// The first call only moves choseTutorialReward to 1. Of the 100 calls after it each must leave a
// voice from the set; with an even draw, the chance that a given voice is missing is 0.8 to the
// power 100, about 2 in ten billion.
TEST_F(Mascot, TheFirstTutorialDialogPlaysNoVoiceAndLaterOnesOneOfFiveToNine) {
  tiger->tigerTutorialSound();
  EXPECT_EQ(takeRandomVoice(), "");
  EXPECT_EQ(tiger->choseTutorialReward, 1);
  std::set<std::string> heard;
  for (int i = 0; i < 100; ++i) {
    tiger->tigerTutorialSound();
    heard.insert(takeRandomVoice());
  }
  EXPECT_EQ(heard, (std::set<std::string>{"voice5", "voice6", "voice7", "voice8", "voice9"}));
}

TEST_F(Mascot, RandomPitchVoicesAreSkippedWhileTheSourcePlaysOneShotsAlwaysPlay) {
  tiger->playCondition();
  ASSERT_TRUE(source->isPlaying());
  EXPECT_GE(source->pitch, 0.99f);
  EXPECT_LE(source->pitch, 1.08f);
  advance(2.1f);
  // Makes the source busy with a clip that the goal reaction does not use. The reaction must leave
  // it alone, so the name is still "voice3" afterwards.
  source->clip = tiger->tigerSounds[3];
  source->play();
  tiger->playCondition();
  EXPECT_EQ(source->clip->name, "voice3");
  // This call falls inside the guard of the goal reaction just before it and is dropped, which is
  // why the count is 1 and not 2 after the next one.
  tiger->playNo();
  advance(2.1f);
  tiger->playNo();
  EXPECT_EQ(oneShots(15), 1u);
  advance(2.1f);
  tiger->playNo();
  EXPECT_EQ(oneShots(15), 2u);
}

// The reaction plays once without looping, then the same animation returns as a looping idle after
// the guard and holds for as long as the phase lasts.
TEST_F(Mascot, LastMovesHoldTheWorriedIdleAndPlayOnceUntilCleared) {
  tiger->playLastMoves();
  EXPECT_EQ(anim(), "Preocupado");
  EXPECT_FALSE(looping());
  EXPECT_EQ(oneShots(12), 1u);
  EXPECT_EQ(speech(), "UH OH!");
  EXPECT_TRUE(tiger->lastMovesFlag);
  EXPECT_TRUE(tiger->lastMovesAchived);

  advance(2.1f);
  EXPECT_EQ(anim(), "Preocupado");
  EXPECT_TRUE(looping());
  tiger->playIdle();
  EXPECT_EQ(anim(), "Preocupado");

  // Puts another animation on the track by hand, so a repeated reaction would be visible. The
  // second call must neither replace it nor start a guard.
  graphic->setAnimation(0, "Idle_3", true);
  tiger->playLastMoves();
  EXPECT_EQ(anim(), "Idle_3");
  EXPECT_EQ(oneShots(12), 1u);
  EXPECT_FALSE(tiger->motionInProgress);

  // Clearing both flags ends the phase. The next idle is "Idle_2", so the worried idles did not
  // use up a turn, and the reaction can play again.
  tiger->lastMovesFlag = tiger->lastMovesAchived = false;
  tiger->playIdle();
  EXPECT_EQ(anim(), "Idle_2");
  tiger->playLastMoves();
  EXPECT_EQ(oneShots(12), 2u);
}

// The two flags differ here: lastMovesAchived is set even when the call is dropped and is enough
// to choose the worried idle, while lastMovesFlag stays false because the reaction itself did not
// play.
TEST_F(Mascot, LastMovesDuringAGuardOnlyEnterThePhase) {
  tiger->playCondition();
  tiger->playLastMoves();
  EXPECT_EQ(oneShots(12), 0u);
  EXPECT_FALSE(tiger->lastMovesFlag);
  EXPECT_TRUE(tiger->lastMovesAchived);
  advance(2.1f);
  EXPECT_EQ(anim(), "Preocupado");
}

// The odd accepted calls give only a voice, so the "Idle" set by hand stays. Eight calls are made
// and four are accepted, which leaves choseReaction at 4 and puts "Diva" on the second and fourth.
TEST_F(Mascot, TapReactionVoicesEveryAcceptedCallButDivaOnEverySecond) {
  std::vector<std::string> animations;
  for (int i = 0; i < 4; ++i) {
    graphic->setAnimation(0, "Idle", true);
    tiger->fireZvReaction();
    animations.push_back(anim());
    EXPECT_EQ(takeRandomVoice(), "voice1") << i;
    tiger->fireZvReaction();  // inside the guard: dropped, not counted
    advance(2.1f);
  }
  EXPECT_EQ(animations, (std::vector<std::string>{"Idle", "Diva", "Idle", "Diva"}));
  EXPECT_EQ(tiger->choseReaction, 4);
}

// The kills come at 0 s and 0.5 s, so they are tested at 1.5 s and 2 s. The first starts a guard
// at 1.5 s that still holds at 2 s, and the second is dropped. The source was emptied in between,
// so it is not what keeps the second silent.
TEST_F(Mascot, KillsAreTestedOneAndAHalfSecondsLaterAndOnlyTheFirstPasses) {
  tiger->playKill();
  advance(0.5f);
  tiger->playKill();
  advance(0.95f);
  EXPECT_EQ(anim(), "Idle");
  advance(0.1f);
  EXPECT_EQ(anim(), "Alegre2");
  EXPECT_EQ(takeRandomVoice(), "voice1");
  advance(0.5f);
  EXPECT_EQ(takeRandomVoice(), "");
}

// The end is checked when the 1.5 s delay is over and not only at the call: the sequence starts 1
// s after the first rescue and still stops it. With the flag cleared, the same call goes through.
TEST_F(Mascot, ARescueIsDroppedWhenTheTowerEndsMeanwhile) {
  tiger->playRescue();
  advance(1.f);
  tower->endSecuence = true;
  advance(0.6f);
  EXPECT_EQ(anim(), "Idle");
  EXPECT_EQ(oneShots(4), 0u);
  tower->endSecuence = false;
  tiger->playRescue();
  advance(1.6f);
  EXPECT_EQ(anim(), "Emocion");
  EXPECT_EQ(oneShots(4), 1u);
  EXPECT_EQ(speech(), "Woo hoo!");
}

class WhileTowerEnds : public Mascot, public ::testing::WithParamInterface<GuardedCase> {};

// One expectation fits all cases: the fixture's "Idle" stays, with no guard and no voice. An
// accepted idle would have shown "Idle_2".
TEST_P(WhileTowerEnds, ReactionsThatCheckTheEndAreDropped) {
  tower->endSecuence = true;
  GetParam().react(*tiger);
  EXPECT_EQ(anim(), "Idle");
  EXPECT_FALSE(tiger->motionInProgress);
  EXPECT_EQ(takeRandomVoice(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Reactions, WhileTowerEnds,
    ::testing::Values(GuardedCase{"condition", [](TigerControl& t) { t.playCondition(); }, "", false},
                      GuardedCase{"star", [](TigerControl& t) { t.playStar(1); }, "", false},
                      GuardedCase{"tutorial", [](TigerControl& t) { t.playTutorial(); }, "", false},
                      GuardedCase{"no", [](TigerControl& t) { t.playNo(); }, "", false},
                      GuardedCase{"buyPow", [](TigerControl& t) { t.buyPOW(); }, "", false},
                      GuardedCase{"tap", [](TigerControl& t) { t.fireZvReaction(); }, "", false},
                      GuardedCase{"idle", [](TigerControl& t) { t.playIdle(); }, "", false},
                      GuardedCase{"lastMoves", [](TigerControl& t) { t.playLastMoves(); }, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The sad reaction does not check the end and still shows and sounds, while the cheers' voice is
// held back. Whatever these calls play, the speech must stay empty and at zero scale.
TEST_F(Mascot, NoSpeechShowsWhileTheTowerEndsEvenFromReactionsThatDoNotCheck) {
  tower->endSecuence = true;
  tiger->playSad();
  EXPECT_EQ(anim(), "Triste");
  EXPECT_EQ(oneShots(13), 1u);
  tiger->playCheers();
  EXPECT_EQ(oneShots(11), 0u);
  tiger->playWinCelebrationSound();
  tiger->playStarSound(1);
  advance(0.5f);
  EXPECT_EQ(speech(), "");
  EXPECT_EQ(speechScale(), 0.f);
  EXPECT_EQ(oneShots(10), 1u);
}

// After 2.5 s a guarded reaction would have returned to an idle, but the win keeps looping. The
// celebration is logged at volume 1 although tigerVolumen is 0.4, so it does not follow that
// setting.
TEST_F(Mascot, WinAndCelebrationHoldTheirLoops) {
  tower->endSecuence = true;
  tiger->tigerVolumen = 0.4f;
  tiger->playWin();
  EXPECT_EQ(anim(), "Aplauso");
  EXPECT_TRUE(looping());
  advance(2.5f);
  EXPECT_EQ(anim(), "Aplauso");
  tiger->playWinCelebration();
  EXPECT_EQ(anim(), "Emocion_idle");
  EXPECT_EQ(world.findService<engine::Audio>()->lastPlay()->volume, 1.f);
  EXPECT_EQ(oneShots(2), 1u);
}

// The growth multiplies the current scale by 1.5, so calls build on each other: 2 becomes 3, then
// 4.5. The graphic also moves 200 units in x on the first call.
TEST_F(Mascot, CelebrationGrowsAndMovesTheGraphicEachTime) {
  graphic->transform().setLocalScale(glm::vec3(2.f));
  tiger->playWinCelebrationSound();
  advance(0.55f);
  EXPECT_NEAR(graphic->transform().localScale().x, 3.f, 1e-4f);
  EXPECT_NEAR(graphic->transform().localPosition().x, 200.f, 1e-3f);
  tiger->horizontal = false;  // not gated by the layout
  tiger->playEndLevel();
  advance(0.55f);
  EXPECT_NEAR(graphic->transform().localScale().x, 4.5f, 1e-4f);
}

// The cheers are called while the goal's guard is running and still play, unlike the guarded
// reactions above.
TEST_F(Mascot, CheersEnterThenGreetAndAlwaysStartAGuard) {
  tiger->playCondition();
  tiger->playCheers();
  EXPECT_EQ(anim(), "In");
  EXPECT_EQ(oneShots(11), 1u);
  EXPECT_EQ(speech(), "Let's go!");
  advance(0.7f);
  EXPECT_EQ(anim(), "Saludo");
}

// The knock must fall between 0.3 s and 0.4 s after the call, and the voice with the greeting
// between 1.9 s and 2.05 s.
TEST_F(Mascot, CallingForAttentionKnocksThenSpeaks) {
  auto& audio = *world.findService<engine::Audio>();
  tiger->callAtention();
  EXPECT_EQ(anim(), "Call_atencion");
  advance(0.3f);
  EXPECT_EQ(audio.countPlays("knock"), 0u);
  advance(0.1f);
  EXPECT_EQ(audio.countPlays("knock"), 1u);
  advance(1.5f);
  EXPECT_EQ(oneShots(17), 0u);
  EXPECT_EQ(anim(), "Call_atencion");
  advance(0.15f);
  EXPECT_EQ(oneShots(17), 1u);
  EXPECT_EQ(anim(), "Saludo");
}

// With no graphic to animate, the voice and speech must still come, and the last moves must be
// accepted once the 2.1 s have passed.
TEST_F(Mascot, WithoutAGraphicSoundsAndSpeechStillPlay) {
  tiger->skeletonTiger = nullptr;
  tiger->playCondition();
  EXPECT_EQ(takeRandomVoice(), "voice8");
  EXPECT_EQ(speech(), "Great!");
  advance(2.1f);
  tiger->playLastMoves();
  EXPECT_EQ(oneShots(12), 1u);
}

// The sampled times are 0.75 s at full size, 1.2 s still visible and 1.3 s gone. By then the text
// has risen a quarter of the screen height and its alpha is back at zero.
TEST_F(Mascot, SpeechGrowsRisesAndShrinksAwayAfterOneAndAQuarterSeconds) {
  tiger->playCondition();
  advance(0.75f);
  EXPECT_NEAR(speechScale(), 1.f, 1e-4f);
  EXPECT_GT(text->transform().localPosition().y, 0.f);
  advance(0.45f);
  EXPECT_GT(speechScale(), 0.f);
  advance(0.1f);
  EXPECT_EQ(speechScale(), 0.f);
  EXPECT_NEAR(text->transform().localPosition().y, engine::device().screenHeight() / 4.f, 1e-2f);
  EXPECT_NEAR(text->color.a, 0.f, 1e-4f);
}

// The second speech starts at 0.3 s and alone would last until 1.55 s, but the first one's end at
// 1.25 s hides it. At 1.3 s the scale is zero while the text is still the second one's.
TEST_F(Mascot, ASecondSpeechIsCutShortByTheFirstOnesFade) {
  TigerDialogs& dialog = *tiger->tigerDialog;
  dialog.showDialog(8);
  advance(0.3f);
  dialog.showDialog(9);
  EXPECT_EQ(speech(), "Cool!");
  advance(1.f);
  EXPECT_EQ(speech(), "Cool!");
  EXPECT_EQ(speechScale(), 0.f);
}

TEST_F(Mascot, AMissingSpeechKeyShowsNoText) {
  text->text = "old";
  tiger->tigerDialog->showDialog(99);
  EXPECT_EQ(speech(), "");
}

// The panels and anchors the vertical layout moves.
class VerticalLayout : public Mascot {
 protected:
  VerticalLayout() {
    // Each anchor gets its own x, so a panel's position tells which anchor it was moved to.
    auto anchor = [this](const char* name, glm::vec3 at) {
      GameObject& g = world.createObject(name);
      g.transform().setPosition(at);
      return engine::Ref<GameObject>(g);
    };
    tiger->tigerPositionV = anchor("tigerV", {1.f, 2.f, 0.f});
    tiger->movesPositionV = anchor("movesV", {3.f, 0.f, 0.f});
    tiger->conditionsPositionV = anchor("conditionsV", {4.f, 0.f, 0.f});
    tiger->menuPositionV = anchor("menuV", {5.f, 0.f, 0.f});
    tiger->starSliderPositionV = anchor("starV", {6.f, 0.f, 0.f});
    tiger->movesGO = anchor("moves", {});
    tiger->conditionsGO = anchor("conditions", {});
    tiger->menuGO = anchor("menu", {});
    tiger->starSliderGO = anchor("star", {});
    tiger->hint3 = anchor("hint3", {30.f, 0.f, 0.f});
    tiger->hint4 = anchor("hint4", {40.f, 0.f, 0.f});
  }
  // World position is compared because the panels become children of the mask, whose own offset
  // and scale would change their local values.
  static glm::vec3 at(const engine::Ref<GameObject>& g) { return g->transform().position(); }
};

TEST_F(VerticalLayout, MovesThePanelsUnderTheMascotAndSwapsTheHintsOnce) {
  struct Case {
    bool extraLarge;
    float maskScale;
  };
  // The layout runs twice on the same objects, first for a normal and then for an extra large
  // device. The checks after the loop therefore also show what a repeated call does.
  for (const Case c : {Case{false, 0.48f}, Case{true, 0.42f}}) {
    gc->extraLargeDevice = c.extraLarge;
    tiger->MoveTigerVertical();
    EXPECT_EQ(at(tiger->tigerMask), glm::vec3(1.f, 2.f, 0.f));
    EXPECT_FLOAT_EQ(tiger->tigerMask->transform().localScale().x, c.maskScale);
  }
  for (const auto* group : {&tiger->movesGO, &tiger->conditionsGO, &tiger->menuGO, &tiger->starSliderGO})
    EXPECT_EQ((*group)->parent(), tiger->tigerMask.get());
  EXPECT_NEAR(glm::distance(at(tiger->conditionsGO), glm::vec3(4.f, 0.f, 0.f)), 0.f, 1e-4f);
  // The panel's own scale of 0.68 is multiplied by the mask's 0.42 from the second pass, about
  // 0.286 in the world.
  EXPECT_NEAR(tiger->conditionsGO->transform().lossyScale().x, 0.68f * 0.42f, 1e-4f);
  // Swapped on the first call only.
  EXPECT_EQ(at(tiger->hint3), glm::vec3(40.f, 0.f, 0.f));
  EXPECT_EQ(at(tiger->hint4), glm::vec3(30.f, 0.f, 0.f));
  EXPECT_TRUE(tiger->inverseHints);
  EXPECT_FALSE(tiger->horizontal);
  // The mascot no longer animates.
  graphic->setAnimation(0, "Idle_3", true);
  tiger->playIdle();
  tiger->playCondition();
  EXPECT_EQ(anim(), "Idle_3");
}

TEST_F(VerticalLayout, WithTheInterfaceHiddenEverythingIsParked) {
  store.setInt("hideUI", 1);
  // The fixture's first tick ran before this preference was stored, so start is called by hand to
  // load it.
  tiger->start();
  ASSERT_EQ(tiger->hideUI, 1);
  const glm::vec3 parked(0.f, 10000.f, 0.f);
  tiger->MoveTigerVertical();
  EXPECT_EQ(at(tiger->tigerMask), parked);
  EXPECT_FLOAT_EQ(tiger->tigerMask->transform().localScale().x, 0.55f);
  EXPECT_FLOAT_EQ(tiger->conditionsGO->transform().localScale().x, 0.6f);
  for (const auto* group : {&tiger->movesGO, &tiger->conditionsGO, &tiger->menuGO, &tiger->starSliderGO})
    EXPECT_EQ(at(*group), parked);
  // Hints move only once they were swapped.
  EXPECT_EQ(at(tiger->hint3), glm::vec3(30.f, 0.f, 0.f));
  tiger->inverseHints = true;
  tiger->MoveTigerVertical();
  EXPECT_EQ(at(tiger->hint3), parked);
  EXPECT_EQ(at(tiger->hint4), parked);
}

// The checks fall at 0.35 s, arrived with one roar; at 1.3 s, still in place; and at 1.7 s, back
// where it hid.
TEST(WorldMascot, MegaphoneSlidesInRoarsAndSlidesBackOut) {
  World world;
  auto& audio = world.service<engine::Audio>();
  GameObject& hide = world.createObject("hide");
  hide.transform().setPosition({0.f, -10.f, 0.f});
  GameObject& spot = world.createObject("megaphone");
  spot.transform().setPosition({0.f, 2.f, 0.f});
  GameObject& figure = world.createObject("TigerHud");
  figure.transform().setPosition(hide.transform().position());
  auto& hudTiger = figure.addComponent<TigerHudControl>();
  hudTiger.hidePosition = hide;
  hudTiger.megaphonePosition = spot;
  hudTiger.megaphonePU = audio.registerClip("megaphonePU", 1.f);

  hudTiger.playTigerMegaphone();
  for (int i = 0; i < 7; ++i) world.tick(0.05f);
  EXPECT_NEAR(glm::distance(figure.transform().position(), spot.transform().position()), 0.f, 1e-4f);
  EXPECT_EQ(audio.countPlays("megaphonePU"), 1u);
  for (int i = 0; i < 19; ++i) world.tick(0.05f);
  EXPECT_NEAR(glm::distance(figure.transform().position(), spot.transform().position()), 0.f, 1e-4f);
  for (int i = 0; i < 8; ++i) world.tick(0.05f);
  EXPECT_NEAR(glm::distance(figure.transform().position(), hide.transform().position()), 0.f, 1e-4f);
}

}  // namespace
