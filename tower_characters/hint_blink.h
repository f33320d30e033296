#pragma once
// Shows the climbing hint on the tower: the blocks the last search found pulse
// until a move (or the next search) clears the list, then take back their size.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/object.h"

class Block;
class TowerControll;

namespace tower_characters {

class HintBlink : public engine::Component {
 public:
  static constexpr float kPeriodSeconds = 0.8f;  ///< one grow-and-shrink
  static constexpr float kGrowth = 0.12f;        ///< the largest extra size, a fraction

  engine::Ref<TowerControll> tower;

  void update() override;
  /// Whether `block` is pulsing now.
  bool blinking(const Block& block) const;

 private:
  struct Shown {
    engine::Ref<Block> block;
    glm::vec3 scale{1.f};  ///< the mesh's own size, given back at the end
  };
  void restore(Shown& s);

  std::vector<Shown> shown_;
  float phase_ = 0.f;
};

}  // namespace tower_characters
