#pragma once
// ObjectPooler: a fixed set of inactive copies of a template, made when the
// pool's object starts; a copy is handed out by index order and returns to the
// pool by being deactivated. The pool never grows.
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

class ObjectPooler : public engine::Component {
 public:
  const engine::Template* prefab = nullptr;
  int amount = 0;  ///< copies made at start; below 1 gives an empty pool
  std::vector<engine::Ref<engine::GameObject>> prefabPool;

  void start() override;

  /// The first copy not active in the hierarchy, set to `returnActive`; none
  /// (with a warning) when every copy is in use.
  engine::GameObject* GetObject(bool returnActive);

  /// The T component of a free copy. A copy without one stays taken (as handed
  /// out) and none is returned, with an error line.
  template <class T>
  T* GetObject(bool returnActive) {
    engine::GameObject* copy = GetObject(returnActive);
    if (copy)
      if (T* t = copy->getComponent<T>()) return t;
    engine::log().error("This pooler does not contain objects of type {}", typeid(T).name());
    return nullptr;
  }
};

struct ComponentAccessExtensions {
  /// The T component of `child`'s object, added when the object has none.
  template <class T>
  static T& GetOrAddComponent(engine::Component& child) {
    if (T* t = child.gameObject().getComponent<T>()) return *t;
    return child.gameObject().addComponent<T>();
  }
};
