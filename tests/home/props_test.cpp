// Room props and rooms on a small fixture flat: the versions and their looks,
// the kept design of a damaged prop, the save lock rule, cascades that come
// back on themselves, the room lock tint applied again and again, and the
// whole-flat preview.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs.h"
#include "home/rooms/room_utility.h"
#include "rooms_fixture.h"

namespace {

using rooms_test::FixtureFlat;

class Props : public ::testing::Test {
 protected:
  FixtureFlat flat;
  // This is prop 901 and b() is prop 902, the numbers found in the picture paths and preference
  // keys below.
  PropBehaviour& a() { return *flat.props[0]; }
  PropBehaviour& b() { return *flat.props[1]; }
};

TEST_F(Props, EachVersionShowsItsLookAndAbsentTurnsTheCollidersOff) {
  // Version 0 has to come first: it turns the X decals on, and the later versions are expected to
  // leave them on.
  for (int v : {0, 1, 2, 3, 4}) {
    a().SetInitialSprite(v, "PENTHOUSE/Room", 1);
    EXPECT_EQ(flat.sprite(a()), "PENTHOUSE/Room1/Version_" + std::to_string(v) + "/901");
    EXPECT_EQ(a().decalsVersionX->activeSelf(), true) << "the X decals show with version 0 and stay until hidden";
  }
  a().SetInitialSprite(PropBehaviour::kAbsent, "PENTHOUSE/Room", 0);
  EXPECT_TRUE(flat.sprite(a()).empty());
  EXPECT_FALSE(a().gameObject().getComponent<engine::Collider2D>()->enabled());
  // Saving the absent prop keeps its lock state and its colliders off.
  a().unlock = 1;
  // Set directly, without ChangeSprite, because SaveChanges takes the current version over as the
  // saved one. The lock stays at 1, since absent is not the damaged look.
  a().currentVersion = PropBehaviour::kAbsent;
  a().SaveChanges();
  EXPECT_EQ(a().version, PropBehaviour::kAbsent);
  EXPECT_EQ(a().unlock, 1);
  EXPECT_FALSE(a().gameObject().getComponent<engine::Collider2D>()->enabled());
}

TEST_F(Props, SavingLocksOnlyTheDamagedLookOrAForcedLock) {
  struct Case {
    int version;
    bool forced;
    int unlock;
  };
  // Version 4 is the damaged look and locks by itself. Version 2 would be free to change and is
  // locked only by the forced flag.
  for (const Case c : {Case{1, false, 1}, Case{3, false, 1}, Case{0, false, 1}, Case{4, false, 0}, Case{2, true, 0}}) {
    a().forcePropLock = c.forced;
    a().currentVersion = c.version;
    a().SaveChanges();
    EXPECT_EQ(a().version, c.version);
    EXPECT_EQ(a().unlock, c.unlock) << "version " << c.version << (c.forced ? " forced" : "");
  }
}

TEST_F(Props, TheDamagedLookKeepsTheDesignBeforeAndCleaningBringsItBack) {
  a().ChangeSprite(2);
  a().SaveChanges();
  a().SaveVersion_D();
  // The fallback -9 is no version a prop can have, so a key that was never written cannot pass for
  // a kept design.
  EXPECT_EQ(engine::prefs().getInt("PropVersionBeforeDVersion901", -9), 2);
  a().SaveVersion_D();  // damaged again: the design from before the first damage stays
  EXPECT_EQ(engine::prefs().getInt("PropVersionBeforeDVersion901", -9), 2);
  EXPECT_EQ(a().version, 4);
  EXPECT_TRUE(a().decalsVersion_D->activeSelf());
  a().CleanProp();
  EXPECT_EQ(a().currentVersion, 2);
  EXPECT_FALSE(a().decalsVersion_D->activeSelf());
  // No kept design: design 1.
  engine::prefs().deleteKey("PropVersionBeforeDVersion902");
  b().CleanProp();
  EXPECT_EQ(b().currentVersion, 1);
}

TEST_F(Props, ARemovedPropTurnedDamagedKeepsTheDesignItShowed) {
  a().ChangeSprite(3);
  a().SaveChanges();
  a().DeleteProp(false);  // sets the version to absent at once
  // The current version already says absent here, so the kept design cannot be taken from it; the
  // expected 3 is the design that was saved before the removal.
  a().SaveVersion_D();
  EXPECT_EQ(engine::prefs().getInt("PropVersionBeforeDVersion901", -9), 3);
}

TEST_F(Props, ADamagedLookWithoutItsPictureFallsBackOnceToAClampedKeptDesign) {
  // Prop 905 has only design 1; the kept design stored is a damaged or absent one.
  engine::GameObject& room = *flat.rooms->rooms[0].room;
  PropBehaviour& p = flat.prop(room, 905, {9.f, 0.f});
  for (const int stored : {4, -1, 1}) {
    engine::prefs().setInt(p.keptVersionKey(), stored);
    p.SetInitialSprite(4, "PENTHOUSE/Room", 0);  // would recurse for ever on a kept 4
    // The kept value is limited to 0 to 3 before it is used: 4 becomes 3, -1 becomes 0 and 1 stays
    // 1. Only design 1 has a picture for this prop, so the first two end with an empty sprite and
    // the version still set.
    const int expected = std::clamp(stored, 0, 3);
    EXPECT_EQ(p.version, expected) << "stored " << stored;
    EXPECT_EQ(flat.sprite(p), expected == 1 ? "PENTHOUSE/Room1/Version_1/905" : "") << "stored " << stored;
    EXPECT_TRUE(p.decalsVersion_D->activeSelf());
  }
}

TEST_F(Props, CascadesThatComeBackChangeEachPropOnce) {
  a().cascadeProps.emplace_back(&b());
  b().cascadeProps.emplace_back(&a());  // a cycle
  a().cascadeProps.emplace_back(&b());  // and a repeat
  // The change runs from a to b and back to a. Each prop must be handled once for each change, or
  // the cycle would never end.
  a().ChangeSprite(3);
  EXPECT_EQ(b().currentVersion, 3);
  EXPECT_EQ(flat.sprite(b()), "PENTHOUSE/Room1/Version_3/902");
  a().SaveChanges();
  EXPECT_EQ(b().version, 3);
  a().Init();
  a().ChangeSprite(2);
  // Only the preview of 2 is undone. The saved 3 has to come back on b as well, so the cancel must
  // follow the same links as the change did.
  a().CancelChange();
  EXPECT_EQ(flat.sprite(b()), "PENTHOUSE/Room1/Version_3/902");
  EXPECT_EQ(b().currentVersion, 3);
}

TEST_F(Props, ATapOnALockedPropSmokesOnlyOnTheFloorOrAWall) {
  struct Case {
    float bottom;
    bool standing;
  };
  // Bottoms of 0 and 0.04 count as standing on the floor and 1.8 as hanging on the wall, while 1
  // and 1.9 are neither. The wall is matched as a height with little room around it, not as
  // everything above it.
  for (const Case c : {Case{0.f, true}, Case{0.04f, true}, Case{1.8f, true}, Case{1.f, false}, Case{1.9f, false}}) {
    a().gameObject().getComponent<IsoBox>()->minCorner.y = c.bottom;
    // Starts at ones, so that the zeros expected after a refusal show that the function wrote them
    // itself.
    glm::vec3 bottom{1.f};
    EXPECT_EQ(a().IsPropOnTheFloorOrWall(bottom), c.standing) << c.bottom;
    if (!c.standing) {
      EXPECT_EQ(bottom, glm::vec3(0.f));
    }
  }
}

TEST(HelperPoints, StandOnTheFloorBelowWallHeightElseOnTheWall) {
  struct Case {
    float bottom, height;
  };
  // The step is at 1.7, which already belongs to the wall: 1.69 gives 0 and 1.7 gives 1.8. A
  // higher prop at 2.5 still gives 1.8, so the result is one of two fixed heights.
  for (const Case c : {Case{0.f, 0.f}, Case{1.69f, 0.f}, Case{1.7f, 1.8f}, Case{2.5f, 1.8f}})
    EXPECT_EQ(room_tools::helperHeight(c.bottom), c.height) << c.bottom;
}

class Rooms : public Props {};

TEST_F(Rooms, RoomsAboveTheStoredIndexAreTintedAndUnreachable) {
  // The index names the last open room, so 0 leaves only the first one open. It is stored before
  // Init, which sets up the rooms from it.
  RoomManager::SetMaxRoomUnlockedStored(0);
  flat.rooms->Init();
  ASSERT_EQ(flat.rooms->propsUnlockedInScene.size(), 2u);
  PropBehaviour& locked = *flat.props[2];
  const float k = RoomManager::kLockedShade;
  EXPECT_FALSE(locked.IsUnlockedRoom());
  EXPECT_EQ(locked.lookRenderer()->color, engine::Color(k, k, k));
  const engine::Color extra = flat.rooms->rooms[1].extraItemsRoom->getComponent<engine::SpriteRenderer>()->color;
  // The shade is multiplied into the item's own colour instead of replacing it: its blue of 0.8
  // becomes 0.8 times the shade. This is what makes it possible to get the old colour back.
  EXPECT_NEAR(extra.b, 0.8f * k, 1e-5f);

  flat.rooms->UnlockNewRoom();
  EXPECT_TRUE(locked.IsUnlockedRoom());
  EXPECT_EQ(flat.rooms->propsUnlockedInScene.size(), 4u);
  EXPECT_EQ(RoomManager::GetMaxRoomUnlockedStored(), 1);
  EXPECT_EQ(locked.lookRenderer()->color, engine::Color::white);
  // Every room open: asking again changes nothing and has no helper points to give.
  flat.rooms->UnlockNewRoom();
  EXPECT_EQ(RoomManager::GetMaxRoomUnlockedStored(), 1);
  EXPECT_TRUE(flat.rooms->GetNpcHelpersNewRoomToUnlock().empty());
}

TEST_F(Rooms, ATestUnlockThenARealOneRestoresTheColoursExactly) {
  RoomManager::SetMaxRoomUnlockedStored(0);
  flat.rooms->Init();
  ASSERT_EQ(flat.rooms->GetNpcHelpersNewRoomToUnlock().size(), 1u);
  // From here the second room is unlocked four times by three different calls. The shade may be
  // taken off only once, so the decals must end at their own 0.9 and 0.8 and the list must still
  // hold each of the 4 props once.
  flat.rooms->UnlockAllRoomsTesting();
  flat.rooms->UnlockAllRoomsTesting();  // once only
  flat.rooms->UnlockNewRoom();
  flat.rooms->SetUnlockedRoom(1, true, false);
  const engine::Color decals = flat.props[2]->decalsVersionX->getComponent<engine::SpriteRenderer>()->color;
  EXPECT_NEAR(decals.r, 0.9f, 1e-5f);
  EXPECT_NEAR(decals.g, 0.8f, 1e-5f);
  const engine::Color extra = flat.rooms->rooms[1].extraItemsRoom->getComponent<engine::SpriteRenderer>()->color;
  EXPECT_NEAR(extra.b, 0.8f, 1e-5f);
  EXPECT_EQ(flat.rooms->propsUnlockedInScene.size(), 4u) << "a prop is listed once";
}

TEST_F(Rooms, ThePreviewShowsOneVersionEverywhereInItsOwnRoomSet) {
  RoomUtility& preview = flat.rooms->gameObject().addComponent<RoomUtility>();
  engine::GameObject& room = *flat.rooms->rooms[0].room;
  PropBehaviour& single = flat.prop(room, 905, {9.f, 0.f});
  // The version is passed as text and is applied to the props without being saved by the test.
  // Prop 905 has a picture only for design 1, so 3 falls back to it, while 0 below leaves the prop
  // without a picture.
  preview.LoadItems("3");
  EXPECT_EQ(flat.sprite(a()), "PENTHOUSE/Room1/Version_3/901");
  EXPECT_EQ(flat.sprite(single), "PENTHOUSE/Room1/Version_1/905") << "no design 3: design 1";
  EXPECT_FALSE(a().decalsVersionX->activeSelf());
  preview.LoadItems("0");
  EXPECT_TRUE(flat.sprite(single).empty());
  EXPECT_TRUE(a().decalsVersionX->activeSelf());
  // Another room set: its own pictures.
  rooms_test::addLooks(2, 901, {2});
  // The room ID chooses the picture folder, so the same prop now loads from Room2.
  a().roomId = 2;
  preview.LoadItems("2");
  EXPECT_EQ(flat.sprite(a()), "PENTHOUSE/Room2/Version_2/901");
}

}  // namespace

namespace {

TEST_F(Rooms, UnlockingAllPropsGivesEveryReachableOneDesignOne) {
  RoomManager::SetMaxRoomUnlockedStored(0);
  flat.rooms->Init();
  // The two reachable props start from the hard cases: a is damaged and locked, b is absent with
  // its collider off. Both must end on design 1, unlocked and with the collider on.
  a().currentVersion = PropBehaviour::kDamaged;
  a().SaveChanges();
  ASSERT_EQ(a().unlock, 0);
  b().SetInitialSprite(PropBehaviour::kAbsent, "PENTHOUSE/Room", 0);
  PropBehaviour& locked = *flat.props[2];
  locked.ChangeSprite(3);
  locked.SaveChanges();
  RoomEditor& editor = flat.world.createObject("RoomEditor").addComponent<RoomEditor>();
  // The editor is created by the test, so its room manager is set by hand before the call that
  // goes through the props.
  editor.roomManager.reset(flat.rooms);
  editor.UnlockAllProps();
  for (PropBehaviour* p : {&a(), &b()}) {
    EXPECT_EQ(p->version, 1) << p->propId;
    EXPECT_EQ(p->unlock, 1) << p->propId;
    EXPECT_EQ(flat.sprite(*p), "PENTHOUSE/Room1/Version_1/" + std::to_string(p->propId));
    EXPECT_TRUE(p->gameObject().getComponent<engine::Collider2D>()->enabled()) << "the absent one can be picked again";
  }
  EXPECT_EQ(locked.version, 3) << "a prop of a locked room is not reached";
}

TEST_F(Rooms, WaitingForTheDatabaseAppliesTheStoredRowsASecondLater) {
  // Prop 1 has a stored row in the story's database: the worn look, free to change.
  rooms_test::addLooks(1, 1, {0, 1, 2});
  PropBehaviour& sofa = flat.prop(*flat.rooms->rooms[0].room, 1, {8.f, 0.5f});
  flat.tick();
  // Shows version 2 while the stored row says 0, so the moment the row is applied can be seen as a
  // change from 2 to 0.
  sofa.SetInitialSprite(2, "PENTHOUSE/Room", 1);
  flat.rooms->startCoroutine(flat.rooms->WaitToDB());
  // After 54 ticks the wait is not over and the prop still shows 2. Nine more, 63 in all, take it
  // past the second, and the row has been applied.
  flat.tick(54);
  EXPECT_EQ(sofa.version, 2);
  flat.tick(9);
  EXPECT_EQ(sofa.version, 0);
  EXPECT_EQ(flat.sprite(sofa), "PENTHOUSE/Room1/Version_0/1");
}

}  // namespace
