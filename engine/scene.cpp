/*
 * Loads and unloads scenes by running registered builder functions against the world. Direct
 * loads, loads queued in pending_ during a frame and asynchronous loads in async_ all end in
 * performLoad, which makes the Scene, points the world's build target at it, runs the builder and
 * then calls the loaded handlers. Scenes hold no object list: membership is found by scanning the
 * world's objects. The kept scene sits outside scenes_, so lookups and single loads pass it by.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  if (!world_) return out;
  for (auto* g : world_->objects_)
    if (g && !g->isDestroying() && !g->parent() && g->scene() == this) out.push_back(g);
  return out;
}

// The kept scene takes handle -1, while ordinary handles count up from 1, so the two cannot meet.
SceneManager::SceneManager(World& world) : world_(world), keep_(std::make_unique<Scene>()) {
  keep_->name = "DontDestroyOnLoad";
  keep_->handle = -1;
  keep_->isLoaded = true;
  keep_->world_ = &world;
  // Objects made before any scene loads live in an untitled scene.
  auto s = std::make_unique<Scene>();
  s->name = "";
  s->handle = nextHandle_++;
  s->isLoaded = true;
  s->world_ = &world;
  active_ = s.get();
  scenes_.push_back(std::move(s));
}

SceneManager::~SceneManager() = default;

// Registering a known name swaps its builder in place, so the name keeps its position in
// sceneNames().
void SceneManager::registerScene(const std::string& name, SceneBuilder builder) {
  for (auto& [n, b] : builders_)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  builders_.emplace_back(name, std::move(builder));
}

std::vector<std::string> SceneManager::sceneNames() const {
  std::vector<std::string> names;
  names.reserve(builders_.size());
  for (const auto& [n, b] : builders_) names.push_back(n);
  return names;
}

bool SceneManager::hasScene(const std::string& name) const {
  return std::any_of(builders_.begin(), builders_.end(), [&](auto& p) { return p.first == name; });
}

std::string SceneManager::activeSceneName() const { return active_ ? active_->name : std::string(); }

// The same name can be loaded additively more than once; the oldest loaded one is returned. A
// scene whose builder is still running has isLoaded false and is not found.
Scene* SceneManager::getSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->isLoaded && s->name == name) return s.get();
  return nullptr;
}

int SceneManager::sceneCount() const { return static_cast<int>(scenes_.size()); }

// Includes a scene that is still being built, unlike getSceneByName.
std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

int SceneManager::addSceneLoaded(SceneLoadedHandler h) {
  loadedHandlers_.emplace_back(nextHandlerId_, std::move(h));
  return nextHandlerId_++;
}

void SceneManager::removeSceneLoaded(int id) {
  loadedHandlers_.erase(std::remove_if(loadedHandlers_.begin(), loadedHandlers_.end(),
                                       [&](auto& p) { return p.first == id; }),
                        loadedHandlers_.end());
}

void SceneManager::loadScene(const std::string& name, LoadSceneMode mode) {
  if (!hasScene(name)) {
    log().error("scene '{}' is not registered", name);
    return;
  }
  if (world_.inFrame()) {
    pending_.emplace_back(name, mode);
    return;
  }
  performLoad(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  op->mode = mode;
  // An unknown name returns an operation that is already done, so a caller polling isDone does not
  // wait forever.
  if (!hasScene(name)) {
    log().error("scene '{}' is not registered", name);
    op->isDone = true;
    op->progress = 1.f;
    return op;
  }
  async_.push_back(op);
  return op;
}

void SceneManager::updateAsync() {
  // Loading takes a frame to reach 0.9, then waits for activation; activation
  // happens on the frame after it is allowed.
  for (std::size_t i = 0; i < async_.size();) {
    auto op = async_[i];
    if (op->progress < 0.9f) {
      op->progress = 0.9f;
      ++i;
      continue;
    }
    if (!op->allowSceneActivation) {
      ++i;
      continue;
    }
    // Removed before the load, because the builder or a handler may append to async_; the local op
    // keeps the operation alive. The index stays put, as the next entry has moved into this slot.
    async_.erase(async_.begin() + static_cast<std::ptrdiff_t>(i));
    const bool was = world_.inFrame_;
    world_.inFrame_ = false;
    world_.flushDestroys();
    performLoad(op->sceneName, op->mode);
    world_.inFrame_ = was;
    op->progress = 1.f;
    op->isDone = true;
  }
}

void SceneManager::endOfFrame() {
  // Taken out first, so a load requested while these run goes into a fresh pending_ and does not
  // disturb the loop.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [name, mode] : pending) performLoad(name, mode);
}

void SceneManager::unload(Scene& s) {
  // The roots are gathered before any is destroyed, and each is looked up again through its Ref,
  // since destroying one may take others with it.
  std::vector<Ref<GameObject>> roots;
  for (auto* g : s.rootObjects()) roots.emplace_back(g);
  for (auto& r : roots)
    if (GameObject* g = r.get()) world_.destroyImmediate(g);
  s.isLoaded = false;
}

void SceneManager::unloadScene(const std::string& name) {
  Scene* s = getSceneByName(name);
  if (!s) {
    log().warn("unload: scene '{}' is not loaded", name);
    return;
  }
  unload(*s);
  // Noted before the erase frees the scene; the oldest remaining scene then becomes active.
  const bool wasActive = active_ == s;
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == s; }),
                scenes_.end());
  if (wasActive) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void SceneManager::performLoad(const std::string& name, LoadSceneMode mode) {
  SceneBuilder* builder = nullptr;
  for (auto& [n, b] : builders_)
    if (n == name) builder = &b;
  if (!builder) {
    log().error("scene '{}' is not registered", name);
    return;
  }
  if (mode == LoadSceneMode::Single) {
    for (auto& s : scenes_) unload(*s);
    scenes_.clear();
    active_ = nullptr;
  }
  auto scene = std::make_unique<Scene>();
  scene->name = name;
  scene->handle = nextHandle_++;
  scene->world_ = &world_;
  Scene* s = scene.get();
  scenes_.push_back(std::move(scene));
  // An additive load leaves the active scene alone unless there is none.
  if (mode == LoadSceneMode::Single || !active_) active_ = s;
  // Saved and restored, so a load nested inside a builder hands the target back to the outer
  // scene.
  Scene* previousTarget = world_.buildTarget_;
  world_.buildTarget_ = s;
  {
    World::BatchScope batch(world_);
    SceneBuilder build = *builder;  // a builder may register scenes
    build(world_, *s);
  }
  world_.buildTarget_ = previousTarget;
  s->isLoaded = true;
  // Iterates a copy, since a handler may add or remove handlers; one removed midway is still
  // called for this load.
  auto handlers = loadedHandlers_;
  for (auto& [id, h] : handlers) h(*s, mode);
}

}  // namespace engine
