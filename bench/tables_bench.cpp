// Cost of building the text table indexes that the level data builds each time
// it is constructed: 11 in-game, 11 interface, 2 person-line and 2 avatar tables.
#include <benchmark/benchmark.h>

#include <array>

#include "tables/gui_texts.h"
#include "tables/in_game_texts.h"
#include "tables/npc_dialogs.h"
#include "tables/tutorial_dialogs.h"

namespace {

using RowsFn = tables::TextList (*)();

// Function pointers rather than built rows, so each pass of a benchmark also pays for calling the
// row functions.
constexpr std::array<RowsFn, 11> inGame = {
    tables::inGameTextRowsES,  tables::inGameTextRowsENG, tables::inGameTextRowsRU,
    tables::inGameTextRowsFR,  tables::inGameTextRowsPR,  tables::inGameTextRowsIT,
    tables::inGameTextRowsDE,  tables::inGameTextRowsZH,  tables::inGameTextRowsHI,
    tables::inGameTextRowsJAP, tables::inGameTextRowsCOR};

constexpr std::array<RowsFn, 11> gui = {
    tables::guiTextRowsES, tables::guiTextRowsENG, tables::guiTextRowsRU, tables::guiTextRowsFR,
    tables::guiTextRowsPR, tables::guiTextRowsIT,  tables::guiTextRowsDE, tables::guiTextRowsZH,
    tables::guiTextRowsHI, tables::guiTextRowsJAP, tables::guiTextRowsCOR};

constexpr std::array<RowsFn, 4> others = {tables::npcDialogRowsES, tables::npcDialogRowsENG,
                                          tables::tutorialDialogRowsES,
                                          tables::tutorialDialogRowsENG};

// The array length is a template parameter, so one function takes both the lists of 11 and the
// list of 4. It returns the sum of the table sizes.
template <std::size_t N>
std::size_t buildAll(const std::array<RowsFn, N>& fns) {
  std::size_t entries = 0;
  for (RowsFn fn : fns) {
    // The table lives for one turn of the loop, so its destruction is part of the measured cost as
    // well.
    tables::TextTable table(fn());
    entries += table.size();
    // Keeps the optimiser from dropping a table whose contents nobody reads.
    benchmark::DoNotOptimize(table);
  }
  return entries;
}

void BM_BuildAllTextTables(benchmark::State& state) {
  std::size_t entries = 0;
  for (auto _ : state) {
    // One iteration builds 11 + 11 + 4 = 26 tables. The total is assigned, not added up, so the
    // counter below shows the entries of a single pass.
    entries = buildAll(inGame) + buildAll(gui) + buildAll(others);
  }
  state.counters["entries"] = static_cast<double>(entries);
  // Entries per pass times passes gives the library the total from which it derives a rate per
  // second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * entries));
}
BENCHMARK(BM_BuildAllTextTables)->Unit(benchmark::kMicrosecond);

void BM_BuildInGameTables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(buildAll(inGame));
}
BENCHMARK(BM_BuildInGameTables)->Unit(benchmark::kMicrosecond);

void BM_LookupCurrentInGameText(benchmark::State& state) {
  // Built once before the loop, so only the lookup is timed.
  const tables::TextTable table(tables::inGameTextRowsENG());
  for (auto _ : state) benchmark::DoNotOptimize(table.find("That element  can't be changed"));
}
BENCHMARK(BM_LookupCurrentInGameText);

}  // namespace

BENCHMARK_MAIN();
