// The level-information window's pop-in, the requirements window's close, the
// bound texts, and the backdrops behind full-screen views.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/backdrops.h"
#include "shell/level_info.h"

namespace {

// Checks screen components by building small object trees in a bare world, binding the references
// by hand and then ticking. The fixture supplies a preference store, a hub with level data and
// controller, and one tick already taken, so each test starts with the controller in place. Tests
// change the controller's fields directly to choose the device, the room or the camera a component
// meets. References must be bound before the tick or activation that makes a component use them.
class Screens : public ::testing::Test {
 protected:
  // The store has to be current before the controller is added and ticked. The world owns the
  // controller, so gc is valid just as long as the world member.
  Screens() {
    engine::setCurrentPrefs(&store);
    engine::GameObject& hub = world.createObject("GameControl");
    hub.addComponent<DataBase>();
    gc = &hub.addComponent<GameControl>();
    gc->comingFrom = u'X';
    world.tick(0.1f);
  }
  ~Screens() override { engine::setCurrentPrefs(nullptr); }
  // Steps in sixtieths of a second, so animations run through many frames instead of one jump: 2 s
  // gives 120 ticks. A part frame is cut off.
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.f); ++i) world.tick(1.f / 60.f);
  }
  engine::PreferenceStore store;
  engine::World world;
  GameControl* gc = nullptr;
};

TEST_F(Screens, TheLevelWindowsPanelsEndSmallerOnAnExtraLargeScreen) {
  for (const bool large : {false, true}) {
    gc->extraLargeDevice = large;
    engine::GameObject& w = world.createObject("LevelInfo");
    InSelectLevel& info = w.addComponent<InSelectLevel>();
    engine::GameObject& panel = world.createObject("Panel", &w);
    engine::GameObject& tag = world.createObject("Tag", &w);
    info.windowPanel.reset(&panel);
    info.windowPanel2.reset(&world.createObject("Panel2", &w));
    info.tagLevelTxt.reset(&tag);
    info.openWindow();
    // No tick lies between opening and this check, so openWindow itself must set the zero scale.
    EXPECT_FLOAT_EQ(tag.transform().localScale().x, 0.f) << "the pieces start from nothing";
    seconds(2.f);
    // Both panels stop at 0.85 on an extra-large device and at 1 otherwise; the tag reaches 1 on
    // either.
    EXPECT_NEAR(panel.transform().localScale().x, large ? 0.85f : 1.f, 1e-4f);
    EXPECT_NEAR(info.windowPanel2->transform().localScale().x, large ? 0.85f : 1.f, 1e-4f);
    EXPECT_NEAR(tag.transform().localScale().x, 1.f, 1e-4f);
    // Switched off before closing, the panel must keep the scale it reached on opening, even after
    // a further second of ticks.
    panel.setActive(false);
    info.closeWindow();
    seconds(1.f);
    EXPECT_NEAR(panel.transform().localScale().x, large ? 0.85f : 1.f, 1e-4f) << "an inactive panel is left alone";
  }
}

TEST_F(Screens, ClosingTheRequirementsHidesOnlyAScrollListAsItsThirdChild) {
  for (const char* third : {"ScrollGoals", "Goals"}) {
    engine::GameObject& win = world.createObject("Reqs");
    world.createObject("A", &win);
    world.createObject("B", &win);
    // Created after A and B, this is the window's third child, the one whose name decides whether
    // closing hides it.
    engine::GameObject& list = world.createObject(third, &win);
    engine::GameObject& backdrop = world.createObject("All");
    CloseReqs1& c = world.createObject("Closer").addComponent<CloseReqs1>();
    c.lvlWin.reset(&win);
    c.panelAll.reset(&backdrop);
    c.close();
    seconds(0.6f);
    EXPECT_FLOAT_EQ(win.transform().localScale().x, 0.f);
    EXPECT_FALSE(backdrop.activeSelf());
    // "ScrollGoals" contains "Scroll", so the list is expected inactive; for "Goals" find gives
    // npos and the list must stay active.
    EXPECT_EQ(list.activeSelf(), std::string(third).find("Scroll") == std::string::npos) << third;
  }
}

TEST_F(Screens, BoundTextsAreFilledWhenTheSceneStartsAndAChangedKeyWaitsForTheNext) {
  engine::GameObject& g = world.createObject("Texts");
  TextTranslate& t = g.addComponent<TextTranslate>();
  engine::Text& title = world.createObject("Title", &g).addComponent<engine::Text>();
  engine::Text& missing = world.createObject("Missing", &g).addComponent<engine::Text>();
  // The old text proves that an unknown key overwrites the text with an empty one and does not
  // just skip it.
  missing.text = "old";
  t.translatableObjects = {{engine::Ref<engine::Text>(&title), "Fill"}, {engine::Ref<engine::Text>(&missing), "NoSuchKey"}};
  world.tick(0.1f);
  EXPECT_EQ(title.text, "Refill");
  EXPECT_EQ(missing.text, "") << "a key without text gives an empty text";
  // Changing the key touches only the stored entry: another tick still shows "Refill".
  t.ChangeKeyAt(0, "TE_Yes");
  world.tick(0.1f);
  EXPECT_EQ(title.text, "Refill");
  engine::LogCapture log;
  // With two entries, index 7 is out of range and must be reported in the log.
  t.ChangeKeyAt(7, "TE_No");
  EXPECT_TRUE(log.contains("no entry 7"));
}

TEST_F(Screens, BoundTextsThatStartBeforeTheControllerIsBoundReadItsOwnLevelData) {
  // Only the controller's reference is cleared; the DataBase component itself remains on the hub.
  gc->dataBase.reset();  // as a scene's objects start before the controller re-binds
  engine::GameObject& g = world.createObject("Texts");
  TextTranslate& t = g.addComponent<TextTranslate>();
  engine::Text& title = world.createObject("Title", &g).addComponent<engine::Text>();
  t.translatableObjects = {{engine::Ref<engine::Text>(&title), "Fill"}};
  world.tick(0.1f);
  EXPECT_EQ(title.text, "Refill");
}

TEST_F(Screens, BackdropsFillTheCameraAndGiveTheRoomBack) {
  engine::device().setScreenSize(1080, 1920);
  engine::GameObject& camObject = world.createObject("Main Camera");
  engine::Camera& cam = camObject.addComponent<engine::Camera>();
  cam.orthographicSize = 5.f;
  BackGroundToCamera& fill = world.createObject("Fill").addComponent<BackGroundToCamera>();
  fill.cam.reset(&cam);
  world.tick(0.1f);
  // An orthographic size of 5 makes the view 10 units high, and 1080/1920 makes it 5.625 wide. The
  // expected scale is a hundred times each: 562.5 by 1000.
  EXPECT_NEAR(fill.transform().localScale().x, 562.5f, 1e-3f);
  EXPECT_NEAR(fill.transform().localScale().y, 1000.f, 1e-3f);

  engine::GameObject& room = world.createObject("Room_items");
  gc->roomManager.reset(&room);
  gc->cameraControl.reset(&camObject);
  engine::GameObject& capture = world.createObject("Capture");
  // Inactive while it is put together, so that activation comes after the image reference is
  // bound; getCapture is then expected at once, without a tick.
  capture.setActive(false);
  CaptureBackground& c = capture.addComponent<CaptureBackground>();
  engine::GameObject& picture = world.createObject("Picture", &capture);
  c.backgroundImage.reset(&picture.addComponent<engine::Image>());
  capture.setActive(true);
  EXPECT_TRUE(gc->getCapture);
  room.setActive(false);  // what the capture does once it has its frame
  camObject.setActive(false);
  // Deactivating the capture is what must switch room and camera on again and hide the picture,
  // all within this call.
  capture.setActive(false);
  EXPECT_TRUE(room.activeSelf());
  EXPECT_TRUE(camObject.activeSelf());
  EXPECT_FALSE(picture.activeSelf());
}

}  // namespace
