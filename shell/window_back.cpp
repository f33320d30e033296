#include "shell/window_back.h"

#include <cstdint>

#include "engine/input.h"

namespace shell {

bool takeBackPress(engine::World& world) {
  // The frame whose press was taken, per world (a new world starts afresh).
  struct Taken : engine::Service {
    explicit Taken(engine::World&) {}
    std::uint64_t frame = ~std::uint64_t{0};
  };
  if (!world.service<engine::Input>().backDown()) return false;
  Taken& taken = world.service<Taken>();
  if (taken.frame == world.frameCount()) return false;
  taken.frame = world.frameCount();
  return true;
}

}  // namespace shell
