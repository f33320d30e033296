/*
 * Tells the home's story line by line. ConversionData picks the line, sets up its speaker, text
 * and objective, and then types it, runs its action, or does both, as the ActionManager's mode
 * says. The player's Next goes through NextAction and afterNext, which either finish something the
 * line left open or ask the state machine for the next state. A non-zero responseValue_ means an
 * answer is being told, and it takes precedence over the stored progress. The opening animation is
 * a coroutine that gives up as soon as its generation differs from generation_.
 */
#include "story/dialogue_information.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/data_manager.h"
#include "home/rooms/room_sounds.h"
#include "home/state_machine_game.h"
#include "home/story_text.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/default_window_manager.h"
#include "shell/notification_manager.h"
#include "shell/ui_controller.h"
#include "shell/user_name.h"
#include "story/action_manager.h"
#include "story/portraits.h"

namespace {

// Gives at least one part, even for empty text, so callers may read element 0 unchecked. "a@b"
// gives "a" and "b"; "a@" gives "a" and an empty part.
std::vector<std::string> splitAt(const std::string& text, char mark) {
  std::vector<std::string> out(1);
  for (char c : text)
    if (c == mark)
      out.emplace_back();
    else
      out.back().push_back(c);
  return out;
}

void replaceAll(std::string& s, std::string_view what, std::string_view with) {
  // The search resumes behind the inserted text, so a replacement that itself contains the
  // searched words is not replaced again without end.
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

// Line numbers are floats, so they are matched within a tolerance. The difference is taken in
// double to add no rounding of its own.
bool sameLine(float a, float b) { return std::fabs(static_cast<double>(a) - b) <= DataManager::kPositionTolerance; }

/// Whether "objectivesActives" already holds an entry of objective `id`.
bool listsObjective(const std::string& active, int id) {
  // The dot closes the number and only entry starts are compared: in "3.0,12.0," the id 12 is
  // found at position 4, while 1 and 2 are not found.
  const std::string head = std::to_string(id) + ".";
  for (std::size_t at = 0; at < active.size();) {
    if (active.compare(at, head.size(), head) == 0) return true;
    const std::size_t comma = active.find(',', at);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return false;
}

/// The typed prefix of `text`: never cut inside a markup tag.
std::string typedPrefix(const std::string& text, std::size_t n) {
  std::string s = text.substr(0, n);
  // Drops a tag that is still open at the cut. For "<b>Hi</b>", 2 characters give an empty string,
  // 5 give "<b>Hi", and 6 still give "<b>Hi".
  const std::size_t open = s.rfind('<');
  if (open != std::string::npos && s.find('>', open) == std::string::npos) s.resize(open);
  return s;
}

// A negative factor leaves that axis as it is, which lets collapse() flatten one axis only.
void setScale(engine::GameObject* g, float x, float y) {
  if (!g) return;
  const glm::vec3 s = g->transform().localScale();
  g->transform().setLocalScale({x < 0.f ? s.x : x, y < 0.f ? s.y : y, s.z});
}

/// A name plate pops to full size, or hides at once.
void plate(engine::Tweens& tw, engine::GameObject* g, bool grow) {
  if (!g) return;
  engine::Transform& t = g->transform();
  // An earlier grow may still be waiting out its 0.7 s delay; left alive, it would bring back a
  // plate that has just been hidden.
  tw.killTweensOf(&t);
  if (grow)
    tw.doScale(t, 1.f, 0.1f).setDelay(0.7f);
  else
    t.setLocalScale(glm::vec3(0.f));
}

}  // namespace

float DialogueInformation::GetIDResponseStored() const { return engine::prefs().getFloat("ResponseIdStored", 0.f); }
void DialogueInformation::StoreIDResponse(float response) { engine::prefs().setFloat("ResponseIdStored", response); }

// Without an '@' find returns npos, and substr then gives the whole text.
std::string DialogueInformation::shownText(const std::string& text) { return text.substr(0, text.find('@')); }
std::string DialogueInformation::getTaskName(const std::string& text) { return story_text::getTaskName(text); }

// Blanks are dropped and all the rest must be a number: " 12.5 " gives 12.5, while "12a" and empty
// text give 0. Callers take 0 as no answer, so it cannot serve as a line number here.
float DialogueInformation::getResponse(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits.push_back(c);
  float value = 0.f;
  // from_chars reads a point as the decimal separator whatever the locale.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0.f;
  return value;
}

void DialogueInformation::Start() {
  InitData();
  SetInformationView();
}

void DialogueInformation::SetInformationView() {
  UpdatetextView();
  ConversionData();
}

void DialogueInformation::InitData() {
  if (DataManager* d = dataManager.get()) d->GetProgress();
  GetDialoguesDB();
}

// The lists are borrowed, not copied: the pointers lead to the DataManager's own members, so it
// must outlive their use. Without a manager both are null, which ConversionData and
// UpdateDataObjetive check.
void DialogueInformation::GetDialoguesDB() {
  DataManager* d = dataManager.get();
  listDialogues = d ? &d->dialogues : nullptr;
  listObjective = d ? &d->objectivesDialogues : nullptr;
}

// A label whose text is not found keeps the words it already has.
void DialogueInformation::UpdatetextView() {
  GameControl* game = GameControl::Instance();
  DataBase* texts = game ? game->dataBase.get() : nullptr;
  if (!texts) return;
  if (engine::Text* t = skipButtonText.get())
    if (const auto s = texts->getInGameText("Skip")) t->text = std::string(*s);
  if (engine::Text* t = nextButtonText.get())
    if (const auto s = texts->getInGameText("Next")) t->text = std::string(*s);
}

// Clears what belongs to a single line. responseValue_ is left alone because ConversionData reads
// it straight afterwards to choose the line.
void DialogueInformation::resetInformation() {
  if (engine::Text* t = dilogueTextNPC.get()) t->text.clear();
  haveResponse = false;
  textDialogue.clear();
  updateNameUser = false;
  activeOnPlay = false;
}

// Gives the room back to the player, undoing the lock that ConversionData sets at its end. A
// shownLine of 0 means no line is on screen.
void DialogueInformation::leaveToHome() {
  shownLine = 0.f;
  if (UIController* ui = uiController.get()) {
    ui->CloseDialogueView();
    ui->OpenDefaultView();
    if (HomeCharacters* c = ui->characters()) c->AllowUserInteraction(true);
  }
}

namespace {
/// The home header of the window's view controller, when it has one.
DefaultWindowManager* header(const UIController* ui) {
  engine::GameObject* g = ui ? ui->defaultWindow.get() : nullptr;
  return g ? g->getComponent<DefaultWindowManager>() : nullptr;
}
}  // namespace

// Sets up the current line from start to finish. The order matters: the action is stored before
// its mode is asked for, and the text is split and the user's name filled in before the objective
// or the typing takes it.
void DialogueInformation::ConversionData() {
  DataManager* d = dataManager.get();
  if (!d || !listDialogues) return;
  float line = d->progressDialogueID;
  resetInformation();
  showNextButtons(false);
  // An answer being told replaces the progress line and is stored, so GetIDResponseStored can give
  // it back later.
  if (responseValue_ != 0.f) {
    StoreIDResponse(responseValue_);
    line = responseValue_;
  }
  // The last entry stands for the end of the story, so the list has to be in ascending order. An
  // empty list counts as the end too.
  if (listDialogues->empty() || !DataManager::reached(line, listDialogues->back().DialogueID)) {
    // The story has run out: the room is the player's, and the header offers
    // the level buttons.
    leaveToHome();
    if (DefaultWindowManager* h = header(uiController.get())) h->EnableIncreaseDecreaseButtons();
    return;
  }
  const auto found = std::find_if(listDialogues->begin(), listDialogues->end(),
                                  [line](const DataSqlite::Dialogues& l) { return sameLine(l.DialogueID, line); });
  if (found == listDialogues->end()) {
    // Nothing of an earlier line may act again on a line that is not there.
    engine::log().warn("story: no line {}; back to the room", line);
    actionIDValue = 0;
    DialogueComponents = {};
    leaveToHome();
    return;
  }
  const DataSqlite::Dialogues l = *found;
  shownLine = l.DialogueID;
  updateActionDialogue(l.ActionID, l.NpcID, l.helperID);
  SetNpc(l.NpcID, l.NpcName, l.AnimationID, l.ActionID);
  if (engine::Text* t = iddialogueText.get()) t->text = std::to_string(l.DialogueID);
  textDialogue = d->GetDialoguesTxt(l.DialogueID);
  parts = splitAt(textDialogue, '@');
  DialogueComponents[0] = parts[0];
  if (parts.size() > 1) {
    haveResponse = true;
    DialogueComponents[1] = parts[1];
  }
  GameControl* game = GameControl::Instance();
  // Asked only where the home has a window to type the name in: without one
  // the line's Next would open nothing and the story would stall on it.
  const UIController* ui = uiController.get();
  if (lineAsksName != 0.f && line == lineAsksName && game && game->allowDataCollection() && ui && ui->userNameView)
    updateNameUser = true;
  if (lineStartsLevel != 0.f && line == lineStartsLevel) {
    // With stars already won the level need not be offered: the line is noted as not shown and the
    // story moves on. Otherwise activeOnPlay makes Next open the level.
    if (engine::prefs().getInt("starsWon") != 0) {
      visits_.push_back({l.DialogueID, false});
      continueStory(Views::dialogueView);
      return;
    }
    activeOnPlay = true;
  }
  visits_.push_back({l.DialogueID, true});
  if (textDialogue.find("(User)") != std::string::npos)
    replaceAll(DialogueComponents[0], "(User)", shell::cleanUserName(engine::prefs().getString("UserName")));
  if (l.ObjetiveID != 0) {
    const std::string task = getTaskName(DialogueComponents[0]);
    float response = 0.f;
    if (haveResponse) {
      // The number now belongs to the task; with the flag left on, NextAction could take it for an
      // answer's next line.
      haveResponse = false;
      response = getResponse(DialogueComponents[1]);
    }
    if (DefaultWindowManager* h = header(uiController.get())) h->UpdateNotification();
    // True only for a newly announced objective; opening() then brings up the task notification.
    haveObjetive = UpdateDataObjetive(l.ObjetiveID, task, response);
  }
  ActionManager* actions = actionManager.get();
  // Without an ActionManager the line is simply spoken.
  const ActionExecutionMode mode = actions ? actions->GetActionExecutionMode(actionIDValue) : ActionExecutionMode::None;
  switch (mode) {
    case ActionExecutionMode::None:
      // The first line is shown like any other: nothing else would move the
      // story past it.
      ShowNarrativeText();
      break;
    case ActionExecutionMode::BeforeDialog:
      // The box is folded away and nothing is typed here; the action has the stage first.
      restoreView_2();
      ExecuteActionType();
      break;
    case ActionExecutionMode::StartDialog:
      ShowNarrativeText();
      ExecuteActionType();
      break;
    case ActionExecutionMode::AfterDialog:
      ShowNarrativeText();
      // The action waits for the player's Next, where afterNext runs it.
      executeAfterActionType = true;
      break;
  }
  if (UIController* ui = uiController.get())
    if (HomeCharacters* c = ui->characters()) c->AllowUserInteraction(false);
}

// Announces the objective of a line and returns true only if that was done. It takes the first
// entry with this id and Boss equal to 1; a missing list, no such entry or a finished objective
// gives false and changes nothing.
bool DialogueInformation::UpdateDataObjetive(int idObjective, const std::string& taskName, float response) {
  if (!listObjective) return false;
  std::size_t p = 0;
  while (p < listObjective->size() && !((*listObjective)[p].ObjetiveID == idObjective && (*listObjective)[p].Boss == 1))
    ++p;
  if (p == listObjective->size()) return false;
  const DataSqlite::Dialogue_Objectives o = (*listObjective)[p];
  // A paid objective's line shown again is read as an ordinary line.
  if (o.Done != 0) return false;
  if (ActionManager* a = actionManager.get()) a->updateObjetiveData(o.ObjetiveID, o.TypeTarget, o.TargetID);
  TaskManager* tasks = taskManager.get();
  if (tasks) {
    tasks->updateDataTask(o.ObjetiveID, taskName, response);
    tasks->updateMaxObjective(o.ObjetiveID);
  }
  // A line shown again (reopened, or after a restart) lists its objective once.
  const std::string active = engine::prefs().getString("objectivesActives");
  // Entries are written as the id plus ".0,": id 12 added to "3.0," gives "3.0,12.0,".
  if (!listsObjective(active, o.ObjetiveID))
    if (DataManager* d = dataManager.get()) d->SaveobjectiveActive(active + std::to_string(o.ObjetiveID) + ".0,");
  // The notification gets the objective's position in the list, not its id.
  if (tasks) tasks->showNotification(static_cast<int>(p), o.TypeTarget);
  const DataManager* d = dataManager.get();
  const bool endDay = d && d->haveEndDay;
  const int pending = tasks ? tasks->updateNumberPendingTask(false) : 0;
  // Blocks when the entry says so through ContinueNarrative, or at a day's end with 2 or 3 tasks
  // pending. With 1 pending and ContinueNarrative 0 it does not block. Without a TaskManager the
  // count is 0, so only ContinueNarrative decides.
  const bool block = (endDay && pending == 2) || o.ContinueNarrative == 1 || (endDay && pending == 3);
  if (StateMachineGame* m = stateMachine.get()) m->UpdateObjective(o.ObjetiveID, block, o.Done);
  return true;
}

void DialogueInformation::updateActionDialogue(int action, int npc, int helperID) {
  actionIDValue = action;
  if (ActionManager* a = actionManager.get()) a->updateDataAction(action, npc, helperID);
}

void DialogueInformation::ExecuteActionType() {
  if (ActionManager* a = actionManager.get()) a->ActionVerification(actionIDValue);
}

// Next stays hidden until ActiveButtonNext shows it after the typing, so a line cannot be passed
// twice by a quick second press.
void DialogueInformation::CleanViewToNext() {
  if (engine::Text* t = dilogueTextNPC.get()) t->text.clear();
  if (engine::Button* b = skipButton.get()) b->interactable = true;
  showNextButtons(false);
}

// Handles Next and both skip buttons. A press while the state machine is waiting is ignored before
// anything is changed.
void DialogueInformation::NextAction() {
  StateMachineGame* machine = stateMachine.get();
  if (machine && machine->waiting()) return;
  // Whatever of the opening is still to come stays away.
  stopOpening();
  haveObjetive = false;
  nextActionButtonPressed = true;
  if (RoomSoundControl* s = sounds()) s->PlayButtonSound();
  CleanViewToNext();
  std::optional<engine::PreferenceStore::Batch> answerEnd;
  if (responseValue_ != 0.f) {
    if (haveResponse) {
      responseValue_ = getResponse(DialogueComponents[1]);
    } else {
      // The answer's end and the story's next line are stored together: a
      // kill between the two would tell the answer again.
      answerEnd.emplace(engine::prefs().beginBatch());
      haveResponse = false;
      responseValue_ = 0.f;
      StoreIDResponse(0.f);
    }
  }
  afterNext();
  // Committed only after afterNext, so that whatever it stores on the way to the next line falls
  // into the same batch.
  if (answerEnd) answerEnd->commit();
}

// The first case that applies wins and ends the call. Each flag is cleared before it is acted on,
// so a later Next moves on to the following case instead of repeating this one.
void DialogueInformation::afterNext() {
  StateMachineGame* machine = stateMachine.get();
  UIController* ui = uiController.get();
  if (executeAfterActionType) {
    executeAfterActionType = false;
    ExecuteActionType();
    if (ui) ui->CloseDialogueView();
    return;
  }
  if (updateNameUser) {
    updateNameUser = false;
    if (ui) ui->openUsername();
    return;
  }
  if (activeOnPlay) {
    activeOnPlay = false;
    if (ui) ui->onPlay();
    return;
  }
  if (responseValue_ != 0.f) {
    if (machine) machine->NextState(States::dialogue);
    return;
  }
  // Reached only when no earlier case returned; until then skipActive stays set and takes effect
  // at a later Next.
  if (skipActive && machine) {
    skipActive = false;
    machine->SkipTime = true;
  }
  continueStory(Views::dialogueView);
}

void DialogueInformation::continueStory(Views view) {
  StateMachineGame* machine = stateMachine.get();
  if (!machine || machine->waiting()) return;
  machine->GetNextState(view);
}

void DialogueInformation::ShowIDDialogue() {
  if (engine::Text* t = iddialogueText.get()) t->gameObject().setActive(!t->gameObject().activeSelf());
}

void DialogueInformation::SkipButton() {
  // Must be set before NextAction, which reads it in afterNext.
  skipActive = true;
  haveObjetive = false;
  NextAction();
}

void DialogueInformation::SkipWindowButton() {
  skipActive = true;
  NextAction();
}

// --- Presentation ---

void DialogueInformation::setName(bool left, const std::string& name) {
  if (engine::Text* t = (left ? textLeftNameNPC : textRightNameNPC).get()) t->text = name;
}

// Chooses the speaker's slot. An empty left slot is filled first; a speaker already on screen
// keeps their side; an empty right slot comes next. With both taken by others, the one who is not
// speaking makes room: if A speaks on the left and B stands on the right, a newcomer C replaces B,
// and A stays as the partner.
void DialogueInformation::SetNpc(int number, const std::string& name, int expression, int actionId) {
  NPCBehaviour* left = npcLeft.get();
  NPCBehaviour* right = npcRight.get();
  if (!left || !right) return;
  const auto shown = [](NPCBehaviour* s) { return s->gameObject().activeSelf(); };
  // Portraits compare by the number they show, so every Redazerer line reuses hers.
  const int portrait = AnimationNPcBehaviour::portraitOf(number);
  const auto load = [&](NPCBehaviour* slot, bool isLeft) {
    slot->empty(isLeft ? std::string_view{} : std::string_view{"helperNpc"});
    AnimationNPcBehaviour& a = slot->load(number);
    slot->gameObject().setActive(true);
    setName(isLeft, name);
    slot->ActiveNpc();
    // The slot remembers the portrait's own number rather than the requested one, to match the
    // portraitOf comparison below.
    a.UpdateNPCAnimation(expression);
    (isLeft ? actualNPC : rigthNPc) = a.npcID;
  };
  const auto reuse = [&](NPCBehaviour* slot, bool isLeft) {
    setName(isLeft, name);
    slot->ActiveNpc();
    if (AnimationNPcBehaviour* a = slot->portrait()) a->UpdateNPCAnimation(expression);
  };
  bool speakerLeft = true;
  if (!shown(left)) {
    load(left, true);
  } else if (portrait == actualNPC) {
    reuse(left, true);
    if (shown(right)) right->disableNPC();
  } else if (!shown(right)) {
    load(right, false);
    left->disableNPC();
    speakerLeft = false;
  } else if (portrait == rigthNPc) {
    reuse(right, false);
    left->disableNPC();
    speakerLeft = false;
  } else if (left->isActive) {
    load(right, false);
    left->disableNPC();
    speakerLeft = false;
  } else {
    load(left, true);
    right->disableNPC();
  }
  // A call's line tells the call overlay who calls, and from which side.
  if (actionId == 10)
    if (UIController* ui = uiController.get(); ui && ui->callView)
      if (CallView* call = ui->callView->getComponent<CallView>()) {
        call->idNPC = number;
        // Holds the opposite of the speaker's slot: a caller placed on the left gives false.
        call->isLeft = !speakerLeft;
      }
}

void DialogueInformation::ShowNarrativeText() {
  ShowNpcDialogue();
  stopOpening();
  // Started after stopOpening so that it carries the current generation. The text goes in by
  // value, and later changes to DialogueComponents do not reach the typing.
  startCoroutine(opening(generation_, DialogueComponents[0]));
}

void DialogueInformation::ShowNpcDialogue() {
  engine::Tweens& tw = engine::tweens(world());
  const auto slide = [&](NPCBehaviour* slot, const engine::Ref<engine::GameObject>& to) {
    engine::Transform& t = slot->transform();
    // A slide still running from the previous line would pull the slot along with the new one.
    tw.killTweensOf(&t);
    if (const engine::GameObject* mark = to.get()) tw.doLocalMoveX(t, mark->transform().localPosition().x, 0.25f).setDelay(0.2f);
  };
  NPCBehaviour* left = npcLeft.get();
  NPCBehaviour* right = npcRight.get();
  const bool leftShown = left && left->gameObject().activeSelf();
  if (leftShown && left->isActive) {
    slide(left, npcLeftFinalPos);
    plate(tw, nameContainerLeft.get(), true);
    plate(tw, nameContainerRight.get(), false);
    // While the left one speaks, the right slot is not slid, only its plate is hidden.
    return;
  }
  if (leftShown) {
    slide(left, npcLeftFinalPos);
    plate(tw, nameContainerLeft.get(), false);
  }
  if (right && right->gameObject().activeSelf() && right->isActive) {
    slide(right, npcRightFinalPos);
    plate(tw, nameContainerRight.get(), true);
  }
}

// Falls back to the game's shared sound object when no own reference is set. The result may be
// null, so callers check it.
RoomSoundControl* DialogueInformation::sounds() const {
  if (RoomSoundControl* s = roomSounds.get()) return s;
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->roomSoundControl.get() : nullptr;
  return g ? g->getComponent<RoomSoundControl>() : nullptr;
}

engine::Routine DialogueInformation::opening(unsigned generation, std::string text) {
  // The bars open, then the box with its sound, then the text empties and
  // types to the typing sound.
  engine::Tweens& tw = engine::tweens(world());
  for (engine::GameObject* bar : {blackFrameTop.get(), blackFrameBottom.get()})
    if (bar) tw.doScaleY(bar->transform(), 1.f, 0.15f).setDelay(0.12f).setEase(engine::Ease::OutCubic);
  // Covers the bars' 0.12 s delay and 0.15 s growth.
  co_await engine::waitSeconds(0.27f);
  // Repeated after each wait: in the meantime the line may have been passed or the view folded,
  // and an outdated run must not touch the new one's box or text.
  if (generation != generation_) co_return;
  if (RoomSoundControl* s = sounds()) s->PlaySound("openDialogue", 0.4f);
  if (engine::GameObject* box = containerDialogue.get())
    tw.doScaleX(box->transform(), 1.f, 0.15f).setDelay(0.15f).setEase(engine::Ease::OutExpo);
  co_await engine::waitSeconds(0.3f);
  if (generation != generation_) co_return;
  if (RoomSoundControl* s = sounds()) s->TypingDialogue();
  // 0.27 + 0.3 = 0.57 s have been waited already, so typing starts about kTypingStart seconds
  // after the opening began.
  co_await engine::waitSeconds(kTypingStart - 0.57f);
  if (generation != generation_) co_return;
  if (haveObjetive)
    if (UIController* ui = uiController.get()) ui->OpenNotificationTask();
  float typed = 0.f;
  std::size_t shown = 0;
  while (shown < text.size()) {
    if (engine::Text* t = dilogueTextNPC.get()) t->text = typedPrefix(text, shown);
    co_await engine::nextFrame();
    if (generation != generation_) co_return;
    typed += gameObject().world().deltaTime();
    // Counted from elapsed time, not frames, so a slow frame reveals several characters at once;
    // min keeps the count within the text.
    shown = std::min(text.size(), static_cast<std::size_t>(typed / kSecondsPerCharacter));
  }
  // The loop ends without writing the last step, so the full text is set here. Empty text skips
  // the loop and offers Next at once.
  if (engine::Text* t = dilogueTextNPC.get()) t->text = text;
  ActiveButtonNext();
}

void DialogueInformation::showNextButtons(bool on) {
  for (const engine::Ref<engine::Button>* b : {&nextButton, &nextPlusButton})
    if (engine::Button* button = b->get()) button->gameObject().setActive(on);
}

void DialogueInformation::ActiveButtonNext() {
  // The typing sound ends with the typing.
  if (RoomSoundControl* s = sounds()) s->stopPlay();
  showNextButtons(true);
}

bool DialogueInformation::nextOffered() const {
  const engine::Button* b = nextButton.get();
  // Asks the whole hierarchy, so a button that is switched on inside a hidden window does not
  // count as offered.
  return b && b->gameObject().activeInHierarchy();
}

void DialogueInformation::collapse() {
  stopOpening();
  engine::Tweens& tw = engine::tweens(world());
  // Tweens are stopped before the scales are set, or a delayed one would unfold the box again.
  for (engine::GameObject* g : {containerDialogue.get(), blackFrameTop.get(), blackFrameBottom.get()})
    if (g) tw.killTweensOf(&g->transform());
  setScale(containerDialogue.get(), 0.f, -1.f);
  setScale(blackFrameTop.get(), -1.f, 0.f);
  setScale(blackFrameBottom.get(), -1.f, 0.f);
}

void DialogueInformation::slotsToStart() {
  engine::Tweens& tw = engine::tweens(world());
  for (const auto& [slot, start] : {std::pair{npcLeft.get(), npcInitLeftPos.get()}, std::pair{npcRight.get(), npcInitRightPos.get()}}) {
    if (!slot) continue;
    tw.killTweensOf(&slot->transform());
    // Puts the slot back in world space; a slot without a start mark stays where its tween
    // stopped.
    if (start) slot->transform().setPosition(start->transform().position());
  }
}

// The lighter reset: portraits and names stay loaded, so an action can run before the line with
// the speakers still set up.
void DialogueInformation::restoreView_2() {
  collapse();
  slotsToStart();
  showNextButtons(false);
}

void DialogueInformation::restoreView() {
  restoreView_2();
  if (engine::Text* t = dilogueTextNPC.get()) t->text.clear();
  setName(true, {});
  setName(false, {});
  // The next opening grows the speaker's plate again.
  engine::Tweens& tw = engine::tweens(world());
  plate(tw, nameContainerLeft.get(), false);
  plate(tw, nameContainerRight.get(), false);
  if (NPCBehaviour* left = npcLeft.get()) {
    left->empty();
    left->gameObject().setActive(false);
  }
  if (NPCBehaviour* right = npcRight.get()) {
    right->empty("helperNpc");
    right->gameObject().setActive(false);
  }
  shownLine = 0.f;
  // Left to the end, once texts, plates and slots are cleared, so the next opening starts from an
  // empty view.
  gameObject().setActive(false);
}

// Removes the one who is not speaking: the right slot while the left is active, otherwise the
// left. The remembered portrait number may stay, because SetNpc loads a hidden slot afresh before
// comparing numbers.
void DialogueInformation::HideNpc() {
  NPCBehaviour* left = npcLeft.get();
  NPCBehaviour* gone = left && left->isActive ? npcRight.get() : left;
  if (!gone) return;
  gone->empty();
  gone->gameObject().setActive(false);
}
