/*
 * Effects take one of two routes here: one-shots placed at this object's position, and pitched
 * clips on the single audio source that awake() finds or adds. The burst-prone methods each spend
 * a flag that the coroutine begun in start() sets again on a fixed beat, so requests in between
 * are dropped rather than queued. The drain and depleted sounds hold a busy flag for as long as
 * their own coroutine waits.
 */
#include "shell/sound_control.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "level/game_control.h"

// Any gap in the controller's chain (no controller, no bound object, no component on it) falls
// through to the scene search. The result is null when there is no world, so callers have to check
// it.
SoundControl* SoundControl::current() {
  if (GameControl* gc = GameControl::Instance())
    if (engine::GameObject* g = gc->soundControll.get())
      if (auto* s = g->getComponent<SoundControl>()) return s;
  engine::World* w = engine::World::currentOrNull();
  return w ? w->findObjectOfType<SoundControl>() : nullptr;
}

void SoundControl::awake() {
  engine::AudioSource* s = gameObject().getComponent<engine::AudioSource>();
  if (!s) {
    s = &gameObject().addComponent<engine::AudioSource>();
    // Only a source added here has this cleared; one already on the object keeps its own setting.
    s->playOnAwake = false;
  }
  source_.reset(s);
}

engine::AudioSource* SoundControl::ownSource() const { return source_.get(); }

void SoundControl::start() {
  incrementalPitch = 0.f;
  startCoroutine(throttleBeat());
}

// The beat runs on its own clock, not from the last sound: one played just before a beat can be
// followed by another right after it.
engine::Routine SoundControl::throttleBeat() {
  for (;;) {
    co_await engine::waitSeconds(0.1f);
    allowSoundBlock = allowSoundBlockDelayed = allowSoundCondition = allowExecutionSoundCondition = allowSound = true;
  }
}

void SoundControl::playOneShot(Clip clip, float volume) const {
  if (!clip) return;
  world().service<engine::Audio>().playClipAtPoint(clip, transform().position(), volume);
}

SoundControl::Clip SoundControl::at(const Clips& clips, int index) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one.
  if (index < 0 || static_cast<std::size_t>(index) >= clips.size()) return nullptr;
  return clips[static_cast<std::size_t>(index)];
}

void SoundControl::hitBlockSound(Clip clip, float vol) {
  if (!allowSoundBlock) return;
  // The turn is spent before the clip is looked at, so here a null clip uses it up too.
  allowSoundBlock = false;
  playOneShot(clip, vol);
}

void SoundControl::hitBlockSoundDelayed(Clip clip, float timeDelay, float volumen) {
  if (!allowSoundBlockDelayed) return;
  // The turn belongs to the moment of the request, not to the moment the clip sounds.
  allowSoundBlockDelayed = false;
  startCoroutine(delayedClip(clip, timeDelay, volumen));
}

void SoundControl::destroyConditionSound(Clip clip, float vol) {
  if (!allowSoundCondition) return;
  allowSoundCondition = false;
  playOneShot(clip, vol);
}

void SoundControl::execSound(Clip clip, float vol) {
  if (!allowExecutionSoundCondition) return;
  allowExecutionSoundCondition = false;
  playOneShot(clip, vol);
}

void SoundControl::openConditionSound(Clip clip) {
  // A slot without a clip plays nothing and keeps the family's turn for one that has.
  if (!clip || !allowSound) return;
  allowSound = false;
  playOneShot(clip, 1.f);
}

// These four share allowSound, so when a yarn and a glass condition open within one beat, only the
// first call is heard.
void SoundControl::openCondition1Sound() { openConditionSound(yarnOpen); }
void SoundControl::openCondition2Sound() { openConditionSound(glassOpen); }
void SoundControl::openCondition3Sound() { openConditionSound(poolBall); }
void SoundControl::openCondition4Sound() { openConditionSound(pool8); }

void SoundControl::playCoinSound(int value) {
  if (value < 1 || coinSounds.empty()) return;
  // The value counts from 1 and is capped at the last clip: with five clips, 3 plays index 2 and 9
  // plays index 4.
  playOneShot(coinSounds[static_cast<std::size_t>(std::min<int>(value, static_cast<int>(coinSounds.size())) - 1)]);
}

void SoundControl::playStarSound(int value) {
  if (value < 1 || starSounds.empty()) return;
  playOneShot(starSounds[static_cast<std::size_t>(std::min<int>(value, static_cast<int>(starSounds.size())) - 1)]);
}

void SoundControl::playCoinSoundSimple() { playOneShot(at(coinSounds, 0)); }

void SoundControl::playGear(int actualDegree) {
  // Repeated calls for the same step stay silent, as does a first call with 0, the initial
  // gearDegree.
  if (actualDegree == gearDegree) return;
  gearDegree = actualDegree;
  playOneShot(gearSound, 0.1f);
}

void SoundControl::playHealtDrain() {
  if (drain) return;
  startCoroutine(drainRoutine(healtDrain));
}

void SoundControl::playStaminaDrain() {
  // Health and stamina share the drain flag, so either one silences the other. Without a clip this
  // returns before taking the flag.
  if (drain || !energyDrain) return;
  startCoroutine(drainRoutine(energyDrain));
}

// The flag covers a fixed second, whatever the clip's length.
engine::Routine SoundControl::drainRoutine(Clip clip) {
  drain = true;
  playOneShot(clip);
  co_await engine::waitSeconds(1.f);
  drain = false;
}

void SoundControl::playStaminaDepleated() {
  if (depleated || !energyDepleated) return;
  startCoroutine(depleatedRoutine());
}

engine::Routine SoundControl::depleatedRoutine() {
  depleated = true;
  playOneShot(energyDepleated);
  co_await engine::waitSeconds(2.f);
  depleated = false;
}

void SoundControl::playPitched(Clip clip, float volumen, float pitch) {
  engine::AudioSource* s = source_.get();
  // Clip, pitch and volume belong to the one source, so setting them during playback would disturb
  // the sound in progress; the new request is dropped instead.
  if (!s || !clip || s->isPlaying()) return;
  s->clip = clip;
  s->pitch = pitch;
  s->setVolume(volumen);
  s->play();
}

void SoundControl::playClipWithRandomPitch(Clip clip, float volumen) {
  playPitched(clip, volumen, 1.f + engine::random().range(-0.01f, 0.08f));
}

void SoundControl::playClipWithIncrementalPitch(Clip clip, float volumen) {
  const engine::AudioSource* s = source_.get();
  // Steps up from the pitch the last pitched clip left on the source: from 1.0 with an increment
  // of 0.05, successive clips play at 1.05 and 1.10.
  playPitched(clip, volumen, (s ? s->pitch : 1.f) + incrementalPitch);
}

void SoundControl::playClipDelayed(Clip clipDelayed, float timeDelay, float volumen) {
  startCoroutine(delayedClip(clipDelayed, timeDelay, volumen));
}

engine::Routine SoundControl::delayedClip(Clip clip, float timeDelay, float volumen) {
  co_await engine::waitSeconds(timeDelay);
  // The position is read after the wait, so the clip sounds where the object is by then.
  playOneShot(clip, volumen);
}

void SoundControl::playBuyItem() { playOneShot(buyItem); }
