#include "hud/vfx_controll.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/itween.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/vfx_templates.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "level/turn_memo.h"
#include "shell/global.h"
#include "shell/sound_control.h"

namespace {
// Seconds between two goal-progress sounds.
constexpr double kTravelSoundWindow = 0.1;
constexpr float kTravelSoundVolume = 0.1f;
// What a level can show at once, made with it: the breaks of the largest
// groups cleared at once with their goal flights; then, from the highest level
// reached at which each piece appears, what its spawn, shots and combos show,
// and the in-level boosters' bursts. A colour piece opens every block of its
// colour on the tower, each with a firework, and two frames later breaks them
// all at once as the blocks above come down: up to 61 on a level's 216 cells.
// The breaks are all held ready, as that frame is the level's heaviest; the
// fireworks beyond 24 are made in the lighter frame of the move.
struct AtHand {
  VFXControll::TemplateRef VFXControll::*field;
  int count;
  int fromLevel;  ///< the highest level reached from which it can show
};
constexpr int kArrows = Global::MIN_LEVEL_FOR_PU_ARROWS;
constexpr int kBombs = Global::MIN_LEVEL_FOR_PU_BOMBS;
constexpr int kColour = Global::MIN_LEVEL_FOR_PU_COLOR;
constexpr AtHand kAtHand[] = {
    {&VFXControll::VFX_InGame_Block_Break, 40, 0},
    {&VFXControll::VFX_UI_Complete_Objective, 30, 0},
    {&VFXControll::VFX_Specials_Rocket_Launch, 8, kArrows},
    {&VFXControll::VFX_Specials_Rocket_Cross, 4, kArrows},
    {&VFXControll::VFX_Specials_Spawn, 2, kArrows},
    {&VFXControll::VFX_Specials_ComboActivated, 3, kArrows},
    {&VFXControll::VFX_Specials_Rocket_Big, 2, kArrows},
    {&VFXControll::VFX_Specials_SpecialIsActive, 1, kArrows},
    {&VFXControll::VFX_Specials_ComboBlockPressed, 1, kArrows},
    {&VFXControll::shovel, 1, kArrows},
    {&VFXControll::drillSmoke, 1, kArrows},
    {&VFXControll::hammer, 1, kArrows},
    {&VFXControll::powHitBlock, 1, kArrows},
    {&VFXControll::VFX_Specials_Bomb_Small, 1, kBombs},
    {&VFXControll::VFX_Specials_BombExplosion_Small, 1, kBombs},
    {&VFXControll::VFX_Specials_Bomb_Big, 1, kBombs},
    {&VFXControll::VFX_Specials_BombExplosion_Big, 1, kBombs},
    {&VFXControll::particleOpenBbomb, 1, kBombs},
    {&VFXControll::VFX_Specials_RollerSwirl, 1, kColour},
    {&VFXControll::particleFireWorkEnd, 24, kColour},
    {&VFXControll::VFX_InGame_Block_Break, 64, kColour},
};
/// The most of one obstacle's burst at hand: a big blast's worth.
constexpr int kMostOfAKind = 24;
/// Tweens a level runs at once beside its blocks' falls (one a block at most):
/// goal flights, labels, the interface's and the camera's moves.
constexpr std::size_t kTweensBesideFalls = 128;
// The argument-table tweens a level runs at once: combo labels, the lessons'
// beats and the interface's moves.
constexpr std::size_t kTableTweens = 64;

/// On a pooled effect: when the effect puts itself away, what moved it stops,
/// as it would have died with a destroyed effect. One that its spawner gave a
/// behaviour of its own or a later removal goes as before: the next showing
/// would inherit them.
class PutAwayEffect final : public engine::Component {
 public:
  void onDisable() override;
};

/// Only particles and pictures: nothing that a second showing would find
/// changed from its first.
bool onlyDisplays(const engine::GameObject& g) {
  for (const auto& c : g.components()) {
    const engine::Component* p = c.get();
    if (!dynamic_cast<const engine::Transform*>(p) && !dynamic_cast<const engine::ParticleSystem*>(p) &&
        !dynamic_cast<const engine::SpriteRenderer*>(p) && !dynamic_cast<const engine::Image*>(p) &&
        !dynamic_cast<const engine::RectTransform*>(p) && !dynamic_cast<const PutAwayEffect*>(p))
      return false;
  }
  for (const engine::GameObject* child : g.children())
    if (!onlyDisplays(*child)) return false;
  return true;
}

void PutAwayEffect::onDisable() {
  if (gameObject().activeSelf()) return;
  engine::tweens(world()).killTweensOn(gameObject());
  if (!onlyDisplays(gameObject()) || world().destroyPending(&gameObject())) world().destroy(&gameObject());
}

/// Turns a fresh instance into one that puts itself away instead of going.
bool makeReusable(engine::GameObject& g) {
  auto* ps = g.getComponent<engine::ParticleSystem>();
  if (!ps || ps->main.stopAction != engine::StopAction::Destroy || !onlyDisplays(g)) return false;
  ps->main.stopAction = engine::StopAction::Disable;
  g.addComponent<PutAwayEffect>();
  return true;
}
}  // namespace

void VFXControll::start() {
  if (engine::prefs().getInt("vfx", 0) == 1) {
    const std::array<TemplateRef*, 19> lowEffects{
        &particleOnDestroyBlock, &particleOnOpenClose,    &powHitBlock,            &shovel,
        &hammer,                 &particleFireWorkEnd,    &particleBlockHit,       &particleOnDestroyRope,
        &particleOpenBbomb,      &particleOpenBchameleon, &particleOpenRandObject, &particleOnSewing,
        &particleOnSandClock,    &particleOnMatchOpen,    &particleOnIceMake,      &updateConditionPrefab,
        &achiveStarPrefab,       &voodieSpawn,            &doQuenlor,
    };
    for (TemplateRef* field : lowEffects) *field = emptyPart;
  }
}

void VFXControll::update() {
  if (prepared_) return;
  prepared_ = true;
  prepareLevel();
}

void VFXControll::prepareLevel() {
  const GameControl* gc = GameControl::Instance();
  // Without a controller (a scene of effects alone) every piece can show.
  const int reached = gc ? gc->maxLevel : std::numeric_limits<int>::max();
  const TowerControll* tower = gc ? gc->towerControll.get() : nullptr;
  int blocks = 0;
  struct Burst {
    TemplateRef t;
    int count;
  };
  std::vector<Burst> bursts;
  auto count = [&](std::string_view effect, int n) {
    const vfx_templates::Effect* e = vfx_templates::effectNamed(effect);
    if (!e || n <= 0) return;
    const TemplateRef t = this->*(e->field);
    for (Burst& b : bursts)
      if (b.t == t) {
        b.count += n;
        return;
      }
    bursts.push_back({t, n});
  };
  auto countCue = [&](const std::optional<EffectCue>& cue) {
    if (cue) count(cue->effect, 1);
  };
  // An obstacle bursts as it opens and as it goes: as many at once as the
  // tower holds of its kind.
  for (int r = 0; tower && r < tower->blockGrid.rows(); ++r)
    for (int c = 0; c < tower->blockGrid.cols(); ++c) {
      const Block* b = tower->blockAt(r, c);
      if (!b) continue;
      ++blocks;
      if (!b->winConditionInstance) continue;
      countCue(b->openEffectCue());
      countCue(b->destroyEffectCue());
      count(Block::kReleaseEffectCue.effect, b->figuresToRelease());
    }
  // A bubble or a curtain over a cell bursts as it pops.
  if (tower) count("particleOnDestroyRope", static_cast<int>(tower->bubbleList.size() + tower->curtainList.size()));
  for (const AtHand& a : kAtHand)
    if (reached >= a.fromLevel) prepare(this->*a.field, tower ? std::min(a.count, std::max(blocks, 1)) : a.count);
  for (const Burst& b : bursts) prepare(b.t, std::min(b.count, kMostOfAKind));
  if (tower) {
    engine::tweens(world()).reserve(static_cast<std::size_t>(blocks) + kTweensBesideFalls);
    world().service<engine::ITween>().reserve(kTableTweens);
  }
}

void VFXControll::prepare(TemplateRef t, int count) {
  if (!t) return;
  EffectPool* pool = poolOf(t);
  while (!pool || (pool->reusable && static_cast<int>(pool->made.size()) < count)) {
    engine::GameObject* g = make(pool, t, nullptr, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), nullptr);
    if (!g) return;
    // An interface effect rests on the canvas it is shown on.
    if (g->getComponent<engine::RectTransform>() && hUD) g->setParent(hUD.get(), false);
    if (!pool->reusable) {
      world().destroy(g);
      return;
    }
    g->setActive(false);
  }
}

engine::Color VFXControll::blockColor(int colourCode) const {
  switch (colourCode) {
    case 0: return YellowBlockColor;
    case 1: return RedBlockColor;
    case 2: return BlueBlockColor;
    case 3: return PurpleBlockColor;
    case 4: return GreenBlockColor;
    case 5: return OrangeBlockColor;
    default:
      engine::log().warn("VFXControll.blockColor: no block colour for code {}", colourCode);
      return engine::Color::white;
  }
}

engine::Transform* VFXControll::placed(engine::GameObject* made, const char* operation) const {
  if (!made) {
    engine::log().warn("VFXControll.{}: the effect could not be created", operation);
    return nullptr;
  }
  return &made->transform();
}

engine::GameObject* VFXControll::spawn(TemplateRef t, engine::GameObject* parent, const glm::vec3& position,
                                       const glm::quat& rotation, const glm::vec3* localScale) {
  EffectPool* pool = poolOf(t);
  if (pool && pool->reusable && (localScale || pool->knowsScale)) {
    const std::uint64_t departures = engine::GameObject::departureVersion();
    std::size_t i = pool->inUseAt == departures ? std::min(pool->inUseBelow, pool->made.size()) : 0;
    pool->inUseAt = departures;
    for (; i < pool->made.size();) {
      engine::GameObject* g = pool->made[i].get();
      if (!g || g->isDestroying()) {  // gone with a parent
        pool->made[i] = pool->made.back();
        pool->made.pop_back();
        continue;
      }
      ++i;
      if (g->activeSelf()) continue;
      pool->inUseBelow = i;  // this one included: it is shown below
      engine::Transform& tr = g->transform();
      if (localScale) {
        g->setParent(parent, false);
        // A new copy lands last among its parent's children, over its siblings.
        if (parent && g->siblingIndex() + 1 != static_cast<int>(parent->childCount()))
          g->setSiblingIndex(parent->childCount());
        tr.setLocalPosition(position);
        tr.setLocalRotation(rotation);
        tr.setLocalScale(*localScale);
      } else {
        g->setParent(nullptr, false);
        tr.setLocalScale(pool->scale);
        tr.setPosition(position);
        tr.setRotation(rotation);
      }
      g->setActive(true);
      return g;
    }
    pool->inUseBelow = pool->made.size();
  }
  return make(pool, t, parent, position, rotation, localScale);
}

VFXControll::EffectPool* VFXControll::poolOf(TemplateRef t) {
  for (EffectPool& p : pools_)
    if (p.t == t) return &p;
  return nullptr;
}

engine::GameObject* VFXControll::make(EffectPool*& pool, TemplateRef t, engine::GameObject* parent,
                                      const glm::vec3& position, const glm::quat& rotation,
                                      const glm::vec3* localScale) {
  engine::GameObject* made = localScale ? world().instantiate(*t, parent, position, rotation, *localScale)
                                        : world().instantiate(*t, position, rotation);
  if (!made) return nullptr;
  if (!pool) {
    pool = &pools_.emplace_back();
    pool->t = t;
    pool->reusable = makeReusable(*made);
  } else if (pool->reusable) {
    makeReusable(*made);
  }
  if (!localScale && !pool->knowsScale) {
    pool->scale = made->transform().localScale();
    pool->knowsScale = true;
  }
  if (pool->reusable) pool->made.emplace_back(made);
  return made;
}

namespace {
bool present(VFXControll::TemplateRef t, const char* operation) {
  if (!t) engine::log().warn("VFXControll.{}: no template given", operation);
  return t != nullptr;
}
}  // namespace

engine::Transform* VFXControll::InstantiateParticle(TemplateRef t, const glm::vec3& position,
                                                    const glm::vec3& eulerDegrees) {
  return InstantiateParticle(t, position, turn_memo::toQuat(eulerDegrees));
}

engine::Transform* VFXControll::InstantiateParticle(TemplateRef t, const glm::vec3& position,
                                                    const glm::vec3& eulerDegrees, engine::GameObject* parent) {
  return InstantiateParticle(t, position, turn_memo::toQuat(eulerDegrees), parent);
}

engine::Transform* VFXControll::InstantiateParticle(TemplateRef t, const glm::vec3& position,
                                                    const glm::quat& rotation) {
  if (!present(t, "InstantiateParticle")) return nullptr;
  return placed(spawn(t, nullptr, position, rotation, nullptr), "InstantiateParticle");
}

engine::Transform* VFXControll::InstantiateParticle(TemplateRef t, const glm::vec3& position,
                                                    const glm::quat& rotation, engine::GameObject* parent) {
  engine::Transform* made = InstantiateParticle(t, position, rotation);
  if (made && parent) made->gameObject().setParent(parent, true);
  return made;
}

engine::Transform* VFXControll::InstantiateLocalParticle(TemplateRef t, const glm::vec3& position,
                                                         const glm::quat& rotation, const glm::vec3& startSize,
                                                         engine::GameObject* parent) {
  if (!present(t, "InstantiateLocalParticle")) return nullptr;
  return placed(spawn(t, parent, position, rotation, &startSize), "InstantiateLocalParticle");
}

engine::Transform* VFXControll::InstantiateAndResetParticle(TemplateRef t, engine::GameObject* parent) {
  if (!present(t, "InstantiateAndResetParticle")) return nullptr;
  const glm::vec3 one(1.f);
  return placed(spawn(t, parent, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), &one), "InstantiateAndResetParticle");
}

glm::vec3 VFXControll::worldToUISpace(const engine::Canvas& canvas, const glm::vec3& worldPos) const {
  const engine::Camera* camera = engine::Camera::main();
  const auto* rect = canvas.gameObject().getComponent<engine::RectTransform>();
  if (!camera || !rect) {
    engine::log().warn("VFXControll.worldToUISpace: {}", camera ? "the canvas has no rect" : "no main camera");
    return worldPos;
  }
  const glm::vec3 screen = camera->worldToScreenPoint(worldPos);
  glm::vec2 local(0.f);
  if (!engine::RectTransform::screenPointToLocalPointInRectangle(*rect, glm::vec2(screen), canvas.worldCamera.get(),
                                                                 local))
    engine::log().warn("VFXControll.worldToUISpace: the point does not reach the canvas");
  return canvas.transform().transformPoint(glm::vec3(local, 0.f));
}

engine::Transform* VFXControll::spawnUpdateConditionParticle(const glm::vec3& spawnPos) {
  engine::GameObject* hud = hUD.get();
  if (!hud) {
    engine::log().warn("VFXControll.spawnUpdateConditionParticle: no HUD canvas");
    return nullptr;
  }
  engine::Transform* particle = InstantiateAndResetParticle(VFX_UI_Complete_Objective, hud);
  if (!particle) return nullptr;
  if (const auto* canvas = hud->getComponent<engine::Canvas>())
    particle->setPosition(worldToUISpace(*canvas, spawnPos));
  else
    engine::log().warn("VFXControll.spawnUpdateConditionParticle: the HUD object has no canvas");

  if (engine::Transform* target = hintTarget ? hintTarget() : nullptr)
    engine::tweens(world())
        .doMove(*particle, target->position(), delayForUpdate * 1.2f)
        .setEase(engine::Ease::InCubic);
  else
    engine::log().warn("VFXControll.spawnUpdateConditionParticle: no goal target to fly to");

  if (SoundControl* sound = SoundControl::current(); sound && sound->conditionTravel) {
    sound->execSound(sound->conditionTravel, kTravelSoundVolume);
    return particle;
  }
  const double now = world().timeAsDouble();
  if (conditionTravel && (lastTravelSound_ < 0.0 || now - lastTravelSound_ >= kTravelSoundWindow)) {
    lastTravelSound_ = now;
    world().service<engine::Audio>().playClipAtPoint(conditionTravel, transform().position(), kTravelSoundVolume);
  }
  return particle;
}
