/*
 * Owns the game objects and takes their components through awake, enable, start, update and
 * destruction. Objects and components hold places in objects_ and components_ in creation order;
 * freeing one leaves a null, and compact(), the last step of tick(), closes the gaps, so loops by
 * index survive hooks that destroy things. destroy() acts at once when the world is idle, but
 * queues for flushDestroys() inside a frame, a hook or a BatchScope. ticking_ lists the places of
 * components that may want update or lateUpdate; newcomers gather in joined_ until runHook()
 * merges them.
 */
#include "engine/world.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/log.h"

namespace engine {
namespace {
// Each World takes this over when built and gives it back to the one before it when destroyed,
// provided it is still the current one.
World* g_current = nullptr;

// Equal names give equal keys: the length and three of the bytes, which tell
// apart most of a scene's names at the cost of four bytes an object.
std::uint32_t nameKey(std::string_view n) {
  // No other name has key 0, since the low byte of every other key is a length of at least 1.
  if (n.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(n[i])); };
  // "Door" gives length 4, then D, the middle o and the last r: 0x726F4404. Lengths above 255
  // count as 255, so a match of keys still needs the names compared.
  return static_cast<std::uint32_t>(std::min<std::size_t>(n.size(), 255)) | byte(0) << 8 | byte(n.size() / 2) << 16 |
         byte(n.size() - 1) << 24;
}

// "ui/Popup" gives "Popup"; a path without a slash is returned whole, and one ending in a slash
// gives an empty name.
std::string lastSegment(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

World::World() : scenes_(std::make_unique<SceneManager>(*this)) {
  previous_ = g_current;
  g_current = this;
  objects_.reserve(1024);
  nameKeys_.reserve(1024);
  components_.reserve(2048);
  pendingStart_.reserve(256);
  pendingAwake_.reserve(256);
  destroyQueue_.reserve(64);
  delayed_.reserve(64);
}

World::~World() {
  // Routines go first, while the components that own them are still there.
  routines_.stopAll();
  // Delete roots last-created first; children go with their roots.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
    if (*it && !(*it)->parent()) {
      GameObject* g = *it;
      deleteObject(g);
    }
  // Services outlive the objects, because deleteObject() calls onObjectDestroyed() on them.
  services_.clear();
  scenes_.reset();
  if (g_current == this) g_current = previous_;
}

World& World::current() {
  if (!g_current) {
    log().critical("no World exists");
    std::abort();
  }
  return *g_current;
}

World* World::currentOrNull() { return g_current; }

Scene* World::creationScene() const {
  if (buildTarget_) return buildTarget_;
  return scenes_->activeScene();
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  auto* g = new GameObject(*this, std::move(name));
  g->worldIndex_ = objects_.size();
  objects_.push_back(g);
  // nameKeys_ runs parallel to objects_: both are pushed here and moved together in compact().
  nameKeys_.push_back(nameKey(g->name_));
  if (parent) {
    g->parent_ = parent;
    parent->children_.push_back(g);
    g->scene_ = parent->scene_;
    g->activeInHierarchy_ = parent->activeInHierarchy_;
    g->stampChange();
  } else {
    g->scene_ = creationScene();
  }
  return *g;
}

std::size_t World::objectCount() const {
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](auto* g) { return g; }));
}

// --- lifecycle ---------------------------------------------------------------

void World::registerComponent(Component& c) {
  c.worldIndex_ = components_.size();
  components_.push_back(&c);
  // The update list never holds more places than there are components: it
  // grows with them, not in some later frame.
  if (ticking_.capacity() < components_.capacity()) {
    ticking_.reserve(components_.capacity());
    merged_.reserve(components_.capacity());
  }
  joinTicking(c);
  // Inside a batch awake() waits for the outermost BatchScope to close, so it sees the tree fully
  // built.
  if (batchDepth_ > 0) {
    pendingAwake_.emplace_back(&c);
    return;
  }
  // On an inactive object nothing is called; onActivated() does it when the object comes alive.
  if (c.owner_->activeInHierarchy()) {
    // While the depth is raised destroy() only queues, so a hook that destroys its own component
    // does not free it mid-call.
    ++hookDepth_;
    awakeAndEnable(c);
    --hookDepth_;
    flushIfIdle();
  }
}

void World::flushIfIdle() {
  if (inFrame_ || hookDepth_ > 0 || batchDepth_ > 0) return;
  // Delayed destroys alone do not cause a flush; they wait for the next flushDestroys().
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
  flushDestroys();
}

void World::awakeAndEnable(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    // Set before the call, so a hook that leads back here does not awaken the component twice.
    c.awoken_ = true;
    c.awake();
  }
  // Tested after awake(), which may have disabled or destroyed the component or switched its
  // object off.
  if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.owner_->activeInHierarchy()) enableComponent(c);
}

void World::enableComponent(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
    if (!c.enabled_ || c.destroyed_ || c.enabledCalled_) return;
  }
  if (c.enabledCalled_) return;
  c.enabledCalled_ = true;
  c.onEnable();
  // The two flags keep a component out of the queue once it has started or while it is already
  // waiting, however often it is switched off and on.
  if (!c.started_ && !c.pendingStart_) {
    c.pendingStart_ = true;
    pendingStart_.emplace_back(&c);
  }
}

void World::disableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.onDisable();
}

World::BatchScope::~BatchScope() {
  // Only the outermost scope awakens; inner ones leave their components in the list for it.
  if (w.batchDepth_ > 1) {
    --w.batchDepth_;
    return;
  }
  // Components added while awakening join the same pass.
  ++w.hookDepth_;
  // From here a component added by a hook is awakened at once by registerComponent(), while
  // hookDepth_ keeps destroys queued until the pass is over.
  --w.batchDepth_;
  // A large build's first components and their objects have left the cache by
  // now: each is asked for a few turns before its own, the object once its
  // component has come.
  constexpr std::size_t kOwnerAhead = 4, kComponentAhead = 8;
  // The size is read anew each turn: a hook that opens and closes a batch of its own walks this
  // same list and clears it.
  for (std::size_t i = 0; i < w.pendingAwake_.size(); ++i) {
    if (i + kComponentAhead < w.pendingAwake_.size())
      if (const Component* later = w.pendingAwake_[i + kComponentAhead].get()) __builtin_prefetch(&later->owner_);
    if (i + kOwnerAhead < w.pendingAwake_.size())
      if (const Component* soon = w.pendingAwake_[i + kOwnerAhead].get()) __builtin_prefetch(&soon->owner_->activeInHierarchy_);
    Component* c = w.pendingAwake_[i].get();
    if (c && c->owner_->activeInHierarchy()) w.awakeAndEnable(*c);
  }
  w.pendingAwake_.clear();
  --w.hookDepth_;
  w.flushIfIdle();
}

void World::onActivated(GameObject& g) {
  // Collect first: hooks may change the hierarchy.
  auto list = hookLists_.lease();
  {
    auto stack = walkLists_.lease();
    stack->push_back(&g);
    while (!stack->empty()) {
      GameObject* o = stack->back();
      stack->pop_back();
      if (!o->activeInHierarchy()) continue;
      for (auto& c : o->components_) {
        // Kept as Refs, so a component destroyed by an earlier hook reads as null below.
        list->emplace_back(c.get());
        joinTicking(*c);
      }
      // Pushed in reverse so the stack yields children in child order, each subtree before the
      // next.
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack->push_back(*it);
    }
  }
  ++hookDepth_;
  for (auto& r : *list)
    if (Component* c = r.get(); c && c->owner_->activeInHierarchy()) {
      if (batchDepth_ > 0 && !c->awoken_) continue;  // awakened when the batch closes
      awakeAndEnable(*c);
    }
  --hookDepth_;
  flushIfIdle();
}

void World::onDeactivated(GameObject& g) {
  auto list = hookLists_.lease();
  {
    auto stack = walkLists_.lease();
    stack->push_back(&g);
    while (!stack->empty()) {
      GameObject* o = stack->back();
      stack->pop_back();
      for (auto& c : o->components_) list->emplace_back(c.get());
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack->push_back(*it);
    }
  }
  ++hookDepth_;
  for (auto& r : *list)
    if (Component* c = r.get()) {
      routines_.stopOwner(c);
      disableComponent(*c);
    }
  --hookDepth_;
  flushIfIdle();
}

void World::runPendingStarts() {
  // Only those queued on entry start now. If the second of three enables a new component, that one
  // is fourth and waits for the next tick.
  const std::size_t n = pendingStart_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = pendingStart_[i].get();
    if (!c) continue;
    // Cleared even when the component turns out disabled, or enableComponent() would not queue it
    // again later.
    c->pendingStart_ = false;
    if (c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;  // starts when enabled again
    c->started_ = true;
    c->start();
  }
  pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + static_cast<std::ptrdiff_t>(n));
}

// --- destruction ---------------------------------------------------------------

void World::destroy(GameObject* obj) {
  if (!obj || obj->destroying_) return;
  if (!inFrame_ && hookDepth_ == 0 && batchDepth_ == 0) {
    destroyImmediate(obj);
    return;
  }
  // Queueing the same object twice does no harm: after the first deletion the second Ref is null.
  destroyQueue_.emplace_back(obj);
}

void World::destroy(GameObject* obj, float delaySeconds) {
  if (!obj) return;
  if (delaySeconds <= 0.f) {
    destroy(obj);
    return;
  }
  // Counted in game time, so timeScale_ stretches it. With time_ at 10 and a delay of 2 the object
  // goes at the first flushDestroys() at or after 12.
  delayed_.push_back({Ref<GameObject>(obj), time_ + delaySeconds});
}

bool World::destroyPending(const GameObject* obj) const {
  for (const Delayed& d : delayed_)
    if (d.obj.get() == obj) return true;
  return false;
}

void World::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  if (inFrame_ || hookDepth_ > 0 || batchDepth_ > 0) {
    componentDestroyQueue_.emplace_back(c);
    return;
  }
  GameObject* owner = c->owner_;
  routines_.stopOwner(c);
  disableComponent(*c);
  // Set before onDestroy(), so a destroy() of the same component from inside it returns at once.
  c->destroyed_ = true;
  if (c->awoken_) c->onDestroy();
  auto& list = owner->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c) components_[c->worldIndex_] = nullptr;
      needsCompact_ = true;
      // Frees the component: the owner's list holds it. The place in components_ was nulled first
      // so that no loop finds a freed pointer.
      list.erase(it);
      break;
    }
}

void World::destroyImmediate(GameObject* obj) {
  if (!obj || obj->destroying_) return;
  deleteObject(obj);
}

void World::restart(Component& c) {
  if (c.destroyed_) return;
  c.started_ = false;
  if (c.enabledCalled_ && !c.pendingStart_) {
    c.pendingStart_ = true;
    pendingStart_.emplace_back(&c);
  }
}

void World::destroyChildrenImmediate(GameObject& obj) {
  auto kids = objectLists_.lease();
  kids->assign(obj.children_.begin(), obj.children_.end());
  for (auto& k : *kids)
    if (GameObject* g = k.get()) destroyImmediate(g);
}

void World::deleteObject(GameObject* obj) {
  // Mark the subtree, run the hooks, then free it children first.
  auto lease = walkLists_.lease();
  std::vector<GameObject*>& subtree = *lease;
  subtree.push_back(obj);
  // The list grows while it is walked, by index, which gives parents before children, level by
  // level.
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (auto* c : subtree[i]->children_) subtree.push_back(c);
  // Marking all of them before the first hook makes lookups skip them and further destroys of them
  // return at once.
  for (auto* g : subtree) g->destroying_ = true;
  GameObject::bump(GameObject::departureVersion_);
  for (auto* g : subtree)
    for (auto& c : g->components_) {
      routines_.stopOwner(c.get());
      disableComponent(*c);
    }
  for (auto* g : subtree)
    for (auto& c : g->components_) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->awoken_) c->onDestroy();
    }
  // Services hear of each object while it and its components still exist.
  for (auto* g : subtree)
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->onObjectDestroyed(*g);
  if (obj->parent_) {
    obj->parent_->stampChange();
    auto& sib = obj->parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), obj));
    obj->parent_ = nullptr;
  }
  // Backwards through the level order, so children are freed before their parents.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_)
      if (c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c.get())
        components_[c->worldIndex_] = nullptr;
    g->components_.clear();
    g->children_.clear();
    if (g->worldIndex_ < objects_.size() && objects_[g->worldIndex_] == g) objects_[g->worldIndex_] = nullptr;
    delete g;
  }
  needsCompact_ = true;
}

void World::flushDestroys() {
  for (std::size_t i = 0; i < delayed_.size();) {
    if (!delayed_[i].obj) {
      delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (time_ >= delayed_[i].at) {
      destroyQueue_.push_back(delayed_[i].obj);
      delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  const bool wasInFrame = inFrame_;
  const int wasHooks = hookDepth_;
  const int wasBatch = batchDepth_;
  // With these lowered, the destroy() calls below act at once; left as they are, tick()'s own
  // flush would queue each component again.
  inFrame_ = false;
  hookDepth_ = 0;
  batchDepth_ = 0;
  for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i)
    if (Component* c = componentDestroyQueue_[i].get()) destroy(c);
  componentDestroyQueue_.clear();
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
    if (GameObject* g = destroyQueue_[i].get()) destroyImmediate(g);
  destroyQueue_.clear();
  inFrame_ = wasInFrame;
  hookDepth_ = wasHooks;
  batchDepth_ = wasBatch;
}

void World::compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  // Only the places after the first hole move.
  const auto firstComponentHole = std::find(components_.begin(), components_.end(), nullptr);
  const std::size_t movedComponents = static_cast<std::size_t>(firstComponentHole - components_.begin());
  if (movedComponents < components_.size()) {
    // The lists follow their components to their new places, so a compaction
    // does not make the whole list again.
    std::sort(joined_.begin(), joined_.end());
    joined_.erase(std::unique(joined_.begin(), joined_.end()), joined_.end());
    // Both lists must move before the nulls are erased, since shiftPlaces() counts them in the old
    // layout.
    shiftPlaces(ticking_, movedComponents, true);
    shiftPlaces(joined_, movedComponents, false);
    joinedLater_ = 0;
  }
  components_.erase(std::remove(firstComponentHole, components_.end(), nullptr), components_.end());
  for (std::size_t i = movedComponents; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
  const auto firstObjectHole = std::find(objects_.begin(), objects_.end(), nullptr);
  std::size_t kept = static_cast<std::size_t>(firstObjectHole - objects_.begin());
  for (std::size_t i = kept; i < objects_.size(); ++i)
    if (GameObject* g = objects_[i]) {
      objects_[kept] = g;
      nameKeys_[kept] = nameKeys_[i];
      g->worldIndex_ = kept++;
    }
  objects_.resize(kept);
  nameKeys_.resize(kept);
}

void World::keyName(const GameObject& g) {
  // find() compares keys before names, so an object whose name_ changed stays unfound under the
  // new name until its key is made again.
  if (g.worldIndex_ < objects_.size() && objects_[g.worldIndex_] == &g) nameKeys_[g.worldIndex_] = nameKey(g.name_);
}

void World::shiftPlaces(std::vector<std::uint32_t>& places, std::size_t from, bool shed) const {
  // With components A, null, B, null, C and from at 1, places 0, 2, 4 become 0, 1, 2: each drops
  // by the holes before it, counted in one pass.
  auto out = std::lower_bound(places.begin(), places.end(), from);
  std::size_t holes = 0;
  std::size_t seen = from;
  for (auto in = out; in != places.end(); ++in) {
    const std::size_t p = *in;
    if (p >= components_.size()) break;
    for (; seen < p; ++seen) holes += components_[seen] == nullptr ? 1 : 0;
    // joined_ keeps any component still alive, since mergeJoined() tests mayTick() itself;
    // ticking_ sheds here those that cannot tick.
    if (shed ? mayTick(components_[p]) : components_[p] != nullptr) *out++ = static_cast<std::uint32_t>(p - holes);
  }
  places.erase(out, places.end());
}

void World::dontDestroyOnLoad(GameObject& obj) {
  GameObject* root = &obj;
  while (root->parent_) root = root->parent_;
  root->setScene(&scenes_->dontDestroyOnLoadScene());
}

// --- lookups -------------------------------------------------------------------

GameObject* World::find(std::string_view name) const {
  const std::uint32_t key = nameKey(name);
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    // Passes over objects without touching them; the full name still decides, as different names
    // can share a key.
    if (nameKeys_[i] != key) continue;
    GameObject* g = objects_[i];
    if (g && !g->destroying_ && g->activeInHierarchy() && g->name() == name) return g;
  }
  return nullptr;
}

void World::findEach(std::span<const std::string_view> names, std::span<GameObject*> found) const {
  const std::size_t n = std::min(names.size(), found.size());
  std::fill_n(found.begin(), n, nullptr);
  std::size_t missing = n;
  // The sought keys, and a set of bits their hashes pick, which most objects'
  // keys miss: those are passed by with one test. Beyond the kept keys every
  // object is compared.
  constexpr std::size_t kKeptKeys = 32;
  // The top eight bits, 0 to 255, pick one of 4 times 64 bits: 130 is bit 2 of word 2.
  const auto bit = [](std::uint32_t key) { return (key * 0x9E3779B1u) >> 24; };
  std::array<std::uint32_t, kKeptKeys> keys{};
  std::array<std::uint64_t, 4> sought{};
  for (std::size_t i = 0; i < std::min(n, kKeptKeys); ++i) {
    keys[i] = nameKey(names[i]);
    sought[bit(keys[i]) >> 6] |= std::uint64_t{1} << (bit(keys[i]) & 63);
  }
  if (n > kKeptKeys) sought.fill(~std::uint64_t{0});
  for (std::size_t o = 0; o < objects_.size(); ++o) {
    if (missing == 0) return;
    const std::uint32_t key = nameKeys_[o];
    if (!((sought[bit(key) >> 6] >> (bit(key) & 63)) & 1)) continue;
    GameObject* g = objects_[o];
    if (!g || g->destroying_ || !g->activeInHierarchy()) continue;
    const std::string_view name = g->name();
    // A name given twice is filled twice by the same object, and the first match in creation order
    // stays.
    for (std::size_t i = 0; i < n; ++i)
      if (!found[i] && (i >= kKeptKeys || keys[i] == key) && names[i] == name) {
        found[i] = g;
        --missing;
      }
  }
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (auto* g : objects_)
    if (g && !g->destroying_ && g->activeInHierarchy() && g->tag() == tag) return g;
  return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto* g : objects_)
    if (g && !g->destroying_ && g->activeInHierarchy() && g->tag() == tag) out.push_back(g);
  return out;
}

// --- templates -----------------------------------------------------------------

void World::registerTemplate(const std::string& path, std::function<void(GameObject& root)> build) {
  // Registering a path again frees the old Template, so a pointer from loadTemplate() lasts only
  // until then.
  templates_.insert_or_assign(path, std::make_unique<Template>(Template{path, lastSegment(path), std::move(build)}));
}

bool World::hasTemplate(std::string_view path) const {
  return templates_.contains(path);
}

const Template* World::loadTemplate(std::string_view path) const {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
  log().warn("template not found: '{}'", path);
  return nullptr;
}

GameObject* World::instantiateInto(const Template& t, GameObject* parent) {
  GameObject* root;
  {
    // The scope closes before the return, so the awake() hooks of active objects have run when the
    // caller gets the root, unless an outer batch is still open.
    BatchScope batch(*this);
    root = &createObject(t.name + "(Clone)", parent);
    if (t.build) t.build(*root);
  }
  return root;
}

GameObject* World::instantiate(const Template& t) { return instantiateInto(t, nullptr); }

GameObject* World::instantiate(const std::string& path) {
  const Template* t = loadTemplate(path);
  return t ? instantiate(*t) : nullptr;
}

GameObject* World::instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation) {
  GameObject* root;
  {
    BatchScope batch(*this);
    root = &createObject(t.name + "(Clone)");
    if (t.build) t.build(*root);
    // Placed while the batch is open, so awake() already sees the final pose.
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
  }
  return root;
}

GameObject* World::instantiate(const Template& t, const glm::vec3& position, const glm::vec3& eulerDegrees) {
  return instantiate(t, position, eulerToQuat(eulerDegrees));
}

GameObject* World::instantiate(const Template& t, GameObject* parent, bool worldPositionStays) {
  GameObject* root;
  {
    BatchScope batch(*this);
    root = &createObject(t.name + "(Clone)");
    if (t.build) t.build(*root);
    // The template's pose is its local pose; keeping the world pose re-expresses
    // it under the parent.
    root->setParent(parent, worldPositionStays);
  }
  return root;
}

GameObject* World::instantiate(const Template& t, GameObject* parent, const glm::vec3& localPosition,
                               const glm::quat& localRotation, const glm::vec3& localScale) {
  GameObject* root;
  {
    BatchScope batch(*this);
    root = &createObject(t.name + "(Clone)", parent);
    if (t.build) t.build(*root);
    root->transform().setLocalPosition(localPosition);
    root->transform().setLocalRotation(localRotation);
    root->transform().setLocalScale(localScale);
  }
  return root;
}

// --- frame ---------------------------------------------------------------------

void World::tick(float dt) {
  if (dt < 0.f) dt = 0.f;
  inFrame_ = true;
  ++frame_;
  unscaledDeltaTime_ = dt;
  // A step of 0.02 at timeScale_ 0.5 moves game time by 0.01 and unscaled time by 0.02.
  deltaTime_ = dt * timeScale_;
  unscaledTime_ += dt;
  time_ += deltaTime_;
  routines_.setClock(time_, unscaledTime_, frame_);

  // By index: a hook may create another service.
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->earlyUpdate();
  // Starts run ahead of the update walk, so a component gets start() before its first update().
  runPendingStarts();
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->fixedUpdate();

  runHook<&Component::update, &Component::noUpdate_>(components_.size());
  routines_.resumeFrame();
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->update();
  scenes_->updateAsync();

  runHook<&Component::lateUpdate, &Component::noLateUpdate_>(components_.size());
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->lateUpdate();

  routines_.resumeEndOfFrame();
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i].second->endOfFrame();

  // The flush comes after the last service hook of the frame but with places still unmoved;
  // compact() shifts them only when nothing walks the lists any more.
  flushDestroys();
  inFrame_ = false;
  scenes_->endOfFrame();
  compact();
}

bool World::mayTick(const Component* c) {
  // One wanted hook is enough to be listed; runHook() then tests the flag of its own hook.
  // started_ is not asked, so a waiting component can be listed.
  return c && c->isActiveAndEnabled() && !(c->noUpdate_ && c->noLateUpdate_);
}

void World::listTicking(std::size_t keep, std::size_t from) {
  ticking_.resize(std::min(keep, ticking_.size()));
  for (std::size_t i = from; i < components_.size(); ++i)
    if (mayTick(components_[i])) ticking_.push_back(static_cast<std::uint32_t>(i));
}

void World::mergeJoined(std::size_t keep, std::size_t from) {
  std::sort(joined_.begin(), joined_.end());
  joined_.erase(std::unique(joined_.begin(), joined_.end()), joined_.end());
  // Places before the running walk stay in joined_ for the next walk; joinedLater_ counts them so
  // runHook() can tell a new join by size.
  const auto split = std::lower_bound(joined_.begin(), joined_.end(), from);
  merged_.clear();
  auto t = ticking_.begin() + static_cast<std::ptrdiff_t>(std::min(keep, ticking_.size()));
  // A merge of two ascending lists. With ticking_ at 2, 5, 9, keep 1, from 3 and joined_ at 1, 4,
  // 5, the 1 stays behind and ticking_ becomes 2, 4, 5, 9.
  for (auto j = split; t != ticking_.end() || j != joined_.end();) {
    std::uint32_t next;
    if (j == joined_.end() || (t != ticking_.end() && *t <= *j)) {
      next = *t++;
      if (j != joined_.end() && *j == next) ++j;  // already listed
    } else {
      next = *j++;
      if (next >= components_.size() || !mayTick(components_[next])) continue;
    }
    merged_.push_back(next);
  }
  ticking_.resize(std::min(keep, ticking_.size()));
  ticking_.insert(ticking_.end(), merged_.begin(), merged_.end());
  joined_.erase(split, joined_.end());
  joinedLater_ = joined_.size();
}

// Calls the hook on the first `count` components, in creation order, that
// are started and active and enabled when their turn comes, as a walk of
// them all would. When a hook changes who may tick, the rest of the list is
// made again from the next place on.
template <void (Component::*Hook)(), bool Component::*Skip>
void World::runHook(std::size_t count) {
  // Those that left are passed over where they stand; the list sheds them
  // when it is made again, or after a while.
  constexpr std::uint64_t kSlimFrames = 60;
  if (tickingDirty_) {
    tickingDirty_ = tickingSlim_ = false;
    tickingListed_ = frame_;
    listTicking(0, 0);
    joined_.clear();
    joinedLater_ = 0;
  } else {
    if (tickingSlim_ && frame_ >= tickingListed_ + kSlimFrames) {
      // Every component that may tick is listed or has joined, since each way
      // of coming back joins; so shedding needs no walk of them all.
      tickingSlim_ = false;
      tickingListed_ = frame_;
      std::erase_if(ticking_, [this](std::uint32_t i) { return i >= components_.size() || !mayTick(components_[i]); });
    }
    if (!joined_.empty()) mergeJoined(0, 0);
  }
  for (std::size_t k = 0; k < ticking_.size(); ++k) {
    const std::size_t i = ticking_[k];
    // Places ascend, so the rest lie beyond count too.
    if (i >= count) break;
    Component* c = components_[i];
    // Asked again on each turn, since an earlier hook may have disabled or destroyed the
    // component.
    if (c && c->started_ && !(c->*Skip) && c->isActiveAndEnabled()) (c->*Hook)();
    // Those that joined after this place take their turn now; those before
    // it, at the next walk.
    if (joined_.size() > joinedLater_) mergeJoined(k + 1, i + 1);
  }
}

// --- application ---------------------------------------------------------------

void World::setApplicationPause(bool paused) {
  // Callbacks may add components, which are not called, or destroy some, which leaves nulls: hence
  // the fixed count and the null test.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->onApplicationPause(paused);
}

void World::setApplicationFocus(bool focused) {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->onApplicationFocus(focused);
}

bool World::sendAnimationEvent(GameObject& obj, const std::string& method) {
  auto list = hookLists_.lease();
  for (auto& c : obj.components_) list->emplace_back(c.get());
  // The event goes to every enabled component, also after one has handled it, because the call
  // stands to the left of the ||.
  bool handled = false;
  for (auto& r : *list)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) handled = c->onAnimationEvent(method) || handled;
  if (!handled) log().warn("animation event '{}' has no receiver on '{}'", method, obj.name());
  return handled;
}

}  // namespace engine
