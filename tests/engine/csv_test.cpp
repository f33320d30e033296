/*
 * Pins down how splitCsvGrid turns text into a rectangular grid of strings, using a table of small
 * inputs and one input shaped like a full template. A quote has its special meaning at the start
 * of a cell, short rows are padded with empty cells, and a final line break opens one more row.
 */
#include "engine/csv.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

using Grid = std::vector<std::vector<std::string>>;

struct CsvCase {
  // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string text;
  Grid expected;
};

class SplitCsvGrid : public ::testing::TestWithParam<CsvCase> {};

TEST_P(SplitCsvGrid, SplitsAsExpected) { EXPECT_EQ(splitCsvGrid(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCsvGrid,
    ::testing::Values(
        CsvCase{"Plain", "1,2,3\n4,5,6", {{"1", "2", "3"}, {"4", "5", "6"}}},
        CsvCase{"SignsAndSpacesAreKept", "-205, 7 ,", {{"-205", " 7 ", ""}}},
        CsvCase{"QuotedComma", "\"a,b\",c", {{"a,b", "c"}}},
        CsvCase{"EscapedQuote", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        CsvCase{"QuotedLineBreak", "\"two\nlines\",x\ny,z", {{"two\nlines", "x"}, {"y", "z"}}},
        CsvCase{"QuoteInsideAPlainCellIsText", "a\"b,c", {{"a\"b", "c"}}},
        CsvCase{"TextAfterAClosingQuoteJoinsTheCell", "\"ab\"c,d", {{"abc", "d"}}},
        CsvCase{"CrlfDropsTheCarriageReturn", "1,2\r\n3,4\r\n", {{"1", "2"}, {"3", "4"}, {"", ""}}},
        CsvCase{"LoneCarriageReturnIsText", "a\rb,c", {{"a\rb", "c"}}},
        CsvCase{"RaggedRowsArePaddedToTheWidest", "1\n1,2,3\n1,2", {{"1", "", ""}, {"1", "2", "3"}, {"1", "2", ""}}},
        CsvCase{"EmptyLinesAreRows", "1,2\n\n3", {{"1", "2"}, {"", ""}, {"3", ""}}},
        // A final line break ends the last line and opens an empty one (level templates count it).
        CsvCase{"TrailingLineBreakGivesAnEmptyLastRow", "1,2\n", {{"1", "2"}, {"", ""}}},
        CsvCase{"EmptyInputHasNoRows", "", {}},
        CsvCase{"OnlyALineBreak", "\n", {{""}, {""}}},
        CsvCase{"UnterminatedQuoteRunsToTheEnd", "a,\"b,c\nd", {{"a", "b,c\nd"}}},
        CsvCase{"EmptyQuotedCell", "\"\",x", {{"", "x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitCsvGridShape, ATemplateOfTwelveLinesEndingInALineBreakHasThirteenRowsOfThirty) {
  std::string line;
  // The comma goes before each cell except the first, giving 30 cells; a trailing comma would add
  // a thirty-first.
  for (int c = 0; c < 30; ++c) line += (c ? "," : "") + std::to_string(c);
  std::string text;
  for (int r = 0; r < 12; ++r) text += line + "\r\n";
  const Grid grid = splitCsvGrid(text);
  // Stops the test on a wrong row count, because the indexing of rows 11 and 12 below would
  // otherwise run out of bounds.
  ASSERT_EQ(grid.size(), 13u);
  for (const auto& row : grid) EXPECT_EQ(row.size(), 30u);
  EXPECT_EQ(grid[11][29], "29");
  EXPECT_EQ(grid[12][0], "");
}

}  // namespace
}  // namespace engine
