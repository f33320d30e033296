// The key sets of all eleven in-game and all eleven interface tables, against
// the lists the tables are built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tables/gui_texts.h"
#include "tables/in_game_texts.h"

namespace tables {
namespace {

using Keys = std::vector<std::string>;

// The Spanish and English key list, group by group in build order.
Keys spanishInGameKeys() {
  // The order is checked for Spanish and English, so a new key belongs at its place within its
  // group, not simply at the end. Keys such as "conect" or "liveRecived" are matched letter by
  // letter and must stay spelled as they are. The group sizes in brackets add up to 448, the count
  // given for ES and ENG below.
  Keys keys = {
      // Level screen, level end and the extra-moves offer (31)
      "shareFB", "loading", "ready", "conquer", "defend", "pause", "status", "victory",
      "congratulationDef", "congratulationCon", "defeat", "noTroops", "timeOver", "invasion",
      "moves", "NoMoves", "BBomb", "AddFiveMoves", "AddFiveMovesV", "AddFiveMoves8",
      "AddFiveMovesB", "KeepPlaying", "map", "replay", "next", "pu1", "pu2", "pu3", "pu4", "pu5",
      "pu6",
      // Goals, connection, friends, roulette and videos (41)
      "objectives", "conect", "sure", "yes", "noConect", "continue", "invite", "playFriends",
      "inviteFriends", "freeCoins", "errorConect", "noConect2", "conect2", "noConect3", "share",
      "you", "stopRoulette", "stopRoulette2", "return2", "seeVideo", "claim", "hr", "mn",
      "seeVideo2", "seeVideo3", "seeVideo4", "roulettePay", "newTurn", "pool8", "getGift",
      "getGift2", "join", "join2", "send", "selectAll", "inbox", "liveRecived", "sendYouLive",
      "acept", "getGif2", "friendLives",
      // Achievements (105)
      "AchivementTitle"};
  // All 52 plain keys come before the first "_t" key, so this takes two loops; a single loop
  // pushing both would interleave them and break the order. With the title key the group has 1 +
  // 52 + 52 = 105 keys.
  for (int i = 1; i <= 52; ++i) keys.push_back("Achivement_" + std::to_string(i));
  for (int i = 1; i <= 52; ++i) keys.push_back("Achivement_" + std::to_string(i) + "_t");
  // The written list is split here and again further down because numbered keys are generated
  // between its parts.
  const Keys middle = {
      // Sharing, rating, leaderboard, notifications and seasonal greetings (23)
      "ShareT", "ShareD1", "ShareD2", "ShareD3", "ShareC", "RateFun", "RateCal", "RateY", "RateN",
      "LeadClas", "LeadLevel", "LeadInvite", "hScoreLabel", "notif24", "notif48", "notif144",
      "notif288", "notif432", "newYearNot", "xmasNot", "reyes1", "reyes2", "voodieBallons",
      // Event days, coins and the jar of stars (12)
      "jusLeft", "days", "monedas", "collect", "hereStars", "exchngStars", "noFill", "starsJar",
      "rewardStar", "playMore", "openJar", "congratsJar",
      // Power-ups, boosters and their rewards (42)
      "bomb", "arrow", "piro", "unicorn", "vacuumClnr", "hammer", "class", "place", "postal",
      "lastLvl", "getFollow", "getFollow25", "livesMail", "receive", "vacuumHere", "r_moves",
      "r_plane", "r_coins", "r_bombsArrows", "r_vacuum", "r_shield", "r_driller", "r_lives",
      "c_moves", "c_row", "c_buy", "c_bombsArrow", "c_vacuum", "c_shield", "c_driller", "c_15",
      "rank", "fr", "policy", "policyBtn", "15coins_plus", "getLucky", "pu7", "nameBomb",
      "nameArrows", "nameTNT", "nameDrill",
      // Endless mode, rewards, the daily spin and the reward calendar (49)
      "c_Coins", "c_Clocks", "e_Welcome", "endles_ref", "infMode", "infButton", "cMode", "c_Coins2",
      "infGameOvers", "yourReward", "newEndless", "news", "endlessObjective", "cuponExp", "Gift_b",
      "Full_b", "Endless_b", "double", "doubleB", "keepEndless", "collect_A", "collect_B",
      "prizeUnlocked", "betterRewards", "comeEveryDay", "return", "upgradeWheel", "spinCumulative",
      "unlocked", "spinAvailableSingular", "spinAvailablePlural", "cumulativeEveryday",
      "tutorialStar1", "tutorialStar2", "tutorialRoulete1", "tutorialBooster1", "tutorialBooster2",
      "tutorialContest1", "loyaltyProgress", "loyaltyDay", "loyaltyToday", "loyaltyPlay",
      "loyaltyRanking", "loyaltyClaim", "loyaltyReward", "tapSkip", "dailySpin", "watch", "freePow",
      // Menus, maps, postcards, extra levels, help and contests (31)
      "options_nb", "inbox_nb", "maps_nb", "contests_nb", "victories_nb", "cards_nb", "DLC_ns",
      "Victories_subtitle", "Victories_reward", "DLC_tutorial", "cards_a", "cards_st",
      "adventure_nb", "help_opt", "conVoodies", "conPlushies", "conPincushions", "conSafey_pins",
      "conUnstitched", "conYarn", "conRopes", "conPillow_makers", "conArmored", "conStars",
      "conWait", "conLogin", "conRemainder", "conPlacement", "conArrows", "conBombs",
      "conFireworks",
      // Home views, lives, settings and the player's name (43)
      "Skip", "Next", "That element  can't be changed", "Day", "To do", "Board", "Gifts", "News",
      "Do It", "NoStars", "EarnStars", "PlayNow", "More lives", "Proxima vida", "InfoMoreLives",
      "FullLives", "BuyLives", "NameTitle", "Your_name", "Ok", "Full", "Settings", "Edit profile",
      "Help & comments", "Rate us", "Connected", "Desconnected", "Notifications",
      "Function not available", "New_Task", "Level", "SelectBoosters", "PlayUI", "NewDay",
      "AfterTime", "RewardsUI", "RewardsInfo", "Claim", "ShareUI", "Community", "Games", "Language",
      "Connect with Facebook"};
  // Appending at the end keeps build order: "ShareT" follows "Achivement_52_t".
  keys.insert(keys.end(), middle.begin(), middle.end());
  // The HUD mascot's exclamations (15)
  for (int i = 0; i <= 14; ++i) keys.push_back("NPC_TXT_" + std::to_string(i));
  // The Task_ group is also found by its prefix in withoutStoreAndHomeKeys, so a key added here
  // with that start is expected to be absent from the nine languages other than Spanish and
  // English.
  const Keys last = {
      // Booster store, lives refill, help and rate windows, video card (13)
      "BoosterTitle", "BestTag", "BuyText", "FreeLives", "Fill", "Suggestion", "TitleRateUsWindow",
      "DescriptionRateUsWindow", "Rate", "Later", "moreGames", "getTaskCard", "GiftTaskCard",
      // Exit window (5)
      "TE_TI_Exit", "TE_DE_Exit", "TE_Noconnection", "TE_Yes", "TE_No",
      // Consent screen (9)
      "PPTC_title", "PPTC_subTitle", "PPTC_policyButton", "PPTC_termsButton", "PPTC_ageQuestion",
      "PPTC_age15", "PPTC_age16", "PPTC_accept", "PPTC_play",
      // Gift codes (6)
      "redeem_title", "redeem_safe", "redeem_Button", "redeem_Sucess", "redeem_result",
      "redeem_wait",
      // Task verbs (20)
      "Task_change", "Task_put", "Task_take", "Task_stroke", "Task_finish", "Task_call",
      "Task_remove", "Task_feed", "Task_bath", "Task_fix", "Task_clean", "Task_walk", "Task_calm",
      "Task_build", "Task_donate", "Task_start", "Task_see", "Task_recycle", "Task_unlock",
      "Task_fill",
      // Default player name and the home tutorial's two prompts (3)
      "Default_Username", "TutorialOpenTaskManager", "TutorialSelectTask"};
  keys.insert(keys.end(), last.begin(), last.end());
  return keys;
}

// The 47 keys that the Russian, French and Portuguese tables leave out.
Keys withoutStoreAndHomeKeys() {
  // These 27 keys are written out, and the 20 task verbs added below make 47. "FreeLives" isn't
  // among them, since the less47 tables keep it; expectedInGameKeys adds it for the rules that
  // drop it.
  Keys keys = {"Connect with Facebook", "BoosterTitle", "BestTag", "BuyText", "Fill",
               "Suggestion", "TitleRateUsWindow", "DescriptionRateUsWindow", "Rate", "Later",
               "moreGames", "getTaskCard", "GiftTaskCard", "TE_TI_Exit", "TE_DE_Exit",
               "TE_Noconnection", "TE_Yes", "TE_No", "redeem_title", "redeem_safe",
               "redeem_Button", "redeem_Sucess", "redeem_result", "redeem_wait",
               "Default_Username", "TutorialOpenTaskManager", "TutorialSelectTask"};
  // Taking the verbs from the full list saves a second copy of them. The match is on the start of
  // the key, so "New_Task", which the shorter tables keep, isn't caught.
  for (const std::string& k : spanishInGameKeys()) {
    if (k.starts_with("Task_")) keys.push_back(k);
  }
  return keys;
}

// Which keys a language's in-game table holds, stated as a change to the Spanish list: all 448, 47
// fewer, 48 fewer, or 48 fewer with three "fly" keys added.
enum class KeyRule { spanish, less47, less48, hindi };

// Derives a language's keys by subtraction from the full list, so a key added there is expected in
// all languages unless it is dropped here. 448 - 47 = 401 for less47, 448 - 48 = 400 for less48,
// and 400 + 3 = 403 for hindi.
Keys expectedInGameKeys(KeyRule rule) {
  Keys keys = spanishInGameKeys();
  if (rule == KeyRule::spanish) return keys;
  Keys dropped = withoutStoreAndHomeKeys();
  // Reached by less48 and hindi, as spanish has already returned.
  if (rule != KeyRule::less47) dropped.push_back("FreeLives");
  // Removing by value keeps the remaining keys in order. A dropped key that the full list doesn't
  // hold removes nothing and raises no error; it shows up as a wrong count in the test.
  std::erase_if(keys, [&](const std::string& k) {
    return std::find(dropped.begin(), dropped.end(), k) != dropped.end();
  });
  // The place of these three doesn't matter, because the Hindi keys are compared as a set.
  if (rule == KeyRule::hindi) keys.insert(keys.end(), {"fly1", "fly2", "fly3"});
  return keys;
}

// Order counts here for all eleven languages. Some keys, such as "continue" and "monedas", stand
// in the in-game list too, while others differ by a letter: "colect" here, "collect" there.
// Changing one list therefore doesn't change the other.
const Keys guiKeys = {
    "jugar", "vidasilimitadas", "masvidas", "completo", "comprarvid", "tiempovida", "ajustes",
    "notificaciones", "nivel", "objetivos", "comprar", "iniciar", "notif1", "notif2", "videoAd",
    "continue", "tutRoulette", "tutPowerUps", "mundos", "enviarVida", "askMail", "nameMail",
    "sendMail", "exitApp", "inbox", "globalLeader", "followus", "txtLevels", "notifTexto",
    "diasEvento", "regresarMapa", "abrirReg", "recalamarReg", "logro", "eventWin", "eventReminder",
    "eventReminderDays", "miravideos", "vervideos", "social", "notif24", "notif48", "notif144",
    "notif288", "notif432", "newYearNot", "claimDLC", "textDLC", "claimRward", "textRward",
    "unlimitedRward", "monedas", "days", "colect", "hereStars", "exchngStars", "noFill"};

// One language's two row functions, the rule for its in-game keys and the count which that rule
// must yield. The count is written by hand so that it checks the rule instead of following from
// it.
struct Language {
  const char* name;
  TextList (*inGame)();
  TextList (*gui)();
  KeyRule rule;
  std::size_t inGameCount;
  bool emptyEventReminder;  // the interface table's "eventReminder" is ""
};

// A new language needs a row here to be tested. Changing the key lists above means changing the
// counts too: one more key shared by all languages raises all eleven by one.
const Language languages[] = {
    {"ES", inGameTextRowsES, guiTextRowsES, KeyRule::spanish, 448, false},
    {"ENG", inGameTextRowsENG, guiTextRowsENG, KeyRule::spanish, 448, false},
    {"RU", inGameTextRowsRU, guiTextRowsRU, KeyRule::less47, 401, false},
    {"FR", inGameTextRowsFR, guiTextRowsFR, KeyRule::less47, 401, false},
    {"PR", inGameTextRowsPR, guiTextRowsPR, KeyRule::less47, 401, false},
    {"IT", inGameTextRowsIT, guiTextRowsIT, KeyRule::less48, 400, false},
    {"DE", inGameTextRowsDE, guiTextRowsDE, KeyRule::less48, 400, false},
    {"ZH", inGameTextRowsZH, guiTextRowsZH, KeyRule::less48, 400, true},
    {"HI", inGameTextRowsHI, guiTextRowsHI, KeyRule::hindi, 403, true},
    {"JAP", inGameTextRowsJAP, guiTextRowsJAP, KeyRule::less48, 400, false},
    {"COR", inGameTextRowsCOR, guiTextRowsCOR, KeyRule::less48, 400, false},
};

// Keeps row order and repeats, which the order checks and the search for repeated keys depend on.
Keys keysOf(TextList rows) {
  Keys keys;
  for (const TextEntry& row : rows) keys.emplace_back(row.key);
  return keys;
}

// Names every key of `a` that `b` lacks.
std::string missingFrom(const Keys& a, const Keys& b) {
  // An empty result means that nothing is missing, so callers compare it with "" and a failure
  // prints the keys themselves. For {"a", "b"} against {"b"} it names "a". Repeats go unseen:
  // {"a", "a"} against {"a"} gives an empty result.
  const std::set<std::string> in(b.begin(), b.end());
  std::string out;
  for (const std::string& k : a) {
    if (!in.count(k)) out += " \"" + k + "\"";
  }
  return out;
}

// Names a key once for each time it turns up again, so {"a", "b", "a"} gives "a" once. It relies
// on insert, whose second value is false when the set already held the key.
std::string repeated(const Keys& keys) {
  std::set<std::string> seen;
  std::string out;
  for (const std::string& k : keys) {
    if (!seen.insert(k).second) out += " \"" + k + "\"";
  }
  return out;
}

// Takes a whole Language row as its parameter, so the three tests below run for each of the eleven
// languages.
class LanguageTables : public ::testing::TestWithParam<Language> {};

// Compares the keys as sets in both directions and then looks for repeats, since a doubled key
// would pass both set checks. Order plays no part here.
TEST_P(LanguageTables, InGameKeysAreExactlyTheListedSet) {
  const Language& lang = GetParam();
  const Keys expected = expectedInGameKeys(lang.rule);
  // Stops before the table is read if the expectation itself is off. One misspelled key in the
  // dropped list, for instance, would give 402 for Russian instead of 401.
  ASSERT_EQ(expected.size(), lang.inGameCount);  // the rule itself
  const Keys actual = keysOf(lang.inGame());
  EXPECT_EQ(missingFrom(expected, actual), "") << "missing";
  EXPECT_EQ(missingFrom(actual, expected), "") << "extra";
  EXPECT_EQ(repeated(actual), "") << "repeated";
  EXPECT_EQ(actual.size(), lang.inGameCount);
}

// The last comparison would be enough, as it covers content, order and repeats. The two before it
// name the differing keys, which is easier to read than two printed vectors.
TEST_P(LanguageTables, InterfaceKeysAreTheSame57InBuildOrder) {
  const Keys actual = keysOf(GetParam().gui());
  EXPECT_EQ(missingFrom(guiKeys, actual), "") << "missing";
  EXPECT_EQ(missingFrom(actual, guiKeys), "") << "extra";
  EXPECT_EQ(actual, guiKeys);
}

TEST_P(LanguageTables, EveryTextIsNonEmptyButTheNamedOne) {
  const Language& lang = GetParam();
  for (const TextEntry& row : lang.inGame()) {
    EXPECT_FALSE(row.text.empty()) << "in-game \"" << row.key << "\"";
  }
  for (const TextEntry& row : lang.gui()) {
    // The exception works both ways: where the flag is set the text has to be empty, so filling it
    // in calls for clearing the flag in the languages list. The key alone isn't enough, because
    // the other nine languages must have a text here.
    if (row.key == "eventReminder" && lang.emptyEventReminder) {
      EXPECT_EQ(row.text, "");
    } else {
      EXPECT_FALSE(row.text.empty()) << "interface \"" << row.key << "\"";
    }
  }
}

// The language name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageTables, ::testing::ValuesIn(languages),
                         [](const auto& info) { return std::string(info.param.name); });

// Comparing the vectors checks the order as well as the content. The other nine languages are held
// to a set of in-game keys, not to an order.
TEST(SpanishAndEnglishInGameTexts, HoldTheListedKeysInBuildOrder) {
  const Keys expected = spanishInGameKeys();
  EXPECT_EQ(keysOf(inGameTextRowsES()), expected);
  EXPECT_EQ(keysOf(inGameTextRowsENG()), expected);
}

}  // namespace
}  // namespace tables
