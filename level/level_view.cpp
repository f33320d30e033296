#include "level/level_view.h"

#include <cmath>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/math_util.h"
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

int LevelView::facingColumn(int columns) const {
  if (columns <= 0) return 0;
  // Column c stands at c * 360 / columns degrees past the camera's start, a quarter turn round.
  float a = std::fmod(towerYaw() - 90.f, 360.f);
  if (a < 0.f) a += 360.f;
  return engine::roundToInt(a / (360.f / static_cast<float>(columns))) % columns;
}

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
