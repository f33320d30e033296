// The attention animations on a bare world stepped by hand: the button's
// pulse and its stop, the pointer's bounce and its rest place, the paw trail's
// waits and fades, and the hint spawner's timing and bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/world.h"
#include "home/home_fixture.h"
#include "shell/play_game_view.h"
#include "tutorial/attention.h"

namespace {

constexpr float kStep = 1.f / 60.f;

struct Bare {
  engine::World world;
  void run(float seconds) {
    for (float t = 0.f; t < seconds - 1e-4f; t += kStep) world.tick(kStep);
  }
};

TEST(ButtonBeats, PulsesEveryTwoSecondsFromTwoPointOneAndStopsAtRest) {
  Bare b;
  engine::GameObject& g = b.world.createObject("Play");
  ButtonBeats& beat = g.addComponent<ButtonBeats>();
  b.run(2.05f);
  EXPECT_TRUE(beat.beatOn);
  EXPECT_EQ(g.transform().localScale(), glm::vec3(1.f));  // the first pulse waits 1.1 s + 1 s
  b.run(0.2f);
  EXPECT_NE(g.transform().localScale().x, 1.f);
  g.setActive(false);
  EXPECT_FALSE(beat.beatOn);
  EXPECT_EQ(g.transform().localScale(), glm::vec3(1.f));
  b.run(3.f);
  EXPECT_EQ(g.transform().localScale(), glm::vec3(1.f));
}

TEST(PointerBeat, BouncesOnItsAxisAndRestsWhereItStartedWhenHidden) {
  for (const auto orientation : {PointerBeat::Orientation::horizontal, PointerBeat::Orientation::vertical}) {
    Bare b;
    engine::GameObject& g = b.world.createObject("Pointer");
    g.transform().setLocalPosition({10.f, 20.f, 0.f});
    PointerBeat& p = g.addComponent<PointerBeat>();
    p.moveOrientation = orientation;
    b.run(0.4f + 0.3f + 0.1f);  // the wait, the lead-in, then two thirds of the way out
    const glm::vec3 mid = g.transform().localPosition();
    if (orientation == PointerBeat::Orientation::vertical) {
      EXPECT_EQ(mid.x, 10.f);
      EXPECT_LT(mid.y, 20.f);
    } else {
      EXPECT_LT(mid.x, 10.f);
      EXPECT_EQ(mid.y, 20.f);
    }
    g.setActive(false);
    EXPECT_EQ(g.transform().localPosition(), glm::vec3(10.f, 20.f, 0.f));
    g.setActive(true);
    b.run(2.f);
    g.setActive(false);
    EXPECT_EQ(g.transform().localPosition(), glm::vec3(10.f, 20.f, 0.f));
  }
}

TEST(HintBehaviour, PawsFadeInAfterGrowingWaitsScaledByTheirPlace) {
  Bare b;
  engine::GameObject& trail = b.world.createObject("Trail");
  std::vector<engine::SpriteRenderer*> paws;
  for (int i = 0; i < 4; ++i) {
    engine::SpriteRenderer& s = b.world.createObject("Paw", &trail).addComponent<engine::SpriteRenderer>();
    s.color.a = 0.f;
    paws.push_back(&s);
  }
  HintBehaviour& h = trail.addComponent<HintBehaviour>();
  h.delayBetweenPawsRange = {0.2f, 1.f};
  h.pawDuration = 0.1f;
  h.alphaOverTime = engine::AnimationCurve::linear(0.f, 1.f, 1.f, 1.f);
  h.alphaIntensity = engine::AnimationCurve::linear(0.f, 0.5f, 1.f, 1.f);
  // Waits of 0.2, 0.4, 0.6 and 0.8 s: the paws start at 0.2, 0.6, 1.2 and 2 s.
  const float starts[] = {0.2f, 0.6f, 1.2f, 2.f};
  float now = 0.f;
  for (int i = 0; i < 4; ++i) {
    b.run(starts[i] - now - 0.05f);
    now = starts[i] - 0.05f;
    EXPECT_EQ(paws[static_cast<std::size_t>(i)]->color.a, 0.f) << "paw " << i << " too early";
    b.run(0.2f);
    now += 0.2f;
    EXPECT_NEAR(paws[static_cast<std::size_t>(i)]->color.a, 0.5f + 0.125f * static_cast<float>(i), 1e-3f) << "paw " << i;
  }
}

TEST(HintController, SpawnsAtItsTimesAndKeepsABoundedNumber) {
  Bare b;
  b.world.registerTemplate("Hint", [](engine::GameObject&) {});
  engine::GameObject& spot = b.world.createObject("Spot");
  HintController& c = spot.addComponent<HintController>();
  c._HintPrefab = b.world.loadTemplate("Hint");
  c._SecondsToFirstSpawn = 2.f;
  c._SecondsToRespawn = 5.f;
  c.maxHints = 2;
  b.run(1.9f);
  EXPECT_EQ(c.liveHints(), 0);
  b.run(0.2f);
  ASSERT_EQ(c.liveHints(), 1);
  const engine::GameObject* first = spot.children().front();
  EXPECT_EQ(first->transform().localPosition(), glm::vec3(0.f, -0.15f, -0.1f));
  b.run(5.f);  // 7 s
  EXPECT_EQ(c.liveHints(), 2);
  b.run(60.f);
  EXPECT_EQ(c.liveHints(), 2);
  EXPECT_LE(spot.children().size(), 2u);
}

// The 3D hand of a level tutorial is hidden at the end of each step and shown
// for the next: its paw trails start again each time it shows.
TEST(HintController, AHandShownAgainLaysNewTrailsThatFadeIn) {
  Bare b;
  b.world.registerTemplate("Trail", [](engine::GameObject& root) {
    for (int i = 0; i < 4; ++i) {
      engine::SpriteRenderer& s = root.world().createObject("Paw", &root).addComponent<engine::SpriteRenderer>();
      s.color.a = 0.f;
    }
    HintBehaviour& trail = root.addComponent<HintBehaviour>();
    trail.pawDuration = 0.6f;
    trail.loopDuration = 1.f;
  });
  engine::GameObject& hand = b.world.createObject("Hand3d");
  HintController& c = hand.addComponent<HintController>();
  c._HintPrefab = b.world.loadTemplate("Trail");
  c._SecondsToFirstSpawn = 1.f;
  c._SecondsToRespawn = 4.f;
  b.run(1.1f);
  ASSERT_EQ(c.liveHints(), 1);
  engine::GameObject* first = hand.children().front();
  hand.setActive(false);  // the step ends
  b.run(1.f);
  hand.setActive(true);  // the next step shows the hand again
  // The first trail runs again from its first paw.
  auto firstPaw = [&] { return first->children().front()->getComponent<engine::SpriteRenderer>()->color.a; };
  b.run(0.1f);
  const float lit = firstPaw();
  b.run(0.4f);
  EXPECT_NE(firstPaw(), lit) << "the paws fade again";
  // And new trails are laid: the first 1 s after the hand shows, the next 4 s later.
  b.run(0.6f);
  EXPECT_EQ(c.liveHints(), 2);
  EXPECT_NE(hand.children().back(), first);
  b.run(4.f);
  EXPECT_EQ(c.liveHints(), 2) << "still bounded";
  // The oldest trail made room: two trails remain, the newest laid 0.1 s ago, before its first paw.
  EXPECT_EQ(hand.children().size(), 2u);
  for (const engine::GameObject* paw : hand.children().back()->children())
    EXPECT_EQ(paw->getComponent<engine::SpriteRenderer>()->color.a, 0.f) << "the newest trail starts unlit";
}

}  // namespace

namespace {

// The home's level-start window switches its Play button's pulse through the
// window, as the booster slots and the shop do.
TEST(ButtonBeats, TheLevelStartWindowsPlayButtonPulsesAndTheWindowSwitchesIt) {
  home_test::HomeWorld home;
  PlayGameView* view = home.find<PlayGameView>();
  ASSERT_TRUE(view && view->playNow);
  ButtonBeats* beat = view->playNow->getComponent<ButtonBeats>();
  ASSERT_NE(beat, nullptr);
  view->disableBeat();
  EXPECT_FALSE(beat->enabled());
  EXPECT_FALSE(beat->beatOn);
  view->enableBeat();
  EXPECT_TRUE(beat->enabled());
}

}  // namespace
