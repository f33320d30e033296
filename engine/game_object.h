#pragma once
// A named scene object: tag, active flag, parent and ordered children, a
// transform and its components. Objects are created and destroyed through the
// World; hold them across frames as Ref<GameObject>.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace engine {

class World;
struct Scene;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) {
    name_ = std::move(n);
    named();
  }
  /// Room for a later `rename` of up to `n` characters; the name stays as it is.
  void reserveName(std::size_t n) { name_.reserve(n); }
  /// As setName, into the name's own storage: a name that fits makes no heap block.
  void rename(std::string_view n) {
    name_.assign(n.data(), n.size());
    named();
  }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) {
    tag_ = std::move(t);
    stampChange();
  }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  /// Room for `n` children, so that hanging that many on it later makes no heap block.
  void reserveChildren(std::size_t n) { children_.reserve(n); }
  int siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  /// Re-parents (null makes a root of the active scene); keeps the world pose
  /// when asked, else keeps the local pose.
  void setParent(GameObject* newParent, bool worldPositionStays = true);
  bool isChildOf(const GameObject& ancestor) const;
  /// A descendant by name or by a "a/b/c" path of child names.
  GameObject* findChild(std::string_view path) const;
  /// Direct children that carry a tag, in child order.
  std::vector<GameObject*> childrenWithTag(std::string_view tag) const;

  Scene* scene() const { return scene_; }
  bool isDestroying() const { return destroying_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }

  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }

  /// The first component of the type for which `pred(T&)` holds; makes no list.
  template <class T, class Pred>
  T* getComponentWhere(Pred&& pred) const {
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_ && pred(*t)) return t;
    return nullptr;
  }

  /// Self first, then each ancestor.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->getComponent<T>()) return t;
    return nullptr;
  }

  /// Self first, then descendants depth first; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* c : children_)
      if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Moves on whenever any object is made, destroyed, renamed, re-tagged or
  /// moved in a hierarchy, or gains or loses a component (not when one is
  /// activated or enabled): a drawing cache built at one value still holds.
  static std::uint64_t hierarchyVersion() { return hierarchyVersion_.load(std::memory_order_relaxed); }
  /// Moves on whenever any object is activated or deactivated: with the
  /// hierarchy's version, which objects are active in the hierarchy still holds.
  static std::uint64_t activityVersion() { return activityVersion_.load(std::memory_order_relaxed); }
  /// Moves on whenever any object is deactivated, marked to be destroyed or
  /// freed: objects seen alive and active themselves at one value still are
  /// (not so for active in the hierarchy: a move under an inactive parent
  /// does not move it).
  static std::uint64_t departureVersion() { return departureVersion_.load(std::memory_order_relaxed); }
  /// The hierarchy's version when this object or anything below it last
  /// changed so: a cache of a subtree made at a later version still holds.
  std::uint64_t changeStamp() const { return changeStamp_; }

 private:
  friend class World;
  friend class Component;
  void attach(std::unique_ptr<Component> c);
  void refreshActiveInHierarchy(bool parentActive);
  void setScene(Scene* s);
  static std::uint64_t hierarchyChanged() { return bump(hierarchyVersion_); }
  // Objects are made and changed on one thread only, as their registry is: a
  // plain increment, where a locked one would wait for every store before it.
  static std::uint64_t bump(std::atomic<std::uint64_t>& version) {
    const std::uint64_t next = version.load(std::memory_order_relaxed) + 1;
    version.store(next, std::memory_order_relaxed);
    return next;
  }
  /// Moves the hierarchy's version on and stamps this object and its ancestors.
  void stampChange();
  /// After a new name: stamps the change and tells the world's name lookups.
  void named();

  static inline std::atomic<std::uint64_t> hierarchyVersion_{0};
  static inline std::atomic<std::uint64_t> activityVersion_{0};
  static inline std::atomic<std::uint64_t> departureVersion_{0};

  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = componentAs<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (auto* ch : children_) ch->collect<T>(out, includeInactive);
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  std::size_t worldIndex_ = 0;
  std::uint64_t changeStamp_ = 0;
};

/// An object's first component of a kind, kept between look-ups while it
/// lives on that object: components only join at the end of an object's list,
/// so a live one still there stays the first of its kind.
template <class T>
class KeptComponent {
 public:
  T* on(const GameObject& g) {
    if (T* t = kept_.get(); t && !t->destroyed() && &t->gameObject() == &g) return t;
    T* t = g.getComponent<T>();
    kept_.reset(t);
    return t;
  }

 private:
  Ref<T> kept_;
};

}  // namespace engine
