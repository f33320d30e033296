#pragma once
// The rows of the eleven interface text tables, one function per language.
#include "tables/text_table.h"

namespace tables {

TextList guiTextRowsES();
TextList guiTextRowsENG();
TextList guiTextRowsRU();
TextList guiTextRowsFR();
TextList guiTextRowsPR();
TextList guiTextRowsIT();
TextList guiTextRowsDE();
TextList guiTextRowsZH();
TextList guiTextRowsHI();
TextList guiTextRowsJAP();
TextList guiTextRowsCOR();

}  // namespace tables
