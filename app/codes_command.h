#pragma once
// `corvalin codes`: authors the gift codes of the cloud store.
//   corvalin codes add CODE --item coins --value 50 --count 3 [--until 2027/1/31]
//   corvalin codes list
// The store is "cloud.sqlite" in the data folder unless --cloud-db names a file.
#include <iosfwd>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace app {

/// A stored field as the terminal may show it: control characters and bytes
/// of no valid UTF-8 character as \xNN, a backslash doubled.
std::string printableField(std::string_view text);

struct CodesCommand {
  CLI::App* command = nullptr;
  CLI::App* add = nullptr;
  CLI::App* list = nullptr;
  std::string dataDir;
  std::string cloudDb;
  std::string code;
  std::string item = "coins";
  std::string value;
  std::string count = "1";
  std::string until;

  /// Registers the subcommand on `app`; `defaultDataDir` is the game's data folder.
  void attach(CLI::App& app, const std::string& defaultDataDir);
  bool chosen() const { return command && command->parsed(); }
  /// Runs the chosen action; the exit code.
  int run(std::ostream& out, std::ostream& err) const;
};

}  // namespace app
