/*
 * Checks how InstancePool hands out, takes back and reuses instances of a template. The fixture
 * registers one template in its own World, and tests pass instances between take and give. They
 * compare pointers to tell a reused instance from a new one. Hooks writes its enable and disable
 * calls to a log owned by the fixture, which shows whether reuse really woke an object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/instance_pool.h"

using namespace engine;

namespace {

struct Hooks : Component {
  // Set after addComponent returns, so a callback that runs before then finds null and records
  // nothing.
  std::vector<std::string>* log = nullptr;
  void onEnable() override {
    if (log) log->push_back("enable");
  }
  void onDisable() override {
    if (log) log->push_back("disable");
  }
};

// A template whose root has a pose of its own and a component that reports.
struct Pool : ::testing::Test {
  std::vector<std::string> hooks;  // outlives the world, whose teardown still reports
  World w;
  const Template* mark = nullptr;
  const glm::vec3 kOwnPosition{1.f, 2.f, 3.f};
  const glm::vec3 kOwnScale{2.f, 2.f, 2.f};

  void SetUp() override {
    w.registerTemplate("Test/Mark", [this](GameObject& root) {
      root.transform().setLocalPosition(kOwnPosition);
      root.transform().setLocalScale(kOwnScale);
      root.addComponent<Hooks>().log = &hooks;
    });
    mark = w.loadTemplate("Test/Mark");
  }
};

}  // namespace

TEST_F(Pool, AGivenBackInstanceIsWokenAgainWithTheTemplatesPose) {
  InstancePool pool;
  GameObject* a = pool.take(w, *mark);
  GameObject* b = pool.take(w, *mark);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // A parent, a moved position and a changed scale make the instance differ from its template, so
  // the next take has something to restore.
  auto& parent = w.createObject("block");
  a->setParent(&parent, false);
  a->transform().setLocalPosition({9.f, 9.f, 9.f});
  a->transform().setLocalScale({5.f, 5.f, 5.f});
  pool.give(*a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool.restingCount(), 1u);

  // Drops the entries from the earlier takes and the give, leaving just the wake to compare.
  hooks.clear();
  EXPECT_EQ(pool.take(w, *mark), a);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(hooks, std::vector<std::string>{"enable"});
  EXPECT_EQ(a->transform().localPosition(), kOwnPosition);
  EXPECT_EQ(a->transform().localScale(), kOwnScale);

  // A pose asked for is the local pose; the scale stays the template's.
  pool.give(*a);
  const glm::quat turn = eulerToQuat({0.f, 90.f, 0.f});
  EXPECT_EQ(pool.take(w, *mark, {4.f, 5.f, 6.f}, turn), a);
  EXPECT_EQ(a->transform().localPosition(), glm::vec3(4.f, 5.f, 6.f));
  EXPECT_NEAR(glm::dot(a->transform().localRotation(), turn), 1.f, 1e-6f);
  EXPECT_EQ(a->transform().localScale(), kOwnScale);
  // Here a is still out and nothing rests, so the pool has to build another instance with the same
  // requested pose.
  GameObject* fresh = pool.take(w, *mark, {4.f, 5.f, 6.f}, turn);
  EXPECT_NE(fresh, a);
  EXPECT_EQ(fresh->transform().position(), glm::vec3(4.f, 5.f, 6.f));
  EXPECT_EQ(fresh->transform().localScale(), kOwnScale);
}

TEST_F(Pool, AnInstanceThatWentWithItsParentDropsOut) {
  InstancePool pool;
  GameObject* a = pool.take(w, *mark);
  auto& parent = w.createObject("block");
  a->setParent(&parent, false);
  pool.give(*a);
  // The Ref turns false once its object is gone, proving that a died with its parent while resting
  // in the pool.
  Ref<GameObject> gone(a);
  w.destroy(&parent);
  ASSERT_FALSE(gone);
  GameObject* b = pool.take(w, *mark);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_EQ(pool.restingCount(), 0u);
}

TEST_F(Pool, WithALimitTheOldestOutIsRestartedAndAGivenOneIsNeverOutTwice) {
  InstancePool pool(2);
  const glm::quat still(1.f, 0.f, 0.f, 0.f);
  // With a limit of 2, takes 1 and 2 create a and b. Take 3 restarts a, which makes b the oldest;
  // take 4 restarts b and take 5 restarts a again.
  auto at = [&](float x) { return pool.take(w, *mark, {x, 0.f, 0.f}, still); };
  GameObject* a = at(1.f);
  GameObject* b = at(2.f);
  hooks.clear();
  EXPECT_EQ(at(3.f), a);
  // A restart switches the instance off and on, so its component sees both calls in that order.
  EXPECT_EQ(hooks, (std::vector<std::string>{"disable", "enable"}));
  EXPECT_EQ(a->transform().position(), glm::vec3(3.f, 0.f, 0.f));
  EXPECT_EQ(at(4.f), b);
  EXPECT_EQ(at(5.f), a);

  // One given back comes out once; the next take restarts the oldest still out.
  pool.give(*b);
  EXPECT_EQ(at(6.f), b);
  EXPECT_EQ(at(7.f), a);
  EXPECT_TRUE(b->activeSelf());

  // The slot of one destroyed while out goes to a new instance.
  w.destroy(b);
  GameObject* c = at(8.f);
  EXPECT_NE(c, a);
  EXPECT_EQ(at(9.f), a);
  EXPECT_EQ(at(10.f), c);
}

TEST_F(Pool, AskedForAnotherTemplateItMakesThatOne) {
  w.registerTemplate("Test/Other", [](GameObject& root) { root.setName("Other"); });
  const Template* other = w.loadTemplate("Test/Other");
  InstancePool pool;
  pool.prepare(w, *mark, 2);
  EXPECT_EQ(pool.restingCount(), 2u);
  GameObject* g = pool.take(w, *other);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name(), "Other");
  // Two Test/Mark instances are resting, but neither may serve this request. Having no Hooks shows
  // that g was built from the other template.
  EXPECT_EQ(g->getComponent<Hooks>(), nullptr);
  pool.give(*g);
  EXPECT_EQ(pool.take(w, *other), g);
}
