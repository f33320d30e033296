/*
 * Pulses the meshes of the blocks in the tower's `blinkingBlocks`. Each update first drops blocks
 * that no longer qualify and restores their stored size, then records newly listed ones at their
 * resting size, then scales the whole set by one shared phase, so all blocks swell together.
 */
#include "tower_characters/hint_blink.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/tower.h"

namespace tower_characters {

namespace {

constexpr float kTwoPi = 6.2831853f;

engine::GameObject* meshOf(Block& b) {
  engine::GameObject* m = b.blockMesh.get();
  return m ? m : &b.gameObject();
}

}  // namespace

bool HintBlink::blinking(const Block& block) const {
  return std::any_of(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.block.get() == &block; });
}

void HintBlink::restore(Shown& s) {
  if (Block* b = s.block.get()) meshOf(*b)->transform().setLocalScale(s.scale);
}

void HintBlink::update() {
  const TowerControll* t = tower.get();
  // A listed block that left the list, opened or began to fall takes back its size.
  for (std::size_t i = shown_.size(); i-- > 0;) {
    // Counting down keeps the swap with the last entry correct: that entry was already checked.
    Block* b = shown_[i].block.get();
    const bool listed = t && b && std::find(t->blinkingBlocks.begin(), t->blinkingBlocks.end(), b) != t->blinkingBlocks.end();
    if (!listed || b->open || b->isBussyFalling) {
      restore(shown_[i]);
      shown_[i] = shown_.back();
      shown_.pop_back();
    }
  }
  if (!t) return;
  for (Block* b : t->blinkingBlocks)
    if (b && !b->open && !b->isBussyFalling && !blinking(*b))
      shown_.push_back({engine::Ref<Block>(b), meshOf(*b)->transform().localScale()});
  if (shown_.empty()) {
    phase_ = 0.f;
    return;
  }
  phase_ = std::fmod(phase_ + world().deltaTime() / kPeriodSeconds, 1.f);
  // Phase 0 gives 1, phase 0.5 gives 1.12; scaling from the stored size keeps the pulse from
  // adding up.
  const float grow = 1.f + kGrowth * 0.5f * (1.f - std::cos(kTwoPi * phase_));
  for (Shown& s : shown_)
    if (Block* b = s.block.get()) meshOf(*b)->transform().setLocalScale(s.scale * grow);
}

}  // namespace tower_characters
