#include "level/level_view.h"

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace {

/// The world's slot for the installed view; a handle, so an unloaded view reads absent.
struct LevelViewSlot : engine::Service {
  explicit LevelViewSlot(engine::World&) {}
  engine::Ref<engine::Component> view;
};

LevelView& silent() {
  static LevelView none;
  return none;
}

}  // namespace

LevelView& LevelView::of(engine::World& world) {
  if (const LevelViewSlot* slot = world.findService<LevelViewSlot>())
    if (auto* view = dynamic_cast<LevelView*>(slot->view.get())) return *view;
  return silent();
}

LevelView& LevelView::current() {
  engine::World* w = engine::World::currentOrNull();
  return w ? of(*w) : silent();
}

void LevelView::install(engine::World& world, engine::Component* view) {
  if (view && !dynamic_cast<LevelView*>(view)) {
    engine::log().error("level view: the component given is no level view; the level stays silent");
    view = nullptr;
  }
  world.service<LevelViewSlot>().view.reset(view);
}
