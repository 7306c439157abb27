// The player's body on a fixture level: stance heights and the room they need, ground speeds,
// jumps and falls, leaning around walls, and sliding along a wall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "player_world.hpp"

namespace framework {
namespace {

using testing::kGap;
using testing::PlayerWorld;
using Stance = PlayerMotor::Stance;

struct StanceCase {
  const char* name;
  std::vector<std::string> presses;
  Stance stance;
  float capsuleHeight;
  float eyeAboveFeet;
};

TEST(PlayerMotor, TakesEachStancesCapsuleAndEyeHeightWithTheFeetStayingOnTheFloor) {
  const StanceCase cases[] = {
      {"standing", {}, Stance::Standing, 1.8f, 1.6f},
      {"crouched", {"Crouch"}, Stance::Crouched, 1.2f, 1.0f},
      {"prone", {"Prone"}, Stance::Prone, 0.8f, 0.4f},
      {"crouched, then prone", {"Crouch", "Prone"}, Stance::Prone, 0.8f, 0.4f},
      {"crouched and up again", {"Crouch", "Crouch"}, Stance::Standing, 1.8f, 1.6f},
      {"prone, then jump stands up", {"Prone", "Jump"}, Stance::Standing, 1.8f, 1.6f},
  };
  for (const StanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    w.frames(2);
    for (const std::string& press : c.presses) w.tap(press);
    w.run(1.0f);
    EXPECT_EQ(w.motor->stance, c.stance);
    EXPECT_EQ(w.motor->crouched, c.stance == Stance::Crouched);
    EXPECT_EQ(w.motor->prone, c.stance == Stance::Prone);
    EXPECT_NEAR(w.capsule->worldHeight(), c.capsuleHeight, 1e-4f);
    EXPECT_NEAR(w.feet(), 0.0f, kGap);
    EXPECT_TRUE(w.motor->grounded);
    // The camera reads the eye offset from the player's origin; the motor's own smoothed eye
    // height has settled on it.
    EXPECT_NEAR(w.at().y + w.motor->eyeHeightTarget, c.eyeAboveFeet, kGap);
    EXPECT_NEAR(w.motor->eyeHeight, w.motor->eyeHeightTarget, 1e-3f);
  }
}

TEST(PlayerMotor, SmoothsTheEyeHeightToANewStanceWithoutOvershooting) {
  PlayerWorld w;
  w.frames(2);
  const float standing = w.motor->eyeHeight;
  w.tap("Crouch");
  const float target = w.motor->eyeHeightTarget;
  ASSERT_LT(target, standing);
  EXPECT_GT(w.motor->eyeHeight, target + 0.1f) << "the eye must not drop at once";
  float lowest = w.motor->eyeHeight;
  for (int i = 0; i < 60; ++i) {
    w.frames(1);
    lowest = std::min(lowest, w.motor->eyeHeight);
  }
  EXPECT_GE(lowest, target - 1e-4f);
  EXPECT_NEAR(w.motor->eyeHeight, target, 1e-3f);
}

TEST(PlayerMotor, StaysCrouchedUnderALowCeilingUntilThereIsRoomToStand) {
  PlayerWorld w;
  w.frames(2);
  w.tap("Crouch");
  ASSERT_EQ(w.motor->stance, Stance::Crouched);
  // A slab whose underside is at 1.4: room for the crouched capsule (1.2), not the standing one.
  auto& ceiling = w.box("Ceiling", engine::Vec3(0, 1.9f, 0), engine::Vec3(4, 1, 4));
  w.tap("Crouch");
  EXPECT_EQ(w.motor->stance, Stance::Crouched);
  w.tap("Jump");
  EXPECT_EQ(w.motor->stance, Stance::Crouched);
  EXPECT_NEAR(w.capsule->worldHeight(), 1.2f, 1e-4f);

  ceiling.gameObject().setActive(false);
  w.tap("Crouch");
  EXPECT_EQ(w.motor->stance, Stance::Standing);
}

struct SpeedCase {
  const char* name;
  float horizontal;
  float vertical;
  std::vector<std::string> held;
  std::vector<std::string> tapped;
  float speed;
  bool sprinting;
};

TEST(PlayerMotor, MovesAtTheSpeedOfItsStanceAndGait) {
  const PlayerMotor defaults;
  const SpeedCase cases[] = {
      {"running forward", 0, 1, {}, {}, defaults.runSpeed, false},
      {"running backward", 0, -1, {}, {}, defaults.runSpeed, false},
      {"sprinting forward", 0, 1, {"Sprint"}, {}, defaults.sprintSpeed, true},
      // Sprint is a forward gait: sideways or backward it is an ordinary run.
      {"sprint held while strafing", 1, 0, {"Sprint"}, {}, defaults.runSpeed, false},
      {"sprint held while backing off", 0, -1, {"Sprint"}, {}, defaults.runSpeed, false},
      {"sprint held while aiming", 0, 1, {"Sprint", "Aim"}, {}, defaults.walkSpeed, false},
      {"walking while aiming", 0, 1, {"Aim"}, {}, defaults.walkSpeed, false},
      {"crouched", 0, 1, {}, {"Crouch"}, defaults.crouchSpeed, false},
      {"crouched with sprint held", 0, 1, {"Sprint"}, {"Crouch"}, defaults.crouchSpeed, false},
      {"prone", 0, 1, {}, {"Prone"}, defaults.proneSpeed, false},
      // Both keys at once are no faster than one.
      {"diagonal", 1, 1, {}, {}, defaults.runSpeed, false},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    w.frames(2);
    for (const std::string& t : c.tapped) w.tap(t);
    for (const std::string& h : c.held) w.input->setButton(h, true);
    w.input->setAxis("Horizontal", c.horizontal);
    w.input->setAxis("Vertical", c.vertical);
    w.run(0.5f);  // up to speed
    const engine::Vec3 from = w.at();
    w.run(1.0f);
    const engine::Vec3 travelled = w.at() - from;
    EXPECT_NEAR(std::hypot(travelled.x, travelled.z), c.speed, c.speed * 0.02f);
    EXPECT_NEAR(travelled.y, 0.0f, 1e-3f);
    EXPECT_EQ(w.motor->sprinting, c.sprinting);
    EXPECT_TRUE(w.motor->moving);
    EXPECT_FLOAT_EQ(w.motor->sidewaysInput, c.horizontal / (c.horizontal != 0 && c.vertical != 0 ? std::sqrt(2.0f) : 1.0f));
  }
}

TEST(PlayerMotor, WalksWhereTheLookFaces) {
  PlayerWorld w;
  w.look->horizontalAngle = 90.0f;  // facing +X
  w.frames(2);
  w.input->setAxis("Vertical", 1.0f);
  w.run(1.0f);
  EXPECT_GT(w.at().x, 3.0f);
  EXPECT_NEAR(w.at().z, 0.0f, 1e-3f);
  w.input->setAxis("Vertical", 0.0f);
  w.run(0.5f);
  EXPECT_FALSE(w.motor->moving);
  EXPECT_NEAR(glm::length(w.motor->velocity * engine::Vec3(1, 0, 1)), 0.0f, 1e-4f);
}

TEST(PlayerMotor, JumpsToItsJumpHeightAndLandsWithoutCountingAFall) {
  PlayerWorld w;
  w.frames(2);
  const float ground = w.at().y;
  w.input->setButton("Jump", true);
  w.frames(2);
  w.input->setButton("Jump", false);
  EXPECT_TRUE(w.motor->jumping);
  EXPECT_FALSE(w.motor->grounded);
  float apex = ground;
  float fallen = 0.0f;
  for (int i = 0; i < 120 && !w.motor->grounded; ++i) {
    w.frames(1);
    apex = std::max(apex, w.at().y);
    fallen = std::max(fallen, w.motor->fallingDistance);
  }
  ASSERT_TRUE(w.motor->grounded);
  EXPECT_NEAR(apex - ground, w.motor->jumpHeight, 0.05f);
  // The fall counts from the apex, so a jump on flat ground falls its own height.
  EXPECT_NEAR(fallen, w.motor->jumpHeight, 0.1f);
  EXPECT_FALSE(w.motor->jumping);
  EXPECT_FLOAT_EQ(w.motor->fallingDistance, 0.0f);
  EXPECT_NEAR(w.at().y, ground, kGap);
}

TEST(PlayerMotor, MeasuresAFallFromALedgeAndKeepsItAtTheTouchdown) {
  PlayerWorld w;
  // A platform 3 high under the player, ending at z = 2.
  w.box("Platform", engine::Vec3(0, 1.5f, 0), engine::Vec3(4, 3, 4));
  w.player->transform().setPosition(engine::Vec3(0, 3.91f, 0));
  w.frames(2);
  ASSERT_TRUE(w.motor->grounded);
  w.input->setAxis("Vertical", 1.0f);
  float leftAt = -1.0f;
  float leftFrom = 0.0f;
  float fallen = 0.0f;
  float lastY = w.at().y;
  for (int i = 0; i < 240; ++i) {
    w.frames(1);
    if (!w.motor->grounded && leftAt < 0.0f) {
      leftAt = w.engine.time().time();
      leftFrom = lastY;  // where it last stood
    }
    lastY = w.at().y;
    if (leftAt >= 0.0f && w.motor->grounded) break;
    fallen = std::max(fallen, w.motor->fallingDistance);
  }
  ASSERT_GE(leftAt, 0.0f) << "never left the platform";
  ASSERT_TRUE(w.motor->grounded);
  EXPECT_NEAR(w.motor->dropTime, leftAt, 1e-4f);
  EXPECT_FALSE(w.motor->jumping);
  // The rounded foot rolls a little way down the edge before it leaves it.
  EXPECT_NEAR(w.motor->lastFallDistance, leftFrom - w.at().y, 1e-3f);
  EXPECT_GT(w.motor->lastFallDistance, 2.6f);
  EXPECT_LT(w.motor->lastFallDistance, 3.0f + kGap);
  // Seen in the air it grows to the full fall, less the last frame's travel (about 0.2).
  EXPECT_GT(fallen, w.motor->lastFallDistance - 0.25f);
  EXPECT_LE(fallen, w.motor->lastFallDistance);
  EXPECT_FLOAT_EQ(w.motor->fallingDistance, 0.0f);
}

TEST(PlayerMotor, SlidesAlongAWallItWalksInto) {
  PlayerWorld w;
  // A wall whose face is at x = 1, walked into at 45 degrees.
  w.box("Wall", engine::Vec3(1.5f, 1.5f, 0), engine::Vec3(1, 3, 40));
  w.look->horizontalAngle = 45.0f;
  w.frames(2);
  w.input->setAxis("Vertical", 1.0f);
  w.run(1.0f);
  const engine::Vec3 from = w.at();
  w.run(1.0f);
  EXPECT_LE(w.at().x, 1.0f - w.capsule->radius + 1e-3f);
  EXPECT_NEAR(w.at().x, 1.0f - w.capsule->radius, kGap);
  // Along the wall it keeps the part of its speed that does not point into the wall.
  EXPECT_NEAR(w.at().z - from.z, w.motor->runSpeed * std::sqrt(0.5f), 0.2f);
  EXPECT_NEAR(w.motor->velocity.x, 0.0f, 0.05f);
}

struct LeanCase {
  const char* name;
  const char* button;
  float wallX;  // face of a wall beside the player; 0 for none
  float leanAmount;
};

TEST(PlayerMotor, LeansAsFarAsTheWallBesideTheHeadAllows) {
  const LeanCase cases[] = {
      {"right in the open", "LeanRight", 0.0f, 1.0f},
      {"left in the open", "LeanLeft", 0.0f, -1.0f},
      // The head sphere (radius 0.2) can travel 0.25 of the 0.5 lean before it touches.
      {"right against a wall", "LeanRight", 0.45f, 0.5f},
      {"left with a wall on the right", "LeanLeft", 0.45f, -1.0f},
  };
  for (const LeanCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    engine::GameObject& leanObject = w.scene.createObject("Lean");
    leanObject.transform().setParent(&w.player->transform(), false);
    w.motor->leanObject = &leanObject;
    if (c.wallX != 0.0f) w.box("Wall", engine::Vec3(c.wallX + 0.5f, 1.5f, 0), engine::Vec3(1, 3, 10));
    w.frames(2);
    w.input->setButton(c.button, true);
    w.run(1.0f);
    EXPECT_NEAR(w.motor->leanAmount, c.leanAmount, 0.03f);
    EXPECT_NEAR(w.motor->leanOffset, c.leanAmount * w.motor->leanDistance, 0.015f);
    EXPECT_NEAR(leanObject.transform().localPosition().x, w.motor->leanOffset, 1e-5f);
    w.input->setButton(c.button, false);
    w.run(1.0f);
    EXPECT_FLOAT_EQ(w.motor->leanAmount, 0.0f);
    EXPECT_FLOAT_EQ(leanObject.transform().localPosition().x, 0.0f);
  }
}

TEST(PlayerMotor, TheLeanHeadColliderNeverBlocksThePlayersOwnCapsule) {
  PlayerWorld w;
  // Held still in the capsule's way (under a lean object that is not the player's): only the
  // ignore keeps it out.
  engine::GameObject& lean = w.scene.createObject("Lean");
  engine::GameObject& head = w.scene.createObject("Head", &lean.transform());
  head.transform().setPosition(engine::Vec3(0, 1.5f, 0.5f));
  auto& sphere = head.addComponent<engine::physics::SphereCollider>();
  sphere.radius = 0.2f;
  w.motor->leanObject = &lean;
  w.motor->leanCollider = &sphere;
  w.frames(2);
  w.input->setAxis("Vertical", 1.0f);
  w.run(0.5f);
  EXPECT_GT(w.at().z, 1.0f);
}

TEST(PlayerMotor, PlacesAHeadColliderOnTheBodyAtTheEyeHeightAndTheLean) {
  PlayerWorld w;
  engine::GameObject& head = w.scene.createObject("Head", &w.player->transform());
  auto& sphere = head.addComponent<engine::physics::SphereCollider>();
  sphere.radius = 0.2f;
  w.motor->leanCollider = &sphere;
  w.run(0.5f);
  const float standing = w.motor->standingEyeHeight - 0.5f * w.motor->standingHeight;
  EXPECT_NEAR(head.transform().localPosition().y, standing, 1e-3f);

  w.tap("Crouch");
  w.input->setButton("LeanRight", true);
  w.run(1.0f);
  const float crouched = w.motor->crouchedEyeHeight - 0.5f * w.motor->standingHeight;
  EXPECT_NEAR(head.transform().localPosition().y, crouched, 1e-3f);
  EXPECT_NEAR(head.transform().localPosition().x, w.motor->leanDistance, 1e-3f);
}

}  // namespace
}  // namespace framework
