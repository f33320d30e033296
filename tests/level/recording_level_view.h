/*
 * Turns what a level tells its view into text that a test can compare. Each announcing override
 * passes its name and whole-number arguments to `note`, which appends one line to `journal`; the
 * const overrides only return public fields that a test may change between calls. `count`, `calls`
 * and `entries` then search the journal by whole line or by name. Values that a line cannot hold
 * exactly, such as positions and seconds, go into separate fields beside it. The class never
 * clears the journal, so counts run from the installation on.
 */
#pragma once
// A level view that writes down what the level announces, in order, as
// "name" or "name arg arg" lines, and answers the level's questions with
// values the test sets.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "level/level_view.h"

namespace level_test {

class RecordingLevelView : public engine::Component, public LevelView {
 public:
  /// A view on its own object, installed as `world`'s level view.
  static RecordingLevelView& installIn(engine::World& world) {
    // The reference handed back is the very component the level calls, so a test can set answers
    // on it after installing it.
    RecordingLevelView& v = world.createObject("RecordingLevelView").addComponent<RecordingLevelView>();
    LevelView::install(world, &v);
    return v;
  }

  std::vector<std::string> journal;
  // The answers to the level's questions.
  float outSeconds = 0.75f;
  float delay = 0.25f;
  float yaw = 0.f;
  bool isPaused = false;
  // Set by the test alone: `rewardOpened` writes a journal line but does not raise this number.
  int rewards = 0;

  /// How many announcements are exactly `entry` ("lastMoves", "pointsChanged 120").
  std::size_t count(std::string_view entry) const {
    // Compares whole lines, so "pointsChanged" alone does not count "pointsChanged 120"; use
    // `calls` for that.
    return static_cast<std::size_t>(std::count(journal.begin(), journal.end(), entry));
  }
  /// How many announcements have this name, whatever their arguments.
  std::size_t calls(std::string_view name) const {
    // A name matches when it is the whole line or is followed by a space. "combo" does not count
    // "comboMade 4", because the character at index 5 is 'M'. The size check comes first so that
    // the index stays inside the line.
    return static_cast<std::size_t>(std::count_if(journal.begin(), journal.end(), [name](const std::string& e) {
      return e == name || (e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == ' ');
    }));
  }
  /// The announcements with this name, in order.
  std::vector<std::string> entries(std::string_view name) const {
    // Uses the same match as `calls`, so the result has `calls(name)` elements. They are copies
    // and stay valid when the journal grows.
    std::vector<std::string> out;
    for (const std::string& e : journal)
      if (e == name || (e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == ' '))
        out.push_back(e);
    return out;
  }

  // A bool is written as a number, so the line reads "introBackgroundShown 1" or
  // "introBackgroundShown 0".
  void introBackgroundShown(bool on) override { note("introBackgroundShown", on); }
  void goalsWindowIn() override { note("goalsWindowIn"); }
  void goalsWindowOut() override { note("goalsWindowOut"); }
  // Questions leave no line in the journal; only announcements do.
  float goalsWindowOutSeconds() const override { return outSeconds; }
  void freeBoostersShown() override { note("freeBoostersShown"); }
  void goalsSet(int baseMoves) override { note("goalsSet", baseMoves); }
  void movesUnlimited() override { note("movesUnlimited"); }
  void starBarLaidOut(int star3Points, int star1MarkerX, int star2MarkerX) override {
    note("starBarLaidOut", star3Points, star1MarkerX, star2MarkerX);
  }
  void playBegins() override { note("playBegins"); }
  void pointsChanged(int points) override { note("pointsChanged", points); }
  void moveSpent() override { note("moveSpent"); }
  void comboMade(int blocks) override { note("comboMade", blocks); }
  void comboSounded(int value) override { note("comboSounded", value); }
  // Only the latest label and position are kept, each call overwriting the last, while the journal
  // keeps every value. The label is a plain pointer and does not keep the component alive.
  void comboLabelShown(engine::Component& label, const glm::vec3& at, int value) override {
    labelShownOn = &label;
    labelAt = at;
    note("comboLabelShown", value);
  }
  void chainGrew() override { note("chainGrew"); }
  void selectionGrew() override { note("selectionGrew"); }
  void swapped() override { note("swapped"); }
  void pieceTouched() override { note("pieceTouched"); }
  void endingPowerUpPlaced() override { note("endingPowerUpPlaced"); }
  // The rotation is dropped. Position and line are added together, so `effectsAt[i]` belongs to
  // the i-th "effectAt" entry.
  void effectAt(LevelEffect effect, const glm::vec3& at, const glm::quat&) override {
    effectsAt.push_back(at);
    note("effectAt", static_cast<int>(effect));
  }
  // The cast cuts the fraction off towards zero, so a turn of 22.5 degrees with curve 2 reads
  // "towerTurn 22 2". The seconds are not in the line and have to be read from `turnSeconds`.
  void towerTurn(float degrees, float seconds, int curve) override {
    turnSeconds.push_back(seconds);
    note("towerTurn", static_cast<int>(degrees), curve);
  }
  float towerYaw() const override { return yaw; }
  void killBoxDisabled() override { note("killBoxDisabled"); }
  void goalReached() override { note("goalReached"); }
  void rewardOpened() override { note("rewardOpened"); }
  int rewardsOpened() const override { return rewards; }
  void prisonerRescued() override { note("prisonerRescued"); }
  void lastMoves() override { note("lastMoves"); }
  void helpWanted() override { note("helpWanted"); }
  bool paused() const override { return isPaused; }
  void starReached(int n) override { note("starReached", n); }
  void starsFilled(bool sharePlus) override { note("starsFilled", sharePlus); }
  void starProgress(int points) override { note("starProgress", points); }
  void backPressed() override { note("backPressed"); }
  void shieldArmed() override { note("shieldArmed"); }
  void shieldUsed() override { note("shieldUsed"); }
  void secondChance() override { note("secondChance"); }
  void outOfMoves() override { note("outOfMoves"); }
  void extraMovesAsked() override { note("extraMovesAsked"); }
  void exitsLocked() override { note("exitsLocked"); }
  void won() override { note("won"); }
  void winCelebrationStarted() override { note("winCelebrationStarted"); }
  float countDelay() const override { return delay; }
  void endingPowerUpsStarted() override { note("endingPowerUpsStarted"); }
  void endingFinished() override { note("endingFinished"); }
  void winShown() override { note("winShown"); }
  void lossShown() override { note("lossShown"); }

  engine::Component* labelShownOn = nullptr;
  glm::vec3 labelAt{0.f};
  std::vector<glm::vec3> effectsAt;
  std::vector<float> turnSeconds;

 private:
  // The fold runs over the arguments from left to right, so they appear in call order: 300, 40 and
  // 80 give "starBarLaidOut 300 40 80". With no arguments it does nothing and the line is the bare
  // name. Each argument must be convertible to int.
  template <class... Args>
  void note(const char* name, Args... args) {
    std::string e = name;
    ((e += " " + std::to_string(static_cast<int>(args))), ...);
    journal.push_back(std::move(e));
  }
};

}  // namespace level_test
