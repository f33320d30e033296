#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

// Records every hook it gets into a shared journal.
struct Journal {
  std::vector<std::string> lines;
  bool has(const std::string& s) const { return std::find(lines.begin(), lines.end(), s) != lines.end(); }
  int index(const std::string& s) const {
    auto it = std::find(lines.begin(), lines.end(), s);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  }
};

struct Recorder : Component {
  Journal* j;
  std::string id;
  Recorder(Journal& journal, std::string name) : j(&journal), id(std::move(name)) {}
  void awake() override { j->lines.push_back(id + ".awake"); }
  void onEnable() override { j->lines.push_back(id + ".enable"); }
  void start() override { j->lines.push_back(id + ".start"); }
  void update() override { j->lines.push_back(id + ".update"); }
  void lateUpdate() override { j->lines.push_back(id + ".late"); }
  void onDisable() override { j->lines.push_back(id + ".disable"); }
  void onDestroy() override { j->lines.push_back(id + ".destroy"); }
};

// Adds a second component to another object while it is being updated.
struct Spawner : Component {
  Journal* j;
  explicit Spawner(Journal& journal) : j(&journal) {}
  void update() override {
    if (world().frameCount() == 1) world().createObject("late").addComponent<Recorder>(*j, "late");
  }
};

}  // namespace

TEST(Lifecycle, SceneComponentsAreAllCreatedBeforeAnyFirstFrame) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  w.scenes().registerScene("S", [&](World& world, Scene&) {
    world.createObject("a").addComponent<Recorder>(j, "a");
    world.createObject("b").addComponent<Recorder>(j, "b");
  });
  w.scenes().loadScene("S");
  // Created while building, awakened only after the builder returned.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));
  w.tick(0.016f);
  EXPECT_LT(j.index("b.enable"), j.index("a.start"));
  EXPECT_LT(j.index("b.start"), j.index("a.update"));
  EXPECT_LT(j.index("a.update"), j.index("a.late"));
}

TEST(Lifecycle, ComponentAddedDuringAFrameStartsOnTheNext) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  w.createObject("spawner").addComponent<Spawner>(j);
  w.tick(0.016f);
  EXPECT_TRUE(j.has("late.awake"));
  EXPECT_FALSE(j.has("late.start"));
  EXPECT_FALSE(j.has("late.update"));
  w.tick(0.016f);
  EXPECT_TRUE(j.has("late.start"));
  EXPECT_TRUE(j.has("late.update"));
}

TEST(Lifecycle, DeactivationDisablesAndReactivationEnablesWithoutSecondStart) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  auto& parent = w.createObject("p");
  auto& child = w.createObject("c", &parent);
  child.addComponent<Recorder>(j, "c");
  w.tick(0.016f);
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_TRUE(j.has("c.disable"));
  j.lines.clear();
  w.tick(0.016f);
  EXPECT_FALSE(j.has("c.update"));
  parent.setActive(true);
  w.tick(0.016f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"c.enable", "c.update", "c.late"}));
}

TEST(Lifecycle, ObjectCreatedInactiveAwakensWhenFirstActivated) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  auto& g = w.createObject("g");
  g.setActive(false);
  g.addComponent<Recorder>(j, "g");
  EXPECT_TRUE(j.lines.empty());
  g.setActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"g.awake", "g.enable"}));
}

TEST(Lifecycle, DestroyDuringFrameHappensAtItsEnd) {
  Journal j;  // outlives the world, whose teardown still reports
  World w;
  auto& g = w.createObject("g");
  g.addComponent<Recorder>(j, "g");
  Ref<GameObject> ref(g);
  struct Killer : Component {
    Ref<GameObject> victim;
    void update() override { world().destroy(victim.get()); }
  };
  w.createObject("k").addComponent<Killer>().victim = ref;
  w.tick(0.016f);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(j.has("g.late"));  // still ran its late update that frame
  EXPECT_TRUE(j.has("g.destroy"));
  EXPECT_LT(j.index("g.disable"), j.index("g.destroy"));
}

TEST(Lifecycle, DelayedDestroyWaitsGameTime) {
  World w;
  auto& g = w.createObject("g");
  Ref<GameObject> ref(g);
  w.destroy(&g, 0.5f);
  for (int i = 0; i < 4; ++i) w.tick(0.1f);
  EXPECT_TRUE(ref);
  w.tick(0.1f);
  w.tick(0.1f);
  EXPECT_FALSE(ref);
}

TEST(WeakRefs, ReadAbsentAfterDestroyAndUnloadAndNeverAliasANewObject) {
  World w;
  auto& a = w.createObject("a");
  Ref<GameObject> ra(a);
  struct C : Component {};
  Ref<C> rc(a.addComponent<C>());
  w.destroyImmediate(&a);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc);
  // The slot is reused by the next object; the old reference must not see it.
  auto& b = w.createObject("b");
  EXPECT_FALSE(ra);
  EXPECT_EQ(Ref<GameObject>(b).get(), &b);

  w.scenes().registerScene("Level", [](World& world, Scene&) { world.createObject("TowerControll"); });
  w.scenes().registerScene("Home", [](World& world, Scene&) { world.createObject("UIController"); });
  w.scenes().loadScene("Level");
  Ref<GameObject> tower(w.find("TowerControll"));
  ASSERT_TRUE(tower);
  w.scenes().loadScene("Home");
  EXPECT_FALSE(tower);
  EXPECT_NE(w.find("UIController"), nullptr);
}

// A whole scene's objects going at once, some of them kept, and a new scene
// built on their slots: each reference reads its own object or nothing.
TEST(WeakRefs, AfterASceneGoesEveryReferenceReadsItsOwnObjectOrNothing) {
  World w;
  constexpr int kObjects = 5000;
  std::vector<GameObject*> old;
  std::vector<Ref<GameObject>> oldRefs;
  for (int i = 0; i < kObjects; ++i) {
    old.push_back(&w.createObject("old"));
    oldRefs.emplace_back(*old.back());
  }
  // Every third object stays: the freed slots are scattered among the kept ones.
  for (int i = kObjects - 1; i >= 0; --i)
    if (i % 3 != 0) w.destroyImmediate(old[static_cast<std::size_t>(i)]);
  std::vector<GameObject*> made;
  std::vector<Ref<GameObject>> madeRefs;
  for (int i = 0; i < kObjects; ++i) {
    made.push_back(&w.createObject("new"));
    madeRefs.emplace_back(*made.back());
  }
  for (int i = 0; i < kObjects; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (i % 3 == 0)
      EXPECT_EQ(oldRefs[at].get(), old[at]) << "kept object " << i;
    else
      EXPECT_FALSE(oldRefs[at]) << "gone object " << i;
    EXPECT_EQ(madeRefs[at].get(), made[at]) << "new object " << i;
  }
}

// A drawing cache holds while the versions stand: each change it depends on
// moves the hierarchy's version, and (de)activation moves the activity's alone.
TEST(Hierarchy, EachChangeADrawingCacheDependsOnMovesItsVersion) {
  World w;
  GameObject& parent = w.createObject("parent");
  GameObject& child = w.createObject("child");
  struct C : Component {};
  struct Change {
    const char* what;
    std::function<void()> make;
    bool hierarchy;
    bool activity;
    bool parentStamp;  // the parent's subtree changed
  };
  const Change changes[] = {
      {"made", [&] { w.createObject("made"); }, true, false, false},
      {"renamed", [&] { child.setName("renamed"); }, true, false, false},
      {"moved under another", [&] { child.setParent(&parent); }, true, false, true},
      {"given a component", [&] { child.addComponent<C>(); }, true, false, true},
      {"deactivated", [&] { child.setActive(false); }, false, true, false},
      {"activated", [&] { child.setActive(true); }, false, true, false},
      {"destroyed", [&] { w.destroyImmediate(&child); }, true, false, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const std::uint64_t hierarchy = GameObject::hierarchyVersion();
    const std::uint64_t activity = GameObject::activityVersion();
    const std::uint64_t stamp = parent.changeStamp();
    c.make();
    EXPECT_EQ(GameObject::hierarchyVersion() > hierarchy, c.hierarchy);
    EXPECT_EQ(GameObject::activityVersion() > activity, c.activity);
    EXPECT_EQ(parent.changeStamp() > stamp, c.parentStamp);
  }
}

TEST(Hierarchy, LookupsAndPoses) {
  World w;
  struct Tagged : Component {};
  auto& root = w.createObject("root");
  auto& a = w.createObject("a", &root);
  auto& b = w.createObject("b", &a);
  b.addComponent<Tagged>();
  b.setTag("Block");
  a.setActive(false);
  EXPECT_EQ(root.getComponentInChildren<Tagged>(), nullptr);
  EXPECT_NE(root.getComponentInChildren<Tagged>(true), nullptr);
  EXPECT_EQ(root.getComponentsInChildren<Tagged>(true).size(), 1u);
  EXPECT_EQ(w.findWithTag("Block"), nullptr);  // inactive objects are not found
  a.setActive(true);
  EXPECT_EQ(w.findWithTag("Block"), &b);
  EXPECT_EQ(root.findChild("a/b"), &b);
  EXPECT_EQ(b.getComponentInParent<Tagged>(), b.getComponent<Tagged>());

  root.transform().setPosition({1, 0, 0});
  root.transform().setLocalEulerAngles({0, 90, 0});
  a.transform().setLocalPosition({0, 0, 1});
  // +Z turned 90 degrees about Y points along +X.
  const glm::vec3 p = a.transform().position();
  EXPECT_NEAR(p.x, 2.f, 1e-5);
  EXPECT_NEAR(p.z, 0.f, 1e-5);
  // Re-parenting to the root keeps the world pose.
  b.setParent(nullptr, true);
  EXPECT_NEAR(b.transform().position().x, 2.f, 1e-5);
}

// Look-ups by type remember each class's answer: they must give the part of
// the object that is the asked type (which need not start where the component
// does), and nothing for classes that are not it, however many classes take
// turns and however often the same class is asked again.
namespace {
struct Listener {
  virtual ~Listener() = default;
  int heard = 0;
};
template <int N>
struct Kind : Component {
  std::array<int, N> room{};
};
template <int N>
struct ListeningKind : Kind<N>, Listener {};
}  // namespace

TEST(Hierarchy, LookupsByTypeGiveTheAskedPartOfEachClassAsOftenAsAsked) {
  World w;
  std::vector<GameObject*> plain;
  std::vector<std::pair<GameObject*, Listener*>> listening;
  auto add = [&]<int N>(std::integral_constant<int, N>) {
    GameObject& p = w.createObject("plain");
    p.addComponent<Kind<N>>();
    plain.push_back(&p);
    GameObject& l = w.createObject("listening");
    auto& c = l.addComponent<ListeningKind<N>>();
    listening.emplace_back(&l, static_cast<Listener*>(&c));
  };
  // More classes than a look-up keeps in mind, each in two layouts.
  [&]<int... N>(std::integer_sequence<int, N...>) { (add(std::integral_constant<int, N + 1>{}), ...); }(
      std::make_integer_sequence<int, 12>{});
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < plain.size(); ++i)
      for (int again = 0; again < 2; ++again) {  // the second asks what was just remembered
        EXPECT_EQ(plain[i]->getComponent<Listener>(), nullptr) << "class " << i;
        Listener* found = listening[i].first->getComponent<Listener>();
        EXPECT_EQ(found, listening[i].second) << "class " << i;
        EXPECT_NE(static_cast<void*>(found), static_cast<void*>(listening[i].first->getComponent<Component>()));
      }
    EXPECT_EQ(w.findObjectsOfType<Listener>().size(), listening.size());
  }
  listening[3].first->getComponent<Listener>()->heard = 7;  // writes land in the object's own part
  EXPECT_EQ(listening[3].second->heard, 7);
}

// A base shared through virtual inheritance sits where the most derived class
// puts it, which differs between classes that both reach it; asked in turns.
namespace {
struct Shared {
  virtual ~Shared() = default;
  int mark = 0;
};
struct Left : Component, virtual Shared {};
struct Wide : Left {
  std::array<int, 9> room{};
};
struct Right : virtual Shared {
  int side = 0;
};
struct Both : Left, Right {};
}  // namespace

TEST(Hierarchy, LookupsByTypeFindASharedBaseWhereEachClassPutsIt) {
  World w;
  GameObject& left = w.createObject("left");
  GameObject& wide = w.createObject("wide");
  GameObject& both = w.createObject("both");
  const std::array<std::pair<GameObject*, Shared*>, 3> cases{{
      {&left, &left.addComponent<Left>()},
      {&wide, &wide.addComponent<Wide>()},
      {&both, &both.addComponent<Both>()},
  }};
  for (int round = 0; round < 3; ++round)
    for (const auto& [g, shared] : cases) {
      SCOPED_TRACE(g->name());
      EXPECT_EQ(g->getComponent<Shared>(), shared);
      EXPECT_NE(g->getComponent<Left>(), nullptr);
    }
  EXPECT_EQ(both.getComponent<Right>(), static_cast<Right*>(&*both.getComponent<Both>()));
  EXPECT_EQ(left.getComponent<Right>(), nullptr);
  EXPECT_EQ(w.findObjectsOfType<Shared>().size(), 3u);
}

TEST(Hierarchy, FindingSeveralNamesInOneWalkGivesWhatFindGivesEach) {
  World w;
  w.createObject("twin").setActive(false);  // an inactive first of its name is passed over
  auto& twin = w.createObject("twin");
  w.createObject("twin");
  auto& hidden = w.createObject("hidden");
  w.createObject("child", &hidden);
  hidden.setActive(false);
  auto& camera = w.createObject("Main Camera");
  w.destroyImmediate(&w.createObject("gone"));
  // Names long and short, and one of a sought name's length that is not it.
  const std::string longName(70, 'x'), edgeName(64, 'y');
  auto& far = w.createObject(longName);
  auto& edge = w.createObject(edgeName);
  auto& unnamed = w.createObject("");
  w.createObject("tw1n");
  // Renamed in place as a pooled block is, to a name whose bytes outnumber its letters.
  auto& renamed = w.createObject("Block");
  renamed.rename("Bloque ñandú");
  const std::vector<std::string_view> names{"Main Camera", "twin", "child", "gone",         "nobody", "twin", "hidden",
                                            longName,      edgeName, "",    "tw2n", "Bloque ñandú", "Block"};
  std::vector<GameObject*> found(names.size(), &camera);
  w.findEach(names, found);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(found[i], w.find(names[i])) << names[i];
  EXPECT_EQ(found[0], &camera);
  EXPECT_EQ(found[1], &twin);
  EXPECT_EQ(found[5], &twin);
  EXPECT_EQ(found[2], nullptr);
  EXPECT_EQ(found[3], nullptr);
  EXPECT_EQ(found[7], &far);
  EXPECT_EQ(found[8], &edge);
  EXPECT_EQ(found[9], &unnamed);
  EXPECT_EQ(found[10], nullptr);
  EXPECT_EQ(found[11], &renamed);
  EXPECT_EQ(found[12], nullptr);
}

// The name lookups read keys kept beside the objects: after objects go and
// the rest move up, and after renames before and after that, each name
// leads to the object that bears it now.
TEST(Hierarchy, NamesAreFoundAsTheyStandAfterRenamesAndRemovals) {
  World w;
  std::vector<GameObject*> made;
  for (int i = 0; i < 90; ++i) made.push_back(&w.createObject("n" + std::to_string(i)));
  made[2]->setName("early");  // renamed before the others move up
  for (int i = 0; i < 90; i += 3) w.destroyImmediate(made[static_cast<std::size_t>(i)]);
  w.tick(0.016f);  // the survivors move up
  made[4]->rename("moved");
  made[5]->setName("n4");
  auto& late = w.createObject("n0");
  made[8]->setName("");
  const std::vector<std::pair<std::string, GameObject*>> cases = {
      {"n4", made[5]}, {"moved", made[4]}, {"n5", nullptr},  {"early", made[2]}, {"n2", nullptr},
      {"n3", nullptr}, {"n0", &late},      {"n89", made[89]}, {"n88", made[88]}, {"", made[8]},
      {"n8", nullptr}, {"n7", made[7]},
  };
  std::vector<std::string_view> names;
  for (const auto& [name, object] : cases) {
    EXPECT_EQ(w.find(name), object) << name;
    names.push_back(name);
  }
  // More names than one walk keeps keys for.
  std::vector<std::string> more;
  for (int i = 10; i < 50; ++i) more.push_back("n" + std::to_string(i));
  names.insert(names.end(), more.begin(), more.end());
  std::vector<GameObject*> found(names.size());
  w.findEach(names, found);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(found[i], cases[i].second) << cases[i].first;
  for (std::size_t i = cases.size(); i < names.size(); ++i) {
    const std::size_t n = i - cases.size() + 10;
    EXPECT_EQ(found[i], n % 3 == 0 ? nullptr : made[n]) << names[i];
  }
}

// Names that agree in length and in the bytes the lookups glance at first
// (the first, the middle, the last) are still told apart: an object met
// earlier whose name differs elsewhere is never taken for the one sought.
TEST(Hierarchy, NamesAlikeAtAGlanceAreToldApart) {
  World w;
  const std::string longName(300, 'a'), longerAlike(256, 'a');
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"abcd", "aXcd"},
      {"Block_17", "Bxock_17"},
      {std::string("x\0yz", 4), "xqyz"},
      {"\xC3\xA7" "a va", "\xC3\xA8" "a va"},  // a byte inside a character differs
      {longName, longerAlike},                   // lengths past what the glance counts
      {"nobody", "nXbody"},                      // only the look-alike exists
  };
  std::vector<GameObject*> sought;
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    GameObject& alike = w.createObject(pairs[i].second);
    EXPECT_EQ(w.find(pairs[i].second), &alike);
    sought.push_back(i + 1 < pairs.size() ? &w.createObject(pairs[i].first) : nullptr);
    names.push_back(pairs[i].first);
  }
  std::vector<GameObject*> found(names.size());
  w.findEach(names, found);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(w.find(pairs[i].first), sought[i]) << i;
    EXPECT_EQ(found[i], sought[i]) << i;
  }
}

TEST(Transform, EulerRoundTripsAndLookAt) {
  const std::vector<glm::vec3> cases = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {300, 120, 15}};
  for (const auto& e : cases) {
    const glm::vec3 back = quatToEuler(eulerToQuat(e));
    const glm::quat q1 = eulerToQuat(e), q2 = eulerToQuat(back);
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.f, 1e-4) << e.x << "," << e.y << "," << e.z;
  }
  World w;
  auto& g = w.createObject("cam");
  g.transform().setPosition({0, 0, -10});
  g.transform().lookAt({10, 0, -10});
  EXPECT_NEAR(g.transform().forward().x, 1.f, 1e-5);
}

TEST(Templates, InstantiateFormsAndMissingTemplate) {
  World w;
  w.registerTemplate("Conditions/ball", [](GameObject& root) {
    root.transform().setLocalPosition({0, 1, 0});
    root.getComponent<Component>();
  });
  const Template* t = w.loadTemplate("Conditions/ball");
  ASSERT_NE(t, nullptr);
  auto& parent = w.createObject("parent");
  parent.transform().setPosition({5, 0, 0});
  GameObject* keepWorld = w.instantiate(*t, &parent, true);
  EXPECT_EQ(keepWorld->name(), "ball(Clone)");
  EXPECT_NEAR(keepWorld->transform().position().y, 1.f, 1e-5);
  EXPECT_NEAR(keepWorld->transform().position().x, 0.f, 1e-5);
  GameObject* local = w.instantiate(*t, &parent, {0, 0, 2}, glm::quat(1, 0, 0, 0), glm::vec3(2));
  EXPECT_NEAR(local->transform().position().x, 5.f, 1e-5);
  EXPECT_EQ(local->transform().localScale(), glm::vec3(2));
  LogCapture logs;
  EXPECT_EQ(w.loadTemplate("Conditions/none"), nullptr);
  EXPECT_TRUE(logs.contains("Conditions/none"));
}

// Each path makes its own template, among paths that share a prefix; a path
// registered again makes the new one from then on.
TEST(Templates, EachPathMakesItsOwnAndALaterRegistrationReplaces) {
  World w;
  const std::vector<std::string> paths{"Tower/Block1", "Tower/Block10", "Tower/Block", "Effects/Block1"};
  for (std::size_t i = 0; i < paths.size(); ++i)
    w.registerTemplate(paths[i], [i](GameObject& root) { root.transform().setLocalPosition({float(i), 0, 0}); });
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const Template* t = w.loadTemplate(paths[i]);
    ASSERT_NE(t, nullptr) << paths[i];
    EXPECT_EQ(w.instantiate(*t)->transform().localPosition().x, float(i)) << paths[i];
  }
  w.registerTemplate("Tower/Block10", [](GameObject& root) { root.transform().setLocalPosition({0, 7, 0}); });
  EXPECT_TRUE(w.hasTemplate("Tower/Block10"));
  EXPECT_FALSE(w.hasTemplate("Tower/Block2"));
  EXPECT_EQ(w.instantiate(*w.loadTemplate("Tower/Block10"))->transform().localPosition(), glm::vec3(0, 7, 0));
  EXPECT_EQ(w.instantiate(*w.loadTemplate("Tower/Block1"))->transform().localPosition().x, 0.f);
}

namespace {
struct Single : Component {
  static inline Ref<Single> instance;
  void awake() override {
    if (instance && instance.get() != this) {
      world().destroy(&gameObject());
      return;
    }
    instance = this;
    world().dontDestroyOnLoad(gameObject());
  }
};
}  // namespace

TEST(Scenes, KeptObjectsAndFirstInstanceSingletons) {
  World w;
  Single::instance = nullptr;
  w.scenes().registerScene("A", [](World& world, Scene&) { world.createObject("Fade").addComponent<Single>(); });
  w.scenes().loadScene("A");
  Single* first = Single::instance.get();
  w.scenes().loadScene("A");
  w.tick(0.016f);
  EXPECT_EQ(Single::instance.get(), first);
  int count = 0;
  for (auto* s : w.findObjectsOfType<Single>()) count += s != nullptr;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(w.scenes().activeSceneName(), "A");
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  World w;
  int loadedEvents = 0;
  w.scenes().registerScene("Home", [](World& world, Scene&) { world.createObject("RoomTest"); });
  w.scenes().addSceneLoaded([&](Scene& s, LoadSceneMode) { loadedEvents += s.name == "Home"; });
  auto op = w.scenes().loadSceneAsync("Home");
  op->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) w.tick(0.1f);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(w.find("RoomTest"), nullptr);
  op->allowSceneActivation = true;
  w.tick(0.1f);
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(w.find("RoomTest"), nullptr);
  EXPECT_EQ(loadedEvents, 1);
}

TEST(Scenes, AdditiveKeepsTheOtherSceneAndUnloadRemovesIt) {
  World w;
  w.scenes().registerScene("Splash", [](World& world, Scene&) { world.createObject("ZelvoraSplash"); });
  w.scenes().registerScene("Policy", [](World& world, Scene&) { world.createObject("PolicyCanvas"); });
  w.scenes().loadScene("Splash");
  w.scenes().loadScene("Policy", LoadSceneMode::Additive);
  EXPECT_NE(w.find("ZelvoraSplash"), nullptr);
  EXPECT_NE(w.find("PolicyCanvas"), nullptr);
  EXPECT_EQ(w.scenes().activeSceneName(), "Splash");
  w.scenes().unloadScene("Policy");
  EXPECT_EQ(w.find("PolicyCanvas"), nullptr);
}

TEST(Time, ScaleAppliesToGameTimeOnly) {
  World w;
  w.setTimeScale(0.5f);
  w.tick(0.2f);
  EXPECT_FLOAT_EQ(w.deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(w.time(), 0.1f);
  EXPECT_FLOAT_EQ(w.unscaledTime(), 0.2f);
}

TEST(AnimationEvents, CallNamedMethodsAndLogUnknownOnes) {
  World w;
  struct Receiver : Component {
    int travels = 0;
    bool onAnimationEvent(const std::string& m) override {
      if (m != "TravelToTarget") return false;
      ++travels;
      return true;
    }
  };
  auto& g = w.createObject("coin");
  auto& r = g.addComponent<Receiver>();
  EXPECT_TRUE(w.sendAnimationEvent(g, "TravelToTarget"));
  LogCapture logs;
  EXPECT_FALSE(w.sendAnimationEvent(g, "Nope"));
  EXPECT_EQ(r.travels, 1);
  EXPECT_TRUE(logs.contains("Nope"));
}

TEST(Lifecycle, DestroyingItsOwnObjectFromOnEnableOutsideAFrameIsDeferredSafely) {
  World w;
  struct SelfRemover : Component {
    void onEnable() override { world().destroy(&gameObject()); }
  };
  auto& g = w.createObject("g");
  g.setActive(false);
  g.addComponent<SelfRemover>();
  Ref<GameObject> ref(g);
  g.setActive(true);  // onEnable runs here and asks for its own destruction
  EXPECT_FALSE(ref);
}

// Hooks that show, hide or destroy other objects start walks of their own in
// the middle of a walk; the outer walk must still reach every component after
// the hook's.
namespace {
struct Toggler : Recorder {
  GameObject* other;
  Toggler(Journal& journal, std::string name, GameObject& o) : Recorder(journal, std::move(name)), other(&o) {}
  void onEnable() override {
    Recorder::onEnable();
    other->setActive(true);
  }
  void onDisable() override {
    Recorder::onDisable();
    other->setActive(false);
  }
  void onDestroy() override {
    Recorder::onDestroy();
    if (other) world().destroy(other);
    other = nullptr;
  }
};
}  // namespace

TEST(Lifecycle, AHookWalkingOtherObjectsLeavesTheOuterWalkWhole) {
  Journal j;
  World w;
  auto& other = w.createObject("q");
  w.createObject("q1", &other).addComponent<Recorder>(j, "q1");
  w.createObject("q2", &other).addComponent<Recorder>(j, "q2");
  other.setActive(false);
  auto& parent = w.createObject("p");
  parent.setActive(false);
  w.createObject("a", &parent).addComponent<Toggler>(j, "a", other);
  w.createObject("b", &parent).addComponent<Recorder>(j, "b");
  w.createObject("c", &parent).addComponent<Recorder>(j, "c");
  w.tick(0.016f);

  j.lines.clear();
  parent.setActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.enable", "q1.enable", "q2.enable", "b.awake", "b.enable",
                                               "c.awake", "c.enable"}));
  j.lines.clear();
  parent.setActive(false);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.disable", "q1.disable", "q2.disable", "b.disable", "c.disable"}));

  parent.setActive(true);
  j.lines.clear();
  Ref<GameObject> q(other);
  w.destroy(&parent);
  EXPECT_FALSE(q);
  for (const char* id : {"a", "b", "c", "q1", "q2"}) EXPECT_TRUE(j.has(std::string(id) + ".destroy")) << id;
}

// The frame calls its hooks only on components that may take them, yet in the
// order and on the frame a walk of every component would: one switched on by
// an earlier one's update is updated that same frame, one switched on by a
// later one's waits for the next; one switched off is passed over at once.
TEST(Lifecycle, HooksFollowCreationOrderWhoeverSwitchesWhomOnOrOffDuringTheFrame) {
  struct Switch : Component {
    Journal* j;
    std::string id;
    struct Act {
      int frame;
      GameObject* object;  ///< set active or not
      bool on;
      Component* disable;  ///< or this disabled
    };
    std::vector<Act> acts;
    Switch(Journal& journal, std::string name) : j(&journal), id(std::move(name)) {}
    void update() override {
      const int frame = world().frameCount();
      j->lines.push_back(std::to_string(frame) + " " + id);
      for (const Act& a : acts) {
        if (a.frame != frame) continue;
        if (a.object) a.object->setActive(a.on);
        if (a.disable) a.disable->setEnabled(false);
      }
    }
  };
  World w;
  Journal j;
  auto made = [&](const char* name) -> Switch& { return w.createObject(name).addComponent<Switch>(j, name); };
  Switch& first = made("first");
  Switch& early = made("early");
  w.createObject("idle").addComponent<Component>();  // no hooks of its own
  Switch& later = made("later");
  Switch& off = made("off");
  Switch& last = made("last");
  Switch& owner = made("owner");
  // Frame 1: the last puts the early and the later to sleep. Frame 2: the
  // first wakes the later and puts the off one to sleep; the last wakes the
  // early and disables the owner after it.
  last.acts = {{1, &early.gameObject(), false, nullptr}, {1, &later.gameObject(), false, nullptr},
               {2, &early.gameObject(), true, nullptr}, {2, nullptr, false, &owner}};
  first.acts = {{2, &later.gameObject(), true, nullptr}, {2, &off.gameObject(), false, nullptr}};
  for (int f = 0; f < 3; ++f) w.tick(0.1f);
  const std::vector<std::string> expected = {
      "1 first", "1 early", "1 later", "1 off", "1 last", "1 owner",  // all
      "2 first", "2 later", "2 last",                                 // woken at once; the off one asleep
      "3 first", "3 early", "3 later", "3 last",                      // the early a frame later
  };
  EXPECT_EQ(j.lines, expected);
}

// Each way of joining the frame: enabled again, woken with a parent, moved
// under an active parent, added during a hook; once each, in creation order.
TEST(Lifecycle, ComponentsThatJoinDuringAFrameTakeTheirTurnOnce) {
  struct Tick : Component {
    Journal* j;
    std::string id;
    std::function<void(int)> act;
    Tick(Journal& journal, std::string name) : j(&journal), id(std::move(name)) {}
    void update() override {
      const int frame = world().frameCount();
      if (frame <= 2 || frame >= 100) j->lines.push_back(std::to_string(frame) + " " + id);
      if (act) act(frame);
    }
  };
  World w;
  Journal j;
  Tick& driver = w.createObject("driver").addComponent<Tick>(j, "driver");
  GameObject& parent = w.createObject("parent");
  w.createObject("child", &parent).addComponent<Tick>(j, "child");
  Tick& toggled = w.createObject("toggled").addComponent<Tick>(j, "toggled");
  GameObject& holder = w.createObject("holder");
  GameObject& moved = w.createObject("moved", &holder);
  moved.addComponent<Tick>(j, "moved");
  driver.act = [&](int frame) {
    if (frame == 1) {
      parent.setActive(false);
      toggled.setEnabled(false);
      holder.setActive(false);
    }
    if (frame == 100) {
      // Back long after the frame's list shed them.
      parent.setActive(true);
      toggled.setEnabled(true);
      moved.setParent(nullptr);
      w.createObject("added").addComponent<Tick>(j, "added");
    }
  };
  for (int f = 0; f < 101; ++f) w.tick(0.1f);
  const std::vector<std::string> expected = {
      "1 driver",                                                          // the others sent away first
      "2 driver",                                                          //
      "100 driver", "100 child", "100 toggled", "100 moved",               // back at once
      "101 driver", "101 child", "101 toggled", "101 moved", "101 added",  // the added one started
  };
  EXPECT_EQ(j.lines, expected);
}

// Objects destroyed in a frame leave holes that the frame's end closes: those
// after the holes, and those that joined late in the frame, keep their turn
// in creation order; the destroyed take no more.
TEST(Lifecycle, HooksKeepTheirOrderAfterDestroyedObjectsLeaveHolesBeforeThem) {
  struct Tick : Component {
    Journal* j;
    std::string id;
    std::function<void(int)> act, lateAct;
    Tick(Journal& journal, std::string name) : j(&journal), id(std::move(name)) {}
    void update() override {
      const int frame = world().frameCount();
      j->lines.push_back(std::to_string(frame) + " " + id);
      if (act) act(frame);
    }
    void lateUpdate() override {
      if (lateAct) lateAct(world().frameCount());
    }
  };
  World w;
  Journal j;
  auto made = [&](const char* name) -> Tick& { return w.createObject(name).addComponent<Tick>(j, name); };
  Tick& driver = made("driver");
  made("a");
  Tick& gone1 = made("gone1");
  made("b");
  Tick& gone2 = made("gone2");
  GameObject& sleeper = w.createObject("sleeper");
  sleeper.addComponent<Tick>(j, "sleeper");
  sleeper.setActive(false);
  Tick& paused = made("paused");
  made("c");
  // Last, so that those it wakes wait in the joined list over the compaction.
  Tick& closer = made("closer");
  closer.lateAct = [&](int frame) {
    if (frame != 1) return;
    w.destroy(&gone1.gameObject());
    w.destroy(&gone2.gameObject());
    paused.setEnabled(false);
    sleeper.setActive(true);
    made("added");
  };
  driver.act = [&](int frame) {
    if (frame == 2) paused.setEnabled(true);
  };
  for (int f = 0; f < 3; ++f) w.tick(0.1f);
  const std::vector<std::string> expected = {
      "1 driver", "1 a", "1 gone1",   "1 b",      "1 gone2", "1 paused", "1 c",     "1 closer",
      "2 driver", "2 a", "2 b",       "2 sleeper", "2 paused", "2 c",     "2 closer", "2 added",
      "3 driver", "3 a", "3 b",       "3 sleeper", "3 paused", "3 c",     "3 closer", "3 added",
  };
  EXPECT_EQ(j.lines, expected);
}

// A world pose is kept between reads and follows every change above it.
TEST(Transform, AKeptWorldPoseFollowsChangesAboveIt) {
  World w;
  auto& root = w.createObject("root");
  auto& mid = w.createObject("mid", &root);
  auto& leaf = w.createObject("leaf", &mid);
  leaf.transform().setLocalPosition({0, 0, 1});
  EXPECT_NEAR(leaf.transform().position().z, 1.f, 1e-6);
  struct Change {
    const char* name;
    std::function<void()> apply;
    glm::vec3 position;
  };
  auto& other = w.createObject("other");
  other.transform().setPosition({0, 5, 0});
  const std::vector<Change> changes = {
      {"root moved", [&] { root.transform().setPosition({1, 0, 0}); }, {1, 0, 1}},
      {"mid turned", [&] { mid.transform().setLocalEulerAngles({0, 90, 0}); }, {2, 0, 0}},
      {"root scaled", [&] { root.transform().setLocalScale(glm::vec3(2.f)); }, {3, 0, 0}},
      {"mid moved to another parent", [&] { mid.setParent(&other, false); }, {1, 5, 0}},
      {"leaf rotated in place", [&] { leaf.transform().rotate({0, 0, 90}); }, {1, 5, 0}},
      {"other moved in world space", [&] { other.transform().translate({0, 1, 0}, Space::World); }, {1, 6, 0}},
  };
  for (const Change& c : changes) {
    c.apply();
    const glm::vec3 p = leaf.transform().position();
    EXPECT_NEAR(p.x, c.position.x, 1e-5) << c.name;
    EXPECT_NEAR(p.y, c.position.y, 1e-5) << c.name;
    EXPECT_NEAR(p.z, c.position.z, 1e-5) << c.name;
    // As computed anew from the parent chain.
    const glm::mat4 anew = mid.transform().localToWorldMatrix() * leaf.transform().localMatrix();
    EXPECT_EQ(leaf.transform().localToWorldMatrix(), anew) << c.name;
  }
}

// Whichever way a pose below was read, and however many changes above it
// pass unread, the next read is the chain's and a collider there follows.
TEST(Transform, APoseReadBelowIsForgottenWithEveryChangeAboveIt) {
  struct Read {
    const char* name;
    std::function<void(Transform&)> read;
  };
  const std::vector<Read> reads = {
      {"matrix", [](Transform& t) { (void)t.localToWorldMatrix(); }},
      {"position", [](Transform& t) { (void)t.position(); }},
      {"rotation", [](Transform& t) { (void)t.rotation(); }},
      {"scale", [](Transform& t) { (void)t.lossyScale(); }},
      {"position set", [](Transform& t) { t.setPosition(t.position()); }},
      {"rotation set", [](Transform& t) { t.setRotation(t.rotation()); }},
  };
  for (const Read& r : reads) {
    for (const int unread : {1, 3}) {
      SCOPED_TRACE(std::string(r.name) + ", changes unread: " + std::to_string(unread));
      World w;
      auto& root = w.createObject("root");
      auto& mid = w.createObject("mid", &root);
      auto& leaf = w.createObject("leaf", &mid);
      auto& tip = w.createObject("tip", &leaf);
      leaf.transform().setLocalPosition({0, 0, 1});
      tip.transform().setLocalPosition({0, 2, 0});
      auto& box = leaf.addComponent<BoxCollider>();
      for (int round = 0; round < 3; ++round) {
        r.read(tip.transform());
        (void)box.bounds();
        const auto tipVersion = tip.transform().poseVersion();
        const auto leafVersion = leaf.transform().poseVersion();
        for (int k = 0; k < unread; ++k) {
          if (k % 2 == 0) root.transform().translate({1.f, 0.f, 0.f}, Space::World);
          else mid.transform().rotate({0.f, 90.f, 0.f});
        }
        EXPECT_NE(tip.transform().poseVersion(), tipVersion);
        EXPECT_NE(leaf.transform().poseVersion(), leafVersion);
        const glm::mat4 chain = root.transform().localMatrix() * mid.transform().localMatrix() *
                                leaf.transform().localMatrix() * tip.transform().localMatrix();
        const glm::vec3 at(chain[3]);
        const glm::vec3 p = tip.transform().position();
        EXPECT_NEAR(p.x, at.x, 1e-5);
        EXPECT_NEAR(p.y, at.y, 1e-5);
        EXPECT_NEAR(p.z, at.z, 1e-5);
        const glm::vec3 centre = box.bounds().center;
        const glm::vec3 leafAt = glm::vec3(root.transform().localMatrix() * mid.transform().localMatrix() *
                                           leaf.transform().localMatrix()[3]);
        EXPECT_NEAR(centre.x, leafAt.x, 1e-5);
        EXPECT_NEAR(centre.y, leafAt.y, 1e-5);
        EXPECT_NEAR(centre.z, leafAt.z, 1e-5);
      }
    }
  }
}

// A rotation or a scale read alone, with no matrix read beside it, is kept
// where the children read through it and follows each change above that.
TEST(Transform, ARotationOrScaleReadBelowFollowsChangesAboveIt) {
  for (const bool readRotation : {true, false}) {
    SCOPED_TRACE(readRotation ? "rotation" : "scale");
    World w;
    auto& root = w.createObject("root");
    auto& mid = w.createObject("mid", &root);
    auto& leaf = w.createObject("leaf", &mid);
    mid.transform().setLocalEulerAngles({0, 30, 0});
    leaf.transform().setLocalEulerAngles({10, 0, 0});
    leaf.transform().setLocalScale({1, 2, 3});
    const auto expectChain = [&] {
      if (readRotation) {
        glm::quat q(1.f, 0.f, 0.f, 0.f);
        for (GameObject* g = &leaf; g; g = g->parent()) q = g->transform().localRotation() * q;
        EXPECT_GT(std::abs(glm::dot(leaf.transform().rotation(), q)), 1.f - 1e-6f);
      } else {
        glm::vec3 s(1.f);
        for (GameObject* g = &leaf; g; g = g->parent()) s *= g->transform().localScale();
        EXPECT_NEAR(glm::distance(leaf.transform().lossyScale(), s), 0.f, 1e-5f);
      }
    };
    for (int round = 1; round <= 3; ++round) {
      expectChain();
      root.transform().rotate({0, 0, 40.f * static_cast<float>(round)});
      root.transform().setLocalScale(glm::vec3(static_cast<float>(round + 1)));
    }
    expectChain();
  }
}

// A pooled object waits hidden while the objects above it move, some read
// only for their positions between the moves; shown again, its collider
// stands where the chain puts it.
TEST(Transform, AColliderFollowsChangesAboveItMadeWhileItWaitedHidden) {
  struct Case {
    const char* name;
    bool onGrandchild;
    std::function<void(GameObject& root, GameObject& mid, GameObject& other)> change;
  };
  const std::vector<Case> cases = {
      {"root moved", false, [](GameObject& root, GameObject&, GameObject&) { root.transform().translate({3, 0, 0}, Space::World); }},
      {"mid turned", true, [](GameObject&, GameObject& mid, GameObject&) { mid.transform().rotate({0, 90, 0}); }},
      {"mid moved to another parent", true, [](GameObject&, GameObject& mid, GameObject& other) { mid.setParent(&other, false); }},
      {"root scaled", true, [](GameObject& root, GameObject&, GameObject&) { root.transform().setLocalScale(glm::vec3(2.f)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    auto& root = w.createObject("root");
    auto& other = w.createObject("other");
    other.transform().setPosition({0, 4, 0});
    auto& mid = w.createObject("mid", &root);
    mid.transform().setLocalPosition({0, 0, 1});
    auto& pooled = w.createObject("pooled", c.onGrandchild ? &mid : &root);
    pooled.transform().setLocalPosition({1, 0, 0});
    auto& box = pooled.addComponent<BoxCollider>();
    (void)box.bounds();
    pooled.setActive(false);
    for (int round = 0; round < 2; ++round) {
      c.change(root, mid, other);
      (void)mid.transform().position();
      (void)root.transform().position();
    }
    pooled.setActive(true);
    const glm::vec3 at(pooled.transform().localToWorldMatrix()[3]);
    glm::mat4 chain(1.f);
    for (GameObject* g = &pooled; g; g = g->parent()) chain = g->transform().localMatrix() * chain;
    const glm::vec3 centre = box.bounds().center;
    EXPECT_NEAR(glm::distance(at, glm::vec3(chain[3])), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(centre, glm::vec3(chain[3])), 0.f, 1e-5f);
  }
}
