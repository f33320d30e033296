// The level template reader: any file is refused or read into values within their
// ranges, and every question the tower asks of it has an answer.
#include <cstdlib>
#include <memory>

#include "engine/csv.h"
#include "fuzz_support.h"
#include "level/level_data.h"

namespace {
DataBase& database() {
  static auto* db = new DataBase();  // built once: its text tables are large
  return *db;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  (void)database();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DataBase& db = database();
  if (!db.castToInt(engine::splitCsvGrid(fuzz::text(data, size)), "TowerTemplates/fuzz")) return 0;
  db.findTowerTemplate = true;
  db.rowCountTmp = db.towerTemplateGrid.cellCount() / 30;
  const int group = templateInt(db.getTemplateData("minimunNumBlockSelection"));
  const int colours = templateInt(db.getTemplateData("avalibleMaterials"));
  if (group < 1 || group > 8 * 24 || colours < 1 || colours > 6) std::abort();
  const int arcade = templateInt(db.getTemplateData("arcade"));
  if (arcade != 1 && templateInt(db.getTemplateData("moves")) < 1) std::abort();
  for (const char* key : {"numChars", "waves", "towerHealt", "c1", "prisoners", "clams", "flyingVoodieSpawnRate"}) {
    (void)db.getConditionForLevelDefend(key);
    (void)db.getInitialConditionForLevelDefend(key);
    (void)db.getFrecuencyConditionForLevelDefend(key);
  }
  db.loadSpawners(24);
  for (int ren : {8, 9})
    for (int r = 0; r < ren; ++r)
      for (int c = 0; c < 24; ++c)
        if (db.validRowTemplate(r, ren)) (void)db.getGridData(r, c, ren);
  return 0;
}
