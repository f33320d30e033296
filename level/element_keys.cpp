/*
 * Holds the fixed tables of element keys and answers lookups in them. One table ties each goal key
 * to its template key, icon id and frequency flag; the other lists the keys for an endless level's
 * spawn steps. Both are compile-time constants, so the spans handed out stay valid for the whole
 * run and nothing has to be set up first.
 */
#include "level/element_keys.h"

namespace {

// The order is visible to callers through `goalElements`, and the ids do not follow it. Goal and
// template key differ only for the colours: "color6" is counted under "c6" and has id 108.
constexpr GoalElement kGoalElements[] = {
    {"color1", "c1", 8, false},
    {"color2", "c2", 9, false},
    {"color3", "c3", 10, false},
    {"color4", "c4", 11, false},
    {"color5", "c5", 12, false},
    {"bubbles", "bubbles", 17, false},
    {"pup1", "pup1", 22, true},
    {"pup2", "pup2", 24, true},
    {"pup3", "pup3", 25, true},
    {"balls", "balls", 15, true},
    {"ices", "ices", 16, false},
    {"jails", "jails", 20, false},
    {"legos", "legos", 18, false},
    {"colorLegos", "colorLegos", 19, false},
    {"prisoners", "prisoners", 13, true},
    {"moneyBoxs", "moneyBoxs", 14, true},
    {"chars", "chars", 4, false},
    {"color6", "c6", 108, false},
    {"color7", "c7", 109, false},
    {"bbombs", "bbombs", 110, true},
    {"bchameleons", "bchameleons", 111, true},
    {"randBlocks", "randBlocks", 112, true},
    {"randObjects", "randObjects", 113, true},
    {"toasters", "toasters", 114, false},
    {"poolColors", "poolColors", 115, true},
    {"voodieJails", "voodieJails", 116, true},
    {"sewingMachines", "sewingMachines", 200, true},
    {"sandClocks", "sandClocks", 210, true},
    {"secuencers", "secuencers", 220, true},
    {"magnets", "magnets", 230, true},
    {"matchers", "matchers", 240, true},
    {"ballons", "ballons", 250, false},
    {"laserManuals", "laserManuals", 260, false},
    {"randomSecuencers", "randomSecuencers", 310, true},
    {"randBObjects", "randBObjects", 320, true},
    {"flyingVoodies", "flyingVoodies", 330, false},
    {"rewards", "rewards", 370, true},
    {"moles", "moles", 510, false},
    {"clams", "clams", 520, true},
    {"targets", "targets", 530, true},
    {"jellys", "jellys", 540, false},
    {"ufos", "ufos", 550, true},
    {"curtains", "curtains", 560, false},
    {"honeyCombs", "honeyCombs", 570, false},
    {"lightSeries", "lightSeries", 580, false},
    {"voodieBallons", "voodieBallons", noGoalId, false},
};

// Kept by hand, not derived from the `frequency` flags: it holds every flagged key plus "pool8s",
// which has no goal entry, and "curtains", whose flag is false. A new key may need adding in both
// tables.
constexpr std::string_view kArcadeFrecuencyKeys[] = {
    "balls",      "prisoners",   "moneyBoxs",      "bbombs",    "bchameleons",      "randBlocks",   "randObjects",
    "voodieJails", "poolColors", "pool8s",         "sewingMachines", "sandClocks",  "secuencers",   "magnets",
    "matchers",   "randomSecuencers", "randBObjects", "pup1",    "pup2",             "pup3",         "rewards",
    "clams",      "targets",     "ufos",           "curtains",
};

}  // namespace

std::span<const GoalElement> goalElements() { return kGoalElements; }

// Scans the goal keys only, with exact case: "color1" gives 8, while its template key "c1" gives
// `noGoalId`. "voodieBallons" gives the same value as an unknown key, so the result cannot tell
// the two apart.
int goalElementId(std::string_view goalKey) {
  for (const GoalElement& e : kGoalElements)
    if (e.goalKey == goalKey) return e.goalId;
  return noGoalId;
}

std::span<const std::string_view> arcadeFrecuencyKeys() { return kArcadeFrecuencyKeys; }
