/*
 * Opens a working copy of the story database, builds lists and a day map from it, and moves the
 * story's progress forward in that database and in the preference store. awake() writes default
 * preferences, opens or rebuilds the copy and then finishes interrupted payments. After that the
 * reads follow an order: GetProgress sets the day, GetAllDialogues loads the lines and derives
 * days, answers and refused objectives, and GetObjectivesDialogue filters the day's tasks with
 * both. A payment spans both stores, so it is recorded in the database first, then applied to the
 * preferences, then closed. The data upgrade runs ObjectiveToSave, getPropRoomtoSave and
 * RewriteDataBase in that order, and a failed step stops the later ones.
 */
#include "home/data_manager.h"

#include <unistd.h>

#include <cmath>
#include <system_error>

#include "engine/log.h"
#include "engine/prefs.h"
#include "home/story_text.h"
#include "home/task_action_manager.h"
#include "level/csv_to_data.h"
#include "level/game_control.h"
#include "level/level_data.h"

namespace fs = std::filesystem;

namespace {

// The static lives inside the function, so it is built at first use and setDataFolder may run at
// any point of start-up. An empty path means no override.
fs::path& folderOverride() {
  static fs::path folder;
  return folder;
}

/// Whether "objectivesActives" already lists `entry` ("id.done,").
bool listed(const std::string& text, const std::string& entry) {
  // The character before a match must be a comma or the start of the text, so that an id is not
  // found inside a longer one. In "12.1,2.1," the entry "2.1," first matches at index 1, after a
  // '1', and is passed over; the match at index 5 follows a comma and counts.
  for (std::size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1))
    if (at == 0 || text[at - 1] == ',') return true;
  return false;
}

}  // namespace

void DataManager::setDataFolder(fs::path folder) { folderOverride() = std::move(folder); }

// An explicit folder wins, then the folder that holds the preference file, so that the story and
// its progress lie side by side. The path is worked out anew on every call, so changing the
// override while a copy is open makes later file steps look elsewhere.
fs::path DataManager::dataFolder() {
  if (!folderOverride().empty()) return folderOverride();
  const engine::PreferenceStore& store = engine::prefs();
  if (store.persistent()) return store.path().parent_path();
  // Preferences in memory: a folder of this process's own.
  return fs::temp_directory_path() / ("corvalin-story-" + std::to_string(::getpid()));
}

// The preferences come first because a rebuild and the payment recovery both read them. Recovery
// needs the open connection, so it is skipped when open() fails.
void DataManager::awake() {
  CreateStoredPreferences();
  if (open()) recoverPayments();
}

// Each key is tested before it is written, so progress already stored is left alone and the call
// can be repeated at every start.
void DataManager::CreateStoredPreferences() {
  engine::PreferenceStore& p = engine::prefs();
  engine::PreferenceStore::Batch batch = p.beginBatch();
  if (!p.hasKey("dialogueID")) p.setFloat("dialogueID", 1.f);
  struct IntDefault {
    const char* key;
    int value;
  };
  for (const IntDefault& d : {IntDefault{"currentDay", 1}, {"starsWon", 0}, {"coins", 0}, {"lives", 5},
                              {"idObjetivoMin", 0}, {"idObjetivoMax", 0}})
    if (!p.hasKey(d.key)) p.setInt(d.key, d.value);
  if (!p.hasKey("UserName")) p.setString("UserName", GameControl::inGameText("Default_Username"));
  // The two language keys are set as a pair: without a default language the selected one goes back
  // to 0 too, even if it was stored.
  if (!p.hasKey("DefaultLanguage")) {
    p.setInt("DefaultLanguage", 0);
    p.setInt("SelectedLanguage", 0);
  }
  batch.commit();
}

bool DataManager::open() {
  const fs::path path = workingCopyPath();
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Stays empty on a first start; only the damaged branch fills it, and rebuildCopy gets it either
  // way.
  DataSqlite::Upgrade::Salvage saved;
  if (fs::exists(path, ec)) {
    const DataSqlite::StoryCheck c = DataSqlite::checkStory(path);
    if (c.outcome == DataSqlite::StoryCheck::Outcome::damaged) {
      // The template must be readable before the copy gives way to it.
      if (const DataSqlite::StoryCheck t = DataSqlite::checkStory(DataSqlite::templatePath()); !t.ok()) {
        engine::log().error("story database: '{}' cannot be read ({}) and the template cannot replace it ({}); "
                            "the home has no story, the copy is kept",
                            path.string(), c.reason, t.reason);
        return false;
      }
      // What the damaged copy still gives of the paid tasks and the props is kept.
      saved = DataSqlite::Upgrade::salvage(path);
      // The salvage above has to read the file before it is moved. Once it is moved, the existence
      // test below finds no copy and the rebuild runs. If the move fails, the damaged copy stays
      // where it is and no story is opened.
      const std::optional<fs::path> aside = DataSqlite::setAside(path);
      if (!aside) return false;
      engine::log().warn("story database: '{}' cannot be read ({}); moved it to '{}' and rebuilt the story from the "
                         "template with the progress the preferences keep",
                         path.string(), c.reason, aside->string());
    } else if (!c.ok()) {
      // A copy that could not be checked for another reason than damage is not replaced. The code
      // goes on and tries to open it, and a failure there is reported by the catch below.
      engine::log().error("story database: '{}' cannot be read now ({}); it is kept", path.string(), c.reason);
    }
  }
  if (!fs::exists(path, ec) && !rebuildCopy(saved)) return false;
  try {
    query = std::make_unique<DataSqlite::SqliteQueries>(path);
    return true;
  } catch (const std::exception& e) {
    engine::log().error("story database: cannot open '{}' ({})", path.string(), e.what());
    query.reset();
    return false;
  }
}

// Builds the copy from the template, the list of active objectives, the current day and whatever
// was salvaged. It expects no usable copy at the path, which open() has made sure of.
bool DataManager::rebuildCopy(const DataSqlite::Upgrade::Salvage& saved) {
  // A first start keeps nothing; a copy set aside keeps what the preferences hold.
  engine::PreferenceStore& p = engine::prefs();
  try {
    DataSqlite::Upgrade(workingCopyPath())
        .rebuild(DataSqlite::templatePath(), p.getString("objectivesActives"), p.getInt("currentDay", 1), saved);
  } catch (const std::exception& e) {
    engine::log().error("story database: no working copy can be made ({}); the home has no story", e.what());
    std::error_code ec;
    // concat appends to the file name itself, giving the working copy's name plus ".tmp", so a
    // half-built file does not stay behind.
    fs::remove(fs::path(workingCopyPath()).concat(".tmp"), ec);
    return false;
  }
  // The version is stored only once the whole copy is in place.
  p.setFloat("currentVersion", DataSqlite::DB_VERSION);
  DataSqlite::step("version");
  return true;
}

// The connection is released before the file is replaced. Of the preferences only "currentVersion"
// is written here; the day, stars and story position keep their values. When the rebuild fails the
// old copy is opened again, so false does not mean that the home has no story.
bool DataManager::ResetStory() {
  query.reset();
  try {
    DataSqlite::Upgrade(workingCopyPath()).rebuild(DataSqlite::templatePath(), "", 1);
    engine::prefs().setFloat("currentVersion", DataSqlite::DB_VERSION);
  } catch (const std::exception& e) {
    engine::log().error("story database: the story cannot be reset ({}); the copy is kept", e.what());
    open();
    return false;
  }
  return open();
}

// An absent version reads as 0 and so counts as older than any positive version.
bool DataManager::updateVersionDatabase() const {
  return engine::prefs().getFloat("currentVersion", 0.f) < DataSqlite::DB_VERSION;
}

// First step of the upgrade. The list in the preferences is preferred; only without it is one
// gathered from the database, up to the current story position.
void DataManager::ObjectiveToSave() {
  engine::PreferenceStore& p = engine::prefs();
  if (p.hasKey("objectivesActives")) {
    objetivesSave = p.getString("objectivesActives");
    engine::log().info("Numero de split{}", objetivesSave);
  } else {
    objetivesSave = getObjectiveToSave(p.getFloat("dialogueID", 1.f));
    engine::log().info("Cadena query{}", objetivesSave);
  }
  splitObjectives();
}

// Writes the same "id.done," form as the preference list: objective 7 paid and 8 open give
// "7.1,8.0,". The tolerance is added because the position went through a 32-bit float and may lie
// just under the line's real id.
std::string DataManager::getObjectiveToSave(double idDialogue) {
  std::string kept;
  if (!query) return kept;
  try {
    for (const auto& [id, done] : query->getObjectivesList(idDialogue + kPositionTolerance))
      kept += std::to_string(id) + "." + std::to_string(done) + ",";
  } catch (const std::exception& e) {
    // Without the list an upgrade would forget the open objectives: it is not run.
    upgradeFailed = true;
    engine::log().error("story database: the objectives to keep cannot be read ({}); no upgrade", e.what());
    kept.clear();
  }
  return kept;
}

void DataManager::splitObjectives() {
  idObjectiveMin = DataSqlite::Upgrade::smallestId(objetivesSave);
  ObjetivesSaveReady = true;
}

// Second step, which needs objetivesSave filled by ObjectiveToSave. On success the connection
// stays closed until RewriteDataBase opens it again, and reads in between give empty results.
void DataManager::getPropRoomtoSave(int /*roomID*/) {
  if (upgradeFailed) return;
  try {
    // Every connection is closed before the file changes hands.
    query.reset();
    DataSqlite::Upgrade(workingCopyPath()).keep(objetivesSave);
    propsRoomReady = true;
  } catch (const std::exception& e) {
    reportUpgradeFailure(e);
  }
}

// Last step, done at most once: updateReady turns a second call into a no-op.
void DataManager::RewriteDataBase() {
  if (upgradeFailed || updateReady) return;
  try {
    query.reset();
    DataSqlite::Upgrade(workingCopyPath()).replace(DataSqlite::templatePath());
    engine::PreferenceStore& p = engine::prefs();
    // Stored after the replacement, so a stop before this point leaves updateVersionDatabase()
    // true and the upgrade is due again at the next start.
    p.setFloat("currentVersion", DataSqlite::DB_VERSION);
    engine::log().info("currentVesropn {}", p.getFloat("currentVersion"));
    DataSqlite::step("version");
    // The active list goes only after the new copy is in place; a failed replacement keeps it for
    // another attempt.
    p.deleteKey("objectivesActives");
    updateReady = true;
  } catch (const std::exception& e) {
    reportUpgradeFailure(e);
  }
  // After a success the connection is still closed and is opened here. After a failure
  // reportUpgradeFailure has already tried to open it.
  if (!query) open();
}

// Raising upgradeFailed makes the remaining upgrade steps return at once. The temporary file is
// removed and the current copy reopened, so the home can go on with the old story.
void DataManager::reportUpgradeFailure(const std::exception& e) {
  upgradeFailed = true;
  engine::log().error("story upgrade failed ({}); the story is read from the current copy", e.what());
  std::error_code ec;
  fs::remove(fs::path(workingCopyPath()).concat(".tmp"), ec);
  if (!query) open();
}

void DataManager::GetProgress() {
  progressDialogueID = engine::prefs().getFloat("dialogueID", 1.f);
  progressCurrentDay = engine::prefs().getInt("currentDay", 1);
}

// Returns the member itself, so holders of the reference see each reload. The story's shape is
// derived again right away because lineDays_ runs parallel to this list. dialoguesComplete tells
// that the load has ended, not that it found lines: a read error leaves the list empty and still
// sets it.
std::vector<DataSqlite::Dialogues>& DataManager::GetAllDialogues() {
  dialogues.clear();
  if (query) {
    try {
      dialogues = query->GetDialogues();
    } catch (const std::exception& e) {
      engine::log().error("story database: the lines cannot be read ({})", e.what());
    }
  }
  readStoryShape();
  dialoguesComplete = true;
  return dialogues;
}

// Compares within the tolerance because an id that passed through a float rarely equals the stored
// one exactly. The list's size means "no such line", and callers must test for it before indexing.
std::size_t DataManager::lineIndex(float lineId) const {
  for (std::size_t i = 0; i < dialogues.size(); ++i)
    if (std::fabs(static_cast<double>(dialogues[i].DialogueID) - lineId) <= kPositionTolerance) return i;
  return dialogues.size();
}

// Works in four passes whose order matters: find which line answers which, accept or refuse
// objectives by day, give the path's lines their days from the end backwards, then copy each day
// to the answer line.
void DataManager::readStoryShape() {
  answers_.clear();
  refused_.clear();
  objectiveDays_.clear();
  lineDays_.assign(dialogues.size(), 0);
  std::vector<std::size_t> answerOf(dialogues.size(), dialogues.size());
  for (std::size_t i = 0; i < dialogues.size(); ++i) {
    const float response = story_text::getStructDiaogue(GetDialoguesTxt(dialogues[i].DialogueID));
    const std::size_t j = response != 0.f ? lineIndex(response) : dialogues.size();
    // A response that names no loaded line, or the line itself, is treated as no answer, so the
    // line stays on the path.
    if (j == dialogues.size() || j == i) continue;
    answerOf[i] = j;
    answers_.insert(dialogues[j].DialogueID);
  }
  std::map<int, int> days;
  if (query) {
    try {
      for (const auto& [id, day] : query->GetObjectiveDays()) days[id] = day;
    } catch (const std::exception& e) {
      engine::log().error("story database: the objectives' days cannot be read ({})", e.what());
    }
  }
  // Days come one after another along the story; an objective out of that
  // order would hold the story in a day it never reaches.
  int running = 1;
  for (const DataSqlite::Dialogues& l : dialogues) {
    // Only an objective's first line decides; later lines with the same objective are skipped
    // whether it was accepted or refused.
    if (l.ObjetiveID == 0 || objectiveDays_.count(l.ObjetiveID) || refused_.count(l.ObjetiveID)) continue;
    const auto it = days.find(l.ObjetiveID);
    if (it == days.end()) continue;
    // The day may stay or rise by one. With running at 2, an objective on day 2 or 3 is accepted,
    // while one on day 1 or 4 is refused and leaves running at 2.
    if (it->second < running || it->second > running + 1) {
      engine::log().warn("story: objective {} of line {} is on day {}, out of the story's order; left out",
                         l.ObjetiveID, l.DialogueID, it->second);
      refused_.insert(l.ObjetiveID);
      continue;
    }
    running = it->second;
    objectiveDays_[l.ObjetiveID] = running;
  }
  // Going backwards, a line without an objective takes the day of the next objective after it. For
  // five lines with objectives on the second (day 1) and fourth (day 2), the walk starts at 3 and
  // gives 3, 2, 2, 1, 1 from last to first.
  int day = running + 1;
  for (std::size_t i = dialogues.size(); i-- > 0;) {
    if (answers_.count(dialogues[i].DialogueID)) continue;
    if (const auto it = objectiveDays_.find(dialogues[i].ObjetiveID); it != objectiveDays_.end()) day = it->second;
    lineDays_[i] = day;
  }
  // Must follow the backward pass, which skips answer lines and fills in the days of the lines
  // they belong to.
  for (std::size_t i = 0; i < dialogues.size(); ++i)
    if (answerOf[i] < dialogues.size()) lineDays_[answerOf[i]] = lineDays_[i];
}

// Goes through lineIndex so that a slightly rounded id still matches; asking the set directly
// would need an exact float.
bool DataManager::isAnswerLine(float lineId) const {
  const std::size_t i = lineIndex(lineId);
  return i < dialogues.size() && answers_.count(dialogues[i].DialogueID) != 0;
}

int DataManager::lineDay(float lineId) const {
  const std::size_t i = lineIndex(lineId);
  if (i < lineDays_.size()) return lineDays_[i];
  // Past the last line: the day after the story's last.
  if (!dialogues.empty() && !reached(lineId, dialogues.back().DialogueID) && !lineDays_.empty())
    return lineDays_.back();
  return 0;
}

// Uses the cached progressCurrentDay, so GetProgress or UpdateDay must have run, and refused_,
// which GetAllDialogues fills. Called before the lines are loaded, it filters out no refused
// objectives.
std::vector<DataSqlite::Dialogue_Objectives>& DataManager::GetObjectivesDialogue() {
  objectivesDialogues.clear();
  if (query) {
    try {
      objectivesDialogues = query->GetObjectivesDialogue(progressCurrentDay);
    } catch (const std::exception& e) {
      engine::log().error("story database: the day's objectives cannot be read ({})", e.what());
    }
  }
  std::erase_if(objectivesDialogues, [this](const DataSqlite::Dialogue_Objectives& o) {
    if (refused_.count(o.ObjetiveID)) return true;
    // A prop task is paid by its scene or the editor; one without such a
    // scene could never be paid and would hold the story for good.
    const TaskActionManager::DispatchRow* row = TaskActionManager::dispatchRow(o.ActionType);
    if (o.TypeTarget == 2 && o.Boss == 1 && (!row || row->completion == Views::defaultView)) {
      engine::log().warn("story: objective {} is a prop task with action {}, which no scene pays; left out",
                         o.ObjetiveID, o.ActionType);
      return true;
    }
    return false;
  });
  // The flag is only raised here; a day without such an objective leaves it as it was.
  for (const DataSqlite::Dialogue_Objectives& o : objectivesDialogues)
    if (o.TypeTarget == 3 && !haveEndDay) {
      haveEndDay = true;
      engine::log().info("Tiene fin de dia");
    }
  objectivesComplete = true;
  if (isforceDay) {
    isforceDay = false;
    if (!objectivesDialogues.empty()) getDialogueD(objectivesDialogues.front().ObjetiveID - 1);
  }
  return objectivesDialogues;
}

std::vector<DataSqlite::PropRoom> DataManager::GetPropsRoom(int roomID) {
  if (!query) return {};
  try {
    return query->GetProp_Room(roomID);
  } catch (const std::exception& e) {
    engine::log().error("story database: the props cannot be read ({})", e.what());
    return {};
  }
}

// Write failures do not reach the caller as exceptions; they are logged and counted for
// saveFailures().
void DataManager::storeFailed(std::string_view what, const std::exception& e) {
  ++saveFailures_;
  engine::log().error("story database: {} not stored ({})", what, e.what());
}

void DataManager::doneObjetive(int objetiveid, int status) {
  if (!query) return;
  try {
    query->UpdateDoneObjective(objetiveid, status);
  } catch (const std::exception& e) {
    storeFailed("objective " + std::to_string(objetiveid), e);
  }
}

void DataManager::updateSpriteRoom(int propId, int versionProp, int unlock) {
  if (holdRows_) {
    // An earlier held look of the same prop is dropped, so one row per prop remains and the latest
    // look wins.
    std::erase_if(heldRows_, [propId](const DataSqlite::PropRoom& r) { return r.PropID == propId; });
    heldRows_.push_back({propId, 0, versionProp, unlock});
    return;
  }
  if (!query) return;
  try {
    query->UpdatePropVersion(propId, versionProp, unlock);
  } catch (const std::exception& e) {
    storeFailed("prop " + std::to_string(propId), e);
  }
}

// The flag is lowered before the rows are replayed; otherwise updateSpriteRoom would put them back
// into the held list instead of the database. Rows that a payment stored are already gone from the
// list by then.
void DataManager::holdPropRows(bool on, bool keep) {
  holdRows_ = on;
  if (on) return;
  std::vector<DataSqlite::PropRoom> rows = std::move(heldRows_);
  heldRows_.clear();
  if (!keep) return;
  for (const DataSqlite::PropRoom& r : rows) updateSpriteRoom(r.PropID, r.SpriteVersion, r.ReadytoSwap);
}

void DataManager::SaveobjectiveActive(const std::string& objectiveActive) {
  engine::prefs().setString("objectivesActives", objectiveActive);
}

// Takes the first match in list order, so the result is the nearest line only while dialogues is
// sorted by id.
std::optional<float> DataManager::nextLine(float position) const {
  for (const DataSqlite::Dialogues& d : dialogues)
    if (!reached(d.DialogueID, position) && !answers_.count(d.DialogueID)) return d.DialogueID;
  return std::nullopt;
}

std::optional<float> DataManager::nextLineInDay(float position, int day) const {
  const std::optional<float> line = nextLine(position);
  if (!line || lineDay(*line) > day) return std::nullopt;
  return line;
}

void DataManager::UpdataProgressDialogue(float NewdialogueID) {
  engine::PreferenceStore& p = engine::prefs();
  const float position = p.getFloat("dialogueID", 1.f);
  float next = position + NewdialogueID;
  if (NewdialogueID > 1.f) {
    next = NewdialogueID;
  } else if (NewdialogueID == 1.f) {
    // One line on: line ids need not be consecutive integers. A later day's
    // lines wait for their day; past the last line the story is told.
    if (const std::optional<float> line = nextLine(position))
      next = lineDay(*line) <= p.getInt("currentDay", 1) ? *line : position;
    else if (!dialogues.empty())
      next = std::max(position, dialogues.back().DialogueID + 1.f);
  }
  // An unchanged position is not written again, but the cached copy is refreshed in either case.
  if (next != position) p.setFloat("dialogueID", next);
  progressDialogueID = next;
}

float DataManager::positionAfterPaying(int objectiveId, float response, int day) const {
  const float position = engine::prefs().getFloat("dialogueID", 1.f);
  // The answer moves the story on at its end.
  if (response != 0.f) return position;
  const std::size_t i = lineIndex(position);
  if (i == dialogues.size() || dialogues[i].ObjetiveID != objectiveId) return position;
  if (const std::optional<float> next = nextLine(position)) return lineDay(*next) <= day ? *next : position;
  return position + 1.f;
}

void DataManager::UpdateProgressDay() {
  engine::PreferenceStore& p = engine::prefs();
  p.setInt("currentDay", p.getInt("currentDay", 1) + 1);
  progressCurrentDay = p.getInt("currentDay");
  engine::log().info("numero de dia: {}", progressCurrentDay);
}

void DataManager::UpdateStarsWon(int stars) { engine::prefs().setInt("starsWon", engine::prefs().getInt("starsWon") + stars); }
// payObjective writes the reduced star count itself; calling this for the same objective would
// take the price twice.
void DataManager::SpenStartWon(int stars) { engine::prefs().setInt("starsWon", engine::prefs().getInt("starsWon") - stars); }
void DataManager::UpdateCoins(int coin) { engine::prefs().setInt("coins", engine::prefs().getInt("coins") + coin); }
void DataManager::SpendCoins(int cost) { engine::prefs().setInt("coins", engine::prefs().getInt("coins") - cost); }

// Computes every resulting value first, then commits the database mark with the record, applies
// the record to the preferences and finally removes it. The record holds results, not differences:
// 10 stars, price 3 and day 2 with an advance give starsAfter 7 and dayAfter 3, so applying it
// twice changes nothing more.
bool DataManager::payObjective(int objectiveId, int price, int done, bool advanceDay, float response, int roomAfter) {
  if (!query) return false;
  engine::PreferenceStore& p = engine::prefs();
  DataSqlite::PendingPayment pay;
  pay.objectiveID = objectiveId;
  pay.starsAfter = p.getInt("starsWon") - price;
  const int day = p.getInt("currentDay", 1);
  pay.dayAfter = advanceDay ? day + 1 : 0;
  const float position = p.getFloat("dialogueID", 1.f);
  // The next line is judged by the day that will hold after the payment, so a task that ends the
  // day can move on to the new day's first line. An unchanged position is left out of the record.
  if (const float after = positionAfterPaying(objectiveId, response, advanceDay ? day + 1 : day); after != position)
    pay.positionAfter = after;
  pay.activeEntry = std::to_string(objectiveId) + ".1,";
  pay.roomAfter = roomAfter;
  try {
    if (!DataSqlite::beginPayment(query->db(), 0, done, pay, heldRows_)) return false;
    // Cleared only once the transaction has taken the rows, so that turning the hold off does not
    // write them again. If beginPayment refuses or throws, they stay held and holdPropRows decides
    // about them.
    heldRows_.clear();
    DataSqlite::step("mark");
    applyPayment(pay);
    DataSqlite::step("preferences");
    // Preferences kept in memory only are lost at a kill: the record stays and
    // the next start applies it again.
    if (!p.savesRefused()) DataSqlite::endPayment(query->db(), objectiveId);
  } catch (const std::exception& e) {
    storeFailed("the payment of objective " + std::to_string(objectiveId), e);
    return false;
  }
  // The cached day and position are read again, since applyPayment changes only the preferences.
  GetProgress();
  return true;
}

// Shared by a fresh payment and the recovery, so it must bear being repeated: values are set
// rather than added, the room is only ever raised, and the active entry is appended only if not
// yet listed. Zero in the day or position means no change.
void DataManager::applyPayment(const DataSqlite::PendingPayment& pay) {
  engine::PreferenceStore& p = engine::prefs();
  engine::PreferenceStore::Batch batch = p.beginBatch();
  p.setInt("starsWon", pay.starsAfter);
  if (pay.dayAfter > 0) p.setInt("currentDay", pay.dayAfter);
  if (pay.positionAfter > 0) p.setFloat("dialogueID", static_cast<float>(pay.positionAfter));
  if (pay.roomAfter > p.getInt("IndexRoomUnlocked", 2)) p.setInt("IndexRoomUnlocked", pay.roomAfter);
  const std::string active = p.getString("objectivesActives");
  if (!listed(active, pay.activeEntry)) p.setString("objectivesActives", active + pay.activeEntry);
  batch.commit();
}

// Returns the reason to drop the record, or an empty text when it can be applied. Each range
// admits both states a stop can leave: preferences not yet changed and preferences already
// changed.
std::string DataManager::pendingProblem(const DataSqlite::PendingPayment& pay) {
  const engine::PreferenceStore& p = engine::prefs();
  SQLite::Statement done(query->db(), "SELECT MAX(done) FROM Dialogue_Objectives WHERE objectiveID = ?");
  done.bind(1, pay.objectiveID);
  // MAX without a matching row still yields one row holding NULL, so the null test is what detects
  // an unknown objective.
  if (!done.executeStep() || done.getColumn(0).isNull()) return "no such objective";
  if (done.getColumn(0).getInt() < 1) return "the objective is not paid";
  // A payment never adds stars: with 10 stored, a record of 7 or 10 passes and one of 12 is
  // refused.
  if (pay.starsAfter < 0 || pay.starsAfter > p.getInt("starsWon")) return "the stars are out of range";
  const int day = p.getInt("currentDay", 1);
  // Day 3 in the record fits a stored day of 2 (not yet applied) or 3 (applied already).
  if (pay.dayAfter != 0 && (pay.dayAfter < day || pay.dayAfter > day + 1)) return "the day is out of range";
  if (pay.positionAfter != 0) {
    const double position = p.getFloat("dialogueID", 1.f);
    bool line = false;
    double last = 0;
    for (const DataSqlite::Dialogues& d : query->GetDialogues()) {
      line = line || std::fabs(d.DialogueID - pay.positionAfter) <= kPositionTolerance;
      last = d.DialogueID;
    }
    // One beyond the last line is the position of a story told to its end, so it is valid although
    // no line has that id.
    const bool pastEnd = std::fabs(pay.positionAfter - (last + 1.)) <= kPositionTolerance;
    if (!std::isfinite(pay.positionAfter) || !(line || pastEnd) || pay.positionAfter + kPositionTolerance < position)
      return "the story position is out of range";
  }
  if (pay.activeEntry != std::to_string(pay.objectiveID) + ".1,") return "the active entry is not the objective's";
  const int room = p.getInt("IndexRoomUnlocked", 2);
  if (pay.roomAfter != 0 && (pay.roomAfter < room || pay.roomAfter > room + 1)) return "the room is out of range";
  return {};
}

void DataManager::recoverPayments() {
  try {
    for (const DataSqlite::PendingPayment& pay : DataSqlite::pendingPayments(query->db())) {
      if (const std::string problem = pendingProblem(pay); !problem.empty()) {
        engine::log().warn("story database: the interrupted payment of objective {} is dropped: {}", pay.objectiveID,
                           problem);
      } else {
        engine::log().info("finishing the interrupted payment of objective {}", pay.objectiveID);
        applyPayment(pay);
      }
      // The record is removed whether it was applied or dropped, and only after applying; a stop
      // in between makes the next start apply it again with the same result.
      DataSqlite::endPayment(query->db(), pay.objectiveID);
    }
  } catch (const std::exception& e) {
    engine::log().error("story database: interrupted payments cannot be read ({})", e.what());
  }
}

// Texts are cached for one language and read again when the selected language changes. The
// language is noted before the read, so a failed read gives empty texts until the language
// changes, without trying again for every line. The lookup needs the exact float id; an unknown
// one gives an empty text.
std::string DataManager::GetDialoguesTxt(float idDialogue) {
  const std::string language(CSVtoData::SelectLanguajeFileDialogues());
  if (language != textsLanguage_) {
    // Read once per language: the start reads one text per reached line.
    texts_.clear();
    textsLanguage_ = language;
    if (const auto lines = CSVtoData::GetDialoguesText())
      for (const DataSqlite::DialogueText& t : *lines) texts_[t.IdDialogue] = t.Dialogue;  // the last one wins
  }
  const auto it = texts_.find(idDialogue);
  return it == texts_.end() ? std::string() : it->second;
}

// Appends to the shared list and returns it, so names from earlier calls stay in front until the
// list is cleared, as CleanLocalDataManager does.
std::vector<std::string>& DataManager::GetNamePropsVersion(int idProp) {
  if (const auto names = CSVtoData::GetNamesProp())
    for (const DataSqlite::PropName& n : *names)
      if (n.PropID == idProp) namesProp.push_back(n.Name);
  return namesProp;
}

std::string DataManager::ActionObjectiveName(int actionType) const {
  const std::string_view key = DataSqlite::actionVerbKey(actionType);
  // This value is shown as it is; the others are keys to look up in the game's texts.
  if (key == "Sin Accion") return std::string(key);
  return GameControl::inGameText(key);
}

// The day and the flag must both be set before the reload, which queries by the cached day and
// then moves the story position because of the flag.
void DataManager::UpdateDay(int nDay) {
  engine::prefs().setInt("currentDay", nDay);
  isforceDay = true;
  progressCurrentDay = nDay;
  GetObjectivesDialogue();
}

// Uses the first line that carries the objective; when none does, the position stays unchanged.
void DataManager::getDialogueD(int objetiveUD) {
  for (const DataSqlite::Dialogues& d : dialogues)
    if (d.ObjetiveID == objetiveUD) {
      engine::prefs().setFloat("dialogueID", d.DialogueID + 1.f);
      progressDialogueID = d.DialogueID + 1.f;
      return;
    }
}

// Empties only the lists and progress held in memory; the database and the preferences keep
// theirs, and GetProgress followed by the two list reads fills them again.
void DataManager::CleanLocalDataManager() {
  dialogues.clear();
  objectivesDialogues.clear();
  namesProp.clear();
  progressDialogueID = 0.f;
  progressCurrentDay = 0;
}
