#pragma once
// The visible side of a shot: projectiles along the hit row or column, bomb
// bursts, the colour swirl with its fire marks, and the camera shake.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/world.h"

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

/// The point of a Catmull-Rom curve through `points` (5 samples per segment)
/// at progress t in [0, 1], eased in (quartic).
glm::vec3 pathPoint(std::span<const glm::vec3> points, float t);

/// What moves the shots' rockets besides their tweens: a row rocket's path (it
/// follows its curve in its flight's seconds), and every rocket's end (lifted
/// out of sight on arrival, gone 0.33 s later). Kept off the rocket itself, so
/// the rocket stays an effect the particle registry puts away when its burst
/// is over and shows again; a rocket put away or shown again takes nothing of
/// its last flight along.
class RocketFlights final : public engine::Service {
 public:
  explicit RocketFlights(engine::World& w) : world_(w) {}

  /// Room for the flights a level shows at once (the level's build calls it).
  void prepare();
  /// Flies `rocket` in `seconds`, from the next frame on, along the points put
  /// in the list it gives (its own place first).
  std::vector<glm::vec3>& flyPath(engine::GameObject& rocket, float seconds);
  /// The rocket's row path; empty for one without a path.
  std::span<const glm::vec3> pathOf(const engine::GameObject& rocket) const;
  /// Its end: out of sight at once, gone 0.33 s later (its flight ends).
  void liftAndRemove(engine::GameObject& rocket);
  /// Forgets any earlier flight of a rocket shown again.
  void launch(engine::GameObject& rocket);

  void lateUpdate() override;

 private:
  struct Flight {
    engine::Ref<engine::GameObject> rocket;
    std::vector<glm::vec3> points;
    float seconds = 1.f;
    float elapsed = 0.f;
    std::uint64_t fromFrame = 0;  ///< the first frame that moves it
    bool moving = false;
    double removeAt = -1.0;  ///< game seconds; negative: not lifted out
  };
  Flight& flightOf(engine::GameObject& rocket);
  void lift(Flight& f, engine::GameObject& rocket);
  engine::World& world_;
  std::vector<Flight> flights_;
};

}  // namespace powerups
