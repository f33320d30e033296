/*
 * Maintains the tree of game objects: parent and child links, the active state and scene that pass
 * down it, and the change stamps that pass up it. An object's effective state combines its own
 * flag with its parent's, and the world is told only when that state flips for the object being
 * changed. Operations that alter the tree stamp the object and its ancestors with a new version,
 * and moves between parents stamp both chains.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {
  stampChange();
}

GameObject::~GameObject() {
  hierarchyChanged();
  bump(departureVersion_);
}

void GameObject::stampChange() {
  const std::uint64_t version = hierarchyChanged();
  // One version goes to the object and each ancestor, so a root's stamp also changes when a deep
  // descendant does.
  for (GameObject* g = this; g; g = g->parent_) g->changeStamp_ = version;
}

void GameObject::named() {
  stampChange();
  world_->keyName(*this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  stampChange();
  c->owner_ = this;
  // Taken before the move, which leaves c empty. Owner and list entry are in place before the
  // world registers the component.
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->registerComponent(ref);
}

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  bump(activityVersion_);
  if (!on) {
    world_->tickingSlim_ = true;  // those that join are named by onActivated
    bump(departureVersion_);
  }
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  // Switching on a child of an inactive parent changes activeSelf_ but not the effective state, so
  // neither callback runs.
  const bool was = activeInHierarchy_;
  refreshActiveInHierarchy(parentActive);
  if (was && !activeInHierarchy_) world_->onDeactivated(*this);
  if (!was && activeInHierarchy_) world_->onActivated(*this);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  // A child whose own flag is off stays inactive under an active parent. The whole subtree is
  // updated before the world is notified.
  for (auto* c : children_) c->refreshActiveInHierarchy(activeInHierarchy_);
}

int GameObject::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void GameObject::setSiblingIndex(std::size_t index) {
  if (!parent_) return;
  stampChange();
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the removal, so the index counts the remaining siblings: moving A to 1 in A, B,
  // C gives B, A, C, and a large index puts it last.
  index = std::min(index, sib.size());
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), this);
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == &ancestor) return true;
  return false;
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // isChildOf also counts the object itself, so this rejects both self-parenting and cycles before
  // anything has changed.
  if (newParent && newParent->isChildOf(*this)) {
    log().error("setParent: '{}' cannot become a child of its own descendant '{}'", name_, newParent->name_);
    return;
  }
  // The old chain must be stamped while parent_ still leads to it; the later stampChange reaches
  // only the new one.
  if (parent_) parent_->stampChange();
  const glm::vec3 pos = transform_.position();
  const glm::quat rot = transform_.rotation();
  const glm::vec3 scale = transform_.lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = newParent;
  transform_.changed();
  world_->tickingSlim_ = true;  // those that join are named by onActivated
  if (parent_) parent_->children_.push_back(this);
  stampChange();
  Scene* target = parent_ ? parent_->scene_ : world_->creationScene();
  if (target != scene_) setScene(target);
  if (worldPositionStays) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    // A scale of 6 under a parent scale of 2 becomes a local 3. A zero parent axis cannot be
    // divided out, so the old scale is taken as it is.
    const glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.f);
    transform_.setLocalScale(glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                       ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  const bool was = activeInHierarchy_;
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  if (was && !activeInHierarchy_) world_->onDeactivated(*this);
  if (!was && activeInHierarchy_) world_->onActivated(*this);
}

void GameObject::setScene(Scene* s) {
  scene_ = s;
  for (auto* c : children_) c->setScene(s);
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    // The first child with the name is taken and there is no backtracking: if only the second of
    // two children named "A" holds "B", the path "A/B" gives null. An empty path returns the
    // object itself.
    for (auto* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::vector<GameObject*> GameObject::childrenWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto* c : children_)
    if (c->tag_ == tag) out.push_back(c);
  return out;
}

}  // namespace engine
