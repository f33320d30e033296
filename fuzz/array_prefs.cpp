// Array preferences: any stored text reads as an array or as empty, and an array
// that was read is stored and read back unchanged.
#include <cstdlib>
#include <vector>

#include "engine/array_prefs.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::PreferenceStore store;
  fuzz::Bytes bytes(data, size);
  const long long split = bytes.take<long long>();
  store.setString("k", bytes.rest());

  const std::vector<int> ints = engine::ArrayPrefs::getIntArray("k", store);
  engine::ArrayPrefs::setIntArray("i", ints, store);
  if (engine::ArrayPrefs::getIntArray("i", store) != ints) std::abort();

  const std::vector<long long> longs = engine::ArrayPrefs::getLongArray("k", store);
  engine::ArrayPrefs::setLongArray("l", longs, store);
  if (engine::ArrayPrefs::getLongArray("l", store) != longs) std::abort();

  const std::vector<glm::vec3> vectors = engine::ArrayPrefs::getVector3Array("k", store);
  engine::ArrayPrefs::setVector3Array("v", vectors, store);
  const std::vector<glm::vec3> back = engine::ArrayPrefs::getVector3Array("v", store);
  if (back.size() != vectors.size()) std::abort();
  for (std::size_t i = 0; i < back.size(); ++i)
    for (int a = 0; a < 3; ++a)  // NaN only equals itself as a NaN
      if (!(back[i][a] == vectors[i][a]) && !(back[i][a] != back[i][a] && vectors[i][a] != vectors[i][a])) std::abort();

  engine::ArrayPrefs::setLong("s", split, store);
  if (engine::ArrayPrefs::getLong("s", store) != split) std::abort();
  (void)engine::ArrayPrefs::getBool("k", false, store);
  return 0;
}
