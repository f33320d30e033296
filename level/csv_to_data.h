#pragma once
// CSVtoData: the readers of the home's prop names and the story lines' texts,
// text assets in Spanish and English. Each call reads and splits its asset
// anew; callers call them when a view opens, not per frame.
//
// Asset format: lines separated by a line feed; line 0 is a header; every
// further line is a record, and an empty line (a final line feed included) is
// an error. A carriage return before a line feed stays in the last field.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DataSqlite {

/// A prop's name in one of its versions.
struct PropName {
  int PropID = 0;
  int Version = 0;
  std::string Name;
  bool operator==(const PropName&) const = default;
};

/// The text of a story line.
struct DialogueText {
  float IdDialogue = 0.f;  ///< the line's place in the story's order
  std::string Dialogue;
  bool operator==(const DialogueText&) const = default;
};

}  // namespace DataSqlite

class CSVtoData {
 public:
  /// "CSV/PropsNamesESP" when the chosen language is Spanish, else "CSV/PropsNamesENG".
  static std::string_view SelectLanguajeFileProp();
  /// "CSV/DialoguesESP" when the chosen language is Spanish, else "CSV/DialoguesENG".
  static std::string_view SelectLanguajeFileDialogues();

  /// Every prop name of the chosen language, by prop id and, within an id, by
  /// version. None when the asset is missing or a record is bad (logged).
  static std::optional<std::vector<DataSqlite::PropName>> GetNamesProp();
  /// The records of "CSV/PropRoomName" in file order, each with version 0.
  static std::optional<std::vector<DataSqlite::PropName>> GetNamesPropDialogue();
  /// The story lines' texts of the chosen language in file order.
  static std::optional<std::vector<DataSqlite::DialogueText>> GetDialoguesText();

  // The parsers behind the readers; `asset` names the text in log lines.

  /// Records "id,version,name[,ignored...]", sorted as `GetNamesProp` gives them.
  static std::optional<std::vector<DataSqlite::PropName>> parseNamesProp(std::string_view asset,
                                                                         std::string_view text);
  /// Records "id,name", version 0, file order.
  static std::optional<std::vector<DataSqlite::PropName>> parseNamesPropDialogue(std::string_view asset,
                                                                                 std::string_view text);
  /// Records "id,text" split at the first comma; the id is a decimal number.
  static std::optional<std::vector<DataSqlite::DialogueText>> parseDialoguesText(std::string_view asset,
                                                                                 std::string_view text);

  /// A decimal integer with an optional sign and nothing else; none otherwise.
  static std::optional<int> parseInteger(std::string_view cell);
  /// A finite decimal number ("3.5", "-2", "+1.25"), read the same in every
  /// process locale; none otherwise.
  static std::optional<float> parseDecimal(std::string_view cell);
};
