#pragma once
// `corvalin rooms`: the room preview for authoring the flat's pictures: the
// whole flat in one version at once, written as a picture. Nothing is stored.
//   corvalin rooms --version 2 [--floors] --screenshot flat.png
// Versions: empty (no props), 0 (the initial looks) and the designs 1, 2, 3.
#include <iosfwd>
#include <string>

#include <CLI/CLI.hpp>

namespace app {

struct RoomsCommand {
  CLI::App* command = nullptr;
  std::string version = "1";
  bool floors = false;
  std::string screenshot;

  void attach(CLI::App& app);
  bool chosen() const { return command && command->parsed(); }
  /// Builds the home, shows the version and writes the picture; the exit code.
  int run(std::ostream& out, std::ostream& err) const;
};

}  // namespace app
