// The dialogue window in the home as it ships, on lines whose texts the test
// writes: markup, objectives, answers, the opening's timing, the portraits
// and the story actions' completions.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/prefs.h"
#include "engine/resources.h"
#include "home/home_fixture.h"
#include "shell/notification_manager.h"
#include "story/action_manager.h"
#include "story/dialogue_information.h"
#include "story/portraits.h"
#include "shell/default_window_manager.h"

namespace {

// Everything after the first comma is the line's text, so the text may hold commas of its own. A
// number after "@" is the line that answers: 2 leads to 2.2, then to 2.5, which has no "@" and
// ends the chain. The blanks around "@" differ on purpose between the rows.
constexpr const char* kTexts =
    "IdDialogue,Dialogue\n"
    "1,The first line.\n"
    "1.5,Before anything, fix the <color=#2B9500> sofá </color> please@ 31\n"
    "2,Who answers?@ 2.2\n"
    "2.2,Me, (User)! Yes, (User).@2.5\n"
    "2.5,And that is all.\n"
    "3,A line with a number after it@ 12.5";

// Each test gets a freshly built home that reads the texts above in place of the shipped ones. The
// resource texts outlive a single test, so the fixture has to put the shipped file back for
// whatever runs next.
class DialogueWindow : public ::testing::Test {
 protected:
  // Reads the shipped file from disk once, before the first SetUp replaces the resource of the
  // same name.
  static void SetUpTestSuite() {
    std::ifstream f(engine::resources().root() / "CSV/DialoguesENG.csv");
    std::stringstream s;
    s << f.rdbuf();
    original() = s.str();
  }
  // Static, because gtest makes a new fixture object for each test while this text has to last for
  // the whole suite.
  static std::string& original() {
    static std::string text;
    return text;
  }
  void SetUp() override {
    // The texts go in before the home is built, so nothing in it can read the shipped ones first.
    engine::resources().addText("CSV/DialoguesENG", kTexts);
    home = std::make_unique<home_test::HomeWorld>();
    line(2.2f).ObjetiveID = 0;  // an answer line here, not a task's
    // The first line opens with the home. Waiting for its Next gives each test a window at rest,
    // and a failed assertion here keeps the test body from running.
    ASSERT_GT(home->game.runUntil([&] { return window()->nextOffered(); }, 3.f), 0);
  }
  void TearDown() override {
    // The home goes first, so that it never runs on the restored texts.
    home.reset();
    engine::resources().addText("CSV/DialoguesENG", original());
  }
  DialogueInformation* window() { return home->find<DialogueInformation>(); }
  ActionManager* actions() { return home->find<ActionManager>(); }
  // Returns a reference into the home's own data, so an edit through it changes what the window
  // shows next and is lost when the home is destroyed. The ids are compared exactly, so pass the
  // same float literal as the story uses, such as 2.2f.
  DataSqlite::Dialogues& line(float id) {
    for (DataSqlite::Dialogues& l : home->data()->dialogues)
      if (l.DialogueID == id) return l;
    // Records the failure without stopping the test; the first line is returned only because a
    // reference must refer to something.
    ADD_FAILURE() << "no line " << id;
    return home->data()->dialogues.front();
  }
  /// Opens the window on the story position `id` and waits for its Next.
  bool open(float id) {
    // The position is written before the window opens, as the opening reads it. Closing first
    // makes this a fresh opening even when the window is already up.
    engine::prefs().setFloat("dialogueID", id);
    home->ui()->CloseDialogueView();
    home->ui()->OpenDialogueView();
    // A scene that plays before the line (a walk) shows its text when it ends.
    return home->game.runUntil([&] { return window()->nextOffered(); }, ActionManager::kSceneTimeout) > 0;
  }
  // The raw text, with colour tags still in it but the "@" part already cut off.
  std::string shown() { return window()->dilogueTextNPC->text; }
  std::unique_ptr<home_test::HomeWorld> home;
};

TEST_F(DialogueWindow, AnObjectiveLineRaisesTheTaskBadgeAndTheStoryEndOffersTheLevelButtons) {
  // Parts of the header, which the dialogue window covers while it is open.
  UIController* ui = home->ui();
  ASSERT_TRUE(ui->defaultWindow);
  DefaultWindowManager* header = ui->defaultWindow->getComponent<DefaultWindowManager>();
  ASSERT_TRUE(header);
  // Looks at the object's own flag, not at its whole hierarchy, because the header around it may
  // be hidden under the dialogue window.
  const auto raised = [](const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); };
  EXPECT_FALSE(raised(header->taskNotification));
  ASSERT_TRUE(open(1.5f));
  EXPECT_TRUE(raised(header->taskNotification));
  EXPECT_FALSE(raised(header->increaseButton));
  // The result is not asserted: with no Next to wait for, the call runs to its time limit and
  // returns false.
  open(100.f);  // past the last line: the window offers no Next
  EXPECT_TRUE(raised(header->increaseButton));
  EXPECT_TRUE(raised(header->decreaseButton));
}

TEST_F(DialogueWindow, TheMarkupChoosesWhatIsShownAndWhatAnswers) {
  struct Case {
    float id;
    const char* userName;
    const char* shown;
    bool haveResponse;
  };
  const std::vector<Case> cases = {
      {3.f, nullptr, "A line with a number after it", true},
      {2.2f, "Ana", "Me, Ana! Yes, Ana.", true},
      {2.2f, nullptr, "Me, ! Yes, .", true},
      {2.5f, nullptr, "And that is all.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The preference outlasts a case, so the cases without a name must delete the "Ana" stored
    // earlier.
    if (c.userName)
      engine::prefs().setString("UserName", c.userName);
    else
      engine::prefs().deleteKey("UserName");
    ASSERT_TRUE(open(c.id));
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(window()->haveResponse, c.haveResponse);
  }
  EXPECT_FLOAT_EQ(DialogueInformation::getResponse(" 12.5"), 12.5f);
  // Blanks inside the number are dropped as well as those around it.
  EXPECT_FLOAT_EQ(DialogueInformation::getResponse("1 2. 5"), 12.5f);
  // Text that is not a number answers nothing rather than failing.
  EXPECT_FLOAT_EQ(DialogueInformation::getResponse("twelve"), 0.f);
  // The whole text has to be a number: a leading 12 is not enough.
  EXPECT_FLOAT_EQ(DialogueInformation::getResponse("12x"), 0.f);
}

TEST_F(DialogueWindow, AnObjectiveLineNamesItsTaskKeepsItsAnswerAndListsItOnce) {
  ASSERT_TRUE(open(1.5f));
  EXPECT_EQ(shown(), "Before anything, fix the <color=#2B9500> sofá </color> please");
  const DataSqlite::Dialogue_Objectives& o = home->data()->objectivesDialogues.front();
  EXPECT_EQ(o.ObjetiveID, 1);
  // The name is taken from between the colour tags, where the text is " sofá " with a blank at
  // each end; the trailing one is gone from the task's name.
  EXPECT_TRUE(o.NameTask.ends_with(" sofá")) << o.NameTask;
  EXPECT_FLOAT_EQ(o.Response, 31.f);
  // The answer belongs to the task, not to Next.
  EXPECT_FALSE(window()->haveResponse);
  EXPECT_TRUE(home->machine()->blockNarrative);
  // Shown again, as after a restart: still one entry.
  ASSERT_TRUE(open(1.5f));
  // The list holds each id with one decimal and a closing comma. A second entry for the same task
  // would read "1.0,1.0,".
  EXPECT_EQ(engine::prefs().getString("objectivesActives"), "1.0,");
  window()->NextAction();
  // Next leaves the response at 0 and not at the 31 written after the "@", which went into the
  // task's Response above.
  EXPECT_FLOAT_EQ(window()->responseValue(), 0.f);
  EXPECT_FALSE(home->shown("DialogueWindow"));
}

TEST_F(DialogueWindow, AnAnswerOfThreeLinesReopensOnEachAndThenClearsTheStoredAnswer) {
  engine::prefs().setString("UserName", "Ana");
  window()->updateResponseDialogue(2.f);
  ASSERT_TRUE(open(1.f));
  EXPECT_EQ(shown(), "Who answers?");
  EXPECT_FLOAT_EQ(engine::prefs().getFloat("ResponseIdStored"), 2.f);
  for (const char* next : {"Me, Ana! Yes, Ana.", "And that is all."}) {
    home->press("NextButton");
    ASSERT_GT(home->game.runUntil([&] { return window()->nextOffered(); }, 3.f), 0);
    EXPECT_EQ(shown(), next);
  }
  // The stored value follows the line on screen, here the last of 2, 2.2 and 2.5. It is cleared
  // only by the Next after that line, so a restart while 2.5 is showing can still resume it.
  EXPECT_FLOAT_EQ(engine::prefs().getFloat("ResponseIdStored"), 2.5f);
  home->press("NextButton");
  EXPECT_FLOAT_EQ(window()->responseValue(), 0.f);
  EXPECT_FLOAT_EQ(engine::prefs().getFloat("ResponseIdStored"), 0.f);
  // A restart inside an answer resumes it.
  engine::prefs().setFloat("ResponseIdStored", 2.2f);
  window()->UpdateResponseDialogueFromStoredValue();
  EXPECT_FLOAT_EQ(window()->responseValue(), 2.2f);
}

TEST_F(DialogueWindow, ALineThatIsNotThereOrPastTheStoryLeavesForTheRoom) {
  for (const float id : {1.8f, 99.f}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(open(2.f));
    // Stands for an action left over from an earlier line; the gap case checks that it is cleared.
    window()->actionIDValue = 7;
    engine::prefs().setFloat("dialogueID", id);
    home->ui()->OpenDialogueView();
    home->game.runSeconds(2.f);
    EXPECT_FALSE(home->shown("DialogueWindow"));
    EXPECT_TRUE(home->shown("DefaultWindow"));
    EXPECT_FALSE(window()->nextOffered());
    if (id == 1.8f) {
      EXPECT_EQ(window()->actionIDValue, 0);
    }
  }
}

TEST_F(DialogueWindow, TheTextTypesAfterTheOpeningAndMovingOnStopsIt) {
  ASSERT_TRUE(open(2.5f));
  const std::string text = "And that is all.";
  home->ui()->CloseDialogueView();
  home->ui()->OpenDialogueView();
  // The two runs below stop 0.05 s before and 0.05 s after this moment, so a change to either the
  // opening or the typing speed is noticed.
  const float typed = DialogueInformation::kTypingStart + DialogueInformation::typingSeconds(text);
  home->game.runSeconds(typed - 0.05f);
  EXPECT_FALSE(window()->nextOffered());
  home->game.runSeconds(0.1f);
  EXPECT_TRUE(window()->nextOffered());
  EXPECT_EQ(shown(), text);

  // An objective line closed while it opens neither announces nor types.
  engine::prefs().setFloat("dialogueID", 1.5f);
  home->ui()->CloseDialogueView();
  home->ui()->OpenDialogueView();
  home->game.runSeconds(0.3f);
  home->ui()->CloseDialogueView();
  // Long enough for the rest of the opening and the typing to have happened, had closing the
  // window not cancelled them.
  home->game.runSeconds(3.f);
  EXPECT_FALSE(home->shown("TaskNotification"));
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(window()->nextOffered());
}

TEST_F(DialogueWindow, PortraitsKeepTheirSidesAndANewcomerReplacesWhoSpokeFirst) {
  DialogueInformation* w = window();
  // Empties both sides of whoever spoke the home's first line, so the next speaker takes the left.
  w->restoreView();
  const auto slot = [&](bool left) { return (left ? w->npcLeft : w->npcRight).get(); };
  // Gives 0 for a side that is hidden or has no portrait, so a leftover portrait on a hidden side
  // does not count.
  const auto number = [&](bool left) {
    AnimationNPcBehaviour* a = slot(left)->portrait();
    return slot(left)->gameObject().activeSelf() && a ? a->npcID : 0;
  };
  w->SetNpc(1, "Redazerer", 0, 0);
  EXPECT_EQ(number(true), 1);
  EXPECT_EQ(number(false), 0);
  w->SetNpc(2, "Zazor", 0, 0);
  EXPECT_EQ(number(false), 2);
  EXPECT_FALSE(slot(true)->isActive);
  // Redazerer again: her portrait, lit, no second one.
  engine::GameObject* hers = slot(true)->skletoNPC.get();
  // Character 6 shares the portrait of character 1, so the left side is lit again with the same
  // object and only the expression changes.
  w->SetNpc(6, "Ravav", 3, 0);
  EXPECT_EQ(slot(true)->skletoNPC.get(), hers);
  EXPECT_TRUE(slot(true)->isActive);
  EXPECT_EQ(slot(true)->portrait()->animation, "Bostezo");
  w->SetNpc(2, "Zazor", 0, 0);
  // Zazor spoke last: Vozov takes Redazerer's side, and calls from it.
  w->SetNpc(5, "Vozov", 0, 10);
  EXPECT_EQ(number(true), 5);
  EXPECT_EQ(number(false), 2);
  // The call overlay is told who calls and from which side.
  CallView* call = w->uiController->callView->getComponent<CallView>();
  EXPECT_EQ(call->idNPC, 5);
  // The flag is false for a caller standing in the left slot and true for one in the right.
  EXPECT_FALSE(call->isLeft);
  w->SetNpc(2, "Zazor", 0, 10);
  EXPECT_EQ(call->idNPC, 2);
  EXPECT_TRUE(call->isLeft);
  w->restoreView();
  // Checked without running a frame: the portrait has to be detached from its slot by the time
  // restoreView returns.
  EXPECT_EQ(slot(true)->gameObject().childCount(), 0u);
  EXPECT_FALSE(slot(false)->gameObject().activeSelf());
}

TEST(Portraits, ExpressionsAndTemplatesByCharacter) {
  struct Case {
    int npc, expression;
    const char* pose;
  };
  // The same number means a different pose for each character: 1 is "Alegre" for character 1 and
  // "Boztezo" for character 2. Numbers outside a character's list, such as 19 or -1, fall back to
  // "Idle".
  for (const Case& c : std::vector<Case>{{1, 0, "Idle"},
                                         {1, 1, "Alegre"},
                                         {1, 18, "Idle_3"},
                                         {1, 19, "Idle"},
                                         {2, 1, "Boztezo"},
                                         {3, 3, "Idle_02"},
                                         {3, 5, "Idle"},
                                         {4, 3, "Pensando"},
                                         {5, -1, "Idle"},
                                         {5, 2, "Sorpresa"}})
    EXPECT_EQ(AnimationNPcBehaviour::expression(c.npc, c.expression), c.pose) << c.npc << " " << c.expression;
  EXPECT_EQ(NPCBehaviour::GetNPCtoResources(2), "NPCAnimateUI/UI_IMG_zazor");
  EXPECT_EQ(NPCBehaviour::GetNPCtoResources(5), "NPCAnimateUI/UI_IMG_Vozov");
  // The cat and any other number show Redazerer's portrait.
  EXPECT_EQ(NPCBehaviour::GetNPCtoResources(6), "NPCAnimateUI/UI_IMG_Davodorid");
  EXPECT_EQ(AnimationNPcBehaviour::portraitOf(6), AnimationNPcBehaviour::portraitOf(0));
}

TEST_F(DialogueWindow, EveryStoryActionCompletesAndTheStoryGoesOn) {
  struct Case {
    int action, helper;
    ActionExecutionMode mode;
  };
  using M = ActionExecutionMode;
  // The mode can depend on the helper as well as the action: 11 starts with the dialogue for
  // helper 3 but plays before it for 48 and 251.
  const std::vector<Case> cases = {
      {1, 5, M::StartDialog},    {2, 1003, M::StartDialog}, {3, 0, M::BeforeDialog},  {4, 0, M::BeforeDialog},
      {5, 0, M::StartDialog},    {6, 3, M::AfterDialog},    {7, 0, M::AfterDialog},   {8, 1005, M::BeforeDialog},
      {8, 2006, M::BeforeDialog}, {9, 1000, M::BeforeDialog}, {10, 2, M::StartDialog}, {11, 3, M::StartDialog},
      {11, 48, M::BeforeDialog}, {11, 251, M::BeforeDialog}, {12, 3, M::StartDialog}, {13, 1001, M::BeforeDialog},
      {13, 2001, M::BeforeDialog}, {14, 0, M::BeforeDialog}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " helper " << c.helper);
    line(2.5f).ActionID = c.action;
    line(2.5f).helperID = c.helper;
    // The scene of the case before plays to its end first.
    ASSERT_GT(home->game.runUntil([&] { return actions()->playing() == 0; }, 2 * ActionManager::kSceneTimeout), 0);
    ASSERT_TRUE(open(2.5f));
    EXPECT_EQ(actions()->GetActionExecutionMode(c.action), c.mode);
    EXPECT_EQ(shown(), "And that is all.");
    if (c.mode != M::AfterDialog) continue;
    // Next runs the action and closes the window; its end moves the story on.
    home->press("NextButton");
    EXPECT_FALSE(home->shown("DialogueWindow"));
    // The window opens again by itself on the following line, so the position moves from 2.5 to 3
    // without a call to open.
    ASSERT_GT(home->game.runUntil([&] { return window()->nextOffered(); }, ActionManager::kSceneTimeout), 0);
    EXPECT_FLOAT_EQ(engine::prefs().getFloat("dialogueID"), 3.f);
  }
}

TEST(ActionData, TheHelperSplitsIntoTwoParametersAndALineWithoutActionKeepsThem) {
  ActionManager a;
  struct Case {
    int helper, one, two;
  };
  // The helper is split by 1000 into quotient and remainder: 2005 gives 2 and 5. Division
  // truncates towards zero and the remainder keeps the sign, so -1048 gives -1 and -48.
  for (const Case& c : std::vector<Case>{{1048, 1, 48}, {251, 0, 251}, {2005, 2, 5}, {3, 0, 3}, {-1048, -1, -48}}) {
    a.updateDataAction(4, 2, c.helper);
    EXPECT_EQ(a.parameterOne, c.one) << c.helper;
    EXPECT_EQ(a.parameterTwo, c.two) << c.helper;
  }
  // Action 0 updates the character but not the parameters, which still hold the -1 and -48 of the
  // loop's last case. Reordering those cases changes the values expected here.
  a.updateDataAction(0, 5, 2005);
  EXPECT_EQ(a.idNpc, 5);
  EXPECT_EQ(a.parameterOne, -1);
  EXPECT_EQ(a.parameterTwo, -48);
}

TEST(ActionData, ModesFollowTheParameters) {
  ActionManager a;
  using M = ActionExecutionMode;
  struct Case {
    int action, helper;
    M mode;
  };
  // For action 8 the first parameter decides: 2005 is accepted and 3005 is not. For action 11 the
  // second does: 1048 counts as 48, while 7 is unknown.
  for (const Case& c : std::vector<Case>{{0, 0, M::None},        {15, 0, M::None},        {-1, 0, M::None},
                                         {8, 3005, M::None},     {8, 2005, M::BeforeDialog}, {11, 1048, M::BeforeDialog},
                                         {11, 7, M::None},       {13, 3000, M::None},     {6, 0, M::AfterDialog}}) {
    // Action 0 would leave the parameters of the previous case in place, so 1 is passed in its
    // stead to store this case's; the mode is still asked for the real action.
    a.updateDataAction(c.action == 0 ? 1 : c.action, 0, c.helper);
    EXPECT_EQ(a.GetActionExecutionMode(c.action), c.mode) << c.action << " " << c.helper;
  }
}

TEST_F(DialogueWindow, EachSceneKeepsItsOwnCompletion) {
  ActionManager* a = actions();
  a->updateDataAction(3, 1, 0);
  a->ActionVerification(3);
  // The token has to be read before the next dispatch, since lastScene then names the later scene.
  const ActionManager::SceneToken first = a->lastScene();
  a->updateDataAction(6, 1, 0);
  a->ActionVerification(6);
  const ActionManager::SceneToken second = a->lastScene();
  EXPECT_NE(first, second);
  // The later dispatch neither empties nor takes the earlier completion.
  EXPECT_TRUE(a->pending(first));
  EXPECT_TRUE(a->pending(second));
  a->CallOnCompleteAction(first);
  EXPECT_FALSE(a->pending(first));
  EXPECT_TRUE(a->pending(second));
  a->CallOnCompleteAction(first);  // spent: nothing
  // The later scene plays once the earlier one has ended.
  EXPECT_GT(home->game.runUntil([&] { return !a->pending(second); }, 2 * ActionManager::kSceneTimeout), 0);
  // Out of range: nothing starts.
  a->ActionVerification(15);
  // The last token is unchanged, which shows that no scene was made for the unknown action.
  EXPECT_EQ(a->lastScene(), second);
}

TEST_F(DialogueWindow, TheStoredPropSurvivesARestart) {
  // A director made at a restart knows no target of its own yet.
  actions()->idTarget = 0;
  // With no target in memory, the director falls back on the stored preference.
  engine::prefs().setInt("StoredPropID", 57);
  EXPECT_EQ(actions()->GetPropId(), 57);
  actions()->StorePropId(0);
  EXPECT_EQ(actions()->GetPropId(), 0);
  // Read back from the preference itself, since GetPropId could answer from memory and hide a
  // value that was never stored.
  actions()->StorePropId(124);
  EXPECT_EQ(engine::prefs().getInt("StoredPropID"), 124);
}

}  // namespace
