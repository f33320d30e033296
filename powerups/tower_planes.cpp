// Paper planes: the launch, the spiral search for a target, the flight and
// the landing that fires by the plane's kind.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/vfx_controll.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "powerups/block_power_up.h"
#include "powerups/power_up_tower.h"

namespace {

VFXControll* registry() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->vfxControll.get() : nullptr;
  return g ? g->getComponent<VFXControll>() : nullptr;
}

glm::vec3 decalAt(const Block& b) {
  const engine::GameObject* d = b.decalPoint.get();
  return d ? d->transform().position() : b.transform().position();
}

/// The plane object flies from the origin block's place to the target's in
/// 1 s (in-out cubic) and is removed when it arrives.
void flyTo(const Block& origin, const Block& target) {
  VFXControll* v = registry();
  if (!v || !v->paperPlane) return;
  engine::Transform* plane = v->InstantiateParticle(v->paperPlane, origin.transform().position(), origin.transform().rotation());
  if (!plane) return;
  engine::GameObject* obj = &plane->gameObject();
  engine::Tweens& tw = engine::tweens(obj->world());
  tw.doMove(*plane, target.transform().position(), 1.f).setEase(engine::Ease::InOutCubic).onComplete([obj] {
    obj->world().destroy(obj);
  });
  tw.doRotate(*plane, target.transform().eulerAngles(), 1.f).setEase(engine::Ease::InOutCubic);
}

/// Where a plane aimed at `target` in cell (row, column) lands: the target
/// where it stands now (it may have fallen in flight), or, when it was
/// cleared in flight, the block that has taken that cell; none when nothing
/// there can be hit. A cleared block may be spawned again, but only above
/// what was over it, so one standing above that cell is no longer the target.
Block* landingBlock(const TowerControll& tower, Block* target, int row, int column) {
  if (tower.blockAt(target->ren, target->col) == target && target->col == column && target->ren <= row) return target;
  Block* now = tower.blockAt(row, column);
  if (!now || now->staticBlock || now->open || !powerups::validForPowerUp(*now)) return nullptr;
  return now;
}

}  // namespace

void TowerControll::targetPlane(Block* origin, int n, char kind) {
  targets.clear();
  if (n < 1 || !origin) return;
  BlockList launched;
  launched.reserve(static_cast<std::size_t>(n));
  for (int p = 0; p < n; ++p) {
    Block* t = selectTarget(origin, p);
    if (!t) {
      engine::log().info("NO PLANE TARGET FOUND");
      continue;
    }
    powerups::showEffect("paperPlaneFly", decalAt(*origin), glm::vec3(0.f, 180.f, 0.f));
    powerups::playClip("paperFold", 1.f);
    powerups::showEffect("paperPlaneCrash", decalAt(*origin));
    if (n == 1) powerups::playClip("paperFly", 1.f);
    else if (p == 0) powerups::playClip("triplePaperFly", 1.f);
    flyTo(*origin, *t);
    targets.push_back(t);
    launched.push_back(t);
  }
  if (!launched.empty()) startCoroutine(crashPlaneCoroutine(kind, std::move(launched)));
}

Block* TowerControll::selectTarget(Block* origin, int p) {
  resetVisits(ren - 1);
  if (Block* t = bruteForceGetPlaneTarget(origin->ren, origin->col, p, true)) return t;
  return bruteForceGetPlaneTarget(origin->ren, origin->col, p, false);
}

Block* TowerControll::bruteForceGetPlaneTarget(int r, int c, int /*p*/, bool goalRequired) {
  if (col < 1 || ren < 2) return nullptr;
  for (int i = 0; i < 300; ++i) {
    const int steps = (i + 2) / 2;
    for (int s = 0; s < steps; ++s) {
      switch (i % 4) {
        case 0: c = rightBlock(c); break;
        case 1: r = r < ren - 2 ? r + 1 : ren - 2; break;
        case 2: c = leftBlock(c); break;
        default: r = r > 0 ? r - 1 : 0; break;
      }
      if (Block* b = validPlaneTarget(r, c, goalRequired, i + 2)) return b;
    }
  }
  return nullptr;
}

Block* TowerControll::validPlaneTarget(int r, int c, bool goalRequired, int k) {
  if (k < 13) return nullptr;
  Block* b = blockAt(r, c);
  if (!b || b->staticBlock) return nullptr;
  if (std::find(targets.begin(), targets.end(), b) != targets.end()) return nullptr;
  // The search asks the question that changes nothing: it may test thousands
  // of cells it never hits.
  if (!powerups::validForPowerUp(*b)) return nullptr;
  if (goalRequired && !b->isGoal()) return nullptr;
  resetVisits(ren - 1);
  return b;
}

engine::Routine TowerControll::crashPlaneCoroutine(char kind, BlockList launched) {
  std::vector<std::pair<int, int>> cells;
  cells.reserve(launched.size());
  for (const Block* t : launched) cells.emplace_back(t->ren, t->col);
  co_await engine::waitSeconds(1.f);
  // The landing's chain is the plane's shot, not a move of its own.
  const bool given = giveMoveBack();
  powerups::playClip("paperCrash", 1.f);
  for (std::size_t i = 0; i < launched.size(); ++i) {
    Block* t = landingBlock(*this, launched[i], cells[i].first, cells[i].second);
    if (!t) {
      engine::log().info("plane landed on nothing: its cell is empty");
      continue;
    }
    powerups::showEffect("paperPlaneCrash", decalAt(*t));
    const int code = powerups::planeKindCode(kind);
    if (code == 0)
      addBlockPowerUp(t);
    else if (code == powerups::kColorRoller)
      forceFirePowerUp(t->ren, t->col, code, t->originalColor);
    else if (code > 0)
      forceFirePowerUp(t->ren, t->col, code, targetColor);
  }
  chainOnGivenMove(given);
  // The landing's cells are resolved; none of them may reach a later chain.
  resetSelection();
}
