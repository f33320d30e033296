// The scripted player's check of the home's looks, on the shipped home: clean
// as it ships, and naming each kind of picture a player would miss.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay_looks.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "home/home_fixture.h"
#include "home/notification_task_behaviour.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/room_manager.h"
#include "story/dialogue_information.h"
#include "story/portraits.h"

namespace {

struct LookCase {
  const char* name;
  std::function<void(home_test::HomeWorld&)> breakIt;
  const char* named;  ///< part of the fault's text
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

// Each case gets a newly built home, so what one case breaks cannot show up in the next.
class HomeLooks : public ::testing::TestWithParam<LookCase> {
 protected:
  HomeLooks() {
    home.game.runSeconds(2.f);  // the first line, with its portrait
    // Written after the two seconds have run, so the opening line was reached with the earlier
    // value.
    engine::prefs().setFloat("dialogueID", 2.2f);
  }
  home_test::HomeWorld home;
};

// The home has to pass before it is broken; otherwise a fault already there could be taken for the
// one the case makes. Only part of the text is compared, so the rest of the message may change
// freely.
TEST_P(HomeLooks, AreCheckedAsThePlayerMeetsThem) {
  EXPECT_EQ(app::homeLookFault(home.game.world()), "") << "the shipped home";
  GetParam().breakIt(home);
  const std::string fault = app::homeLookFault(home.game.world());
  EXPECT_NE(fault.find(GetParam().named), std::string::npos) << fault;
}

// The check follows each break with no frame in between, so the game gets no chance to repair the
// picture first.
INSTANTIATE_TEST_SUITE_P(
    Faults, HomeLooks,
    testing::Values(
        LookCase{"a_portrait_without_its_expression",
                 [](home_test::HomeWorld& h) { h.find<DialogueInformation>()->npcLeft->portrait()->skletonNPC->sprite = "Nowhere"; },
                 "portrait"},
        LookCase{"a_card_showing_a_missing_icon",
                 [](home_test::HomeWorld& h) {
                   // The order matters: the task view replaces the dialogue, a second passes for
                   // it to settle, and only then is the first card's icon spoilt. Spoilt earlier,
                   // it could be overwritten during that second.
                   h.ui()->CloseDialogueView();
                   h.ui()->OpenTaskView();
                   h.game.runSeconds(1.f);
                   h.list()->cards().front()->propImage->sprite = "NPC/99";
                 },
                 "the card of task"},
        LookCase{"a_notice_without_a_picture",
                 [](home_test::HomeWorld& h) {
                   NotificationTaskBehaviour* n = h.find<NotificationTaskBehaviour>();
                   // The data goes in before the notice opens, so it opens on a prop that cannot
                   // be found.
                   n->setData(999, "Nothing", 2);  // no such prop
                   h.ui()->OpenNotificationTask();
                 },
                 "notice"},
        LookCase{"a_removed_prop_still_drawn",
                 [](home_test::HomeWorld& h) {
                   PropBehaviour* lamp = h.find<RoomEditor>()->GetPropBehaviour(2);
                   // Both fields change together, directly and without a frame afterwards, so the
                   // prop counts as absent while its picture has had no update.
                   lamp->version = lamp->currentVersion = PropBehaviour::kAbsent;
                 },
                 "prop 2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
