#include "shell/back_key.h"

#include "engine/input.h"

BackKey::BackKey(engine::World& world) : world_(world) {
  // Made first, so the key's state is applied before this service counts it.
  const engine::Input& input = world.service<engine::Input>();
  // Made in the middle of a frame: a press (or the release of one) this frame
  // has not been counted yet.
  if (input.backDown() || input.backUp()) press_ = 1;
}

void BackKey::earlyUpdate() {
  if (world_.service<engine::Input>().backDown()) ++press_;
}

bool BackKey::takePress() {
  if (!world_.service<engine::Input>().backDown() || taken_ == press_) return false;
  taken_ = press_;
  return true;
}

bool BackKey::takeRelease() {
  if (!world_.service<engine::Input>().backUp() || taken_ == press_) return false;
  taken_ = press_;
  return true;
}
