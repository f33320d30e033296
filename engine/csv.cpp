/*
 * Scans the text once, character by character, collecting cells into rows, then pads the rows to
 * equal width.
 */
#include "engine/csv.h"

#include <algorithm>

namespace engine {

std::vector<std::vector<std::string>> splitCsvGrid(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  if (text.empty()) return rows;

  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;      // inside an open quote
  bool cellStart = true;    // nothing read yet for the current cell
  std::size_t width = 0;

  auto endCell = [&] {
    row.push_back(std::move(cell));
    cell.clear();
    cellStart = true;
  };
  auto endRow = [&] {
    endCell();
    width = std::max(width, row.size());
    rows.push_back(std::move(row));
    row.clear();
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Tested before the quote state, so the pair shrinks to a line feed inside quotes too.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (quoted) {
      if (c != '"') {
        cell += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == ',') {
      endCell();
    } else if (c == '\n') {
      // A quote opens only at the start of a cell; in a"b it is ordinary text.
      endRow();
    } else if (c == '"' && cellStart) {
      quoted = true;
      cellStart = false;
    } else {
      cell += c;
      cellStart = false;
    }
  }
  // Closes the last row, which has no line break: "a,b\nc" gives two rows, the second padded to
  // "c" and "".
  endRow();

  for (auto& r : rows) r.resize(width);
  return rows;
}

}  // namespace engine
