// A soldier's death reaching the level: an enemy's counts, an ally's does not, and the General's
// win comes even though his own object is gone by then.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigidbody.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/stub_brain.hpp"
#include "game/level/level_world.hpp"

namespace game::npc {
namespace {

using level::testing::LevelSetUp;
using level::testing::LevelWorld;

/// A soldier of `faction` with a two-body ragdoll.
framework::CharacterHealth& soldier(LevelWorld& w, const std::string& name, int faction) {
  engine::GameObject& root = w.objectNamed(name);
  root.addComponent<framework::testing::StubBrain>().faction = faction;
  auto& health = root.addComponent<framework::CharacterHealth>();
  health.hitPoints = 10.0f;
  for (int i = 0; i < 2; ++i) {
    auto& body = w.child(root, "Bone").addComponent<engine::physics::Rigidbody>();
    body.isKinematic = true;
    health.ragdollBodies.emplace_back(&body);
  }
  return health;
}

TEST(SoldierKillHooks, OnlyAnEnemysDeathCountsAsAnEnemyDown) {
  struct Case {
    int faction;
    int remaining;
  };
  for (const Case c : {Case{1, 5}, Case{2, 4}, Case{3, 4}}) {
    SCOPED_TRACE(c.faction);
    LevelSetUp setUp;
    setUp.enemies = 5;
    LevelWorld w(setUp);
    framework::CharacterHealth& health = soldier(w, "Soldier", c.faction);
    w.step(5);
    health.ApplyDamage(20.0f);
    EXPECT_EQ(w.manager->remainingEnemies(), c.remaining);
    EXPECT_EQ(w.storedInt("AchievementKill"), 5 - c.remaining);
  }
}

TEST(SoldierKillHooks, TheGeneralsDeathWinsAlthoughHisObjectIsDestroyed) {
  LevelSetUp setUp;
  setUp.enemies = 5;
  LevelWorld w(setUp);
  framework::CharacterHealth& health = soldier(w, "General", 2);
  w.step(5);
  engine::Ref<engine::GameObject> general(&health.gameObject());
  health.ApplyDamage(20.0f);
  w.engine.destroy(*general);
  w.step();
  EXPECT_FALSE(general);
  w.run(1.3f);
  EXPECT_EQ(w.storedInt("Unlock"), 0);
  w.run(0.2f);
  EXPECT_EQ(w.storedInt("Unlock"), 1);
}

}  // namespace
}  // namespace game::npc
