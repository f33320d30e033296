#pragma once
// Built-in text tables: each language's rows live in read-only static arrays;
// `TextTable` indexes one of them for exact-match lookups.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace tables {

struct TextEntry {
  std::string_view key;
  std::string_view text;
};

using TextList = std::span<const TextEntry>;

/// A hash table from key to text over a static row list. Keys compare exactly
/// (case and blanks count); a key absent from the rows finds nothing.
class TextTable {
 public:
  TextTable() = default;
  explicit TextTable(TextList rows);

  std::optional<std::string_view> find(std::string_view key) const;
  bool contains(std::string_view key) const { return index_ && index_->count(key) != 0; }
  std::size_t size() const { return index_ ? index_->size() : 0; }
  TextList rows() const { return rows_; }

 private:
  using Index = std::unordered_map<std::string_view, std::string_view>;
  TextList rows_;
  /// Never changed once built, so copies of a table share it.
  std::shared_ptr<const Index> index_;
};

}  // namespace tables
