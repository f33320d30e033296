/*
 * Fills a pool once at start and lends its copies out by their active state alone: no list of lent
 * copies is kept.
 */
#include "shell/object_pooler.h"

#include <glm/gtc/quaternion.hpp>

void ObjectPooler::start() {
  prefabPool.clear();
  if (amount < 1 || !prefab) {
    if (amount >= 1) engine::log().warn("ObjectPooler on '{}' has no template; the pool is empty", name());
    return;
  }
  prefabPool.reserve(static_cast<std::size_t>(amount));
  for (int i = 0; i < amount; ++i) {
    engine::GameObject* copy =
        world().instantiate(*prefab, &gameObject(), glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f));
    if (!copy) continue;
    copy->setActive(false);
    prefabPool.emplace_back(copy);
  }
}

engine::GameObject* ObjectPooler::GetObject(bool returnActive) {
  for (auto& ref : prefabPool) {
    engine::GameObject* copy = ref.get();
    if (copy && !copy->activeInHierarchy()) {
      // With returnActive false the copy still counts as free, so the next call returns the same
      // one unless the caller has activated it.
      copy->setActive(returnActive);
      return copy;
    }
  }
  engine::log().warn("Not enough objects in pool");
  return nullptr;
}
