#pragma once
// GiftsManager: the reward service, the one place that turns a reward of a
// type and quantity into stored state (booster stocks, coins, infinite lives,
// timed unlimited boosters). Also the reward records shared with the screens
// that show rewards.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class GiftsManager : public engine::Component {
 public:
  /// Reward types; the number is also the index of the icon that shows the reward.
  enum class TypeOfPresent : std::int32_t {
    Varita = 0,            ///< wand: the one-block booster
    Avion = 1,             ///< plane: the row booster
    Taladro = 2,           ///< drill: the column booster
    TNT = 3,               ///< the area booster
    Unicornio = 4,         ///< unicorn: the colour booster
    FlechasBombas = 5,     ///< the arrows-and-bombs pre-level booster
    CincoMovimientos = 6,  ///< the five-moves pre-level booster
    Escudo = 7,            ///< the shield pre-level booster
    Monedas = 8,           ///< coins
    VidasInfinitas = 9,    ///< an infinite-lives period
    RuComboOne = 10,
    RuComboTwo = 11,
    RuComboThree = 12,
    RuComboFour = 13,
    RuComboFive = 14,
    RuComboSix = 15,
    RuComboSevent = 16,
    RuComboEigth = 17,
    none = 18,
  };

  /// One reward, copied wherever it is kept.
  struct Gift {
    int icon = 0;                        ///< picture index in the showing window's icon list
    int quantity = 0;                    ///< units, coins or seconds
    std::optional<std::string> desText;  ///< the label shown with the gift ("100", "x1"); may be absent
    TypeOfPresent type = TypeOfPresent::none;
    int boxIndex = 0;           ///< the calendar's day card, 0 to 6
    bool isItInfinite = false;  ///< granted as a timed unlimited period, quantity in seconds
    int CoinIndex = 0;          ///< coin-pile picture of a coin gift
  };

  /// The reward service of the running scenes, or none.
  static GiftsManager* Instance();

  /// Optional labels refreshed by the grants.
  engine::Ref<engine::Text> coinsText;
  engine::Ref<engine::Text> ArrowCounter;
  engine::Ref<engine::Text> BombCounter;
  engine::Ref<engine::Text> BoxConter;
  /// Shown by `ShowAd` when the device has no network.
  engine::Ref<engine::GameObject> noConnectionWin;

  void awake() override;
  void onDestroy() override;

  /// Grants `quantity` of `type` and reports it. A negative quantity is refused.
  void GivePresent(TypeOfPresent type, int quantity);
  /// Types 0-7: the booster is free for `segundos`; 8 and 9 as `GivePresent`, unreported.
  void GiveUnlimitedPower(TypeOfPresent type, int segundos);
  void GiveCoins(int NumberOfCoins);
  void GiveInfiniteLives(int time);
  void ShowAd();

  /// The analytics item code of a grant, and of a timed grant (none for 8 and 9).
  static int presentCode(TypeOfPresent type);
  static std::optional<int> unlimitedCode(TypeOfPresent type);
  /// The stored key a grant of the type raises, or "" (coins, lives, nothing).
  static std::string_view stockKey(TypeOfPresent type);

  /// The type's own name ("Monedas"); "none" for a number outside the list.
  static constexpr std::string_view typeName(TypeOfPresent t) {
    using namespace std::string_view_literals;
    constexpr std::array kNames = {"Varita"sv,
                                   "Avion"sv,
                                   "Taladro"sv,
                                   "TNT"sv,
                                   "Unicornio"sv,
                                   "FlechasBombas"sv,
                                   "CincoMovimientos"sv,
                                   "Escudo"sv,
                                   "Monedas"sv,
                                   "VidasInfinitas"sv,
                                   "RuComboOne"sv,
                                   "RuComboTwo"sv,
                                   "RuComboThree"sv,
                                   "RuComboFour"sv,
                                   "RuComboFive"sv,
                                   "RuComboSix"sv,
                                   "RuComboSevent"sv,
                                   "RuComboEigth"sv,
                                   "none"sv};
    const auto i = static_cast<std::int32_t>(t);
    return i >= 0 && i < static_cast<std::int32_t>(kNames.size()) ? kNames[static_cast<std::size_t>(i)] : "none"sv;
  }
};

/// A coin counter: on the first start of the game it grants the first 25 coins.
class GetCoins : public engine::Component {
 public:
  static constexpr int kFirstCoins = 25;
  engine::Ref<engine::Text> coins;
  void start() override;
  /// Shows the balance again.
  void resetText();
};
