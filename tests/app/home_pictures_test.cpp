// The shipped home as the window paints it: the speaker's portrait is a bust
// in the character's colours, every task card shows a picture, and a removed
// prop leaves the room behind it showing. Set CORVALIN_TEST_PICTURES to a
// folder to keep each frame as a PNG.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/framebuffer.h"
#include "app/png_writer.h"
#include "app/scene_renderer.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "home/home_fixture.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "home/task_behaviour.h"
#include "home/task_actions.h"
#include "story/dialogue_information.h"
#include "story/portraits.h"

namespace {

/// A rectangle of framebuffer pixels.
struct Area {
  int x0, y0, x1, y1;
};

class HomePictures : public ::testing::Test {
 protected:
  void draw(const char* name) {
    renderer.render(home.game.world(), fb);
    if (const char* dir = std::getenv("CORVALIN_TEST_PICTURES"))
      app::writePng(std::filesystem::path(dir) / (std::string(name) + ".png"), fb);
  }
  /// Screen pixels (from the bottom left) to framebuffer pixels.
  glm::vec2 toFb(glm::vec2 screen) const {
    const float k = static_cast<float>(fb.width()) / 1080.f;
    return {screen.x * k, static_cast<float>(fb.height()) - screen.y * k};
  }
  /// The framebuffer area a widget covers, shrunk by a share of its size on each side.
  Area areaOf(const engine::GameObject& widget, float margin = 0.1f) const {
    const engine::Rect r = widget.getComponent<engine::RectTransform>()->rect();  // about its pivot
    const glm::vec2 s(widget.transform().lossyScale());
    const glm::vec2 at(widget.transform().position());
    glm::vec2 lo = at + s * glm::vec2(r.x, r.y), hi = at + s * glm::vec2(r.x + r.width, r.y + r.height);
    const glm::vec2 inset = (hi - lo) * margin;
    const glm::vec2 a = toFb(lo + inset), b = toFb(hi - inset);
    return {int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::max(a.x, b.x)), int(std::max(a.y, b.y))};
  }
  /// Pixels of the area near a colour (each channel within 24 of it).
  int near(const Area& a, glm::ivec3 colour) const {
    int n = 0;
    for (int y = a.y0; y < a.y1; ++y)
      for (int x = a.x0; x < a.x1; ++x) {
        const app::Rgba8 p = fb.pixel(x, y);
        n += std::abs(p.r - colour.r) <= 24 && std::abs(p.g - colour.g) <= 24 && std::abs(p.b - colour.b) <= 24;
      }
    return n;
  }
  int pixels(const Area& a) const { return (a.x1 - a.x0) * (a.y1 - a.y0); }
  std::set<std::uint32_t> colours(const Area& a) const {
    std::set<std::uint32_t> out;
    for (int y = a.y0; y < a.y1; ++y)
      for (int x = a.x0; x < a.x1; ++x) {
        const app::Rgba8 p = fb.pixel(x, y);
        out.insert(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b);
      }
    return out;
  }
  /// The room, free of the story's windows.
  void toTheRoom() {
    home.ui()->CloseDialogueView();
    home.ui()->OpenDefaultView();
    home.game.runSeconds(0.5f);
  }

  home_test::HomeWorld home;
  app::SceneRenderer renderer;
  app::Framebuffer fb{540, 960};
};

TEST_F(HomePictures, AtALineTheSpeakerIsABustInHerColours) {
  home.game.runSeconds(2.f);  // the first line, typed
  draw("home_at_a_line");
  const DialogueInformation* w = home.find<DialogueInformation>();
  const AnimationNPcBehaviour* portrait = w->npcLeft->portrait();
  ASSERT_NE(portrait, nullptr);
  const Area bust = areaOf(portrait->skletonNPC->gameObject());
  ASSERT_GT(pixels(bust), 1000);
  // Redazerer's orange body and her skin, and far more than a flat card's few colours.
  EXPECT_GT(near(bust, {240, 120, 60}), pixels(bust) / 20) << "her body";
  EXPECT_GT(near(bust, {250, 214, 180}), pixels(bust) / 20) << "her face";
  EXPECT_GT(colours(bust).size(), 50u);
}

TEST_F(HomePictures, EveryCardOfTheTaskListShowsAPicture) {
  home.game.runSeconds(1.f);
  engine::prefs().setFloat("dialogueID", 2.2f);
  toTheRoom();
  home.ui()->OpenTaskView();
  home.game.runSeconds(1.5f);
  draw("home_task_list");
  const std::vector<TaskBehaviour*> cards = home.list()->cards();
  ASSERT_GE(cards.size(), 2u);
  for (const TaskBehaviour* card : cards) {
    const Area icon = areaOf(card->propImage->gameObject());
    ASSERT_GT(pixels(icon), 200) << card->objectiveId;
    // A picture, not a white panel: many colours, little pure white.
    EXPECT_GT(colours(icon).size(), 20u) << card->objectiveId;
    EXPECT_LT(near(icon, {255, 255, 255}), pixels(icon) / 2) << card->objectiveId;
  }
}

// Who speaks, calls or is called is shown in their own colours, never the
// main character's: the story's speaker numbers reach the portraits and heads.
TEST_F(HomePictures, ReveraAndDizaroAreShownAsThemselves) {
  const glm::ivec3 redazerer{240, 120, 60}, revera{215, 95, 135}, dizaro{100, 175, 95};
  home.game.runSeconds(1.f);
  // The first task's card: Revera's head.
  engine::prefs().setFloat("dialogueID", 1.5f);
  toTheRoom();
  home.ui()->OpenTaskView();
  home.game.runSeconds(1.5f);
  draw("home_call_card");
  const TaskBehaviour* call = nullptr;
  for (const TaskBehaviour* card : home.list()->cards())
    if (card->objectiveId == 1) call = card;
  ASSERT_NE(call, nullptr) << "the card of the call";
  const Area head = areaOf(call->propImage->gameObject());
  ASSERT_GT(pixels(head), 200);
  EXPECT_GT(near(head, revera), pixels(head) / 30) << "Revera's body";
  EXPECT_LT(near(head, redazerer), pixels(head) / 100) << "not the main character's";
  home.ui()->CloseTaskView();
  home.game.runSeconds(1.f);

  // Their lines: the lit portrait is theirs.
  const struct {
    float line;
    glm::ivec3 body;
    const char* who;
  } lines[] = {{7.4f, revera, "Revera"}, {9.2f, dizaro, "Dizaro"}};
  for (const auto& c : lines) {
    engine::prefs().setFloat("dialogueID", c.line);
    home.ui()->OpenDialogueView();
    home.game.runSeconds(2.f);
    draw(c.who);
    const DialogueInformation* w = home.find<DialogueInformation>();
    ASSERT_FLOAT_EQ(w->shownLine, c.line);
    int theirs = 0, hers = 0, area = 0;
    for (const NPCBehaviour* slot : {w->npcLeft.get(), w->npcRight.get()}) {
      const AnimationNPcBehaviour* portrait = slot ? slot->portrait() : nullptr;
      if (!portrait || !portrait->gameObject().activeInHierarchy() || !portrait->lit) continue;
      const Area bust = areaOf(portrait->skletonNPC->gameObject());
      area += pixels(bust);
      theirs += near(bust, c.body);
      hers += near(bust, redazerer);
    }
    ASSERT_GT(area, 1000) << c.who << " is shown";
    EXPECT_GT(theirs, area / 20) << c.who;
    EXPECT_LT(hers, area / 100) << c.who << " is not the main character";
    home.ui()->CloseDialogueView();
    home.game.runSeconds(0.5f);
  }
}

TEST_F(HomePictures, ARemovedPropLeavesTheRoomBehindItShowing) {
  home.game.runSeconds(1.f);
  toTheRoom();
  PropBehaviour* lamp = home.find<RoomEditor>()->GetPropBehaviour(2);
  ASSERT_NE(lamp, nullptr);
  engine::Camera* cam = engine::Camera::main(home.game.world());
  const engine::Bounds b = lamp->gameObject().getComponent<engine::Collider2D>()->bounds();
  const glm::vec2 lo = toFb(glm::vec2(cam->worldToScreenPoint(b.center - b.extents)));
  const glm::vec2 hi = toFb(glm::vec2(cam->worldToScreenPoint(b.center + b.extents)));
  const Area area{int(std::min(lo.x, hi.x)), int(std::min(lo.y, hi.y)), int(std::max(lo.x, hi.x)),
                  int(std::max(lo.y, hi.y))};
  ASSERT_GT(pixels(area), 500) << "the lamp stands in view";
  draw("home_prop_shown");
  const std::set<std::uint32_t> shown = colours(area);
  // Removed as the editor removes it: chosen (which hides its dust), then taken away.
  home.find<RoomEditor>()->PropLoaded({2}, false);
  home.game.tick();
  lamp->DeleteProp(false);
  home.game.runSeconds(0.1f);
  ASSERT_EQ(lamp->version, PropBehaviour::kAbsent);
  draw("home_prop_removed");
  std::vector<app::Rgba8> removed;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) removed.push_back(fb.pixel(x, y));
  // What shows there is what shows with no lamp at all.
  lamp->gameObject().setActive(false);
  draw("home_prop_gone");
  int differing = 0;
  std::size_t i = 0;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x, ++i) {
      const app::Rgba8 p = fb.pixel(x, y);
      differing += p.r != removed[i].r || p.g != removed[i].g || p.b != removed[i].b;
    }
  EXPECT_EQ(differing, 0) << "no white square, nothing at all where the lamp was";
  EXPECT_NE(colours(area), shown) << "the lamp was drawn before it was removed";
}

}  // namespace
