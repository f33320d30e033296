#pragma once
// BoosterStore: the coin shop of the three pre-level boosters (1 arrows and
// bombs, 2 five moves, 3 shield; any other type is shown and sold as 1). It
// sells one or three at the `Global` prices; a balance below the price buys
// nothing and leaves the shop open. In a level it opens over the HUD's replay
// window and puts its close on the HUD's window stack.
//
// At home it opens through the view controller over the level-start window. A
// purchase adds to the stock, is made once per opening, and chooses the
// booster's slot in the window it was opened from.
#include <array>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"

class BoosterStore : public engine::Component {
 public:
  engine::Ref<engine::Image> boosterImage;
  std::array<std::string, 3> imageBooster;  ///< sprite names by type - 1
  engine::Ref<engine::Text> infoBooster, costForOne, costForthree, tagText, coinText, TitleWindow, buyOneWord,
      buyThreeWord;
  engine::Ref<engine::GameObject> windowBooster, coinBar, behindMask;  ///< behindMask optional
  int costBoosterx1 = 0, costBoosterx3 = 0;
  int BoosterType = 1;

  /// Stores the type (2 and 3 kept, any other becomes 1) and shows its picture,
  /// description and prices.
  void updateInfo(int typeBooster);
  void start() override;     ///< captions
  void onEnable() override;  ///< opens
  void buyOneBooster();
  void buyBooster();
  void closeWindow();
  /// Spends the price when the balance allows it.
  bool UpdateCostBuy(int spendConins);

 private:
  void buy(int count, int price);
  bool buying_ = false;
  bool closing_ = false;  ///< a close is on its way; one runs per opening
  static const char* stockKey(int type);
};
