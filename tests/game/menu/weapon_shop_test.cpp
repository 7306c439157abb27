// The two weapon shops: the carousel and its ends, the lock state of priced weapons, purchases
// at and below the price, ownership shared between the shops, and the balance text. Every rule
// runs against both shops, each with its own slots.

#include "game/menu/weapon_shop.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/settings_store.hpp"

namespace game::menu {
namespace {

constexpr float kShopFrame = 1.0f / 60;
// The index k used throughout runs in this order: it picks the settings key here, the lock button,
// the price 1000 * (k + 1) and the letter in "AMSG". Reordering one of them without the others
// would pair a weapon with another's lock or price.
const char* const kWeaponKeys[] = {"BuyAK47", "BuyM16", "BuySniper", "BuyMiniGun"};

// What differs between the two shops, so that one test body can serve both. The tests rely on
// slots being ak47Slot + 4: the four priced weapons fill the end of the carousel, and the last
// slot is the MiniGun.
struct ShopKind {
  const char* name;
  bool survival;
  int slots;
  int ak47Slot;  // the M16, Sniper and MiniGun follow
  const char* balanceLabel;
};

void PrintTo(const ShopKind& kind, std::ostream* out) { *out << kind.name << " shop"; }

// Slots 0 to 2 are free here and 3 to 6 are priced; in the survival shop 0 and 1 are free and 2 to
// 5 are priced.
const ShopKind kCareer{"career", false, 7, 3, ""};
const ShopKind kSurvival{"survival", true, 6, 2, "Scores : "};

// A weapon panel holding one shop: its weapon buttons (priced ones start unpressable), four
// lock-and-buy buttons, the GO button and the balance text. The panel stays hidden until open().
struct Shop {
  Shop(engine::Engine& engine, const ShopKind& kind, int startSlot = 0) : kind(kind) {
    auto& scene = engine.createScene(kind.name, 0);
    panel = &scene.createObject(std::string(kind.name) + "Weapons");
    // Hidden before the component is added, so the shop's set-up waits for open() and finds the
    // buttons, prices and starting slot already filled in below.
    panel->setActive(false);
    // The two branches have different pointer types, so one is cast to the common base and the
    // other then converts to it.
    shop = kind.survival ? static_cast<WeaponShop*>(&panel->addComponent<WeaponMenuSurvivalScript>())
                         : &panel->addComponent<WeaponMenuScript>();
    for (int s = 0; s < kind.slots; ++s) {
      auto& weapon = scene.createObject("Weapon" + std::to_string(s), &panel->transform());
      // Free slots start pressable and priced ones do not, so a priced weapon that is pressable
      // later can only have been made so by the shop.
      weapon.addComponent<engine::ui::Button>().interactable = s < kind.ak47Slot;
      weapons.push_back(&weapon);
      shop->WeaponsButton.emplace_back(&weapon);
    }
    for (int k = 0; k < 4; ++k) {
      auto& lock = scene.createObject(std::string("Lock") + kWeaponKeys[k], &panel->transform());
      locks.push_back(&lock);
    }
    shop->LockandBuyBtnAK47 = locks[0];
    shop->LockandBuyBtnM16 = locks[1];
    shop->LockandBuyBtnSniper = locks[2];
    shop->LockandBuyBtnMiniGun = locks[3];
    // These four prices must agree with price(k), from which the purchase tests work out their
    // balances.
    shop->PriceForAK47 = 1000;
    shop->PriceForM16 = 2000;
    shop->PriceForSniper = 3000;
    shop->PriceForMiniGun = 4000;
    go = &scene.createObject("GO", &panel->transform());
    go->setActive(false);
    shop->GO_Btn = go;
    balance = &scene.createObject("Balance", &panel->transform()).addComponent<engine::ui::Text>();
    shop->HighScoreText = balance;
    // Set while the panel is still hidden, because the set-up in open() shows the weapon at this
    // index.
    shop->i = startSlot;
  }

  /// Shows the panel and runs a frame: the shop's set-up.
  void open(engine::Engine& engine) {
    panel->setActive(true);
    engine.step(kShopFrame);
  }
  int price(int k) const { return 1000 * (k + 1); }
  // The M16 has k = 1, which is slot 4 in the career shop and slot 3 in the survival shop.
  int slotOf(int k) const { return kind.ak47Slot + k; }
  // Gives the one visible weapon, -1 when none shows and -2 when several do. Comparing the result
  // with a slot therefore also proves that the other weapons are hidden.
  int shownSlot() const {
    int shown = -1;
    for (size_t s = 0; s < weapons.size(); ++s) {
      if (!weapons[s]->activeSelf()) continue;
      if (shown != -1) return -2;  // more than one
      shown = static_cast<int>(s);
    }
    return shown;
  }
  bool pressable(int slot) const {
    return weapons[static_cast<size_t>(slot)]->getComponent<engine::ui::Button>()->interactable;
  }
  /// Which lock-and-buy buttons show, e.g. "-A--" for the AK47's alone.
  std::string locksShown() const {
    // One character per lock in key order, a dash for a hidden one, so a single string comparison
    // checks all four locks at once.
    std::string out;
    for (size_t k = 0; k < 4; ++k) out += locks[k]->activeSelf() ? "AMSG"[k] : '-';
    return out;
  }
  // Moves forward only: a slot at or behind the current one leaves the carousel alone. The slot
  // must be below kind.slots, since Next stops at the last slot and the loop would never end.
  void goTo(int slot) {
    while (shop->i < slot) shop->Next();
  }

  ShopKind kind;
  // The pointers from here on do not own anything. The objects were created through the engine's
  // scene, so a Shop must not be used after its engine is gone.
  engine::GameObject* panel = nullptr;
  WeaponShop* shop = nullptr;
  std::vector<engine::GameObject*> weapons;
  std::vector<engine::GameObject*> locks;
  engine::GameObject* go = nullptr;
  engine::ui::Text* balance = nullptr;
};

// The expected locksShown() text when a single lock shows: lockOnly(1) gives "-M--". k must be 0
// to 3.
std::string lockOnly(int k) {
  std::string out = "----";
  out[static_cast<size_t>(k)] = "AMSG"[k];
  return out;
}

class WeaponShopTest : public ::testing::TestWithParam<ShopKind> {
 protected:
  // The label differs by shop: 1234 points read "1234" in the career shop and "Scores : 1234" in
  // the survival shop.
  std::string balanceText(int points) const { return GetParam().balanceLabel + std::to_string(points); }
  // GoogleTest builds a new fixture for each test and parameter, so settings written by one test
  // do not reach the next.
  engine::Engine engine;
};

// The shop's name becomes the test's suffix, which GoogleTest requires to be letters, digits and
// underscores without spaces.
INSTANTIATE_TEST_SUITE_P(BothShops, WeaponShopTest, ::testing::Values(kCareer, kSurvival),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Set-up ------------------------------------------------------------------------------

TEST_P(WeaponShopTest, SetUpShowsOnlyTheStartingSlotNoLockAndTheBalance) {
  engine.settings().setInt("HighScore", 1234);
  // One free start and one priced start, the M16, whose lock would show if the set-up refreshed
  // it.
  for (int start : {0, GetParam().ak47Slot + 1}) {
    SCOPED_TRACE("starting slot " + std::to_string(start));
    Shop s(engine, GetParam(), start);
    // Everything is switched on first, so the hidden locks and weapons checked below are the work
    // of the set-up and not left over from construction.
    for (engine::GameObject* lock : s.locks) lock->setActive(true);
    for (engine::GameObject* weapon : s.weapons) weapon->setActive(true);
    s.open(engine);
    EXPECT_EQ(s.shownSlot(), start);
    EXPECT_EQ(s.locksShown(), "----") << "the starting slot's lock shows only after a Next or Back";
    EXPECT_EQ(s.balance->text, balanceText(1234));
  }
}

TEST_P(WeaponShopTest, AFreshStoreShowsABalanceOfZero) {
  Shop s(engine, GetParam());
  s.open(engine);
  EXPECT_EQ(s.balance->text, balanceText(0));
}

// --- Carousel -----------------------------------------------------------------------------

TEST_P(WeaponShopTest, NextWalksThroughEverySlotShowingOneWeaponAtATimeAndStopsAtTheLast) {
  Shop s(engine, GetParam());
  s.open(engine);
  for (int slot = 1; slot < GetParam().slots; ++slot) {
    s.shop->Next();
    EXPECT_EQ(s.shop->i, slot);
    EXPECT_EQ(s.shownSlot(), slot);
  }
  const int last = GetParam().slots - 1;
  // GO is switched on by hand before the extra Next, so finding it hidden shows that a press at
  // the end of the carousel still does its work without moving.
  s.go->setActive(true);
  s.shop->Next();
  EXPECT_EQ(s.shop->i, last) << "the carousel moved past its last slot";
  EXPECT_EQ(s.shownSlot(), last);
  EXPECT_FALSE(s.go->activeSelf());
  EXPECT_EQ(s.locksShown(), lockOnly(3)) << "the last slot's lock state is refreshed (the minigun)";
  EXPECT_FALSE(s.pressable(last));
}

TEST_P(WeaponShopTest, BackWalksToSlotZeroAndStaysThereWithEveryLockHidden) {
  // Starts at the last slot, so Back has the whole carousel to cross.
  Shop s(engine, GetParam(), GetParam().slots - 1);
  s.open(engine);
  for (int slot = GetParam().slots - 2; slot >= 0; --slot) {
    s.shop->Back();
    EXPECT_EQ(s.shop->i, slot);
    EXPECT_EQ(s.shownSlot(), slot);
  }
  s.go->setActive(true);
  s.shop->Back();
  EXPECT_EQ(s.shop->i, 0);
  EXPECT_EQ(s.shownSlot(), 0);
  EXPECT_FALSE(s.go->activeSelf());
  EXPECT_EQ(s.locksShown(), "----");
}

TEST_P(WeaponShopTest, EachPricedSlotShowsItsOwnLockWhileNotOwned) {
  Shop s(engine, GetParam());
  s.open(engine);
  for (int slot = 0; slot < GetParam().slots; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    s.goTo(slot);
    // Negative on a free slot, otherwise the priced weapon's index. Career slot 4 gives 4 - 3 = 1,
    // so the M16's lock is expected and the weapon is not pressable.
    const int k = slot - GetParam().ak47Slot;
    EXPECT_EQ(s.locksShown(), k >= 0 ? lockOnly(k) : "----");
    EXPECT_EQ(s.pressable(slot), k < 0);
  }
}

TEST_P(WeaponShopTest, AnOwnedWeaponIsPressableWithoutALockWhateverValueItsKeyHolds) {
  for (const char* value : {"Bought", "yes", ""}) {
    SCOPED_TRACE(std::string("stored \"") + value + "\"");
    // A new engine for each value, so the key stored in the previous pass cannot make this one
    // succeed.
    engine::Engine local;
    // Ownership goes by the key being present, not by its text. A purchase writes "Bought", but a
    // reader must not compare against that.
    local.settings().setString("BuyM16", value);
    Shop s(local, GetParam());
    s.open(local);
    s.goTo(s.slotOf(1));
    EXPECT_TRUE(s.pressable(s.slotOf(1)));
    EXPECT_EQ(s.locksShown(), "----");
  }
}

TEST_P(WeaponShopTest, ACarouselWithTooFewButtonsSkipsTheMissingSlots) {
  Shop s(engine, GetParam());
  s.shop->WeaponsButton.resize(2);
  // The shop can no longer reach these weapons once its list is cut to two, so they are hidden by
  // hand; left visible, they would make shownSlot() return -2.
  for (size_t slot = 2; slot < s.weapons.size(); ++slot) s.weapons[slot]->setActive(false);
  s.open(engine);
  // More presses than slots, to pass the end as well: in the career shop 8 presses, of which 6
  // move and 2 stay at slot 6.
  for (int k = 0; k < GetParam().slots + 1; ++k) s.shop->Next();
  EXPECT_EQ(s.shop->i, GetParam().slots - 1);
  // Called while standing on a slot that has no button. The store is fresh, so the balance of 0 is
  // also below the MiniGun's 4000.
  s.shop->BuyWeapons();
  for (int k = 0; k < GetParam().slots + 1; ++k) s.shop->Back();
  EXPECT_EQ(s.shop->i, 0);
  EXPECT_EQ(s.shownSlot(), 0);
}

// --- Buying -------------------------------------------------------------------------------

TEST_P(WeaponShopTest, ABalanceOfExactlyThePriceBuysTheWeaponAndOnePointLessBuysNothing) {
  struct Case {
    int extra;  // balance - price
    bool bought;
  };
  for (int k = 0; k < 4; ++k) {
    for (const Case& c : {Case{0, true}, Case{-1, false}, Case{250, true}}) {
      SCOPED_TRACE(std::string(kWeaponKeys[k]) + " with " + std::to_string(c.extra) + " over the price");
      engine::Engine local;
      Shop s(local, GetParam());
      // For the M16 at 2000: extra 0 leaves 0, extra 250 starts at 2250 and leaves 250, and extra
      // -1 starts at 1999 and keeps all 1999.
      const int balance = s.price(k) + c.extra;
      local.settings().setInt("HighScore", balance);
      s.open(local);
      s.goTo(s.slotOf(k));
      s.shop->BuyWeapons();
      const int left = c.bought ? c.extra : balance;
      // The default of -1 tells a missing balance from a real 0, which is what an exact purchase
      // leaves.
      EXPECT_EQ(local.settings().getInt("HighScore", -1), left);
      EXPECT_EQ(s.balance->text, balanceText(left));
      EXPECT_EQ(local.settings().hasKey(kWeaponKeys[k]), c.bought);
      if (c.bought) {
        EXPECT_EQ(local.settings().getString(kWeaponKeys[k]), "Bought");
      }
      EXPECT_EQ(s.pressable(s.slotOf(k)), c.bought);
      EXPECT_EQ(s.locksShown(), c.bought ? "----" : lockOnly(k));
      // A purchase must write its own key and no other, or the player would get several weapons
      // for one price.
      for (int other = 0; other < 4; ++other) {
        if (other != k) {
          EXPECT_FALSE(local.settings().hasKey(kWeaponKeys[other]));
        }
      }
    }
  }
}

TEST_P(WeaponShopTest, OnAFreeSlotBuyingDoesNothing) {
  // Enough for any of the weapons, so a refusal here comes from the slot and not from the balance.
  engine.settings().setInt("HighScore", 99999);
  Shop s(engine, GetParam());
  s.open(engine);
  // Slot 1 is free in both shops, whose first priced slots are 3 and 2.
  s.goTo(1);
  s.shop->BuyWeapons();
  EXPECT_EQ(engine.settings().getInt("HighScore", -1), 99999);
  for (const char* key : kWeaponKeys) EXPECT_FALSE(engine.settings().hasKey(key));
}

// --- Both shops ---------------------------------------------------------------------------

TEST(WeaponShops, AWeaponBoughtInOneShopIsOwnedInTheOtherAndBothSpendOneBalance) {
  struct Case {
    const ShopKind* buyIn;
    const ShopKind* checkIn;
  };
  for (const Case& c : {Case{&kCareer, &kSurvival}, Case{&kSurvival, &kCareer}}) {
    SCOPED_TRACE(std::string("bought in the ") + c.buyIn->name + " shop");
    engine::Engine engine;
    // The sums to follow: 3500 less the AK47's 1000 leaves 2500 for the second shop, and the M16's
    // 2000 then leaves 500.
    engine.settings().setInt("HighScore", 3500);
    Shop first(engine, *c.buyIn);
    Shop second(engine, *c.checkIn);
    first.open(engine);
    first.goTo(first.slotOf(0));
    first.shop->BuyWeapons();

    // Opened after the first purchase, so its set-up reads the reduced balance and not the 3500
    // that stood when it was built.
    second.open(engine);
    EXPECT_EQ(second.balance->text, std::string(c.checkIn->balanceLabel) + "2500");
    second.goTo(second.slotOf(0));
    EXPECT_TRUE(second.pressable(second.slotOf(0)));
    EXPECT_EQ(second.locksShown(), "----");
    second.shop->Next();  // the M16: 2000 of the 2500 left
    second.shop->BuyWeapons();
    EXPECT_EQ(engine.settings().getInt("HighScore", -1), 500);
    // The first shop has been open all along and still stands on the AK47. Moving on to the M16
    // must look ownership up afresh to see what the other shop sold.
    first.shop->Next();
    EXPECT_TRUE(first.pressable(first.slotOf(1)));
  }
}

}  // namespace
}  // namespace game::menu
