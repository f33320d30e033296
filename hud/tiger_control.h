#pragma once
// The HUD mascot of a level. `TigerControl` reacts to the game's events with a
// named skeletal animation, a voice and a short speech (`TigerDialogs`).
// Reactions do not queue: most start a 2 s motion guard, and while it runs
// further reactions of their kind are dropped; when it ends the mascot goes
// back to its idle cycle. While the tower's end sequence runs no speech shows
// and the reactions that check it are dropped. `TigerHudControl` is the world
// figure that appears for the megaphone power-up.
//
// Voices: until the level's sound controller exists, the mascot holds its voice
// clips (`tigerSounds`, by index 1 to 17), their volume and the source used for
// the random-pitch voices, and plays them through the audio service.
#include <functional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
struct AudioClip;
class AudioSource;
class GameObject;
class SkeletonAnimation;
}  // namespace engine

/// The speech text over the mascot: grows in, rises and fades, then shrinks away.
class TigerDialogs : public engine::Component {
 public:
  /// The in-game text "NPC_TXT_" + idDialog; nothing while the tower is ending.
  void showDialog(int idDialog);
  /// Shrinks the text to nothing and tints an image on the object white.
  void hideDialog();
};

class TigerControl : public engine::Component {
 public:
  // --- scene fields, in declaration order ---------------------------------
  engine::Ref<engine::GameObject> tigerMask;  ///< root of the mascot panel
  engine::Ref<engine::GameObject> tigerPositionH, tigerPositionV, tigerPositionHEX, tigerPositionVEX;
  engine::Ref<engine::GameObject> movesPositionH, movesPositionV;
  engine::Ref<engine::GameObject> conditionsPositionH, conditionsPositionV;
  engine::Ref<engine::GameObject> menuPositionH, menuPositionV;
  engine::Ref<engine::GameObject> starSliderPositionH, starSliderPositionV;
  engine::Ref<engine::GameObject> movesGO, conditionsGO, menuGO, starSliderGO;
  /// The mascot's graphic; may be absent, and then no animation is set.
  engine::Ref<engine::SkeletonAnimation> skeletonTiger;
  engine::Ref<engine::GameObject> hint3, hint4;
  bool inverseHints = false;
  bool horizontal = true;
  /// The last-moves reaction has played; callers clear it.
  bool lastMovesFlag = false;
  bool motionInProgress = false;
  /// The last-moves phase: the idle is "Preocupado"; callers clear it.
  bool lastMovesAchived = false;
  engine::Ref<TigerDialogs> tigerDialog;
  int hideUI = 0;  ///< the preference "hideUI", read on the first frame
  bool firstTimeIdea = false;
  int idleSelection = 0;  ///< 0 to 2
  int choseReaction = 0;
  int choseTutorialReward = 0;

  // --- voices ---------------------------------------------------------------
  std::vector<const engine::AudioClip*> tigerSounds;  ///< by voice index; null entries are skipped
  float tigerVolumen = 1.f;
  const engine::AudioClip* knockOnScreen = nullptr;
  /// Plays the random-pitch voices; a voice is skipped while it is playing.
  engine::Ref<engine::AudioSource> voiceSource;

  /// True while a level tutorial runs (its `disableTutorial` is false); bound
  /// by the level tutorial. Empty reads as no tutorial.
  std::function<bool()> tutorialRunning;

  static constexpr float kGuardSeconds = 2.f;

  void start() override;

  // --- reactions ----------------------------------------------------------------
  void playIdle();
  void playCombo(int comboSize);
  void playCondition();
  void playStar(int star);
  void playTutorial();
  void playNo();
  void buyPOW();
  void playBlank();
  void playLastMoves();
  void playCheers();
  void playSad();
  void playWin();
  void playWinCelebration();
  void playWinCelebrationSound();
  void playEndLevel();
  void callAtention();
  void playKill();
  void playRescue();
  void fireZvReaction();
  void tigerTutorialSound();
  void playStarSound(int star);
  void playWinSound();
  void playOutBoard();
  void playInBoard();
  /// Handed the armed button's picture by name, as its image holds it.
  void playPowerOn(std::string_view picture);
  void playPowerOff();

  // --- layout -----------------------------------------------------------------------
  void MoveTigerHorizontal() { playIdle(); }
  void MoveTigerVertical();

  /// The voice index and speech of a combo of this size; 0 for no reaction.
  static int comboVoice(int comboSize);

 private:
  engine::Routine motionInProgressCoroutine();
  engine::Routine comboCoroutine(int comboSize);
  engine::Routine killCoroutine();
  engine::Routine rescueCoroutine();
  engine::Routine playClipDelayed(const engine::AudioClip* clip, float seconds, float volume);

  void startGuard();
  bool towerEnding() const;
  bool tutorialActive() const { return tutorialRunning && tutorialRunning(); }
  /// The graphic when the layout is horizontal; null otherwise.
  engine::SkeletonAnimation* animated() const;
  void setAnimation(engine::SkeletonAnimation* graphic, std::string_view name, bool loop);
  void queueAnimation(engine::SkeletonAnimation* graphic, std::string_view name, bool loop, float delay);
  void growAndMove();
  const engine::AudioClip* voice(int index) const;
  void playOneShot(const engine::AudioClip* clip, float volume);
  void playVoice(int index) { playOneShot(voice(index), tigerVolumen); }
  void playVoiceWithRandomPitch(int index);
  void speak(int idDialog);
};

/// The world figure of the mascot shown for the megaphone power-up.
class TigerHudControl : public engine::Component {
 public:
  engine::Ref<engine::GameObject> hidePosition;
  engine::Ref<engine::GameObject> megaphonePosition;
  engine::Ref<engine::GameObject> winPosition;
  engine::Ref<engine::GameObject> skeletonModel;  ///< not read
  /// The roar when the level has no sound controller.
  const engine::AudioClip* megaphonePU = nullptr;

  /// Slides to the megaphone spot, roars, and slides back out after 1 s.
  void playTigerMegaphone();
  void roarTiger();
  /// Rises to the celebration height, and after 4.5 s hides at once.
  void playTigerCelebration();

 private:
  engine::Routine hideAfter(float seconds, bool slide);
};
