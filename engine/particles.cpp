/*
 * Emits, ages and removes particles, one simulate call per step. A step first moves the particles
 * that already exist, then walks the emission clock through delay and cycles, and finally checks
 * whether the run is over. Newborns are aged inside emitAt by the part of the step left after
 * their birth, which is why emission must follow the movement. Random draws share one generator
 * seeded in play, so their order is part of the result. The finishPending_ flag, set by play, lets
 * the stop action run once after emission has ended and the last particle is gone.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace {

// Shortest cycle the system runs; also bounds the cycles one step can span.
constexpr float kMinDuration = 0.05f;
// Particles reserved up front; a larger maximum grows the array once when reached.
constexpr int kReserveCap = 4096;

}  // namespace

// --- values --------------------------------------------------------------------

MinMaxCurve MinMaxCurve::between(float min, float max) {
  MinMaxCurve c;
  c.mode = Mode::TwoConstants;
  c.constantMin = min;
  c.constantMax = max;
  return c;
}

MinMaxCurve MinMaxCurve::fromCurve(AnimationCurve curve, float multiplier) {
  MinMaxCurve c;
  c.mode = Mode::Curve;
  c.curve = std::move(curve);
  c.curveMultiplier = multiplier;
  return c;
}

// A random of 0 gives constantMin and 1 gives constantMax. The curve mode ignores random, the
// constant mode ignores both arguments.
float MinMaxCurve::evaluate(float t, float random) const {
  switch (mode) {
    case Mode::Constant: return constant;
    case Mode::TwoConstants: return constantMin + (constantMax - constantMin) * random;
    case Mode::Curve: return curve.evaluate(t) * curveMultiplier;
  }
  return constant;
}

Color Gradient::evaluate(float t) const {
  if (colorKeys.empty()) return Color::white;
  if (t <= colorKeys.front().time) return colorKeys.front().color;
  // Finds the first key at or after t, which relies on keys sorted by time. With keys at 0.2 and
  // 0.6, t = 0.3 blends a quarter of the way; outside the keys the end colours hold.
  for (std::size_t i = 1; i < colorKeys.size(); ++i) {
    const GradientColorKey& a = colorKeys[i - 1];
    const GradientColorKey& b = colorKeys[i];
    if (t > b.time) continue;
    const float span = b.time - a.time;
    return span > 0.f ? lerpUnclamped(a.color, b.color, (t - a.time) / span) : b.color;
  }
  return colorKeys.back().color;
}

MinMaxGradient MinMaxGradient::between(const engine::Color& min, const engine::Color& max) {
  MinMaxGradient g;
  g.mode = Mode::TwoColors;
  g.colorMin = min;
  g.colorMax = max;
  return g;
}

MinMaxGradient MinMaxGradient::fromGradient(engine::Gradient gradient) {
  MinMaxGradient g;
  g.mode = Mode::Gradient;
  g.gradient = std::move(gradient);
  return g;
}

engine::Color MinMaxGradient::evaluate(float random) const {
  switch (mode) {
    case Mode::Color: return color;
    case Mode::TwoColors: return lerpUnclamped(colorMin, colorMax, random);
    // Here the random number serves as the position along the gradient.
    case Mode::Gradient: return gradient.evaluate(random);
  }
  return color;
}

// --- texture sheet -------------------------------------------------------------

const Sprite* ParticleSystem::TextureSheetAnimationModule::getSprite(int index) const {
  // The pointer leads into the vector, so adding or removing sprites can invalidate it.
  if (index < 0 || index >= spriteCount()) return nullptr;
  return &sprites_[static_cast<std::size_t>(index)];
}

void ParticleSystem::TextureSheetAnimationModule::setSprite(int index, const Sprite& s) {
  if (index < 0 || index >= spriteCount()) {
    log().warn("texture sheet: no sprite {} to replace (it has {}); ignored", index, spriteCount());
    return;
  }
  sprites_[static_cast<std::size_t>(index)] = s;
}

void ParticleSystem::TextureSheetAnimationModule::removeSprite(int index) {
  if (index < 0 || index >= spriteCount()) {
    log().warn("texture sheet: no sprite {} to remove (it has {}); ignored", index, spriteCount());
    return;
  }
  // Later sprites move down by one index.
  sprites_.erase(sprites_.begin() + index);
}

// --- system --------------------------------------------------------------------

template <class F>
void ParticleSystem::forEachSystem(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  // Depth first, inactive objects included, without building a list.
  auto visit = [&](auto&& self, GameObject& g) -> void {
    // Covers all particle systems on an object, not just the one the call was made on.
    for (const auto& c : g.components())
      if (auto* ps = componentAs<ParticleSystem>(c.get())) f(*ps);
    for (GameObject* child : g.children()) self(self, *child);
  };
  visit(visit, gameObject());
}

void ParticleSystem::play(bool withChildren) {
  forEachSystem(withChildren, [](ParticleSystem& ps) {
    // Skipping a running system keeps its clock and generator undisturbed. After stop the flag is
    // false, so play restarts even while old particles are still alive.
    if (ps.playing_) return;
    ps.playing_ = true;
    ps.emitting_ = true;
    ps.finishPending_ = true;
    ps.freshCycle_ = true;
    ps.time_ = 0.f;
    ps.rateCarry_ = 0.f;
    // Seeding must come before the delay draw, which takes the first number of the sequence.
    ps.random_.seed(ps.randomSeed);
    ps.delayLeft_ = std::max(ps.main.startDelay.evaluate(0.f, ps.random_.value()), 0.f);
    ps.particles_.reserve(static_cast<std::size_t>(std::clamp(ps.main.maxParticles, 0, kReserveCap)));
  });
}

void ParticleSystem::stop(bool withChildren) {
  // finishPending_ stays set, so the stop action still runs in simulate once the remaining
  // particles have died.
  forEachSystem(withChildren, [](ParticleSystem& ps) {
    ps.playing_ = false;
    ps.emitting_ = false;
  });
}

void ParticleSystem::clear(bool withChildren) {
  forEachSystem(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

bool ParticleSystem::isAlive(bool withChildren) const {
  bool alive = false;
  // The cast is needed because forEachSystem is not const; the lambda only reads.
  const_cast<ParticleSystem*>(this)->forEachSystem(withChildren, [&](ParticleSystem& ps) {
    alive = alive || ps.playing_ || ps.emitting_ || !ps.particles_.empty();
  });
  return alive;
}

void ParticleSystem::reserveParticles() {
  particles_.reserve(static_cast<std::size_t>(std::clamp(main.maxParticles, 0, kReserveCap)));
}

void ParticleSystem::awake() { reserveParticles(); }

void ParticleSystem::onEnable() {
  if (main.playOnAwake) play(false);
}

void ParticleSystem::onDisable() {
  // A deactivated effect loses its particles and plays afresh when shown again.
  playing_ = false;
  emitting_ = false;
  // Dropping the pending finish keeps a deactivated system from running its stop action later.
  finishPending_ = false;
  particles_.clear();
}

void ParticleSystem::update() { simulate(world().deltaTime()); }

void ParticleSystem::integrate(Particle& p, float seconds, const glm::quat& rotation) const {
  if (!velocityOverLifetime.enabled) {  // a burst's particles fly straight: the same sums, without the curves
    p.position += p.startVelocity * seconds;
    p.age += seconds;
    p.velocity = p.startVelocity;
    return;
  }
  // Velocity is rebuilt from the start velocity at a given age, not accumulated. The particle's
  // fixed random keeps a pick between two constants the same throughout its life, and all three
  // axes share it.
  auto velocityAt = [&](float age) {
    glm::vec3 v = p.startVelocity;
    const float t = p.lifetime > 0.f ? age / p.lifetime : 1.f;
    glm::vec3 extra(velocityOverLifetime.x.evaluate(t, p.random), velocityOverLifetime.y.evaluate(t, p.random),
                    velocityOverLifetime.z.evaluate(t, p.random));
    // The extra velocity is turned into the simulation space: local to world by the rotation,
    // world to local by its inverse.
    if (velocityOverLifetime.space != main.simulationSpace)
      extra = velocityOverLifetime.space == SimulationSpace::Local ? rotation * extra : glm::inverse(rotation) * extra;
    return v + extra;
  };
  // The midpoint velocity keeps curved paths close for any step length.
  p.position += velocityAt(p.age + seconds * 0.5f) * seconds;
  p.age += seconds;
  p.velocity = velocityAt(p.age);
}

void ParticleSystem::emitAt(float atTime, float age) {
  // At the maximum the particle is dropped, not postponed, and draws no random numbers.
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  const float duration = std::max(main.duration, kMinDuration);
  const float t = atTime / duration;
  Particle p;
  // The draws run in a fixed order: lifetime, size, colour, speed, then the particle's own random.
  // Reordering them changes what a given seed produces.
  p.lifetime = main.startLifetime.evaluate(t, random_.value());
  p.startSize = main.startSize.evaluate(t, random_.value());
  p.startColor = main.startColor.evaluate(random_.value());
  const float speed = main.startSpeed.evaluate(t, random_.value());
  p.random = random_.value();
  const glm::quat rotation = transform().rotation();
  if (main.simulationSpace == SimulationSpace::World) {
    p.position = transform().position();
    p.startVelocity = rotation * glm::vec3(0.f, 0.f, speed);
  } else {
    p.startVelocity = glm::vec3(0.f, 0.f, speed);
  }
  p.velocity = p.startVelocity;
  if (age >= p.lifetime) return;  // born and gone within the step
  // Moves the newborn to where it should be at the end of the step, so particles born within one
  // long step are spread out along their way.
  integrate(p, age, rotation);
  particles_.push_back(p);
}

// Both times lie within one cycle, and ageAtFrom is the step time still left at from. A birth at a
// later moment therefore has an age smaller by at - from.
void ParticleSystem::emitInterval(float from, float to, float ageAtFrom, bool includeStart) {
  if (!emission.enabled) return;
  for (const ParticleBurst& b : emission.bursts)
    for (int c = 0; c < std::max(b.cycles, 1); ++c) {
      const float at = b.time + static_cast<float>(c) * std::max(b.interval, 0.f);
      // The interval excludes its start, since the previous one already covered that moment; only
      // a fresh cycle includes it. Bursts timed past the duration never fire, because to stops
      // there.
      if ((at > from || (includeStart && at == from)) && at <= to)
        for (int i = 0; i < b.count; ++i) emitAt(at, ageAtFrom - (at - from));
    }
  const float span = to - from;
  // A zero-length step can still fire a fresh cycle's bursts above, but owes nothing by rate.
  if (span <= 0.f) return;
  const float duration = std::max(main.duration, kMinDuration);
  // The rate is read once, at the middle of the span, and held over it.
  const float rate = std::max(emission.rateOverTime.evaluate((from + span * 0.5f) / duration, random_.value()), 0.f);
  const float owed = rate * span;
  const float total = rateCarry_ + owed;
  const int n = static_cast<int>(std::floor(total));
  for (int i = 1; i <= n; ++i) {
    // The i-th whole particle falls due part way through the span.
    const float at = from + span * ((static_cast<float>(i) - rateCarry_) / owed);
    emitAt(at, ageAtFrom - (at - from));
  }
  rateCarry_ = total - static_cast<float>(n);
}

void ParticleSystem::simulate(float seconds) {
  seconds = std::max(seconds, 0.f);
  const glm::quat rotation = transform().rotation();
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    integrate(p, seconds, rotation);
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, because the moved one has not had its
      // step yet. Particle order is not kept.
      p = particles_.back();
      particles_.pop_back();
    } else {
      ++i;
    }
  }

  if (emitting_) {
    float remaining = seconds;
    const float delay = std::min(delayLeft_, remaining);
    delayLeft_ -= delay;
    remaining -= delay;
    const float duration = std::max(main.duration, kMinDuration);
    // One pass covers one cycle or the rest of the step. With a duration of 5, a clock at 4.9 and
    // a step of 0.3, the first pass emits up to 5 and the second from 0 to 0.2. A full cycle uses
    // at least kMinDuration, which bounds the passes.
    while (delayLeft_ <= 0.f) {
      const float end = std::min(time_ + remaining, duration);
      emitInterval(time_, end, remaining, freshCycle_);
      freshCycle_ = false;
      remaining -= end - time_;
      time_ = end;
      if (time_ < duration) break;
      if (!main.looping) {
        emitting_ = false;
        break;
      }
      time_ = 0.f;
      freshCycle_ = true;
      // When the step ends exactly at the wrap, freshCycle_ stays set and the bursts at time 0
      // fire in the next step.
      if (remaining <= 0.f) break;
    }
  }

  // This stays last, since the stop action may disable or destroy the object.
  if (finishPending_ && !emitting_ && particles_.empty()) finish();
}

void ParticleSystem::finish() {
  // Both flags are cleared before the action, so it runs once per play.
  playing_ = false;
  finishPending_ = false;
  switch (main.stopAction) {
    case StopAction::None: break;
    case StopAction::Disable: gameObject().setActive(false); break;
    case StopAction::Destroy: world().destroy(&gameObject()); break;
  }
}

}  // namespace engine
