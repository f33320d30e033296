// Every effect a piece can ask for, on its hits, when its cell opens and when
// it is destroyed, is a template of the level's particle registry: a name the
// registry lacks would show nothing and log in the shipped game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hud/vfx_templates.h"
#include "level/block_fixture.h"
#include "obstacles/win_condition.h"

namespace {

using testing_cells::CellWorld;
using testing_cells::RecordingPresentation;
using Kind = WinCondition::conditionType;

TEST(PieceEffects, EveryKindsEffectsAreInTheRegistry) {
  std::set<std::string> missing;
  for (int k = 0; k < WinCondition::kKindCount; ++k) {
    const auto kind = static_cast<Kind>(k);
    // Hits 1 to 3: some kinds change their effect with the hits left.
    for (int hits = 1; hits <= 3; ++hits) {
      CellWorld cw;
      RecordingPresentation rec;
      Block& b = cw.place(0, 2, 3);
      WinCondition& w = cw.attach(b, kind, hits, 3);
      w.updateHits(0);
      for (const auto& cue : {b.openEffectCue(), b.destroyEffectCue()})
        if (cue) rec.effects.push_back({std::string(cue->effect), {}, cue->colour, nullptr, {}});
      for (const auto& e : rec.effects)
        if (!vfx_templates::effectNamed(e.name))
          missing.insert(std::string(WinCondition::kindName(kind)) + ": " + e.name);
    }
  }
  EXPECT_EQ(missing, std::set<std::string>{});
}

TEST(PieceEffects, NamesOutsideTheRegistryAreRefused) {
  EXPECT_EQ(vfx_templates::effectNamed("particleNoSuchThing"), nullptr);
  EXPECT_EQ(vfx_templates::effectNamed(""), nullptr);
  const vfx_templates::Effect* e = vfx_templates::effectNamed("particleTurtle");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->field, &VFXControll::particleTurtle);
}

}  // namespace
