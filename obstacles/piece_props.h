#pragma once
// Small self-contained props that animate objects of the piece templates:
// turning, shaking, scrolling textures, a firework box, objects that remove
// themselves. `ShakeBomb` and `Fan` are started by their piece; the others run
// on their own. Angles are degrees, times seconds of scaled game time.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/routine.h"

namespace engine {
struct Template;
class Transform;
}  // namespace engine

/// The bomb's endless shake, started once.
class ShakeBomb : public engine::Component {
 public:
  bool startShake = false;
  void shakeBomb();

 private:
  engine::Routine shakeLoop();
};

/// Turns about its own y axis at 50 per second.
class CoinRotation : public engine::Component {
 public:
  void update() override;
};

/// Shown only on level 1 and every fifth level; turns about y at 20 per second.
class CrystalRotation : public engine::Component {
 public:
  void start() override;
  void update() override;
};

/// A fan turning at 100 per second plus `speedUp`; `speedUPFan` ramps up and back.
class Fan : public engine::Component {
 public:
  glm::vec3 angle{0.f};
  float speedUp = 0.f;
  engine::Ref<engine::GameObject> wind;

  void start() override;
  void update() override;
  /// Shows the wind and ramps `speedUp` by 100 every 0.1 s up to `maxSpeed`,
  /// then down to 0, where the wind hides. Each call runs its own ramp.
  void speedUPFan(float maxSpeed);

 private:
  engine::Routine ramp(float maxSpeed);
};

/// Mirrors its x scale when its world z changes direction.
class FlipOnTurn : public engine::Component {
 public:
  glm::vec3 prevFrame{1.f};
  glm::vec3 currentFrame{1.f};
  bool isLeft = false;
  void update() override;
};

/// Scrolls its renderer's main texture sideways.
class BridgeOffset : public engine::Component {
 public:
  float scrollSpeed = 4.f;
  float offset = 0.54f;
  engine::Ref<engine::Renderer> rend;
  void start() override;
  void update() override;
};

/// Turns about its own z axis at 10 per second, either way.
class Bubble : public engine::Component {
 public:
  float rotationDirection = 10.f;
  void start() override;
  void update() override;
};

/// The firework box: nine rockets in four volleys, tinted by a block colour.
/// After its last volley the box hides and waits, with its rockets' bursts,
/// for the next roller of the level, so a swirl makes no objects.
class CajaFuegos : public engine::Component {
 public:
  // Rocket points, right, middle and left, 1 to 3 each.
  engine::Ref<engine::GameObject> CoheteR1, CoheteR2, CoheteR3, CoheteM1, CoheteM2, CoheteM3, CoheteL1, CoheteL2,
      CoheteL3;
  const engine::Template* Explosion = nullptr;
  int newColor = 0;  ///< a block colour code; other values keep the tint
  std::shared_ptr<engine::Material> coheteColor;

  /// The "_Colortint" of each block colour code.
  static const std::array<engine::Color, 6> kTints;

  /// A box of `w` that has gone and whose bursts have ended, else a new one
  /// made from `box`; null without a template.
  static CajaFuegos* take(engine::World& w, const engine::Template* box);
  /// Makes a waiting box of `w` with its bursts, unless one waits already.
  static void prepare(engine::World& w, const engine::Template* box);

  /// Sets the box off at `at`, turned to `facing`, in block colour `colour`,
  /// from the next frame on.
  void launch(const glm::vec3& at, const glm::quat& facing, int colour);

  void awake() override;
  void start() override;

 private:
  static constexpr std::size_t kRockets = 9;
  engine::Routine coRoutineCaja(bool fromNextFrame);
  void explodeAt(std::size_t rocket);
  engine::GameObject* burst(std::size_t rocket);
  bool idle() const;
  void tint();
  void join();
  void remember();

  std::optional<engine::Material> untinted_;  // the rockets as made, so a box taken again starts as a new one

  std::array<engine::Ref<engine::GameObject>, kRockets> bursts_;
  bool running_ = false;
};

/// A slow wobble of its scale, after 1.5 s.
class BalloonBounce : public engine::Component {
 public:
  void start() override;
};

/// Shows its object for 2.33 s from its first frame, then puts it away (inactive) for
/// the next use, which `take` hands out.
class airDrier : public engine::Component {
 public:
  static constexpr float kSeconds = 2.33f;

  /// A drier of `w` put away, else a new one made from `drier`; null without a template.
  static airDrier* take(engine::World& w, const engine::Template* drier);
  /// Makes a waiting drier of `w`, unless one waits already.
  static void prepare(engine::World& w, const engine::Template* drier);

  /// Shows the drier at `at`, turned to `facing`; it starts again as a new one does,
  /// and its time runs from that start.
  void show(const glm::vec3& at, const glm::quat& facing);

  void awake() override;
  void update() override;

 private:
  void join();

  double putAwayAt_ = 0;
  bool timing_ = false;
};

/// Mirrors another transform's y turn and scrolls a material with it.
class gearRotation : public engine::Component {
 public:
  engine::Ref<engine::GameObject> followTarget;
  std::shared_ptr<engine::Material> materialOffset;
  void update() override;
};

/// An enemy jail that rattles at its own pace, alternating two sounds.
class voodieJailBehaviour : public engine::Component {
 public:
  int rand = 0;  ///< seconds before the first rattle; 10 more between two
  bool sound = false;
  void start() override;

 private:
  engine::Routine shakeLoop();
};
