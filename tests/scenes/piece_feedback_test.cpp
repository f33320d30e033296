// The pieces' own motions on the shipped level scene: a sand clock's hit
// sends its three moves flying to the moves label and adds them once, the
// colour roller sets off a firework box in its colour, the drill's air drier
// blows on its cell and goes, rockets leave their cell's face and fly over
// their row's faces, and the win sequence hides the pieces' moving parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "app/framebuffer.h"
#include "app/scene_renderer.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "hud/game_huds.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/piece_props.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"
#include "powerups/power_up_effects.h"
#include "scenes/game_world.h"

namespace {

class PlainLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    game.store.setInt("maxLevelPP", kLevel);
    game.load("Conquer1");
    for (int i = 0; i < 1200 && !(gc() && gc()->gameStarted && tower() && tower()->getTouchCoolDown()); ++i)
      game.world->tick(scenes_test::kStep);
    ASSERT_TRUE(gc() && gc()->gameStarted);
  }
  static constexpr int kLevel = 11;  // a plain tap level: no tutorial, no characters

  GameControl* gc() const { return GameControl::Instance(); }
  TowerControll* tower() const { return gc() ? gc()->towerControll.get() : nullptr; }
  DataBase* db() const { return gc() ? gc()->gameObject().getComponent<DataBase>() : nullptr; }
  std::vector<engine::GameObject*> made(const std::string& name) const {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* g : game.objects())
      if (g->name() == name + "(Clone)" && g->activeInHierarchy()) out.push_back(g);
    return out;
  }
  void run(float seconds) { game.run(seconds); }
  /// The chain of a move over one cell.
  void hit(int r, int c) {
    tower()->resetSelection();
    tower()->selectedBlocks = {tower()->blockAt(r, c)};
    tower()->fireActualChain();
    tower()->resetSelection();
  }

  scenes_test::GameWorld game;
};

TEST_F(PlainLevel, ASandClocksMovesFlyToTheMovesLabelAndAreAddedOnce) {
  tower()->addSandClock(3, 4);
  const int before = db()->looseConditionValue("moves");
  hit(3, 4);
  EXPECT_EQ(db()->looseConditionValue("moves"), before - 1 + 3) << "the move spent, the clock's three added";
  const std::vector<engine::GameObject*> flights = made("updateConditionPrefab");
  ASSERT_EQ(flights.size(), 1u);
  const GameHuds* huds = GameHuds::current();
  ASSERT_NE(huds, nullptr);
  engine::GameObject* flight = flights.front();
  const glm::vec3 label = huds->movesPosition();
  EXPECT_GT(glm::distance(flight->transform().position(), label), 0.1f) << "it starts at the clock's cell";
  run(0.15f);  // half the HUD's 0.25 s delay, and a frame
  EXPECT_LT(glm::distance(flight->transform().position(), label), 1e-3f);
  EXPECT_EQ(made("particleOnSandClock").size(), 1u);
  run(1.f);
  EXPECT_EQ(db()->looseConditionValue("moves"), before + 2) << "added once";
}

TEST_F(PlainLevel, TheColourRollerSetsOffAFireworkBoxInItsColour) {
  tower()->addPup3(3, 6, false);
  Block* roller = tower()->blockAt(3, 6);
  ASSERT_TRUE(roller && roller->powerUpInstance);
  const int colour = roller->powerUpInstance->colorTarget;
  // The level brings its box and the rockets' bursts with it: the swirl makes none.
  auto kept = [this](const std::string& name) {
    const std::vector<engine::GameObject*> all = game.objects();
    return std::count_if(all.begin(), all.end(), [&name](engine::GameObject* g) { return g->name() == name + "(Clone)"; });
  };
  EXPECT_EQ(kept("FireworkBox"), 1);
  EXPECT_EQ(kept("FireworkRocket"), 9);
  tower()->forceFirePowerUp(3, 6, powerups::kColorRoller, colour);
  const std::vector<engine::GameObject*> boxes = made("FireworkBox");
  ASSERT_EQ(boxes.size(), 1u);
  CajaFuegos* caja = boxes.front()->getComponent<CajaFuegos>();
  ASSERT_NE(caja, nullptr);
  EXPECT_EQ(caja->newColor, colour);
  run(0.1f);
  ASSERT_TRUE(colour >= 0 && colour < 6);
  EXPECT_EQ(caja->coheteColor->getColor("_Colortint"), CajaFuegos::kTints[static_cast<std::size_t>(colour)]);
  // The volleys at 0.91, 1.04, 1.17 and 1.24 s; each burst goes by itself.
  std::vector<engine::Ref<engine::GameObject>> rockets;  // a gone one reads null, so a new one is never taken for it
  for (int i = 0; i < 72; ++i) {
    game.world->tick(scenes_test::kStep);
    for (engine::GameObject* r : made("FireworkRocket"))
      if (std::none_of(rockets.begin(), rockets.end(), [r](const auto& seen) { return seen.get() == r; }))
        rockets.emplace_back(r);
  }
  EXPECT_EQ(rockets.size(), 9u) << "nine rockets in four volleys";
  EXPECT_TRUE(made("FireworkBox").empty()) << "the box goes after its last volley";
  EXPECT_EQ(kept("FireworkBox"), 1);
  EXPECT_EQ(kept("FireworkRocket"), 9);
}

namespace {
// What a player sees of one firework box over its volleys, frame by frame:
// whether the box shows, where its rockets' bursts play (from the box) and
// the rockets' tint.
struct BoxFrame {
  bool shown;
  std::vector<glm::vec3> bursts;
  engine::Color tint;
  bool operator==(const BoxFrame&) const = default;
};
}  // namespace

TEST_F(PlainLevel, AFireworkBoxTakenAgainPlaysAsANewOneAndNoneOutlivesItsLevel) {
  const int col = tower()->col;
  const int cells[3] = {0, col / 2, col / 4};  // opposite sides, so each burst is nearest its own box
  auto fire = [this](int c, int colour) -> CajaFuegos* {
    tower()->addPup3(3, c, false);
    tower()->forceFirePowerUp(3, c, powerups::kColorRoller, colour);
    CajaFuegos* got = nullptr;
    for (engine::GameObject* g : made("FireworkBox"))
      if (auto* caja = g->getComponent<CajaFuegos>(); caja && caja->newColor == colour) got = caja;
    return got;
  };
  auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
  auto frame = [&](CajaFuegos* box, const glm::vec3& at, const std::vector<glm::vec3>& others) {
    const engine::Material& m = *box->coheteColor;
    BoxFrame f{box->gameObject().activeSelf(), {}, m.hasColor("_Colortint") ? m.getColor("_Colortint") : m.color()};
    for (engine::GameObject* b : made("FireworkRocket")) {
      const glm::vec3 p = b->transform().position();
      const bool mine = std::all_of(others.begin(), others.end(), [&](const glm::vec3& o) {
        return glm::distance(flat(p), flat(at)) < glm::distance(flat(p), flat(o));
      });
      // In the box's own frame: each box is turned out of its own cell's face.
      if (mine) f.bursts.push_back(glm::round(glm::inverse(box->transform().rotation()) * (p - at) * 1000.f));
    }
    std::sort(f.bursts.begin(), f.bursts.end(),
              [](const glm::vec3& a, const glm::vec3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    return f;
  };
  constexpr int kFrames = 150;  // the volleys, the bursts' end, and after

  // The level's own box, and a second roller mid-volley: a new box of its own.
  CajaFuegos* first = fire(cells[0], 1);
  ASSERT_NE(first, nullptr);
  const glm::vec3 firstAt = first->transform().position();
  std::vector<BoxFrame> kept, madeMidVolley;
  for (int i = 0; i < 20; ++i) {
    kept.push_back(frame(first, firstAt, {}));
    game.world->tick(scenes_test::kStep);
  }
  CajaFuegos* second = fire(cells[1], 4);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first) << "a box going off is not taken";
  const glm::vec3 secondAt = second->transform().position();
  for (int i = 0; i < kFrames; ++i) {
    if (i + 20 < kFrames) kept.push_back(frame(first, firstAt, {secondAt}));
    madeMidVolley.push_back(frame(second, secondAt, {firstAt}));
    game.world->tick(scenes_test::kStep);
  }
  std::vector<glm::vec3> rockets;
  for (const BoxFrame& f : madeMidVolley)
    for (const glm::vec3& b : f.bursts)
      if (std::find(rockets.begin(), rockets.end(), b) == rockets.end()) rockets.push_back(b);
  ASSERT_EQ(rockets.size(), 9u) << "all nine rockets burst, each where its own rocket stands";

  // A box as made from its template, with no roller: what each of the others must look like.
  const engine::Template* tpl = game.world->loadTemplate("PowerUps/FireworkBox");
  ASSERT_NE(tpl, nullptr);
  engine::GameObject* built = game.world->instantiate(*tpl, glm::vec3(5.f, 1.f, 5.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  ASSERT_NE(built, nullptr);
  CajaFuegos* plain = built->getComponent<CajaFuegos>();
  plain->newColor = 4;
  std::vector<BoxFrame> fresh;
  for (int i = 0; i < kFrames; ++i) {
    fresh.push_back(frame(plain, glm::vec3(5.f, 1.f, 5.f), {}));
    game.world->tick(scenes_test::kStep);
  }

  // The next roller takes a waiting box: it plays as a new one, in its own colour.
  CajaFuegos* again = fire(cells[2], 4);
  ASSERT_TRUE(again == first || again == second);
  const glm::vec3 againAt = again->transform().position();
  std::vector<BoxFrame> reused;
  for (int i = 0; i < kFrames; ++i) {
    reused.push_back(frame(again, againAt, {}));
    game.world->tick(scenes_test::kStep);
  }
  for (int i = 0; i < kFrames; ++i) {
    const std::size_t f = static_cast<std::size_t>(i);
    ASSERT_EQ(reused[f], fresh[f]) << "taken again, frame " << i;
    ASSERT_EQ(madeMidVolley[f], fresh[f]) << "made mid-volley, frame " << i;
    BoxFrame tinted = kept[f];
    if (i > 0) tinted.tint = fresh[f].tint;  // its own colour from its first frame
    ASSERT_EQ(tinted, fresh[f]) << "the level's own box, frame " << i;
  }

  // A restart while a box is going off: the new level brings one waiting box and nothing of the old one.
  ASSERT_NE(fire(cells[0], 2), nullptr);
  run(1.f);
  ASSERT_FALSE(made("FireworkRocket").empty());
  game.load("Conquer1");
  auto ready = [&] {
    return gc() && gc()->gameStarted && tower() && tower()->getTouchCoolDown() && tower()->blockAt(3, cells[1]);
  };
  for (int i = 0; i < 1200 && !ready(); ++i) game.world->tick(scenes_test::kStep);
  ASSERT_TRUE(ready());
  EXPECT_TRUE(made("FireworkBox").empty());
  EXPECT_TRUE(made("FireworkRocket").empty());
  const std::vector<engine::GameObject*> all = game.objects();
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](engine::GameObject* g) { return g->name() == "FireworkBox(Clone)"; }),
            1);
  CajaFuegos* next = fire(cells[1], 4);
  ASSERT_NE(next, nullptr);
  const glm::vec3 nextAt = next->transform().position();
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_EQ(frame(next, nextAt, {}), fresh[static_cast<std::size_t>(i)]) << "after the restart, frame " << i;
    game.world->tick(scenes_test::kStep);
  }
}

TEST_F(PlainLevel, TheRollersFireworksAreDrawnInFrontOfTheTowerInItsColour) {
  run(2.f);  // the level's opening turn of the camera is over
  engine::Camera* cam = engine::Camera::main(*game.world);
  ASSERT_NE(cam, nullptr);
  // The cell a player taps: the one facing the camera.
  int column = 0;
  for (int c = 1; c < tower()->col; ++c) {
    auto away = [&](int k) {
      return glm::distance(cam->transform().position(), tower()->blockAt(3, k)->jumpPoint->transform().position());
    };
    if (away(c) < away(column)) column = c;
  }
  tower()->addPup3(3, column, false);
  const int colour = tower()->blockAt(3, column)->powerUpInstance->colorTarget;
  ASSERT_TRUE(colour >= 0 && colour < 6);
  tower()->forceFirePowerUp(3, column, powerups::kColorRoller, colour);
  const std::vector<engine::GameObject*> boxes = made("FireworkBox");
  ASSERT_EQ(boxes.size(), 1u);
  CajaFuegos* caja = boxes.front()->getComponent<CajaFuegos>();

  app::SceneRenderer renderer;
  constexpr int kW = 270, kH = 480;
  app::Framebuffer shown(kW, kH), without(kW, kH);
  auto differing = [&](auto&& check) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (shown.pixel(x, y) != without.pixel(x, y)) n += check(shown.pixel(x, y), without.pixel(x, y)) ? 1 : 0;
    return n;
  };

  // Before the volleys: the rockets stand on the box in the roller's tint.
  run(0.5f);
  renderer.render(*game.world, shown);
  const engine::Color tint = caja->coheteColor->getColor("_Colortint");
  ASSERT_EQ(tint, CajaFuegos::kTints[static_cast<std::size_t>(colour)]);
  caja->coheteColor->setColor("_Colortint", engine::Color::white);
  renderer.render(*game.world, without);
  caja->coheteColor->setColor("_Colortint", tint);
  const int rocketPixels = differing([](auto, auto) { return true; });
  EXPECT_GE(rocketPixels, 9 * 4) << "the nine rockets are seen, and tinted";
  auto near = [](int got, float want) { return std::abs(static_cast<float>(got) - want) <= 4.f; };
  const int inTint = differing([&](const app::Rgba8& t, const app::Rgba8& w) {
    return near(t.r, w.r * tint.r) && near(t.g, w.g * tint.g) && near(t.b, w.b * tint.b);
  });
  EXPECT_GE(inTint * 4, rocketPixels * 3) << inTint << " of " << rocketPixels << " rocket pixels show the tint";

  // Mid-volley: each burst's sparks show where it goes off, above the box,
  // in front of the tower's blocks.
  run(0.8f);
  const std::vector<engine::GameObject*> bursts = made("FireworkRocket");
  ASSERT_GE(bursts.size(), 8u);
  renderer.render(*game.world, shown);
  std::vector<engine::GameObject*> sparking;  // the later volleys' sparks still fly
  for (engine::GameObject* b : bursts)
    for (engine::ParticleSystem* ps : b->getComponentsInChildren<engine::ParticleSystem>())
      if (ps->particleCount() > 0) {
        sparking.push_back(b);
        ps->clear();
      }
  ASSERT_GE(sparking.size(), 4u);
  renderer.render(*game.world, without);
  const glm::vec3 boxAt = cam->worldToViewportPoint(caja->transform().position());
  for (engine::GameObject* b : sparking)
    EXPECT_GT(cam->worldToViewportPoint(b->transform().position()).y, boxAt.y) << "a burst goes off above its box";
  // The bursts' own flashes cover some of their sparks; the rest must show,
  // and all of them above the box (screen rows grow downwards).
  const int boxRow = static_cast<int>((1.f - boxAt.y) * kH);
  int sparks = 0, below = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (shown.pixel(x, y) != without.pixel(x, y)) ++(y < boxRow ? sparks : below);
  EXPECT_GE(sparks, static_cast<int>(sparking.size()) * 6) << "the sparks of " << sparking.size() << " bursts are hidden";
  EXPECT_EQ(below, 0);
}

TEST_F(PlainLevel, TheDrillsAirDrierBlowsOnItsCellAndGoes) {
  tower()->shootShovelParticles(2, 5);
  ASSERT_EQ(made("AirDrier").size(), 1u);
  run(2.2f);
  EXPECT_EQ(made("AirDrier").size(), 1u);
  run(0.2f);
  EXPECT_TRUE(made("AirDrier").empty()) << "gone 2.33 s later";
}

TEST_F(PlainLevel, RocketsLeaveTheirCellsFaceAndFlyOverTheRowsFaces) {
  constexpr int kRow = 2, kCol = 5;
  const Block* origin = tower()->blockAt(kRow, kCol);
  ASSERT_TRUE(origin && origin->jumpPoint && origin->blockMesh);
  const glm::vec3 axis = tower()->transform().position();
  auto out = [&](const glm::vec3& p) { return std::hypot(p.x - axis.x, p.z - axis.z); };
  // Where the cell's own effects appear: in front of its model.
  const glm::vec3 face = origin->jumpPoint->transform().position();
  ASSERT_GT(out(face), out(origin->blockMesh->transform().position()));

  powerups::shootEffect(*tower(), powerups::ShotEffect::Cross, kRow, kCol, "VFX_Specials_Rocket_Launch", 0);
  const std::vector<engine::GameObject*> rockets = made("VFX_Specials_Rocket_Launch");
  ASSERT_EQ(rockets.size(), 4u) << "left, right, up and down";
  std::vector<glm::vec3> firstSteps;
  for (engine::GameObject* r : rockets) {
    EXPECT_LT(glm::distance(r->transform().position(), face), 1e-4f) << "launched from the cell's face";
    const auto path = game.world->service<powerups::RocketFlights>().pathOf(*r);
    if (path.empty()) continue;  // the column's rockets go straight up and down
    ASSERT_EQ(path.size(), static_cast<std::size_t>(tower()->col / 2 + 1));
    for (const glm::vec3& p : path) {
      EXPECT_NEAR(out(p), out(face), 1e-4f) << "over the faces, not through the tower";
      EXPECT_NEAR(p.y, face.y, 1e-4f);
    }
    firstSteps.push_back(path[1]);
  }
  ASSERT_EQ(firstSteps.size(), 2u);
  EXPECT_GT(glm::distance(firstSteps[0], firstSteps[1]), 0.1f) << "one each way round";
}

TEST_F(PlainLevel, RocketsShotAgainFlyAsTheFirstDid) {
  constexpr int kRow = 2, kCol = 5;
  // Each rocket's place over the frames it shows, in no particular order.
  auto flights = [&] {
    std::vector<engine::Ref<engine::GameObject>> rockets;
    powerups::shootEffect(*tower(), powerups::ShotEffect::Cross, kRow, kCol, "VFX_Specials_Rocket_Launch", 0);
    for (engine::GameObject* r : made("VFX_Specials_Rocket_Launch")) rockets.emplace_back(r);
    std::vector<std::vector<glm::vec3>> traces(rockets.size());
    for (int frame = 0; frame < 300; ++frame) {
      bool any = false;
      for (std::size_t i = 0; i < rockets.size(); ++i)
        if (rockets[i] && rockets[i]->activeInHierarchy()) {
          traces[i].push_back(rockets[i]->transform().position());
          any = true;
        }
      if (!any) break;
      game.world->tick(scenes_test::kStep);
    }
    std::sort(traces.begin(), traces.end(), [](const auto& a, const auto& b) {
      return std::make_tuple(a.back().x, a.back().y, a.back().z, a.size()) <
             std::make_tuple(b.back().x, b.back().y, b.back().z, b.size());
    });
    return traces;
  };
  const auto first = flights();
  ASSERT_EQ(first.size(), 4u);
  // Shot again the moment the first rockets are out of sight.
  const auto second = flights();
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(second[i].size(), first[i].size()) << "shown as long as the first";
    for (std::size_t f = 0; f < first[i].size(); ++f)
      ASSERT_LT(glm::distance(second[i][f], first[i][f]), 1e-4f) << "frame " << f;
  }
}

TEST_F(PlainLevel, TheWinSequenceHidesThePiecesMovingParts) {
  tower()->addReward(2, 3, 0);  // its coin turns
  WinCondition* reward = tower()->blockAt(2, 3)->winConditionInstance.get();
  ASSERT_NE(reward, nullptr);
  ASSERT_FALSE(reward->partToHide.empty());
  auto shown = [&] {
    int n = 0;
    for (const auto& part : reward->partToHide)
      if (const auto* r = part.get() ? part->getComponent<engine::MeshRenderer>() : nullptr) n += r->enabled() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(shown(), static_cast<int>(reward->partToHide.size()));
  // The level's goals met with no move left, so that no ending power-up fires
  // at the piece: the end check starts the win sequence.
  for (auto& [key, left] : db()->winConditions)
    if (left > 0) left = 0;
  db()->setLooseCondition("moves", 0);
  gc()->checkConditionsDelayed();
  for (int i = 0; i < 1800 && !gc()->winSecuenceFire; ++i) game.world->tick(scenes_test::kStep);
  ASSERT_TRUE(gc()->winSecuenceFire);
  for (int i = 0; i < 1800 && shown() > 0; ++i) game.world->tick(scenes_test::kStep);
  ASSERT_NE(tower()->blockAt(2, 3)->winConditionInstance.get(), nullptr) << "the piece is still there";
  EXPECT_EQ(shown(), 0);
}

}  // namespace
