// The parts of the player's view around the motor: aiming down the sights and the weapon's bob,
// and the world's recentring on far-flung levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/origin_shifter.hpp"
#include "framework/player/sights_controller.hpp"
#include "player_world.hpp"

namespace framework {
namespace {

using testing::PlayerWorld;

struct SightsWorld : PlayerWorld {
  SightsWorld() {
    weapon = &scene.createObject("Weapon");
    weapon->transform().setParent(&pivot->transform(), false);
    weapon->transform().setLocalPosition(rest);
    sights = &player->addComponent<SightsController>();
    sights->weaponObject = weapon;
  }
  engine::Vec3 rest{0.2f, -0.2f, 0.4f};
  engine::GameObject* weapon = nullptr;
  SightsController* sights = nullptr;
};

TEST(SightsController, BlendsTheWeaponToTheSightsAndBackAtItsRate) {
  SightsWorld w;
  w.frames(2);
  w.input->setButton("Aim", true);
  w.run(0.1f);
  EXPECT_GT(w.sights->aimAmount, 0.3f);
  EXPECT_LT(w.sights->aimAmount, 0.9f);
  w.run(0.5f);
  EXPECT_FLOAT_EQ(w.sights->aimAmount, 1.0f);
  const engine::Vec3 aimed = w.weapon->transform().localPosition();
  EXPECT_NEAR(glm::length(aimed - (w.rest + w.sights->aimOffset)), 0.0f, 1e-5f);

  // The camera's landing drop lowers the weapon wherever it is held.
  w.sights->landingDrop = 0.05f;
  w.frames(1);
  EXPECT_NEAR(w.weapon->transform().localPosition().y, aimed.y - 0.05f, 1e-5f);
  w.sights->landingDrop = 0.0f;

  w.input->setButton("Aim", false);
  w.run(0.5f);
  EXPECT_FLOAT_EQ(w.sights->aimAmount, 0.0f);
  EXPECT_NEAR(glm::length(w.weapon->transform().localPosition() - w.rest), 0.0f, 1e-5f);
}

TEST(SightsController, AimingKeepsThePlayerFromSprintingAndSprintingLowersTheSights) {
  SightsWorld w;
  w.frames(2);
  w.input->setButton("Aim", true);
  w.run(0.5f);
  w.input->setButton("Sprint", true);
  w.input->setAxis("Vertical", 1.0f);
  w.run(0.5f);
  // Aim held wins over sprint in the motor: the player walks aimed rather than sprinting.
  EXPECT_FALSE(w.motor->sprinting);
  EXPECT_FLOAT_EQ(w.sights->aimAmount, 1.0f);
  w.input->setButton("Aim", false);
  w.run(0.5f);
  EXPECT_TRUE(w.motor->sprinting);
  EXPECT_FLOAT_EQ(w.sights->aimAmount, 0.0f);
}

TEST(SightsController, BobsTheWeaponOnlyWhileWalkingAndSettlesWhenThePlayerStops) {
  SightsWorld w;
  w.frames(2);
  w.input->setAxis("Vertical", 1.0f);
  float widest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    w.frames(1);
    widest = std::max(widest, std::abs(w.sights->sideOffset));
  }
  EXPECT_GT(widest, 0.5f * w.sights->bobSide);
  EXPECT_LE(widest, w.sights->bobSide + 1e-6f);
  w.input->setAxis("Vertical", 0.0f);
  w.run(1.0f);
  EXPECT_FLOAT_EQ(w.sights->sideOffset, 0.0f);
  EXPECT_FLOAT_EQ(w.sights->raiseOffset, 0.0f);
}

TEST(OriginShifter, MovesTheWholeSceneBackWhenThePlayerWandersFarAndKeepsEveryPlaceRelative) {
  PlayerWorld w;
  auto& shifter = w.player->addComponent<OriginShifter>();
  shifter.threshold = 5.0f;
  engine::GameObject& marker = w.scene.createObject("Marker");
  marker.transform().setPosition(engine::Vec3(7, 2, 1));
  w.look->horizontalAngle = 90.0f;
  w.frames(2);
  EXPECT_EQ(shifter.recentrings, 0);
  w.input->setAxis("Vertical", 1.0f);
  const engine::Vec3 markerFromPlayer = marker.transform().position() - w.at();
  float shiftedAt = -1.0f;
  for (int i = 0; i < 120 && shiftedAt < 0.0f; ++i) {
    w.frames(1);
    if (shifter.recentrings > 0) shiftedAt = w.engine.time().time();
  }
  ASSERT_GT(shiftedAt, 0.0f);
  EXPECT_FLOAT_EQ(shifter.lastRecentringTime, shiftedAt);
  EXPECT_NEAR(w.at().x, 0.0f, 1e-4f);
  EXPECT_NEAR(w.at().z, 0.0f, 1e-4f);
  EXPECT_GT(w.at().y, 0.5f) << "the height is kept";
  // The player walked on after the marker's offset was taken: compare along the walk's cross axes.
  const engine::Vec3 now = marker.transform().position() - w.at();
  EXPECT_NEAR(now.y, markerFromPlayer.y, 1e-3f);
  EXPECT_NEAR(now.z, markerFromPlayer.z, 1e-3f);
  // The floor moved with everything else: the player still stands on it.
  w.run(0.5f);
  EXPECT_TRUE(w.motor->grounded);
}

}  // namespace
}  // namespace framework
