/*
 * Runs the seven-card reward calendar from values in the preference store: last day seen, claimed
 * flag, card progress, week count and tier. Enabling the object compares today's day number with
 * the stored one and, if a claim is due, builds the tier's gifts and shows the window. Claim then
 * pays the gifts of the current card, moves progress on and starts the closing animation. Progress
 * wraps after the seventh card, which also raises the tier; a tier of 7 is turned back to 1 at the
 * next check.
 */
#include "economy/daily_reward_controller.h"

#include <string>

#include "engine/device.h"
#include "engine/ease.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/home_sounds.h"
#include "shell/rate_us_system.h"

namespace {

using Type = GiftsManager::TypeOfPresent;
using TierGift = DailyRewardController::TierGift;

constexpr TierGift coins(int n) { return {Type::Monedas, n, 9}; }
constexpr TierGift one(Type t, int icon) { return {t, 1, icon}; }

constexpr TierGift kVarita = one(Type::Varita, 5), kAvion = one(Type::Avion, 3), kTNT = one(Type::TNT, 6),
                   kUnicornio = one(Type::Unicornio, 7), kFlechas = one(Type::FlechasBombas, 2),
                   kCinco = one(Type::CincoMovimientos, 1), kEscudo = one(Type::Escudo, 0);
// The drill shows icon 5 in tier 2 and icon 4 elsewhere.
constexpr TierGift kTaladro4 = one(Type::Taladro, 4), kTaladro5 = one(Type::Taladro, 5);

// Gifts stand in BoxesIndex order, so the last three of a row are paid together: the seventh claim
// in tier 1 gives one Unicornio, 100 coins and one FlechasBombas.
const std::array<DailyRewardController::Tier, DailyRewardController::maxLevel> kTiers = {{
    {coins(100), kVarita, coins(80), kCinco, kTNT, kAvion, kUnicornio, coins(100), kFlechas},
    {coins(100), kFlechas, coins(80), kTaladro5, kEscudo, coins(100), kTNT, kVarita, coins(100)},
    {coins(100), kTNT, kFlechas, kUnicornio, kVarita, coins(100), kTaladro4, coins(100), kCinco},
    {coins(100), kTNT, coins(80), kFlechas, coins(100), kCinco, kTNT, kAvion, coins(100)},
    {coins(100), kEscudo, kTaladro4, kFlechas, kVarita, coins(80), kUnicornio, coins(100), kCinco},
    {coins(100), kAvion, kEscudo, kTNT, kVarita, kCinco, kUnicornio, coins(100), kTNT},
}};

constexpr const char* kOldDay = "OldDay";
constexpr const char* kClaimed = "AlreadyClaimed";
constexpr const char* kTier = "DailyLevel";
constexpr const char* kProgress = "DailyLevelProgress";
constexpr const char* kWeeks = "WeekCount";
constexpr const char* kAtMax = "atMaxDailyLevel";

void setText(const engine::Ref<engine::Text>& t, std::string s) {
  if (engine::Text* label = t.get()) label->text = std::move(s);
}

void setActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->setActive(on);
}

/// The claim button usable and white, or not usable and grey (146 of 255).
void setClaimable(const engine::Ref<engine::Button>& button, bool on) {
  engine::Button* b = button.get();
  if (!b) return;
  b->interactable = on;
  if (auto* image = b->gameObject().getComponent<engine::Image>())
    image->color = on ? engine::Color::white : engine::Color{146.f / 255.f, 146.f / 255.f, 146.f / 255.f, 1.f};
}

}  // namespace

const std::array<DailyRewardController::Tier, DailyRewardController::maxLevel>& DailyRewardController::tiers() {
  return kTiers;
}

int DailyRewardController::coinIndex(int tier, int gift) {
  if (tier < 1 || tier > maxLevel || gift < 0 || gift >= NumberOfGifts) return 0;
  if (kTiers[std::size_t(tier - 1)][std::size_t(gift)].type != Type::Monedas) return 0;
  // The larger picture goes by position, not by amount: in tier 3 gifts 0 and 7 return 3, while
  // gift 5 returns 2 for the same 100 coins. The positions must be changed along with the table.
  const bool large = (tier == 3 && (gift == 0 || gift == 7)) || (tier == 4 && gift == 8);
  return large ? 3 : 2;
}

std::vector<GiftsManager::Gift> DailyRewardController::buildGifts(int tier) {
  if (tier < 2 || tier > maxLevel) tier = 1;
  std::vector<GiftsManager::Gift> out;
  out.reserve(NumberOfGifts);
  for (int i = 0; i < NumberOfGifts; ++i) {
    const TierGift& g = kTiers[std::size_t(tier - 1)][std::size_t(i)];
    GiftsManager::Gift gift;
    gift.icon = g.icon;
    gift.quantity = g.quantity;
    gift.desText = g.quantity == 1 ? std::string("x1") : std::to_string(g.quantity);
    gift.type = g.type;
    gift.boxIndex = BoxesIndex[std::size_t(i)];
    gift.isItInfinite = false;
    gift.CoinIndex = coinIndex(tier, i);
    out.push_back(std::move(gift));
  }
  return out;
}

int DailyRewardController::dateNumber(int year, int month, int day) {
  constexpr long long kTicksPerDay = engine::Device::kTicksPerSecond * 86400;
  return static_cast<int>(engine::Device::toTicks(year, month, day) / kTicksPerDay);
}

void DailyRewardController::onEnable() { Initialize(); }

void DailyRewardController::Initialize() {
  shown_ = false;
  setActive(DailyWindow, false);
  engine::PreferenceStore& p = engine::prefs();
  const engine::LocalTime now = engine::device().now();
  const int today = dateNumber(now.year, now.month, now.day) + increase;
  // The changes of the day check go into one batch, committed before the early returns below, so a
  // day on which no window opens is still recorded.
  auto batch = p.beginBatch();
  if (!p.hasKey(kClaimed)) p.setInt(kClaimed, 0);
  // Storing today and clearing the claim belong together: a new day that kept the old claimed flag
  // would count as already claimed at the next check.
  const auto openDay = [&](bool reset) {
    canShowWindow = true;
    needsReset = reset;
    p.setInt(kOldDay, today);
    p.setInt(kClaimed, 0);
  };
  if (!p.hasKey(kOldDay)) {
    p.setInt(kOldDay, today);
    canShowWindow = true;
  } else {
    const int diff = today - p.getInt(kOldDay);
    if (diff <= 0) {
      // Today, or a clock set back (days count from year 1, so a new year is
      // no step back): no new day opens, so a changed date pays nothing more.
      if (p.getInt(kClaimed) == 1) canShowWindow = false;
    } else if (diff == 1) {
      openDay(false);
    } else {
      // A missed day: a new day whose streak is marked for a reset. A day
      // count stored by an older build reads as a gap too.
      openDay(true);
    }
  }
  if (!p.hasKey(kTier)) p.setInt(kTier, 1);
  // Claim leaves 7 here after the seventh card of tier 6. The wrap has to come before the tier is
  // read below, since a tier above maxLevel opens no window.
  if (p.getInt(kTier) == 7) {
    p.setInt(kTier, 1);
    p.setInt(kProgress, 0);
    p.setInt(kAtMax, 1);
  }
  if (!p.hasKey(kProgress) && canShowWindow) p.setInt(kProgress, 0);
  batch.commit();

  if (!canShowWindow) {
    askRate();
    return;
  }
  const GameControl* gc = GameControl::Instance();
  if ((gc ? gc->maxLevel : 1) < 6 || p.getInt(kTier) > maxLevel) return;
  Level = p.getInt(kTier);
  Gifts = buildGifts(Level);
  showWindow();
}

void DailyRewardController::showWindow() {
  engine::PreferenceStore& p = engine::prefs();
  claimed_ = false;
  shown_ = true;
  // The music steps back while the gift clip plays.
  HomeSoundControl& sounds = shell::homeSounds(world());
  sounds.SetMusicVolume(0.2f);
  sounds.OpenGift();
  sounds.SetDefaultMusicVolume(sounds.giftDailyLength());
  setActive(panelShadowObject, true);
  if (engine::GameObject* w = DailyWindow.get()) {
    w->setActive(true);
    w->transform().setLocalScale(glm::vec3(0.f));
    engine::tweens().doScale(w->transform(), 1.f, 0.15f).setDelay(0.3f);
  }
  setText(Tittle, GameControl::inGameTextOrKey("RewardsUI"));
  setText(PlayEveryDay, GameControl::inGameTextOrKey("RewardsInfo"));
  setText(ClaimText, GameControl::inGameTextOrKey("Claim"));
  for (int i = 0; i < NumberOfGifts; ++i) setText(QuantityText[std::size_t(i)], *Gifts[std::size_t(i)].desText);

  // This is the index of the card to claim, 0 to 6. With progress 2 the third card shines and
  // reads as today; indexes 3 to 6 show their ClaimPanel, 0 to 2 do not.
  const int progress = p.getInt(kProgress);
  const int weeks = p.getInt(kWeeks);
  const engine::SystemLanguage lang = DataBase::ReturnLanguage();
  const bool numberFirst = lang == engine::SystemLanguage::Japanese || lang == engine::SystemLanguage::Korean;
  for (int i = 0; i < NumberOfUIElements; ++i) {
    const std::size_t c = std::size_t(i);
    setActive(ShinePanel[c], i == progress);
    setActive(ClaimPanel[c], i > progress);
    if (i == progress) {
      setText(DayText[c], GameControl::inGameTextOrKey("loyaltyToday"));
    } else {
      // Labels run on over the weeks: index 2 in the third week, when weeks is 2, gives 3 + 14 =
      // 17.
      const std::string n = std::to_string(weekDays[c] + 7 * weeks);
      setText(DayText[c], numberFirst ? n + " " + GameControl::inGameTextOrKey("loyaltyDay") : GameControl::inGameTextOrKey("loyaltyDay") + " " + n);
    }
  }
  setClaimable(ClaimButton, true);
  if (needsReset && EnableReset) {
    // The stored progress drops to 0 at once, while the local copy keeps the old card for the
    // animation to walk back from. The button stays locked until that walk ends, when a claim pays
    // the first card.
    p.setInt(kProgress, 0);
    setClaimable(ClaimButton, false);
    startCoroutine(resetRoutine(progress));
  }
}

// Walks one card back per second, from the old card to the first; starting at index 3 this takes
// four seconds before the button is usable.
engine::Routine DailyRewardController::resetRoutine(int from) {
  for (int i = from; i >= 0; --i) {
    co_await engine::waitSeconds(1.f);
    const std::size_t c = std::size_t(i);
    setActive(ClaimPanel[c], false);
    setText(DayText[c], GameControl::inGameTextOrKey("Day") + " " + std::to_string(i));
    setText(DayText[i > 0 ? c - 1 : 0], GameControl::inGameTextOrKey("Today"));
  }
  setClaimable(ClaimButton, true);
}

void DailyRewardController::Claim() {
  // One claim per showing: the button stays on screen while the window closes.
  if (claimed_ || !shown_) return;
  GiftsManager* service = gifts ? gifts.get() : GiftsManager::Instance();
  if (!service) {
    engine::log().error("calendar: no reward service in the scene; the claim waits");
    return;
  }
  // Set only after a service was found, so a claim that could not be paid can be pressed again.
  claimed_ = true;
  if (engine::Button* b = ClaimButton.get()) b->interactable = false;

  engine::PreferenceStore& p = engine::prefs();
  {
    auto batch = p.beginBatch();
    p.setInt(kClaimed, 1);
    const int progress = p.getInt(kProgress);
    int next = progress + 1;
    if (progress >= 6) {
      next = 0;
      p.setInt(kWeeks, p.getInt(kWeeks) + 1);
      p.setInt(kTier, p.getInt(kTier) + 1);
    }
    p.setInt(kProgress, next);
    for (const GiftsManager::Gift& g : Gifts) {
      // The value of next is already one past the claimed card. Progress 2 gives next 3 and pays
      // box 2; progress 6 gives next 0, which stands for box 6 and its three gifts.
      const bool today = next == 0 ? g.boxIndex == 6 : g.boxIndex + 1 == next;
      if (!today) continue;
      if (g.isItInfinite)
        service->GiveUnlimitedPower(g.type, g.quantity);
      else
        service->GivePresent(g.type, g.quantity);
    }
    batch.commit();
  }
  startCoroutine(closeRoutine());
  askRate();
}

// Swells the window to 1.1 and then shrinks it to 0, each wait matching its tween so that the
// second starts where the first ends. Switching off the whole object comes last; enabling it again
// is what runs the next day check.
engine::Routine DailyRewardController::closeRoutine() {
  shell::homeSounds(world()).closeWindowSound();
  if (engine::GameObject* w = DailyWindow.get()) {
    engine::tweens().doScale(w->transform(), 1.1f, 0.15f);
    co_await engine::waitSeconds(0.15f);
    engine::tweens().doScale(w->transform(), 0.f, 0.15f);
    co_await engine::waitSeconds(0.15f);
  }
  shown_ = false;
  setActive(panelShadowObject, false);
  gameObject().setActive(false);
}

void DailyRewardController::askRate() {
  if (RateUsSystem* r = rateUs.get()) r->ShowRateWindow();
}

void DailyRewardOpener::onEnable() { startCoroutine(open()); }

engine::Routine DailyRewardOpener::open() {
  co_await engine::waitSeconds(delay);
  // Activating the calendar runs its day check through onEnable; one that is already active is
  // left alone, so the check is not run again from here.
  if (engine::GameObject* c = calendar.get(); c && !c->activeSelf()) c->setActive(true);
}
