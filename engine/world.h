#pragma once
// The engine core: objects, components, the frame loop, time, step routines,
// scenes and templates. One World runs at a time (World::current()).
//
// Engine API style: types PascalCase, functions and fields camelCase; game
// code keeps the system's own names.
//
// A frame, `tick(dt)`:
//   1. clocks advance (game time by dt * timeScale)
//   2. services' earlyUpdate (touch gestures, the Back key)
//   3. start() of components enabled before this frame began
//   4. services' fixedUpdate (trigger contacts)
//   5. update() of every started, active and enabled component, creation order
//   6. step routines resume (waits on game time, next frame, conditions)
//   7. services' update (tweens), asynchronous scene loads
//   8. lateUpdate(), then services' lateUpdate
//   9. end-of-frame routines, services' endOfFrame
//  10. destroys requested during the frame, then pending scene loads
// Creation: awake() runs when a component is added to an active object, or,
// for a scene or template being built, for all of its components after the
// builder returns (so every component of a loading scene is created before
// any has its first frame); onEnable() follows each awake().
#include <functional>
#include <memory>
#include <string>
#include <span>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/scratch.h"

namespace engine {

/// An engine module that takes part in the frame (input, physics, tweens...).
class Service {
 public:
  virtual ~Service() = default;
  virtual void earlyUpdate() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void endOfFrame() {}
  /// Called just before an object (and each descendant) is deleted.
  virtual void onObjectDestroyed(GameObject&) {}
};

/// A template registered by path: fills a new root object.
struct Template {
  std::string path;
  std::string name;  ///< last path segment
  std::function<void(GameObject& root)> build;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();
  static World* currentOrNull();

  // --- objects -----------------------------------------------------------
  /// A new object, a child of `parent` or a root of the scene being built (else
  /// the active scene).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// Destroys at the end of the frame (now when no frame runs).
  void destroy(GameObject* obj);
  void destroy(GameObject* obj, float delaySeconds);
  /// Whether a delayed destroy of `obj` is still to come.
  bool destroyPending(const GameObject* obj) const;
  void destroy(Component* c);
  void destroyImmediate(GameObject* obj);
  void destroyChildrenImmediate(GameObject& obj);
  /// Makes `c` start again as a new component does: its start() runs before
  /// the first update after it is next enabled (a pooled object laid again).
  void restart(Component& c);
  void dontDestroyOnLoad(GameObject& obj);

  /// Active objects only, first in creation order.
  GameObject* find(std::string_view name) const;
  /// What find would give for each name, in one walk of the objects.
  void findEach(std::span<const std::string_view> names, std::span<GameObject*> found) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (auto* t = componentAs<T>(c); t && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
        return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = componentAs<T>(c); t && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
        out.push_back(t);
    return out;
  }
  /// Calls `f(T&)` on each object of the type in creation order, as
  /// findObjectsOfType lists them, until it returns false; makes no list.
  template <class T, class F>
  void forEachObjectOfType(F&& f, bool includeInactive = false) const {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (auto* t = componentAs<T>(c); t && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
        if (!f(*t)) return;
    }
  }
  std::size_t objectCount() const;

  // --- templates ---------------------------------------------------------
  void registerTemplate(const std::string& path, std::function<void(GameObject& root)> build);
  /// Null (with a log line) when no template is registered under the path.
  const Template* loadTemplate(std::string_view path) const;
  bool hasTemplate(std::string_view path) const;
  GameObject* instantiate(const Template& t);
  GameObject* instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation);
  GameObject* instantiate(const Template& t, const glm::vec3& position, const glm::vec3& eulerDegrees);
  GameObject* instantiate(const Template& t, GameObject* parent, bool worldPositionStays);
  GameObject* instantiate(const Template& t, GameObject* parent, const glm::vec3& localPosition,
                          const glm::quat& localRotation, const glm::vec3& localScale = glm::vec3(1.f));
  GameObject* instantiate(const std::string& path);

  // --- time --------------------------------------------------------------
  void tick(float dt);
  bool inFrame() const { return inFrame_; }
  float time() const { return static_cast<float>(time_); }
  double timeAsDouble() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
  std::uint64_t frameCount() const { return frame_; }

  RoutineScheduler& routines() { return routines_; }
  SceneManager& scenes() { return *scenes_; }

  // --- application -------------------------------------------------------
  void setApplicationPause(bool paused);
  void setApplicationFocus(bool focused);
  /// Calls the named method on the object's components (animation events).
  bool sendAnimationEvent(GameObject& obj, const std::string& method);

  // --- services ----------------------------------------------------------
  template <class T>
  T& service() {
    if (Service* s = lookService(typeid(T))) return static_cast<T&>(*s);
    auto s = std::make_unique<T>(*this);
    T& ref = *s;
    services_.emplace_back(&typeid(T), std::move(s));
    return ref;
  }
  template <class T>
  T* findService() const {
    return static_cast<T*>(lookService(typeid(T)));
  }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  friend struct Scene;

  struct BatchScope {
    explicit BatchScope(World& w) : w(w) { ++w.batchDepth_; }
    ~BatchScope();
    World& w;
  };

  void registerComponent(Component& c);
  void awakeAndEnable(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void onActivated(GameObject& g);
  void onDeactivated(GameObject& g);
  void runPendingStarts();
  void flushDestroys();
  void flushIfIdle();
  void deleteObject(GameObject* obj);
  void compact();
  /// Files an object's name where the lookups by name read it.
  void keyName(const GameObject& g);
  GameObject* instantiateInto(const Template& t, GameObject* parent);
  Scene* creationScene() const;

  RoutineScheduler routines_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<GameObject*> objects_;      ///< creation order; null after deletion
  /// A short key of each object's name, beside `objects_`: the lookups by name
  /// pass the objects whose key differs without reaching into them.
  std::vector<std::uint32_t> nameKeys_;
  std::vector<Component*> components_;    ///< creation order; null after deletion
  /// The places in `components_` of those that may take the frame's hooks:
  /// enabled, on an active object, with a hook that does something. Made
  /// anew only after something changed that, so the objects that wait
  /// inactive cost a frame nothing.
  std::vector<std::uint32_t> ticking_;
  /// The places of components that may have joined since: merged into the
  /// list, so a join does not make the whole list again.
  std::vector<std::uint32_t> joined_;
  std::size_t joinedLater_ = 0;  ///< the first entries of joined_ wait for the next walk
  std::vector<std::uint32_t> merged_;
  bool tickingDirty_ = true;  ///< the list is made whole at the first walk
  bool tickingSlim_ = false;  ///< some component left: the list may be made shorter
  std::uint64_t tickingListed_ = 0;  ///< the frame the list was last made whole
  static bool mayTick(const Component* c);
  void joinTicking(const Component& c) {
    // One whose hooks both turned out empty never ticks again: most of what a
    // shown object holds (renderers, colliders) needs no place in the merge.
    if (c.noUpdate_ && c.noLateUpdate_) return;
    joined_.push_back(static_cast<std::uint32_t>(c.worldIndex_));
  }
  /// Lists the ticking components from place `from` of `components_` on,
  /// after the first `keep` entries of the list.
  void listTicking(std::size_t keep, std::size_t from);
  /// Moves a sorted list of places in `components_` from `from` on to where a
  /// compaction about to run puts them; the places of the removed leave it,
  /// and with `shed` those of components that may not tick.
  void shiftPlaces(std::vector<std::uint32_t>& places, std::size_t from, bool shed) const;
  /// Merges the joined components from place `from` on into the list after
  /// its first `keep` entries; those before `from` wait.
  void mergeJoined(std::size_t keep, std::size_t from);
  template <void (Component::*Hook)(), bool Component::*Skip>
  void runHook(std::size_t count);
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct Delayed {
    Ref<GameObject> obj;
    double at;
  };
  std::vector<Delayed> delayed_;
  // By path: a level's builders look a template up for every block they make.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::unique_ptr<Template>, PathHash, std::equal_to<>> templates_;
  /// Hot: a frame asks for its services hundreds of times.
  Service* lookService(const std::type_info& type) const {
    // One type's info is one object in a program linked as one; comparing
    // names (a string compare per entry passed) is only the fallback.
    for (auto& [k, s] : services_)
      if (k == &type) return s.get();
    for (auto& [k, s] : services_)
      if (*k == type) return s.get();
    return nullptr;
  }
  std::vector<std::pair<const std::type_info*, std::unique_ptr<Service>>> services_;
  // Reused by the walks that run lifecycle hooks, so a frame that shows, hides
  // or destroys objects makes no lists.
  ScratchLists<Ref<Component>> hookLists_;
  ScratchLists<GameObject*> walkLists_;
  ScratchLists<Ref<GameObject>> objectLists_;
  Scene* buildTarget_ = nullptr;
  int batchDepth_ = 0;
  int hookDepth_ = 0;  ///< inside a lifecycle hook: destroys wait
  bool inFrame_ = false;
  bool needsCompact_ = false;
  double time_ = 0;
  double unscaledTime_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1.f;
  std::uint64_t frame_ = 0;
  World* previous_ = nullptr;
};

/// The current world's clock, for code that has no component at hand.
inline World& world() { return World::current(); }

}  // namespace engine
