#pragma once
// GameControl, the one game controller of the run and the hub of the game: the
// references to the current scene's managers (found by object name at every
// re-binding), the level state that the tower, the HUD and the level end
// share, the arrival code the loading screens act on, and the routines that
// load levels, check the level's end and keep the level clock, with the small
// settings, stocks and daily gates kept in the preference store.
//
// Every scene whose objects other parts must reach carries a copy on an object
// that also carries `DataBase`. The first copy created becomes the instance and
// survives every scene load with its `DataBase`; a later copy hands the
// instance its music source, makes it re-bind and removes itself.
//
// Scene references are weak: once their scene is unloaded they read absent,
// although the field was not cleared; a present `towerControll` means a level
// is loaded, a present `cameraControll` that the level HUD is there, a present
// `uiController` that the home is there. Managers whose classes do not exist
// yet are held as their scene objects. All times are seconds of game time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "obstacles/win_condition.h"

namespace engine {
struct Template;
}
class DataBase;
class TowerControll;
class VideoAdManager;

class GameControl : public engine::Component {
 public:
  enum class gamplayType : std::int32_t { Conquer = 0, Defend = 1, Match = 2 };

  /// The one controller; absent only before the first copy was created.
  static GameControl* Instance();
  /// The running game's in-game text of `key`: empty when there is no game,
  /// no table or no such row; or the key itself, so a missing row shows.
  static std::string inGameText(std::string_view key);
  static std::string inGameTextOrKey(std::string_view key);

  // ============================ instance and services ============================

  engine::Ref<DataBase> dataBase;  ///< on the controller's own object; set at each re-binding
  /// The level tutorial's object "UI_WI_AN_GameTutorial", when the scene has "TutorialControll".
  engine::Ref<engine::GameObject> gameTutorial;
  /// The current scene's music; each new copy hands its own to the instance.
  engine::Ref<engine::AudioSource> musicAudioSource;
  const engine::Template* adMediationEventsPrefab = nullptr;  ///< set in the scene
  const engine::Template* VideoaAdManagerPrefab = nullptr;    ///< set in the scene
  engine::Ref<VideoAdManager> _AdManagerInstance;
  /// The game-services object "SocialServicesPrefab" (its services do nothing).
  engine::Ref<engine::GameObject> _socialServicesManager, _scoreReportmanager, _achievesManager;

  // ======================= scene references (by object name) =======================

  engine::Ref<engine::GameObject> uiController;       ///< "UIController": the home is there
  engine::Ref<engine::GameObject> roomManager;        ///< "Room_items"
  engine::Ref<engine::GameObject> roomEditor;         ///< "RoomEditor"
  engine::Ref<engine::GameObject> cameraControl;      ///< "Main Camera" (the home camera)
  engine::Ref<engine::GameObject> dataManager;        ///< "Sqlite"
  engine::Ref<engine::GameObject> taskManager;        ///< "TaskManager"
  engine::Ref<engine::GameObject> stateMachine;       ///< "sateMachine"
  engine::Ref<engine::GameObject> npcManager;         ///< "NPCManager"
  engine::Ref<engine::GameObject> actionManager;      ///< "ActionManager"
  engine::Ref<engine::GameObject> notificationSystem; ///< "NotificationsSystem"
  engine::Ref<engine::GameObject> taskActionManager;  ///< "TaskActionManager"
  engine::Ref<engine::GameObject> cameraControll;     ///< "CameraControll": the level HUD is there
  engine::Ref<TowerControll> towerControll;           ///< "TowerControll": a level is loaded
  engine::Ref<engine::GameObject> soundControll;      ///< "SoundControll"
  engine::Ref<engine::GameObject> roomSoundControl;   ///< "SoundControl_Room"
  engine::Ref<engine::GameObject> roomVFXControl;     ///< "VFXControl_Room"
  engine::Ref<engine::GameObject> vfxControll;        ///< "VFXControll"

  // ============================ level identity and mode ============================

  int level = 1;     ///< the level being played
  int maxLevel = 1;  ///< the highest level reached
  gamplayType typeGameplay = gamplayType::Defend;
  bool specialEvent = false;  ///< the special-event map; the first copy's value holds for the run
  bool dlcMap = false;        ///< the bonus-level map; likewise fixed
  int arcadeMode = 0;         ///< 0 a normal level, 1 or 2 an endless one
  int friendCount = 0;        ///< friends playing, as the social services last reported
  /// Arrival code: 'I' start of the run, 'R' Play at home, 'G' return home.
  char16_t comingFrom = u'I';
  std::shared_ptr<engine::AsyncOperation> operation;  ///< the last background load started
  bool sceneReady = false;  ///< that load is ready and waits for activation

  // ================================== level flags ==================================

  bool stop = false;  ///< the level has ended (won or lost)
  bool gameStarted = false;  ///< set `delayStartGame` after the first frame; never cleared
  bool winSecuenceFire = false;  ///< a won level's ending power-ups run
  bool firstPlay = false;  ///< the loading screen's first arrival of the run
  bool getCapture = false;  ///< a screen capture is pending

  // ====================== points, stars, coins and move statistics ======================

  int actualPoints = 0;
  int stars = 0;  ///< 0 to 3
  int lastPlayStars = 0;  ///< stars that count as already won; never changed by the game
  int facebookActualPoints = 0;  ///< floor the level-end save applies to the points
  float starBonus = 0.25f;  ///< coin bonus per star
  int coinsCount = 0;  ///< coins won in this level
  int extraCoins = 0;  ///< coins added by the win sequence
  int actualCoins = 0;  ///< the HUD's copy of the stored balance
  int coinMultiplier = 10;  ///< coins per unit of a collected coin piece
  int numCombo = 0;  ///< moves counted in this level
  int totalCombo = 0, maxCombo = 0, midCombo = 0;  ///< blocks cleared: all moves, largest move, average
  float initTime = 0.f;  ///< game time at which the level clock started
  float runTime = 0.f;  ///< the level's seconds, rounded to tenths
  bool timerOn = true;
  float timeLimit = 180.f;

  // ========================== characters and tower health ==========================

  int numChars = 0;
  int waves = 0;
  int leftWaves = 1;
  int leftChars = 1;  ///< characters still in play
  int winChars = 0;  ///< characters that reached the top
  int towerHealt = 0;  ///< characters at the top that lose a Defend or Match level
  int ironclad = 0;  ///< every n-th character is armoured
  WinCondition::conditionType typeOfChallenge = WinCondition::conditionType{0};  ///< kind the run challenge counts
  int actualRunChallengeCounter = 0;

  // ============================ power-ups and boosters ============================

  // Stocks of the five in-level power-ups: one block, a row, a column, an area, a colour.
  int blockPUCounter = 3, rowPUCounter = 3, colPUCounter = 3, areaPUCounter = 3, colorPUCounter = 3;
  // Armed: the next tap fires it.
  bool executeBlockPU = false, executeRowPU = false, executeColPU = false, executeAreaPU = false,
       executeColorPU = false;
  int initialPU1 = 0, initialPU2 = 0, initialPU3 = 0;  ///< pre-level boosters taken for this level
  bool initialBooster1 = false, initialBooster2 = false, initialBooster3 = false;  ///< in effect this level

  // Special powers of the level camera's buttons and the level tutorial.
  int oneTileCount = 6;
  bool executeOneTile = false;
  bool allowOnePush = false;
  int allTilesCount = 3;
  bool executeAllTiles = false;
  int chainSelectionCounter = 3;
  int actualChainCounter = 0;
  int maxChainCounter = 4;
  int freezeCount = 9;
  float freezeCoolDown = 5.f;
  int inverseCount = 9;
  int slowmoCounter = 6;
  float slowmoCoolDown = 5.f;
  float maxStamina = 50.f;
  float staminaConsumByDeciSecond = 1.f;
  float staminaRegenByDeciSecond = 0.1f;

  // ===================== timing, presentation and device settings =====================

  float delayStartGame = 2.f;  ///< from the first frame to `gameStarted` and the first status poll
  float delayIntroGame = 3.f;  ///< the level intro's camera turn
  float timeForBlockFall = 0.1f;  ///< one row of fall or rise
  bool gameSound = true;
  int showVideoAfterLevel = 300;
  int loadMapAfterLevel = 1;
  bool extraLargeDevice = false;
  float extraLargeDeviceSafeMargin = 0.f;  ///< pixels
  int timeTogeneratelive = 60;
  int numberPlayableLevelsInGame = 1050;
  int changeEnvironmentEach = 25;
  int recicleEnvironmentEach = 401;
  int availableLeaderboards = 493;
  int actualScene = 1;
  bool firstIntroLoad = true;

  // ================================ engine hooks ================================

  void awake() override;  ///< creation and hand-over
  void start() override;  ///< first frame of the instance
  void update() override;  ///< the Back key

  // ========================== controller and re-binding ==========================

  /// Consent to analytics, cloud services and adverts, read when the instance was
  /// created; a change later in the run counts from the next launch.
  bool allowDataCollection() const { return _allowDataCollection; }
  void setAllowDataCollection(bool allow) { _allowDataCollection = allow; }
  /// Re-binds to the scene being loaded.
  void updateActualReferences();
  /// The level's character counts from the level data; clears `stop`.
  void loadDataBase();
  /// `waves` = `leftWaves` = `numChars` / `spawnPoints` (whole division).
  void updateWaves(int spawnPoints);
  /// A power-up is armed, so a tap fires it instead of selecting a group.
  bool powerUps() const;
  void resetPowerUps();
  /// Counts one for the run challenge when the kind is the challenge's.
  void challengeCounter(int conditionMark);
  void challengeCounter(WinCondition::conditionType conditionMark) {
    challengeCounter(static_cast<int>(conditionMark));
  }
  /// Seconds to wait for the animated waiting picture.
  int timeForWaitGif() const { return timeForWaitGif_; }
  void setTimeForWaitGif(int seconds) { timeForWaitGif_ = seconds; }
  /// When the gift button's wait began, in ticks of the local clock; with
  /// "sesionTime" it is set at the start of a run and after the first period.
  long long giftWaitStart() const { return giftWaitStart_; }
  void setGiftWaitStart(long long ticks) { giftWaitStart_ = ticks; }
  /// The scene's Back-key handler; none in a scene without one.
  engine::Component* ExitScript() const { return exitScript.get(); }
  /// The scene's Back-key handler registers itself here when it is made.
  void setExitScript(engine::Component* handler) { exitScript.reset(handler); }
  bool isTutorial(int lvl) const { return lvl < 16; }
  void releaseNewCNPCs() {}
  /// Starts the advert mediation service with consent.
  void InitAdMediation();
  void InitSecondAdNetwork() {}

  // ================================ level loading ================================

  /// Play at home: arrival code 'R' and the fade into "IntroGame".
  void loadingScene();
  /// Replays a level straight through the fade; `mode` "Conquer", "Defend" or
  /// "Match" (any other reads "Defend"; the special-event and bonus maps always
  /// play "Defend").
  void loadLevel(int levelNum, std::string_view mode);
  /// Leaves for a level through the loading screen "LoadingGame".
  void loadLevelAsync(int levelNum, std::string_view mode);
  /// On the loading screen: the background load of the level scene; the
  /// gameplay type argument is not used.
  void loadLevelAsync(int levelNum, int gameplayType);
  /// On the loading screen: the background load of the current map's home.
  void loadMap();
  /// Loads the scene in place of the current ones with activation held.
  engine::Routine loadAsync(std::string sceneName);
  /// Lets the background load become active.
  void activeAsyncLoadedScene();
  void disableAsyncLoadedScene();
  /// The endless level.
  void loadEndlessMode();
  /// Returns armed special powers that were not used.
  void recoverNotSpendedPowerUps();
  /// A template of its own for that gameplay or fallback parameters; true when
  /// there is no level data to ask. The loads above refuse any other level
  /// with a log line and go (or stay) home, having spent nothing.
  bool levelCanBeBuilt(int levelNum, gamplayType type) const;
  /// The gameplay a level of the normal map is met as, from its own templates:
  /// a tap template whose "gameplay" cell is 2 makes a swap level, any other
  /// tap template a tap level, a swipe template alone a swipe level, a level
  /// without a template a tap level (its fallback parameters are tap ones).
  /// The special-event and bonus maps keep `typeGameplay`. The home's Play
  /// and the level end's next level ask it.
  gamplayType gameplayOfLevel(int levelNum) const;
  /// The mode string of a gameplay type for `loadLevel` and `loadLevelAsync`.
  static std::string_view modeName(gamplayType type);
  /// At the level start: the level's template (unless it is refused), else its
  /// fallback parameters. False (logged) when it has neither; the level then
  /// fades back to the home.
  bool prepareLevelData();

  // ========================= level end check, stars and clock =========================

  /// The end check: with a tower, sets `stop` (stars first) once the level is won
  /// or lost. The first end stands.
  void checkConditions();
  /// The end check once the move has settled when the moves are used up.
  void checkConditionsDelayed();
  /// Stars from the points, with the star effects; they only rise.
  void calcStars();
  /// The same thresholds without any presentation.
  void simpleCalcStars();
  /// Grows the level's coins by the star bonus.
  void calcStarsBonus();
  void startTimer();
  void stopTimer();
  engine::Routine statusGameCoroutine();
  /// The world time the periodic end check began its current run, -1 before
  /// the game has started. Each level's start restarts it, so that its checks
  /// fall at the same times after the start whatever was played before.
  double endCheckSince() const { return statusSince_; }
  engine::Routine checkConditionsCoroutine();
  engine::Routine timeCheckCoroutine();

  // ===================== settings, inventories and daily gates =====================

  // Pre-level boosters: the stock and the armed flag in the preference store,
  // read here; the pre-level boosters' own service arms, pays and disarms.
  int helmetBoosterInventory() const;
  int movesBoosterInventory() const;
  int combosBoosterInventory() const;
  bool enableHelmetBooster() const;
  bool enableMovesBooster() const;
  bool enableCombosBooster() const;
  bool boosterAvailable() const;

  // In-level power-ups: the level that introduces each, and whether it is
  // unlimited in the current level.
  int tutorialWandOnLevel() const { return tutorialWandOnLevel_; }
  void setTutorialWandOnLevel(int lvl) { tutorialWandOnLevel_ = lvl; }
  int tutorialPlaneOnLevel() const { return tutorialPlaneOnLevel_; }
  void setTutorialPlaneOnLevel(int lvl) { tutorialPlaneOnLevel_ = lvl; }
  int tutorialHammerOnLevel() const { return tutorialHammerOnLevel_; }
  void setTutorialHammerOnLevel(int lvl) { tutorialHammerOnLevel_ = lvl; }
  int tutorialTNTOnLevel() const { return tutorialTNTOnLevel_; }
  void setTutorialTNTOnLevel(int lvl) { tutorialTNTOnLevel_ = lvl; }
  int tutorialUnicornOnLevel() const { return tutorialUnicornOnLevel_; }
  void setTutorialUnicornOnLevel(int lvl) { tutorialUnicornOnLevel_ = lvl; }
  bool infiniteWandOnLevel() const { return infiniteWandOnLevel_; }
  void setInfiniteWandOnLevel(bool on) { infiniteWandOnLevel_ = on; }
  bool infinitePlaneOnLevel() const { return infinitePlaneOnLevel_; }
  void setInfinitePlaneOnLevel(bool on) { infinitePlaneOnLevel_ = on; }
  bool infiniteHammerOnLevel() const { return infiniteHammerOnLevel_; }
  void setInfiniteHammerOnLevel(bool on) { infiniteHammerOnLevel_ = on; }
  bool infiniteTNTOnLevel() const { return infiniteTNTOnLevel_; }
  void setInfiniteTNTOnLevel(bool on) { infiniteTNTOnLevel_ = on; }
  bool infiniteUnicornOnLevel() const { return infiniteUnicornOnLevel_; }
  void setInfiniteUnicornOnLevel(bool on) { infiniteUnicornOnLevel_ = on; }
  bool infinitePUAvailable() const;
  /// The level played is the highest one and introduces an in-level power-up.
  bool tutorialPUAvailable() const;
  int replayWithBoostersAfterLevel() const { return replayWithBoostersAfterLevel_; }
  void setReplayWithBoostersAfterLevel(int lvl) { replayWithBoostersAfterLevel_ = lvl; }
  void registerInfinitePowerUps();
  void registerInfiniteBoosters();
  void registerLifesCoinsAndPOWs();
  /// The reward type of the first item that is not unlimited now; 9 when all are.
  int returnNextNonAvailableInfinitePOW() const;
  /// From a random slot on, the first reward type not in `taken`; 9 when all are.
  int returnRandNonAvailableInfinitePOW(const std::vector<int>& taken) const;

  // Sound: "SoundOff" 1 pauses the listener, 2 resumes it; "MusicOff" 1 pauses the music.
  void checkMusic();
  void disableMusic();
  void enableMusic();
  void disableSound();
  void enableSound();
  void pauseAudioOnVideo();
  void restoreAudioAfterVideo();

  // Daily gates by the local date's day of the year.
  bool isValidShareReward() const;
  void saveShareReward();
  bool isValidExtraMove() const;
  void saveExtraMove();
  bool isValidSecondVideoRoulette() const;
  void saveSecondVideoDay();
  int getLevelsPlayedToday() const;
  int getVideosPlayedToday() const;
  /// Whether today lies in the window `start`..`end`, each "YYDDMM", part by part.
  bool checkDate(std::string_view start, std::string_view end) const;
  /// Consecutive pieces of `n` characters, the last possibly shorter.
  static std::vector<std::string> splitByParts(std::string_view text, int n);

  // Photo share of a level.
  void ScreenShootShareProcess(float delay);
  engine::Routine ScreenShootShareProcessCoroutine(float delay);
  /// The level camera's grab of the next frame, with the share overlay and the shutter.
  void TakeScreenshot();
  /// That grab shared and kept in the cache folder.
  void ShareScreenshot();
  /// Empties the device's cache folder of the game.
  void ClearCache();

  /// The world (0 to 41, 25 levels each) of a level, else 0.
  int GetWorldNumber(int level) const;
  // Developer panel.
  void forceLevel(int newLevel);
  void addLevel();
  void removeLevel();
  /// The screen's longer side is at least 1.8 times its shorter one.
  bool isExtraLargeDevice();
  bool isIpadDevice() const { return ipadDevice; }

  // ======================= analytics (sent only with consent) =======================

  void GA_levelPlayed();
  void GA_levelFinished();
  void GA_reportStats(std::string status);
  void GA_powerUpUsed(std::string_view puName);
  void GA_boosterUsed(std::string_view boostName);
  void GA_extraMoves(int cost);
  void GA_extraPowerUp(int cost, std::string_view puName);
  void GA_Share(std::string_view sceneInvocation);
  void GA_View(std::string_view adLocation, bool increaseCounter);
  void GA_extraBooster(int cost, std::string_view boostName);
  void GA_lifesPurchase(bool isFree);
  /// `tutorialLevel` is the highest level reached; `index` the step shown.
  void GA_tutorial(int tutorialLevel, int index);
  /// `itemWon`: the reward's analytics number.
  void GA_reward(bool isFree, int itemWon);
  void GA_doTask(int IDTask, int CurrentDay, int CurrentRoom);
  void GA_changeRoom(int IDObject, std::string_view RoomVersion, int CurrentDay, int CurrentRoom);
  void GA_otherGames(std::string_view IdGame);
  void GA_Comment(std::string_view sceneFrom);
  void GA_enterSpecialEvent();
  void GA_enterDLC();
  void GA_Login(bool firstTime);
  void GA_FBInvite();
  void GA_orientation(int actualMaxLevel);
  void increaseLevelsPlayedToday();
  void increaseVideosPlayedToday();

 private:
  engine::Routine startRoutine();
  void restartEndCheck();
  /// Waits until the tower's input is open (looking once a second), then 0.5 s
  /// more, so that the cascade of the last move settles first.
  engine::Routine waitForOpenInput();
  void levelCleared();
  /// The type a load's mode string gives on the current map.
  gamplayType modeType(std::string_view mode) const;
  void fadeInto(const std::string& sceneName);
  /// `dataBase`, or the component beside the controller before the first
  /// re-binding has found it.
  DataBase* levelData() const;
  int movesLeft() const;
  void readLevelBack(int stored);
  static int today();
  /// The local date as days since 0001-01-01, for the day counters: the same
  /// day of the year a year later is another day.
  static int todayDate();

  static engine::Ref<GameControl> instance;

  engine::SystemLanguage osLang = engine::SystemLanguage::English;
  engine::Ref<engine::Component> exitScript;
  bool _allowDataCollection = false;
  int timeForWaitGif_ = 5;
  long long giftWaitStart_ = 0;
  int replayWithBoostersAfterLevel_ = 1;
  int NumerOfWorldsParts = 42;
  int tutorialWandOnLevel_ = 10, tutorialPlaneOnLevel_ = 13, tutorialHammerOnLevel_ = 14, tutorialTNTOnLevel_ = 17,
      tutorialUnicornOnLevel_ = 19;
  bool infiniteWandOnLevel_ = false, infinitePlaneOnLevel_ = false, infiniteHammerOnLevel_ = false,
       infiniteTNTOnLevel_ = false, infiniteUnicornOnLevel_ = false;
  bool ipadDevice = false;
  engine::RoutineHandle timeCheck_;
  engine::RoutineHandle statusCheck_;
  double statusSince_ = -1.0;
};
