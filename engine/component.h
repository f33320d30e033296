#pragma once
// Base of every behaviour attached to a scene object. The world calls the
// lifecycle hooks; see engine/world.h for the order guarantees.
#include <array>
#include <cstddef>
#include <string>
#include <typeinfo>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;
  const std::string& tag() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Destroyed and waiting to be removed from its object.
  bool destroyed() const { return destroyed_; }

  // Lifecycle hooks.
  virtual void awake() {}   ///< created (first time the object is active)
  virtual void onEnable() {}
  virtual void start() {}   ///< before the first update it gets
  /// The frame's hooks. A component whose class keeps these as they are is
  /// left out of the frame's walk after their first call; an override must
  /// not call them.
  virtual void update();
  virtual void lateUpdate();
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onApplicationPause(bool) {}
  virtual void onApplicationFocus(bool) {}
  /// An animation event naming a method of this component; return false when
  /// the name is not one of its methods.
  virtual bool onAnimationEvent(const std::string& /*method*/) { return false; }

  // Step routines owned by this component: they end when it is destroyed or
  // its object is deactivated.
  RoutineHandle startCoroutine(Routine routine);
  void stopCoroutine(RoutineHandle& handle);
  void stopAllCoroutines();

 private:
  friend class GameObject;
  friend class World;
  friend class RoutineScheduler;
  GameObject* owner_ = nullptr;
  /// Its live routines: an object switched off asks for each of its
  /// components, and most own none.
  std::uint32_t routines_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  ///< onEnable ran without a matching onDisable
  bool destroyed_ = false;
  bool pendingStart_ = false;
  bool noUpdate_ = false;      ///< its update does nothing
  bool noLateUpdate_ = false;  ///< its lateUpdate does nothing
  std::size_t worldIndex_ = 0;  ///< its place in the world's list
};

/// `dynamic_cast<T*>(c)`, remembered by the component's class: where a T sits
/// in an object (or that there is none) depends on its class alone, and a
/// frame that shows or breaks many objects asks thousands of times, mostly
/// of classes that are no T.
template <class T>
T* componentAs(Component* c) {
  if (!c) return nullptr;
  struct Seen {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool isT = false;
  };
  constexpr std::size_t kSeen = 8;
  thread_local std::array<Seen, kSeen> seen{};
  thread_local std::size_t next = 0;
  const std::type_info* type = &typeid(*c);
  for (const Seen& s : seen)
    if (s.type == type) return s.isT ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset) : nullptr;
  T* t = dynamic_cast<T*>(c);
  seen[next] = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
  next = (next + 1) % kSeen;
  return t;
}

}  // namespace engine
