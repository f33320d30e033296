// The call overlay: which side and which backgrounds a call or a message uses,
// and that hiding ends with the overlay off.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "shell/notification_manager.h"

namespace {

// Builds a call overlay by hand, activates it for one caller and side, and compares what it shows
// with a table row. The fixture wires the lines, backgrounds and message panels before activation,
// in states that differ from the shown ones, so a change has to come from the overlay. The test
// then hides the view and runs more frames, after which the root and both message panels must be
// inactive.
struct CallCase {
  const char* name;
  int idNPC;
  bool isLeft;
  const char* sprite;     ///< both call backgrounds after showing
  bool messageLeft, messageRight;
  float lineLeft, lineRight;  ///< white line scales once shown
};

class CallOverlay : public ::testing::TestWithParam<CallCase> {
 protected:
  CallOverlay() {
    world = std::make_unique<engine::World>();
    engine::GameObject& root = world->createObject("CallView");
    // The root stays inactive while the fields are wired and the caller is chosen; the test
    // activates it once everything is in place.
    root.setActive(false);
    call = &root.addComponent<CallView>();
    const auto child = [&](const char* name) {
      engine::GameObject& g = world->createObject(name, &root);
      // Children start at scale 0, so a line measured at 1 was grown by the overlay.
      g.transform().setLocalScale(glm::vec3(0.f));
      return &g;
    };
    call->whiteLineL.reset(child("LineL"));
    call->whiteLineR.reset(child("LineR"));
    call->backgroundLeft.reset(&child("BackL")->addComponent<engine::Image>());
    call->backgoundRight.reset(&child("BackR")->addComponent<engine::Image>());
    // "Scene" is a marker: finding it after showing means the overlay left the picture alone.
    call->backgroundLeft->sprite = call->backgoundRight->sprite = "Scene";
    call->MessBackLeft.reset(child("MessL"));
    call->MessBackRight.reset(child("MessR"));
    call->MessBackLeft->setActive(false);
    call->MessBackRight->setActive(false);
  }
  void run(float seconds) {
    for (float t = 0.f; t < seconds; t += 0.05f) world->tick(0.05f);
  }
  std::unique_ptr<engine::World> world;
  CallView* call = nullptr;
};

TEST_P(CallOverlay, ShowsTheCallersSideAndHidesAgain) {
  const CallCase& c = GetParam();
  call->idNPC = c.idNPC;
  call->isLeft = c.isLeft;
  call->gameObject().setActive(true);
  // Half a second lets the line finish growing, so the scales can be compared with their end
  // values.
  run(0.5f);
  EXPECT_EQ(call->backgroundLeft->sprite, c.sprite);
  EXPECT_EQ(call->backgoundRight->sprite, c.sprite);
  EXPECT_EQ(call->MessBackLeft->activeSelf(), c.messageLeft);
  EXPECT_EQ(call->MessBackRight->activeSelf(), c.messageRight);
  EXPECT_FLOAT_EQ(call->whiteLineL->transform().localScale().x, c.lineLeft);
  EXPECT_FLOAT_EQ(call->whiteLineR->transform().localScale().x, c.lineRight);
  call->Hideview();
  run(0.5f);
  EXPECT_FALSE(call->gameObject().activeSelf());
  EXPECT_FALSE(call->MessBackLeft->activeSelf());
  EXPECT_FALSE(call->MessBackRight->activeSelf());
}

// Caller 3 gets a message panel and no line, and the panel is on the side opposite to `isLeft`:
// true activates the right one. Callers 1, 4 and 5 get a line on the side `isLeft` names. Of
// these, 4 and 5 replace both backgrounds, while 1 keeps the scene's.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallOverlay,
    ::testing::Values(CallCase{"MessageFromThreeOnTheLeft", 3, true, "Scene", false, true, 0.f, 0.f},
                      CallCase{"MessageFromThreeOnTheRight", 3, false, "Scene", true, false, 0.f, 0.f},
                      CallCase{"CallFromFourOnTheLeft", 4, true, "Back_Call", false, false, 1.f, 0.f},
                      CallCase{"CallFromFiveOnTheRight", 5, false, "Back_Call2", false, false, 0.f, 1.f},
                      CallCase{"CallFromOneKeepsTheScenesPictures", 1, true, "Scene", false, false, 1.f, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
