#include "shell/back_key.h"

#include "engine/input.h"

void BackKey::follow() {
  if (seenFrame_ == world_.frameCount()) return;
  seenFrame_ = world_.frameCount();
  if (world_.service<engine::Input>().backDown()) ++press_;
}

bool BackKey::takePress() {
  follow();
  if (!world_.service<engine::Input>().backDown() || taken_ == press_) return false;
  taken_ = press_;
  return true;
}

bool BackKey::takeRelease() {
  follow();
  if (!world_.service<engine::Input>().backUp() || taken_ == press_) return false;
  taken_ = press_;
  return true;
}
