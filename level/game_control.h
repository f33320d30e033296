#pragma once
// GameControl, the one game controller of the run: the level state that the
// tower, the HUD and the level end share, and the level's end check. The first
// copy created becomes the instance; its level data (`DataBase`) sits on the
// same object.
#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

class DataBase;

class GameControl : public engine::Component {
 public:
  enum class gamplayType : std::int32_t { Conquer = 0, Defend = 1, Match = 2 };

  /// The one controller; absent before the first copy was created.
  static GameControl* Instance();

  void awake() override;

  // --- level identity and mode ---
  int level = 1;     ///< the level being played
  int maxLevel = 1;  ///< the highest level reached
  gamplayType typeGameplay = gamplayType::Defend;
  bool specialEvent = false;  ///< the special-event map; fixed for the run
  bool dlcMap = false;        ///< the bonus-level map; fixed for the run
  int arcadeMode = 0;         ///< 0 a normal level, 1 or 2 an endless one

  /// The level's tower: present exactly while a level scene is loaded. Held as
  /// its base type until the tower's own type exists.
  engine::Ref<engine::Component> towerControll;

  // --- level flags and results ---
  bool stop = false;  ///< the level has ended (won or lost)
  int stars = 0;      ///< 0 to 3
  int actualPoints = 0;
  int numCombo = 0;  ///< moves counted in this level

  // --- characters and tower health ---
  int leftChars = 1;   ///< characters still in play
  int winChars = 0;    ///< characters that reached the top
  int towerHealt = 0;  ///< characters at the top that lose a Defend or Match level

  /// The end check: with a tower present, sets `stop` (stars first) once the
  /// level is won or lost.
  void checkConditions();
  /// Starts the delayed end check, which lets the move settle when the moves
  /// are used up.
  void checkConditionsDelayed();
  /// Stars from the points against the level data's thresholds; they only rise
  /// while the points rise.
  void calcStars();

 private:
  engine::Routine checkConditionsCoroutine();
  DataBase* levelData() const;

  static engine::Ref<GameControl> instance;
};
