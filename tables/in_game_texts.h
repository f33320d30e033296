#pragma once
// The rows of the eleven in-game text tables, one function per language.
#include "tables/text_table.h"

namespace tables {

TextList inGameTextRowsES();
TextList inGameTextRowsENG();
TextList inGameTextRowsRU();
TextList inGameTextRowsFR();
TextList inGameTextRowsPR();
TextList inGameTextRowsIT();
TextList inGameTextRowsDE();
TextList inGameTextRowsZH();
TextList inGameTextRowsHI();
TextList inGameTextRowsJAP();
TextList inGameTextRowsCOR();

}  // namespace tables
