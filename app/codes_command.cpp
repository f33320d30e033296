#include "app/codes_command.h"

#include <filesystem>
#include <ostream>

#include "shell/services/cloud_store.h"

namespace app {

void CodesCommand::attach(CLI::App& app, const std::string& defaultDataDir) {
  dataDir = defaultDataDir;
  command = app.add_subcommand("codes", "the gift codes of the cloud store");
  command->require_subcommand(1);
  command->add_option("--data-dir", dataDir, "folder of the saved progress (the store is its cloud.sqlite)");
  command->add_option("--cloud-db", cloudDb, "the cloud store file (the game's preference \"cloudDatabase\")");
  add = command->add_subcommand("add", "adds a code, or replaces one with the same text");
  add->add_option("code", code, "the code players type")->required();
  add->add_option("--item", item, "kind of reward; \"coins\" grants coins");
  add->add_option("--value", value, "amount of the reward")->required();
  add->add_option("--count", count, "uses left");
  add->add_option("--until", until, "last valid day, YYYY/M/D (default: never expires)");
  list = command->add_subcommand("list", "lists the codes, their uses left and who applied them");
}

int CodesCommand::run(std::ostream& out, std::ostream& err) const {
  const std::filesystem::path file =
      cloudDb.empty() ? std::filesystem::path(dataDir) / "cloud.sqlite" : std::filesystem::path(cloudDb);
  shell::CloudStore store(file);
  if (!store.open()) {
    err << "corvalin codes: the cloud store '" << file.string() << "' cannot be used\n";
    return 1;
  }
  if (add->parsed()) {
    std::string error;
    if (!store.addCode({code, until, item, value, count}, &error)) {
      err << "corvalin codes add: " << error << "\n";
      return 2;
    }
    out << "code '" << code << "': " << item << " " << value << ", " << count << " uses"
        << (until.empty() ? "" : ", until " + until) << " (" << file.string() << ")\n";
    return 0;
  }
  for (const shell::GiftCode& c : store.codes()) {
    out << c.code << "\t" << c.item << "\t" << c.value << "\tuses left " << c.count << "\tuntil "
        << (c.fecha.empty() ? "-" : c.fecha) << "\tapplied by " << store.users(c.code).size() << "\n";
  }
  return 0;
}

}  // namespace app
