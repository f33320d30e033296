#pragma once
// The visible side of a shot: projectiles along the hit row or column, bomb
// bursts, the colour swirl with its fire marks, and the camera shake.
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"

class TowerControll;

namespace powerups {

enum class ShotEffect { None, Row, Column, Cross, Bomb, BigBomb, Swirl, WreckingBall, PaintingBoard };

/// Every code the firing engine knows, in its table's order.
std::span<const int> firingCodes();

/// Starts the effect of a shot from cell (re, co); `projectile` names the
/// particle registry's template of the projectiles, `colour` the swirl's.
void shootEffect(TowerControll& tower, ShotEffect effect, int re, int co, std::string_view projectile, int colour);
void shakeCamera(TowerControll& tower, float strength);

/// The points a row projectile passes, one per column step in direction
/// `dir` (+1 right, -1 left): the projectile anchors of row re's blocks. A
/// falling block repeats the previous point; a first one stands for itself.
void rowPath(const TowerControll& tower, int re, int co, int dir, std::vector<glm::vec3>& out);

/// Seconds a row projectile flies: blockHeight x (col/2 + 2) x 0.15.
float rowFlightSeconds(float blockHeight, int col);

/// Moves its object along a Catmull-Rom curve through `points` (5 samples per
/// segment) in `seconds`, easing in (quartic), then lifts it out of sight and
/// removes it 0.33 s later.
class ProjectilePath : public engine::Component {
 public:
  std::vector<glm::vec3> points;
  float seconds = 1.f;
  void update() override;
  /// The curve's point at eased progress t in [0, 1].
  glm::vec3 at(float t) const;

 private:
  float elapsed_ = 0.f;
  bool arrived_ = false;
};

}  // namespace powerups
