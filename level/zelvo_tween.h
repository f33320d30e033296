#pragma once
// ZelvoTween: a punch-scale that runs one at a time; a punch asked for while
// the last one runs is dropped, not queued.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {
class Transform;
}

class ZelvoTween : public engine::Component {
 public:
  /// No punch of this component is running.
  bool _animateFlag = true;

  /// Punch-scales `target` once (see engine::punchWave for vibrato and
  /// elasticity); ignored while a punch started here runs.
  void PunchOnce(engine::Transform& target, const glm::vec3& punch, float duration, int vibrato, float elasticity);
};
