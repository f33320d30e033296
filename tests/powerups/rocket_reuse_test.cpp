// The shots' rockets on the shipped level: a rocket whose burst is over is put
// away and flies the next shot, and a player sees it fly exactly as a rocket
// made for that shot would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/routine.h"
#include "hud/counting_allocator.h"
#include "level/game_control.h"
#include "level/tower.h"
#include "powerups/power_up_effects.h"
#include "scenes/game_world.h"

namespace {

using powerups::ShotEffect;

/// What a player sees of one rocket in a frame.
struct Step {
  glm::vec3 at{0.f};
  int particles = 0;
};
using Trace = std::vector<Step>;

bool operator<(const Step& a, const Step& b) {
  return std::tie(a.at.x, a.at.y, a.at.z, a.particles) < std::tie(b.at.x, b.at.y, b.at.z, b.particles);
}

struct Shot {
  const char* name;
  ShotEffect effect;
  const char* projectile;
  int row;
  bool fromRoutine;  ///< shot in a frame, as a combo does; else between frames
  const Shot* before = nullptr;  ///< whose rockets it is given; none: its own kind's
};

class RocketLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    game.store.setInt("maxLevelPP", 11);  // a plain tap level with every rocket
    game.load("Conquer1");
    for (int i = 0; i < 1200 && !(gc() && gc()->gameStarted && tower() && tower()->getTouchCoolDown()); ++i)
      game.world->tick(scenes_test::kStep);
    ASSERT_TRUE(gc() && gc()->gameStarted);
  }
  static constexpr int kCol = 5;

  GameControl* gc() const { return GameControl::Instance(); }
  TowerControll* tower() const { return gc() ? gc()->towerControll.get() : nullptr; }
  void tick() { game.world->tick(scenes_test::kStep); }

  /// The rockets of the projectile that exist, shown or resting.
  std::vector<engine::GameObject*> rockets(const std::string& projectile, bool shownOnly) const {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* g : game.objects())
      if (g->name() == projectile + "(Clone)" && (!shownOnly || g->activeInHierarchy())) out.push_back(g);
    return out;
  }

  std::vector<engine::Ref<engine::GameObject>> shown(const std::string& projectile) const {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (engine::GameObject* r : rockets(projectile, true)) out.emplace_back(r);
    return out;
  }
  void shoot(const Shot& s) { powerups::shootEffect(*tower(), s.effect, s.row, kCol, s.projectile, 0); }

  /// Each rocket's steps until none shows (or `until` turns true: they were
  /// put away and shown again within a frame), in no particular order.
  std::vector<Trace> follow(const std::vector<engine::Ref<engine::GameObject>>& shot, const bool* until = nullptr) {
    std::vector<Trace> traces(shot.size());
    for (int frame = 0; frame < 300 && !(until && *until); ++frame) {
      bool any = false;
      for (std::size_t i = 0; i < shot.size(); ++i) {
        const engine::GameObject* r = shot[i].get();
        if (!r || !r->activeInHierarchy()) continue;
        const auto* ps = r->getComponent<engine::ParticleSystem>();
        traces[i].push_back({r->transform().position(), ps ? ps->particleCount() : -1});
        any = true;
      }
      if (!any) break;
      tick();
    }
    std::sort(traces.begin(), traces.end());
    return traces;
  }

  scenes_test::GameWorld game;
};

void expectSame(const std::vector<Trace>& first, const std::vector<Trace>& second) {
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(second[i].size(), first[i].size()) << "shown as long as the first";
    for (std::size_t f = 0; f < first[i].size(); ++f) {
      ASSERT_LT(glm::distance(second[i][f].at, first[i][f].at), 1e-4f) << "frame " << f;
      ASSERT_EQ(second[i][f].particles, first[i][f].particles) << "frame " << f;
    }
  }
}

class RocketReuse : public RocketLevel, public ::testing::WithParamInterface<Shot> {};

engine::Routine shootWhen(TowerControll* tower, Shot s, int col, std::function<bool()> ready, bool* fired) {
  co_await engine::nextFrame();
  co_await engine::waitUntil([&ready] { return ready(); });
  powerups::shootEffect(*tower, s.effect, s.row, col, s.projectile, 0);
  *fired = true;
}

TEST_P(RocketReuse, ARocketLaidAgainFliesFrameByFrameAsOneMadeForItsShot) {
  const Shot& s = GetParam();
  const Shot before = s.before ? *s.before : s;
  // Nothing resting: the shot's rockets are made for it.
  auto emptyPool = [&] {
    for (engine::GameObject* r : rockets(s.projectile, false)) game.world->destroy(r);
    ASSERT_TRUE(rockets(s.projectile, false).empty());
  };
  // Shoots `first` and then `next` (the moment the first's rockets are out of
  // sight, or from a routine in the very frame the last of them is put away);
  // the steps of the second shot's rockets, which must be the first's.
  auto flights = [&](const Shot& first, const Shot* next, std::vector<engine::Ref<engine::GameObject>>* flown) {
    bool fired = false, nextFired = false;
    if (s.fromRoutine) {
      tower()->startCoroutine(shootWhen(tower(), first, kCol, [] { return true; }, &fired));
      for (int i = 0; i < 3 && !fired; ++i) tick();
      EXPECT_TRUE(fired);
    } else {
      shoot(first);
    }
    const std::vector<engine::Ref<engine::GameObject>> made = shown(s.projectile);
    EXPECT_FALSE(made.empty());
    if (next && s.fromRoutine) {
      auto allAway = [made] {
        return std::none_of(made.begin(), made.end(), [](const auto& r) { return r && r->activeInHierarchy(); });
      };
      tower()->startCoroutine(shootWhen(tower(), *next, kCol, allAway, &nextFired));
    }
    std::vector<Trace> traces = follow(made, &nextFired);
    if (flown) *flown = made;
    if (!next) return traces;
    if (s.fromRoutine)
      EXPECT_TRUE(nextFired);
    else
      shoot(*next);
    const std::vector<engine::Ref<engine::GameObject>> again = shown(s.projectile);
    EXPECT_EQ(again.size(), made.size());
    for (const auto& r : again)
      EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const auto& m) { return m.get() == r.get(); }))
          << "the rockets of the first shot fly the second";
    if (flown) *flown = again;
    return follow(again);
  };

  emptyPool();
  const std::vector<Trace> fresh = flights(s, nullptr, nullptr);
  emptyPool();
  std::vector<engine::Ref<engine::GameObject>> relaid;
  const std::vector<Trace> again = flights(before, &s, &relaid);
  expectSame(fresh, again);
  for (const auto& r : relaid) EXPECT_TRUE(r && !r->activeInHierarchy()) << "put away again, not gone";
}

const Shot kColumnFromTheBottom{"ColumnFromTheBottom", ShotEffect::Column, "VFX_Specials_Rocket_Launch", 0, true};
// The level's row path outlasts the rocket's burst: put away still flying.
const Shot kRowPutAwayInFlight{"Row", ShotEffect::Row, "VFX_Specials_Rocket_Launch", 2, true};

// Row 0: the column's downward rocket arrives at once and is lifted out,
// so it is put away with its removal still to come; the laser's burst lasts
// longer than that removal.
const Shot kShots[] = {
    Shot{"Row", ShotEffect::Row, "VFX_Specials_Rocket_Launch", 2, false},
    Shot{"Column", ShotEffect::Column, "VFX_Specials_Rocket_Launch", 2, false},
    Shot{"ColumnFromTheBottom", ShotEffect::Column, "VFX_Specials_Rocket_Launch", 0, false},
    Shot{"Cross", ShotEffect::Cross, "VFX_Specials_Rocket_Cross", 2, false},
    Shot{"BigRow", ShotEffect::Row, "VFX_Specials_Rocket_Big", 3, false},
    Shot{"LaserColumnFromTheBottom", ShotEffect::Column, "particleLaserAuto", 0, false},
    Shot{"LaserRow", ShotEffect::Row, "particleLaserManual", 2, false},
    Shot{"CrossInTheFrameTheLastWent", ShotEffect::Cross, "VFX_Specials_Rocket_Cross", 0, true},
    Shot{"ColumnInTheFrameTheLastWent", ShotEffect::Column, "VFX_Specials_Rocket_Launch", 0, true},
    Shot{"RowInTheFrameTheLastWent", ShotEffect::Row, "VFX_Specials_Rocket_Launch", 2, true},
    Shot{"RowOnTheRocketsOfAColumnFromTheBottom", ShotEffect::Row, "VFX_Specials_Rocket_Launch", 2, true,
         &kColumnFromTheBottom},
    Shot{"ColumnOnTheRocketsOfARowPutAwayInFlight", ShotEffect::Column, "VFX_Specials_Rocket_Launch", 2, true,
         &kRowPutAwayInFlight},
};

INSTANTIATE_TEST_SUITE_P(RocketShots, RocketReuse, ::testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RocketLevel, ShotsAfterTheFirstMakeNoHeapBlock) {
  for (const Shot& s : kShots) {
    if (s.fromRoutine) continue;  // the same rockets as one shot between frames
    SCOPED_TRACE(s.name);
    auto anyShown = [&] {
      bool any = false;
      game.world->forEachObjectOfType<engine::ParticleSystem>([&](engine::ParticleSystem& ps) {
        any = ps.gameObject().name().starts_with(s.projectile);
        return !any;
      });
      return any;
    };
    shoot(s);  // the kind's first shot may make what its level had not ready
    for (int i = 0; i < 300 && anyShown(); ++i) tick();
    const std::size_t kept = rockets(s.projectile, false).size();
    counting_allocator::begin();
    for (int round = 0; round < 3; ++round) {
      tower()->resetHelpSystem(false);  // as a move does: no idle hint in between
      shoot(s);
      for (int i = 0; i < 300 && anyShown(); ++i) tick();
    }
    EXPECT_EQ(counting_allocator::end(), 0);
    EXPECT_EQ(rockets(s.projectile, false).size(), kept) << "the same rockets, laid again";
  }
}

// A shot's rockets stand where they were shot for that frame, whether the shot
// came within a frame (a combo's routine) or between two.
TEST_F(RocketLevel, ARowShotWithinAFrameFliesAsOneShotBetweenFrames) {
  const Shot s{"Row", ShotEffect::Row, "VFX_Specials_Rocket_Launch", 2, false};
  shoot(s);
  const std::vector<Trace> between = follow(shown(s.projectile));
  bool fired = false;
  tower()->startCoroutine(shootWhen(tower(), s, kCol, [] { return true; }, &fired));
  for (int i = 0; i < 3 && !fired; ++i) tick();
  ASSERT_TRUE(fired);
  const std::vector<Trace> within = follow(shown(s.projectile));
  expectSame(between, within);
}

}  // namespace
