// A tutorial hand lays a paw trail every few seconds and keeps the last two:
// the trail laid again in place of the oldest must look and fade as a new one.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "counting_allocator.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/render.h"
#include "engine/world.h"
#include "tutorial/attention.h"

namespace {

constexpr float kStep = 1.f / 60.f;

/// The level's 3D hand: a pointer and a hint controller laying four-paw trails.
struct Hand {
  engine::World world;
  engine::GameObject* hand = nullptr;
  HintController* hints = nullptr;

  explicit Hand(bool animatedPaws = false) {
    world.registerTemplate("PawTrail", [animatedPaws](engine::GameObject& root) {
      for (int i = 0; i < 4; ++i) {
        engine::GameObject& paw = root.world().createObject("Paw" + std::to_string(i), &root);
        paw.transform().setLocalPosition({0.f, 0.f, 0.05f * static_cast<float>(i)});
        paw.transform().setLocalScale(glm::vec3(0.03f));
        engine::SpriteRenderer& s = paw.addComponent<engine::SpriteRenderer>();
        s.sprite = "GUI/Paw";
        s.color = {1.f, 0.9f, 0.8f, 0.f};
        if (animatedPaws) paw.addComponent<engine::Animator>();
      }
      HintBehaviour& trail = root.addComponent<HintBehaviour>();
      trail.pawDuration = 0.6f;
      trail.loopDuration = 1.f;
    });
    hand = &world.createObject("Hand3d");
    world.createObject("Pointer", hand);
    hints = &hand->addComponent<HintController>();
    hints->_HintPrefab = world.loadTemplate("PawTrail");
    hints->_SecondsToFirstSpawn = 1.f;
    hints->_SecondsToRespawn = 4.f;
  }
  engine::GameObject* newest() const { return hand->children().back(); }
  void run(float seconds) {
    for (float t = 0.f; t < seconds - 1e-4f; t += kStep) world.tick(kStep);
  }
};

struct Look {
  std::array<engine::Color, 4> paws;
  glm::vec3 position, scale;
  glm::quat rotation;
  bool shown;
  bool operator==(const Look&) const = default;
};

/// The trails shown in a frame, in the hand's order.
struct Shown {
  std::array<Look, 3> trails{};
  std::size_t n = 0;
  bool operator==(const Shown&) const = default;
};

Look look(const engine::GameObject& trail) {
  Look l{};
  for (std::size_t i = 0; i < 4; ++i) l.paws[i] = trail.children()[i]->getComponent<engine::SpriteRenderer>()->color;
  l.position = trail.transform().localPosition();
  l.scale = trail.transform().localScale();
  l.rotation = trail.transform().localRotation();
  l.shown = trail.activeInHierarchy();
  return l;
}

TEST(PawTrail, LaidAgainItLooksAndFadesFrameByFrameAsTheFirstDid) {
  Hand h;
  std::vector<std::vector<Look>> lays;  // each lay's looks from its first frame to the next lay
  const engine::GameObject* last = h.newest();
  for (int frame = 0; frame < 60 * 26; ++frame) {
    h.run(kStep);
    if (h.newest() != last) {
      last = h.newest();
      lays.emplace_back();
      ASSERT_EQ(h.hand->children().size(), std::min<std::size_t>(lays.size(), 2) + 1) << "lay " << lays.size();
    }
    if (!lays.empty()) lays.back().push_back(look(*h.newest()));
  }
  ASSERT_GE(lays.size(), 6u);
  // The trail lights every paw before the next lay; the first frames hold them unlit.
  ASSERT_GE(lays[0].size(), 200u);
  EXPECT_EQ(lays[0][0].paws[0].a, 0.f);
  EXPECT_GT(lays[0][150].paws[3].a, 0.f);
  for (std::size_t k = 1; k < lays.size() - 1; ++k) {
    ASSERT_GE(lays[k].size(), 200u) << "lay " << k;
    for (std::size_t f = 0; f < 200; ++f) ASSERT_EQ(lays[k][f], lays[0][f]) << "lay " << k << " frame " << f;
  }
}

// A tap can hide the hand in the very frame a trail is laid: shown again, the trail
// laid again lights its paws in the same frames as a new copy hidden that way.
TEST(PawTrail, HiddenAsItIsLaidAgainItLightsAsANewOneOnShow) {
  const auto hiddenAtLay = [](std::size_t lay) {
    Hand h;
    const engine::GameObject* last = h.newest();
    for (std::size_t lays = 0; lays < lay;) {
      h.run(kStep);
      if (h.newest() != last) {
        last = h.newest();
        ++lays;
      }
    }
    engine::GameObject* trail = h.newest();
    h.hand->setActive(false);
    h.run(10 * kStep);
    h.hand->setActive(true);
    std::vector<Look> looks;
    for (int f = 0; f < 55; ++f) {
      h.run(kStep);
      looks.push_back(look(*trail));
    }
    return looks;
  };
  const std::vector<Look> fresh = hiddenAtLay(1), again = hiddenAtLay(3);
  ASSERT_GT(fresh.back().paws[0].a, 0.f) << "the trail lit its first paw";
  for (std::size_t f = 0; f < fresh.size(); ++f) ASSERT_EQ(again[f], fresh[f]) << "frame " << f;
}

// The first trail laid again fills the routine pool once; the later ones make nothing.
TEST(PawTrail, TrailsLaidAgainMakeNoHeapBlock) {
  Hand h;
  h.run(1.f + 4.f * 2 + 0.5f);  // two trails laid and one laid again
  counting_allocator::begin();
  h.run(16.f);  // four more
  EXPECT_EQ(counting_allocator::end(), 0);
  EXPECT_EQ(h.hints->liveHints(), 2);
  EXPECT_EQ(h.hand->children().size(), 3u);
}

// A hand whose copies were made while it was hidden (as a lesson's level does in
// its first frame) shows, lights and lays them frame by frame as a hand that
// makes each copy when it lays it, and its first lays make no heap block.
TEST(PawTrail, CopiesMadeWhileHiddenLayAndLightFrameByFrameAsNewOnes) {
  const auto run = [](bool prepared, long long* blocks) {
    Hand h;
    h.hand->setActive(false);
    {
      // A level's world has run routines and trails before: its own lists have grown.
      engine::GameObject& other = h.world.createObject("OtherHand");
      HintController& paws = other.addComponent<HintController>();
      paws._HintPrefab = h.hints->_HintPrefab;
      paws._SecondsToRespawn = 1.f;
      h.run(4.f);
      h.world.destroy(&other);
    }
    if (prepared) h.hints->prepare();
    h.run(kStep);
    h.hand->setActive(true);
    std::vector<Shown> frames(60 * 8);
    if (blocks) counting_allocator::begin();
    for (Shown& shown : frames) {
      h.run(kStep);
      for (engine::GameObject* child : h.hand->children())
        if (child->activeSelf() && child->getComponent<HintBehaviour>() && shown.n < shown.trails.size())
          shown.trails[shown.n++] = look(*child);
    }
    if (blocks) *blocks = counting_allocator::end();
    return frames;
  };
  long long blocks = -1;
  const auto fresh = run(false, nullptr), ready = run(true, &blocks);
  ASSERT_EQ(fresh.back().n, 2u) << "two trails laid";
  for (std::size_t f = 0; f < fresh.size(); ++f) ASSERT_EQ(ready[f], fresh[f]) << "frame " << f;
  EXPECT_EQ(blocks, 0);
}

// A paw with an animator holds state a reset could miss: its trail goes and a new one is made.
TEST(PawTrail, AnAnimatedTrailIsMadeAfresh) {
  Hand h(true);
  h.run(1.1f);
  const engine::Ref<engine::GameObject> first(h.newest());
  h.run(8.f);  // two more lays
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(h.hints->liveHints(), 2);
}

}  // namespace
