// The level HUD, the camera rig and the particle registry reaching each other
// in a level built by the level scene's builders.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/cell_presentation.h"
#include "hud/level_complete_anim.h"
#include "hud/pickups.h"
#include "hud/tiger_control.h"
#include "hud/unlimited_power_up_controller.h"
#include "hud/vfx_controll.h"
#include "level/block.h"
#include "level/level_view.h"
#include "shell/sound_control.h"
#include "game_huds_fixture.h"

namespace {

using huds_test::LevelWorld;

constexpr const char* kGoalParticle = "WiringTest/GoalParticle";

/// A level whose scene also holds the particle registry, as the level scene does.
class WiredLevel : public ::testing::Test {
 protected:
  // The hook receives the level as l and has to use that, since it runs while w is still being
  // constructed. The registry must be in the scene by then for the rig to find and bind it.
  WiredLevel()
      : w(LevelWorld::Gameplay::Defend, 30, [this](LevelWorld& l) {
          l.world->registerTemplate(kGoalParticle, {});
          vfx = &l.world->createObject("VFXControll").addComponent<VFXControll>();
          vfx->VFX_UI_Complete_Objective = l.world->loadTemplate(kGoalParticle);
          vfx->delayForUpdate = 9.f;  // the rig must replace it with the HUD's pace
        }) {}

  // The index is used unchecked, so it must name an existing slot.
  Hint* goalSlot(int i) const { return w.huds->mainContionManager->m_hintsArray[static_cast<std::size_t>(i)].get(); }

  // Must stay declared above w. Members initialise in order, so the null is stored first and the
  // hook run by w's constructor then fills the pointer; the other way round, the null would
  // overwrite it.
  VFXControll* vfx = nullptr;
  LevelWorld w;
};

TEST_F(WiredLevel, RigBindsTheRegistryToTheHudCanvasAndPace) {
  EXPECT_EQ(vfx->hUD.get(), &w.huds->gameObject());
  EXPECT_FLOAT_EQ(vfx->delayForUpdate, w.huds->delayForUpdate);
  // An assertion, because the function is empty until the rig has bound it.
  ASSERT_TRUE(vfx->hintTarget);
}

// The slot whose goal widget is ready for a particle, or none (the panel itself).
class GoalParticleTarget : public WiredLevel, public ::testing::WithParamInterface<std::optional<int>> {};

TEST_P(GoalParticleTarget, FliesToTheFirstReadyGoalWidgetElseThePanel) {
  const std::optional<int> ready = GetParam();
  // Set after the rig has bound hintTarget, so the function has to look for a ready widget each
  // time it is called; a target fixed at binding would still be the panel.
  if (ready) goalSlot(*ready)->readyForParticle = true;
  const engine::Transform& expected =
      ready ? goalSlot(*ready)->transform() : w.huds->mainContionManager->transform();
  ASSERT_TRUE(vfx->hintTarget);
  EXPECT_EQ(vfx->hintTarget(), &expected);

  engine::Transform* particle = vfx->spawnUpdateConditionParticle(glm::vec3(0.f, 1.f, 0.f));
  ASSERT_NE(particle, nullptr);
  // The particle is made under the HUD's own transform, the same canvas its goal widgets live on.
  EXPECT_EQ(particle->parent(), &w.huds->transform());
  // The flight is paced by delayForUpdate, so the wait scales with it and adds a margin: a delay
  // of 1 s would give 1.3 s. By then the particle must be within a thousandth of its target.
  w.run(w.huds->delayForUpdate * 1.2f + 0.1f);
  EXPECT_LE(glm::length(particle->position() - expected.position()), 1e-3f);
}

// No ready slot falls back to the panel, slot 0 is the first candidate, and slot 2 makes the
// search pass over two that are not ready.
INSTANTIATE_TEST_SUITE_P(ReadySlot, GoalParticleTarget,
                         ::testing::Values(std::nullopt, std::optional<int>(0), std::optional<int>(2)));

TEST_F(WiredLevel, GoalParticleSoundGoesThroughTheSoundPlayerOncePerBeat) {
  const engine::AudioClip* travel = w.world->service<engine::Audio>().registerClip("WiringTest/travel", 0.2f);
  w.sound->conditionTravel = travel;
  // Emptying the registry's own clip leaves the sound player as the one source the travel sound
  // can come from.
  vfx->conditionTravel = nullptr;
  ASSERT_NE(vfx->spawnUpdateConditionParticle(glm::vec3(0.f)), nullptr);
  // The second spawn in the same beat must still return a particle; it is the sound alone that is
  // limited to one.
  ASSERT_NE(vfx->spawnUpdateConditionParticle(glm::vec3(0.f)), nullptr);
  EXPECT_EQ(w.plays(travel->name), 1u);
}

// Each star reached sends the pickup from the star bar to the next slot, which
// it lights on arrival; put away, it flies again for the next one.
TEST_F(WiredLevel, StarPickupFliesToEachSlotReachedAndLightsIt) {
  engine::GameObject* fx = w.huds->starFX.get();
  ASSERT_NE(fx, nullptr);
  auto* star = fx->getComponent<PickupStarAnimation>();
  ASSERT_NE(star, nullptr);
  const glm::vec3 home = fx->transform().position();
  engine::Image* const slots[] = {w.huds->starSlider1.get(), w.huds->starSlider2.get()};
  // Both slots go 300 across and 40 down from the star bar, a flight of about 303 units, so the
  // 100 demanded below is roughly a third of the way and cannot be met by a small wobble.
  for (engine::Image* slot : slots) slot->transform().setPosition(home + glm::vec3(300.f, -40.f, 0.f));
  ASSERT_EQ(star->finalPosGO.get(), &slots[0]->gameObject());
  for (int reached = 1; reached <= 2; ++reached) {
    SCOPED_TRACE("star " + std::to_string(reached));
    engine::Image* slot = slots[reached - 1];
    // The slot has to be unlit at the start, or the loop below would end before its first frame.
    ASSERT_NE(slot->material, star->activatedStarMaterial);
    // Points are put exactly on the star's threshold and the stars recounted by hand, which stands
    // in for playing up to them.
    w.gc->actualPoints = reached == 1 ? w.db->star1 : w.db->star2;
    w.gc->calcStars();
    float farthest = 0.f;
    // Stops on the frame the slot lights, or after 240 frames if it never does, so farthest
    // measures the flight up to arrival.
    for (int f = 0; f < 240 && slot->material != star->activatedStarMaterial; ++f) {
      w.frame();
      farthest = std::max(farthest, glm::distance(fx->transform().position(), home));
    }
    EXPECT_GT(farthest, 100.f) << "the star flew out of the star bar";
    EXPECT_EQ(slot->material, star->activatedStarMaterial) << "its slot is lit on arrival";
    // Gives the pickup time to be put away; the second pass relies on it being ready to fly again.
    w.run(1.5f);
    EXPECT_FALSE(LevelWorld::shown(fx)) << "put away after its flight";
  }
}

TEST_F(WiredLevel, RewardCircleIconsFlyToThePowerUpButtonsWithTheirOwnAnimators) {
  UnlimitedPowerUpController* circle = w.huds->infinitePowerUps.get();
  ASSERT_NE(circle, nullptr);
  ASSERT_GE(circle->PowerupArray.size(), 9u);
  // The order is the contract: position in this table is the reward type, so type 0 must fly to
  // the block button and type 4 to the colour button.
  const engine::Ref<engine::Button> GameHuds::*buttons[] = {&GameHuds::blockPUButton, &GameHuds::rowPUButton,
                                                           &GameHuds::colPUButton, &GameHuds::areaPUButton,
                                                           &GameHuds::colorPUButton};
  for (std::size_t type = 0; type < circle->PowerupArray.size(); ++type) {
    CurveAnimation* icon = circle->PowerupArray[type].get();
    ASSERT_NE(icon, nullptr) << type;
    EXPECT_NE(icon->gameObject().getComponent<engine::Animator>(), nullptr) << type;
    // The five types with a button here are checked for their target; the later ones need only
    // exist and have an animator.
    if (type < 5) {
      EXPECT_EQ(icon->finalPosGO.get(), &(w.huds->*buttons[type])->gameObject()) << type;
    }
  }
}

TEST_F(WiredLevel, VictoryPanelTapSendsTheRewardsToTheBars) {
  engine::GameObject* panel = w.huds->victoryPanel.get();
  ASSERT_NE(panel, nullptr);
  auto* anim = panel->getComponent<LevelCompleteAnim>();
  ASSERT_NE(anim, nullptr);
  engine::Button* tap = anim->tapButton.get();
  ASSERT_NE(tap, nullptr);
  EXPECT_FALSE(tap->interactable);
  // A tap while the button is not interactable is refused, which click reports by returning false.
  EXPECT_FALSE(tap->click());  // not before the entrance is done

  panel->setActive(true);
  // Activating the panel starts its entrance; the button unlocks at the end of it, and ten seconds
  // is the limit for waiting, not the expected length.
  ASSERT_TRUE(w.runUntil([&] { return tap->interactable; }, 10.f));
  EXPECT_TRUE(tap->click());
  // The accepted tap locks the button again, so a second one cannot send the same rewards twice.
  EXPECT_FALSE(tap->interactable);
  ASSERT_FALSE(anim->starPath().empty());
  // The last point of each path must lie on its bar's icon, within a thousandth, so the rewards
  // end there and not beside it.
  EXPECT_LE(glm::length(anim->starPath().back() - anim->starIcon->transform().position()), 1e-3f);
  EXPECT_LE(glm::length(anim->coinPath().back() - anim->coinIcon->transform().position()), 1e-3f);
}

// The mascot's one-shot clips come from the level's sound controller.
struct MascotClip {
  // Also becomes the test's name through the generator at the end of the list, so it must be
  // unique and made of letters, digits or underscores.
  const char* name;
  const char* clip;
  // Triggers the clip in a freshly built level; each case therefore starts with nothing played.
  std::function<void(LevelWorld&)> act;
};

class MascotSound : public ::testing::TestWithParam<MascotClip> {};

TEST_P(MascotSound, PlaysTheSoundControllersClip) {
  LevelWorld w;
  const engine::AudioClip* clip = w.world->service<engine::Audio>().loadClip(GetParam().clip);
  ASSERT_NE(clip, nullptr);
  GetParam().act(w);
  // Leaves room for a clip that starts a little after the action, and for a wrongly repeated one
  // to be counted.
  w.run(0.6f);
  EXPECT_EQ(w.plays(clip->name), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Wired, MascotSound,
    ::testing::Values(MascotClip{"Knock", "Sounds/knockOnScreen",
                                 [](LevelWorld& w) { w.huds->tigerControl->callAtention(); }},
                      MascotClip{"Megaphone", "Sounds/megaphonePU",
                                 [](LevelWorld& w) {
                                   // One spot serves as both megaphone and hiding place, as the
                                   // sound and not the movement is under test.
                                   engine::GameObject& spot = w.world->createObject("MegaphoneSpot");
                                   auto& hud = w.world->createObject("TigerHud").addComponent<TigerHudControl>();
                                   hud.megaphonePosition = &spot;
                                   hud.hidePosition = &spot;
                                   hud.playTigerMegaphone();
                                 }}),
    [](const ::testing::TestParamInfo<MascotClip>& i) { return std::string(i.param.name); });

// --- the level's sound set -----------------------------------------------------------

TEST(LevelSoundSet, EverySlotTheLevelPlaysOrKeepsHoldsAClip) {
  LevelWorld w;
  const SoundControl& s = *w.sound;
  using Slot = SoundControl::Clip SoundControl::*;
  // Each slot is paired with its name so that a failure says which one is empty. The loop uses
  // expectations, not assertions, so a single run lists every empty slot.
  const std::pair<const char*, Slot> slots[] = {
      {"glassOpen", &SoundControl::glassOpen},         {"conditionTravel", &SoundControl::conditionTravel},
      {"voodieSpawn", &SoundControl::voodieSpawn},     {"cameraShuter", &SoundControl::cameraShuter},
      {"freezeSound", &SoundControl::freezeSound},     {"unFreezeSound", &SoundControl::unFreezeSound},
      {"heartBreak", &SoundControl::heartBreak},       {"swordSound", &SoundControl::swordSound},
      {"clockSound", &SoundControl::clockSound},       {"yarnNeddlePop", &SoundControl::yarnNeddlePop},
      {"airDrierPU1", &SoundControl::airDrierPU1},     {"airDrierPU2", &SoundControl::airDrierPU2},
      {"unicornPU", &SoundControl::unicornPU},         {"soundOnDestroy", &SoundControl::soundOnDestroy},
      {"buttonSound", &SoundControl::buttonSound},     {"achievementSound", &SoundControl::achievementSound},
      {"energyDrain", &SoundControl::energyDrain},     {"energyDepleated", &SoundControl::energyDepleated},
  };
  for (const auto& [name, slot] : slots) EXPECT_NE(s.*slot, nullptr) << name;
  EXPECT_GE(s.selectionAudioScale.size(), 2u);
  EXPECT_FALSE(s.comboSounds.empty());
  EXPECT_FALSE(s.prisonersIdle.empty());
}

// Every falling or breaking cell sounds through the controller's sound
// object: the cue must reach the player that object holds now, one that
// replaced a lost player there, or the player of another object made the
// controller's.
TEST(LevelSoundSet, ACellsCueReachesThePlayerTheControllerHoldsNow) {
  LevelWorld w;
  engine::Audio& audio = w.world->service<engine::Audio>();
  CellPresentation& cells = LevelCellPresentation::instance();
  // The cue carries the slot's name, not a clip, so the clip is looked up on whichever player is
  // chosen when it plays.
  const SoundCue bubble{"bubblePop", 1.f, SoundRoute::Direct};
  w.sound->bubblePop = audio.registerClip("WiringTest/firstBubble", 0.2f);
  cells.playSound(bubble);
  // Plays are counted by the last part of the registered path: "WiringTest/firstBubble" counts as
  // "firstBubble".
  EXPECT_EQ(w.plays("firstBubble"), 1u);

  // Taken before the player is destroyed, as it cannot be reached through the player afterwards.
  // Only the component goes; the object stays and receives the replacement.
  engine::GameObject& soundObject = w.sound->gameObject();
  w.world->destroy(w.sound);
  auto& second = soundObject.addComponent<SoundControl>();
  second.bubblePop = audio.registerClip("WiringTest/secondBubble", 0.2f);
  cells.playSound(bubble);
  EXPECT_EQ(w.plays("secondBubble"), 1u) << "the player that replaced the lost one";
  // The earlier count must stand still, which shows that the cue went to the new player instead of
  // to both.
  EXPECT_EQ(w.plays("firstBubble"), 1u);

  auto& third = w.world->createObject("OtherSoundControll").addComponent<SoundControl>();
  third.bubblePop = audio.registerClip("WiringTest/thirdBubble", 0.2f);
  // The controller holds an object, not a player, so switching it means the player has to be
  // looked up again on the new object.
  w.gc->soundControll = &third.gameObject();
  cells.playSound(bubble);
  EXPECT_EQ(w.plays("thirdBubble"), 1u) << "the player of the object the controller holds now";
  EXPECT_EQ(w.plays("secondBubble"), 1u);
}

// Without a player on the controller's sound object a cue goes to the level's
// enabled one; once the controller takes that player's object, to the first
// player there, as with any other object it takes.
TEST(LevelSoundSet, ACellsCueFollowsTheControllerOntoTheObjectOfThePlayerFoundWithoutIt) {
  LevelWorld w;
  engine::Audio& audio = w.world->service<engine::Audio>();
  CellPresentation& cells = LevelCellPresentation::instance();
  const SoundCue bubble{"bubblePop", 1.f, SoundRoute::Direct};
  engine::GameObject& spare = w.world->createObject("SpareSoundControll");
  auto& first = spare.addComponent<SoundControl>();
  first.bubblePop = audio.registerClip("WiringTest/spareFirst", 0.2f);
  // Disabling the first player makes the two rules give different answers: a search for an enabled
  // player finds the second, while taking the first on the object finds this one.
  first.setEnabled(false);
  auto& second = spare.addComponent<SoundControl>();
  second.bubblePop = audio.registerClip("WiringTest/spareSecond", 0.2f);
  // The level's own player is disabled too, and the controller is pointed at an object without
  // one, so the cue has to fall back on the search.
  w.sound->setEnabled(false);
  w.gc->soundControll = &w.world->createObject("SilentSoundControll");
  w.world->tick(1.f / 60.f);

  cells.playSound(bubble);
  EXPECT_EQ(w.plays("spareSecond"), 1u) << "the level's enabled player";
  w.gc->soundControll = &spare;
  cells.playSound(bubble);
  // The first player answers although it is disabled: on the controller's own object, order
  // decides and the enabled state does not.
  EXPECT_EQ(w.plays("spareFirst"), 1u) << "the first player on the object the controller took";
  EXPECT_EQ(w.plays("spareSecond"), 1u);
}

TEST(LevelSoundSet, AMoneyBoxOpensWithItsClipAndAnEmptySlotLeavesTheTurnToTheNextOpening) {
  LevelWorld w;
  SoundControl& s = *w.sound;
  s.yarnOpen = w.world->service<engine::Audio>().registerClip("WiringTest/yarnOpen", 0.2f);
  s.openCondition2Sound();
  EXPECT_EQ(w.plays("glassOpen"), 1u);
  // Asked for in the same instant as the glass sound, so it is dropped.
  s.openCondition1Sound();
  EXPECT_EQ(w.plays("yarnOpen"), 0u) << "one opening sound in a tenth of a second";
  // Outlasts the tenth of a second, so the next opening is free to sound.
  w.run(0.2f);
  // With its slot empty, the glass opening plays nothing and must not start the wait either;
  // otherwise the yarn sound right after it would be dropped as before.
  s.glassOpen = nullptr;
  s.openCondition2Sound();
  s.openCondition1Sound();
  EXPECT_EQ(w.plays("yarnOpen"), 1u);
}

TEST(LevelSoundSet, AGrowingSelectionClimbsTheScaleAndANewOneStartsAtItsFoot) {
  LevelWorld w;
  LevelView& view = LevelView::of(*w.world);
  // Three growths sound notes 0, 1 and 2 once each; note 3 is checked as well, to show the scale
  // has not run ahead.
  for (int i = 0; i < 3; ++i) view.selectionGrew();
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(w.plays("selectionNote" + std::to_string(n)), n < 3 ? 1u : 0u) << "note " << n;
  // Without the reset a fourth growth would move on up the scale; after it, note 0 is heard again
  // and its count reaches 2.
  w.tower->resetSelection();
  view.selectionGrew();
  EXPECT_EQ(w.plays("selectionNote0"), 2u);
}

}  // namespace
