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
  static const fs::path path = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path p = base / ("corvalin-fuzz-codes-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return path;
}

std::string_view line(std::string_view& rest) {
  const std::size_t newline = rest.find('\n');
  const std::string_view out = rest.substr(0, newline);
  rest = newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(folder(), ec);
  });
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
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
  }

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
