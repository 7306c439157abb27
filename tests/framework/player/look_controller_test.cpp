// The player's look: smoothing of look input, the pitch limits, recoil and its return, and the
// angles written by the level set-up and the camera rig.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "player_world.hpp"

namespace framework {
namespace {

using testing::PlayerWorld;

/// Yaw of a rotation's forward axis, degrees in (-180, 180].
float yawOf(engine::Quat q) {
  // The angle is measured from +Z towards +X, so a view along +X gives 90.
  const engine::Vec3 f = engine::math::rotate(q, engine::math::kForward);
  return std::atan2(f.x, f.z) * engine::math::kRad2Deg;
}
// Degrees above the horizon, positive looking up. Rounding can leave f.y a hair beyond 1, where
// asin would return NaN, hence the clamp.
float pitchOf(engine::Quat q) {
  const engine::Vec3 f = engine::math::rotate(q, engine::math::kForward);
  return std::asin(std::clamp(f.y, -1.0f, 1.0f)) * engine::math::kRad2Deg;
}

TEST(LookController, EasesIntoALookMovementWithoutOvershootingIt) {
  PlayerWorld w;
  w.frames(2);
  w.input->addAxisDelta("Mouse X", 10.0f);  // 20 degrees at the default sensitivity
  w.frames(1);
  const float afterOne = w.look->horizontalAngle;
  EXPECT_GT(afterOne, 0.0f);
  EXPECT_LT(afterOne, 20.0f);
  // Holds the largest angle so far, so a turn back on any later frame fails, not just a wrong
  // final angle.
  float most = afterOne;
  for (int i = 0; i < 30; ++i) {
    w.frames(1);
    EXPECT_GE(w.look->horizontalAngle, most - 1e-5f) << "the view turned back";
    most = std::max(most, w.look->horizontalAngle);
  }
  EXPECT_LE(most, 20.0f + 1e-4f);
  EXPECT_NEAR(w.look->horizontalAngle, 20.0f, 0.01f);
  EXPECT_NEAR(yawOf(w.pivot->transform().rotation()), 20.0f, 0.01f);
}

TEST(LookController, TurnsAtOnceWithoutSmoothing) {
  PlayerWorld w;
  // With no smoothing the whole movement lands in a single frame: 5 units of input at 2 degrees
  // each make 10.
  w.look->smoothTime = 0.0f;
  w.frames(2);
  w.input->addAxisDelta("Mouse Y", 5.0f);
  w.frames(1);
  EXPECT_FLOAT_EQ(w.look->verticalAngle, 10.0f);
  EXPECT_NEAR(pitchOf(w.pivot->transform().rotation()), 10.0f, 0.01f);
}

struct ClampCase {
  const char* name;
  float first;   // look input, then
  float second;  // the input that turns back
  // Movement beyond a limit must be dropped, not stored. Input of 100 asks for 200 degrees and
  // stops at 85, so 20 degrees back settles at 65; a stored excess would leave 180 and hold the
  // view at 85. Within the limits the two inputs simply add up: 20 less 10 is 10.
  float settled;
};

TEST(LookController, KeepsThePitchWithinItsLimitsAndTurnsBackAtOnceFromThem) {
  const ClampCase cases[] = {
      {"far up, then 20 degrees down", 100.0f, -10.0f, 85.0f - 20.0f},
      {"far down, then 20 degrees up", -100.0f, 10.0f, -85.0f + 20.0f},
      {"within the limits", 10.0f, -5.0f, 10.0f},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWorld w;
    w.frames(2);
    w.input->addAxisDelta("Mouse Y", c.first);
    // Turn back while most of the first movement is still being eased in.
    for (int i = 0; i < 3; ++i) {
      w.frames(1);
      EXPECT_LE(w.look->verticalAngle, w.look->verticalMax);
      EXPECT_GE(w.look->verticalAngle, w.look->verticalMin);
    }
    w.input->addAxisDelta("Mouse Y", c.second);
    w.run(0.5f);
    EXPECT_NEAR(w.look->verticalAngle, c.settled, 0.01f);
  }
}

TEST(LookController, KicksTheViewUpWithRecoilAndReturnsItButNeverPastTheLimit) {
  PlayerWorld w;
  w.frames(2);
  w.look->kick(3.0f, 1.0f);
  w.frames(1);
  // The bounds sit below the kick of 3 up and 1 sideways, leaving room for some of it to have
  // returned within the frame.
  EXPECT_GT(pitchOf(w.pivot->transform().rotation()), 2.0f);
  EXPECT_GT(yawOf(w.pivot->transform().rotation()), 0.5f);
  w.run(1.0f);
  EXPECT_NEAR(w.look->verticalRecoil, 0.0f, 0.01f);
  EXPECT_NEAR(w.look->horizontalRecoil, 0.0f, 0.01f);
  EXPECT_NEAR(pitchOf(w.pivot->transform().rotation()), 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(w.look->verticalAngle, 0.0f) << "recoil must not move the aim for good";

  // With the aim already at the top, the kick has no room left: the limit applies to aim and
  // recoil together, so the pivot stays at verticalMax.
  w.look->verticalAngle = w.look->verticalMax;
  w.look->kick(10.0f);
  w.frames(1);
  EXPECT_NEAR(pitchOf(w.pivot->transform().rotation()), w.look->verticalMax, 0.01f);
}

TEST(LookController, KeepsAnAngleWrittenByTheLevelAndTheCameraRig) {
  PlayerWorld w;
  w.look->horizontalAngle = 135.0f;  // the level set-up's look angle
  w.frames(3);
  EXPECT_FLOAT_EQ(w.look->horizontalAngle, 135.0f);
  EXPECT_NEAR(yawOf(w.pivot->transform().rotation()), 135.0f, 0.01f);

  // The rig's hand-back to first person: off, angles written, on again. Look movement queued
  // before it is dropped.
  w.input->addAxisDelta("Mouse X", 30.0f);
  // Two frames leave part of the 60 degree movement still waiting to be eased in, which gives
  // resetMotion something to drop.
  w.frames(2);
  w.look->setEnabled(false);
  w.look->horizontalAngle = -40.0f;
  w.look->verticalAngle = 12.0f;
  // Comes after the angles are written and before the look is enabled, so no frame runs with the
  // old movement still pending. Any remainder would carry the view away from -40 during the half
  // second that follows.
  w.look->resetMotion();
  w.look->setEnabled(true);
  w.run(0.5f);
  EXPECT_FLOAT_EQ(w.look->horizontalAngle, -40.0f);
  EXPECT_FLOAT_EQ(w.look->verticalAngle, 12.0f);
}

TEST(LookController, FollowsInputButLeavesThePivotToTheCameraInThirdPerson) {
  PlayerWorld w;
  w.look->smoothTime = 0.0f;
  w.frames(2);
  w.look->thirdPerson = true;
  // A yaw of 77 matches neither the starting angle nor the 10 degrees the input adds, so a pivot
  // written by the look would show.
  const engine::Quat placed = engine::math::euler(0.0f, 77.0f, 0.0f);
  w.pivot->transform().setRotation(placed);
  w.input->addAxisDelta("Mouse X", 5.0f);
  w.frames(2);
  EXPECT_FLOAT_EQ(w.look->horizontalAngle, 10.0f);
  EXPECT_NEAR(yawOf(w.pivot->transform().rotation()), 77.0f, 1e-3f);
  EXPECT_GT(w.look->lastPlayerMoveTime, 0.0f);
}

TEST(LookController, IgnoresInputWhileTheInputIsShutOff) {
  PlayerWorld w;
  w.frames(2);
  // The shut-off covers the body as well as the view, so the held forward axis must not move the
  // player either.
  w.state->acceptInput = false;
  w.input->addAxisDelta("Mouse X", 10.0f);
  w.input->setAxis("Vertical", 1.0f);
  w.run(0.5f);
  EXPECT_FLOAT_EQ(w.look->horizontalAngle, 0.0f);
  EXPECT_NEAR(w.at().z, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace framework
