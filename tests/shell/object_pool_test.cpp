// The object pool hands out inactive copies in index order, never grows, and
// takes a copy back when it is deactivated.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/world.h"
#include "shell/object_pooler.h"

namespace {

// Fills pools from two registered templates, one with this component and one without, and follows
// which copies are handed out. A copy's active flag alone decides whether it is free, so tests
// return copies by deactivating them. The last test needs no pool and checks the get-or-add helper
// on a plain object.
struct Marker : engine::Component {};

class ObjectPoolTest : public ::testing::Test {
 protected:
  ObjectPoolTest() {
    world.registerTemplate("Pool/WithMarker", [](engine::GameObject& g) { g.addComponent<Marker>(); });
    world.registerTemplate("Pool/Plain", [](engine::GameObject&) {});
  }
  // Template and amount are set before the tick, because the copies exist only after it.
  ObjectPooler& pool(const char* path, int amount) {
    ObjectPooler& p = world.createObject("Pool").addComponent<ObjectPooler>();
    p.prefab = world.loadTemplate(path);
    p.amount = amount;
    world.tick(0.016f);
    return p;
  }
  engine::World world;
};

TEST_F(ObjectPoolTest, RunsDryThenHandsOutADeactivatedCopyAgain) {
  ObjectPooler& p = pool("Pool/WithMarker", 3);
  ASSERT_EQ(p.prefabPool.size(), 3u);
  for (auto& copy : p.prefabPool) {
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->parent(), &p.gameObject());
  }
  engine::GameObject* taken[3];
  for (auto*& t : taken) t = p.GetObject(true);
  EXPECT_EQ(taken[0], p.prefabPool[0].get());
  EXPECT_EQ(taken[2], p.prefabPool[2].get());
  engine::LogCapture log;
  EXPECT_EQ(p.GetObject(true), nullptr);
  EXPECT_TRUE(log.contains("Not enough objects in pool"));
  // With all three copies out, freeing the middle one makes the next request skip index 0, still
  // active, and return index 1.
  taken[1]->setActive(false);
  EXPECT_EQ(p.GetObject(true), taken[1]);
}

// A copy handed out inactive still counts as free, so a caller must activate it before asking for
// another.
TEST_F(ObjectPoolTest, AnInactiveHandOutIsHandedOutAgain) {
  ObjectPooler& p = pool("Pool/WithMarker", 2);
  engine::GameObject* first = p.GetObject(false);
  EXPECT_EQ(p.GetObject(false), first);
}

TEST_F(ObjectPoolTest, TypedRequestsFindTheComponentOrSayWhy) {
  ObjectPooler& withMarker = pool("Pool/WithMarker", 1);
  Marker* m = withMarker.GetObject<Marker>(true);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->gameObject().activeSelf());

  ObjectPooler& plain = pool("Pool/Plain", 1);
  engine::LogCapture log;
  EXPECT_EQ(plain.GetObject<Marker>(true), nullptr);
  EXPECT_TRUE(log.contains("This pooler does not contain objects of type"));
}

TEST_F(ObjectPoolTest, NoCopiesBelowOne) {
  EXPECT_TRUE(pool("Pool/WithMarker", 0).prefabPool.empty());
  // A negative amount must give an empty pool like zero, not turn into a huge unsigned count.
  EXPECT_TRUE(pool("Pool/WithMarker", -4).prefabPool.empty());
}

TEST(ComponentAccessTest, GetOrAddAddsOnlyWhenMissing) {
  engine::World world;
  engine::GameObject& g = world.createObject("Prop");
  Marker& host = g.addComponent<Marker>();
  struct Extra : engine::Component {};
  Extra& added = ComponentAccessExtensions::GetOrAddComponent<Extra>(host);
  // The same address and a count of one show that the second call found the first call's
  // component.
  EXPECT_EQ(&ComponentAccessExtensions::GetOrAddComponent<Extra>(host), &added);
  EXPECT_EQ(g.getComponents<Extra>().size(), 1u);
  EXPECT_EQ(&ComponentAccessExtensions::GetOrAddComponent<Marker>(host), &host);
}

}  // namespace
