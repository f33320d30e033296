// The screens of the road one by one: the consent table, the loading screens'
// arrival codes and advert gate, and the comic's timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "shell/comic.h"
#include "shell/comic_panels.h"
#include "shell/level_info.h"
#include "shell/loading_game_control.h"
#include "shell/privacity_script.h"
#include "shell_fixture.h"

namespace {

using shell_test::ShellWorld;

// One row of the consent table. The three toggles accept, young and adult go in; play is whether
// the button must end up usable, consent the number that must be stored, and logLine a text the
// log must hold. In the rows below, play needs accept and at least one age, and consent is 1 only
// for accept with adult and without young.
struct ConsentRow {
  std::string name;
  bool accept, young, adult;
  bool play;
  int consent;
  const char* logLine;
};

class ConsentTableTest : public ::testing::TestWithParam<ConsentRow> {};

TEST_P(ConsentTableTest, TogglesSetPlayAndTheStoredConsent) {
  const ConsentRow& c = GetParam();
  ShellWorld s;
  s.world().scenes().loadScene("Policy");
  s.tick();
  PrivacityScript* policy = s.world().findObjectOfType<PrivacityScript>();
  ASSERT_NE(policy, nullptr);
  // 7 is a value no row expects, so the check on the stored consent can pass only if the screen
  // really overwrites it.
  s.store.setInt("allowDataCollection", 7);
  engine::LogCapture log;
  // Each change re-evaluates; the last one decides.
  policy->ageFifteen->setIsOn(c.young);
  policy->ageSixteen->setIsOn(c.adult);
  // Acceptance passes through true before taking the row's value. In NotAcceptedAdult the toggles
  // therefore match AcceptedAdult for a moment, and the last change has to take back both the play
  // button and the stored 1.
  policy->AceptPolitc->setIsOn(true);
  policy->AceptPolitc->setIsOn(c.accept);
  // Evaluating once more by hand makes the result independent of whether setting a toggle to the
  // value it already has counts as a change.
  policy->evaluateToggle();
  engine::Button* play = policy->playEnable->getComponent<engine::Button>();
  EXPECT_EQ(play->interactable, c.play);
  EXPECT_EQ(policy->playDisable->activeSelf(), !c.play);
  EXPECT_EQ(s.store.getInt("allowDataCollection"), c.consent);
  EXPECT_TRUE(log.contains(c.logLine));
  // The click itself must be refused when play is off, not just drawn as disabled.
  EXPECT_EQ(play->click(), c.play);
}

// AcceptedBothAges is the conflicting input: with both ages ticked play is allowed, but the
// younger age wins and the stored consent is 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConsentTableTest,
    ::testing::Values(ConsentRow{"AcceptedYoung", true, true, false, true, 0, "Disabling data collection"},
                      ConsentRow{"AcceptedBothAges", true, true, true, true, 0, "Disabling data collection"},
                      ConsentRow{"AcceptedAdult", true, false, true, true, 1, "Enabling data collection"},
                      ConsentRow{"AcceptedNoAge", true, false, false, false, 0, "Disabling data collection"},
                      ConsentRow{"NotAcceptedAdult", false, false, true, false, 0, "Disabling data collection"}),
    [](const auto& info) { return info.param.name; });

TEST(ConsentScreenTest, LabelsComeFromTheTextTableBesideTheScreen) {
  ShellWorld s;
  s.world().scenes().loadScene("Policy");
  s.tick();
  PrivacityScript* policy = s.world().findObjectOfType<PrivacityScript>();
  ASSERT_NE(policy, nullptr);
  EXPECT_FALSE(policy->titleInfoTxt->text.empty());
  // Both play labels must read the same. The check after it is needed because two empty labels
  // would also be equal.
  EXPECT_EQ(policy->labelPlayButtonsTxt->text, policy->labelPlayButtonsTxt2->text);
  EXPECT_FALSE(policy->labelPlayButtonsTxt->text.empty());
}

// One arrival code and what the loading screen must make of it. introBackground tells which of the
// two backgrounds shows, and firstPlay is the flag's value after the screen has acted, not before.
struct ArrivalCase {
  std::string name;
  char16_t code;
  const char* target;  // null: nothing is loaded
  bool introBackground;
  bool firstPlay;
};

class ArrivalCodeTest : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(ArrivalCodeTest, TheLoadingScreenActsOnTheArrivalCode) {
  const ArrivalCase& c = GetParam();
  ShellWorld s;
  // Gives the Conquer1 row a level to pick up: the stored 12 must come back as gc.level at the
  // end.
  s.store.setInt("maxLevelPP", 12);
  s.world().scenes().loadScene("IntroGame");
  GameControl& gc = *s.gc();
  // The code is set after the scene is loaded but before the first tick, so it is in place when
  // the screen comes to read it.
  gc.comingFrom = c.code;
  // The flag starts as the opposite of the expected value, so the later check fails if the screen
  // leaves it untouched.
  gc.firstPlay = !c.firstPlay;
  engine::LogCapture log;
  // 0.2 s is 12 frames, enough to be past the 0.1 s wait before the screen acts and well short of
  // the scene change at 3.1 s.
  s.runSeconds(0.2f);
  auto* screen = s.world().findObjectOfType<LoadingGameControl>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->introBackground->activeSelf(), c.introBackground);
  // An unknown code shows neither background, hence the test on target as well as on
  // introBackground.
  EXPECT_EQ(screen->loadingBackground->activeSelf(), c.target && !c.introBackground);
  // For the unknown code the run goes on to about 5.2 s, beyond the 3.1 s at which a known code
  // would have changed scene, to show that the screen stays where it is.
  if (!c.target) {
    s.runSeconds(5.f);
    EXPECT_TRUE(s.alone("IntroGame"));
    EXPECT_TRUE(log.contains("unknown arrival code"));
    return;
  }
  EXPECT_EQ(gc.firstPlay, c.firstPlay);
  EXPECT_TRUE(gc.sceneReady) << "the target waits, loaded, for its activation";
  EXPECT_TRUE(s.alone("IntroGame"));
  // runUntil gives the number of frames it took, or -1 on a timeout, so anything above 0 means the
  // target ended up as the single loaded scene.
  ASSERT_GT(s.runUntil([&] { return s.alone(c.target); }, 5.f), 0);
  // The clock counts from the creation of the world, so the 0.2 s already run is part of the 3.1
  // s.
  EXPECT_NEAR(s.seconds(), 3.1, 0.05) << "0.1 s, then 3 s without an advert";
  if (std::string(c.target) == "Conquer1") {
    EXPECT_EQ(gc.level, 12);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, ArrivalCodeTest,
                         ::testing::Values(ArrivalCase{"StartOfTheRun", u'I', "RoomTest", true, true},
                                           ArrivalCase{"PlayAtHome", u'R', "Conquer1", false, false},
                                           ArrivalCase{"ReturnHome", u'G', "RoomTest", false, false},
                                           ArrivalCase{"Unknown", u'X', nullptr, false, false}),
                         [](const auto& info) { return info.param.name; });

TEST(LoadingScreenTest, NoAdvertWithoutAnOnlineCheckEvenWhenEverythingElseAllowsOne) {
  ShellWorld s;
  s.store.setInt("allowDataCollection", 1);
  s.store.setInt("maxLevelPP", 9);
  // ShellWorld starts offline, so the network is switched on here after its constructor. Consent,
  // level and network then all favour an advert, while InternetReachable is left unset; the 3.1 s
  // below is the time of a run without one.
  engine::device().setNetworkReachable(true);
  s.world().scenes().loadScene("LoadingGame");
  GameControl& gc = *s.gc();
  gc.comingFrom = u'G';
  engine::LogCapture log;
  ASSERT_GT(s.runUntil([&] { return s.alone("RoomTest"); }, 10.f), 0);
  EXPECT_TRUE(log.contains("No Internet connection!"));
  EXPECT_NEAR(s.seconds(), 3.1, 0.05);
  EXPECT_EQ(s.store.getInt("InternetReachable"), 0);
}

TEST(ComicTest, PlaysItsClipsThenReplacesEverySceneWithTheLoadingScreen) {
  ShellWorld s;
  s.world().scenes().loadScene("Comic");
  s.runSeconds(1.6f);
  auto* skeleton = s.world().findObjectOfType<engine::SkeletonAnimation>();
  ASSERT_NE(skeleton, nullptr) << "the comic is shown after 1.5 s";
  ASSERT_NE(skeleton->current(0), nullptr);
  EXPECT_EQ(skeleton->current(0)->animationName, "Comic_01");
  // Comic_01 is playing and five more clips wait behind it, six on the track in all.
  EXPECT_EQ(skeleton->queued(0), 5u);
  ASSERT_GT(s.runUntil([&] { return s.loaded("IntroGame"); }, 20.f), 0);
  EXPECT_NEAR(s.seconds(), 12.866, 0.05);
  EXPECT_TRUE(s.alone("IntroGame"));
}

TEST(ComicTest, EachPanelSoundStartsWithItsPanelsClip) {
  ShellWorld s;
  s.world().scenes().loadScene("Comic");
  const Comic* comic = s.world().findObjectOfType<Comic>();
  ASSERT_NE(comic, nullptr);
  const auto* source = comic->gameObject().getComponent<engine::AudioSource>();
  const auto* skeleton = comic->comicSkeleton.get();
  ASSERT_TRUE(source && skeleton);
  // What started when: each sound as the source restarts, each clip as the skeleton moves on.
  std::vector<std::pair<std::string, double>> sounds, clips;
  const engine::AudioClip* playing = nullptr;
  float last = 0.f;
  while (s.seconds() < 7.) {
    s.tick();
    const engine::TrackEntry* e = skeleton->current(0);
    // A clip is noted when its name differs from the last one noted, so a frame that merely
    // continues it adds nothing.
    if (e && (clips.empty() || clips.back().first != e->animationName))
      clips.emplace_back(e->animationName, s.seconds());
    if (!source->isPlaying()) continue;
    // A new sound shows either as another clip on the source or as a play time that has jumped
    // back, which also catches the same clip being started again.
    if (source->clip != playing || source->time() < last) sounds.emplace_back(source->clip->name, s.seconds());
    playing = source->clip;
    last = source->time();
  }
  // Start times in seconds: the first three panels last 2, 1.333 and 1 s.
  const std::vector<std::pair<std::string, double>> expected{
      {"box1", 1.5}, {"box2", 3.5}, {"box3", 4.833}, {"box4", 5.833}};
  // Sounds must match in number, so an extra or repeated one fails. Clips may be more than four,
  // since the loop runs to 7 s and a fifth can have begun by then.
  ASSERT_EQ(sounds.size(), expected.size());
  ASSERT_GE(clips.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sounds[i].first, expected[i].first);
    // 0.02 s is a little over one frame of 1/60 s, so a sound may be one frame off but not two.
    EXPECT_NEAR(sounds[i].second, expected[i].second, 0.02) << sounds[i].first;
    EXPECT_EQ(clips[i].first, "Comic_0" + std::to_string(i + 1));
    EXPECT_NEAR(sounds[i].second, clips[i].second, 0.02) << sounds[i].first << " with its panel's clip";
  }
}

// A language with the two captions expected in it. The French row expects the English texts, which
// pins the fallback for a language without its own.
struct CaptionCase {
  std::string name;
  engine::SystemLanguage language;
  const char* day;      // the comic's first panel
  const char* loading;  // under the loading screen's spinner
};

class FirstMinuteCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(FirstMinuteCaptionTest, CaptionsComeFromTheTextTables) {
  const CaptionCase& c = GetParam();
  ShellWorld s;
  // The language has to follow the ShellWorld constructor, which sets English, and precede launch,
  // so that everything loaded from then on sees it.
  engine::device().setSystemLanguage(c.language);
  s.launch();
  s.tick();
  s.world().scenes().loadScene("Comic", engine::LoadSceneMode::Additive);
  // 1.7 s is past the 1.5 s after which the comic appears, with its first panel still up.
  s.runSeconds(1.7f);
  const ComicPanels* art = s.world().findObjectOfType<ComicPanels>();
  ASSERT_TRUE(art && art->caption);
  EXPECT_EQ(art->caption->text, c.day);
  s.world().scenes().loadScene("IntroGame");
  s.runSeconds(0.2f);
  const TextTranslate* texts = s.world().findObjectOfType<TextTranslate>();
  ASSERT_TRUE(texts && !texts->translatableObjects.empty() && texts->translatableObjects[0].textObject);
  EXPECT_EQ(texts->translatableObjects[0].textObject->text, c.loading);
  // The device is shared by the whole program and ShellWorld's destructor does not reset its
  // language, so it is put back here. A failed ASSERT above skips this line, but the next
  // ShellWorld sets English anyway.
  engine::device().setSystemLanguage(engine::SystemLanguage::English);
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstMinuteCaptionTest,
                         ::testing::Values(CaptionCase{"Spanish", engine::SystemLanguage::Spanish, "Día 1",
                                                       "Cargando..."},
                                           CaptionCase{"English", engine::SystemLanguage::English, "Day 1",
                                                       "Loading..."},
                                           CaptionCase{"French", engine::SystemLanguage::French, "Day 1",
                                                       "Loading..."}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
