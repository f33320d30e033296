#include "tables/text_table.h"

#include <memory>
#include <utility>

#include "engine/log.h"

namespace tables {

TextTable::TextTable(TextList rows) : rows_(rows) {
  auto index = std::make_shared<Index>();
  index->reserve(rows.size());
  for (const TextEntry& row : rows) {
    // The rows are our own data, so a repeat is our fault: log it, keep the first.
    if (!index->emplace(row.key, row.text).second) {
      engine::log().error("text table: repeated key \"{}\"", row.key);
    }
  }
  index_ = std::move(index);
}

std::optional<std::string_view> TextTable::find(std::string_view key) const {
  if (!index_) return std::nullopt;
  auto it = index_->find(key);
  if (it == index_->end()) return std::nullopt;
  return it->second;
}

}  // namespace tables
