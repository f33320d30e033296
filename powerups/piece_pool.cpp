#include "powerups/piece_pool.h"

#include "engine/game_object.h"
#include "engine/itween.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "powerups/block_power_up.h"

namespace powerups {
namespace {

// Enough for every piece a level shows at once of one kind; more only grow the list.
constexpr std::size_t kRestReserve = 24;

std::array<engine::Ref<engine::GameObject> blockPowerUp::*, 5> partFields() {
  return {&blockPowerUp::individualPart, &blockPowerUp::comboPart, &blockPowerUp::animationPivot,
          &blockPowerUp::morphObj, &blockPowerUp::modelObj};
}

const engine::MeshRenderer* meshOf(const engine::GameObject& g) {
  return g.getComponent<engine::MeshRenderer>();
}

}  // namespace

void PiecePool::prepare(std::span<const engine::Template* const> templates, int count) {
  // A new level: what rested in the last one went with it; what was leaving goes now.
  for (const auto& r : leaving_) world_.destroy(r.get());
  leaving_.clear();
  leaving_.reserve(kRestReserve);
  kinds_.clear();
  kinds_.reserve(templates.size());
  engine::GameObject& shelf = world_.createObject("PowerUpPieces");
  shelf.setActive(false);
  shelf_ = &shelf;
  for (const engine::Template* t : templates) {
    if (!t) continue;
    Kind& k = kindOf(*t);
    k.rest.reserve(kRestReserve);
    for (int i = 0; i < count; ++i) {
      engine::GameObject* g = make(k, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
      if (!g || !k.reusable) {
        if (g) world_.destroy(g);
        break;
      }
      putAway(g);
    }
  }
}

PiecePool::Kind& PiecePool::kindOf(const engine::Template& t) {
  for (Kind& k : kinds_)
    if (k.t == &t) return k;
  Kind& k = kinds_.emplace_back();
  k.t = &t;
  return k;
}

engine::GameObject* PiecePool::make(Kind& k, const glm::vec3& position, const glm::quat& rotation) {
  engine::GameObject* made = world_.instantiate(*k.t, position, rotation);
  if (!made) return nullptr;
  if (!k.learned) learn(k, *made);
  // Its spawn burst hangs on it while it shows.
  if (k.reusable) made->reserveChildren(k.parts[0].children + 1);
  return made;
}

void PiecePool::learn(Kind& k, engine::GameObject& made) {
  k.learned = true;
  k.reusable = false;
  const auto* piece = made.getComponent<blockPowerUp>();
  if (!piece || !piece->meshByTarget.empty() || piece->spawnParticlePoint) return;
  // The template's shape: its objects breadth by breadth.
  Walk parts{};
  std::size_t n = 0;
  parts[n++] = &made;
  for (std::size_t i = 0; i < n; ++i)
    for (engine::GameObject* c : parts[i]->children()) {
      if (n == kMaxParts) return;
      parts[n++] = c;
    }
  k.parts.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const engine::GameObject& g = *parts[i];
    Part& p = k.parts[i];
    p.name = g.name();
    p.children = g.childCount();
    p.components = g.components().size();
    p.active = g.activeSelf();
    p.position = g.transform().localPosition();
    p.rotation = g.transform().localRotation();
    p.scale = g.transform().localScale();
    if (const engine::MeshRenderer* r = meshOf(g)) {
      p.look = Look{true, r->enabled(), r->sharedMaterial().get(), r->sortingLayerID, r->sortingLayerName,
                    r->sortingOrder, static_cast<int>(r->shadowCastingMode), r->receiveShadows, r->isVisible};
    }
    // Only what the reset knows: the piece at the root, plain meshes below.
    for (const auto& c : g.components()) {
      const bool known = i == 0 ? c.get() == piece : dynamic_cast<const engine::MeshRenderer*>(c.get()) != nullptr;
      if (!known) {
        k.parts.clear();
        return;
      }
    }
    if (g.tag() != "Untagged" || g.layer() != 0) {
      k.parts.clear();
      return;
    }
  }
  if (!piece->enabled() || k.parts[0].components != 1) {
    k.parts.clear();
    return;
  }
  k.piece.type = piece->powerUpType;
  k.piece.colorTarget = piece->colorTarget;
  k.piece.originalScale = piece->originalScale;
  const auto fields = partFields();
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const engine::GameObject* target = (piece->*fields[f]).get();
    int at = target ? -2 : -1;
    for (std::size_t i = 0; i < n; ++i)
      if (parts[i] == target) at = static_cast<int>(i);
    if (at == -2) {  // a part outside the piece
      k.parts.clear();
      return;
    }
    k.piece.parts[f] = at;
  }
  k.reusable = true;
}

std::size_t PiecePool::walk(const Kind& k, engine::GameObject& piece, Walk& out) const {
  // Breadth by breadth, as learn() listed them: only the template's own children count.
  std::size_t n = 0;
  out[n++] = &piece;
  for (std::size_t i = 0; i < n && i < k.parts.size(); ++i) {
    const std::size_t own = k.parts[i].children;
    if (out[i]->childCount() < own) return 0;
    for (std::size_t c = 0; c < own; ++c) {
      if (n == kMaxParts || n >= k.parts.size()) return 0;
      out[n++] = out[i]->child(c);
    }
  }
  return n == k.parts.size() ? n : 0;
}

bool PiecePool::unchanged(const Kind& k, const Walk& parts, std::size_t n) const {
  for (std::size_t i = 0; i < n; ++i) {
    const engine::GameObject& g = *parts[i];
    const Part& p = k.parts[i];
    if (g.name() != p.name || g.components().size() != p.components || g.tag() != "Untagged" || g.layer() != 0)
      return false;
    const engine::MeshRenderer* r = meshOf(g);
    if (static_cast<bool>(r) != p.look.present) return false;
    const Look& l = p.look;
    if (r && (r->enabled() != l.enabled || r->sharedMaterial().get() != l.material ||
              r->sortingLayerID != l.sortingLayerID || r->sortingLayerName != l.sortingLayerName ||
              r->sortingOrder != l.sortingOrder || static_cast<int>(r->shadowCastingMode) != l.shadowCastingMode ||
              r->receiveShadows != l.receiveShadows || r->isVisible != l.isVisible))
      return false;
  }
  const auto* piece = parts[0]->getComponent<blockPowerUp>();
  if (!piece || !piece->enabled() || piece->powerUpType != k.piece.type || !piece->meshByTarget.empty()) return false;
  const auto fields = partFields();
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const engine::GameObject* target = (piece->*fields[f]).get();
    const int at = k.piece.parts[f];
    if (target != (at < 0 ? nullptr : parts[static_cast<std::size_t>(at)])) return false;
  }
  return true;
}

engine::GameObject* PiecePool::take(const engine::Template& t, const glm::vec3& position,
                                    const glm::quat& rotation) {
  Kind& k = kindOf(t);
  while (k.reusable && !k.rest.empty()) {
    engine::GameObject* g = k.rest.back().get();
    k.rest.pop_back();
    if (!g || g->isDestroying() || g->activeSelf()) continue;  // gone with its level, or taken elsewhere
    // Placed as a new copy is: a root at the world pose with the template's own scale.
    g->setParent(nullptr, false);
    engine::Transform& tr = g->transform();
    tr.setLocalScale(k.parts[0].scale);
    tr.setPosition(position);
    tr.setRotation(rotation);
    g->setActive(true);
    return g;
  }
  return make(k, position, rotation);
}

void PiecePool::release(engine::GameObject* piece) {
  if (!piece) return;
  if (world_.inFrame()) {
    leaving_.emplace_back(piece);
    return;
  }
  putAway(piece);
}

void PiecePool::endOfFrame() {
  // Just before the frame's destroys: where a destroyed piece would have gone.
  for (std::size_t i = 0; i < leaving_.size(); ++i) putAway(leaving_[i].get());
  leaving_.clear();
}

void PiecePool::putAway(engine::GameObject* piece) {
  if (!piece || piece->isDestroying()) return;
  engine::GameObject* shelf = shelf_.get();
  if (shelf && piece->parent() == shelf && !piece->activeSelf()) return;  // put away already
  Kind* kind = nullptr;
  const std::string_view name = piece->name();
  for (Kind& k : kinds_)
    if (k.reusable && name.size() == k.t->name.size() + 7 && name.starts_with(k.t->name) && name.ends_with("(Clone)"))
      kind = &k;
  Walk parts{};
  const std::size_t n = kind ? walk(*kind, *piece, parts) : 0;
  if (!kind || n == 0 || !unchanged(*kind, parts, n) || world_.destroyPending(piece) || !shelf) {
    world_.destroy(piece);
    return;
  }
  // What others hung on it (its spawn burst) goes, as it would have with the
  // piece; a burst already over and put away by its pool is left to the pool.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t c = parts[i]->childCount(); c-- > kind->parts[i].children;) {
      engine::GameObject* other = parts[i]->child(c);
      if (other->activeSelf())
        world_.destroy(other);
      else
        other->setParent(nullptr, false);
    }
  // Put away as a destroyed piece goes: its routines end, its tweens die.
  piece->setActive(false);
  auto* tweens = world_.findService<engine::Tweens>();
  auto* table = world_.findService<engine::ITween>();
  for (std::size_t i = 0; i < n; ++i) {
    if (tweens) tweens->killTweensOn(*parts[i]);
    if (table) table->stopAll(*parts[i]);
  }
  // Back to what a new copy is.
  for (std::size_t i = 1; i < n; ++i) {
    const Part& p = kind->parts[i];
    engine::GameObject& g = *parts[i];
    g.setActive(p.active);
    g.transform().setLocalPosition(p.position);
    g.transform().setLocalRotation(p.rotation);
    g.transform().setLocalScale(p.scale);
  }
  auto* p = piece->getComponent<blockPowerUp>();
  p->colorTarget = kind->piece.colorTarget;
  p->originalScale = kind->piece.originalScale;
  p->spawnParticlePoint.reset();
  p->beating_ = false;
  world_.restart(*p);
  piece->setParent(shelf, false);
  kind->rest.emplace_back(piece);
}

std::size_t PiecePool::resting() const {
  std::size_t n = 0;
  for (const Kind& k : kinds_)
    for (const auto& r : k.rest)
      if (r) ++n;
  return n;
}

}  // namespace powerups
