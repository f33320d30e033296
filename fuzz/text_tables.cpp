// The readers of the text assets (prop names, story lines) and a text table over
// what they read: any text is read or refused, never more.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "level/csv_to_data.h"
#include "tables/text_table.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text(data, size);
  if (const auto names = CSVtoData::parseNamesProp("fuzz", text)) {
    for (std::size_t i = 1; i < names->size(); ++i)
      if ((*names)[i - 1].PropID > (*names)[i].PropID) std::abort();
    std::vector<tables::TextEntry> rows;
    for (const auto& n : *names) rows.push_back({n.Name, n.Name});
    const tables::TextTable table(rows);
    for (const auto& n : *names)
      if (!table.find(n.Name)) std::abort();
  }
  (void)CSVtoData::parseNamesPropDialogue("fuzz", text);
  if (const auto lines = CSVtoData::parseDialoguesText("fuzz", text)) {
    std::vector<tables::TextEntry> rows;
    for (const auto& l : *lines) rows.push_back({l.Dialogue, l.Dialogue});
    const tables::TextTable table(rows);
    for (const auto& l : *lines)
      if (!table.find(l.Dialogue)) std::abort();
  }
  (void)CSVtoData::parseInteger(text);
  (void)CSVtoData::parseDecimal(text);
  return 0;
}
