#pragma once
// The level tutorial's step dialogs, keyed level "_" step ("48_2"). Spanish
// and English, the languages the game selects, hold the same keys; the nine
// other languages hold those keys and a few more. Highlighted words are
// wrapped in <color=#FC6142> ... </color>; blanks belong to the texts.
#include "tables/text_table.h"

namespace tables {

TextList tutorialPombleDialogRowsESP();
TextList tutorialPombleDialogRowsEng();

/// Tables over the rows above, built once and living as long as the program.
const TextTable& tutorialPombleDialogESP();
const TextTable& tutorialPombleDialogEng();

// The languages never selected: French, German, Italian, Portuguese, Chinese,
// Hindi, Japanese and Korean (English texts), Russian.
TextList tutorialPombleDialogRowsFR();
TextList tutorialPombleDialogRowsDE();
TextList tutorialPombleDialogRowsIT();
TextList tutorialPombleDialogRowsPR();
TextList tutorialPombleDialogRowsZH();
TextList tutorialPombleDialogRowsHI();
TextList tutorialPombleDialogRowsJAP();
TextList tutorialPombleDialogRowsCOR();
TextList tutorialPombleDialogRowsRU();
const TextTable& tutorialPombleDialogFR();
const TextTable& tutorialPombleDialogDE();
const TextTable& tutorialPombleDialogIT();
const TextTable& tutorialPombleDialogPR();
const TextTable& tutorialPombleDialogZH();
const TextTable& tutorialPombleDialogHI();
const TextTable& tutorialPombleDialogJAP();
const TextTable& tutorialPombleDialogCOR();
const TextTable& tutorialPombleDialogRU();

}  // namespace tables
