// The star table: any file is refused or gives every level thresholds that are
// positive, rising and place the star bar's markers without overflow.
#include <climits>
#include <cstdlib>

#include "engine/csv.h"
#include "fuzz_support.h"
#include "level/level_data.h"

namespace {
DataBase& database() {
  static auto* db = new DataBase();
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
  db.starTemplateGrid.reset();
  if (!db.starsCastToInt(engine::splitCsvGrid(fuzz::text(data, size)), "TowerTemplates/fuzz")) return 0;
  const int levels = db.starTemplateGrid->rows;
  for (int level = 1; level <= levels && level <= 64; ++level) {
    db.star1 = db.readStarPointsForLevel(1, level);
    db.star2 = db.readStarPointsForLevel(2, level);
    db.star3 = db.readStarPointsForLevel(3, level);
    if (db.star1 < 1 || db.star2 < db.star1 || db.star3 < db.star2 || db.star3 > INT_MAX / 64) std::abort();
    const int x1 = db.starMarkerLocalX(1);
    const int x2 = db.starMarkerLocalX(2);
    if (x1 < -31 || x2 < x1 || x2 > 33) std::abort();
  }
  (void)db.readStarPointsForLevel(2, 10000);
  (void)db.readStarPointsForLevel(1, levels + 1);
  return 0;
}
