// The preference store file: any bytes on disk (and any WAL beside them) open as a
// store that answers reads and takes writes; a damaged file is set aside, never lost.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs.h"
#include "fuzz_support.h"

namespace {
namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path path = fuzz::scratchFolder("prefs");
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes bytes(data, size);
  // The first two bytes say how much of the rest is the WAL (at its end).
  const std::uint16_t walSize = bytes.take<std::uint16_t>();
  std::string_view rest = bytes.rest();
  const std::size_t wal = walSize < rest.size() ? walSize : rest.size();
  const fs::path file = folder() / "prefs.db";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(), ec)) fs::remove(entry.path(), ec);
  fuzz::writeFile(file, rest.substr(0, rest.size() - wal));
  if (wal > 0) fuzz::writeFile(file.string() + "-wal", rest.substr(rest.size() - wal));
  {
    engine::PreferenceStore store(file);
    (void)store.getInt("maxLevelPP");
    (void)store.getString("UserName");
    (void)store.getFloat("dialogueID");
    (void)store.getLong("livesTimeByTimeStart");
    store.setInt("maxLevelPP", 4);
    engine::PreferenceStore::Batch batch = store.beginBatch();
    store.setString("UserName", "Ana");
    store.deleteKey("coins");
    batch.commit();
    if (store.getInt("maxLevelPP") != 4 || store.getString("UserName") != "Ana") std::abort();
  }
  // The store never leaves its place empty-handed: a damaged file is moved aside, a new one made.
  if (!fs::exists(file)) std::abort();
  return 0;
}
