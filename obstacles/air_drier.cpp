// The drill's air drier: made with the level, laid on each drilled cell and put
// away after its time for the next use.
#include "obstacles/piece_props.h"

#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace {
std::vector<engine::Ref<airDrier>>& driers() {
  static std::vector<engine::Ref<airDrier>> list;
  return list;
}
}  // namespace

airDrier* airDrier::take(engine::World& w, const engine::Template* drier) {
  auto& list = driers();
  std::erase_if(list, [](const engine::Ref<airDrier>& d) { return !d; });
  for (const engine::Ref<airDrier>& d : list)
    if (&d->gameObject().world() == &w && !d->gameObject().activeSelf()) return d.get();
  if (!drier) return nullptr;
  engine::GameObject* made = w.instantiate(*drier, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  airDrier* d = made ? made->getComponent<airDrier>() : nullptr;
  if (!d) return nullptr;
  d->join();  // one made while the scene is built wakes only once shown
  return d;
}

void airDrier::prepare(engine::World& w, const engine::Template* drier) {
  for (const engine::Ref<airDrier>& d : driers())
    if (d && &d->gameObject().world() == &w && !d->gameObject().activeSelf()) return;
  if (airDrier* d = take(w, drier)) d->gameObject().setActive(false);
}

void airDrier::awake() { join(); }

void airDrier::join() {
  auto& list = driers();
  if (std::none_of(list.begin(), list.end(), [this](const engine::Ref<airDrier>& d) { return d.get() == this; }))
    list.emplace_back(this);
}

void airDrier::show(const glm::vec3& at, const glm::quat& facing) {
  transform().setPosition(at);
  transform().setRotation(facing);
  timing_ = false;
  world().restart(*this);  // it starts again as a new one does, and its time runs from then
  gameObject().setActive(true);
}

// Its first update comes in the frame it started. The same sum and test as the world's
// delayed removal, so it goes in the frame a new one would have been removed in.
void airDrier::update() {
  if (!timing_) {
    putAwayAt_ = world().timeAsDouble() + kSeconds;
    timing_ = true;
  }
  if (world().timeAsDouble() >= putAwayAt_) gameObject().setActive(false);
}
