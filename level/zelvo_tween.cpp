/*
 * Starts a scale punch through the tween service and refuses further ones until its completion
 * callback runs.
 */
#include "level/zelvo_tween.h"

#include "engine/tween.h"
#include "engine/world.h"

void ZelvoTween::PunchOnce(engine::Transform& target, const glm::vec3& punch, float duration, int vibrato,
                           float elasticity) {
  if (!_animateFlag) return;
  // The tween may outlast this component, so the callback checks a Ref.
  engine::Ref<ZelvoTween> self(this);
  engine::tweens(world()).doPunchScale(target, punch, duration, vibrato, elasticity).onComplete([self] {
    if (ZelvoTween* z = self.get()) z->_animateFlag = true;
  });
  _animateFlag = false;
}
