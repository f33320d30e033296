#pragma once
// The reward records shared by the reward service and the screens that show
// rewards: the reward types and one granted reward as the reward calendar
// holds and shows it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class GiftsManager {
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
