// The level's effects are shown again rather than made again: what a move
// creates once has come back by the next move, as a player would see it.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "counting_allocator.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/tween.h"
#include "hud/vfx_controll.h"
#include "hud/vfx_templates.h"

using engine::GameObject;
using engine::Transform;
using engine::World;

namespace {

constexpr float kFrame = 1.f / 60.f;
const glm::quat kUpright(1.f, 0.f, 0.f, 0.f);
/// The breaks a level holds ready once a colour piece can show.
constexpr int kBreaksReady = 64;

class EffectReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    vfx = &world.createObject("VFXControll").addComponent<VFXControll>();
    vfx_templates::giveEffects(world, *vfx);
    hud = &world.createObject("HUD");
    hud->addComponent<engine::RectTransform>();
    vfx->hUD = hud;
    world.tick(kFrame);
  }
  /// Long enough for any of the level's bursts to end.
  void playOut() {
    for (int i = 0; i < 90; ++i) world.tick(kFrame);
  }
  static int liveParticles(const GameObject& g) {
    const auto* ps = g.getComponent<engine::ParticleSystem>();
    return ps ? ps->particleCount() : -1;
  }

  /// Shows as many of `t` at once as a colour move breaks, and compares the
  /// last with one made afresh, frame by frame.
  void expectShownAsMadeForTheMove(VFXControll::TemplateRef t);

  World world;
  VFXControll* vfx = nullptr;
  GameObject* hud = nullptr;
};

TEST_F(EffectReuse, AnEndedBurstIsShownAgainWhereTheNextSpawnAsks) {
  GameObject& holder = world.createObject("holder");
  holder.transform().setPosition({10.f, 0.f, 0.f});
  holder.transform().setLocalScale(glm::vec3(2.f));
  struct Case {
    const char* name;
    Transform* (*spawn)(VFXControll&, GameObject&, const glm::vec3&);
    const GameObject* parent;  ///< null: a root
    glm::vec3 position;        ///< world
    glm::vec3 localScale;
  };
  const Case cases[] = {
      {"at a point",
       [](VFXControll& v, GameObject&, const glm::vec3& at) {
         return v.InstantiateParticle(v.VFX_InGame_Block_Break, at, kUpright);
       },
       nullptr, {1.f, 2.f, 3.f}, glm::vec3(1.f)},
      {"under a parent keeping the point",
       [](VFXControll& v, GameObject& h, const glm::vec3& at) {
         return v.InstantiateParticle(v.VFX_InGame_Block_Break, at, kUpright, &h);
       },
       &holder, {1.f, 2.f, 3.f}, glm::vec3(0.5f)},
      {"at a parent's origin",
       [](VFXControll& v, GameObject& h, const glm::vec3&) { return v.InstantiateAndResetParticle(v.VFX_InGame_Block_Break, &h); },
       &holder, {10.f, 0.f, 0.f}, glm::vec3(1.f)},
      {"local to a parent",
       [](VFXControll& v, GameObject& h, const glm::vec3&) {
         return v.InstantiateLocalParticle(v.VFX_InGame_Block_Break, {1.f, 0.f, 0.f}, kUpright, glm::vec3(0.5f), &h);
       },
       &holder, {12.f, 0.f, 0.f}, glm::vec3(0.5f)},
      // After a show at another size: a root again has the template's size.
      {"at a point again",
       [](VFXControll& v, GameObject&, const glm::vec3& at) {
         return v.InstantiateParticle(v.VFX_InGame_Block_Break, at, kUpright);
       },
       nullptr, {1.f, 2.f, 3.f}, glm::vec3(1.f)},
  };
  // The same kind of effect, shown by each helper in turn after the last ended.
  GameObject* first = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* shown = c.spawn(*vfx, holder, c.position);
    ASSERT_NE(shown, nullptr);
    if (!first) first = &shown->gameObject();
    EXPECT_EQ(&shown->gameObject(), first) << "made again instead of shown again";
    world.tick(kFrame);
    EXPECT_TRUE(shown->gameObject().activeInHierarchy());
    EXPECT_GT(liveParticles(shown->gameObject()), 0);
    EXPECT_EQ(shown->parent(), c.parent ? &c.parent->transform() : nullptr);
    EXPECT_NEAR(glm::distance(shown->position(), c.position), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(shown->localScale(), c.localScale), 0.f, 1e-5f);
    playOut();
    EXPECT_FALSE(shown->gameObject().activeSelf()) << "an ended burst still shows";
  }
}

// Widgets drawn in child order: a flight shown again must come over what joined
// the canvas since it was first made, as a new one would.
TEST_F(EffectReuse, AFlightShownAgainIsDrawnOverWhatJoinedTheCanvasSince) {
  Transform* first = vfx->InstantiateAndResetParticle(vfx->VFX_UI_Complete_Objective, hud);
  ASSERT_NE(first, nullptr);
  playOut();
  ASSERT_FALSE(first->gameObject().activeSelf());
  GameObject& label = world.createObject("label");
  label.addComponent<engine::RectTransform>();
  label.setParent(hud, false);
  Transform* again = vfx->InstantiateAndResetParticle(vfx->VFX_UI_Complete_Objective, hud);
  ASSERT_EQ(again, first) << "made again instead of shown again";
  EXPECT_EQ(hud->children().back(), &again->gameObject());
  EXPECT_LT(label.siblingIndex(), again->gameObject().siblingIndex());
}

TEST_F(EffectReuse, TheFirstMovesBreaksAndFlightsAllocateNothingOnceTheSceneIsBuilt) {
  // As many effects of another kind, made and shown again, so the world's own
  // lists of what ticks and what joins have met a move's size.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 64; ++i)
      vfx->InstantiateParticle(vfx->particleOnDestroyBlockByColor.front(), glm::vec3(0.f), kUpright);
    playOut();
  }
  // Then moves' worth of breaks on 24 cells with their goal flights, the first
  // of them included.
  counting_allocator::begin();
  for (int move = 0; move < 3; ++move) {
    for (int i = 0; i < 24; ++i) {
      vfx->InstantiateParticle(vfx->VFX_InGame_Block_Break, glm::vec3(static_cast<float>(i), 0.f, 0.f), kUpright);
      vfx->InstantiateAndResetParticle(vfx->VFX_UI_Complete_Objective, hud);
    }
    playOut();
  }
  EXPECT_EQ(counting_allocator::end(), 0);
}

TEST_F(EffectReuse, AFlightThatOutlivedItsEffectDoesNotMoveItsNextShowing) {
  Transform* flight = vfx->InstantiateParticle(vfx->updateConditionPrefab, glm::vec3(0.f), kUpright);
  ASSERT_NE(flight, nullptr);
  engine::tweens(world).doMove(*flight, glm::vec3(0.f, 100.f, 0.f), 5.f);  // longer than the burst
  playOut();
  ASSERT_FALSE(flight->gameObject().activeSelf());
  Transform* again = vfx->InstantiateParticle(vfx->updateConditionPrefab, {3.f, 0.f, 0.f}, kUpright);
  ASSERT_EQ(again, flight);
  for (int i = 0; i < 10; ++i) world.tick(kFrame);
  EXPECT_EQ(again->position(), glm::vec3(3.f, 0.f, 0.f));
}

TEST_F(EffectReuse, AnEffectGoneWithItsParentIsMadeAfresh) {
  GameObject& holder = world.createObject("holder");
  Transform* shown = vfx->InstantiateParticle(vfx->VFX_InGame_Block_Break, glm::vec3(0.f), kUpright, &holder);
  ASSERT_NE(shown, nullptr);
  playOut();
  world.destroy(&holder);
  engine::Ref<GameObject> next(&vfx->InstantiateParticle(vfx->VFX_InGame_Block_Break, {0.f, 1.f, 0.f}, kUpright)->gameObject());
  world.tick(kFrame);
  ASSERT_NE(next.get(), nullptr);
  EXPECT_GT(liveParticles(*next), 0);
}

TEST_F(EffectReuse, ABurstIsShownAgainInTheFirstThatEndedNeverInOneStillPlaying) {
  auto show = [&](float x) {
    return &vfx->InstantiateParticle(vfx->VFX_InGame_Block_Break, {x, 0.f, 0.f}, kUpright)->gameObject();
  };
  // As many as the level holds ready, so every one shown below is among them.
  std::vector<GameObject*> ready;
  for (int i = 0; i < kBreaksReady; ++i) ready.push_back(show(static_cast<float>(i)));
  playOut();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(show(10.f + static_cast<float>(i)), ready[static_cast<std::size_t>(i)]);

  // One ends early, before the ones shown after it.
  ready[1]->setActive(false);
  EXPECT_EQ(show(20.f), ready[1]);
  EXPECT_EQ(show(21.f), ready[3]);
  // One playing goes with its object: the last one ready takes its place in the line.
  world.destroy(ready[0]);
  EXPECT_EQ(show(30.f), ready.back());
  EXPECT_EQ(show(31.f), ready[4]);
  ready[2]->setActive(false);
  EXPECT_EQ(show(32.f), ready[2]);

  world.tick(kFrame);
  const std::pair<GameObject*, float> playing[] = {{ready[1], 20.f}, {ready[3], 21.f}, {ready.back(), 30.f},
                                                   {ready[4], 31.f}, {ready[2], 32.f}};
  for (const auto& [g, x] : playing) {
    EXPECT_EQ(g->transform().position().x, x);
    EXPECT_GT(liveParticles(*g), 0);
  }
}

// A colour piece's move breaks every block of its colour at once: all the
// breaks come from the ones held ready, and each plays over its life as one
// made for the move would.
TEST_F(EffectReuse, AColourMovesBreaksAllComeReadyAndPlayAsOnesMadeForTheMove) {
  expectShownAsMadeForTheMove(vfx->VFX_InGame_Block_Break);
}

void EffectReuse::expectShownAsMadeForTheMove(VFXControll::TemplateRef t) {
  // The second move shows again the ones the first showed.
  for (int move = 0; move < 2; ++move) {
    SCOPED_TRACE(move);
    const std::size_t objectsBefore = world.objectCount();
    std::vector<GameObject*> shown;
    for (int i = 0; i < kBreaksReady; ++i)
      shown.push_back(
          &vfx->InstantiateParticle(t, {static_cast<float>(i % 8), static_cast<float>(i / 8), 0.f}, kUpright)
               ->gameObject());
    EXPECT_EQ(world.objectCount(), objectsBefore) << "one was made in the move instead of held ready";

    // The last one shown beside one made the old way, at the same point.
    GameObject* held = shown.back();
    GameObject* made = world.instantiate(*t, held->transform().position(), kUpright);
    ASSERT_NE(made, nullptr);
    engine::Ref<GameObject> madeRef(made);
    const auto* heldPs = held->getComponent<engine::ParticleSystem>();
    const auto* madePs = made->getComponent<engine::ParticleSystem>();
    ASSERT_TRUE(heldPs && madePs);
    int frames = 0;
    int mostParticles = 0;
    for (; frames < 90; ++frames) {
      SCOPED_TRACE(frames);
      world.tick(kFrame);
      if (!madeRef.get()) {
        EXPECT_FALSE(held->activeSelf()) << "the held one outlived the one made for the move";
        break;
      }
      ASSERT_TRUE(held->activeSelf()) << "the held one ended before the one made for the move";
      EXPECT_EQ(held->transform().position(), made->transform().position());
      const auto a = heldPs->particles();
      const auto b = madePs->particles();
      ASSERT_EQ(a.size(), b.size());
      mostParticles = std::max(mostParticles, static_cast<int>(a.size()));
      for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].position, b[k].position);
        EXPECT_EQ(a[k].velocity, b[k].velocity);
        EXPECT_EQ(a[k].startSize, b[k].startSize);
        EXPECT_EQ(a[k].startColor, b[k].startColor);
        EXPECT_EQ(a[k].age, b[k].age);
        EXPECT_EQ(a[k].lifetime, b[k].lifetime);
        EXPECT_EQ(a[k].random, b[k].random);
      }
      ASSERT_EQ(held->childCount(), made->childCount());
      for (std::size_t c = 0; c < held->childCount(); ++c) {
        const GameObject& hc = *held->children()[c];
        const GameObject& mc = *made->children()[c];
        EXPECT_EQ(hc.activeInHierarchy(), mc.activeInHierarchy());
        EXPECT_EQ(hc.transform().position(), mc.transform().position());
        EXPECT_EQ(hc.transform().lossyScale(), mc.transform().lossyScale());
        const auto* hs = hc.getComponent<engine::SpriteRenderer>();
        const auto* ms = mc.getComponent<engine::SpriteRenderer>();
        ASSERT_EQ(hs != nullptr, ms != nullptr);
        if (hs) {
          EXPECT_EQ(hs->sprite, ms->sprite);
          EXPECT_EQ(hs->color, ms->color);
        }
      }
    }
    EXPECT_GT(mostParticles, 0);
    EXPECT_GT(frames, 5);
    EXPECT_FALSE(madeRef.get()) << "the one made for the move never ended";
    for (const GameObject* g : shown) EXPECT_FALSE(g->activeSelf()) << "one shown in the move still shows";
  }
}

// Shows a break as its object is taken down, while what the object holds is
// marked to go but not yet freed.
class BreaksAsItGoes final : public engine::Component {
 public:
  VFXControll* vfx = nullptr;
  GameObject** shown = nullptr;
  void onDestroy() override {
    *shown = &vfx->InstantiateParticle(vfx->VFX_InGame_Block_Break, {50.f, 0.f, 0.f}, kUpright)->gameObject();
  }
};

TEST_F(EffectReuse, ABurstShownAsItsHolderGoesIsNeverOneGoingWithIt) {
  auto show = [&](float x, GameObject* parent = nullptr) {
    return &vfx->InstantiateParticle(vfx->VFX_InGame_Block_Break, {x, 0.f, 0.f}, kUpright, parent)->gameObject();
  };
  std::vector<GameObject*> ready;
  for (int i = 0; i < kBreaksReady; ++i) ready.push_back(show(static_cast<float>(i)));
  playOut();
  GameObject& holder = world.createObject("holder");
  GameObject* shownAsItWent = nullptr;
  auto& goes = holder.addComponent<BreaksAsItGoes>();
  goes.vfx = vfx;
  goes.shown = &shownAsItWent;
  world.tick(kFrame);
  ASSERT_EQ(show(0.f, &holder), ready[0]);
  ASSERT_EQ(show(1.f), ready[1]);
  ASSERT_EQ(show(2.f), ready[2]);

  // The one on the holder goes with it: the last one ready takes its place in
  // the line and is the one shown; the line goes on after the two still playing.
  world.destroy(&holder);
  EXPECT_EQ(shownAsItWent, ready.back());
  EXPECT_EQ(show(3.f), ready[3]);
  world.tick(kFrame);
  EXPECT_EQ(ready.back()->transform().position().x, 50.f);
  EXPECT_GT(liveParticles(*ready.back()), 0);
  EXPECT_GT(liveParticles(*ready[3]), 0);
}

// A template carrying more than particles and pictures may hold state of its
// own, so its instances still go when done.
class Mover final : public engine::Component {};

TEST_F(EffectReuse, AnEffectWithABehaviourOfItsOwnStillGoesWhenDone) {
  world.registerTemplate("fx/withBehaviour", [](GameObject& root) {
    auto& ps = root.addComponent<engine::ParticleSystem>();
    ps.main.looping = false;
    ps.main.duration = 0.1f;
    ps.main.startLifetime = 0.1f;
    ps.main.stopAction = engine::StopAction::Destroy;
    ps.emission.bursts = {engine::ParticleBurst{0.f, 4, 1, 0.01f}};
    root.addComponent<Mover>();
  });
  const engine::Template* t = world.loadTemplate("fx/withBehaviour");
  engine::Ref<GameObject> shown(&vfx->InstantiateParticle(t, glm::vec3(0.f), kUpright)->gameObject());
  playOut();
  EXPECT_EQ(shown.get(), nullptr);
  Transform* next = vfx->InstantiateParticle(t, glm::vec3(0.f), kUpright);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->gameObject().getComponent<Mover>(), nullptr);
}

}  // namespace
