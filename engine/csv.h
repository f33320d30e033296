#pragma once
// Comma-separated text to a grid of text cells (level templates, star tables).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Rows of cells. Commas separate cells; a cell opened by a double quote runs to the
/// closing quote and may hold commas and line breaks, `""` inside it standing for one
/// quote (an unclosed quote runs to the end of the text). A carriage return before a
/// line feed is dropped. Every line break ends a row, so text ending in a line break
/// has an empty last row; empty text has no rows. Rows are padded with empty cells to
/// the width of the widest row.
std::vector<std::vector<std::string>> splitCsvGrid(std::string_view text);

}  // namespace engine
