/*
 * Plays the ending through a coroutine that waits, cues sound and effect if a block presentation
 * is set, then destroys its own object.
 */
#include "obstacles/end_rubick_execution.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "level/block.h"

void EndRubickExecution::onEnable() {
  // Enabling again must not start a second ending.
  if (ran_) return;
  ran_ = true;
  startCoroutine(finish());
}

engine::Routine EndRubickExecution::finish() {
  co_await engine::waitSeconds(1.f);
  if (CellPresentation* p = Block::presentation()) {
    p->playSound(SoundCue{"openRandObject", 1.f, SoundRoute::Condition});
    p->spawnEffect(EffectCue{"particleOpenRandObject", EffectAnchor::GivenPoint, EffectTurn::None, -1},
                   transform().position(), glm::vec3(0.f), nullptr);
  }
  world().destroy(&gameObject());
}
