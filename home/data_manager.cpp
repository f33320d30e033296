#include "home/data_manager.h"

#include <unistd.h>

#include <system_error>

#include "engine/log.h"
#include "engine/prefs.h"
#include "level/csv_to_data.h"
#include "level/game_control.h"
#include "level/level_data.h"

namespace fs = std::filesystem;

namespace {

fs::path& folderOverride() {
  static fs::path folder;
  return folder;
}

/// Whether "objectivesActives" already lists `entry` ("id.done,").
bool listed(const std::string& text, const std::string& entry) {
  for (std::size_t at = text.find(entry); at != std::string::npos; at = text.find(entry, at + 1))
    if (at == 0 || text[at - 1] == ',') return true;
  return false;
}

}  // namespace

void DataManager::setDataFolder(fs::path folder) { folderOverride() = std::move(folder); }

fs::path DataManager::dataFolder() {
  if (!folderOverride().empty()) return folderOverride();
  const engine::PreferenceStore& store = engine::prefs();
  if (store.persistent()) return store.path().parent_path();
  // Preferences in memory: a folder of this process's own.
  return fs::temp_directory_path() / ("corvalin-story-" + std::to_string(::getpid()));
}

void DataManager::awake() {
  CreateStoredPreferences();
  if (open()) recoverPayments();
}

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
  if (!fs::exists(path, ec)) {
    // The version is stored only once the whole copy is in place.
    if (!DataSqlite::copyThroughTemporary(DataSqlite::templatePath(), path)) return false;
    engine::prefs().setFloat("currentVersion", DataSqlite::DB_VERSION);
    DataSqlite::step("version");
  }
  try {
    query = std::make_unique<DataSqlite::SqliteQueries>(path);
    return true;
  } catch (const std::exception& e) {
    engine::log().error("story database: cannot open '{}' ({})", path.string(), e.what());
    query.reset();
    return false;
  }
}

bool DataManager::updateVersionDatabase() const {
  return engine::prefs().getFloat("currentVersion", 0.f) < DataSqlite::DB_VERSION;
}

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

void DataManager::RewriteDataBase() {
  if (upgradeFailed || updateReady) return;
  try {
    query.reset();
    DataSqlite::Upgrade(workingCopyPath()).replace(DataSqlite::templatePath());
    engine::PreferenceStore& p = engine::prefs();
    p.setFloat("currentVersion", DataSqlite::DB_VERSION);
    engine::log().info("currentVesropn {}", p.getFloat("currentVersion"));
    DataSqlite::step("version");
    p.deleteKey("objectivesActives");
    updateReady = true;
  } catch (const std::exception& e) {
    reportUpgradeFailure(e);
  }
  if (!query) open();
}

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

std::vector<DataSqlite::Dialogues>& DataManager::GetAllDialogues() {
  dialogues.clear();
  if (query) {
    try {
      dialogues = query->GetDialogues();
    } catch (const std::exception& e) {
      engine::log().error("story database: the lines cannot be read ({})", e.what());
    }
  }
  dialoguesComplete = true;
  return dialogues;
}

std::vector<DataSqlite::Dialogue_Objectives>& DataManager::GetObjectivesDialogue() {
  objectivesDialogues.clear();
  if (query) {
    try {
      objectivesDialogues = query->GetObjectivesDialogue(progressCurrentDay);
    } catch (const std::exception& e) {
      engine::log().error("story database: the day's objectives cannot be read ({})", e.what());
    }
  }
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

void DataManager::doneObjetive(int objetiveid, int status) {
  if (!query) return;
  try {
    query->UpdateDoneObjective(objetiveid, status);
  } catch (const std::exception& e) {
    engine::log().error("story database: objective {} not stored ({})", objetiveid, e.what());
  }
}

void DataManager::updateSpriteRoom(int propId, int versionProp, int unlock) {
  if (!query) return;
  try {
    query->UpdatePropVersion(propId, versionProp, unlock);
  } catch (const std::exception& e) {
    engine::log().error("story database: prop {} not stored ({})", propId, e.what());
  }
}

void DataManager::SaveobjectiveActive(const std::string& objectiveActive) {
  engine::prefs().setString("objectivesActives", objectiveActive);
}

std::optional<float> DataManager::nextLine(float position) const {
  for (const DataSqlite::Dialogues& d : dialogues)
    if (!reached(d.DialogueID, position)) return d.DialogueID;
  return std::nullopt;
}

void DataManager::UpdataProgressDialogue(float NewdialogueID) {
  engine::PreferenceStore& p = engine::prefs();
  const float position = p.getFloat("dialogueID", 1.f);
  float next = position + NewdialogueID;
  if (NewdialogueID > 1.f) {
    next = NewdialogueID;
  } else if (NewdialogueID == 1.f) {
    // One line on: line ids need not be consecutive integers.
    if (const auto line = nextLine(position)) next = *line;
  }
  p.setFloat("dialogueID", next);
  progressDialogueID = next;
}

void DataManager::UpdateProgressDay() {
  engine::PreferenceStore& p = engine::prefs();
  p.setInt("currentDay", p.getInt("currentDay", 1) + 1);
  progressCurrentDay = p.getInt("currentDay");
  engine::log().info("numero de dia: {}", progressCurrentDay);
}

void DataManager::UpdateStarsWon(int stars) { engine::prefs().setInt("starsWon", engine::prefs().getInt("starsWon") + stars); }
void DataManager::SpenStartWon(int stars) { engine::prefs().setInt("starsWon", engine::prefs().getInt("starsWon") - stars); }
void DataManager::UpdateCoins(int coin) { engine::prefs().setInt("coins", engine::prefs().getInt("coins") + coin); }
void DataManager::SpendCoins(int cost) { engine::prefs().setInt("coins", engine::prefs().getInt("coins") - cost); }

bool DataManager::payObjective(int objectiveId, int price, int done, bool advanceDay, bool advanceStory) {
  if (!query) return false;
  engine::PreferenceStore& p = engine::prefs();
  DataSqlite::PendingPayment pay;
  pay.objectiveID = objectiveId;
  pay.starsAfter = p.getInt("starsWon") - price;
  pay.dayAfter = advanceDay ? p.getInt("currentDay", 1) + 1 : 0;
  if (advanceStory) {
    const float position = p.getFloat("dialogueID", 1.f);
    pay.positionAfter = nextLine(position).value_or(position + 1.f);
  }
  pay.activeEntry = std::to_string(objectiveId) + ".1,";
  try {
    if (!DataSqlite::beginPayment(query->db(), 0, done, pay)) return false;
    DataSqlite::step("mark");
    applyPayment(pay);
    DataSqlite::step("preferences");
    DataSqlite::endPayment(query->db(), objectiveId);
  } catch (const std::exception& e) {
    engine::log().error("story database: the payment of objective {} failed ({})", objectiveId, e.what());
    return false;
  }
  GetProgress();
  return true;
}

void DataManager::applyPayment(const DataSqlite::PendingPayment& pay) {
  engine::PreferenceStore& p = engine::prefs();
  engine::PreferenceStore::Batch batch = p.beginBatch();
  p.setInt("starsWon", pay.starsAfter);
  if (pay.dayAfter > 0) p.setInt("currentDay", pay.dayAfter);
  if (pay.positionAfter > 0) p.setFloat("dialogueID", static_cast<float>(pay.positionAfter));
  const std::string active = p.getString("objectivesActives");
  if (!listed(active, pay.activeEntry)) p.setString("objectivesActives", active + pay.activeEntry);
  batch.commit();
}

void DataManager::recoverPayments() {
  try {
    for (const DataSqlite::PendingPayment& pay : DataSqlite::pendingPayments(query->db())) {
      engine::log().info("finishing the interrupted payment of objective {}", pay.objectiveID);
      applyPayment(pay);
      DataSqlite::endPayment(query->db(), pay.objectiveID);
    }
  } catch (const std::exception& e) {
    engine::log().error("story database: interrupted payments cannot be read ({})", e.what());
  }
}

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

std::vector<std::string>& DataManager::GetNamePropsVersion(int idProp) {
  if (const auto names = CSVtoData::GetNamesProp())
    for (const DataSqlite::PropName& n : *names)
      if (n.PropID == idProp) namesProp.push_back(n.Name);
  return namesProp;
}

std::string DataManager::ActionObjectiveName(int actionType) const {
  const std::string_view key = DataSqlite::actionVerbKey(actionType);
  if (key == "Sin Accion") return std::string(key);
  return GameControl::inGameText(key);
}

void DataManager::UpdateDay(int nDay) {
  engine::prefs().setInt("currentDay", nDay);
  isforceDay = true;
  progressCurrentDay = nDay;
  GetObjectivesDialogue();
}

void DataManager::getDialogueD(int objetiveUD) {
  for (const DataSqlite::Dialogues& d : dialogues)
    if (d.ObjetiveID == objetiveUD) {
      engine::prefs().setFloat("dialogueID", d.DialogueID + 1.f);
      progressDialogueID = d.DialogueID + 1.f;
      return;
    }
}

void DataManager::CleanLocalDataManager() {
  dialogues.clear();
  objectivesDialogues.clear();
  namesProp.clear();
  progressDialogueID = 0.f;
  progressCurrentDay = 0;
}
