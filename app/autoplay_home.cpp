#include "app/autoplay_home.h"

#include "app/autoplay_looks.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "economy/booster_store.h"
#include "economy/buy_lives_view.h"
#include "economy/lives_system.h"
#include "economy/notifications_system.h"
#include "economy/pre_level_boosters.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/change_day.h"
#include "home/data_manager.h"
#include "home/home_camera.h"
#include "home/rooms/prop_behaviour.h"
#include "home/rooms/prop_editor.h"
#include "home/rooms/room_manager.h"
#include "home/state_machine_game.h"
#include "home/task_action_manager.h"
#include "home/task_actions.h"
#include "home/task_behaviour.h"
#include "home/task_manager.h"
#include "level/game_control.h"
#include "shell/default_window_manager.h"
#include "shell/level_info.h"
#include "shell/services/local_notifications.h"
#include "shell/share_moments_view.h"
#include "shell/ui_controller.h"
#include "story/action_manager.h"
#include "story/dialogue_information.h"
#include "story/npc_manager.h"

namespace app {

namespace {
// Frames between presses, as a player's eye and finger take (at 60 frames a second).
constexpr int kLineFrames = 20;
constexpr int kWindowFrames = 30;
constexpr int kPaymentFrames = 90;
constexpr int kWatchFrames = 600;  // 10 s: a patrol decides after 5 s
constexpr int kHoldFrames = 60;     ///< a long press: 1 s, the gauge fills in 0.675 s
constexpr int kEditorFrames = 150;  ///< how long the editor may take to show
constexpr int kHintFrames = 180;    ///< the longest wait for a tutorial hint
constexpr int kGateFrames = 30;     ///< a free home view without control this long is a fault
constexpr int kReopenFrames = 30;   ///< between looks at the paid tasks' marks
// Every this many lines a line is skipped with Skip, or with a press beside the box.
constexpr int kSkipEvery = 5;
constexpr int kWindowSkipEvery = 7;

std::string number(float id) {
  std::string s = fmt::format("{:.2f}", id);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

nlohmann::ordered_json lineIds(const std::vector<float>& ids) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  // Two decimals, as the story numbers its lines.
  for (float id : ids) out.push_back(std::round(static_cast<double>(id) * 100.0) / 100.0);
  return out;
}
}  // namespace

void HomePlayer::tutorialLine(const char* step) {
  if (tutorialStep_ == step) return;
  tutorialStep_ = step;
  nlohmann::ordered_json line;
  line["tutorial"] = step;
  line["day"] = day_;
  if (onLine_) onLine_(line.dump());
}

bool HomePlayer::followTutorial() {
  if (!shown("TutorialCanvas")) return false;
  if (shown("TaskNewOverlay")) {
    // The hand shows once the guide has risen; a player taps then.
    if (!shown("TutorialTaskPointer") && ++hintFrames_ < kHintFrames) return true;
    hintFrames_ = 0;
    tutorialLine("taskNew");
    press("TaskNewOverlay");
    settle_ = kWindowFrames;
    return true;
  }
  if (shown("TutorialMakeTask") && shown("TaskView")) {
    if (!shown("TutorialPointer") && ++hintFrames_ < kHintFrames) return true;
    hintFrames_ = 0;
    tutorialLine("makeTask");
  }
  return false;
}

bool HomePlayer::photoMoment() {
  const ShareMomentsView* view = world_.findObjectOfType<ShareMomentsView>();
  if (!view || !view->running()) return false;
  // The camera frames, flashes and cuts the photo; the player looks at it a moment.
  if (!view->framed() || ++photoFrames_ < kWindowFrames) return true;
  photoFrames_ = 0;
  const std::string kind = view->typePicture;
  const bool shared = press("BtnShare");
  if (!shared) press("BtnCloseWindow");
  nlohmann::ordered_json line;
  line["photo"] = kind;
  line["day"] = day_;
  line["result"] = shared ? "shared" : "closed";
  if (onLine_) onLine_(line.dump());
  settle_ = kWindowFrames;
  return true;
}

bool HomePlayer::editProp() {
  engine::Input& input = world_.service<engine::Input>();
  switch (edit_) {
    case Edit::Idle: {
      if (tasksInDay_ == 0 || editDay_ == day_ || !shown("DefaultWindow")) return false;
      editDay_ = day_;
      const RoomManager* rooms = world_.findObjectOfType<RoomManager>();
      const CameraControl* camera = world_.findObjectOfType<CameraControl>();
      const engine::Camera* cam = engine::Camera::main(world_);
      if (!rooms || !camera || !cam) return false;
      // The props the player may change that stand on screen, one a day in turn.
      std::vector<const PropBehaviour*> open;
      for (const auto& r : rooms->propsUnlockedInScene)
        if (const PropBehaviour* p = r.get(); p && p->unlock == 1 && !p->wallOrFloor && p->IsUnlockedRoom() &&
                                              camera->OnScreen(p->transform().position(), 0.1f, 0.1f, 0.3f, 0.2f))
          open.push_back(p);
      if (open.empty()) return false;
      const PropBehaviour* p = open[static_cast<std::size_t>(day_) % open.size()];
      editProp_ = p->propId;
      editDesign_ = 1 + (p->version + day_) % 3;
      const glm::vec3 at = cam->worldToScreenPoint(p->transform().position());
      input.touchDown(glm::vec2(at));
      editFrames_ = 0;
      edit_ = Edit::Pressing;
      return true;
    }
    case Edit::Pressing:
      if (++editFrames_ < kHoldFrames) return true;
      input.touchUp(input.pointerPosition());
      edit_ = Edit::Choosing;
      editFrames_ = 0;
      return true;
    case Edit::Choosing: {
      if (!shown("EditProp")) {
        if (++editFrames_ < kEditorFrames) return true;
        edit_ = Edit::Idle;  // the press opened nothing: the day goes on
        return false;
      }
      if (editFrames_ < kWindowFrames) {
        ++editFrames_;
        return true;
      }
      const std::string design = "VersionButton" + std::to_string(editDesign_);
      const bool chosen = press(design.c_str());
      const bool accepted = chosen && press("AcceptPropButton");
      if (!accepted) press("CancelPropButton");
      nlohmann::ordered_json line;
      line["prop"] = editProp_;
      line["design"] = editDesign_;
      line["day"] = day_;
      line["result"] = accepted ? "changed" : "cancelled";
      if (onLine_) onLine_(line.dump());
      edit_ = Edit::Idle;
      settle_ = kWindowFrames;
      return true;
    }
  }
  return false;
}

bool HomePlayer::taskEditor() {
  const PropEditor* editor = world_.findObjectOfType<PropEditor>();
  if (!editor || !(editor->isChangePropTask || editor->isBuildPropTask) || !shown("EditProp")) {
    taskEditorFrames_ = 0;
    return false;
  }
  if (++taskEditorFrames_ < kWindowFrames) return true;
  taskEditorFrames_ = 0;
  const RoomEditor* rooms = world_.findObjectOfType<RoomEditor>();
  const PropBehaviour* prop =
      rooms && !rooms->currentPropSelected.empty() ? rooms->currentPropSelected.front().get() : nullptr;
  // The next design after the one the prop shows, so the task changes it.
  const int shownDesign = prop ? prop->currentVersion : 0;
  const int design = shownDesign >= 1 && shownDesign <= 3 ? shownDesign % 3 + 1 : 1;
  const std::string button = "VersionButton" + std::to_string(design);
  const bool accepted = press(button.c_str()) && press("AcceptPropButton");
  if (!accepted) press("CancelPropButton");
  nlohmann::ordered_json line;
  line["taskProp"] = prop ? prop->propId : 0;
  line["design"] = design;
  line["day"] = day_;
  line["result"] = accepted ? "changed" : "cancelled";
  if (onLine_) onLine_(line.dump());
  settle_ = kWindowFrames;
  return true;
}

bool HomePlayer::shown(const char* name) const {
  engine::GameObject* g = world_.find(name);
  return g && g->activeInHierarchy();
}

bool HomePlayer::press(const char* name) {
  engine::GameObject* g = world_.find(name);
  engine::Button* b = g && g->activeInHierarchy() ? g->getComponent<engine::Button>() : nullptr;
  return b && b->click();
}

bool HomePlayer::pressIn(const char* parent, const char* name) {
  engine::GameObject* root = world_.find(parent);
  if (!root || !root->activeInHierarchy()) return false;
  for (engine::Button* b : root->getComponentsInChildren<engine::Button>())
    if (b->gameObject().name() == name && b->gameObject().activeInHierarchy()) return b->click();
  return false;
}

bool HomePlayer::smallWindows() {
  if (shown("DailyWindow")) {
    pressIn("DailyWindow", "ClaimButton");
    settle_ = kWindowFrames;
    return true;
  }
  if (shown("RateDialog")) {
    pressIn("RateDialog", "LaterButton");
    settle_ = kWindowFrames;
    return true;
  }
  if (shown("UserNameView")) {
    // The story asks for a name: the player types one and saves it.
    if (auto* field = world_.findObjectOfType<engine::InputField>(); field && field->text().empty())
      field->setText("Robin");
    pressIn("UserNameView", "SaveButton");
    settle_ = kWindowFrames;
    return true;
  }
  if (shown("SettingsView")) {
    // A look at the settings: sound off and on again, then close.
    pressIn("SettingsView", "SoundButton");
    pressIn("SettingsView", "SoundButton");
    pressIn("SettingsView", "CloseButton");
    settle_ = kWindowFrames;
    return true;
  }
  if (settingsDay_ != day_ && shown("DefaultWindow") && press("SettingsButton")) {
    settingsDay_ = day_;
    settle_ = kWindowFrames;
    return true;
  }
  return false;
}

std::string HomePlayer::progressKey() const {
  const engine::PreferenceStore& p = engine::prefs();
  return std::to_string(p.getInt("starsWon")) + "/" + std::to_string(p.getFloat("dialogueID", 1.f)) + "/" +
         std::to_string(p.getInt("currentDay", 1)) + "/" + p.getString("objectivesActives");
}

void HomePlayer::reportPaidTasks() {
  if (unpaidTasks_.empty()) return;
  DataManager* data = world_.findObjectOfType<DataManager>();
  if (!data || !data->query) return;
  const bool failed = saveFailed();
  try {
    SQLite::Statement done(data->query->db(), "SELECT MAX(done) FROM Dialogue_Objectives WHERE objectiveID = ?");
    std::erase_if(unpaidTasks_, [&](const std::pair<int, std::string>& task) {
      done.reset();
      done.bind(1, task.first);
      const bool paid = done.executeStep() && !done.getColumn(0).isNull() && done.getColumn(0).getInt() >= 1;
      // A payment the stores could not keep is written as such, never as paid.
      if (!paid && !failed) return false;
      nlohmann::ordered_json line = nlohmann::ordered_json::parse(task.second);
      if (failed) line["save_failed"] = true;
      if (paid && !failed) paidTasks_.insert(task.first);
      if (onLine_) onLine_(line.dump());
      return true;
    });
  } catch (const std::exception& e) {
    engine::log().error("autoplay: cannot read the tasks' payments ({})", e.what());
  }
}

bool HomePlayer::saveFailed() const {
  const DataManager* data = world_.findObjectOfType<DataManager>();
  return engine::prefs().savesRefused() || (data && data->saveFailures() > 0);
}

std::string HomePlayer::lineNow() const {
  const DialogueInformation* window = world_.findObjectOfType<DialogueInformation>();
  const float shownLine = window ? window->shownLine : 0.f;
  return "line " + number(shownLine != 0.f ? shownLine : engine::prefs().getFloat("dialogueID", 1.f));
}

HomePlayer::Step HomePlayer::fail(const std::string& what) {
  if (!failure_.empty()) return Step::Failed;
  failure_ = what;
  engine::log().error("autoplay: {} (story at line {}, day {})", what, number(engine::prefs().getFloat("dialogueID", 1.f)),
                      engine::prefs().getInt("currentDay", 1));
  nlohmann::ordered_json line;
  line["failure"] = what;
  line["line"] = std::round(static_cast<double>(engine::prefs().getFloat("dialogueID", 1.f)) * 100.0) / 100.0;
  line["day"] = engine::prefs().getInt("currentDay", 1);
  // The day's record so far, to show where the story went.
  line["lines"] = lineIds(dayLines_);
  line["actions"] = dayActions_;
  if (onLine_) onLine_(line.dump());
  return Step::Failed;
}

namespace {
int sceneOf(const engine::Component& c) {
  const engine::Scene* s = c.gameObject().scene();
  return s ? s->handle : 0;
}
}  // namespace

std::string HomePlayer::readJournals() {
  const DataManager* data = world_.findObjectOfType<DataManager>();
  // Each home scene makes its window and its director anew, with journals of their own.
  if (const DialogueInformation* window = world_.findObjectOfType<DialogueInformation>(true)) {
    const int scene = sceneOf(*window);
    if (journalOwner_ != window || journalScene_ != scene) {
      journalOwner_ = window;
      journalScene_ = scene;
      visitsRead_ = 0;
    }
    const std::vector<DialogueInformation::Visit>& visits = window->visits();
    for (; visitsRead_ < visits.size(); ++visitsRead_) {
      const DialogueInformation::Visit v = visits[visitsRead_];
      if (v.shown) {
        dayLines_.push_back(v.line);
        if (!shown_.insert(v.line).second) {
          dayRepeated_.push_back(v.line);
          return "line " + number(v.line) + " is shown twice";
        }
      }
      if (!data || data->isAnswerLine(v.line)) continue;
      // The story's path: each line after the last, none passed unshown.
      if (lastOnPath_ && v.line > *lastOnPath_ + 1e-3f) {
        std::vector<float> passed;
        for (const DataSqlite::Dialogues& l : data->dialogues)
          if (l.DialogueID > *lastOnPath_ + 1e-3f && l.DialogueID < v.line - 1e-3f && !data->isAnswerLine(l.DialogueID))
            passed.push_back(l.DialogueID);
        if (!passed.empty()) {
          daySkipped_.insert(daySkipped_.end(), passed.begin(), passed.end());
          return "line " + number(passed.front()) + " is passed unshown (from line " + number(*lastOnPath_) +
                 " to line " + number(v.line) + ")";
        }
      }
      lastOnPath_ = v.line;
    }
  }
  if (const ActionManager* actions = world_.findObjectOfType<ActionManager>(true)) {
    const int scene = sceneOf(*actions);
    if (actionsOwner_ != actions || actionsScene_ != scene) {
      actionsOwner_ = actions;
      actionsScene_ = scene;
      actionsRead_ = 0;
    }
    for (; actionsRead_ < actions->dispatched().size(); ++actionsRead_)
      dayActions_.push_back(actions->dispatched()[actionsRead_]);
  }
  return {};
}

bool HomePlayer::homeViewFree() const {
  // The home view, or a window opened over it from there (the task list, the
  // settings, the level-start window): what it shows once they close.
  if (!shown("DefaultWindow") && !shown("TaskView")) return false;
  for (const char* holds : {"DialogueWindow", "NewDay", "EditProp", "UserNameView", "ShareMomentsView"})
    if (shown(holds)) return false;
  const TaskActionManager* scenes = world_.findObjectOfType<TaskActionManager>();
  const ActionManager* actions = world_.findObjectOfType<ActionManager>();
  const ShareMomentsView* photo = world_.findObjectOfType<ShareMomentsView>();
  return !(scenes && scenes->playing()) && !(actions && actions->holdsPlayer()) && !(photo && photo->running());
}

HomePlayer::Step HomePlayer::finish() {
  // A story told to its end says so, with the lines told since the last day's end.
  if (storyOver()) {
    nlohmann::ordered_json line;
    line["story"] = "over";
    line["day"] = engine::prefs().getInt("currentDay", 1);
    line["lines"] = lineIds(dayLines_);
    line["linesRepeated"] = lineIds(dayRepeated_);
    line["linesSkipped"] = lineIds(daySkipped_);
    line["actions"] = dayActions_;
    if (saveFailedSeen_ || saveFailed()) line["save_failed"] = true;
    if (onLine_) onLine_(line.dump());
  }
  return Step::Finished;
}

bool HomePlayer::epilogueDue() const {
  const DataManager* data = world_.findObjectOfType<DataManager>();
  if (!data || data->dialogues.empty() || engine::prefs().getInt("currentDay", 1) <= data->lastTaskDay()) return false;
  return DataManager::reached(engine::prefs().getFloat("dialogueID", 1.f), data->dialogues.back().DialogueID);
}

bool HomePlayer::storyOver() const {
  const DataManager* data = world_.findObjectOfType<DataManager>();
  if (!data || data->dialogues.empty()) return false;
  const float position = engine::prefs().getFloat("dialogueID", 1.f);
  const bool told = !DataManager::reached(position, data->dialogues.back().DialogueID);
  const bool tasksLeft = std::any_of(data->objectivesDialogues.begin(), data->objectivesDialogues.end(),
                                     [](const auto& o) { return o.Boss == 1 && o.Done == 0; });
  return told && !tasksLeft;
}

std::string HomePlayer::checkStory() {
  if (std::string broke = readJournals(); !broke.empty()) return broke;
  saveFailedSeen_ = saveFailedSeen_ || saveFailed();
  const DataManager* data = world_.findObjectOfType<DataManager>();
  const StateMachineGame* machine = world_.findObjectOfType<StateMachineGame>();
  if (!data || !machine || !machine->storyLoaded()) return {};
  // The story never stands on a line of a day still to come.
  const float position = engine::prefs().getFloat("dialogueID", 1.f);
  const int day = engine::prefs().getInt("currentDay", 1);
  if (const int lineDay = data->lineDay(position); lineDay > day)
    return "the story stands on line " + number(position) + " of day " + std::to_string(lineDay) + " on day " +
           std::to_string(day);
  // Nothing paid is ever open again.
  if (!paidTasks_.empty() && data->query && --reopenCheck_ <= 0) {
    reopenCheck_ = kReopenFrames;
    try {
      SQLite::Statement done(data->query->db(), "SELECT MAX(done) FROM Dialogue_Objectives WHERE objectiveID = ?");
      for (const int task : paidTasks_) {
        done.reset();
        done.bind(1, task);
        if (!done.executeStep() || done.getColumn(0).isNull() || done.getColumn(0).getInt() < 1)
          return "task " + std::to_string(task) + " was paid and is open again";
      }
    } catch (const std::exception& e) {
      engine::log().error("autoplay: cannot read the tasks' payments ({})", e.what());
    }
  }
  // The home view is the player's when nothing holds them, and a line holds them.
  const NPCManager* npcs = world_.findObjectOfType<NPCManager>();
  const DialogueInformation* window = world_.findObjectOfType<DialogueInformation>();
  const bool lineUp = window && window->shownLine != 0.f && shown("DialogueWindow");
  if (npcs && homeViewFree() && !npcs->allowUserInteraction) {
    if (++gateFrames_ > kGateFrames) return "the home view is shown with the player's control taken at " + lineNow();
  } else if (npcs && lineUp && npcs->allowUserInteraction) {
    if (++gateFrames_ > kGateFrames) return "the player has the home's control while " + lineNow() + " is shown";
  } else {
    gateFrames_ = 0;
  }
  return {};
}

void HomePlayer::checkDay() {
  reportPaidTasks();
  const int day = engine::prefs().getInt("currentDay", 1);
  if (day_ == 0) day_ = day;
  if (day == day_) return;
  nlohmann::ordered_json line;
  line["day"] = day_;
  line["tasks"] = tasksInDay_;
  line["levels"] = levelsInDay_;
  // Walks the home's characters started that day.
  line["walks"] = walksInDay_;
  line["scenes"] = scenesInDay_;
  line["scenesEndedEarly"] = earlyInDay_;
  line["lines"] = lineIds(dayLines_);
  line["linesRepeated"] = lineIds(dayRepeated_);
  line["linesSkipped"] = lineIds(daySkipped_);
  line["actions"] = dayActions_;
  line["result"] = "done";
  if (saveFailedSeen_ || saveFailed()) line["save_failed"] = true;
  if (onLine_) onLine_(line.dump());
  dayLines_.clear();
  dayRepeated_.clear();
  daySkipped_.clear();
  dayActions_.clear();
  ++daysDone_;
  day_ = day;
  watched_ = false;
  watchFrames_ = 0;
  walksInDay_ = 0;
  scenesInDay_ = earlyInDay_ = 0;
  tasksInDay_ = levelsInDay_ = 0;
}

bool HomePlayer::looksBroken() {
  broken_ = homeLookFault(world_);
  if (broken_.empty()) return false;
  engine::log().error("autoplay: on day {} {}", day_, broken_);
  return true;
}

HomePlayer::Step HomePlayer::readLine() {
  if (looksBroken()) return Step::Broken;
  // A line that sends the player to a level: its Next starts the level.
  const DialogueInformation* window = world_.findObjectOfType<DialogueInformation>();
  const bool offered = window && window->nextOffered();
  const bool toLevel = offered && window->activeOnPlay;
  if (toLevel && beforePlay_) beforePlay_();
  // Now and then a line is skipped, with Skip or a press beside the box; a
  // line whose Next opens a level or the name window is read to its Next.
  const bool plain = offered && !window->activeOnPlay && !window->updateNameUser;
  const char* button = "NextButton";
  if (plain) {
    ++linesRead_;
    if (linesRead_ % kSkipEvery == 0)
      button = "SkipButton";
    else if (linesRead_ % kWindowSkipEvery == 0)
      button = "SkipWindowButton";
  }
  const bool pressed = press(button) || (button != std::string_view("NextButton") && press("NextButton"));
  settle_ = kLineFrames;
  return toLevel && pressed ? Step::Play : Step::Wait;
}

int HomePlayer::characterWalks() const {
  const NPCManager* m = world_.findObjectOfType<NPCManager>();
  int walks = 0;
  if (m)
    for (const auto& c : m->characters)
      if (const ThirdPersonCharacter* t = c.get()) walks += t->walksStarted;
  return walks;
}

void HomePlayer::countWalks() {
  // Each home scene makes its characters anew and counts from 0.
  const int walks = characterWalks();
  walksInDay_ += walks >= walksSeen_ ? walks - walksSeen_ : walks;
  walksSeen_ = walks;
}

void HomePlayer::countScenes() {
  // Each home scene makes its scene manager anew and counts from 0.
  const TaskActionManager* m = world_.findObjectOfType<TaskActionManager>();
  const int started = m ? m->scenesStarted() : 0;
  if (started < startedSeen_) startedSeen_ = 0;
  if (started > startedSeen_) {
    nlohmann::ordered_json line;
    line["scene"] = m->playingCode();
    line["day"] = day_;
    if (onLine_) onLine_(line.dump());
  }
  startedSeen_ = started;
  const int played = m ? m->scenesPlayed() : 0, early = m ? m->scenesEndedEarly() : 0;
  if (played > scenesSeen_ && onLine_) onLine_(R"({"sceneEnd":true})");
  scenesInDay_ += played >= scenesSeen_ ? played - scenesSeen_ : played;
  earlyInDay_ += early >= earlySeen_ ? early - earlySeen_ : early;
  scenesSeen_ = played;
  earlySeen_ = early;
}

HomePlayer::Step HomePlayer::frame() {
  if (!failure_.empty()) return Step::Failed;
  countWalks();
  countScenes();
  if (const std::string broke = checkStory(); !broke.empty()) return fail(broke);
  checkDay();
  // The day ends behind the curtain: the last day counts once the home is back.
  if (shown("NewDay")) return Step::Wait;
  // After the story's last day its closing lines are read to the end.
  if (daysDone_ >= days_ && !epilogueDue()) return finish();
  if (settle_ > 0) {
    --settle_;
    return Step::Wait;
  }
  StateMachineGame* machine = world_.findObjectOfType<StateMachineGame>();
  TaskActions* list = world_.findObjectOfType<TaskActions>();
  if (!machine || machine->waiting()) return Step::Wait;
  // A prop edit under way keeps the finger until it is done.
  if (edit_ != Edit::Idle) {
    editProp();
    return Step::Wait;
  }

  if (taskEditor()) return Step::Wait;
  if (photoMoment()) return Step::Wait;
  if (smallWindows()) return Step::Wait;
  if (followTutorial()) return Step::Wait;
  if (shown("NotificationView")) {
    press("NoStarsClose");
    settle_ = kWindowFrames;
    return Step::Wait;
  }
  if (list && shown("TaskView")) {
    if (list->closing()) return Step::Wait;
    // The cards come once the window has popped in.
    if (++listFrames_ < kWindowFrames) return Step::Wait;
    if (listFrames_ == kWindowFrames && looksBroken()) return Step::Broken;
    const int stars = engine::prefs().getInt("starsWon");
    std::vector<TaskBehaviour*> open;
    for (TaskBehaviour* card : list->cards())
      if (!card->isDone && !card->paid()) open.push_back(card);
    for (TaskBehaviour* card : open) {
      // The day's own end is paid last, once nothing else is open.
      if (card->targetType == 3 && open.size() > 1) continue;
      if (card->price > stars || !card->TodoButton || !card->TodoButton->click()) continue;
      nlohmann::ordered_json line;
      line["task"] = card->objectiveId;
      line["name"] = card->taskText ? card->taskText->text : std::string();
      line["day"] = day_;
      line["price"] = card->price;
      line["stars"] = engine::prefs().getInt("starsWon");
      unpaidTasks_.emplace_back(card->objectiveId, line.dump());
      reportPaidTasks();
      ++tasksInDay_;
      listFrames_ = 0;
      settle_ = kPaymentFrames;
      return Step::Wait;
    }
    nothingListed_ = open.empty();
    checkedKey_ = progressKey();
    listFrames_ = 0;
    list->CloseView();
    settle_ = kWindowFrames;
    return Step::Wait;
  }
  // An advert plays out; its reward window closes by itself.
  if (shown("HouseAdvert") || shown("RewardVideoView")) return Step::Wait;
  if (shown("ExitView")) {
    press("ExitNoButton");
    settle_ = kWindowFrames;
    return Step::Wait;
  }
  if (shown("BoosterStore")) {
    // Opened from an empty slot: one booster if the coins allow, else back.
    const BoosterStore* shop = world_.findObjectOfType<BoosterStore>();
    const bool affordable = shop && engine::prefs().getInt("coins") >= shop->costBoosterx1;
    if (!(affordable && press("BuyOneButton"))) press("StoreCloseButton");
    settle_ = kWindowFrames;
    return Step::Wait;
  }
  if (shown("BuyLivesView")) {
    const bool canFill = engine::prefs().getInt("coins") >= BuyLivesView::refillPrice;
    if (!(canFill && press("FillButton")) && !press("LivesVideoButton")) press("LivesCloseButton");
    settle_ = kWindowFrames;
    return Step::Wait;
  }
  if (shown("PlayView")) return levelStart();
  if (shown("LevelInfoView")) return levelInfo();
  if (shown("DialogueWindow")) return readLine();
  if (editProp()) return Step::Wait;
  if (shown("DefaultWindow")) {
    if (looksDay_ != day_) {
      looksDay_ = day_;
      if (looksBroken()) return Step::Broken;
    }
    // Once a day, when the room is the player's, they watch it until a character walks.
    const NPCManager* npcs = world_.findObjectOfType<NPCManager>();
    if (!watched_ && npcs && npcs->allowUserInteraction) {
      if (walksInDay_ == 0 && ++watchFrames_ < kWatchFrames) return Step::Wait;
      watched_ = true;
    }
    if (away()) return Step::Wait;
    if (progressKey() != checkedKey_) {
      press("TaskButton");
      settle_ = kWindowFrames;
      return Step::Wait;
    }
    // Nothing to pay with these stars: a level for more, unless the story is over.
    if (nothingListed_) {
      if (!storyOver()) return fail("the task list offers nothing while the story goes on, at " + lineNow());
      return finish();
    }
    // A gift video on offer is watched first.
    if (shown("GiftButton") && press("GiftButton")) {
      nlohmann::ordered_json line;
      line["video"] = "coins";
      line["day"] = day_;
      if (onLine_) onLine_(line.dump());
      settle_ = kWindowFrames;
      return Step::Wait;
    }
    if (beforePlay_) beforePlay_();
    // Once, after a first level, the level is started from the header's level.
    if (!levelInfoPlayed_ && levelsPlayed_ > 0 && LivesSystem::GetTotalLives() > 0 && press("LevelButton")) {
      settle_ = kWindowFrames;
      return Step::Wait;
    }
    // The level-start window (or the lives window when no life is left).
    if (press("PlayButton")) settle_ = kWindowFrames;
    return Step::Wait;
  }
  return Step::Wait;
}

HomePlayer::Step HomePlayer::levelInfo() {
  const LevelInfoView* view = world_.findObjectOfType<LevelInfoView>();
  if (!view || view->closing() || ++levelInfoFrames_ < kWindowFrames) return Step::Wait;
  levelInfoFrames_ = 0;
  const bool infinite = LivesSystem::IsInfiniteLivesAvailable();
  const int lives = LivesSystem::GetTotalLives();
  const GameControl* gc = GameControl::Instance();
  const int level = gc ? gc->maxLevel : 0;
  if (!press("LevelInfoPlay")) return Step::Wait;
  levelInfoPlayed_ = true;
  ++levelsPlayed_;
  const bool spent = infinite || LivesSystem::GetTotalLives() == lives - 1;
  const bool stored = engine::prefs().getInt("levelPlayed") == level;
  if (!spent) brokenChecks_.push_back("the level window's button started a level without its life");
  if (!stored) brokenChecks_.push_back("the level window's button did not store the level it started");
  if (!spent || !stored) engine::log().error("autoplay: day {}: {}", day_, brokenChecks_.back());
  nlohmann::ordered_json line;
  line["check"] = "levelButton";
  line["day"] = day_;
  line["level"] = level;
  line["result"] = spent && stored ? "ok" : "broken";
  if (onLine_) onLine_(line.dump());
  return Step::Play;
}

bool HomePlayer::away() {
  const auto livesNotice = [] {
    for (const shell::LocalNotification& n : shell::LocalNotifications::pending())
      if (n.text == NotificationsSystem::kFullLivesText) return true;
    return false;
  };
  const auto check = [this](bool held, const std::string& what) {
    if (!held) {
      engine::log().error("autoplay: day {}: {}", day_, what);
      brokenChecks_.push_back(what);
    }
    return held;
  };
  if (awayFrames_ == 0) {
    const bool refilling =
        !LivesSystem::IsInfiniteLivesAvailable() && LivesSystem::GetTotalLives() < LivesSystem::maximumLives;
    // Once a day, and once more the first time lives are refilling, so the notice is met too.
    const bool due = awayDay_ != day_ || (refilling && !awayWhileRefilling_);
    if (!due) return false;
    awayDay_ = day_;
    awayWhileRefilling_ = awayWhileRefilling_ || refilling;
    livesRefilling_ = refilling;
    application_.minimise(world_);
    awayFrames_ = kWindowFrames;
    return true;
  }
  if (--awayFrames_ > 0) return true;
  const bool active = NotificationsSystem::AreNotificationsActivated();
  bool held = check(livesNotice() == (active && livesRefilling_),
                    livesRefilling_ ? "no \"Full lives!\" notice was scheduled while away with lives refilling"
                                    : "a \"Full lives!\" notice was scheduled while away with full lives");
  application_.restore(world_);
  held = check(!livesNotice(), "the \"Full lives!\" notice was not cancelled on coming back") && held;
  const DefaultWindowManager* header = world_.findObjectOfType<DefaultWindowManager>();
  const engine::Text* lives = header ? header->currentLives.get() : nullptr;
  if (lives && !LivesSystem::IsInfiniteLivesAvailable())
    held = check(lives->text == std::to_string(LivesSystem::GetTotalLives()),
                 "the header shows " + lives->text + " lives on coming back, not the " +
                     std::to_string(LivesSystem::GetTotalLives()) + " stored") &&
           held;
  nlohmann::ordered_json line;
  line["check"] = "away";
  line["day"] = day_;
  line["livesNotice"] = livesRefilling_ && active;
  line["result"] = held ? "ok" : "broken";
  if (onLine_) onLine_(line.dump());
  settle_ = kWindowFrames;
  return true;
}

HomePlayer::Step HomePlayer::levelStart() {
  // Every third level is due a booster: the first slot with stock, else an
  // empty one, whose press opens the shop; one that cannot be had now is
  // tried again at the next level's start.
  if ((levelsPlayed_ % 3) == 2) boosterDue_ = true;
  if (boosterDue_ && !slotPressed_) {
    slotPressed_ = true;
    static constexpr const char* kSlots[] = {"BoosterCombos", "BoosterMoves", "BoosterHelmet"};
    int chosen = -1;
    for (int i = 0; i < 3 && chosen < 0; ++i)
      if (PreLevelBoosters::stock(i + 1) > 0) chosen = i;
    const std::string slot = std::string(kSlots[chosen < 0 ? levelsPlayed_ % 3 : chosen]) + "/Background";
    engine::GameObject* g = world_.find("PlayView");
    engine::GameObject* bg = g ? g->findChild("Window/" + slot) : nullptr;
    engine::Toggle* toggle = bg && bg->activeInHierarchy() ? bg->getComponent<engine::Toggle>() : nullptr;
    if (toggle && toggle->click()) {
      settle_ = kWindowFrames;
      return Step::Wait;
    }
  }
  if (!press("PlayNowButton")) return Step::Wait;
  const bool armed = PreLevelBoosters::armed(1) || PreLevelBoosters::armed(2) || PreLevelBoosters::armed(3);
  if (armed) {
    boosterDue_ = false;
    nlohmann::ordered_json line;
    line["booster"] = PreLevelBoosters::armed(1) ? 1 : PreLevelBoosters::armed(2) ? 2 : 3;
    line["day"] = day_;
    if (onLine_) onLine_(line.dump());
  }
  slotPressed_ = false;
  ++levelsPlayed_;
  return Step::Play;
}

}  // namespace app
