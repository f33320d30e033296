#pragma once
// The level tutorial avatar's texts, Spanish and English, the same 30 keys.
#include "tables/text_table.h"

namespace tables {

TextList tutorialDialogRowsES();
TextList tutorialDialogRowsENG();

}  // namespace tables
