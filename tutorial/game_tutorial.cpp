/*
 * Plays the in-level lessons and moves the hands, dialog and avatar that explain them. Scripted
 * lessons advance through showTutorialDefend: it undoes the last step's marks, looks up the row
 * for the highest level reached and tutorialIndex, and runs that row's actions in order. Moves,
 * the OK button and timed waits all come back to that call. The avatar marks are routines gated by
 * tutorialLevel, tutorialIndex and busy, and they share the same two hands and the same index.
 * GameTutorialLink lets the level call in, with fallback answers when no tutorial exists.
 */
#include "tutorial/game_tutorial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/itween.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/tiger_control.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "shell/sound_control.h"
#include "tutorial/attention.h"
#include "tables/tutorial_pomble_dialogs.h"

namespace {

using tutorial_script::Target;
using tutorial_script::Verb;

/// Where a stopped hand waits, hidden.
constexpr glm::vec3 kParked{0.f, 1.f, 0.f};
// Added to the hand's x and y scale at a beat's peak; z stays out so the depth does not pulse.
constexpr glm::vec3 kBeatPunch{0.2f, 0.2f, 0.f};

/// The five in-level power-ups in the lock's order (unicorn first): their
/// unlock level, HUD button, count text, feedback image and lock index.
struct LockRow {
  // A method and not a number, so the unlock level is asked of the controller each time the locks
  // are laid.
  int (GameControl::*unlock)() const;
  engine::Ref<engine::Button> GameHuds::*button;
  engine::Ref<engine::Text> GameHuds::*text;
  engine::Ref<engine::Image> GameHuds::*feedback;
  // Position in GameHuds::locks, checked against that list's size before use.
  std::size_t lock;
};
const std::array<LockRow, 5> kLocks = {{
    {&GameControl::tutorialUnicornOnLevel, &GameHuds::colorPUButton, &GameHuds::colorPUText, &GameHuds::colorPUSeectionFB, 4},
    {&GameControl::tutorialTNTOnLevel, &GameHuds::areaPUButton, &GameHuds::areaPUText, &GameHuds::areaPUSeectionFB, 3},
    {&GameControl::tutorialHammerOnLevel, &GameHuds::colPUButton, &GameHuds::colPUText, &GameHuds::colPUSeectionFB, 2},
    {&GameControl::tutorialPlaneOnLevel, &GameHuds::rowPUButton, &GameHuds::rowPUText, &GameHuds::rowPUSeectionFB, 1},
    {&GameControl::tutorialWandOnLevel, &GameHuds::blockPUButton, &GameHuds::blockPUText, &GameHuds::blockPUSeectionFB, 0},
}};

/// The power-up mark by tutorial level 4 to 9: the stock, the avatar key and the button.
struct PowerMark {
  int level;
  // The counter that tutorialMarkPowerUp raises to one when the player has none.
  int GameControl::*stock;
  const char* key;  ///< empty: the stock only
  // A null member pointer means the mark ends after the stock: no avatar speaks and no hand
  // points.
  engine::Ref<engine::GameObject> GameTutorial::*button;
};
const std::array<PowerMark, 6> kPowerMarks = {{
    {4, &GameControl::freezeCount, "freeze", &GameTutorial::freezeButton},
    {5, &GameControl::inverseCount, "reverse", &GameTutorial::reverseButton},
    {6, &GameControl::oneTileCount, "", nullptr},
    {7, &GameControl::slowmoCounter, "slow", &GameTutorial::slowButton},
    {8, &GameControl::allTilesCount, "swap", &GameTutorial::swapButton},
    {9, &GameControl::chainSelectionCounter, "chain", &GameTutorial::chainButton},
}};

// The beat loops until ITween::stop is called on the hand, so each path that hides a hand must
// stop it first.
engine::ITween::Args beatArgs() {
  engine::ITween::Args a;
  a.amount = kBeatPunch;
  a.time = GameTutorial::kBeatTime;
  a.delay = GameTutorial::kBeatDelay;
  a.loopType = engine::ITween::LoopType::loop;
  return a;
}

}  // namespace

GameTutorial::GameTutorial()
    : tutorialPombleDialogESP(tables::tutorialPombleDialogESP()),
      tutorialPombleDialogEng(tables::tutorialPombleDialogEng()),
      tutorialPombleDialogFR(tables::tutorialPombleDialogFR()),
      tutorialPombleDialogDE(tables::tutorialPombleDialogDE()),
      tutorialPombleDialogIT(tables::tutorialPombleDialogIT()),
      tutorialPombleDialogPR(tables::tutorialPombleDialogPR()),
      tutorialPombleDialogZH(tables::tutorialPombleDialogZH()),
      tutorialPombleDialogHI(tables::tutorialPombleDialogHI()),
      tutorialPombleDialogJAP(tables::tutorialPombleDialogJAP()),
      tutorialPombleDialogCOR(tables::tutorialPombleDialogCOR()),
      tutorialPombleDialogRU(tables::tutorialPombleDialogRU()) {}

// Null when no level is running, so callers check it; it is looked up at each use and not kept.
GameControl* GameTutorial::controller() const { return GameControl::Instance(); }

TowerControll* GameTutorial::tower() const {
  GameControl* gc = controller();
  return gc ? gc->towerControll.get() : nullptr;
}

GameHuds* GameTutorial::huds() const { return GameHuds::current(); }

// Compares the object's own switch and not its visibility in the hierarchy, so an object under a
// hidden parent is still set correctly for when the parent shows.
void GameTutorial::show(const Obj& o, bool on) {
  if (engine::GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}

void GameTutorial::show(engine::Image* img, bool on) {
  if (img && img->gameObject().activeSelf() != on) img->gameObject().setActive(on);
}

// Resets the lesson state for a new level. The index starts at 1, the first step of a script.
void GameTutorial::start() {
  tutorialIndex = 1;
  disableTutorial = false;
  allowAchievements = true;
  // The level as it was at start. The avatar marks test this copy, and some also compare it with
  // the controller's current level.
  if (const GameControl* gc = controller()) tutorialLevel = gc->level;
  startCoroutine(disablePUCoroutine());
  // The script's tables are built on first use: build them with the scene, not
  // in the first frame of a lesson.
  tutorial_script::steps();
  tutorial_script::highlights();
  // Room is made only if a script will run here: not blocked, and with a first step for this
  // level.
  if (const GameControl* gc = controller(); gc && !scriptBlocked() && tutorial_script::find(gc->maxLevel, 1))
    prepareLesson(*gc);
  // The skip label is emptied when there is no database or no entry, so text left in the scene
  // does not show.
  if (engine::Text* t = skipText.get()) {
    const DataBase* db = controller() ? controller()->dataBase.get() : nullptr;
    const auto text = db ? db->getInGameText("tapSkip") : std::nullopt;
    t->text = text ? std::string(*text) : std::string();
  }
}

// What the lesson's steps fill in play gets its room with the level: the hand's
// paw trails, the enlarged cells' list and the dialog's longest text.
void GameTutorial::prepareLesson(const GameControl& gc) {
  // Works only while the hand is still hidden: prepare returns at once under a shown object,
  // because its copies would wake.
  if (engine::GameObject* h = hand3d.get())
    if (HintController* paws = h->getComponent<HintController>()) paws->prepare();
  // An upper bound: each cell change counts, resets included, plus one for a choice. Two
  // highlights with three changes and one choice reserve four places, though they need not all be
  // enlarged at once.
  std::size_t cells = 0;
  for (const tutorial_script::Highlight& h : tutorial_script::highlights())
    if (h.level == gc.maxLevel) cells += h.changes.size() + (h.choice ? 1 : 0);
  enlarged_.reserve(cells);
  // The hand's sweep between the drag marks: its two points and its path move.
  sweepPath_.reserve(2);
  world().service<engine::ITween>().reservePaths(1, sweepPath_.capacity());
  engine::Text* t = dialogText.get();
  const DataBase* db = gc.dataBase.get();
  if (!t || !db) return;
  std::size_t longest = 0;
  for (const tutorial_script::Step& step : tutorial_script::steps()) {
    // Steps are filtered by maxLevel while the dialog key uses level; the two are equal here
    // because scriptBlocked was false.
    if (step.level != gc.maxLevel) continue;
    for (const tutorial_script::Action& a : step.actions)
      if (a.verb == Verb::Dialog || a.verb == Verb::DialogOk)
        if (const auto text = db->tutorialPombleDialogBase().find(tutorial_script::dialogKey(gc.level, step.step)))
          longest = std::max(longest, text->size());
  }
  // showDialogWindow assigns into this string, so text up to this length fits the room already
  // held.
  t->text.reserve(longest);
}

// ================================ the step model ================================

bool GameTutorial::scriptBlocked() const {
  // Lessons run only on the newest level, outside special events and DLC maps. Replaying level 3
  // after reaching level 8 is blocked.
  const GameControl* gc = controller();
  return disableTutorial || !gc || gc->level != gc->maxLevel || gc->specialEvent || gc->dlcMap;
}

// The single entry for advancing a script. The order matters: locks, then clean-up of the old
// step, then the new step, then the tower's condition limbs, which depend on whether that step
// ended the script.
void GameTutorial::showTutorialDefend() {
  // Triggers that land in one frame (a move, a drag's end, OK, a wait's end) advance once.
  const std::uint64_t frame = world().frameCount();
  // advancedOnce_ keeps the first call from being compared with a frame number that no advance has
  // set.
  if (advancedOnce_ && frame == lastAdvanceFrame_) {
    engine::log().debug("tutorial: a second advance in frame {} is ignored", frame);
    return;
  }
  advancedOnce_ = true;
  lastAdvanceFrame_ = frame;

  TowerControll* t = tower();
  // A blocked call sets the flag too, so the level sees the tutorial as off and the condition
  // limbs come back.
  if (scriptBlocked()) {
    disableTutorial = true;
    if (t) t->enableConditionLimbs();
    return;
  }
  GameControl* gc = controller();
  // Before the step's actions, so that laying the locks again cannot undo what a Give action does
  // to the HUD.
  disablePowerUps();
  // Must precede runStep: afterwards it would shrink the cells and hide the hands the new step has
  // just set.
  endStep();
  // An index with no row is the normal end of a script that has no End action.
  if (const tutorial_script::Step* step = tutorial_script::find(gc->maxLevel, tutorialIndex))
    runStep(*step);
  else
    endScript();

  // The limbs stay off while the lesson goes on. runStep or endScript may just have set
  // disableTutorial, so it is read only now.
  if (t) {
    if (!disableTutorial)
      t->disableConditionLimbs();
    else
      t->enableConditionLimbs();
  }
  // Reports the index after the step moved it: a step found at 2 that advances once is sent as 3.
  gc->GA_tutorial(gc->maxLevel, tutorialIndex);
  // Reached only by the call that ends the script, since later calls return at the blocked check;
  // the tiger cheers once.
  if (disableTutorial)
    if (GameHuds* h = huds())
      if (TigerControl* tiger = h->tigerControl.get()) tiger->playCheers();
}

void GameTutorial::runStep(const tutorial_script::Step& step) {
  GameControl* gc = controller();
  // Built from the row's own step number before the loop, so a SetIndex or Advance earlier in the
  // list does not change which text a later Dialog shows.
  const std::string key = tutorial_script::dialogKey(gc->level, step.step);
  // A missing database or entry gives an empty text, and the window still opens.
  const auto dialogTextOf = [&]() -> std::string_view {
    const DataBase* db = gc->dataBase.get();
    const auto text = db ? db->tutorialPombleDialogBase().find(key) : std::nullopt;
    return text ? *text : std::string_view();
  };
  // An End action only raises this flag, so actions listed after it still run.
  bool ended = false;
  // List order counts: a Stop2D placed after a PointAt or DragHint would cancel it, because
  // stopHand also stops the drag routine.
  for (const tutorial_script::Action& a : step.actions) {
    switch (a.verb) {
      case Verb::Mask: masckTower(); break;
      case Verb::Unmask: unMasckTower(); break;
      case Verb::Clear: cleanTutorialDefend(); break;
      case Verb::Dialog: showDialogWindow(false, dialogTextOf()); break;
      case Verb::DialogOk: showDialogWindow(true, dialogTextOf()); break;
      case Verb::Stop2D: stopHand(); break;
      case Verb::Stop3D: stopHand3d(); break;
      case Verb::Cells: tutorialDefend(a.arg); break;
      case Verb::Give:
        if (GameHuds* h = huds()) h->forceThreePowerUps(a.arg);
        break;
      case Verb::PointAt:
        // A target that is not there skips the pointing and leaves the hand as it was.
        if (engine::GameObject* target = targetObject(static_cast<Target>(a.arg)))
          pointToRightDisplacementY(*target, 60.f);
        break;
      case Verb::PointLeftAt:
        if (engine::GameObject* target = targetObject(static_cast<Target>(a.arg))) pointToLeft(*target);
        break;
      case Verb::DragHint: markDragTowerCoroutine(0.1f); break;
      // The row's advance flag still applies afterwards: SetIndex 5 on an advancing row leaves the
      // index at 6.
      case Verb::SetIndex: tutorialIndex = a.arg; break;
      // The argument is in tenths of a second: 25 waits 2.5 s and then calls showTutorialDefend
      // again.
      case Verb::WaitAdvance: waitForTutorial(static_cast<float>(a.arg) * 0.1f); break;
      case Verb::Advance: ++tutorialIndex; break;
      case Verb::End: ended = true; break;
    }
  }
  if (step.advance) ++tutorialIndex;
  // Takes away hands and enlarged cells this same step may have set. The dialog and mask stay
  // unless the row has its own Clear.
  if (ended) {
    endStep();
    disableTutorial = true;
  }
}

// Undoes only what marks a cell or button. The dialog and the tower mask are left alone, so they
// can last over several steps.
void GameTutorial::endStep() {
  // An enlarged cell goes back to its size unless its block left the cell (a
  // pooled block that moved on is no longer ours to change).
  TowerControll* t = tower();
  for (const Enlarged& e : enlarged_) {
    Block* b = e.block.get();
    // The recorded cell must still hold this very block; comparing the pointers is what shows that
    // it has not moved.
    if (b && t && t->blockAt(e.cell.x, e.cell.y) == b) b->resetScale();
  }
  enlarged_.clear();
  stopHand3d();
  stopHand();
}

// Unlike an End action, this also closes the dialog and frees the camera, as no further row exists
// to do it.
void GameTutorial::endScript() {
  cleanTutorialDefend();
  endStep();
  disableTutorial = true;
}

void GameTutorial::onDialogWindowOk() { showTutorialDefend(); }

// A finished drag advances only where the script is waiting for one. tutorialIndex names the step
// to run next, so at level 1 the drag is what starts step 3.
void GameTutorial::disableTutorialDragDefend() {
  const GameControl* gc = controller();
  if (!gc) return;
  const int l = gc->level;
  if ((l == 1 && tutorialIndex == 3) || (l == 3 && tutorialIndex == 4) || (l == 7 && tutorialIndex == 3))
    showTutorialDefend();
}

void GameTutorial::waitForTutorial(float timeToWait) {
  startCoroutine(waitForTutorialCoroutine(timeToWait));
}

// tutorialIndex is read when the wait ends, not when it starts. If another trigger lands in that
// same frame, the frame check lets only one of them through.
engine::Routine GameTutorial::waitForTutorialCoroutine(float t) {
  co_await engine::waitSeconds(t);
  showTutorialDefend();
}

// Lays the locks shortly after start, so they also appear on levels without a script.
engine::Routine GameTutorial::disablePUCoroutine() {
  co_await engine::waitSeconds(0.1f);
  disablePowerUps();
}

// Only adds locks and does not lift any. It may run repeatedly, as it sets the same end state each
// time.
void GameTutorial::disablePowerUps() {
  const GameControl* gc = controller();
  GameHuds* h = huds();
  if (!gc || !h || gc->specialEvent || gc->dlcMap) return;
  for (const LockRow& row : kLocks) {
    // With an unlock level of 8, maxLevel 7 locks the row and maxLevel 8 leaves it untouched.
    if (gc->maxLevel >= (gc->*row.unlock)()) continue;
    if (engine::Button* b = (h->*row.button).get()) b->interactable = false;
    if (engine::Text* t = (h->*row.text).get()) t->text.clear();
    if (row.lock < h->locks.size()) show(h->locks[row.lock], true);
    // Made fully transparent while its object stays active, so the selection mark cannot be seen
    // on a locked button.
    if (engine::Image* fb = (h->*row.feedback).get()) fb->color = engine::Color{0.f, 0.f, 0.f, 0.f};
  }
}

engine::GameObject* GameTutorial::targetObject(Target t) const {
  GameHuds* h = huds();
  // Turns a component reference into its game object, passing null on so that callers test only
  // once.
  const auto of = [](const auto& ref) -> engine::GameObject* {
    auto* c = ref.get();
    return c ? &c->gameObject() : nullptr;
  };
  switch (t) {
    case Target::blockPUButton: return h ? of(h->blockPUButton) : nullptr;
    case Target::rowPUButton: return h ? of(h->rowPUButton) : nullptr;
    case Target::colPUButton: return h ? of(h->colPUButton) : nullptr;
    case Target::areaPUButton: return h ? of(h->areaPUButton) : nullptr;
    case Target::colorPUButton: return h ? of(h->colorPUButton) : nullptr;
    // This and the next target belong to the tutorial itself, so they resolve even without a HUD.
    case Target::timeCounter: return timeCounter.get();
    case Target::conditions: return conditions.get();
  }
  // The target is cast from a plain number in the script, so a value outside the list ends up here
  // and is skipped by the caller.
  return nullptr;
}

// ================================ the cell highlights ================================

Block* GameTutorial::cellBlock(glm::ivec2 cell, int level, int code) const {
  const TowerControll* t = tower();
  if (!t) return nullptr;
  // x is the row and y the column. With 24 columns, column 23 is the last and 24 is reported and
  // skipped. The level and code serve only the message.
  if (cell.x < 0 || cell.y < 0 || cell.x >= t->ren || cell.y >= t->col) {
    engine::log().warn("tutorial: level {} code {} names cell ({}, {}) outside the {} x {} tower; it is skipped",
                       level, code, cell.x, cell.y, t->ren, t->col);
    return nullptr;
  }
  return t->blockAt(cell.x, cell.y);
}

void GameTutorial::enlarge(Block& b, bool powerUp) {
  if (powerUp)
    b.tutorialPUScale();
  else
    b.tutorialScale();
  // The cell is stored with the block so that endStep can tell whether the block is still in its
  // place.
  enlarged_.push_back({engine::Ref<Block>(&b), {b.ren, b.col}});
}

void GameTutorial::markCell(glm::ivec2 cell, int level, int code) {
  Block* b = cellBlock(cell, level, code);
  // Without a block there is neither a hand nor a turn of the camera, and an earlier mark stays.
  if (!b) return;
  const engine::GameObject* point = b->climbPointR.get();
  faceColumn(cell.y);
  // The climb point is preferred as the hand's place; the block's own position stands in when
  // there is none.
  tutorialMarkBlock(point ? point->transform().position() : b->transform().position());
  markedCell_ = cell;
}

void GameTutorial::faceColumn(int column) {
  // The tower's start view faces another column than the lessons' cells, and
  // the mask holds the camera: the rig turns the marked cell to the player.
  CameraControll* rig = CameraControll::level();
  const TowerControll* t = tower();
  // A column count of zero would divide by zero below.
  if (!rig || !t || t->col <= 0) return;
  const float perColumn = 360.f / static_cast<float>(t->col);
  // The turn still needed, brought into -180 to 180 so the rig takes the short way. With 24
  // columns, column 0 and a yaw of 300: 90 - 300 is -210, and adding 360 gives 150.
  float delta = std::fmod(90.f + perColumn * static_cast<float>(column) - rig->yaw(), 360.f);
  if (delta > 180.f) delta -= 360.f;
  if (delta < -180.f) delta += 360.f;
  // Less than half a column off counts as facing it, which is 7.5 degrees with 24 columns, so
  // small offsets cause no turn.
  if (std::abs(delta) > perColumn * 0.5f) rig->autoRotateTower(delta, kFaceSeconds, 1);
}

void GameTutorial::tutorialDefend(int tIndex) {
  // Comes before the blocked check, so achievements go off even if nothing is highlighted. Only
  // start turns them on again here.
  allowAchievements = false;
  if (scriptBlocked()) return;
  const GameControl* gc = controller();
  const tutorial_script::Highlight* h = tutorial_script::highlight(gc->maxLevel, tIndex);
  if (!h) return;
  TowerControll* t = tower();
  if (!t) return;
  // Before the cells are read, because a placed power-up can decide which candidate runChoice
  // takes.
  placePieces(h->placement);
  // A choice replaces the whole list: the row's own changes and hand cell are not used.
  if (h->choice) {
    runChoice(*h->choice);
    return;
  }
  for (const tutorial_script::CellChange& c : h->changes) {
    Block* b = cellBlock(c.cell, h->level, h->code);
    if (!b) continue;
    switch (c.op) {
      case tutorial_script::CellOp::Enlarge: enlarge(*b, false); break;
      case tutorial_script::CellOp::EnlargePU: enlarge(*b, true); break;
      case tutorial_script::CellOp::Reset: b->resetScale(); break;
    }
    // Bubbles are scaled only along with a plain Enlarge, not with EnlargePU or Reset.
    if (h->bubbles && c.op == tutorial_script::CellOp::Enlarge) t->scaleBubbleTutorial(c.cell.x, c.cell.y);
  }
  if (h->hand) markCell(*h->hand, h->level, h->code);
}

// Finds which candidate cell holds a power-up, enlarges it as one, then puts the hand by the row's
// rule. If no candidate holds one, the fallback cell is enlarged.
void GameTutorial::runChoice(const tutorial_script::Choice& choice) {
  const GameControl* gc = controller();
  glm::ivec2 taken = choice.fallback;
  bool found = false;
  for (const glm::ivec2 c : choice.candidates) {
    const Block* b = cellBlock(c, gc->maxLevel, 0);
    if (b && b->hasPowerUp()) {
      taken = c;  // the last candidate holding one wins
      found = true;
    }
  }
  if (Block* b = cellBlock(taken, gc->maxLevel, 0)) enlarge(*b, true);
  switch (choice.hand) {
    case tutorial_script::HandRule::Taken: markCell(taken, gc->maxLevel, 0); break;
    case tutorial_script::HandRule::Fixed: markCell(choice.handCell, gc->maxLevel, 0); break;
    case tutorial_script::HandRule::RowOfTakenColumn:
      // The row is fixed and only the column follows the power-up. When none was found the column
      // is 0, not the fallback's column.
      markCell({choice.handCell.x, found ? taken.y : 0}, gc->maxLevel, 0);
      break;
  }
}

void GameTutorial::placePieces(tutorial_script::Placement p) {
  TowerControll* t = tower();
  if (!t || p == tutorial_script::Placement::None) return;
  const GameControl* gc = controller();
  // False for a cell outside the tower and for one without a block, so pieces go only where a
  // block stands.
  const auto inside = [&](int r, int c) { return cellBlock({r, c}, gc->maxLevel, 1) != nullptr; };
  switch (p) {
    case tutorial_script::Placement::None: break;
    case tutorial_script::Placement::Rockets:
      t->hSelectSize = 10;
      if (Block* b = cellBlock({5, 0}, gc->maxLevel, 1)) {
        // The rocket takes the colour of the block above it, or keeps its own when there is none.
        const Block* above = cellBlock({6, 0}, gc->maxLevel, 1);
        b->setPowerUp(t->translatePowerUpType(t->getMinCombinationForArrows()), above ? above->color : b->color);
      }
      break;
    case tutorial_script::Placement::RandObjects:
      // In a tower of 24 columns, 23 and 0 are neighbours, as the columns go round in a circle;
      // the two pieces then stand side by side.
      if (inside(6, 23)) t->addRandObject(6, 23, 0);
      if (inside(6, 0)) t->addRandObject(6, 0, 0);
      break;
    case tutorial_script::Placement::Chameleon:
      if (inside(5, 0)) t->addBchameleon(5, 0, 0);
      break;
    case tutorial_script::Placement::RandBObjects:
      if (inside(6, 23)) t->addRandBObject(6, 23, 0);
      if (inside(6, 0)) t->addRandBObject(6, 0, 0);
      break;
  }
}

// ================================ mask, hands, dialog ================================

void GameTutorial::masckTower() {
  // Mask and camera go together: without a mask object the camera is not frozen, and unMasckTower
  // likewise does not release it.
  engine::GameObject* m = towerMask.get();
  if (!m) return;
  m->setActive(true);
  if (CameraControll* rig = CameraControll::level()) rig->doFreezeCamera();
}

void GameTutorial::unMasckTower() {
  engine::GameObject* m = towerMask.get();
  if (!m) return;
  m->setActive(false);
  if (CameraControll* rig = CameraControll::level()) rig->doReleaseCamera();
}

void GameTutorial::showDialogWindow(bool buttonOK, std::string_view textToShow) {
  if (GameHuds* h = huds())
    if (TigerControl* tiger = h->tigerControl.get()) {
      tiger->playTutorial();
      tiger->tigerTutorialSound();
    }
  if (engine::GameObject* w = dialogWindow.get()) {
    // Set before showing, so the window opens at full size whatever scale it was left with.
    w->transform().setLocalScale(glm::vec3(1.f));
    w->setActive(true);
  }
  show(dialogOkButton, buttonOK);
  if (engine::Text* t = dialogText.get()) t->text.assign(textToShow);
}

void GameTutorial::hideDialogWindow() {
  show(dialogWindow, false);
  show(dialogOkButton, false);
  if (engine::Text* t = dialogText.get()) t->text.clear();
}

bool GameTutorial::dialogAsksOk() const {
  // True only when the button can really be seen; one left on inside a hidden window does not
  // count.
  const engine::GameObject* ok = dialogOkButton.get();
  return ok && ok->activeInHierarchy();
}

// Clears the screen but does not touch enlarged cells or the index; endStep resets the cells.
void GameTutorial::cleanTutorialDefend() {
  hideDialogWindow();
  unMasckTower();
  stopHand3d();
  stopHand();
}

void GameTutorial::startBeat(engine::GameObject& obj) { engine::ITween::punchScale(obj, beatArgs()); }

void GameTutorial::tutorialMarkBlock(const glm::vec3& positionB) {
  engine::GameObject* h = hand3d.get();
  if (!h) return;
  // Ends an earlier beat or path move, which would otherwise go on driving the hand away from its
  // new place.
  engine::ITween::stop(*h);
  h->setActive(true);
  h->transform().setPosition(positionB);
  beatCoroutine3d();
}

// There is only one 3D hand, so the position is not needed to know what to unmark.
void GameTutorial::tutorialUnMarkBlock(const glm::vec3& /*position*/) { stopHand3d(); }

void GameTutorial::stopHand3d() {
  markedCell_.reset();
  engine::GameObject* h = hand3d.get();
  if (!h) return;
  // Stopped before the resets below, or a running tween would write its own scale and position
  // over them.
  engine::ITween::stop(*h);
  h->transform().setLocalScale(glm::vec3(1.f));
  h->transform().setPosition(kParked);
  h->setActive(false);
}

void GameTutorial::stopHand() {
  // Must come first: a drag hint still in its wait would otherwise show the hand again after this
  // call. markDrag is left set on purpose of the flow, as tutorialMarkStamina tests it after a
  // stop.
  if (dragRoutine_) stopCoroutine(dragRoutine_);
  helpDrag = false;
  hand_ = false;
  pointed_.reset();
  engine::GameObject* h = hand.get();
  if (!h) return;
  engine::ITween::stop(*h);
  h->transform().setLocalScale(glm::vec3(1.f));
  h->transform().setPosition(kParked);
  show(handPointLeft.get(), false);
  show(handPointRight.get(), false);
  h->setActive(false);
}

void GameTutorial::pointToLeft(engine::GameObject& target) {
  engine::GameObject* h = hand.get();
  if (!h) return;
  engine::ITween::stop(*h);
  h->setActive(true);
  h->transform().setPosition(target.transform().position());
  show(handPointLeft.get(), true);
  show(handPointRight.get(), false);
  hand_ = true;
  // Remembered beside the hand_ flag; stopHand clears both together.
  pointed_.reset(&target);
  beatCoroutine();
}

void GameTutorial::pointToRight(engine::GameObject& target) {
  engine::GameObject* h = hand.get();
  if (!h) return;
  engine::ITween::stop(*h);
  h->setActive(true);
  h->transform().setPosition(target.transform().position());
  show(handPointRight.get(), true);
  show(handPointLeft.get(), false);
  hand_ = true;
  pointed_.reset(&target);
  beatCoroutine();
}

void GameTutorial::pointToRightDisplacementY(engine::GameObject& target, float dispY) {
  engine::GameObject* h = hand.get();
  if (!h) return;
  // First the world position of the target, then the local offset: the other way round, the offset
  // would be overwritten.
  pointToRight(target);
  glm::vec3 p = h->transform().localPosition();
  // Only half the given value is used: 60 raises the hand by 30 local units.
  p.y += dispY * 0.5f;
  h->transform().setLocalPosition(p);
}

void GameTutorial::beatCoroutine() {
  if (engine::GameObject* h = hand.get()) startBeat(*h);
}

void GameTutorial::beatCoroutine3d() {
  if (engine::GameObject* h = hand3d.get()) startBeat(*h);
}

void GameTutorial::markDragTowerCoroutine(float waitTime) {
  // One drag hint at a time; a newer call replaces one that is waiting.
  if (dragRoutine_) stopCoroutine(dragRoutine_);
  dragRoutine_ = startCoroutine(dragTowerRoutine(waitTime));
}

engine::Routine GameTutorial::dragTowerRoutine(float waitTime) {
  co_await engine::waitSeconds(waitTime);
  // The hand and marks are looked up after the wait, as they may have gone during it. If one is
  // absent, helpDrag stays false and nothing shows.
  engine::GameObject* h = hand.get();
  GameHuds* hud = huds();
  const engine::GameObject* left = hud ? hud->dragLeft.get() : nullptr;
  const engine::GameObject* right = hud ? hud->dragRight.get() : nullptr;
  if (!h || !left || !right) co_return;
  helpDrag = true;
  engine::ITween::stop(*h);
  h->setActive(true);
  engine::ITween::Args a;
  // The points go in the kept list's room and it takes them back: the move copies them.
  a.path.swap(sweepPath_);
  a.path.clear();
  a.path.push_back(left->transform().position());
  a.path.push_back(right->transform().position());
  a.moveToPath = false;
  a.time = kSweepTime;
  a.easeType = engine::ITween::EaseType::easeInOutCubic;
  a.loopType = engine::ITween::LoopType::pingPong;
  engine::ITween::moveTo(*h, a);
  a.path.swap(sweepPath_);
  co_await engine::waitSeconds(0.1f);
  show(handPointLeft.get(), true);
  show(handPointRight.get(), false);
  // Set only once the hint is on screen; until then tutorialCleanDragTower ignores drags.
  markDrag = true;
}

std::optional<glm::ivec2> GameTutorial::markedCell() const {
  const engine::GameObject* h = hand3d.get();
  // The hidden hand is checked as well as the stored cell, because selectionPathRoutine can hide
  // the hand without clearing the cell.
  if (!h || !h->activeInHierarchy()) return std::nullopt;
  return markedCell_;
}

// ================================ the avatar ================================

std::string GameTutorial::avatarText(std::string_view key) const {
  const GameControl* gc = controller();
  const DataBase* db = gc ? gc->dataBase.get() : nullptr;
  const auto text = db ? db->tutorialsDialogBase().find(key) : std::nullopt;
  return text ? std::string(*text) : std::string();
}

void GameTutorial::showAvatarOnRight(std::string_view dialogKey, float delay) {
  // The text changes at once, while the avatar itself comes in only after the delay.
  if (engine::Text* t = dialog.get()) t->text = avatarText(dialogKey);
  startCoroutine(showAvatarCoroutine(std::string(dialogKey), delay, false));
}

void GameTutorial::showAvatarOnLeft(std::string_view dialogKey, float delay) {
  if (engine::Text* t = dialog.get()) t->text = avatarText(dialogKey);
  startCoroutine(showAvatarCoroutine(std::string(dialogKey), delay, true));
}

void GameTutorial::hideAvatarOnRight() { startCoroutine(hideAvatarCoroutine(false)); }
void GameTutorial::hideAvatarOnLeft() { startCoroutine(hideAvatarCoroutine(true)); }
// The key is copied into a string, since the routine reads it half a second later, when the
// caller's view may no longer be valid.
void GameTutorial::changeDialog(std::string_view dialogKey) { startCoroutine(changeDialogCoroutine(std::string(dialogKey))); }

engine::Routine GameTutorial::showAvatarCoroutine(std::string /*key*/, float delay, bool left) {
  co_await engine::waitSeconds(delay);
  engine::GameObject* a = avatar.get();
  if (!a) co_return;
  // Screen pixels: off the edge by a third of the width, then a third from the middle.
  const float w = static_cast<float>(engine::device().screenWidth());
  // Whole-number division before the cast: a width of 1081 gives 540.
  const float half = static_cast<float>(engine::device().screenWidth() / 2);
  const float side = left ? -1.f : 1.f;
  a->setActive(true);
  // The left avatar is mirrored by a negative x scale, and its speech balloon below gets the same
  // sign.
  a->transform().setLocalScale(glm::vec3(side, 1.f, 1.f));
  const float y = a->transform().position().y;
  // At a width of 1080, the left avatar goes from -360 to 180 and the right one from 1440 to 900.
  // The height is kept from the scene.
  a->transform().setPosition({left ? -w / 3.f : w + w / 3.f, y, 0.f});
  engine::tweens().doMove(a->transform(), {half + side * w / 3.f, y, 0.f}, 0.75f).setEase(engine::Ease::InCubic);
  // Longer than the 0.75 s move, so the balloon opens after the avatar has arrived.
  co_await engine::waitSeconds(1.f);
  if (SoundControl* s = SoundControl::current()) s->playOneShot(s->swapSound);
  if (engine::GameObject* b = dialogBack.get())
    engine::tweens().doScale(b->transform(), glm::vec3(side, 1.f, 1.f), 1.f).setEase(engine::Ease::OutElastic);
}

// The reverse order of showing: the balloon closes in 0.25 s, then the avatar leaves by the side
// it is told.
engine::Routine GameTutorial::hideAvatarCoroutine(bool left) {
  if (SoundControl* s = SoundControl::current()) s->playOneShot(s->swapSound);
  if (engine::GameObject* b = dialogBack.get())
    engine::tweens().doScale(b->transform(), glm::vec3(0.f), 0.25f).setEase(engine::Ease::Linear);
  co_await engine::waitSeconds(0.5f);
  engine::GameObject* a = avatar.get();
  if (!a) co_return;
  const float w = static_cast<float>(engine::device().screenWidth());
  const float y = a->transform().position().y;
  engine::tweens().doMove(a->transform(), {left ? -w / 3.f : w + w / 3.f, y, 0.f}, 0.75f).setEase(engine::Ease::InCubic);
  // Just past the 0.75 s move, so the avatar is off screen before it is switched off; it is looked
  // up again in case it was destroyed meanwhile.
  co_await engine::waitSeconds(0.76f);
  if ((a = avatar.get())) a->setActive(false);
}

engine::Routine GameTutorial::changeDialogCoroutine(std::string key) {
  engine::GameObject* b = dialogBack.get();
  // Keeps the balloon's side: a scale of -1 reopens as -1, while 1 or a closed balloon's 0 reopens
  // as 1.
  const float s = b ? b->transform().localScale().x : 1.f;
  if (b) engine::tweens().doScale(b->transform(), glm::vec3(0.f), 0.25f).setEase(engine::Ease::Linear);
  co_await engine::waitSeconds(0.5f);
  // Swapped at 0.5 s, after the 0.25 s shrink, so the player does not see the words change.
  if (engine::Text* t = dialog.get()) t->text = avatarText(key);
  if ((b = dialogBack.get()))
    engine::tweens().doScale(b->transform(), glm::vec3(s < 0.f ? -1.f : 1.f, 1.f, 1.f), 1.f).setEase(engine::Ease::OutElastic);
}

// ================================ HUD marks ================================

engine::Routine GameTutorial::markStaminaCoroutine() {
  co_await engine::waitSeconds(1.f);
  if (engine::GameObject* t = staminaLevel.get()) pointToRight(*t);
  co_await engine::waitSeconds(5.f);
  // Moves the index from 2 to 3, the value tutorialMarkCoinCounter waits for.
  ++tutorialIndex;
  stopHand();
  // The avatar was brought in on the left by tutorialMarkDragTower, so it leaves on that side.
  hideAvatarOnLeft();
}

engine::Routine GameTutorial::markHealthCoroutine() {
  co_await engine::waitSeconds(1.f);
  if (engine::GameObject* t = healthLevel.get()) pointToRight(*t);
  co_await engine::waitSeconds(5.f);
  ++tutorialIndex;
  stopHand();
  hideAvatarOnLeft();
}

engine::Routine GameTutorial::markCounterCoroutine(Obj target, std::string key) {
  // Held for the whole mark, so the coin, time, portrait and power-up marks do not start over it
  // and fight for the same hand and avatar.
  busy = true;
  showAvatarOnRight(key, 0.1f);
  co_await engine::waitSeconds(0.5f);
  if (engine::GameObject* t = target.get()) pointToRight(*t);
  co_await engine::waitSeconds(5.f);
  stopHand();
  hideAvatarOnRight();
  busy = false;
}

void GameTutorial::tutorialMarkHealth() {
  if (tutorialLevel != 1 || tutorialIndex != 4) return;
  startCoroutine(markHealthCoroutine());
  showAvatarOnLeft("health1", 1.5f);
}

void GameTutorial::tutorialMarkCoinCounter() {
  // Shown once per tutorial object. The flag is set only after all the tests pass, so a call
  // refused while busy can succeed later.
  if (showCoinCounter || tutorialLevel != 1 || tutorialIndex != 3 || busy) return;
  showCoinCounter = true;
  startCoroutine(markCounterCoroutine(coinCounter, "coin1"));
}

void GameTutorial::tutorialMarkTimeCounter() {
  // Open to levels up to 5 and from index 3 onwards, unlike the coin mark, which needs exactly
  // level 1 and index 3.
  if (showTimeCounter || tutorialLevel > 5 || tutorialIndex < 3 || busy) return;
  showTimeCounter = true;
  startCoroutine(markCounterCoroutine(timeCounter, "time1"));
}

void GameTutorial::tutorialMarkPortrait(engine::GameObject& portrait, bool left) {
  if (showPortrait || tutorialLevel > 2 || tutorialIndex < 3 || busy) return;
  showPortrait = true;
  // Raised here because markPortraitCoroutine only clears it at its end.
  busy = true;
  startCoroutine(markPortraitCoroutine(Obj(&portrait), left));
}

engine::Routine GameTutorial::markPortraitCoroutine(Obj portrait, bool left) {
  // The avatar speaks from the side opposite the portrait, so it does not cover it.
  if (left)
    showAvatarOnRight("compass1", 0.25f);
  else
    showAvatarOnLeft("compass1", 0.25f);
  co_await engine::waitSeconds(0.5f);
  engine::GameObject* h = hand3d.get();
  engine::GameObject* p = portrait.get();
  // Without a 3D hand only the avatar speaks.
  if (h && p) {
    h->setActive(true);
    // Hung under the portrait so the hand moves along with it; the local pose is then set for its
    // side.
    h->setParent(p, false);
    h->transform().setLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    if (left) {
      h->transform().setLocalPosition({-0.3f, -0.3f, 0.1f});
    } else {
      h->transform().setLocalPosition({0.3f, -0.3f, -0.1f});
      h->transform().setLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 0.f, 1.f)));
    }
  }
  co_await engine::waitSeconds(5.f);
  stopHand3d();
  if (left)
    hideAvatarOnRight();
  else
    hideAvatarOnLeft();
  // The hand is shared with the other lessons, so it must not stay attached to this portrait.
  if ((h = hand3d.get())) h->setParent(nullptr, true);
  busy = false;
}

void GameTutorial::tutorialMarkPowerUp() {
  GameControl* gc = controller();
  if (!gc) return;
  if (tutorialLevel >= 4 && tutorialLevel == gc->level && tutorialIndex == 3 && !busy) {
    for (const PowerMark& m : kPowerMarks) {
      if (m.level != tutorialLevel) continue;
      // Gives one only when the stock is empty: 0 becomes 1 and 2 stays 2, so the lesson's
      // power-up can be used.
      if (gc->*m.stock < 1) ++(gc->*m.stock);
      if (!m.button) return;
      busy = true;
      startCoroutine(markPowerUpCoroutine(this->*m.button, m.key));
      return;
    }
    // A level without a row, such as 10, gets nothing.
    return;
  }
  // Level 6 also gets its stock when the mark above did not apply, for example at another index or
  // while busy.
  if (gc->maxLevel == 6 && gc->level == 6 && gc->oneTileCount < 1) ++gc->oneTileCount;
}

// Key "freeze" speaks "freeze1". busy stays set when this ends; tutorialCleanPowerUp clears it
// after the player has used the power-up.
engine::Routine GameTutorial::markPowerUpCoroutine(Obj button, std::string key) {
  showAvatarOnRight(key + "1", 1.5f);
  co_await engine::waitSeconds(2.f);
  if (engine::GameObject* b = button.get()) pointToLeft(*b);
}

void GameTutorial::tutorialCleanPowerUp(std::string_view key) {
  startCoroutine(tutorialCleanPowerUpCoroutine(std::string(key)));
  // A parked hand stays hidden; one on a cell shows again.
  if (engine::GameObject* h = hand3d.get(); h && markedCell_) h->setActive(true);
}

engine::Routine GameTutorial::tutorialCleanPowerUpCoroutine(std::string key) {
  stopHand();
  // The second line of the pair: "freeze" now speaks "freeze2" for five seconds.
  changeDialog(key + "2");
  co_await engine::waitSeconds(5.f);
  // For "push" the avatar stays on screen, while busy is cleared all the same.
  if (key != "push") hideAvatarOnRight();
  busy = false;
}

void GameTutorial::tutorialCleanDragTower() {
  if (tutorialLevel != 1 || tutorialIndex != 1 || !markDrag) return;
  // Set before the call below, which tests for index 2 and would otherwise return.
  tutorialIndex = 2;
  stopHand();
  tutorialMarkStamina();
}

void GameTutorial::tutorialMarkStamina() {
  if (tutorialLevel != 1 || tutorialIndex != 2 || !markDrag) return;
  startCoroutine(markStaminaCoroutine());
  changeDialog("drain1");
}

void GameTutorial::tutorialMarkDragTower() {
  if (tutorialLevel != 1) return;
  // The avatar is timed to start half a second before the hand appears.
  markDragTowerCoroutine(2.f);
  showAvatarOnLeft("drag1", 1.5f);
}

void GameTutorial::markDragTower() { markDragTowerCoroutine(1.f); }

void GameTutorial::tutorialCleanSelectionPath() {
  const GameControl* gc = controller();
  if (!gc) return;
  const bool conquer = gc->typeGameplay == GameControl::gamplayType::Conquer;
  // On level 1 a first Conquer path moves the index from 0 to 1 and starts the drag lesson. On
  // level 6 the index is forced to 3, which tutorialMarkPowerUp requires.
  if (((tutorialLevel == 1 && tutorialIndex == 0) || (gc->level == 6 && tutorialLevel == 6)) && conquer) {
    stopHand3d();
    ++tutorialIndex;
    if (tutorialLevel == 1)
      tutorialMarkDragTower();
    else
      tutorialIndex = 3;
    hideAvatarOnRight();
  }
  if (tutorialLevel == 1 && tutorialIndex == 0 && gc->typeGameplay == GameControl::gamplayType::Defend) {
    stopHand3d();
    // Skips the drag and stamina lessons in Defend play: 4 is the index tutorialMarkHealth waits
    // for.
    tutorialIndex = 4;
    hideAvatarOnRight();
  }
}

void GameTutorial::tutorialMarkSelectionPath(const std::vector<glm::vec3>& path) {
  // An empty path is refused, since the hand would have no points to follow.
  if ((tutorialLevel != 1 && tutorialLevel != 6) || !hand3d.get() || path.empty()) return;
  startCoroutine(selectionPathRoutine(path));
}

engine::Routine GameTutorial::selectionPathRoutine(std::vector<glm::vec3> path) {
  co_await engine::waitSeconds(2.f);
  if (engine::GameObject* h = hand3d.get()) {
    h->setActive(true);
    engine::ITween::Args a;
    a.path = std::move(path);
    a.moveToPath = false;
    a.time = 1.5f;
    a.easeType = engine::ITween::EaseType::linear;
    a.loopType = engine::ITween::LoopType::loop;
    engine::ITween::moveTo(*h, a);
  }
  const GameControl* gc = controller();
  if (!gc) co_return;
  // Outside Conquer only the one line is spoken, and the level 6 push lesson is left out.
  if (gc->typeGameplay != GameControl::gamplayType::Conquer) {
    showAvatarOnRight("select2", 1.5f);
    co_return;
  }
  if (tutorialLevel == 1) showAvatarOnRight("select1", 1.5f);
  if (gc->level == 6 && tutorialLevel == 6) {
    showAvatarOnRight("push1", 1.5f);
    if (engine::GameObject* b = pushButton.get()) pointToLeft(*b);
    // The 2D hand now points at the push button, so the 3D one is hidden to leave a single
    // pointer.
    if (engine::GameObject* h = hand3d.get()) h->setActive(false);
  }
}

// ================================ explanations ================================

engine::Routine GameTutorial::explainCoroutine(std::string first, std::string second, float delay) {
  // Speaks one or two lines of seven seconds each; an empty second key skips the second. The entry
  // delay runs inside the first seven, so a delay of 3 s leaves about four for entrance and
  // reading.
  busy = true;
  stopHand();
  showAvatarOnRight(first, delay);
  co_await engine::waitSeconds(7.f);
  if (!second.empty()) {
    changeDialog(second);
    co_await engine::waitSeconds(7.f);
  }
  hideAvatarOnRight();
  busy = false;
}

void GameTutorial::tutorialExplainNoNPC() { startCoroutine(explainCoroutine("nochar1", "nochar2", 3.f)); }

void GameTutorial::tutorialExplainMapTutorial() { startCoroutine(explainCoroutine("map1", "map2", 3.f)); }

void GameTutorial::tutorialExplainNewNPC() {
  const GameControl* gc = controller();
  if (!gc || tutorialLevel != gc->level) return;
  const bool conquer = gc->typeGameplay == GameControl::gamplayType::Conquer;
  struct NewNpc {
    bool conquer;
    int level;
    const char* key;
  };
  // Play mode and level pick the line together: level 31 in Conquer speaks "fauno1", level 35 in
  // the other modes "fauno2". No pair occurs twice, so at most one routine starts.
  static constexpr NewNpc kNew[] = {{true, 11, "archer1"}, {true, 21, "goblin1"}, {true, 31, "fauno1"},
                                    {true, 41, "spider1"}, {false, 35, "fauno2"}, {false, 45, "spider2"}};
  for (const NewNpc& n : kNew)
    if (n.conquer == conquer && n.level == gc->level) startCoroutine(explainCoroutine(n.key, "", 1.5f));
}

// ================================ the level's view ================================

bool GameTutorialLink::disableTutorial() const {
  const GameTutorial* t = tutorial.get();
  // No tutorial counts as a disabled one, so the level plays normally without it.
  return !t || t->disableTutorial;
}
int GameTutorialLink::tutorialIndex() const {
  const GameTutorial* t = tutorial.get();
  return t ? t->tutorialIndex : 1;
}
bool GameTutorialLink::helpDrag() const {
  const GameTutorial* t = tutorial.get();
  return t && t->helpDrag;
}
bool GameTutorialLink::allowAchievements() const {
  const GameTutorial* t = tutorial.get();
  // Without a tutorial achievements stay allowed.
  return !t || t->allowAchievements;
}
const tables::TextTable* GameTutorialLink::pombleDialogTable(bool spanish) const {
  const GameTutorial* t = tutorial.get();
  if (!t) return nullptr;
  // Points into the tutorial object, so the result must not be kept longer than that object lives.
  return spanish ? &t->tutorialPombleDialogESP : &t->tutorialPombleDialogEng;
}

// Each forwarded call does nothing when the tutorial is gone, so the level need not check first.
// It fits only methods without arguments; those that take some are written out below.
#define CORVALIN_FORWARD(name)                   \
  void GameTutorialLink::name() {                \
    if (GameTutorial* t = tutorial.get()) t->name(); \
  }
CORVALIN_FORWARD(markDragTower)
CORVALIN_FORWARD(stopHand)
CORVALIN_FORWARD(tutorialMarkPowerUp)
CORVALIN_FORWARD(tutorialCleanDragTower)
CORVALIN_FORWARD(disableTutorialDragDefend)
CORVALIN_FORWARD(tutorialMarkHealth)
CORVALIN_FORWARD(showTutorialDefend)
CORVALIN_FORWARD(tutorialCleanSelectionPath)
CORVALIN_FORWARD(tutorialMarkCoinCounter)
CORVALIN_FORWARD(masckTower)
CORVALIN_FORWARD(tutorialExplainNoNPC)
#undef CORVALIN_FORWARD

void GameTutorialLink::tutorialMarkPortrait(engine::GameObject& portrait, bool left) {
  if (GameTutorial* t = tutorial.get()) t->tutorialMarkPortrait(portrait, left);
}

void GameTutorialLink::tutorialCleanPowerUp(std::string_view key) {
  if (GameTutorial* t = tutorial.get()) t->tutorialCleanPowerUp(key);
}
