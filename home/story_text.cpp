/*
 * Cuts the task name and the response number out of a story line by plain substring search; a
 * missing piece comes back as empty text or 0.
 */
#include "home/story_text.h"

#include "level/csv_to_data.h"

namespace story_text {

std::string getTaskName(std::string_view text) {
  const std::size_t tag = text.find(kTaskTag);
  if (tag == std::string_view::npos) return {};
  std::string_view rest = text.substr(tag + kTaskTag.size());
  // With no "<" after the tag, find gives npos and substr keeps the whole remainder.
  rest = rest.substr(0, rest.find('<'));
  const std::size_t first = rest.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = rest.find_last_not_of(" \t");
  return std::string(rest.substr(first, last - first + 1));
}

float getStructDiaogue(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos) return 0.f;
  std::string digits;
  for (char c : text.substr(at + 1))
    if (c != ' ' && c != '\t') digits += c;
  return CSVtoData::parseDecimal(digits).value_or(0.f);
}

}  // namespace story_text
