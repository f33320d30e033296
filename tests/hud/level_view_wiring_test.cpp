// The HUD's side of the level: cell cues through the HUD's cell presentation
// to the sound controller and the particle registry, and the level's
// announcements through the HUD's level view to the HUD counters, the mascot,
// the combo label and the effects.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/skeleton.h"
#include "engine/ui.h"
#include "hud/cell_presentation.h"
#include "hud/game_huds.h"
#include "hud/level_hud_view.h"
#include "hud/tiger_control.h"
#include "hud/vanishing_label.h"
#include "hud/vfx_controll.h"
#include "level/block_fixture.h"
#include "level/small_pieces.h"
#include "shell/sound_control.h"

namespace {

using testing_cells::CellWorld;
using Kind = WinCondition::conditionType;

// The animations the test skeleton knows. The mascot's reactions are checked by these names, so a
// name missing here could not be seen playing.
const char* const kAnimations[] = {"Idle",   "Idle_2",  "Idle_3", "Alegre",       "Alegre2", "Aplauso", "Aplauso2",
                                   "Idea",   "NO",      "Emocion", "Emocion_idle", "Blanco",  "Preocupado", "In",
                                   "Out",    "Saludo",  "Triste", "Call_atencion", "Diva"};

/// A cell world with the level's sound controller, particle registry, HUD and
/// HUD mascot bound to the game controller.
class LevelWiring : public ::testing::Test {
 protected:
  LevelWiring() {
    engine::World& w = cw.world;
    auto& audio = w.service<engine::Audio>();

    engine::GameObject& soundObject = w.createObject("SoundControll");
    sound = &soundObject.addComponent<SoundControl>();
    // The controller holds the object, not the component; the presentation has to find the
    // SoundControl on it.
    cw.gc->soundControll = soundObject;
    sound->swapSound = audio.registerClip("swap", 0.2f);
    sound->ballonFree = audio.registerClip("ballonFree", 0.2f);
    sound->moveBlocks = audio.registerClip("moveBlocks", 0.2f);
    sound->poolBall = audio.registerClip("poolBall", 0.2f);
    // Two entries, so a cue's index can be tested both inside and beyond the list.
    sound->prisoners = {audio.registerClip("prisoner0", 0.2f), audio.registerClip("prisoner1", 0.2f)};

    engine::GameObject& vfxObject = w.createObject("VFXControll");
    vfx = &vfxObject.addComponent<VFXControll>();
    cw.gc->vfxControll = vfxObject;
    // Cues name the registry's member, while the tests count under the template's own name, such
    // as "Fx/OpenReward".
    vfx->particleOpenReward = countingTemplate("Fx/OpenReward");
    vfx->VFX_InGame_Block_Break = countingTemplate("Fx/BlockBreak");
    vfx->VFX_UI_Complete_Objective = countingTemplate("Fx/Goal");
    vfx->hUD = w.createObject("HUD");

    engine::GameObject& hudObject = w.createObject("CameraControll");
    huds = &hudObject.addComponent<GameHuds>();
    engine::GameObject& mask = w.createObject("tigerMask");
    engine::GameObject& graphicObject = w.createObject("skeletonTiger", &mask);
    graphic = &graphicObject.addComponent<engine::SkeletonAnimation>();
    graphic->ui = true;
    for (const char* a : kAnimations) graphic->addAnimation(a, 1.f);
    engine::GameObject& speech = w.createObject("tigerDialog", &mask);
    speech.addComponent<engine::Text>();
    tiger = &mask.addComponent<TigerControl>();
    tiger->tigerMask = mask;
    tiger->skeletonTiger = graphic;
    tiger->tigerDialog = speech.addComponent<TigerDialogs>();
    huds->tigerControl = tiger;
    LevelHudView& view = hudObject.addComponent<LevelHudView>();
    view.huds = huds;
    // From here on the level's announcements in this world go to the HUD's view. The view needs
    // its huds pointer before the first announcement.
    LevelView::install(w, &view);
    cw.frame();
    // The counts are set to zero in place. Clearing the map instead would leave the templates'
    // builders with pointers to entries that no longer exist.
    for (auto& [name, count] : builds) count = 0;  // what the registry made ready with the scene
  }

  /// A template that counts how often it was made.
  const engine::Template* countingTemplate(const std::string& name) {
    // A std::map keeps its entries where they are as others are added, so the builder can hold
    // this pointer while more templates are registered.
    int* made = &builds[name];
    // The builder adds nothing to the new object; it only counts that the template was made.
    cw.world.registerTemplate(name, [made](engine::GameObject&) { ++*made; });
    return cw.world.loadTemplate(name);
  }

  std::size_t plays(const std::string& clip) const {
    return cw.world.findService<engine::Audio>()->countPlays(clip);
  }
  std::string anim() const {
    const engine::TrackEntry* e = graphic->current(0);
    // An empty name when nothing plays on track 0, so comparisons with a real animation simply
    // fail.
    return e ? e->animationName : "";
  }

  CellWorld cw;
  SoundControl* sound = nullptr;
  VFXControll* vfx = nullptr;
  GameHuds* huds = nullptr;
  TigerControl* tiger = nullptr;
  engine::SkeletonAnimation* graphic = nullptr;
  std::map<std::string, int> builds;
  // One shared instance for the whole program. Block's pointer to the presentation is global too,
  // so a test that sets it must clear it again.
  LevelCellPresentation& presentation = LevelCellPresentation::instance();
};

// --- sounds --------------------------------------------------------------------

struct SoundCase {
  const char* name;
  SoundCue cue;
  const char* clip;  ///< the registered clip that must play, or "" for none
  float after;       ///< seconds of frames before the count
};

class CellSounds : public LevelWiring, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(CellSounds, ReachTheLevelsSoundController) {
  const SoundCase& c = GetParam();
  presentation.playSound(c.cue);
  // Frames run before the count because the delayed route does not play at once; most cases need
  // none and pass 0.
  cw.run(c.after);
  // Every registered clip is checked, so a cue that also plays a wrong clip fails. When the
  // expected clip is "" no name matches it and all counts must be 0.
  for (const char* clip : {"swap", "ballonFree", "moveBlocks", "poolBall", "prisoner0", "prisoner1"})
    EXPECT_EQ(plays(clip), std::string(clip) == c.clip ? 1u : 0u) << clip;
}

// The list has two prisoners, so index 1 plays "prisoner1" and index 7 plays nothing instead of
// reading past the end. An unknown name is silent too.
INSTANTIATE_TEST_SUITE_P(
    Routes, CellSounds,
    ::testing::Values(SoundCase{"direct", {"swapSound", 1.f, SoundRoute::Direct}, "swap", 0.f},
                      SoundCase{"condition", {"ballonFree", 1.f, SoundRoute::Condition}, "ballonFree", 0.f},
                      SoundCase{"delayedHit", {"moveBlocks", 0.5f, SoundRoute::HitDelayed}, "moveBlocks", 0.2f},
                      SoundCase{"listEntry", {"prisoners", 1.f, SoundRoute::Condition, 1}, "prisoner1", 0.f},
                      SoundCase{"listOutOfRange", {"prisoners", 1.f, SoundRoute::Condition, 7}, "", 0.f},
                      SoundCase{"openSoundThree", {"openCondition3Sound", 1.f, SoundRoute::Condition}, "poolBall", 0.f},
                      SoundCase{"unknownName", {"noSuchClip", 1.f, SoundRoute::Direct}, "", 0.f},
                      SoundCase{"blockDestroyIsSilent", {"destroyBlockSound", 1.f, SoundRoute::BlockDestroy}, "", 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

// A gem's coin clip follows its value; the level has two, so every higher gem
// sounds the last.
TEST_F(LevelWiring, AGemPlaysTheCoinClipOfItsValueOrTheLastOne) {
  auto& audio = cw.world.service<engine::Audio>();
  sound->coinSounds = {audio.registerClip("coin1", 0.2f), audio.registerClip("coin2", 0.2f)};
  // Gems reach the sounds through the presentation that blocks use, so it is set for this test and
  // removed at its end.
  Block::setPresentation(&presentation);
  struct Case {
    int value;
    const char* clip;
  };
  // With two clips, value 1 takes the first and value 2 the second; 3 and 5 lie beyond the list
  // and stay on the second.
  for (const Case& c : {Case{1, "coin1"}, Case{2, "coin2"}, Case{3, "coin2"}, Case{5, "coin2"}}) {
    SCOPED_TRACE(c.value);
    // Plays add up over the cases in one world, so each case compares with the counts taken just
    // before it.
    const std::size_t one = plays("coin1"), two = plays("coin2");
    Gem& gem = cw.world.createObject("Gem").addComponent<Gem>();
    gem.value = c.value;
    gem.pickUpGem();
    EXPECT_EQ(plays("coin1") - one, std::string(c.clip) == "coin1" ? 1u : 0u);
    EXPECT_EQ(plays("coin2") - two, std::string(c.clip) == "coin2" ? 1u : 0u);
  }
  Block::setPresentation(nullptr);
}

TEST_F(LevelWiring, WithoutASoundControllerACueIsSkipped) {
  // The controller still refers to the destroyed object, so the cue meets a lost reference and not
  // one that was never set. The sound pointer must not be used after this.
  cw.world.destroyImmediate(&sound->gameObject());
  presentation.playSound({"swapSound", 1.f, SoundRoute::Direct});
  EXPECT_EQ(plays("swap"), 0u);
}

// --- effects ---------------------------------------------------------------------

TEST_F(LevelWiring, EffectsAndTheGoalMarkAreMadeByTheRegistry) {
  presentation.spawnEffect({"particleOpenReward"}, glm::vec3(1.f), glm::vec3(0.f), nullptr);
  presentation.spawnEffect({"VFX_InGame_Block_Break", EffectAnchor::DecalPoint, EffectTurn::Anchor, 2}, glm::vec3(0.f),
                           glm::vec3(0.f), nullptr);
  // A name the registry does not have makes nothing and must not disturb the effects around it.
  presentation.spawnEffect({"noSuchEffect"}, glm::vec3(0.f), glm::vec3(0.f), nullptr);
  presentation.goalParticle(glm::vec3(0.f, 1.f, 0.f));
  EXPECT_EQ(builds["Fx/OpenReward"], 1);
  EXPECT_EQ(builds["Fx/BlockBreak"], 1);
  EXPECT_EQ(builds["Fx/Goal"], 1);
}

// A burst asks for the registry once per effect: each must come from the
// registry the controller's effects object holds now, not one seen earlier.
TEST_F(LevelWiring, ACellsEffectComesFromTheRegistryTheControllerHoldsNow) {
  const EffectCue reward{"particleOpenReward"};
  presentation.spawnEffect(reward, glm::vec3(1.f), glm::vec3(0.f), nullptr);
  ASSERT_EQ(builds["Fx/OpenReward"], 1);

  auto& other = cw.world.createObject("OtherVFXControll").addComponent<VFXControll>();
  other.particleOpenReward = countingTemplate("Fx/OtherReward");
  other.hUD = vfx->hUD;
  // The first change: the controller points to another object while the old registry is still
  // alive, so a remembered registry would look valid and be wrong.
  cw.gc->vfxControll = &other.gameObject();
  presentation.spawnEffect(reward, glm::vec3(1.f), glm::vec3(0.f), nullptr);
  EXPECT_EQ(builds["Fx/OtherReward"], 1) << "the registry of the object the controller holds now";
  EXPECT_EQ(builds["Fx/OpenReward"], 1);

  // The object is taken before its component is destroyed, since other cannot be used afterwards.
  engine::GameObject& otherObject = other.gameObject();
  // The second change: the object stays the same and only its component is replaced. Remembering
  // the registry by its object alone would miss this and use a lost component.
  cw.world.destroy(&other);
  auto& third = otherObject.addComponent<VFXControll>();
  third.particleOpenReward = countingTemplate("Fx/ThirdReward");
  third.hUD = vfx->hUD;
  presentation.spawnEffect(reward, glm::vec3(1.f), glm::vec3(0.f), nullptr);
  EXPECT_EQ(builds["Fx/ThirdReward"], 1) << "the registry that replaced the lost one";
  EXPECT_EQ(builds["Fx/OtherReward"], 1);
}

TEST_F(LevelWiring, ACellsGoalCountSendsItsMarkThroughTheInstalledPresentation) {
  // install() leaves a presentation that is already set, so the slot is emptied first; otherwise
  // this could test a leftover from elsewhere.
  Block::setPresentation(nullptr);
  LevelCellPresentation::install();
  Block& b = cw.place(1, 2, 2);
  b.spawnUpdateConditionParticle();
  Block::setPresentation(nullptr);
  EXPECT_EQ(builds["Fx/Goal"], 1);
}

TEST_F(LevelWiring, InstallKeepsAPresentationThatIsAlreadySet) {
  // Creating the recorder puts it in Block's slot by itself, which is why no call to set it
  // follows.
  testing_cells::RecordingPresentation recorder;
  LevelCellPresentation::install();
  EXPECT_EQ(Block::presentation(), &recorder);
}

// --- HUD counters and the mascot -----------------------------------------------------

TEST_F(LevelWiring, AnOpenedRewardRaisesTheHudsRewardCounter) {
  // The recorder takes the cell cues, so what reaches the HUD here comes through the level view
  // alone.
  testing_cells::RecordingPresentation recorder;
  Block& r = cw.place(1, 2, 3);
  cw.attach(r, Kind::reward);
  // The same block announces twice and the counter must reach 2: each announcement counts, not
  // each block.
  r.spawnParticleOnOpenClose();
  r.spawnParticleOnOpenClose();
  EXPECT_EQ(huds->rewardCounter, 2);
}

TEST_F(LevelWiring, AReleasedPrisonerMakesTheMascotCheerLater) {
  testing_cells::RecordingPresentation recorder;
  cw.addMarker();
  Block& b = cw.place(1, 0, 4);
  cw.attach(b, Kind::prisoner);
  b.releasePrisoner(0);
  // Read straight after the release, to show that the cheer has not begun yet; only the frames
  // that follow bring it.
  const std::string before = anim();
  cw.run(1.6f);
  EXPECT_NE(before, "Emocion");
  EXPECT_EQ(anim(), "Emocion");
}

TEST_F(LevelWiring, AnEnemyBalloonAtRowEightWarnsOfTheLastMoves) {
  testing_cells::RecordingPresentation recorder;
  // Row 7 has to come first. The warning stays on the mascot once row 8 has set it, so in the
  // other order the check for row 7 would fail.
  for (const int row : {7, 8}) {
    Block& b = cw.place(1, row, 5 + row);
    cw.attach(b, Kind::voodieBallon);
    b.releaseVoodieBallon(20);
    EXPECT_EQ(anim() == "Preocupado", row == 8) << "row " << row;
  }
}

// --- the move ------------------------------------------------------------------------

/// A resolved group of `size` blocks along row 1 reaches the HUD and the tower's combo label.
class MoveWiring : public LevelWiring, public ::testing::WithParamInterface<int> {
 protected:
  MoveWiring() {
    engine::World& w = cw.world;
    engine::GameObject& labelObject = w.createObject("ComboLabel");
    label = &labelObject.addComponent<VanishingLabel>();
    label->textContainer = w.createObject("Container", &labelObject);
    label->originPos = w.createObject("Origin", &labelObject);
    label->finalPos = w.createObject("Final", &labelObject);
    // The tower shows its combo label through this pointer, so the label's container and its two
    // end points are set up before any group is resolved.
    cw.tower->comboLabel = label;
    points = &w.createObject("Points").addComponent<engine::Text>();
    huds->actualPoints = points;
    // Gives the level a move limit, so that spending one move can be seen: 20 becomes 19.
    cw.db->setLooseCondition("moves", 20);
  }

  Block& resolveGroup(int size) {
    cw.addMarker();
    for (int c = 0; c < size; ++c) cw.tower->selectedBlocks.push_back(&cw.place(1, 1, c));
    // Taken before the chain is fired, because firing may empty the selection. The last block
    // picked is the one whose jump point the label goes to.
    Block& last = *cw.tower->selectedBlocks.back();
    cw.tower->fireActualChain();
    return last;
  }

  // Catches the cell cues of the whole move, so these tests see only what goes through the level
  // view and the tower's label.
  testing_cells::RecordingPresentation recorder;
  VanishingLabel* label = nullptr;
  engine::Text* points = nullptr;
};

TEST_P(MoveWiring, ShowsPointsComboLabelAndMascotReaction) {
  const int size = GetParam();
  const Block& last = resolveGroup(size);
  EXPECT_EQ(points->text, std::to_string(cw.gc->actualPoints));
  EXPECT_GT(cw.gc->actualPoints, 0);
  // The label is compared before any more frames run, while it is still at the spot where it was
  // placed.
  const glm::vec3 jump = last.jumpPoint->transform().position();
  EXPECT_NEAR(glm::distance(label->transform().position(), jump), 0.f, 1e-4f);
  EXPECT_EQ(cw.db->looseConditionValue("moves"), 19);
  // The mascot reacts with a delay, so its animation is read only after these frames.
  cw.run(1.2f);
  // Only a group of more than eight blocks earns the mascot's joy.
  EXPECT_EQ(anim() == "Alegre", size > 8) << anim();
}

// 8 and 9 lie on either side of the mascot's limit; 3 is a plain small group.
INSTANTIATE_TEST_SUITE_P(GroupSizes, MoveWiring, ::testing::Values(3, 8, 9));

TEST_F(MoveWiring, DuringTheEndSequenceNoPointsAndNoMascotReaction) {
  // Set before the group is resolved. Twelve blocks would otherwise earn both points and the
  // mascot's joy, so their absence comes from this flag.
  cw.tower->endSecuence = true;
  resolveGroup(12);
  EXPECT_EQ(cw.gc->actualPoints, 0);
  // The text stays empty, not "0": the HUD's points are not written at all.
  EXPECT_EQ(points->text, "");
  cw.run(1.2f);
  EXPECT_NE(anim(), "Alegre");
}

TEST_F(MoveWiring, AMergeOfTouchingPowerUpsShowsBothEffectsInTurn) {
  // These templates are added after the fixture has reset its counts, and only this test needs
  // them.
  vfx->VFX_Specials_ComboActivated = countingTemplate("Fx/ComboActivated");
  vfx->VFX_Specials_ComboBlockPressed = countingTemplate("Fx/ComboPressed");
  cw.addMarker();
  cw.tower->selectedBlocks = {&cw.place(1, 1, 0), &cw.place(1, 1, 1)};
  cw.tower->startCoroutine(cw.tower->comboMixCoroutine(1, 0, 11));
  cw.run(0.1f);
  // The effects come in two steps. After 0.1 s the first has been made twice for the two merged
  // blocks and the second not yet; by 0.3 s the second has been made once.
  EXPECT_EQ(builds["Fx/ComboActivated"], 2);
  EXPECT_EQ(builds["Fx/ComboPressed"], 0);
  cw.run(0.2f);
  EXPECT_EQ(builds["Fx/ComboPressed"], 1);
}

}  // namespace
