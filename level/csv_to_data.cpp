/*
 * Turns comma-separated text assets into lists of prop names and story lines, choosing the Spanish
 * or English asset by the current language where there are two. Each reader loads its asset and
 * hands the text to a parser, which walks the lines through `forEachRecord` and converts the cells
 * with `parseInteger` or `parseDecimal`. Reading is all or nothing: the first bad record is logged
 * and the whole result is empty, never a partial list. No state is kept between calls, so a change
 * of language takes effect at the next read.
 */
#include "level/csv_to_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "level/level_data.h"

namespace {

// This asset has no language variant; the same text is read whatever `spanish()` says.
constexpr std::string_view kPropRoomName = "CSV/PropRoomName";

bool spanish() { return DataBase::ReturnLanguage() == engine::SystemLanguage::Spanish; }

std::optional<std::string> loadAsset(std::string_view asset) {
  // Existence is checked first so that a missing asset is logged and told apart from one that is
  // present but empty.
  if (!engine::resources().exists(asset)) {
    engine::log().error("Error: CSVtoData found no text asset \"{}\"", asset);
    return std::nullopt;
  }
  return engine::resources().loadText(asset);
}

void logBadRecord(std::string_view asset, std::size_t lineIndex, std::string_view problem) {
  engine::log().error("CSVtoData: \"{}\" line {}: {}; nothing was read", asset, lineIndex + 1, problem);
}

// Calls `record(line, index)` for every line after the header; stops at the
// first empty line or the first record it refuses.
template <class F>
bool forEachRecord(std::string_view asset, std::string_view text, F&& record) {
  std::size_t index = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (index > 0) {
      // A final line feed leads here too: "h\n1,2,Ann\n" splits into "h", "1,2,Ann" and an empty
      // third line, which is refused. A text holding just a header without a line feed succeeds
      // with no records.
      if (line.empty()) {
        logBadRecord(asset, index, "an empty line");
        return false;
      }
      if (!record(line, index)) return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
    ++index;
  }
}

// The fields of a line split at every comma.
std::vector<std::string_view> splitFields(std::string_view line) {
  // The result has at least one field, and "a," gives "a" and an empty one. Quotes have no special
  // meaning. The fields are views into the text, so the parsers copy what they keep into strings.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

std::string_view CSVtoData::SelectLanguajeFileProp() {
  return spanish() ? "CSV/PropsNamesESP" : "CSV/PropsNamesENG";
}

std::string_view CSVtoData::SelectLanguajeFileDialogues() {
  return spanish() ? "CSV/DialoguesESP" : "CSV/DialoguesENG";
}

std::optional<std::vector<DataSqlite::PropName>> CSVtoData::GetNamesProp() {
  const std::string_view asset = SelectLanguajeFileProp();
  const std::optional<std::string> text = loadAsset(asset);
  if (!text) return std::nullopt;
  return parseNamesProp(asset, *text);
}

std::optional<std::vector<DataSqlite::PropName>> CSVtoData::GetNamesPropDialogue() {
  const std::optional<std::string> text = loadAsset(kPropRoomName);
  if (!text) return std::nullopt;
  return parseNamesPropDialogue(kPropRoomName, *text);
}

std::optional<std::vector<DataSqlite::DialogueText>> CSVtoData::GetDialoguesText() {
  const std::string_view asset = SelectLanguajeFileDialogues();
  const std::optional<std::string> text = loadAsset(asset);
  if (!text) return std::nullopt;
  return parseDialoguesText(asset, *text);
}

std::optional<std::vector<DataSqlite::PropName>> CSVtoData::parseNamesProp(std::string_view asset,
                                                                           std::string_view text) {
  std::vector<DataSqlite::PropName> names;
  const bool ok = forEachRecord(asset, text, [&](std::string_view line, std::size_t index) {
    const std::vector<std::string_view> fields = splitFields(line);
    // Fields after the third are ignored, so a comma inside a name cuts it short: "3,1,Red, big"
    // yields the name "Red".
    if (fields.size() < 3) {
      logBadRecord(asset, index, "a record needs a prop id, a version and a name");
      return false;
    }
    const std::optional<int> id = parseInteger(fields[0]);
    if (!id) {
      logBadRecord(asset, index, fmt::format("the prop id \"{}\" is not an integer", fields[0]));
      return false;
    }
    const std::optional<int> version = parseInteger(fields[1]);
    if (!version) {
      logBadRecord(asset, index, fmt::format("the version \"{}\" is not an integer", fields[1]));
      return false;
    }
    names.push_back({*id, *version, std::string(fields[2])});
    return true;
  });
  if (!ok) return std::nullopt;
  // Two stable sorts, the minor key first. As id and version, (2,1) (1,2) (1,1) becomes (2,1)
  // (1,1) (1,2) and then (1,1) (1,2) (2,1). Swapping the two would order by version first; exact
  // duplicates keep their file order.
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.Version < b.Version; });
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.PropID < b.PropID; });
  return names;
}

std::optional<std::vector<DataSqlite::PropName>> CSVtoData::parseNamesPropDialogue(std::string_view asset,
                                                                                   std::string_view text) {
  std::vector<DataSqlite::PropName> names;
  const bool ok = forEachRecord(asset, text, [&](std::string_view line, std::size_t index) {
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() < 2) {
      logBadRecord(asset, index, "a record needs a prop id and a name");
      return false;
    }
    const std::optional<int> id = parseInteger(fields[0]);
    if (!id) {
      logBadRecord(asset, index, fmt::format("the prop id \"{}\" is not an integer", fields[0]));
      return false;
    }
    names.push_back({*id, 0, std::string(fields[1])});
    return true;
  });
  if (!ok) return std::nullopt;
  return names;
}

std::optional<std::vector<DataSqlite::DialogueText>> CSVtoData::parseDialoguesText(std::string_view asset,
                                                                                   std::string_view text) {
  std::vector<DataSqlite::DialogueText> lines;
  const bool ok = forEachRecord(asset, text, [&](std::string_view line, std::size_t index) {
    // Only the first comma separates, so the text may hold commas of its own: "3.5,Hi, you" gives
    // 3.5 and "Hi, you". An empty text after the comma is accepted.
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
      logBadRecord(asset, index, "a record needs a line id and a text");
      return false;
    }
    const std::optional<float> id = parseDecimal(line.substr(0, comma));
    if (!id) {
      logBadRecord(asset, index, fmt::format("the line id \"{}\" is not a decimal number", line.substr(0, comma)));
      return false;
    }
    lines.push_back({*id, std::string(line.substr(comma + 1))});
    return true;
  });
  if (!ok) return std::nullopt;
  return lines;
}

std::optional<int> CSVtoData::parseInteger(std::string_view cell) {
  // from_chars takes a minus sign but no plus sign.
  if (cell.starts_with('+')) {
    cell.remove_prefix(1);
    // Once the plus is gone a second sign must be refused here, or "+-7" would be read as -7.
    if (cell.starts_with('-') || cell.starts_with('+')) return std::nullopt;
  }
  int value = 0;
  const char* const end = cell.data() + cell.size();
  const auto [ptr, ec] = std::from_chars(cell.data(), end, value);
  // `ptr != end` refuses trailing characters such as "12a", and `ec` catches leading spaces, a
  // lone sign and values too large for an int.
  if (cell.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<float> CSVtoData::parseDecimal(std::string_view cell) {
  if (cell.starts_with('+')) {
    cell.remove_prefix(1);
    if (cell.starts_with('-') || cell.starts_with('+')) return std::nullopt;
  }
  float value = 0.f;
  const char* const end = cell.data() + cell.size();
  // The fixed format leaves exponents unread, so "1e3" stops at the "e" and is refused by the
  // `ptr` test below. "inf" and "nan" do parse, which is why the finite check is needed.
  const auto [ptr, ec] = std::from_chars(cell.data(), end, value, std::chars_format::fixed);
  if (cell.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}
