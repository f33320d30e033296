#pragma once
// DailyRewardController: the home's seven-day reward calendar. Once a day the
// player claims the gifts of the current day card; seven claims make a week and
// move the calendar to the next of six tiers (after the sixth it starts again
// at the first). The calendar runs its check each time its object is enabled.
//
// Days are counted as calendar dates (days since 0001-01-01 of the local date),
// so the turn of a year is one day like any other. "OldDay" holds that count.
#include <array>
#include <vector>

#include "economy/gifts_manager.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class RateUsSystem;

class DailyRewardController : public engine::Component {
 public:
  static constexpr int NumberOfGifts = 9;
  static constexpr int NumberOfUIElements = 7;  ///< day cards
  static constexpr int maxLevel = 6;            ///< tiers

  /// One gift of a tier's table.
  struct TierGift {
    GiftsManager::TypeOfPresent type;
    int quantity;
    int icon;
  };
  using Tier = std::array<TierGift, NumberOfGifts>;

  /// The day card of each gift, in every tier: the seventh card holds three.
  static constexpr std::array<int, NumberOfGifts> BoxesIndex = {0, 1, 2, 3, 4, 5, 6, 6, 6};
  static constexpr std::array<int, NumberOfUIElements> weekDays = {1, 2, 3, 4, 5, 6, 7};
  /// Tier 1 to 6 (index tier - 1).
  static const std::array<Tier, maxLevel>& tiers();
  /// The coin-pile picture of a gift: 2 for coins, 3 for a few large piles, 0 otherwise.
  static int coinIndex(int tier, int gift);
  /// The nine gifts of a tier (a tier outside 2..6 is tier 1), labels included.
  static std::vector<GiftsManager::Gift> buildGifts(int tier);
  /// A day number of the local calendar: days since 0001-01-01.
  static int dateNumber(int year, int month, int day);

  int increase = 0;          ///< days added to today
  bool EnableReset = false;  ///< a marked reset is carried out
  bool canShowWindow = true;
  bool needsReset = false;
  int Level = 1;  ///< tier in use
  std::vector<GiftsManager::Gift> Gifts;

  engine::Ref<engine::GameObject> DailyWindow, panelShadowObject;
  engine::Ref<engine::Text> Tittle, PlayEveryDay, ClaimText;
  std::array<engine::Ref<engine::Text>, NumberOfGifts> QuantityText;
  std::array<engine::Ref<engine::Text>, NumberOfUIElements> DayText;
  std::array<engine::Ref<engine::GameObject>, NumberOfUIElements> ClaimPanel, ShinePanel;
  engine::Ref<engine::Button> ClaimButton;
  engine::Ref<GiftsManager> gifts;      ///< the reward service; the running one when unset
  engine::Ref<RateUsSystem> rateUs;     ///< may be absent
  /// Raised once the window is shown (the scripted player waits for it).
  bool windowShown() const { return shown_; }

  void onEnable() override;  ///< Initialize
  /// The day check; shows the window when a claim is due.
  void Initialize();
  /// Claims today's card once: a second press before the window has closed
  /// and opened again claims nothing.
  void Claim();

 private:
  void showWindow();
  void askRate();
  engine::Routine closeRoutine();
  engine::Routine resetRoutine(int from);
  bool shown_ = false;
  bool claimed_ = false;
};

/// The home header's opening of the calendar: 2 s after the header shows, the
/// calendar's object is enabled when it is not active.
class DailyRewardOpener : public engine::Component {
 public:
  engine::Ref<engine::GameObject> calendar;
  float delay = 2.f;  ///< seconds
  void onEnable() override;

 private:
  engine::Routine open();
};
