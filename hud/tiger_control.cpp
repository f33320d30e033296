/*
 * Turns game events into the mascot's reactions and moves its panel and figure around the screen.
 * A typical reaction tests motionInProgress and the tower's end, starts the guard, sets an
 * animation and hands one index to both the voice and the speech. The guard's coroutine clears the
 * flag after its wait and calls playIdle, which closes the loop. Reactions that begin with a wait
 * make their checks after it, since the state may have changed meanwhile. Animations set through
 * animated() are left out in the vertical layout, while a few methods use the graphic directly and
 * play in both.
 */
#include "hud/tiger_control.h"

#include <string>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "shell/sound_control.h"

namespace {
// All the mascot's animations share this track, so a newly set one replaces the one that is
// playing.
constexpr int kTrack = 0;
// Plays alive at once: the current one, one queued behind it, the one it
// replaces while their callbacks run, and one more ended inside a callback.
constexpr std::size_t kPlaysAtOnce = 4;
// Out of view: where the vertical layout parks what the hidden interface hides.
const glm::vec3 kParked(0.f, 10000.f, 0.f);

/// The tower of the running level, when there is one.
TowerControll* runningTower() {
  // Null when there is no game control or it has no tower; both callers take that as "not ending".
  GameControl* gc = GameControl::Instance();
  return gc ? gc->towerControll.get() : nullptr;
}
}  // namespace

// ================================================================ TigerDialogs

void TigerDialogs::showDialog(int idDialog) {
  if (TowerControll* tower = runningTower(); tower && tower->endSecuence) return;
  auto* text = gameObject().getComponent<engine::Text>();
  if (!text) {
    engine::log().warn("TigerDialogs on '{}': the object has no text", gameObject().name());
    return;
  }
  // An earlier showing left the text raised by a quarter of the screen, so each one starts again
  // from the origin.
  transform().setLocalPosition(glm::vec3(0.f));
  const std::string key = "NPC_TXT_" + std::to_string(idDialog);
  std::optional<std::string_view> line;
  // A missing game control, database or key leaves the line empty, and the tweens then run on an
  // empty text.
  if (GameControl* gc = GameControl::Instance())
    if (DataBase* data = gc->dataBase.get()) line = data->getInGameText(key);
  text->text = line ? std::string(*line) : std::string();

  // The tweens are started together. Fade-in and growth run from 0 to 0.75 s, the rise and the
  // fade-out from 0.5 to 1.25 s, and then hideDialog is called. On a screen 1080 high the text
  // rises to a local y of 270.
  auto& tw = engine::tweens(world());
  tw.doFade(*text, 1.f, 0.75f).setEase(engine::Ease::OutQuad);
  tw.doScale(transform(), glm::vec3(1.f), 0.75f).setEase(engine::Ease::OutQuart);
  const float rise = static_cast<float>(engine::device().screenHeight()) / 4.f;
  tw.doLocalMoveY(transform(), rise, 0.75f).setDelay(0.5f).setEase(engine::Ease::OutQuart);
  // The callback runs later, when the component may be gone, so it holds a reference it can test
  // instead of a bare this.
  engine::Ref<TigerDialogs> self(this);
  tw.doFade(*text, 0.f, 0.75f).setDelay(0.5f).setEase(engine::Ease::OutQuad).onComplete([self] {
    if (TigerDialogs* d = self.get()) d->hideDialog();
  });
}

void TigerDialogs::hideDialog() {
  // Zero is also the scale from which the next showDialog grows the text.
  transform().setLocalScale(glm::vec3(0.f));
  if (auto* image = gameObject().getComponent<engine::Image>()) image->color = engine::Color::white;
}

// ================================================================ TigerControl

void TigerControl::start() {
  hideUI = engine::prefs().getInt("hideUI", 0);
  // The level's first cheers and lessons then play without a heap block.
  if (engine::SkeletonAnimation* graphic = skeletonTiger.get()) graphic->reserve(kTrack, kPlaysAtOnce);
  playIdle();
}

// The limits are tested from the largest down: 41 and more gives 7, 17 to 40 gives 6, 9 to 16
// gives 9, and 8 or less gives 0, on which playCombo does nothing. The result serves as voice
// index and speech id alike.
int TigerControl::comboVoice(int comboSize) {
  if (comboSize > 40) return 7;
  if (comboSize > 16) return 6;
  if (comboSize > 8) return 9;
  return 0;
}

bool TigerControl::towerEnding() const {
  const TowerControll* tower = runningTower();
  return tower && tower->endSecuence;
}

// With a null result setAnimation and queueAnimation do nothing, so callers need no layout check
// of their own and their voice and speech go on.
engine::SkeletonAnimation* TigerControl::animated() const { return horizontal ? skeletonTiger.get() : nullptr; }

void TigerControl::setAnimation(engine::SkeletonAnimation* graphic, std::string_view name, bool loop) {
  if (graphic) graphic->setAnimation(kTrack, name, loop);
}

void TigerControl::queueAnimation(engine::SkeletonAnimation* graphic, std::string_view name, bool loop,
                                  float delay) {
  if (graphic) graphic->addAnimation(kTrack, name, loop, delay);
}

const engine::AudioClip* TigerControl::voice(int index) const {
  // The sign is tested before the cast, which would turn a negative index into a huge one. A null
  // entry counts as missing, and playOneShot accepts the null returned here.
  if (index < 0 || index >= static_cast<int>(tigerSounds.size()) || !tigerSounds[static_cast<std::size_t>(index)]) {
    engine::log().warn("TigerControl: no voice clip {}", index);
    return nullptr;
  }
  return tigerSounds[static_cast<std::size_t>(index)];
}

void TigerControl::playOneShot(const engine::AudioClip* clip, float volume) {
  if (!clip) return;
  // The voice source only lends its position here. These clips do not occupy it, so they can sound
  // over a random-pitch voice.
  const glm::vec3 at = voiceSource ? voiceSource->transform().position() : transform().position();
  world().service<engine::Audio>().playClipAtPoint(clip, at, volume);
}

void TigerControl::playVoiceWithRandomPitch(int index) {
  engine::AudioSource* source = voiceSource.get();
  if (!source) {
    engine::log().warn("TigerControl: no voice source for voice {}", index);
    return;
  }
  // This comes before the clip, pitch and volume are written, so a voice that is still sounding is
  // left as it is.
  if (source->isPlaying()) return;
  const engine::AudioClip* clip = voice(index);
  if (!clip) return;
  source->clip = clip;
  // The pitch lies between 0.99 and 1.08.
  source->pitch = 1.f + engine::random().range(-0.01f, 0.08f);
  source->setVolume(tigerVolumen);
  source->play();
}

void TigerControl::speak(int idDialog) {
  if (TigerDialogs* d = tigerDialog.get())
    d->showDialog(idDialog);
  else
    engine::log().warn("TigerControl: no speech text for speech {}", idDialog);
}

void TigerControl::startGuard() { startCoroutine(motionInProgressCoroutine()); }

engine::Routine TigerControl::motionInProgressCoroutine() {
  motionInProgress = true;
  co_await engine::waitSeconds(kGuardSeconds);
  // The flag has to fall before the next call, because playIdle returns at once while it is set.
  motionInProgress = false;
  playIdle();
}

engine::Routine TigerControl::playClipDelayed(const engine::AudioClip* clip, float seconds, float volume) {
  co_await engine::waitSeconds(seconds);
  playOneShot(clip, volume);
}

void TigerControl::playIdle() {
  if (motionInProgress || towerEnding() || tutorialActive() || !horizontal) return;
  engine::SkeletonAnimation* graphic = animated();
  // The last-moves phase takes the place of the idle cycle and leaves idleSelection where it was.
  if (lastMovesAchived) {
    setAnimation(graphic, "Preocupado", true);
    return;
  }
  static constexpr std::string_view kIdles[] = {"Idle", "Idle_2", "Idle_3"};
  // A selection outside 0 to 2 is read as 0. Each call plays the current idle and stores the next:
  // 0, 1, 2, then 0 again.
  const int current = idleSelection >= 0 && idleSelection < 3 ? idleSelection : 0;
  setAnimation(graphic, kIdles[current], true);
  idleSelection = (current + 1) % 3;
}

void TigerControl::playCombo(int comboSize) {
  if (comboVoice(comboSize) == 0 || motionInProgress || tutorialActive()) return;
  startCoroutine(comboCoroutine(comboSize));
}

engine::Routine TigerControl::comboCoroutine(int comboSize) {
  co_await engine::waitSeconds(1.f);
  // The same conditions were tested in playCombo, but another reaction or a tutorial may have
  // begun during the second of waiting.
  if (motionInProgress || tutorialActive()) co_return;
  startGuard();
  if (towerEnding()) co_return;
  const int index = comboVoice(comboSize);
  setAnimation(animated(), "Alegre", false);
  playVoiceWithRandomPitch(index);
  speak(index);
}

void TigerControl::playCondition() {
  if (motionInProgress || towerEnding()) return;
  startGuard();
  setAnimation(animated(), "Aplauso", false);
  playVoiceWithRandomPitch(8);
  speak(8);
}

void TigerControl::playStar(int /*star*/) {
  if (motionInProgress || towerEnding() || tutorialActive()) return;
  startGuard();
  setAnimation(animated(), "Alegre2", false);
}

void TigerControl::playTutorial() {
  if (motionInProgress || towerEnding()) return;
  startGuard();
  engine::SkeletonAnimation* graphic = animated();
  if (!graphic) return;
  setAnimation(graphic, "Idea", true);
  // Voice 16 is heard the first time, and after that only when no tutorial runs. Repeated calls
  // within a tutorial thus show the animation without the voice.
  if (!firstTimeIdea || !tutorialActive()) {
    firstTimeIdea = true;
    playVoice(16);
  }
}

void TigerControl::playNo() {
  if (motionInProgress || towerEnding()) return;
  startGuard();
  // In the vertical layout the guard has been started by now, but neither the animation nor the
  // voice follows.
  if (!horizontal) return;
  setAnimation(animated(), "NO", true);
  playVoice(15);
}

void TigerControl::buyPOW() {
  if (motionInProgress || towerEnding()) return;
  startGuard();
  setAnimation(animated(), "Emocion", true);
}

void TigerControl::playBlank() {
  if (motionInProgress) return;
  startGuard();
  setAnimation(animated(), "Blanco", false);
}

void TigerControl::playLastMoves() {
  // lastMovesFlag is set only when the reaction really plays, so a call dropped by the guard can
  // be made up for by a later one. lastMovesAchived is set in either case, and the idle changes
  // with it.
  if (!lastMovesFlag && !motionInProgress && !towerEnding()) {
    startGuard();
    setAnimation(animated(), "Preocupado", false);
    lastMovesFlag = true;
    playVoice(12);
    speak(12);
  }
  lastMovesAchived = true;
}

void TigerControl::playCheers() {
  // There is no test of motionInProgress here, so the greeting also plays over a reaction that is
  // under way.
  startGuard();
  engine::SkeletonAnimation* graphic = animated();
  setAnimation(graphic, "In", false);
  queueAnimation(graphic, "Saludo", false, 0.66f);
  if (!towerEnding()) playVoice(11);
  speak(11);
}

void TigerControl::playSad() {
  setAnimation(animated(), "Triste", false);
  playVoice(13);
  speak(13);
}

void TigerControl::playWin() { setAnimation(animated(), "Aplauso", true); }

void TigerControl::playWinCelebration() {
  setAnimation(animated(), "Emocion_idle", true);
  // The volume is fixed at 1 here, where playVoice would use tigerVolumen.
  playOneShot(voice(2), 1.f);
}

void TigerControl::growAndMove() {
  engine::SkeletonAnimation* graphic = skeletonTiger.get();
  if (!graphic) return;
  engine::Transform& t = graphic->transform();
  auto& tw = engine::tweens(world());
  // The scale is relative and the x target absolute: a figure at scale 1 grows to 1.5, and a
  // further call after that takes it to 2.25, while x stays at 200.
  tw.doScale(t, t.localScale() * 1.5f, 0.5f).setEase(engine::Ease::OutQuart);
  tw.doLocalMoveX(t, 200.f, 0.5f).setEase(engine::Ease::OutQuart);
}

void TigerControl::playWinCelebrationSound() {
  growAndMove();
  speak(3);
}

void TigerControl::playEndLevel() { growAndMove(); }

void TigerControl::callAtention() {
  engine::SkeletonAnimation* graphic = skeletonTiger.get();
  setAnimation(graphic, "Call_atencion", false);
  queueAnimation(graphic, "Saludo", false, 2.f);
  startCoroutine(playClipDelayed(knockOnScreen, 0.33f, 1.f));
  // The 2 s wait matches the delay of the queued "Saludo". The clip is looked up now, so a missing
  // one is logged at once and the coroutine later plays nothing.
  startCoroutine(playClipDelayed(voice(17), 2.f, 1.f));
}

void TigerControl::playKill() { startCoroutine(killCoroutine()); }

engine::Routine TigerControl::killCoroutine() {
  co_await engine::waitSeconds(1.5f);
  if (motionInProgress || towerEnding()) co_return;
  startGuard();
  setAnimation(animated(), "Alegre2", false);
  playVoiceWithRandomPitch(1);
}

void TigerControl::playRescue() { startCoroutine(rescueCoroutine()); }

engine::Routine TigerControl::rescueCoroutine() {
  co_await engine::waitSeconds(1.5f);
  if (motionInProgress || towerEnding()) co_return;
  startGuard();
  setAnimation(animated(), "Emocion", false);
  playVoice(4);
  speak(4);
}

void TigerControl::fireZvReaction() {
  if (motionInProgress || towerEnding()) return;
  startGuard();
  ++choseReaction;
  // The counter was raised just before, so starting from 0 the first call has only the voice, and
  // the second, fourth and so on add "Diva".
  if (choseReaction % 2 == 0) setAnimation(skeletonTiger.get(), "Diva", false);
  playVoiceWithRandomPitch(1);
}

void TigerControl::tigerTutorialSound() {
  // The first call only sets the flag and stays silent; the voices begin with the second.
  if (choseTutorialReward == 0) {
    choseTutorialReward = 1;
    return;
  }
  playVoiceWithRandomPitch(engine::random().range(5, 10));
}

void TigerControl::playStarSound(int star) {
  // One star gives 10, two give 5, and any other number gives 2.
  const int index = star == 1 ? 10 : star == 2 ? 5 : 2;
  playVoice(index);
  speak(index);
}

void TigerControl::playWinSound() {
  playVoice(3);
  speak(3);
}

void TigerControl::playOutBoard() {
  engine::SkeletonAnimation* graphic = skeletonTiger.get();
  setAnimation(graphic, "Aplauso2", false);
  queueAnimation(graphic, "Out", false, 1.1f);
}

void TigerControl::playInBoard() { setAnimation(skeletonTiger.get(), "In", false); }

void TigerControl::playPowerOn(std::string_view /*picture*/) {}
void TigerControl::playPowerOff() {}

void TigerControl::MoveTigerVertical() {
  auto moveTo = [](engine::GameObject* what, const glm::vec3& where) {
    if (what) what->transform().setPosition(where);
  };
  auto anchor = [](const engine::Ref<engine::GameObject>& a) {
    // A missing anchor reads as the world origin, and whatever is moved to it goes there.
    return a ? a->transform().position() : glm::vec3(0.f);
  };
  auto scaleTo = [](engine::GameObject* what, float s) {
    if (what) what->transform().setLocalScale(glm::vec3(s));
  };
  engine::GameObject* mask = tigerMask.get();
  if (hideUI == 0) {
    GameControl* gc = GameControl::Instance();
    const bool extraLarge = gc && gc->extraLargeDevice;
    // The mask is placed and scaled before the groups. Those that an earlier call made its
    // children move along with it, and are then set on their own anchors.
    moveTo(mask, anchor(tigerPositionV));
    scaleTo(mask, extraLarge ? 0.42f : 0.48f);
    const std::pair<engine::GameObject*, const engine::Ref<engine::GameObject>*> groups[] = {
        {movesGO.get(), &movesPositionV},
        {conditionsGO.get(), &conditionsPositionV},
        {menuGO.get(), &menuPositionV},
        {starSliderGO.get(), &starSliderPositionV},
    };
    for (const auto& [group, where] : groups) {
      moveTo(group, anchor(*where));
      if (group && mask) group->setParent(mask, true);
    }
    // This follows the parenting, so that 0.68 is measured relative to the mask.
    scaleTo(conditionsGO.get(), 0.68f);
    // inverseHints records that the two hints have changed places; without it a second call would
    // swap them back.
    if (!inverseHints && hint3 && hint4) {
      const glm::vec3 former3 = hint3->transform().position();
      hint3->transform().setPosition(hint4->transform().position());
      hint4->transform().setPosition(former3);
      inverseHints = true;
    }
  } else {
    moveTo(mask, kParked);
    scaleTo(mask, 0.55f);
    for (engine::GameObject* group : {movesGO.get(), conditionsGO.get(), menuGO.get(), starSliderGO.get()})
      moveTo(group, kParked);
    scaleTo(conditionsGO.get(), 0.6f);
    if (inverseHints) {
      moveTo(hint3.get(), kParked);
      moveTo(hint4.get(), kParked);
    }
  }
  if (GameHuds* huds = GameHuds::current()) huds->goVertical();
  // From here on animated() returns null and playIdle returns early, which ends the idle cycle for
  // this layout.
  horizontal = false;
}

// ================================================================ TigerHudControl

void TigerHudControl::playTigerMegaphone() {
  if (!megaphonePosition) {
    engine::log().warn("TigerHudControl.playTigerMegaphone: no megaphone position");
    return;
  }
  engine::Ref<TigerHudControl> self(this);
  engine::tweens(world())
      .doMove(transform(), megaphonePosition->transform().position(), 0.33f)
      .setEase(engine::Ease::InQuart)
      .onComplete([self] {
        // The roar waits for the end of the slide, and roarTiger in turn starts the way back. The
        // figure may have been destroyed by then, hence the test.
        if (TigerHudControl* t = self.get()) t->roarTiger();
      });
}

void TigerHudControl::roarTiger() {
  // The figure's own clip is also used when a sound controller exists but holds no megaphone clip.
  // The hiding below starts even if no clip is found.
  if (const SoundControl* s = SoundControl::current(); s && s->megaphonePU)
    s->playOneShot(s->megaphonePU, 1.f);
  else if (megaphonePU)
    world().service<engine::Audio>().playClipAtPoint(megaphonePU, transform().position(), 1.f);
  startCoroutine(hideAfter(1.f, true));
}

void TigerHudControl::playTigerCelebration() {
  if (!winPosition) {
    engine::log().warn("TigerHudControl.playTigerCelebration: no win position");
    return;
  }
  engine::tweens(world())
      .doMoveY(transform(), winPosition->transform().position().y, 0.5f)
      .setEase(engine::Ease::OutCirc);
  startCoroutine(hideAfter(4.5f, false));
}

engine::Routine TigerHudControl::hideAfter(float seconds, bool slide) {
  co_await engine::waitSeconds(seconds);
  // The position is looked up after the wait, so the figure goes to where the hiding place is by
  // then. Without one it stays where it is.
  if (!hidePosition) {
    engine::log().warn("TigerHudControl: no hide position");
    co_return;
  }
  const glm::vec3 to = hidePosition->transform().position();
  if (slide)
    engine::tweens(world()).doMove(transform(), to, 0.33f).setEase(engine::Ease::InQuart);
  else
    transform().setPosition(to);
}
