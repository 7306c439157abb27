// The one damage path: the receiver nearest the object hit takes the record, whatever kind of
// receiver it is; the scene's ApplyDamage reaches every kind; and the record says whether the
// player dealt it.

#include <gtest/gtest.h>

#include <string>

#include "framework/combat/combat_world.hpp"

namespace framework::testing {
namespace {

// `dealDamage` looks at the hit object first and then climbs through its parents, stopping at the
// first receiver. The rows take receivers away from the bottom up, so each shows both who takes
// the hit and that those higher up get nothing.
TEST(DamagePath, TheFirstReceiverOnTheObjectOrItsNearestAncestorTakesTheHit) {
  // A chain root > middle > leaf; receivers are put on some of them, the leaf is hit.
  struct Case {
    const char* what;
    bool onRoot, onMiddle, onLeaf;
    const char* taker;  // nullptr: nothing takes it
  };
  const Case cases[] = {
      {"on the object hit", true, true, true, "Leaf"},
      {"on its parent", true, true, false, "Middle"},
      {"two levels up", true, false, false, "Root"},
      {"none at all", false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CombatWorld w;
    engine::GameObject& root = w.scene->createObject("Root");
    engine::GameObject& middle = w.scene->createObject("Middle", &root.transform());
    engine::GameObject& leaf = w.scene->createObject("Leaf", &middle.transform());
    // The first pair fixes the element type, and the braced ones after it convert to that type.
    for (auto [object, has] : {std::pair{&root, c.onRoot}, {&middle, c.onMiddle}, {&leaf, c.onLeaf}})
      if (has) object->addComponent<RecordingTarget>();
    Damage hit;
    hit.amount = 7.0f;
    // The result tells the caller whether anything took the damage; it is false when the climb
    // ends without a receiver.
    EXPECT_EQ(dealDamage(leaf, hit), c.taker != nullptr);
    for (engine::GameObject* object : {&root, &middle, &leaf}) {
      const auto* target = object->getComponent<RecordingTarget>();
      // `c.taker` is tested before the comparison because a string must not be compared with a
      // null pointer. An object without a target counts as zero records below.
      const size_t expected = c.taker && object->name() == c.taker ? 1u : 0u;
      EXPECT_EQ(target ? target->taken.size() : 0u, expected) << object->name();
    }
  }
}

// The lookup has two modes. By default it returns the zone itself, which a shot needs for the
// multiplier; with `true`, the blast's mode, it passes on to the character, so several colliders
// of one character lead to the same receiver.
TEST(DamagePath, ABlastReachesAZonesCharacterOnceAndPassesOverAZoneWithoutOne) {
  CombatWorld w;
  auto soldier = w.character(5.0f, 2);
  EXPECT_EQ(damageReceiver(soldier.head->gameObject()), soldier.head);
  EXPECT_EQ(damageReceiver(soldier.head->gameObject(), true), soldier.health);
  // A stray zone with no character above it stands for nothing; what is above it takes the blast.
  engine::GameObject& crate = w.scene->createObject("Crate");
  auto& crateTarget = crate.addComponent<RecordingTarget>();
  engine::GameObject& stray = w.scene->createObject("Stray", &crate.transform());
  // With no character above it, this zone has nobody to stand for, so the blast's lookup climbs
  // past it to the crate's target instead of ending with nothing.
  stray.addComponent<HitZone>();
  EXPECT_EQ(damageReceiver(stray, true), &crateTarget);
}

// Calls `ApplyDamage` by name on each kind in a fresh world. Such a call carries only an amount,
// so the rules for a hit without an attacker apply: no multiplier in a zone, and the player's own
// position as the source of the hurt.
TEST(DamagePath, TheScenesApplyDamageReachesEveryKindOfReceiverWithNoAttacker) {
  enum class Kind { Character, Zone, Prop, Explosive, Player };
  for (Kind kind : {Kind::Character, Kind::Zone, Kind::Prop, Kind::Explosive, Kind::Player}) {
    SCOPED_TRACE(static_cast<int>(kind));
    CombatWorld w;
    auto soldier = w.character(5.0f, 2, 50.0f);
    BreakableProp& prop = w.prop(8.0f);
    engine::GameObject& barrel = w.box("Barrel", 20.0f);
    auto& explosive = barrel.addComponent<ExplosiveProp>();
    // The tiny radius keeps the barrel's blast from reaching the other targets.
    explosive.blastRadius = 0.1f;
    w.step();
    engine::Component* target = nullptr;
    switch (kind) {
      case Kind::Character: target = soldier.health; break;
      case Kind::Zone: target = soldier.head; break;
      case Kind::Prop: target = &prop; break;
      case Kind::Explosive: target = &explosive; break;
      case Kind::Player: target = w.player; break;
    }
    // The call reports whether the component has a method of that name, so a kind that does not
    // expose it stops the test here.
    ASSERT_TRUE(target->call("ApplyDamage", 10.0f));
    switch (kind) {
      case Kind::Character:
      case Kind::Zone:  // forwarded with no multiplier: not the player's
        // 50 - 10 = 40 for both kinds; with the zone's multiplier of 2 it would be 30.
        EXPECT_FLOAT_EQ(soldier.health->hitPoints, 40.0f);
        break;
      case Kind::Prop: EXPECT_FLOAT_EQ(prop.hitPoints, 90.0f); break;
      // The hit sets the barrel off whatever the amount, so the test reads the trigger flag and
      // not hit points.
      case Kind::Explosive: EXPECT_TRUE(explosive.triggered); break;
      case Kind::Player:
        EXPECT_FLOAT_EQ(w.player->hitPoints, 90.0f);
        ASSERT_EQ(w.rules->hurts.size(), 1u);
        EXPECT_EQ(w.rules->hurts[0].from, w.player->transform().position());
        break;
    }
  }
}

// Only `attacker` is filled in, so the answer rests on what that object is. The player's own gun
// hangs under the player, while the loose one has no parent and still counts as the player's. A
// soldier, a barrel or no attacker at all does not.
TEST(DamageRecord, OnlyThePlayerOrAGunNoPlayerHoldsDealsThePlayersDamage) {
  struct Case {
    const char* attacker;
    bool fromPlayer;
  };
  const Case cases[] = {{"player", true}, {"loose gun", true}, {"soldier", false}, {"barrel", false}, {"none", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attacker);
    CombatWorld w;
    w.addGun();
    engine::GameObject& looseGun = w.scene->createObject("LooseGun");
    looseGun.addComponent<Firearm>();
    engine::GameObject& soldier = w.scene->createObject("Soldier");
    soldier.addComponent<CharacterHealth>();
    engine::GameObject& barrel = w.box("Barrel", 3.0f);
    barrel.addComponent<ExplosiveProp>();
    Damage d;
    // Held as a string so that the comparisons below match text and not pointers.
    const std::string who = c.attacker;
    if (who == "player") d.attacker = w.playerObject;
    if (who == "loose gun") d.attacker = &looseGun;
    if (who == "soldier") d.attacker = &soldier;
    if (who == "barrel") d.attacker = &barrel;
    EXPECT_EQ(d.fromPlayer(), c.fromPlayer);
  }
}

// The record can outlive its attacker, as when the attacker is destroyed while a hit is still on
// its way. The attacker reference then reads as empty, so the position falls back from (3, 0, 3)
// to the hit point (0, 1, 0).
TEST(DamageRecord, AnAttackerGoneBeforeItsDamageLandsLeavesTheHitPointAsItsPlace) {
  CombatWorld w;
  engine::GameObject& soldier = w.scene->createObject("Soldier");
  soldier.transform().setPosition({3.0f, 0.0f, 3.0f});
  Damage d;
  d.attacker = &soldier;
  d.hitPoint = {0.0f, 1.0f, 0.0f};
  EXPECT_EQ(d.attackerPosition(), (engine::Vec3{3.0f, 0.0f, 3.0f}));
  // Destroys the soldier at once, without waiting for a step, so the next two lines already see it
  // gone.
  w.engine.destroyImmediate(soldier);
  EXPECT_FALSE(d.fromPlayer());
  EXPECT_EQ(d.attackerPosition(), (engine::Vec3{0.0f, 1.0f, 0.0f}));
}

}  // namespace
}  // namespace framework::testing
