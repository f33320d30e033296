#pragma once
// DataBase, the level data beside the game controller: the level template
// reader and star table, the goal, loss and spawn-frequency tables counted by
// element key (level/element_keys.h), the language choice and the built-in
// text lookups.
//
// Templates are comma-separated assets "TowerTemplates/<prefix><level>[variant]",
// read into a grid of integers: rows 0 to 6 hold the level's parameters, goal
// counts and metadata, rows 7 to 15 the tower's rows from the top down. A
// metadata cell holds frequency * 100 + initial count. A read that fails (missing
// asset, a cell that is not an integer, a truncated file) is logged with the
// asset and the line and leaves everything already loaded as it was.
//
// Every value read is checked against its range (the smallest group, colours,
// moves, tower health, counts, tower cell codes, star thresholds); a value outside
// it is logged with the asset, line, cell and value and replaced by the level's
// fallback value (a random block for an unknown cell code).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/device.h"
#include "level/element_keys.h"
#include "tables/achievements.h"
#include "tables/level_defaults.h"
#include "tables/text_table.h"

class GameControl;

/// Integer cells by row and column. A cell outside the grid reads 0, as a
/// missing cell of the asset does.
struct IntGrid {
  int rows = 0;
  int cols = 0;
  std::vector<std::int32_t> cells;  ///< row-major

  std::int32_t at(int row, int col) const {
    return row >= 0 && row < rows && col >= 0 && col < cols ? cells[static_cast<std::size_t>(row * cols + col)] : 0;
  }
  int cellCount() const { return rows * cols; }
};

/// A template value: an integer, or a float for "rotationSpeed", "upSpeed" and
/// "npcBaseSpeed".
using TemplateValue = std::variant<std::int32_t, float>;

inline std::int32_t templateInt(const TemplateValue& v) {
  return std::holds_alternative<std::int32_t>(v) ? std::get<std::int32_t>(v)
                                                 : static_cast<std::int32_t>(std::get<float>(v));
}
inline float templateFloat(const TemplateValue& v) {
  return std::holds_alternative<float>(v) ? std::get<float>(v) : static_cast<float>(std::get<std::int32_t>(v));
}

/// What one goal widget shows: the goal element id (0 for an empty widget) and
/// the goal's value.
struct GoalSlot {
  int goalId = 0;
  int value = 0;
  bool operator==(const GoalSlot&) const = default;
};

/// The goal widgets of each of the level HUD's goal panels; further goals count
/// but are not shown.
inline constexpr int kGoalWidgets = 4;
using GoalSlots = std::array<GoalSlot, kGoalWidgets>;

class DataBase : public engine::Component {
 public:
  DataBase();

  /// Selects the text tables of the chosen language and loads the achievement
  /// arrays.
  void awake() override;

  // ======================= level template reader =======================

  IntGrid towerTemplateGrid;                ///< the last template read in the run
  std::optional<IntGrid> starTemplateGrid;  ///< [level - 1][star - 1], read once per run
  /// A template or the star table has been read in this run; never cleared.
  bool findTowerTemplate = false;
  /// The last `readTowerTemplate` found the level's template but refused it (logged:
  /// a cell that is not an integer, a truncated, empty or binary file); the level
  /// must not be built from the grid, which is the previous one.
  bool templateRefused = false;
  int rowCountTmp = 0;  ///< template rows, computed when a template is read

  int star1 = tables::levelScalars.star1;  ///< points for one star
  int star2 = tables::levelScalars.star2;
  int star3 = tables::levelScalars.star3;

  /// Tower columns where characters enter, increasing; absent when none.
  std::optional<std::vector<int>> charSpawners;

  /// Fallback parameters of levels 1 to 50 (index level - 1) of the tap and swap
  /// types, played by a level without a template of its own.
  std::array<tables::FallbackLevel, tables::fallbackLevelCount> levelsDefendData{};
  /// The swipe type's: no entry is known, so a swipe level without a template
  /// cannot be built.
  std::array<std::optional<tables::FallbackLevel>, tables::fallbackLevelCount> levelsConquerData{};

  /// Draws the endless level's variant: a real number uniform in [0, m]. The
  /// engine's random generator unless replaced.
  std::function<float(float m)> drawEndlessVariant;

  /// Reads the template of the controller's level; true when one was read. A
  /// missing template keeps the previous grid, thresholds and `arcadeMode`. An
  /// endless variant that is missing or refused gives way to the plain endless
  /// template.
  bool readTowerTemplate();

  /// The level playing its fallback parameters (1 to 50); 0 while a template plays.
  int fallbackLevel = 0;
  /// What the current level plays: the template asset read, "fallback N", or
  /// empty before a level was prepared.
  std::string levelSource;
  /// Whether the level's template (the asset `readTowerTemplate` reads when no
  /// variant is drawn) is there in the controller's map for that gameplay.
  bool templateExists(int level, bool conquer) const;
  /// Whether that template is there and reads as a template: a file the reader
  /// refuses (logged) is no template of the level's own.
  bool hasOwnTemplate(int level, bool conquer) const;
  /// 2 when the level's tap template of the normal map names it a swap level
  /// (its "gameplay" cell, line 6 cell 1), else 0: older files, a tap level,
  /// no such template, or the special-event and bonus maps.
  int templateGameplay(int level) const;
  /// A template of its own or fallback parameters with a goal: the level can be built.
  bool canBuildLevel(int level, bool conquer) const;
  /// The fallback entry of the level for that gameplay, absent outside 1 to 50
  /// and for a swipe level.
  const tables::FallbackLevel* fallbackEntry(int level, bool conquer) const;
  /// The level plays its fallback parameters until a template is read: the
  /// keys the fallback table holds read from it, the other keys as an empty
  /// template cell, the constant keys as always; no tower row, spawner or
  /// metadata comes from a grid read before. False (logged) for a level
  /// without fallback parameters or whose parameters set no goal, which would
  /// be won before a move.
  bool useFallbackLevel(int level);
  /// Stores the grid's highest column index under "ren" in the fallback entry
  /// of the controller's level and gameplay; nothing (logged) without one.
  void overrideData();
  /// Replaces `towerTemplateGrid` by the integer grid of at most 16 rows; false
  /// (logged, grid unchanged) when a cell is not an integer or the template is
  /// truncated. `asset` names the text in log lines.
  bool castToInt(const std::vector<std::vector<std::string>>& cells, std::string_view asset);
  /// Reads the star table unless it is in memory, and sets `findTowerTemplate`.
  void loadStarPoints();
  /// Replaces `starTemplateGrid`: one row per line, three columns.
  bool starsCastToInt(const std::vector<std::vector<std::string>>& cells, std::string_view asset);
  /// Points for `starNumber` (1 to 3) stars: `starNumber` * 7000 from level
  /// 10000 on, else the star table's cell. A table without the level's line
  /// (logged) gives the current threshold.
  int readStarPointsForLevel(int starNumber, int level);

  /// The key's value in the current grid; -1 for a key the template does not have.
  TemplateValue getTemplateData(std::string_view key) const;
  /// The key's metadata cell; -1 for a 0 cell and for a key without metadata.
  std::int32_t getTemplateMetaData(std::string_view key) const;
  /// `getTemplateData` once a template was read in the run, else 0.
  TemplateValue getDataForLevelDefend(std::string_view key) const;
  TemplateValue getDataForLevelConquer(std::string_view key) const { return getDataForLevelDefend(key); }
  /// The key's integer template value once a template was read, else 0.
  std::int32_t getConditionForLevelDefend(std::string_view key) const;
  /// Initial count (metadata % 100, sign kept) once a template was read, else
  /// the fallback table of the controller's level.
  std::int32_t getInitialConditionForLevelDefend(std::string_view key) const;
  /// Spawn frequency (metadata / 100, toward zero) once a template was read,
  /// else the fallback table of the controller's level.
  std::int32_t getFrecuencyConditionForLevelDefend(std::string_view key) const;

  /// `charSpawners` from template row 4 over the tower's `col` columns.
  void loadSpawners(int col);
  /// Whether tower row `row` of a tower of `ren` rows comes from the template.
  bool validRowTemplate(int row, int ren) const;
  /// The template cell of tower row `row` (0 at the bottom) and `column`.
  std::int32_t getGridData(int row, int column, int ren) const;
  /// The level-start window's goal preview: reads the level's normal template
  /// and the thresholds of the controller's level; with `widgets`, fills the
  /// goals and assigns them to the widgets. False (logged) without a template.
  bool readConditionsForLevel(int level, GoalSlots* widgets = nullptr);
  /// The local x of a star marker on the HUD's star bar, for star 1 or 2:
  /// (threshold * 64 / `star3`) - 31.
  int starMarkerLocalX(int starNumber) const;
  /// Scales the level HUD's star bar to `star3` and moves its first two
  /// markers to their thresholds; nothing without a level HUD.
  void placeStarMarkers() const;

  // ==================== goal, loss and spawn tables ====================

  ConditionTable winConditions;        ///< goals left; -1 not a goal, 0 met
  ConditionTable looseConditions;      ///< loss counters; 0 loses, -1 not used
  ConditionTable frecuencyConditions;  ///< spawn period in destroyed blocks; <= 0 never
  ConditionTable frecuencyInterval;    ///< period step every |n| destroyed blocks; 0 never

  int blockValue = tables::levelScalars.blockValue;  ///< points per block beyond the first
  bool nextLevelAvalible = false;

  void setWinCondition(std::string_view key, std::int32_t value);
  void setLooseCondition(std::string_view key, std::int32_t value);
  void setFrecuencyCondition(std::string_view key, std::int32_t value);
  /// -1 is stored as 0.
  void setArcadeFrecuencyInterval(std::string_view key, std::int32_t value);
  /// Every goal from the current template (0 for all before any template).
  void loadWinConditions();
  /// Every goal key becomes -1.
  void resetConditions();
  /// The four tables back to their built-in values, a key added since reading
  /// as not used: a level's start begins here, so nothing of the level before
  /// survives into it.
  void resetLevelTables();
  /// The spawn-period steps of an endless level from the current template.
  void loadArcadeFrecuency();

  /// Counts `amount` off a goal (never below 0); runs the end check when it
  /// reaches 0. True when a goal was counted.
  bool updateWinCondition(std::string_view key, std::int32_t amount);
  bool isGoal(std::string_view key) const;
  /// Counts `amount` off a loss counter (a negative amount adds); starts the
  /// delayed end check when it reaches 0.
  void updateLooseCondition(std::string_view key, std::int32_t amount);
  /// A loss counter's value; -1 for a key the table does not hold.
  std::int32_t looseConditionValue(std::string_view key) const;

  bool winConditionsAchived() const;
  bool looseConditionsAchived() const;
  bool canGetExtraMoves() const { return true; }
  /// The current goals in widget order, each goal at 0 or more taking a widget;
  /// the widgets left over are empty. Goals beyond the widgets are logged.
  GoalSlots mapWinConditions() const;
  /// The same widgets without the log line, for a caller that refreshes them every
  /// frame: `beyond` receives the number of goals left without a widget.
  GoalSlots goalSlots(int& beyond) const;

  /// Whether a piece of this kind appears after `totalBlocksDestroyed` blocks.
  bool matchFrecuencyForCondition(std::string_view key, int totalBlocksDestroyed) const;
  /// The same for `keys[which]`, for a caller that asks after the same keys
  /// for every block: `keys` lives as long as the program (its address names
  /// it). The keys' entries are looked up again only once the table has gained
  /// a key; keys are never removed and an entry never moves, so a period
  /// written since is read.
  bool matchFrecuencyForCondition(std::span<const std::string_view> keys, std::size_t which,
                                  int totalBlocksDestroyed) const;
  /// The periods of `keys` on the same terms, one entry per key, null for a
  /// key the table lacks; empty when there are more keys than it keeps.
  std::span<const std::int32_t* const> spawnPeriods(std::span<const std::string_view> keys) const;
  /// Whether a spawn of `period` is due after `totalBlocksDestroyed` blocks.
  static bool spawnDue(std::int32_t period, int totalBlocksDestroyed) {
    return period > 0 && totalBlocksDestroyed % period == 0;
  }
  /// Shortens or lengthens the key's spawn period by its step.
  void increaseDecreaseFrecuency(std::string_view key, int totalBlocksDestroyed);

  /// Points of a group of `blocks` blocks.
  float calcComboValue(int blocks) const;
  /// Lowers the stored "coins" by `cost`; the caller tests the balance first.
  void SpendCoins(int cost);
  int getPlushieName(int level, int portrait) const;
  int getPlushiePoints(int portrait) const;

  // ========================= texts and language =========================

  engine::SystemLanguage osLang = engine::SystemLanguage::English;  ///< chosen at the last selection

  /// The chosen language: the player's "SelectedLanguage" when "DefaultLanguage"
  /// is set and it is 0 to 9, else the device's.
  static engine::SystemLanguage ReturnLanguage();
  /// Selects the tables of the chosen language again and reloads the
  /// achievement arrays.
  void updateLang();

  // Text lookups over the current language's tables. A missing key gives none
  // (the widget shows no text); a text lives as long as the program.
  std::optional<std::string_view> getInGameText(std::string_view key) const;
  std::optional<std::string_view> getGUI_Text(std::string_view key) const;
  std::optional<std::string_view> getTextForNPCDialog(std::string_view key) const;
  /// No help-text table ships, so every key gives none.
  std::optional<std::string_view> getTextForTutorial(std::string_view key) const;

  tables::TextTable inGameText, inGameTextENG, inGameTextRU, inGameTextFR, inGameTextPR, inGameTextIT,
      inGameTextDE, inGameTextZH, inGameTextHI, inGameTextJAP, inGameTextCOR;
  tables::TextTable GUI_Texts, GUI_Texts_ENG, GUI_Texts_RU, GUI_Texts_FR, GUI_Texts_PR, GUI_Texts_IT,
      GUI_Texts_DE, GUI_TextsZH, GUI_TextsHI, GUI_TextsJAP, GUI_TextsCOR;
  tables::TextTable npcDialogsData, npcDialogsDataENG;
  tables::TextTable tutorialsDialog, tutorialsDialogENG;

  /// The current language's tables; empty until the component is created.
  const tables::TextTable& inGameTextBase() const { return *inGameTextBase_; }
  const tables::TextTable& GUI_TextsBase() const { return *GUI_TextsBase_; }
  const tables::TextTable& npcDialogsDataBase() const { return *npcDialogsDataBase_; }
  const tables::TextTable& tutorialsDialogBase() const { return *tutorialsDialogBase_; }
  /// The level tutorial's step dialogs of the current language; chosen while
  /// the controller holds a tutorial, empty before any was held.
  const tables::TextTable& tutorialPombleDialogBase() const { return *tutorialPombleDialogBase_; }

  // ============================ achievements ============================

  std::int32_t achivementAvailable = tables::achivementAvailable;
  static constexpr const std::array<std::int32_t, tables::achivementAvailable>& achivementReachValue =
      tables::achivementReachValue;
  std::vector<int> achivements;       ///< counters; empty until loaded
  std::vector<int> achivementsClaim;  ///< 0 none, 1 ready, 2 claimed; empty until loaded

  /// Loads "Achivements" and "AchivementsClaim"; one that is missing is made
  /// of zeros, one that is short is padded with zeros, and either is stored.
  void initAchivements();

 private:
  GameControl* controller() const;
  /// The grid of a template; with `checkValues`, each value is checked against
  /// its range (a value outside is logged and replaced).
  std::optional<IntGrid> templateGrid(const std::vector<std::vector<std::string>>& cells, std::string_view asset,
                                      bool checkValues = true) const;
  std::optional<IntGrid> readTemplateAsset(const std::string& asset, bool checkValues = true) const;

  using Cells = std::vector<std::vector<std::string>>;
  /// A template asset as the questions of one frame found it: before a level starts its
  /// kind, whether it can be built and its data are asked of the same file, which is
  /// looked up and read once for them all.
  struct TemplateRead {
    std::string asset;
    bool found = false;
    bool read = false;
    std::optional<Cells> cells;
  };
  TemplateRead& templateRead(const std::string& asset) const;
  /// Whether the asset is there (`Resources::exists`), once a frame.
  bool templateFound(const std::string& asset) const { return templateRead(asset).found; }
  /// Its cells, read once a frame; absent when it is not there or does not read.
  const std::optional<Cells>& templateCells(const std::string& asset) const;
  mutable std::deque<TemplateRead> reads_;
  mutable const engine::World* readsWorld_ = nullptr;
  mutable std::uint64_t readsFrame_ = 0;
  mutable std::uint64_t readsResources_ = 0;
  /// The fallback entry the level plays, absent while a template plays.
  const tables::FallbackLevel* playingFallback() const;
  /// A count of the fallback entry that plays, else of the controller's level.
  std::int32_t fallbackCountOf(std::string_view key) const;
  void selectTables();

  bool fallbackConquer_ = false;  ///< the fallback entry that plays is a swipe one

  int reservedRows = tables::levelScalars.reservedRows;              ///< template rows above the tower rows
  int maxGridHeight = tables::levelScalars.maxGridHeight;            ///< tower rows a template can describe
  int booleanIsCondition = tables::levelScalars.booleanIsCondition;  ///< metadata: frequency * this + count

  // The spawn-period entries of the last key list asked after.
  mutable std::array<const std::int32_t*, 32> keptPeriods_{};
  mutable const std::string_view* keptKeys_ = nullptr;
  mutable std::size_t keptKeyCount_ = 0;
  mutable std::size_t keptTableSize_ = 0;

  static const tables::TextTable emptyTable;
  const tables::TextTable* inGameTextBase_ = &emptyTable;
  const tables::TextTable* GUI_TextsBase_ = &emptyTable;
  const tables::TextTable* npcDialogsDataBase_ = &emptyTable;
  const tables::TextTable* tutorialsDialogBase_ = &emptyTable;
  const tables::TextTable* tutorialPombleDialogBase_ = &emptyTable;
};
