#pragma once
// SoundControl: the level scene's sound-effect player, on the object
// "SoundControll". It holds every clip of the level in a named slot, plays
// clips once at its own position, plays the mascot's pitched voice on its own
// audio source, and throttles the sounds that come in bursts to one per family
// in each tenth of a second (a move that opens thirty blocks makes one sound of
// each kind). Volumes are 0..1; times are seconds of game time.
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
struct AudioClip;
class AudioSource;
}  // namespace engine

class SoundControl : public engine::Component {
 public:
  using Clip = const engine::AudioClip*;
  using Clips = std::vector<Clip>;

  // --- rewards and counters -------------------------------------------------------
  Clips coinSounds, starSounds;
  Clip achiveStar = nullptr;
  Clips comboSounds;
  Clip achiveCombo = nullptr, achievementSound = nullptr, rewardOpen = nullptr, rewardDestroy = nullptr,
       buyItem = nullptr, buyPowerUp = nullptr;
  // --- tower and blocks -------------------------------------------------------------
  Clip soundOnStatic = nullptr, soundOnOpenClose = nullptr, soundOnDestroy = nullptr;
  Clips scaleOnDestroy, selectionAudioScale;
  Clip hitBlocks = nullptr, moveBlocks = nullptr, chainSound = nullptr, swapSound = nullptr, freezeSound = nullptr,
       unFreezeSound = nullptr;
  // --- level camera and HUD ---------------------------------------------------------
  Clip gearSound = nullptr, reverseSound = nullptr, slowDownSound = nullptr, speedUpSound = nullptr,
       selectPowerUp = nullptr, deselectPowerUp = nullptr, buttonSound = nullptr, openWindow = nullptr,
       closeWindow = nullptr, heartBreak = nullptr, swordSound = nullptr, clockSound = nullptr, energyDrain = nullptr,
       energyDepleated = nullptr, healtDrain = nullptr, cameraShuter = nullptr;
  // --- power-ups and boosters -----------------------------------------------------------
  Clip arrowPU = nullptr, oilLampPU = nullptr, bombPU = nullptr, fireworkPU = nullptr, crossComboPU = nullptr,
       bigCrossComboPU = nullptr, bombBombComboPU = nullptr, paperFold = nullptr, paperFly = nullptr,
       triplePaperFly = nullptr, paperCrash = nullptr, airDrierPU = nullptr, airDrierPU1 = nullptr,
       airDrierPU2 = nullptr, planePU = nullptr, hammerPU = nullptr, tntPU = nullptr, megaphonePU = nullptr,
       unicornPU = nullptr, shield = nullptr, laserFire = nullptr, laserRafage = nullptr;
  // --- tower pieces ---------------------------------------------------------------------
  Clip poolBall = nullptr, pool8 = nullptr, bubblePop = nullptr, yarnPop = nullptr, pinCushionPop = nullptr,
       yarnNeddlePop = nullptr, glassBoxPop = nullptr, glassBoxHit = nullptr, pinBurst = nullptr,
       safetyPinBurst = nullptr, blockUnestiched = nullptr, openRandBlock = nullptr, openRandObject = nullptr,
       yarnOpen = nullptr, glassOpen = nullptr;
  Clips prisoners, prisonersIdle;
  Clip conditionAchived = nullptr, conditionTravel = nullptr, yarnNeddleExpeled = nullptr, bbombTick = nullptr,
       bbombExplode = nullptr, bbombAlarm = nullptr, bbombOpen = nullptr, bchameleonSwap = nullptr, fan = nullptr,
       sewing = nullptr, jailMove = nullptr, jailMove2 = nullptr, jailBreak = nullptr, clockOpen = nullptr,
       matcherChange = nullptr, matcherOpen = nullptr, spotLightOn = nullptr, spotLightBreak = nullptr,
       ballonInflate = nullptr, ballonBurst = nullptr, ballonFree = nullptr, laserBeep = nullptr, laserOpen = nullptr,
       ringSwapperSwapps = nullptr, cupCake = nullptr, snakeEatBlock = nullptr, eggHatch = nullptr, chicken = nullptr,
       turtleInOut = nullptr, turtle = nullptr;
  // --- characters ---------------------------------------------------------------------
  Clip voodieSpawn = nullptr, flySpawn = nullptr, flyFlies = nullptr;
  // --- mascot ---------------------------------------------------------------------------
  Clips tigerSounds;  ///< the mascot's voice by reaction index (up to 17)
  Clip voiceQuenlor = nullptr, knockOnScreen = nullptr, doQuenlor = nullptr;
  // --- music (nothing plays these) ----------------------------------------------------
  Clip baseMusic = nullptr, alternativeMusic = nullptr;

  float tigerVolumen = 0.8f;
  int gearDegree = 0;  ///< the camera angle step the gear last ticked for
  float incrementalPitch = 0.f;
  // Throttle flags, re-armed every 0.1 s.
  bool allowSoundBlock = true, allowSoundBlockDelayed = true, allowSoundCondition = true,
       allowExecutionSoundCondition = true, allowSound = true;
  bool drain = false;      ///< a drain sound plays (1 s)
  bool depleated = false;  ///< the depleted sound plays (2 s)

  /// The control of the level the game controller is bound to, else the first in the scene.
  static SoundControl* current();

  void awake() override;  ///< takes (or adds) its own audio source
  void start() override;  ///< starts the throttle beat

  /// The clip once at this control's position; nothing for a null clip.
  void playOneShot(Clip clip, float volume = 1.f) const;
  /// Entry `index` of a clip list (null outside it or when empty).
  static Clip at(const Clips& clips, int index);

  void hitBlockSound(Clip clip, float vol);
  void hitBlockSoundDelayed(Clip clip, float timeDelay, float volumen);
  void destroyConditionSound(Clip clip, float vol);
  void execSound(Clip clip, float vol);
  void openCondition1Sound();
  void openCondition2Sound();
  void openCondition3Sound();
  void openCondition4Sound();
  void playCoinSound(int value);
  void playStarSound(int value);
  void playCoinSoundSimple();
  void playGear(int actualDegree);
  void playHealtDrain();
  void playStaminaDrain();
  void playStaminaDepleated();
  /// Dropped while the control's own source plays; pitch 1 + [-0.01, 0.08].
  void playClipWithRandomPitch(Clip clip, float volumen);
  void playClipWithIncrementalPitch(Clip clip, float volumen);
  void playClipDelayed(Clip clipDelayed, float timeDelay, float volumen);
  void playBuyItem();
  void playComboSound(int /*maxValue*/) {}
  void destroyBlockSound() {}

  engine::AudioSource* ownSource() const;

 private:
  engine::Routine throttleBeat();
  engine::Routine delayedClip(Clip clip, float timeDelay, float volumen);
  engine::Routine drainRoutine(Clip clip);
  engine::Routine depleatedRoutine();
  void openConditionSound(Clip clip);
  void playPitched(Clip clip, float volumen, float pitch);

  engine::Ref<engine::AudioSource> source_;
};
