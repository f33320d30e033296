// Rich-text tags in the shipped texts: every tag closes in order, and the tables
// that readers show as plain text carry none.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/gui_texts.h"
#include "tables/in_game_texts.h"
#include "tables/npc_dialogs.h"
#include "tables/tutorial_dialogs.h"

namespace tables {
namespace {

// A tag reduced to what matching needs: its name without attributes, and whether it began with a
// slash. For "</color>" that is "color" and true.
struct Tag {
  std::string name;
  bool closing;
};

// The tags of a text in order; "<color=#FC6142>" is the opening tag "color".
std::vector<Tag> tagsOf(std::string_view text) {
  std::vector<Tag> tags;
  // The search resumes one past the last '<', so a '<' inside a tag would be taken as the start of
  // another.
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    const std::size_t end = text.find('>', at);
    // A '<' with no '>' after it is no tag. It is left for markupFault, which counts the brackets.
    if (end == std::string_view::npos) break;
    std::string_view inner = text.substr(at + 1, end - at - 1);
    const bool closing = inner.starts_with('/');
    if (closing) inner.remove_prefix(1);
    // Cuts off attributes at the first '=' or blank, so "color=#FC6142" becomes "color" and can
    // match its closing tag. With neither present, find_first_of gives npos and the whole name
    // stays.
    inner = inner.substr(0, inner.find_first_of("= "));
    tags.push_back({std::string(inner), closing});
  }
  return tags;
}

// An empty result means balanced; otherwise what is wrong.
std::string markupFault(std::string_view text) {
  // A stack of the tags still open, since a closing tag must match the latest one. In
  // "<b><color=#FC6142>x</b></color>" the stack is b, color when "</b>" arrives, so that tag is
  // reported as unexpected.
  std::vector<std::string> open;
  for (const Tag& tag : tagsOf(text)) {
    if (!tag.closing) {
      open.push_back(tag.name);
    } else if (open.empty() || open.back() != tag.name) {
      return "unexpected </" + tag.name + ">";
    } else {
      open.pop_back();
    }
  }
  // Reports the innermost tag left open.
  if (!open.empty()) return "unclosed <" + open.back() + ">";
  // Catches brackets that form no tag: "a < b" yields no tags, but has one '<' and no '>'.
  const std::size_t lt = std::count(text.begin(), text.end(), '<');
  const std::size_t gt = std::count(text.begin(), text.end(), '>');
  if (lt != gt) return "stray angle bracket";
  return "";
}

// Tries the checker on known cases first. One that found no fault in anything would let the test
// over the shipped tables pass without checking them.
TEST(MarkupCheck, FindsTheFaultsItIsMeantFor) {
  struct Case {
    std::string_view text;
    bool balanced;
  };
  const Case cases[] = {
      {"plain", true},
      {"<color=#FC6142>rojo</color> y <b>negrita</b>", true},
      {"<b><color=#FC6142>x</color></b>", true},
      {"<color=#FC6142>sin cerrar", false},
      {"<b><color=#FC6142>x</b></color>", false},
      {"cierre</b>", false},
      {"a < b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(markupFault(c.text).empty(), c.balanced) << c.text;
  }
}

// The flag decides whether a table has to be free of tags and placeholders; balanced markup is
// asked of all tables either way.
struct NamedRows {
  const char* name;
  TextList (*rows)();
  bool plain;  // shown as plain text: no tags and no name placeholders
};

// The two npc tables are the exceptions to the plain rule, as their lines hold "(user)" and
// "(npc)".
const NamedRows allTables[] = {
    {"inGameES", inGameTextRowsES, true},
    {"inGameENG", inGameTextRowsENG, true},
    {"inGameRU", inGameTextRowsRU, true},
    {"inGameFR", inGameTextRowsFR, true},
    {"inGamePR", inGameTextRowsPR, true},
    {"inGameIT", inGameTextRowsIT, true},
    {"inGameDE", inGameTextRowsDE, true},
    {"inGameZH", inGameTextRowsZH, true},
    {"inGameHI", inGameTextRowsHI, true},
    {"inGameJAP", inGameTextRowsJAP, true},
    {"inGameCOR", inGameTextRowsCOR, true},
    {"guiES", guiTextRowsES, true},
    {"guiENG", guiTextRowsENG, true},
    {"guiRU", guiTextRowsRU, true},
    {"guiFR", guiTextRowsFR, true},
    {"guiPR", guiTextRowsPR, true},
    {"guiIT", guiTextRowsIT, true},
    {"guiDE", guiTextRowsDE, true},
    {"guiZH", guiTextRowsZH, true},
    {"guiHI", guiTextRowsHI, true},
    {"guiJAP", guiTextRowsJAP, true},
    {"guiCOR", guiTextRowsCOR, true},
    {"npcES", npcDialogRowsES, false},
    {"npcENG", npcDialogRowsENG, false},
    {"tutorialES", tutorialDialogRowsES, true},
    {"tutorialENG", tutorialDialogRowsENG, true},
};

// The fault text is compared with "" instead of testing for empty, so a failure prints what is
// wrong.
TEST(ShippedTables, MarkupIsBalancedInEveryText) {
  for (const NamedRows& t : allTables) {
    for (const TextEntry& row : t.rows()) {
      EXPECT_EQ(markupFault(row.text), "") << t.name << " \"" << row.key << "\": " << row.text;
    }
  }
}

TEST(ShippedTables, PlainTextTablesCarryNoTagsOrPlaceholders) {
  for (const NamedRows& t : allTables) {
    // Without this skip the npc tables would fail on their own placeholders.
    if (!t.plain) continue;
    for (const TextEntry& row : t.rows()) {
      EXPECT_TRUE(tagsOf(row.text).empty()) << t.name << " \"" << row.key << "\"";
      // The search respects case, which is why "(user)" and "(User)" are both listed. Another
      // placeholder form has to be added here to be noticed.
      for (std::string_view placeholder : {"(user)", "(User)", "(npc)", "{0}", "%s", "%d"}) {
        EXPECT_EQ(row.text.find(placeholder), std::string_view::npos)
            << t.name << " \"" << row.key << "\" holds " << placeholder;
      }
    }
  }
}

}  // namespace
}  // namespace tables
