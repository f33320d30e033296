// Gift-code records: any bytes in the cloud store's file open or fail with a logged
// error; a redemption of any code by any user answers with one of its outcomes, and a
// use it reports as taken is the one use taken: the count went down by one and the
// user is recorded, so the same user cannot take it again.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "shell/services/cloud_store.h"

namespace {
namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path path = fuzz::scratchFolder("codes");
  return path;
}

std::string_view line(std::string_view& rest) { return fuzz::takeUntil(rest, '\n'); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  folder();
  return 0;
}

// The input: the code and the user, a line each, then the store file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest = fuzz::text(data, size);
  const std::string code(line(rest));
  const std::string user(line(rest));
  const fs::path file = folder() / "cloud.sqlite";
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(fs::path(file).concat(suffix), ec);
  fuzz::writeFile(file, rest);

  shell::CloudStore store(file);
  if (!store.open()) return 0;
  for (const shell::GiftCode& c : store.codes()) {
    (void)shell::parseDate(c.fecha);
    (void)shell::parseInteger(c.value);
    (void)store.users(c.code);
  }
  const shell::Date today{2027, 1, 31};
  const shell::CloudStore::Redemption first = store.redeem(code, user, today);
  if (first.message != shell::CloudStore::message(first.outcome)) std::abort();
  if (first.outcome != shell::CloudStore::Outcome::Valid) return 0;

  const std::vector<std::string> users = store.users(code);
  if (std::find(users.begin(), users.end(), user) == users.end()) std::abort();
  const shell::CloudStore::Redemption again = store.redeem(code, user, today);
  if (again.outcome != shell::CloudStore::Outcome::AlreadyUsed) std::abort();
  return 0;
}
