// The player's death stops him: the movement input is cleared and stays clear, sprint ends, and
// the motor comes to rest even with the movement keys still held.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/player/shooter_player.hpp"
#include "player_world.hpp"

namespace framework::testing {
namespace {

TEST(PlayerDeath, ADeadPlayerStopsMovingAndSprintingWithTheKeysStillHeld) {
  PlayerWorld w;
  auto& player = w.player->addComponent<ShooterPlayer>();
  w.frames(2);
  w.input->setButton("Sprint", true);
  w.input->setAxis("Vertical", 1.0f);
  w.run(0.5f);
  ASSERT_TRUE(w.motor->sprinting);
  ASSERT_TRUE(w.motor->moving);

  player.ApplyDamage(player.hitPoints + 1.0f);
  ASSERT_TRUE(player.dead);
  EXPECT_FALSE(w.motor->sprinting);
  EXPECT_FLOAT_EQ(w.state->moveY, 0.0f);
  EXPECT_FALSE(w.state->sprintHeld);

  w.run(1.0f);  // time to come to rest
  const engine::Vec3 from = w.at();
  w.run(1.0f);
  const engine::Vec3 travelled = w.at() - from;
  EXPECT_NEAR(std::hypot(travelled.x, travelled.z), 0.0f, 1e-3f);
  EXPECT_FALSE(w.motor->moving);
  EXPECT_FALSE(w.motor->sprinting);
  EXPECT_FLOAT_EQ(w.state->moveY, 0.0f);
}

}  // namespace
}  // namespace framework::testing
