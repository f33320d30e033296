/*
 * Runs the opening comic on a fixed timetable and then loads the next scene. One coroutine queues
 * all the clips at once and then steps through the sounds by waiting.
 */
#include "shell/comic.h"

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/world.h"
#include "shell/zelvora_splash.h"

void Comic::start() {
  startCoroutine(comicRoutine());
  ZelvoraSplash::hideUnderLaterScreen(world());
}

// Without a source or a clip the panel is silent, but the timetable goes on unchanged.
void Comic::playBox(const engine::AudioClip* clip) {
  auto* source = gameObject().getComponent<engine::AudioSource>();
  if (!source || !clip) return;
  source->clip = clip;
  source->play();
}

engine::Routine Comic::comicRoutine() {
  co_await engine::waitSeconds(1.5f);
  if (engine::SkeletonAnimation* skeleton = comicSkeleton.get()) {
    skeleton->gameObject().setActive(true);
    skeleton->setAnimation(0, "Comic_01", false);
    // The delays from here down (2, 1.333, 1, 1.5, 2.533) are repeated as waits in the sound
    // sequence below; change both together or sound and picture drift apart.
    skeleton->addAnimation(0, "Comic_02", false, 2.f);
    skeleton->addAnimation(0, "Comic_03", false, 1.333f);
    skeleton->addAnimation(0, "Comic_04", false, 1.f);
    skeleton->addAnimation(0, "Comic_05", false, 1.5f);
    skeleton->addAnimation(0, "Comic_05_idle", false, 2.533f);
  } else {
    engine::log().error("comic: no skeletal animation; only the panel sounds play");
  }
  playBox(box1);
  co_await engine::waitSeconds(2.f);
  playBox(box2);
  co_await engine::waitSeconds(1.333f);
  playBox(box3);
  co_await engine::waitSeconds(1.f);
  playBox(box4);
  co_await engine::waitSeconds(1.5f);
  co_await engine::waitSeconds(2.533f);
  co_await engine::waitSeconds(3.f);
  world().scenes().loadScene("IntroGame");
}
