#pragma once
// The two weapon shops of the menu's weapon panels: a carousel that shows one weapon button at a
// time (Next and Back arrows), a lock-and-buy button over each priced weapon not yet bought, and
// the point balance. Buying spends "HighScore" and stores the weapon's ownership key; both shops
// read the same keys, so a weapon bought in one is owned in the other.
//
// A weapon button, when pressed, chooses its weapon (CanvasMainMenu.WeaponSelect) and shows the
// panel's GO button; those are bindings of the scene. A weapon that is not owned has its button
// made non-interactable, so it cannot be chosen.
//
//   career shop (WeaponMenuScript)          slots 0 1 2 free | 3 AK47 | 4 M16 | 5 Sniper | 6 MiniGun
//   survival shop (WeaponMenuSurvivalScript) slots 0 1 free   | 2 AK47 | 3 M16 | 4 Sniper | 5 MiniGun

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace game::menu {

/// What the two shops share; a scene holds one of the two concrete shops below.
class WeaponShop : public engine::Component {
  TALON_COMPONENT(WeaponShop, engine::Component)
 public:
  /// The panel's GO button (it starts the game).
  engine::Ref<engine::GameObject> GO_Btn;
  /// The weapon buttons in carousel order, one per slot; each carries a UI Button.
  std::vector<engine::Ref<engine::GameObject>> WeaponsButton;
  /// The carousel's current slot; the scene gives the starting one.
  int i = 0;
  /// Prices in points.
  int PriceForAK47 = 0;
  int PriceForM16 = 0;
  int PriceForSniper = 0;
  int PriceForMiniGun = 0;
  /// The lock-and-buy button over each priced weapon, shown while it is not owned.
  engine::Ref<engine::GameObject> LockandBuyBtnAK47;
  engine::Ref<engine::GameObject> LockandBuyBtnM16;
  engine::Ref<engine::GameObject> LockandBuyBtnSniper;
  engine::Ref<engine::GameObject> LockandBuyBtnMiniGun;
  engine::Ref<engine::ui::Text> HighScoreText;

  /// Set-up, the first time the panel shows: only slot i's weapon button is shown, every
  /// lock-and-buy button is hidden (the slot's lock state waits for the first Next or Back) and
  /// the balance is shown.
  void start() override;

  /// Moves the carousel one slot on (not past the last slot), hides the GO button and shows
  /// whether the weapon in the slot is owned.
  void Next();
  /// Moves the carousel one slot back (not before slot 0), hides the GO button and shows whether
  /// the weapon in the slot is owned.
  void Back();
  /// Buys the priced weapon in the current slot when the balance is at least its price: the
  /// price leaves "HighScore", the ownership key is stored as "Bought", the lock-and-buy button
  /// goes and the weapon button becomes pressable. A balance below the price changes nothing.
  void BuyWeapons();

  /// The last slot of the carousel (6 in the career shop, 5 in the survival shop).
  int lastSlot() const { return layout_.lastSlot; }
  /// The slot of priced weapon `k` (0 AK47, 1 M16, 2 Sniper, 3 MiniGun).
  int lockSlot(int k) const { return layout_.firstLockSlot + k; }

 protected:
  struct Layout {
    int lastSlot;
    int firstLockSlot;      // the AK47's slot; the M16, Sniper and MiniGun follow it
    const char* balanceLabel;  // put before the balance
  };
  explicit WeaponShop(Layout layout) : layout_(layout) {}

 private:
  struct Priced {
    const char* key;
    int price;
    engine::Ref<engine::GameObject>* lockButton;
  };
  std::array<Priced, 4> priced();
  /// Element `slot` of WeaponsButton, or nullptr (with a warning) when there is none.
  engine::GameObject* slotObject(int slot) const;
  void setSlotShown(int slot, bool shown) const;
  void setSlotPressable(int slot, bool pressable) const;
  void refreshLockState();
  void hideGoButton();
  void showBalance(int balance);

  Layout layout_;
};

/// The career weapon panel's shop: seven slots, 0 to 2 free.
class WeaponMenuScript : public WeaponShop {
  TALON_COMPONENT(WeaponMenuScript, WeaponShop)
 public:
  WeaponMenuScript() : WeaponShop(Layout{6, 3, ""}) {}
};

/// The survival weapon panel's shop: six slots, 0 and 1 free; the balance reads "Scores : N".
class WeaponMenuSurvivalScript : public WeaponShop {
  TALON_COMPONENT(WeaponMenuSurvivalScript, WeaponShop)
 public:
  WeaponMenuSurvivalScript() : WeaponShop(Layout{5, 2, "Scores : "}) {}
};

}  // namespace game::menu
