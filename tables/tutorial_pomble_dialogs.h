#pragma once
// The level tutorial's step dialogs, keyed level "_" step ("48_2"), Spanish
// and English, the same keys. Highlighted words are wrapped in
// <color=#FC6142> ... </color>; blanks belong to the texts.
#include "tables/text_table.h"

namespace tables {

TextList tutorialPombleDialogRowsESP();
TextList tutorialPombleDialogRowsEng();

/// Tables over the rows above, built once and living as long as the program.
const TextTable& tutorialPombleDialogESP();
const TextTable& tutorialPombleDialogEng();

}  // namespace tables
