#pragma once
// BackKey: the one reader of the Back key for the game's windows. Each press
// is handed to at most one window: the first that takes it (when it goes down
// or, for a handler that acts on the release, when it comes up) closes one
// thing, and no other window sees that press, in that frame or the next.
#include <cstdint>

#include "engine/world.h"

class BackKey : public engine::Service {
 public:
  explicit BackKey(engine::World& world);
  void earlyUpdate() override;  ///< counts the presses

  /// The key went down this frame and nobody has taken this press.
  bool takePress();
  /// The key came up this frame and nobody took the press it ends.
  bool takeRelease();

 private:
  engine::World& world_;
  std::uint64_t press_ = 0;  ///< presses seen so far
  std::uint64_t taken_ = 0;  ///< the last press handed out
};
