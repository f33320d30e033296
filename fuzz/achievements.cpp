// The achievement arrays: any stored texts load as counter and claim arrays at
// least as long as the achievement table, the events raise them without passing a
// goal, and what they store reads back as the counters in memory.
#include <cstdlib>
#include <string>
#include <vector>

#include "economy/achievements.h"
#include "engine/array_prefs.h"
#include "engine/prefs.h"
#include "fuzz_support.h"
#include "level/level_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

// The input: the split of the stored texts (two bytes), the counters text, the claims
// text, then events: a byte chooses the event, four bytes its number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes bytes(data, size);
  const std::size_t split = bytes.take<std::uint8_t>();
  const std::size_t claimsSize = bytes.take<std::uint8_t>();
  std::string_view rest = bytes.rest();
  const std::string_view counters = rest.substr(0, std::min(split, rest.size()));
  rest.remove_prefix(counters.size());
  const std::string_view claims = rest.substr(0, std::min(claimsSize, rest.size()));
  rest.remove_prefix(claims.size());

  engine::PreferenceStore& prefs = engine::prefs();
  prefs.setString("Achivements", counters);
  prefs.setString("AchivementsClaim", claims);
  DataBase db;
  db.initAchivements();
  const auto available = static_cast<std::size_t>(db.achivementAvailable);
  if (db.achivements.size() < available || db.achivementsClaim.size() < available) std::abort();

  Achievements a;
  a.counters = [&db] { return &db; };
  const std::vector<int> before = db.achivements;
  fuzz::Bytes events(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
  for (int n = 0; n < 64 && !events.rest().empty(); ++n) {
    const int choice = events.take<std::uint8_t>() % 20;
    const int value = events.take<int>();
    switch (choice) {
      case 0: a.achivementReachLevel(value); break;
      case 1: a.achivementAddStar(value); break;
      case 2: a.achivementAddVoodie(); break;
      case 3: a.achivementAddPlushie(); break;
      case 4: a.achivementAddAirDrier(); break;
      case 5: a.achivementAddHammer(); break;
      case 6: a.achivementAddAirplane(); break;
      case 7: a.achivementAddTNT(); break;
      case 8: a.achivementAddUnicorn(); break;
      case 9: a.achivementFourPowerUps(); break;
      case 10: a.achivementShareScore(); break;
      case 11: a.achivementUseRoulete(); break;
      case 12: a.achivementSincStars(value); break;
      case 13: a.achivementBuyLives(); break;
      case 14: a.achivementSendInvitation(); break;
      case 15: a.achivementSendLives(); break;
      case 16: a.achivement3FriendsReach150(value); break;
      case 17: a.claimNextAchivement(); break;
      default:
        (void)a.achivementStatus(value);
        (void)a.achivementGranted(value);
        (void)a.getNextAchivementIndex();
        break;
    }
  }
  // A counter that was below its goal stays at most at it.
  for (std::size_t i = 0; i < available; ++i)
    if (before[i] <= DataBase::achivementReachValue[i] && db.achivements[i] > DataBase::achivementReachValue[i])
      std::abort();
  if (engine::ArrayPrefs::getIntArray("AchivementsClaim") != db.achivementsClaim) std::abort();
  if (!rest.empty() && engine::ArrayPrefs::getIntArray("Achivements") != db.achivements) std::abort();
  return 0;
}
