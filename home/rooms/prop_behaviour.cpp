/*
 * Switches a prop between its pictures and keeps the version being tried apart from the recorded
 * one. An edit runs Init to record look and place, then ChangeSprite, which changes the picture
 * and currentVersion. SaveChanges copies currentVersion to version and stores it, while
 * CancelChange goes back to version. SetInitialSprite is the other route: it sets version directly
 * and leaves currentVersion to its callers. Saving, cancelling and repairing go through
 * forCascade, so linked props change together, and the place and remove animations run as
 * coroutines counted in sequences_.
 */
#include "home/rooms/prop_behaviour.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/rooms/room_sounds.h"

namespace {
constexpr engine::Color kGlow{180.f / 255.f, 180.f / 255.f, 180.f / 255.f, 1.f};
const glm::vec3 kSmokeRotation{60.f, 0.f, -45.f};
}  // namespace

// Depth first with an explicit stack. If A links to B and C, and B links back to A, the order is
// A, B, C, and the second A is dropped when it is popped. Without the visited list such a loop
// would not end.
template <typename F>
void PropBehaviour::forCascade(F&& f) {
  // A cascade may come back to a prop it passed; each changes once.
  std::vector<PropBehaviour*> visited;
  std::vector<PropBehaviour*> todo{this};
  while (!todo.empty()) {
    PropBehaviour* p = todo.back();
    todo.pop_back();
    if (std::find(visited.begin(), visited.end(), p) != visited.end()) continue;
    visited.push_back(p);
    f(*p);
    // Pushed in reverse so that the first linked prop is popped first; empty references are left
    // out.
    for (auto it = p->cascadeProps.rbegin(); it != p->cascadeProps.rend(); ++it)
      if (PropBehaviour* c = it->get()) todo.push_back(c);
  }
}

// May return null, when the component or a wall's parent is missing, so callers test the result.
engine::SpriteRenderer* PropBehaviour::lookRenderer() const {
  if (wallOrFloor) {
    engine::Transform* parent = transform().parent();
    return parent ? parent->gameObject().getComponent<engine::SpriteRenderer>() : nullptr;
  }
  return gameObject().getComponent<engine::SpriteRenderer>();
}

std::string PropBehaviour::lookPath(int v) const {
  return spritesPath + std::to_string(roomId) + "/Version_" + std::to_string(v) + "/" + std::to_string(propId);
}

std::string PropBehaviour::iconPathOf(const std::string& spritesPath, int roomId, int v, int id) {
  return spritesPath + std::to_string(roomId) + "/Iconos/Version_" + std::to_string(v) + "/" + std::to_string(id);
}

bool PropBehaviour::keptVersion(int& out) const {
  const engine::PreferenceStore& p = engine::prefs();
  if (!p.hasKey(keptVersionKey())) return false;
  // A stored damaged or absent look would have nothing earlier to show.
  out = std::clamp(p.getInt(keptVersionKey()), 0, 3);
  return true;
}

void PropBehaviour::showLook(int v) {
  engine::SpriteRenderer* r = lookRenderer();
  if (!r) return;
  const std::string path = lookPath(v);
  // A picture that cannot be loaded leaves an empty name, and SetInitialSprite tests for exactly
  // that to fall back from a missing damaged picture.
  r->sprite = engine::resources().loadSprite(path) ? path : std::string();
}

void PropBehaviour::setColliders(bool on) {
  for (engine::Collider2D* c : gameObject().getComponents<engine::Collider2D>()) c->setEnabled(on);
}

void PropBehaviour::showDamageParticle() {
  // The reference to the spawned copy doubles as a flag, so a second damaged look does not add
  // another effect.
  if (vfxProp_D.empty() || vfxProp_D_instance) return;
  if (RoomVFXControl* v = vfx.get())
    vfxProp_D_instance.reset(v->InstantiateParticle(vfxProp_D, transform(), vfxProp_D_LocalPos, vfxProp_D_LocalRot));
}

void PropBehaviour::removeDamageParticle() {
  if (engine::GameObject* g = vfxProp_D_instance.get()) world().destroy(g);
  // Cleared so that showDamageParticle can spawn a new copy later.
  vfxProp_D_instance.reset(nullptr);
}

void PropBehaviour::store(int v, int lockState) {
  if (DataManager* d = dataManager.get()) d->updateSpriteRoom(propId, v, lockState);
}

// Records what cancelling and the place and remove sequences return to. The prop should be at
// rest, or a scale in the middle of a punch would be taken as its normal one.
void PropBehaviour::Init() {
  forCascade([](PropBehaviour& p) {
    engine::SpriteRenderer* r = p.lookRenderer();
    p.initialSprite = r ? r->sprite : std::string();
    p.initialPosition = p.transform().position();
    p.initialScale = p.transform().localScale();
  });
}

// Sets the recorded version, lock and picture without storing them. currentVersion is left alone,
// so callers that need both set it themselves.
void PropBehaviour::SetInitialSprite(int v, const std::string& path, int lockState) {
  spritesPath = path;
  version = v;
  unlock = lockState;
  if (v == kAbsent) {
    // A wall or floor keeps its picture even when absent, because the renderer belongs to the
    // parent.
    if (engine::SpriteRenderer* r = lookRenderer(); r && !wallOrFloor) r->sprite.clear();
    setColliders(false);
    return;
  }
  showLook(v);
  if (v == kDamaged) {
    engine::SpriteRenderer* r = lookRenderer();
    // With no damaged picture and a kept design of 2, the inner call shows design 2 and also
    // leaves version at 2, not 4. The damage decal and particle below are still added on top.
    int kept = 0;
    // Once: the kept design is 0..3, so it never comes back here.
    if (r && r->sprite.empty() && keptVersion(kept)) SetInitialSprite(kept, path, 0);
    if (engine::GameObject* d = decalsVersion_D.get()) d->setActive(true);
    showDamageParticle();
  }
  if (v == 0) EnableDisableXVersionDecals(true);
}

// A preview: version and the stored row stay as they are, which is what lets CancelChange go back.
void PropBehaviour::ChangeSprite(int v) {
  forCascade([v](PropBehaviour& p) {
    if (v != kAbsent) {
      p.showLook(v);
    } else if (engine::SpriteRenderer* r = p.lookRenderer(); r && !p.wallOrFloor) {
      r->sprite.clear();  // an absent look has no picture to load
    }
    p.currentVersion = v;
    p.PunchAnimation(false);
  });
}

void PropBehaviour::EnableDisableXVersionDecals(bool enable) {
  if (engine::GameObject* d = decalsVersionX.get()) d->setActive(enable);
}

void PropBehaviour::GlowEffect() {
  // Ends the earlier pulse first, so endless tweens do not pile up on one renderer.
  ResetGlowEffect();
  engine::SpriteRenderer* r = lookRenderer();
  if (!r) return;
  world().service<engine::Tweens>().doColor(*r, kGlow, 0.5f).setLoops(-1, engine::LoopType::Yoyo);
}

void PropBehaviour::ResetGlowEffect() {
  engine::SpriteRenderer* r = lookRenderer();
  if (!r) return;
  world().service<engine::Tweens>().killTweensOf(r);
  // The killed pulse may have stopped at any grey, so white is set explicitly.
  r->color = engine::Color::white;
}

void PropBehaviour::PunchAnimation(bool isTapEvent) {
  engine::Tweens& tweens = world().service<engine::Tweens>();
  // Brings a running punch to its end, so that the next one does not start from a shifted place or
  // scale.
  tweens.completeTweensOf(&transform());
  if (!isTapEvent) {
    GlowEffect();
    if (punchEffect) {
      tweens.doPunchScale(transform(), {0.07f, 0.f, 0.f}, 0.3f, 10, 1.f);
      tweens.doPunchPosition(transform(), {0.f, 0.07f, 0.f}, 0.3f, 10, 1.f);
    }
    return;
  }
  if (!punchEffect) return;
  float h = 0.f;
  if (const auto* c = gameObject().getComponent<engine::Collider2D>()) {
    const engine::Bounds b = c->bounds();
    // Distance from the collider's lower edge up to the prop's position. For a prop 2 units high
    // with its position in the middle, h is 1: shrinking by 5 percent lifts the lower edge by
    // 0.05, and the move of -0.05 * h puts it back on the floor.
    h = transform().position().y - b.center.y + b.extents.y;
  }
  tweens.doPunchScale(transform(), glm::vec3(-0.05f), 0.3f, 0, 1.f);
  tweens.doPunchPosition(transform(), {0.f, -0.05f * h, 0.f}, 0.3f, 0, 1.f);
  glm::vec3 bottom{0.f};
  if (unlock == 0 && IsPropOnTheFloorOrWall(bottom))
    if (RoomVFXControl* v = vfx.get()) v->InstantiateParticle("VFX/smokeTapPropVersionX", bottom, kSmokeRotation);
}

void PropBehaviour::ChangeProp() {
  if (punchEffect) startCoroutine(placeSequence());
}

// Uses initialPosition and initialScale, so Init must have run; their defaults would send the prop
// to the world origin at scale 1. On the floor or wall it grows 0.15 above its place and then
// drops, 0.3 seconds together; elsewhere it swells to 1.1 and settles in 0.33 seconds.
engine::Routine PropBehaviour::placeSequence() {
  ++sequences_;
  engine::Tweens& tweens = world().service<engine::Tweens>();
  transform().setLocalScale(glm::vec3(0.f));
  co_await engine::nextFrame();
  if (!wallOrFloor)
    if (RoomSoundControl* s = sounds.get()) s->PlayClipDelayed("placeProp", 0.15f, 0.7f);
  glm::vec3 bottom{0.f};
  if (IsPropOnTheFloorOrWall(bottom)) {
    transform().setPosition(initialPosition + glm::vec3(0.f, 0.15f, 0.f));
    tweens.doScale(transform(), initialScale, 0.15f);
    co_await engine::waitSeconds(0.15f);
    tweens.doMove(transform(), initialPosition, 0.15f);
    co_await engine::waitSeconds(0.15f);
    if (RoomVFXControl* v = vfx.get()) v->InstantiateParticle("VFX/smokePlaceProp", bottom, kSmokeRotation);
  } else {
    tweens.doScale(transform(), initialScale * 1.1f, 0.18f);
    co_await engine::waitSeconds(0.18f);
    tweens.doScale(transform(), initialScale, 0.15f);
    co_await engine::waitSeconds(0.15f);
  }
  --sequences_;
}

void PropBehaviour::DeleteProp(bool showDeleteAnimation) { startCoroutine(removeSequence(showDeleteAnimation)); }

engine::Routine PropBehaviour::removeSequence(bool animate) {
  ++sequences_;
  forCascade([](PropBehaviour& p) {
    const bool design = p.currentVersion >= 0 && p.currentVersion <= 3;
    // Noted before currentVersion is overwritten, because SaveVersion_D may ask for the design
    // while the removal runs. A value outside 0..3 falls back to version.
    p.removedDesign_ = design ? p.currentVersion : p.version;
    p.currentVersion = kAbsent;
  });
  // Only this prop is animated; linked props disappear at the end. The waits add up to 1.15
  // seconds on the floor or wall and 1.0 elsewhere.
  if (animate) {
    engine::Tweens& tweens = world().service<engine::Tweens>();
    co_await engine::waitSeconds(0.7f);
    if (RoomSoundControl* s = sounds.get()) s->PlayClipDelayed("deleteProp", 0.15f, 0.4f);
    glm::vec3 bottom{0.f};
    if (IsPropOnTheFloorOrWall(bottom)) {
      tweens.doMove(transform(), transform().position() + glm::vec3(0.f, 0.25f, 0.f), 0.15f);
      co_await engine::waitSeconds(0.15f);
    }
    tweens.doScale(transform(), initialScale * 1.1f, 0.15f);
    co_await engine::waitSeconds(0.15f);
    tweens.doScale(transform(), 0.f, 0.15f);
    co_await engine::waitSeconds(0.15f);
  }
  const std::string path = spritesPath;
  // Linked props also take over this prop's path here, whereas RepairProp passes them their own.
  forCascade([&path](PropBehaviour& p) { p.SetInitialSprite(kAbsent, path, 0); });
  // The animation ends at scale 0, so place and scale are restored for whatever look comes next.
  transform().setPosition(initialPosition);
  transform().setLocalScale(initialScale);
  --sequences_;
}

void PropBehaviour::RepairProp(Type_repair type) {
  if (type == Type_repair::NoChanges) return;
  const int v = type == Type_repair::SetVersionA ? 1 : kAbsent;
  forCascade([v](PropBehaviour& p) {
    // The lock 0 given here is provisional: SaveChanges sets it to 1 for version 1 unless
    // forcePropLock is set.
    p.SetInitialSprite(v, p.spritesPath, 0);
    p.currentVersion = v;
    if (engine::GameObject* d = p.decalsVersion_D.get()) d->setActive(false);
    p.removeDamageParticle();
  });
}

// Chooses the design kept from before the damage, or 1 when none was stored. Storing it is left to
// SaveChanges.
void PropBehaviour::CleanProp() {
  forCascade([](PropBehaviour& p) {
    int kept = 1;
    if (!p.keptVersion(kept)) kept = 1;
    p.currentVersion = kept;
    if (engine::GameObject* d = p.decalsVersion_D.get()) d->setActive(false);
    p.removeDamageParticle();
  });
}

void PropBehaviour::ChangePropOneTime() {
  forCascade([](PropBehaviour& p) {
    // Makes SaveChanges store lock 0, so the design counts as one the player may not change.
    p.forcePropLock = true;
    p.currentVersion = 1;
    p.SetInitialSprite(1, p.spritesPath, 0);
    p.ChangeProp();
  });
}

void PropBehaviour::SaveVersion_D() {
  forCascade([](PropBehaviour& p) {
    // The design shown before the damage; a prop being removed keeps the one
    // it showed when the removal began.
    int before = p.currentVersion;
    // During a removal currentVersion is -1, so a prop that showed design 2 still yields 2. If
    // nothing was removed and version is -1 as well, the clamp below stores 0.
    if (before < 0 || before > 3) before = p.removedDesign_ >= 0 && p.removedDesign_ <= 3 ? p.removedDesign_ : p.version;
    // Damaged again (a story line played twice): the design kept the first time stays.
    if (before != kDamaged) engine::prefs().setInt(p.keptVersionKey(), std::clamp(before, 0, 3));
    // Must follow the write of the key, since this call reads it when there is no damaged picture.
    p.SetInitialSprite(kDamaged, p.spritesPath, 0);
    p.currentVersion = kDamaged;
    p.store(kDamaged, 0);
  });
}

void PropBehaviour::SaveVersion_X() {
  forCascade([](PropBehaviour& p) {
    p.SetInitialSprite(0, p.spritesPath, 0);
    p.currentVersion = 0;
    p.store(0, 0);
  });
}

void PropBehaviour::SaveChanges() {
  forCascade([](PropBehaviour& p) {
    p.version = p.currentVersion;
    if (p.currentVersion != kAbsent) {
      // Design 2 is stored with lock 1, a damaged or forced prop with 0. An absent prop skips this
      // block, so its lock stays and its colliders are not switched on.
      p.unlock = p.currentVersion == kDamaged || p.forcePropLock ? 0 : 1;
      p.setColliders(true);
    }
    p.store(p.currentVersion, p.unlock);
    p.ResetGlowEffect();
  });
}

void PropBehaviour::CancelChange() {
  ShowRecordedLook();
  forCascade([](PropBehaviour& p) { p.currentVersion = p.version; });
}

void PropBehaviour::ShowRecordedLook() {
  forCascade([](PropBehaviour& p) {
    if (engine::SpriteRenderer* r = p.lookRenderer()) r->sprite = p.initialSprite;
    // The editor hides these decals while a prop is edited, so they come back when the recorded
    // look is the initial one.
    if (p.version == 0) p.EnableDisableXVersionDecals(true);
    p.ResetGlowEffect();
  });
}

// Tells whether the box stands at floor height or at the wall height of 1.8, and gives the world
// point at the middle of its lower edge. A child without a box uses its parent's. The wall
// cupboard, centred at 3.4 in a room starting at 16, gives (19.4, 1.8). On false, bottom is zero.
bool PropBehaviour::IsPropOnTheFloorOrWall(glm::vec3& bottom) const {
  bottom = glm::vec3(0.f);
  const IsoBox* box = gameObject().getComponent<IsoBox>();
  if (!box)
    if (engine::Transform* parent = transform().parent()) box = parent->gameObject().getComponent<IsoBox>();
  if (!box) return false;
  const glm::vec3 m = box->minCorner;
  const glm::vec3 s = box->size;
  const bool floor = m.y < 0.05f;
  const bool wall = m.y > 1.75f && m.y < 1.85f;
  if (!floor && !wall) return false;
  bottom = box->toWorld({m.x + s.x / 2.f, m.y, m.z + s.z / 2.f});
  return true;
}

// Reads the prop's own box and does not fall back to the parent's; without one the result is the
// zero point.
glm::vec3 PropBehaviour::MiddleCenterPosition() const {
  const IsoBox* box = gameObject().getComponent<IsoBox>();
  return box ? box->toWorld(box->minCorner + box->size * 0.5f) : glm::vec3(0.f);
}

void PropBehaviour::ChangeFloorBrightness(int v) {
  engine::SpriteRenderer* r = floorBrightness.get();
  if (r && v >= 0 && v < static_cast<int>(brightnessSettings.size())) r->color = brightnessSettings[v];
}
