#pragma once
// A headless particle system: emission by rate and bursts over the system's
// duration, particles with an age, a lifetime, a start colour and size and a
// velocity, removed when their age passes their lifetime. A renderer draws
// the live ones as quads facing the view.
// Particles leave the system's origin along its local +Z at the start speed;
// shapes are not modelled. Random draws come from the system's own seeded
// generator, restarted on every play, so runs repeat exactly.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ease.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace engine {

/// A value that is a constant, a random pick between two constants, or a
/// curve times a multiplier.
struct MinMaxCurve {
  enum class Mode : std::uint8_t { Constant, TwoConstants, Curve };
  Mode mode = Mode::Constant;
  float constant = 0.f;
  float constantMin = 0.f;
  float constantMax = 0.f;
  AnimationCurve curve;
  float curveMultiplier = 1.f;

  MinMaxCurve() = default;
  MinMaxCurve(float value) : constant(value) {}  // NOLINT: a plain number is a constant
  static MinMaxCurve between(float min, float max);
  static MinMaxCurve fromCurve(AnimationCurve curve, float multiplier = 1.f);

  /// `t` is the normalized time the curve is read at; `random` in 0..1 picks
  /// between the two constants.
  float evaluate(float t, float random = 0.f) const;
};

struct GradientColorKey {
  Color color;
  float time = 0.f;  ///< 0..1
};

/// Colour keys in time order; between keys the colour (alpha included) is interpolated.
struct Gradient {
  std::vector<GradientColorKey> colorKeys;
  Color evaluate(float t) const;
};

/// A colour that is a constant, a random pick between two colours, or a
/// random point of a gradient.
struct MinMaxGradient {
  enum class Mode : std::uint8_t { Color, TwoColors, Gradient };
  Mode mode = Mode::Color;
  engine::Color color = engine::Color::white;
  engine::Color colorMin = engine::Color::white;
  engine::Color colorMax = engine::Color::white;
  engine::Gradient gradient;

  MinMaxGradient() = default;
  MinMaxGradient(const engine::Color& c) : color(c) {}  // NOLINT: a plain colour is a constant
  static MinMaxGradient between(const engine::Color& min, const engine::Color& max);
  static MinMaxGradient fromGradient(engine::Gradient g);

  engine::Color evaluate(float random = 0.f) const;
};

enum class SimulationSpace : std::uint8_t { Local, World };
enum class StopAction : std::uint8_t { None, Disable, Destroy };

struct Particle {
  glm::vec3 position{0.f};  ///< in the system's simulation space
  glm::vec3 velocity{0.f};  ///< the start velocity plus velocity over lifetime, simulation space
  glm::vec3 startVelocity{0.f};
  Color startColor;
  float startSize = 1.f;
  float age = 0.f;       ///< seconds
  float lifetime = 1.f;  ///< seconds
  float random = 0.f;    ///< 0..1, fixed for the particle's life
  float normalizedAge() const { return lifetime > 0.f ? age / lifetime : 1.f; }
};

struct ParticleBurst {
  float time = 0.f;  ///< seconds into the duration
  int count = 1;
  int cycles = 1;
  float interval = 0.01f;  ///< seconds between cycles
};

class ParticleSystem final : public Component {
 public:
  struct MainModule {
    float duration = 5.f;  ///< seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    MinMaxCurve startDelay{0.f};  ///< seconds before emission, drawn at each play
    MinMaxCurve startLifetime{5.f};
    MinMaxCurve startSpeed{5.f};  ///< units per second
    MinMaxCurve startSize{1.f};
    MinMaxGradient startColor;
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    StopAction stopAction = StopAction::None;
  };
  struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime{10.f};  ///< particles per second, read over the duration
    std::vector<ParticleBurst> bursts;
  };
  struct TextureSheetAnimationModule {
    enum class Mode : std::uint8_t { Grid, Sprites };
    bool enabled = false;
    Mode mode = Mode::Grid;
    int numTilesX = 1;
    int numTilesY = 1;
    int rowIndex = 0;
    float fps = 30.f;  ///< frames per second

    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    /// Null when out of range.
    const Sprite* getSprite(int index) const;
    void addSprite(const Sprite& s) { sprites_.push_back(s); }
    void setSprite(int index, const Sprite& s);
    void removeSprite(int index);

   private:
    std::vector<Sprite> sprites_;
  };
  struct VelocityOverLifetimeModule {
    bool enabled = false;
    SimulationSpace space = SimulationSpace::Local;
    MinMaxCurve x{0.f};  ///< units per second, read over each particle's lifetime
    MinMaxCurve y{0.f};
    MinMaxCurve z{0.f};
  };

  MainModule main;
  EmissionModule emission;
  TextureSheetAnimationModule textureSheetAnimation;
  VelocityOverLifetimeModule velocityOverLifetime;
  /// Restarts the generator on every play.
  std::uint64_t randomSeed = Random::kDefaultSeed;

  /// Starts emitting from the beginning of the duration; live particles stay.
  /// Does nothing to a system that is already playing.
  void play(bool withChildren = true);
  /// Ends emission; the particles live out their lifetimes.
  void stop(bool withChildren = true);
  /// Removes every particle; emission goes on.
  void clear(bool withChildren = true);

  /// Emitting, or past a non-looping duration with particles still alive.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  /// Playing or holding particles, this system or (when asked) one below it.
  bool isAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> particles() const { return particles_; }
  /// Seconds into the current cycle of the duration.
  float time() const { return time_; }

  /// Makes room for the most particles the system may hold (as its awake does), so that
  /// a system made ahead and first shown in play makes no heap block then.
  void reserveParticles();

  /// Runs the system for `seconds` (update() calls it with game time).
  void simulate(float seconds);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  template <class F>
  void forEachSystem(bool withChildren, F&& f);
  void emitAt(float atTime, float age);
  void emitInterval(float from, float to, float stepEnd, bool includeStart);
  void integrate(Particle& p, float seconds, const glm::quat& rotation) const;
  void finish();

  std::vector<Particle> particles_;
  Random random_;
  float time_ = 0.f;
  float delayLeft_ = 0.f;
  float rateCarry_ = 0.f;  ///< fraction of a particle owed by the rate
  bool playing_ = false;
  bool emitting_ = false;
  bool freshCycle_ = false;  ///< bursts at time 0 still to fire
  bool finishPending_ = false;
};

}  // namespace engine
