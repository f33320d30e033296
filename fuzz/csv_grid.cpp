// The comma-separated splitter: any text gives a rectangular grid, and a grid of
// plain cells joined again splits back to itself.
#include <cstdlib>
#include <string>

#include "engine/csv.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto rows = engine::splitCsvGrid(fuzz::text(data, size));
  if (size == 0 && !rows.empty()) std::abort();
  for (const auto& row : rows)
    if (row.size() != rows.front().size()) std::abort();

  // Cells without quotes, commas or line breaks survive a join and a split.
  bool plain = true;
  std::string joined;
  for (std::size_t r = 0; r < rows.size() && plain; ++r) {
    if (r) joined += '\n';
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& cell = rows[r][c];
      if (cell.find_first_of("\",\n\r") != std::string::npos) plain = false;
      if (c) joined += ',';
      joined += cell;
    }
  }
  if (plain && !joined.empty() && engine::splitCsvGrid(joined) != rows) std::abort();
  return 0;
}
