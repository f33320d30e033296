/*
 * Adds and lists gift codes from the command line. attach declares the subcommands and binds their
 * options to this object's fields; after parsing, run opens the store and carries out the one
 * chosen. Exit codes are 0 for success, 1 for a store that cannot be opened or read, and 2 for a
 * code the store refuses.
 */
#include "app/codes_command.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include <fmt/format.h>

#include "shell/services/cloud_store.h"
#include "shell/user_name.h"

namespace app {

std::string printableField(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t len = shell::utf8Character(text, i, code);
    // Covers both control ranges, so a tab comes out as \x09 and the two-byte character U+0085 as
    // \xC2\x85.
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    if (len == 0 || control) {
      // A byte of no whole character, or one whole control character, byte by byte.
      for (std::size_t j = 0; j < std::max<std::size_t>(len, 1); ++j)
        out += fmt::format("\\x{:02X}", static_cast<unsigned char>(text[i + j]));
      i += std::max<std::size_t>(len, 1);
      continue;
    }
    // Doubling the backslash keeps a typed "\x09" distinct from an escaped tab.
    if (code == '\\') out += '\\';
    out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

void CodesCommand::attach(CLI::App& app, const std::string& defaultDataDir) {
  // The default is set before parsing, so it stands unless --data-dir replaces it. The options
  // write into these fields, so the object must outlive the parse.
  dataDir = defaultDataDir;
  command = app.add_subcommand("codes", "the gift codes of the cloud store");
  // Exactly one subcommand is required, which is why run can treat anything other than `add` as
  // `list`.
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
  // The flag tells a store without codes, which prints nothing and succeeds, from one that failed
  // to read.
  bool read = false;
  const std::vector<shell::GiftCode> all = store.codes(&read);
  if (!read) {
    err << "corvalin codes list: the cloud store '" << file.string() << "' cannot be read\n";
    return 1;
  }
  for (const shell::GiftCode& c : all) {
    // The users are counted before the row is written, so a failure leaves no half row, though
    // earlier rows are already out.
    const std::size_t users = store.users(c.code, &read).size();
    if (!read) {
      err << "corvalin codes list: the users of '" << printableField(c.code) << "' cannot be read\n";
      return 1;
    }
    // Tabs separate the columns; escaping each stored field keeps a tab or newline inside it from
    // breaking the row.
    out << printableField(c.code) << "\t" << printableField(c.item) << "\t" << printableField(c.value)
        << "\tuses left " << printableField(c.count) << "\tuntil " << (c.fecha.empty() ? "-" : printableField(c.fecha))
        << "\tapplied by " << users << "\n";
  }
  return 0;
}

}  // namespace app
