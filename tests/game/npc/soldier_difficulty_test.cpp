// The stored difficulty reaches a soldier when he is activated: his reaction time, his gun's
// spread and damage, scaled from what he was made with, never twice.

#include "game/npc/soldier_difficulty.hpp"

#include <gtest/gtest.h>

#include "engine/core/settings_store.hpp"
#include "framework/npc/npc_gun.hpp"
#include "game/npc/ai.hpp"
#include "npc_world.hpp"

namespace game::npc {
namespace {

TEST(SoldierDifficulty, ScalesReactionSpreadAndDamageFromWhatTheSoldierWasMadeWith) {
  struct Case {
    int difficulty;  // -1: none stored
    float reaction, spread, damage;
  };
  const Case cases[] = {{-1, 1.0f, 1.0f, 1.0f}, {0, 1.6f, 1.75f, 0.6f}, {1, 1.0f, 1.0f, 1.0f}, {2, 0.7f, 0.6f, 1.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    testing::NpcWorld world;
    if (c.difficulty >= 0) world.engine.settings().setInt("difficulty", c.difficulty);
    AI& soldier = world.soldier({0.0f, 0.0f, 0.0f}, [](AI& ai) {
      ai.delayShootTime = 0.5f;
      ai.randShotDelay = 1.0f;
      auto* gun = ai.gameObject().getComponent<framework::NpcGun>();
      gun->spreadDegrees = 4.0f;
      gun->damage = 10.0f;
    });
    auto* gun = soldier.gameObject().getComponent<framework::NpcGun>();
    EXPECT_FLOAT_EQ(soldier.delayShootTime, 0.5f * c.reaction);
    EXPECT_FLOAT_EQ(soldier.randShotDelay, 1.0f * c.reaction);
    EXPECT_FLOAT_EQ(gun->spreadDegrees, 4.0f * c.spread);
    EXPECT_FLOAT_EQ(gun->damage, 10.0f * c.damage);

    // Activated again (a spawn pool, a level root switched off and on): the same values.
    soldier.gameObject().setActive(false);
    soldier.gameObject().setActive(true);
    EXPECT_FLOAT_EQ(soldier.delayShootTime, 0.5f * c.reaction);
    EXPECT_FLOAT_EQ(gun->damage, 10.0f * c.damage);
  }
}

}  // namespace
}  // namespace game::npc
