#pragma once
// The room persons' lines, Spanish and English, with the same keys in the same
// order. A line keeps its "(user)" and "(npc)" placeholders; the persons put
// the names in when they speak.
#include <array>
#include <string_view>

#include "tables/text_table.h"

namespace tables {

TextList npcDialogRowsES();
TextList npcDialogRowsENG();

/// A family of lines: its keys are `prefix` followed by 1..`size`.
struct NpcDialogFamily {
  std::string_view prefix;
  int size;
};

/// The families in table order; the persons draw a number from 1 to `size`.
inline constexpr std::array<NpcDialogFamily, 8> npcDialogFamilies{{
    {"UserPhrase_", 8},
    {"ReturnGame_W_", 6},
    {"ReturnGame_L_", 3},
    {"AboutNPC_", 8},
    {"TapOnObject_BR_", 6},
    {"TapOnObject_AR_", 3},
    {"AboutRoom_", 7},
    {"StartDay_", 9},
}};

}  // namespace tables
