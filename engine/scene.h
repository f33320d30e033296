#pragma once
// Scenes are made in code: a builder registered under the scene's name creates
// its named objects. Loading is single (replaces every loaded scene but the
// kept objects), additive, or asynchronous with activation held back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;
class GameObject;

enum class LoadSceneMode { Single, Additive };

struct Scene {
  std::string name;
  int handle = 0;
  bool isLoaded = false;
  /// Root objects of the scene, in creation order.
  std::vector<GameObject*> rootObjects() const;

 private:
  friend class SceneManager;
  World* world_ = nullptr;
};

/// Progress of an asynchronous load: it reaches 0.9 and waits there until
/// `allowSceneActivation` is true, then activates on the next frame.
struct AsyncOperation {
  std::string sceneName;
  LoadSceneMode mode = LoadSceneMode::Single;
  float progress = 0.f;
  bool isDone = false;
  bool allowSceneActivation = true;
};

using SceneBuilder = std::function<void(World&, Scene&)>;
using SceneLoadedHandler = std::function<void(Scene&, LoadSceneMode)>;

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  void registerScene(const std::string& name, SceneBuilder builder);
  bool hasScene(const std::string& name) const;
  /// Every registered scene name, in registration order.
  std::vector<std::string> sceneNames() const;

  /// Inside a frame the load happens at the end of that frame; outside, now.
  void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  void unloadScene(const std::string& name);

  Scene* activeScene() const { return active_; }
  std::string activeSceneName() const;
  void setActiveScene(Scene& s) { active_ = &s; }
  Scene* getSceneByName(const std::string& name) const;
  int sceneCount() const;
  std::vector<Scene*> loadedScenes() const;
  /// Holds the objects kept across loads.
  Scene& dontDestroyOnLoadScene() { return *keep_; }

  int addSceneLoaded(SceneLoadedHandler h);
  void removeSceneLoaded(int id);

  /// Called by the world once per frame and at the end of each frame.
  void updateAsync();
  void endOfFrame();

 private:
  void performLoad(const std::string& name, LoadSceneMode mode);
  void unload(Scene& s);

  World& world_;
  std::vector<std::pair<std::string, SceneBuilder>> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> keep_;
  Scene* active_ = nullptr;
  int nextHandle_ = 1;
  std::vector<std::pair<std::string, LoadSceneMode>> pending_;
  std::vector<std::shared_ptr<AsyncOperation>> async_;
  std::vector<std::pair<int, SceneLoadedHandler>> loadedHandlers_;
  int nextHandlerId_ = 1;
};

}  // namespace engine
