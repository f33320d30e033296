#pragma once
// The scripted player at home (`autoplay --game`): it reads the story's lines,
// takes the tutorial's steps, opens the task list and pays the first task the
// stars cover through the cards' own buttons, and asks for a level when no
// task can be paid: through the header's Play, the level-start window (every
// third level with a pre-level booster, bought in the shop when none is in
// stock) and, when no life is left, the lives window. A gift video on offer in
// the header is watched. It writes one JSON line per paid task, per gift
// video, per booster taken into a level and per finished day. Once a day it
// changes a prop in the editor with a long press, with a line per prop changed;
// a task that opens the editor gets a design and an accept, with a line too.
// It follows the home tutorial's overlays (a line per step) and, when a photo
// task was paid, waits for the framed photo and shares it (a line per photo).
// Once a day it takes the game out of sight and back, and checks the lives
// notice and the header; once a run it starts a level from the header's level
// window (a line per check).
// It presses Skip on some lines, and writes a line when a task's scene starts
// and when one ends.
//
// It checks the story as it is told, against the story database: it records
// every line it is shown and every story action dispatched (each day line
// lists them), and fails, naming the line, when a line is shown twice, a line
// of the story's path is passed unshown, the story stands on a line of a
// later day, a task it saw paid is open again, the home view is shown with the
// player's control taken and no line or scene holding it, or a line is shown
// with the home's control left to the player. A home where
// nothing happens, or nothing is left to do while the story goes on, fails
// too; the run ends as a success only when the days are played or the story
// is told to its end (a line "story" then says so).
//
// At each line, each opening of the task list and once a day in the room it
// checks that every picture shown can be drawn (app/autoplay_looks.h); a fault
// ends the run as broken.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/application_state.h"

namespace engine {
class World;
}

namespace app {

class HomePlayer {
 public:
  enum class Step { Wait, Play, Finished, Failed, Broken };

  /// `beforePlay` readies the level the level button is to start.
  HomePlayer(engine::World& world, int days, std::function<void(const std::string&)> onLine,
             std::function<void()> beforePlay)
      : world_(world), days_(days), onLine_(std::move(onLine)), beforePlay_(std::move(beforePlay)) {}

  /// One frame at home, once the home is ready: Play when a level is wanted
  /// (the level button was pressed), Finished when the days are played or the
  /// story has no task left.
  Step frame();
  /// A level was played from home.
  void levelPlayed() { ++levelsInDay_; }
  int daysDone() const { return daysDone_; }
  /// Ends the run as failed: a line naming what broke and where the story stands.
  Step fail(const std::string& what);
  /// What broke, empty while nothing has.
  const std::string& failure() const { return failure_; }
  /// What broke, once frame() said Broken.
  const std::string& broken() const { return broken_; }

 private:
  bool press(const char* name);
  /// Presses the button `name` under the active object `parent`.
  bool pressIn(const char* parent, const char* name);
  /// The home's small windows: the calendar's claim, the rate prompt's
  /// "Later", the story's name prompt, and the settings once a day. True when
  /// one of them took this frame.
  bool smallWindows();
  bool shown(const char* name) const;
  /// The tutorial's overlays: the task notice is tapped once its hand shows,
  /// and a card is paid once the list's hint points at it. True while it waits.
  bool followTutorial();
  /// A photo moment: waits for the framed photo, then shares it (or closes
  /// the window when sharing is not offered). True while one is under way.
  bool photoMoment();
  void tutorialLine(const char* step);
  /// Once a day, after the day's first paid task, a long press on a prop the
  /// player may change, a design, and accept. True while it is under way.
  bool editProp();
  /// A task that opened the editor (a change or a build): a design other
  /// than the one shown, then accept. True while the editor is open for it.
  bool taskEditor();
  std::string progressKey() const;
  /// Prints the lines of chosen tasks whose payment the story database now
  /// holds: a prop task is paid by its scene or the editor, after the card.
  void reportPaidTasks();
  void checkDay();
  /// Reads the line shown: Next, or Play when the line's Next starts a level.
  Step readLine();
  /// Walks the home's characters have started in this home scene.
  int characterWalks() const;
  void countWalks();
  /// The staged task scenes of the day: played, and ended early; a line per scene started.
  void countScenes();
  Step levelStart();
  /// The story's checks, each frame; a failure's text, empty when all hold.
  std::string checkStory();
  /// The lines taken up and the actions dispatched since the last frame.
  std::string readJournals();
  /// The home view is up with nothing over it and nothing holding the player.
  bool homeViewFree() const;
  /// The story is told to its end and the day has no task left.
  bool storyOver() const;
  /// A day without tasks after the story's last has lines still to tell.
  bool epilogueDue() const;
  /// Ends the run: with a line "story" when the story is told to its end.
  Step finish();
  /// A store write failed: the progress of the line written now may be lost.
  bool saveFailed() const;
  std::string lineNow() const;
  /// Once a day (and once more the first time lives are refilling) the game
  /// goes out of sight and comes back, as a phone's
  /// player does: the lives notice must be scheduled while away exactly when
  /// the lives are refilling, and be gone, with the header's lives read
  /// afresh, once back. True while it is under way.
  bool away();
  /// Once in a run the level is played from the header's level: its window
  /// and its level button, which must take a life as the level-start window
  /// does. Play when its button was pressed.
  Step levelInfo();
  /// Records a fault of the home's looks; true when there is one.
  bool looksBroken();

  engine::World& world_;
  int days_;
  std::function<void(const std::string&)> onLine_;
  std::function<void()> beforePlay_;
  int settle_ = 0;     ///< frames to wait before the next press
  int day_ = 0;        ///< the day being played
  int daysDone_ = 0;
  int tasksInDay_ = 0;
  int levelsInDay_ = 0;
  /// Chosen tasks not yet paid in the store: the objective and its line.
  std::vector<std::pair<int, std::string>> unpaidTasks_;
  int listFrames_ = 0;        ///< frames the task list has been open
  std::string checkedKey_;    ///< progress at which the list had nothing to pay
  bool nothingListed_ = false;
  bool watched_ = false;  ///< the room was watched today
  int watchFrames_ = 0;
  int walksSeen_ = 0;   ///< walks counted in the home scene now loaded
  int walksInDay_ = 0;
  int scenesSeen_ = 0, earlySeen_ = 0;  ///< counted in the home scene now loaded
  int scenesInDay_ = 0, earlyInDay_ = 0;
  int levelsPlayed_ = 0;
  bool boosterDue_ = false;   ///< the next level starts with a booster when one can be had
  bool slotPressed_ = false;  ///< in the level-start window now open
  int settingsDay_ = 0;  ///< the day the settings were last opened
  int hintFrames_ = 0;   ///< frames waited for the tutorial's hint
  int photoFrames_ = 0;  ///< frames the framed photo has been shown
  std::string tutorialStep_;  ///< the last step with a line
  // The day's prop edit.
  enum class Edit { Idle, Pressing, Choosing };
  Edit edit_ = Edit::Idle;
  int editDay_ = 0;         ///< the last day whose edit ran
  int editFrames_ = 0;      ///< frames into the current step
  int editProp_ = 0;        ///< the prop being changed
  int editDesign_ = 0;
  int taskEditorFrames_ = 0;  ///< frames the editor has been open for a task
  // The story's record, for the checks.
  std::string failure_;
  // A home scene loaded anew may put its window where the last one was: the
  // scene's handle tells them apart.
  const void* journalOwner_ = nullptr;  ///< the dialogue window whose visits are read
  int journalScene_ = 0;
  std::size_t visitsRead_ = 0;
  const void* actionsOwner_ = nullptr;
  int actionsScene_ = 0;
  std::size_t actionsRead_ = 0;
  int startedSeen_ = 0;
  std::set<float> shown_;            ///< lines shown in this run
  std::optional<float> lastOnPath_;  ///< the last line of the story's path taken up
  std::vector<float> dayLines_, dayRepeated_, daySkipped_;
  std::vector<int> dayActions_;
  std::set<int> paidTasks_;  ///< objectives acknowledged as paid
  int reopenCheck_ = 0;      ///< frames to the next look at the paid tasks
  int gateFrames_ = 0;       ///< frames the free home view has had its control taken
  int linesRead_ = 0;        ///< lines pressed on, for the skips
  bool saveFailedSeen_ = false;
  std::string broken_;
  int looksDay_ = 0;  ///< the last day the room's looks were checked
  // The day's time away.
  ApplicationState application_;
  int awayDay_ = 0;     ///< the last day the game went away
  int awayFrames_ = 0;  ///< frames left away; 0 when in sight
  bool livesRefilling_ = false;
  bool awayWhileRefilling_ = false;  ///< the game has been away once with lives refilling
  bool levelInfoPlayed_ = false;     ///< a level was started from the level window
  int levelInfoFrames_ = 0;
  std::vector<std::string> brokenChecks_;

 public:
  /// What a check found broken; empty when all held.
  const std::vector<std::string>& brokenChecks() const { return brokenChecks_; }
};

}  // namespace app
