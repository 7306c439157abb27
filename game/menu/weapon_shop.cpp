/*
 * Runs a weapon carousel whose state is the slot index i and the contents of the settings store.
 * Next and Back move the slot, then hide GO and refresh the lock state, so that a choice made in
 * one slot is not started from another. BuyWeapons spends points and writes the ownership key that
 * refreshLockState looks for. The two shops differ in their Layout, which places the four priced
 * weapons in consecutive slots.
 */
#include "game/menu/weapon_shop.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "game/progress/stored_keys.hpp"

namespace game::menu {

namespace keys = progress::keys;

TALON_DEFINE_COMPONENT(WeaponShop) {
  b.field("GO_Btn", &WeaponShop::GO_Btn);
  b.field("WeaponsButton", &WeaponShop::WeaponsButton);
  b.field("i", &WeaponShop::i);
  b.field("PriceForAK47", &WeaponShop::PriceForAK47);
  b.field("PriceForM16", &WeaponShop::PriceForM16);
  b.field("PriceForSniper", &WeaponShop::PriceForSniper);
  b.field("PriceForMiniGun", &WeaponShop::PriceForMiniGun);
  b.field("LockandBuyBtnAK47", &WeaponShop::LockandBuyBtnAK47);
  b.field("LockandBuyBtnM16", &WeaponShop::LockandBuyBtnM16);
  b.field("LockandBuyBtnSniper", &WeaponShop::LockandBuyBtnSniper);
  b.field("LockandBuyBtnMiniGun", &WeaponShop::LockandBuyBtnMiniGun);
  b.field("HighScoreText", &WeaponShop::HighScoreText);
  b.op("Next", &WeaponShop::Next);
  b.op("Back", &WeaponShop::Back);
  b.op("BuyWeapons", &WeaponShop::BuyWeapons);
}

TALON_DEFINE_COMPONENT(WeaponMenuScript) {}
TALON_DEFINE_COMPONENT(WeaponMenuSurvivalScript) {}

namespace {

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->setActive(shown);
}

}  // namespace

// One row per priced weapon, in the order lockSlot counts: in the survival shop row 2, the Sniper,
// sits in slot 2 + 2 = 4. The rows point at this shop's own lock button fields, so they must not
// outlive it.
std::array<WeaponShop::Priced, 4> WeaponShop::priced() {
  return {{
      {keys::kBuyAK47, PriceForAK47, &LockandBuyBtnAK47},
      {keys::kBuyM16, PriceForM16, &LockandBuyBtnM16},
      {keys::kBuySniper, PriceForSniper, &LockandBuyBtnSniper},
      {keys::kBuyMiniGun, PriceForMiniGun, &LockandBuyBtnMiniGun},
  }};
}

void WeaponShop::start() {
  // Everything is hidden before the one slot is shown; the other order would hide it again.
  for (const engine::Ref<engine::GameObject>& weapon : WeaponsButton) setShown(weapon, false);
  setSlotShown(i, true);
  for (const Priced& weapon : priced()) setShown(*weapon.lockButton, false);
  showBalance(engine().settings().getInt(keys::kHighScore, 0));
}

void WeaponShop::Next() {
  // Both ends are tested because the scene supplies the starting slot. At the last slot i stays,
  // yet GO is still hidden and the locks are refreshed.
  if (i >= 0 && i <= lastSlot() - 1) {
    ++i;
    setSlotShown(i, true);
    setSlotShown(i - 1, false);
  }
  hideGoButton();
  refreshLockState();
}

void WeaponShop::Back() {
  if (i >= 1 && i <= lastSlot()) {
    setSlotShown(i, false);
    setSlotShown(i - 1, true);
    --i;
  }
  hideGoButton();
  refreshLockState();
}

void WeaponShop::BuyWeapons() {
  const std::array<Priced, 4> weapons = priced();
  for (int k = 0; k < 4; ++k) {
    // The lock slots are distinct, so at most one row matches; in a free slot none does and
    // nothing is bought.
    if (i != lockSlot(k)) continue;
    const Priced& weapon = weapons[static_cast<size_t>(k)];
    const int balance = engine().settings().getInt(keys::kHighScore, 0);
    // A balance equal to the price is enough: 500 points buy a weapon of 500 and leave 0.
    if (balance < weapon.price) continue;
    engine().settings().setInt(keys::kHighScore, balance - weapon.price);
    engine().settings().setString(weapon.key, keys::kBought);
    showBalance(balance - weapon.price);
    setShown(*weapon.lockButton, false);
    setSlotPressable(i, true);
  }
}

void WeaponShop::refreshLockState() {
  const std::array<Priced, 4> weapons = priced();
  for (int k = 0; k < 4; ++k) {
    const Priced& weapon = weapons[static_cast<size_t>(k)];
    if (i != lockSlot(k)) {
      setShown(*weapon.lockButton, false);
      continue;
    }
    // Ownership is the presence of the key; its value is not looked at.
    if (engine().settings().hasKey(weapon.key)) {
      setSlotPressable(i, true);
    } else {
      setSlotPressable(i, false);
      setShown(*weapon.lockButton, true);
    }
  }
}

void WeaponShop::hideGoButton() {
  if (engine::GameObject* go = GO_Btn.get(); go && go->activeInHierarchy()) go->setActive(false);
}

void WeaponShop::showBalance(int balance) {
  if (engine::ui::Text* text = HighScoreText.get()) text->text = layout_.balanceLabel + std::to_string(balance);
}

// Slot look-ups go through here, so a slot outside the list and an element left unbound end the
// same way: a warning and nullptr, which the callers skip.
engine::GameObject* WeaponShop::slotObject(int slot) const {
  if (slot >= 0 && static_cast<size_t>(slot) < WeaponsButton.size()) {
    if (engine::GameObject* object = WeaponsButton[static_cast<size_t>(slot)].get()) return object;
  }
  // A carousel with fewer buttons than slots (or a starting slot outside it) shows nothing for
  // the missing slot rather than reading past the list.
  engine::log::warning(type().name() + " on \"" + gameObject().name() + "\": WeaponsButton has no element " +
                       std::to_string(slot) + " (" + std::to_string(WeaponsButton.size()) + " set)");
  return nullptr;
}

void WeaponShop::setSlotShown(int slot, bool shown) const {
  if (engine::GameObject* object = slotObject(slot)) object->setActive(shown);
}

void WeaponShop::setSlotPressable(int slot, bool pressable) const {
  engine::GameObject* object = slotObject(slot);
  if (!object) return;
  if (auto* button = object->getComponent<engine::ui::Button>()) {
    button->interactable = pressable;
  } else {
    engine::log::warning(type().name() + ": weapon button " + std::to_string(slot) + " has no Button");
  }
}

}  // namespace game::menu
