/*
 * Turns a shot's effect kind into particles, rockets, machine moves and a camera shake. Rockets
 * are spawned at the origin block's anchor; a row rocket is moved by `RocketFlights::lateUpdate`
 * along points gathered at launch, a column rocket by a tween. Both arrive in `lift`, which parks
 * them out of sight and sets the time at which `lateUpdate` ends them. A flight slot belongs to a
 * rocket through its reference and is free again once that is empty. Delayed bursts run as
 * coroutines on the tower and look their cell up again after the wait.
 */
#include "powerups/power_up_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/vfx_controll.h"
#include "hud/vfx_modifiers.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "obstacles/piece_props.h"
#include "powerups/block_power_up.h"
#include "powerups/booster_machines.h"
#include "powerups/power_up_tower.h"

namespace powerups {
namespace {

// Null when the game control, its registry object or the component is missing; `shootEffect` then
// shows nothing.
VFXControll* registry() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->vfxControll.get() : nullptr;
  return g ? g->getComponent<VFXControll>() : nullptr;
}

// An unknown name gives null, which makes the row and column shots return early; the other effects
// do not use this template.
VFXControll::TemplateRef projectileTemplate(const VFXControll& v, std::string_view name) {
  if (name == "VFX_Specials_Rocket_Launch") return v.VFX_Specials_Rocket_Launch;
  if (name == "VFX_Specials_Rocket_Cross") return v.VFX_Specials_Rocket_Cross;
  if (name == "VFX_Specials_Rocket_Big") return v.VFX_Specials_Rocket_Big;
  if (name == "particleLaserAuto") return v.particleLaserAuto;
  if (name == "particleLaserManual") return v.particleLaserManual;
  return nullptr;
}

glm::vec3 anchor(const Block& b, const engine::Ref<engine::GameObject>& a) {
  const engine::GameObject* o = a.get();
  return o ? o->transform().position() : b.transform().position();
}

/// Effect objects are made only where the level has their template.
engine::Transform* spawn(VFXControll& v, VFXControll::TemplateRef t, const glm::vec3& at) {
  return t ? v.InstantiateParticle(t, at, glm::vec3(0.f)) : nullptr;
}

enum class Arrow { Left, Right, Top, Down };
void orient(engine::Transform* p, Arrow d) {
  if (!p) return;
  auto* a = p->gameObject().getComponentInChildren<ArrowParticleOrientation>(true);
  if (!a) return;
  switch (d) {
    case Arrow::Left: a->arrowLeft(); break;
    case Arrow::Right: a->arrowRight(); break;
    case Arrow::Top: a->arrowTop(); break;
    case Arrow::Down: a->arrowDown(); break;
  }
}

// Flights a level shows at once (a cross is four) and the points of the widest
// row's path: room made with the level, so a shot makes none.
constexpr std::size_t kFlightRoom = 24;
// A path is the start point plus col / 2 steps, so 32 points cover a tower of up to 63 columns (1
// + 31); a longer path makes the list grow.
constexpr std::size_t kPathRoom = 32;

/// Ends a rocket as its own burst would: put away where the particle registry
/// keeps it for the next shot, else gone.
void endRocket(engine::GameObject& g) {
  const auto* ps = g.getComponent<engine::ParticleSystem>();
  if (ps && ps->main.stopAction == engine::StopAction::Disable)
    g.setActive(false);
  else
    g.world().destroy(&g);
}

void shootRow(TowerControll& t, VFXControll& v, VFXControll::TemplateRef tpl, int re, int co) {
  const Block* origin = t.blockAt(re, co);
  if (!origin || !tpl) return;
  const float height = origin->blockHeight;
  for (int dir : {-1, 1}) {
    engine::Transform* p = spawn(v, tpl, anchor(*origin, origin->particleSpawnPoint));
    if (!p) continue;
    orient(p, dir < 0 ? Arrow::Left : Arrow::Right);
    // The list lives inside a flight slot, and a new slot may move them all: fill it before the
    // next rocket is launched.
    std::vector<glm::vec3>& path =
        t.world().service<RocketFlights>().flyPath(p->gameObject(), rowFlightSeconds(height, t.col));
    // The rocket's own place comes first, so the curve starts where it stands; `rowPath` appends
    // after it. With 8 columns that makes 1 + 4 = 5 points.
    path.push_back(p->position());
    rowPath(t, re, co, dir, path);
  }
}

void shootColumn(TowerControll& t, VFXControll& v, VFXControll::TemplateRef tpl, int re, int co) {
  const Block* origin = t.blockAt(re, co);
  if (!origin || !tpl) return;
  const float h = origin->blockHeight;
  struct Leg {
    Arrow dir;
    float to, seconds;
  };
  // The time grows with the rows ahead. For 10 rows and a shot from row 3, the upper rocket heads
  // for height 12h in 1.75h seconds, the lower one for -2h in 0.75h seconds.
  for (const Leg& leg : {Leg{Arrow::Top, h * static_cast<float>(t.ren + 2),
                             h * static_cast<float>(t.ren - re) * 0.25f},
                         Leg{Arrow::Down, h * -2.f, h * static_cast<float>(re) * 0.25f}}) {
    engine::Transform* p = spawn(v, tpl, anchor(*origin, origin->particleSpawnPoint));
    if (!p) continue;
    orient(p, leg.dir);
    engine::GameObject* obj = &p->gameObject();
    // Clears what an earlier flight left in the slot. `moving` stays false, so `lateUpdate` leaves
    // the position to the tween.
    obj->world().service<RocketFlights>().launch(*obj);
    // The registry kills the tween when it puts the rocket away: obj is alive here.
    engine::tweens(obj->world())
        .doMoveY(*p, leg.to, leg.seconds)
        .setEase(engine::Ease::InQuart)
        .onComplete([obj] { obj->world().service<RocketFlights>().liftAndRemove(*obj); });
  }
}

}  // namespace

// The halving is a whole-number division, so 8 and 9 columns give the same time: a block height of
// 0.2 gives 0.2 x 6 x 0.15 = 0.18 s.
float rowFlightSeconds(float blockHeight, int col) {
  return blockHeight * static_cast<float>(col / 2 + 2) * 0.15f;
}

// Walks half the ring from `co`, wrapping through the tower's neighbour lookups, so the two
// directions together go round it. `first` marks where this call's points begin: what the caller
// already put in the list is not taken as a previous point.
void rowPath(const TowerControll& t, int re, int co, int dir, std::vector<glm::vec3>& out) {
  int walker = co;
  const std::size_t first = out.size();
  for (int k = 1; k <= t.col / 2; ++k) {
    walker = dir < 0 ? t.leftBlock(walker) : t.rightBlock(walker);
    const Block* b = t.blockAt(re, walker);
    if (b && (!b->isBussyFalling || out.size() == first))
      out.push_back(anchor(*b, b->particleSpawnPoint));
    else
      out.push_back(out.size() > first ? out.back() : (b ? anchor(*b, b->particleSpawnPoint) : glm::vec3(0.f)));
  }
}

glm::vec3 pathPoint(std::span<const glm::vec3> points, float t) {
  if (points.empty()) return glm::vec3(0.f);
  if (points.size() == 1) return points.front();
  const float eased = t * t * t * t;  // in-quartic
  const int segments = static_cast<int>(points.size()) - 1;
  // Five samples per segment: the curve is walked in those steps.
  const float samples = static_cast<float>(segments * 5);
  // Rounds the eased progress to the nearest sample, then scales it to segments. With 5 points (4
  // segments, 20 samples) and t = 0.8, the eased value 0.4096 gives sample 8, so s = 1.6: segment
  // 1, u = 0.6.
  const float s = std::floor(std::clamp(eased, 0.f, 1.f) * samples + 0.5f) / samples * static_cast<float>(segments);
  // At t = 1, s equals the segment count; the limit keeps the last segment with u = 1, which is
  // exactly the last point.
  const int i = std::min(static_cast<int>(s), segments - 1);
  const float u = s - static_cast<float>(i);
  // Indices past either end repeat the end point, so the first and last segments have the outer
  // neighbours the curve needs.
  auto p = [&](int k) { return points[static_cast<std::size_t>(std::clamp(k, 0, segments))]; };
  const glm::vec3 p0 = p(i - 1), p1 = p(i), p2 = p(i + 1), p3 = p(i + 2);
  return 0.5f * ((2.f * p1) + (-p0 + p2) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u * u +
                 (-p0 + 3.f * p1 - 3.f * p2 + p3) * u * u * u);
}

void RocketFlights::prepare() {
  if (flights_.size() < kFlightRoom) flights_.resize(kFlightRoom);
  for (Flight& f : flights_) f.points.reserve(kPathRoom);
}

// Searches the whole list for the rocket's own slot before taking a free one, so a rocket never
// holds two. A slot newly taken still has its last user's values until `launch` resets them.
RocketFlights::Flight& RocketFlights::flightOf(engine::GameObject& rocket) {
  Flight* free = nullptr;
  for (Flight& f : flights_) {
    engine::GameObject* g = f.rocket.get();
    if (g == &rocket) return f;
    if (!g && !free) free = &f;
  }
  if (!free) {
    free = &flights_.emplace_back();
    free->points.reserve(kPathRoom);
  }
  free->rocket.reset(&rocket);
  return *free;
}

// Clearing the points keeps their room for the next path. The negative `removeAt` cancels a
// removal still pending from an earlier flight.
void RocketFlights::launch(engine::GameObject& rocket) {
  Flight& f = flightOf(rocket);
  f.points.clear();
  f.seconds = 1.f;
  f.elapsed = 0.f;
  f.fromFrame = 0;
  f.moving = false;
  f.removeAt = -1.0;
}

// `launch` has bound the slot, so the second lookup finds the same one. The caller must fill the
// returned list before the next frame's `lateUpdate`: an empty path places the rocket at the
// world's origin.
std::vector<glm::vec3>& RocketFlights::flyPath(engine::GameObject& rocket, float seconds) {
  launch(rocket);
  Flight& f = flightOf(rocket);
  f.seconds = seconds;
  // Its first step is the next frame's, after its burst has started where it stands.
  f.fromFrame = world_.frameCount() + 1;
  f.moving = true;
  return f.points;
}

// A column rocket has a slot but no points, so it gives an empty span too. The span looks into the
// slot's list and holds until that list or the slots change.
std::span<const glm::vec3> RocketFlights::pathOf(const engine::GameObject& rocket) const {
  for (const Flight& f : flights_)
    if (f.rocket.get() == &rocket) return f.points;
  return {};
}

void RocketFlights::liftAndRemove(engine::GameObject& rocket) { lift(flightOf(rocket), rocket); }

// Stopping the movement first keeps `lateUpdate` from pulling the rocket back onto its path during
// the 0.33 s wait.
void RocketFlights::lift(Flight& f, engine::GameObject& rocket) {
  f.moving = false;
  rocket.transform().setPosition({0.f, 10.f, 0.f});
  f.removeAt = world_.timeAsDouble() + 0.33f;
}

void RocketFlights::lateUpdate() {
  const std::uint64_t frame = world_.frameCount();
  for (Flight& f : flights_) {
    engine::GameObject* g = f.rocket.get();
    if (!g) continue;
    // Put away (its burst is over) or gone: its flight ends with it.
    if (!g->activeInHierarchy() || g->isDestroying()) {
      // Frees the slot, so the same rocket shown again does not go on with this flight.
      f.rocket.reset();
      continue;
    }
    if (f.moving && frame >= f.fromFrame) {
      f.elapsed += world_.deltaTime();
      // A flight of zero or negative length arrives on its first step instead of dividing by zero.
      const float t = f.seconds > 0.f ? std::min(1.f, f.elapsed / f.seconds) : 1.f;
      g->transform().setPosition(pathPoint(f.points, t));
      // Runs after the path's last point is set, so the lifted position is the one that stays. The
      // removal time lies ahead of now, so the check below waits for a later frame.
      if (t >= 1.f) lift(f, *g);
    }
    if (f.removeAt >= 0.0 && world_.timeAsDouble() >= f.removeAt) {
      // The slot is let go before the rocket ends; `g` was read earlier and still names it for the
      // call below.
      f.rocket.reset();
      endRocket(*g);
    }
  }
}

void shootEffect(TowerControll& t, ShotEffect effect, int re, int co, std::string_view projectile, int colour) {
  VFXControll* v = registry();
  Block* origin = t.blockAt(re, co);
  if (!v || !origin || effect == ShotEffect::None) return;
  const VFXControll::TemplateRef shot = projectileTemplate(*v, projectile);
  switch (effect) {
    case ShotEffect::Row: shootRow(t, *v, shot, re, co); break;
    case ShotEffect::Column: shootColumn(t, *v, shot, re, co); break;
    case ShotEffect::Cross:
      // Two column rockets and two row rockets, all from the same template.
      shootColumn(t, *v, shot, re, co);
      shootRow(t, *v, shot, re, co);
      break;
    case ShotEffect::Bomb:
    case ShotEffect::BigBomb: {
      const bool big = effect == ShotEffect::BigBomb;
      spawn(*v, big ? v->VFX_Specials_Bomb_Big : v->VFX_Specials_Bomb_Small, anchor(*origin, origin->jumpPoint));
      // The lambda captures nothing: a coroutine keeps copies of its parameters across a wait,
      // while captures would be lost with the temporary lambda.
      t.startCoroutine([](TowerControll* tw, VFXControll* vfx, int r, int c, bool bigBomb) -> engine::Routine {
        co_await engine::waitSeconds(0.3f);
        // The explosion belongs to the block standing in the cell by then.
        if (Block* b = tw->blockAt(r, c))
          spawn(*vfx, bigBomb ? vfx->VFX_Specials_BombExplosion_Big : vfx->VFX_Specials_BombExplosion_Small,
                anchor(*b, b->jumpPoint));
      }(&t, v, re, co, big));
      break;
    }
    case ShotEffect::WreckingBall:
      if (PowerUpSystemGO* m = machines(t)) m->fireWreckingBall(anchor(*origin, origin->jumpPoint));
      // The ball lands 0.9 s after it is thrown: the camera shakes and the
      // block standing in the cell by then bursts.
      t.startCoroutine([](TowerControll* tw, VFXControll* vfx, int r, int c) -> engine::Routine {
        co_await engine::waitSeconds(0.9f);
        // The shake does not depend on the cell; an empty one just has no burst.
        shakeCamera(*tw, 0.03f);
        if (Block* b = tw->blockAt(r, c)) spawn(*vfx, vfx->particleOpenBbomb, anchor(*b, b->jumpPoint));
      }(&t, v, re, co));
      break;
    case ShotEffect::Swirl:
    case ShotEffect::PaintingBoard: {
      // Both kinds share this case for the fire marks at its end; the clip and the machine belong
      // to the painting board alone.
      if (effect == ShotEffect::PaintingBoard) {
        playClip("megaphonePU", 1.f);
        if (PowerUpSystemGO* m = machines(t)) m->firePaintingBoard();
      }
      if (effect == ShotEffect::Swirl && v->VFX_Specials_RollerSwirl) {
        engine::Camera* cam = engine::Camera::main(t.world());
        engine::GameObject* camObj = cam ? &cam->gameObject() : nullptr;
        engine::GameObject* rig = camObj ? camObj->parent() : nullptr;
        // Without a camera or a parent above it the swirl is not turned.
        const glm::quat turn = rig ? rig->transform().rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
        engine::Transform* swirl = camObj ? v->InstantiateParticle(v->VFX_Specials_RollerSwirl, {0.f, 0.2f, 0.f}, turn, camObj)
                                          : v->InstantiateParticle(v->VFX_Specials_RollerSwirl, {0.f, 0.2f, 0.f}, turn);
        // A colour outside 0 to 5 tints the swirl black.
        if (swirl)
          if (auto* m = swirl->gameObject().getComponentInChildren<VFXBaseModuleModifier>(true))
            m->SetStartColor(colour >= 0 && colour <= 5 ? v->blockColor(colour) : engine::Color::black, true);
        // The roller's rockets go up from its cell in its colour, turned out of
        // the tower's face so they burst in front of its blocks.
        if (CajaFuegos* caja = CajaFuegos::take(t.world(), t.world().loadTemplate(kFireworkBoxTemplate))) {
          const glm::vec3 at = anchor(*origin, origin->jumpPoint);
          const glm::vec3 out = at - t.transform().position();
          // Yaw that turns +z to the outward direction: out = (1, 0, 0) gives atan2(1, 0), a
          // quarter turn. With almost no sideways offset there is no direction to take, so it
          // stays 0.
          const float yaw = out.x * out.x + out.z * out.z > 1e-8f ? std::atan2(out.x, out.z) : 0.f;
          caja->launch(at, glm::angleAxis(yaw, glm::vec3(0.f, 1.f, 0.f)), colour);
        }
      }
      // Reads the tower's selection as it stands at this call, so the selection must still hold
      // the shot's blocks.
      for (Block* b : t.selectedBlocks)
        if (!b->isOcluded()) b->enableFireParticle = true;
      break;
    }
    case ShotEffect::None: break;
  }
}

// Does nothing when the control, its camera object or the camera component is missing.
void shakeCamera(TowerControll& t, float strength) {
  const GameControl* gc = t.gameControl();
  engine::GameObject* g = gc ? gc->cameraControll.get() : nullptr;
  if (CameraControll* cam = g ? g->getComponentInChildren<CameraControll>(true) : nullptr)
    cam->shakeCameraPosition(strength);
}

}  // namespace powerups
