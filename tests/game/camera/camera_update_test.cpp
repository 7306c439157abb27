// The camera rig frame by frame: the view toggle and its taps, holds and switch back, the follow
// point, the roll of the first-person view, the landing dip, and the third-person distance
// (entry, clearance against scenery, zoom) and pitch limits.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "tests/game/camera/camera_world.hpp"

namespace game::camera {
namespace {

using testing::CameraWorld;
using testing::kFrame;

TEST(CameraToggle, APressEntersThirdPersonOnThePressFrameAndItsReleaseDoesNothingMore) {
  CameraWorld w;
  w.frames(5);
  w.input->setButton("CameraToggle", true);
  w.frames(1);
  EXPECT_TRUE(w.rig->thirdPersonActive);
  EXPECT_TRUE(w.rig->tpState) << "the entry runs on the press frame";
  EXPECT_TRUE(w.look->thirdPerson);
  EXPECT_FALSE(w.sway->enabled());

  // The press began in first person, so this release, one frame later and well inside the tap
  // window, must not count as the tap that starts the switch back.
  w.input->setButton("CameraToggle", false);
  w.frames(1);
  EXPECT_TRUE(w.rig->thirdPersonActive);
  EXPECT_FALSE(w.rig->tpSwitching);
}

TEST(CameraToggle, ATapInThirdPersonStartsTheSwitchBack) {
  CameraWorld w;
  w.settleInThirdPerson();
  w.toggle(3);  // released 3 frame steps after the press: well inside the 30-step window
  EXPECT_TRUE(w.rig->tpSwitching);
  EXPECT_TRUE(w.rig->thirdPersonActive) << "the switch back is animated";
}

TEST(CameraToggle, AHoldOrbitsWhileHeldAndItsReleaseInsideTheTapWindowAlsoSwitchesBack) {
  CameraWorld w;
  constexpr float kStep = 1.0f / 30.0f;  // the tap window is 30 steps: one second
  // This first press and release only enter third person. The 90 steps that follow let the camera
  // settle, so that the next press is judged as one made in third person.
  w.toggle(1, kStep);
  w.run(3.0f, kStep);
  w.input->setButton("CameraToggle", true);
  // At this step 0.1 s is 3 steps and the 0.2 s below is 6 more. The button is therefore held for
  // 0.3 s when orbiting is checked: past the 0.2 s threshold, yet only 9 of the 30 steps of the
  // tap window.
  w.run(0.1f, kStep);
  EXPECT_FALSE(w.rig->rotating) << "not yet held for 0.2 s";
  w.run(0.2f, kStep);
  EXPECT_TRUE(w.rig->rotating);
  EXPECT_TRUE(w.look->idleOrbit);
  EXPECT_FALSE(w.rig->tpSwitching);

  w.input->setButton("CameraToggle", false);
  w.frames(1, kStep);
  EXPECT_FALSE(w.rig->rotating);
  EXPECT_TRUE(w.rig->tpSwitching);
}

TEST(CameraToggle, AHoldLongerThanTheTapWindowOnlyOrbits) {
  CameraWorld w;
  w.settleInThirdPerson();
  w.toggle(60);  // a second at 60 frames per second: past the 0.5 s window
  EXPECT_FALSE(w.rig->tpSwitching);
  EXPECT_TRUE(w.rig->thirdPersonActive);
}

TEST(CameraToggle, HoldingWhileAimingNeverOrbits) {
  CameraWorld w;
  w.settleInThirdPerson();
  w.input->setButton("Aim", true);
  w.input->setButton("CameraToggle", true);
  // Half a second is well past the 0.2 s after which a hold would orbit, so the aim button is all
  // that can keep the rig from rotating here.
  w.run(0.5f);
  EXPECT_FALSE(w.rig->rotating);
}

TEST(CameraToggle, TapsInThirdPersonChangeNothingWhenFirstPersonIsNotAllowed) {
  CameraWorld w;
  w.rig->allowFirstPerson = false;
  w.settleInThirdPerson();
  // Three separate taps, with half a second between them, also catch a rig that flips its state on
  // one tap and flips it back on the next.
  for (int i = 0; i < 3; ++i) {
    w.toggle(2);
    w.run(0.5f);
  }
  EXPECT_TRUE(w.rig->thirdPersonActive);
  EXPECT_FALSE(w.rig->tpSwitching);
}

TEST(CameraToggle, IsIgnoredWhenThirdPersonIsNotAllowedButASceneStartingInItStillRunsIt) {
  CameraWorld ignored;
  ignored.rig->allowThirdPerson = false;
  ignored.frames(2);
  // The two frames before this let the rig start up in first person, so the press is refused by
  // the setting and not lost during start-up.
  ignored.toggle();
  EXPECT_FALSE(ignored.rig->thirdPersonActive);

  CameraWorld startsThird;
  startsThird.rig->allowThirdPerson = false;
  // Setting the flag before the first frame stands for a scene that starts in third person.
  // tpState shows that the entry runs from the flag alone, with no press and although the toggle
  // is refused.
  startsThird.rig->thirdPersonActive = true;
  startsThird.frames(2);
  EXPECT_TRUE(startsThird.rig->tpState);
  EXPECT_TRUE(startsThird.look->thirdPerson);
}

TEST(AimingSuspension, AWeaponThatAimsThroughItsSightsTakesTheViewToTheEyesUntilAimingEnds) {
  // Also with the toggle switched off: the suspension does not depend on it.
  for (const bool toggleAllowed : {true, false}) {
    CameraWorld w;
    w.rig->allowThirdPerson = toggleAllowed;
    // The flag is set directly because no press could enter third person in the pass where the
    // toggle is switched off.
    w.rig->thirdPersonActive = true;
    w.gun->firstPersonAiming = true;
    w.gun->readyTime = 0.5f;
    w.run(1.0f);
    w.inventory->switchTime = w.now();  // just drawn: not ready for 0.5 s
    w.input->setButton("Aim", true);
    w.run(0.25f);
    EXPECT_TRUE(w.rig->thirdPersonActive) << "toggle allowed " << toggleAllowed;
    // Now 0.75 s have passed since the weapon was drawn, more than its ready time of 0.5 s, so the
    // view may move to the eyes. At 0.25 s it had to stay behind the player.
    w.run(0.5f);
    EXPECT_FALSE(w.rig->thirdPersonActive);
    // tpScopeState remembers that aiming took the view out of third person. Without it the rig
    // could not tell this first-person view from one the player chose, and would not know to
    // return when the button is let go.
    EXPECT_TRUE(w.rig->tpScopeState);
    EXPECT_FALSE(w.look->thirdPerson);
    w.input->setButton("Aim", false);
    w.frames(2);
    EXPECT_TRUE(w.rig->thirdPersonActive);
    EXPECT_FALSE(w.rig->tpScopeState);
    EXPECT_TRUE(w.look->thirdPerson);
  }
}

TEST(CameraRig, RunsWithAnEmptyHandBetweenWeapons) {
  CameraWorld w;
  // The list is emptied before the first frame, so the rig has no firearm to find from the start
  // and must cope with a null one while aiming.
  w.inventory->weapons.clear();
  w.settleInThirdPerson();
  w.input->setButton("Aim", true);
  w.run(0.5f);
  EXPECT_FLOAT_EQ(w.rig->zoomDistance, 1.45f) << "no weapon to wait for";
  EXPECT_EQ(w.rig->CurrentFirearmComponent.get(), nullptr);
}

TEST(CameraSwitchBack, EndsBelowTheSwitchDistanceAndFirstPersonStartsFromTheThirdPersonAngles) {
  CameraWorld w;
  w.settleInThirdPerson();
  // The angles are written straight into the look controller. The three frames of the tap must
  // carry them into the rig, whose own angles are compared with them once the switch back ends.
  w.look->horizontalAngle = 30.0f;
  w.look->verticalAngle = 12.0f;
  w.toggle(2);
  ASSERT_TRUE(w.rig->tpSwitching);

  // Every frame of the switch back leaves the distance at 0.85 or more: the frame that would go
  // below it completes the switch and zeroes the distances.
  int frames = 0;
  // The limit of 300 frames, 5 s, turns a switch back that doesn't finish into a failed assertion
  // instead of an endless loop. The distance is checked before the step, so the frame that
  // completes the switch and zeroes it is not held to 0.85.
  while (w.rig->thirdPersonActive && frames < 300) {
    EXPECT_GE(w.rig->smoothedDistance, 0.85f) << "frame " << frames;
    w.frames(1);
    ++frames;
  }
  ASSERT_FALSE(w.rig->thirdPersonActive) << "the switch back never completed";
  EXPECT_FALSE(w.rig->tpSwitching);
  EXPECT_EQ(w.rig->smoothedDistance, 0.0f);
  EXPECT_EQ(w.rig->zoomDistance, 0.0f);
  EXPECT_EQ(w.rig->currentDistance, 0.0f);
  // Copied before the exit frame, so that the look angles are compared with the ones third person
  // ended on, whatever the exit does to the rig's own.
  const float horizontal = w.rig->horizontal;
  const float vertical = w.rig->vertical;
  EXPECT_NEAR(horizontal, 30.0f, 1e-3f);
  EXPECT_NEAR(vertical, 12.0f, 1e-3f);

  w.frames(1);  // the first first-person frame runs the exit
  EXPECT_FALSE(w.rig->tpState);
  EXPECT_FALSE(w.look->thirdPerson);
  EXPECT_TRUE(w.sway->enabled());
  EXPECT_NEAR(w.look->horizontalAngle, horizontal, 1e-3f);
  EXPECT_NEAR(w.look->verticalAngle, vertical, 1e-3f);
  // The look pitch has the opposite sign to the Euler x angle: 12 degrees of look pitch become −12
  // here.
  const engine::Vec3 expected = engine::math::rotate(engine::math::euler(-vertical, horizontal, 0.0f),
                                                     engine::math::kForward);
  // A dot product above 0.9999 allows less than one degree between the two directions.
  EXPECT_GT(glm::dot(w.camera->transform().forward(), expected), 0.9999f);
  // The eye is back at the player's eye height.
  EXPECT_NEAR(glm::length(w.cameraAt() - w.rig->camPos), 0.0f, 1e-4f);
}

TEST(CameraSwitchBack, HandsTheViewBackToTheLookInputAfterTheCameraOrbitedOnItsOwn) {
  CameraWorld w;
  w.settleInThirdPerson();
  ASSERT_TRUE(w.look->idleOrbit) << "standing still, the camera orbits on its own";
  w.toggle(1);
  w.run(2.0f);
  ASSERT_FALSE(w.rig->tpState);
  EXPECT_FALSE(w.look->idleOrbit);

  // Five units of "Mouse X" for a frame: ten degrees right, for the body and the view alike.
  const float before = w.look->horizontalAngle;
  w.input->setAxis("Mouse X", 5.0f);
  w.frames(1);
  // The axis keeps its value until it is set again, so without this reset the view would turn
  // further on every frame of the second that follows.
  w.input->setAxis("Mouse X", 0.0f);
  w.run(1.0f);
  EXPECT_NEAR(w.look->horizontalAngle, before + 10.0f, 1e-3f);
  const engine::Vec3 expected = engine::math::rotate(engine::math::euler(0.0f, before + 10.0f, 0.0f),
                                                     engine::math::kForward);
  EXPECT_GT(glm::dot(w.pivot->transform().forward(), expected), 0.9999f);
  EXPECT_GT(glm::dot(w.player->transform().forward(), expected), 0.9999f);
}

TEST(ThirdPersonEntry, StartsNearerWhenSprintingAndEasesOutTowardTheDefaultDistance) {
  struct Case {
    bool sprint;
    float start;
  };
  for (const Case c : {Case{true, 0.3f}, Case{false, 0.45f}}) {
    CameraWorld w;
    if (c.sprint) {
      w.input->setButton("Sprint", true);
      w.input->setAxis("Vertical", 1.0f);
    }
    // The player must already be sprinting when the toggle is pressed, because the entry picks its
    // starting distance on that frame.
    w.run(0.5f);
    ASSERT_EQ(w.motor->sprinting, c.sprint);
    w.input->setButton("CameraToggle", true);
    w.frames(1);
    // One frame of easing covers this share of the way to 6.5. With a smoothed step of 1/60 s it
    // is 0.15, so a sprinting entry shows 0.3 + 6.2 × 0.15 = 1.23 and a standing one 0.45 + 6.05 ×
    // 0.15 = 1.3575.
    const float t = w.engine.time().smoothDeltaTime() * 9.0f;
    EXPECT_NEAR(w.rig->smoothedDistance, c.start + (6.5f - c.start) * t, 1e-5f) << "sprinting " << c.sprint;
    EXPECT_FLOAT_EQ(w.rig->zoomDistance, 6.5f);
  }
}

TEST(ThirdPersonClearance, AWallPullsTheCameraInOnTheSameFrameUnlessItIsTaggedAsSeeThrough) {
  struct Case {
    const char* tag;
    float distance;  // from the cast origin to the camera, units
  };
  const Case cases[] = {{"Untagged", 3.0f}, {"Usable", 6.5f}, {"NoHitMark", 6.5f}};
  constexpr int kWallLayer = 9;
  for (const Case& c : cases) {
    CameraWorld w;
    // The player's own layer is in the mask on purpose. Otherwise the check that his body does not
    // block the camera would pass without testing anything.
    w.rig->clipMask = static_cast<int>(engine::physics::layerBit(kWallLayer) | engine::physics::layerBit(0) |
                                       engine::physics::layerBit(CameraWorld::kPlayerLayer));
    w.settleInThirdPerson();
    ASSERT_NEAR(w.rig->smoothedDistance, 6.5f, 1e-3f);
    ASSERT_NEAR(glm::length(w.cameraAt() - w.rig->camPos), 6.5f, 1e-2f) << "the player's own body never blocks";

    // The player looks along +Z, so the camera stands behind him along −Z. The wall's face is
    // 3 units plus the cast sphere's radius behind the cast origin: the sphere touches it at 3.
    const engine::Vec3 origin = w.rig->targetPos2;
    engine::GameObject& wall = w.scene.createObject("Wall");
    wall.setTag(c.tag);
    wall.setLayer(kWallLayer);
    // The box is 1 unit thick, so its centre lies another 0.5 behind the face.
    wall.transform().setPosition(origin + engine::Vec3(0, 0, -(3.0f + w.rig->sphereSizeTpCol) - 0.5f));
    wall.addComponent<engine::physics::BoxCollider>().size = engine::Vec3(10, 10, 1);
    // A single frame is enough: the camera must not ease in, or it would stay inside the wall
    // meanwhile.
    w.frames(1);

    // The two values add up to the real distance. If the smoothed part is still 6.5, the wall has
    // to bring currentDistance to about −3.5.
    EXPECT_NEAR(w.rig->smoothedDistance + w.rig->currentDistance, c.distance, 0.02f) << c.tag;
    EXPECT_NEAR(glm::length(w.cameraAt() - w.rig->camPos), c.distance, 0.02f) << c.tag;
  }
}

TEST(ThirdPersonView, TheUseCommandReachesPastThePlayerFromTheCameraBehind) {
  CameraWorld w;
  w.shooter->viewOrigin = w.camera;
  engine::GameObject& door = w.scene.createObject("Door");
  door.transform().setPosition(engine::Vec3(0, 1.6f, 2.0f));  // 2 units ahead of the eyes
  door.addComponent<engine::physics::BoxCollider>().size = engine::Vec3(2, 2, 0.2f);
  w.frames(3);
  EXPECT_EQ(w.shooter->findAimedObject(), &door) << "first person";
  w.settleInThirdPerson();
  // The door is 2 units from the eyes but about 8.5 from a camera 6.5 behind them, so the shooter
  // has to be told how far back the view stands.
  EXPECT_GT(w.shooter->viewDistance, 6.0f);
  EXPECT_EQ(w.shooter->findAimedObject(), &door) << "third person, from 6.5 behind";
}

TEST(ThirdPersonZoom, ScrollsOnlyWhileTheToggleIsHeldAndStaysWithinItsLimits) {
  CameraWorld w;
  w.settleInThirdPerson();
  w.input->addAxisDelta("Mouse Scroll Wheel", 1.0f);
  w.frames(1);
  EXPECT_FLOAT_EQ(w.rig->zoomDistance, 6.5f) << "not holding the toggle";

  w.input->setButton("CameraToggle", true);
  w.run(0.3f);
  ASSERT_TRUE(w.rig->rotating);
  struct Step {
    float scroll;
    float zoom;
  };
  // The steps build on each other from 6.5, at 5 units of distance per unit of scroll, inwards
  // when positive: 6.5 − 5 = 1.5; 1.5 − 2.5 stops at 1.45; 1.45 + 1 = 2.45; 2.45 + 15 stops at 10.
  const Step steps[] = {{1.0f, 1.5f}, {0.5f, 1.45f}, {-0.2f, 2.45f}, {-3.0f, 10.0f}, {0.0f, 10.0f}};
  for (const Step& s : steps) {
    w.input->addAxisDelta("Mouse Scroll Wheel", s.scroll);
    w.frames(1);
    EXPECT_NEAR(w.rig->zoomDistance, s.zoom, 1e-5f) << "scroll " << s.scroll;
  }
}

TEST(ThirdPersonZoom, AimingZoomsToTheNearestDistanceOnceTheWeaponIsReadyAndRestoresItAfter) {
  CameraWorld w;
  w.settleInThirdPerson();
  w.gun->readyTime = 0.5f;
  w.inventory->switchTime = w.now();  // as if the weapon was just drawn
  w.input->setButton("Aim", true);
  w.run(0.25f);
  EXPECT_FLOAT_EQ(w.rig->zoomDistance, 6.5f) << "the weapon is not ready yet";
  w.run(0.5f);
  EXPECT_FLOAT_EQ(w.rig->zoomDistance, 1.45f);
  w.input->setButton("Aim", false);
  w.frames(2);
  // The distance from before aiming comes back, not one of the zoom limits.
  EXPECT_FLOAT_EQ(w.rig->zoomDistance, 6.5f);
}

TEST(ThirdPersonZoom, AMeleeWeaponKeepsItsDistanceWhileAiming) {
  CameraWorld w;
  // Only the swing delay sets this weapon apart from the pistol that zooms in to 1.45 in the test
  // above.
  w.gun->meleeSwingDelay = 0.2f;
  w.settleInThirdPerson();
  w.input->setButton("Aim", true);
  w.run(1.0f);
  EXPECT_FLOAT_EQ(w.rig->zoomDistance, 6.5f);
}

TEST(ThirdPersonPitch, StaysWithinItsLimitsWhateverTheLookPitchAndRecoil) {
  struct Case {
    float pitch;
    float recoil;
    float expected;
  };
  // The expected pitch is the sum of look pitch and recoil, held between −25 and 85: 80 + 40 = 120
  // gives 85, and −20 − 30 = −50 gives −25 although −20 alone is allowed.
  const Case cases[] = {{-80.0f, 0.0f, -25.0f}, {80.0f, 40.0f, 85.0f}, {10.0f, 0.0f, 10.0f}, {-20.0f, -30.0f, -25.0f}};
  CameraWorld w;
  w.settleInThirdPerson();
  for (const Case& c : cases) {
    w.look->verticalAngle = c.pitch;
    w.look->verticalRecoil = c.recoil;
    // The pitch has to arrive within this one frame, even from 85 down to 10, so it is not eased.
    w.frames(1);
    EXPECT_GE(w.rig->vertical, w.rig->verticalMin);
    EXPECT_LE(w.rig->vertical, w.rig->verticalMax);
    EXPECT_NEAR(w.rig->vertical, c.expected, 1e-4f) << "pitch " << c.pitch << " recoil " << c.recoil;
  }
}

TEST(ThirdPersonOrbit, StandingStillOrbitsAndMovingReturnsToPivotFollowSnappingTheCameraOntoThePivot) {
  CameraWorld w;
  w.settleInThirdPerson();
  EXPECT_TRUE(w.rig->idleRotating);
  EXPECT_TRUE(w.look->idleOrbit);

  w.input->setAxis("Vertical", 1.0f);
  w.frames(1);
  EXPECT_FALSE(w.rig->idleRotating);
  EXPECT_FALSE(w.look->idleOrbit);
  EXPECT_TRUE(w.rig->angleState);
  // The pivot now carries the camera at its own pose.
  EXPECT_NEAR(glm::length(w.cameraAt() - w.pivot->transform().position()), 0.0f, 1e-4f);
}

TEST(FirstPersonRoll, ReturnsToLevelAtRate32DuringTheFirstSecondOfTheLevel) {
  struct Case {
    float afterLoad;  // seconds since the level was loaded
    float rate;
  };
  for (const Case c : {Case{0.2f, 32.0f}, Case{1.5f, 4.0f}}) {
    CameraWorld w;
    w.sights->rollReturnSpeed = 4.0f;
    w.run(c.afterLoad);
    // A roll of 20 degrees is forced on the view, and one frame takes off rate/60 of it: about
    // 9.33 degrees are left at rate 32 and 18.67 at rate 4.
    w.camera->transform().setLocalRotation(engine::math::euler(0.0f, 0.0f, 20.0f));
    w.frames(1);
    EXPECT_FLOAT_EQ(w.rig->returnSpeedAmt, c.rate);
    const float roll = engine::math::eulerAngles(w.camera->transform().localRotation()).z;
    EXPECT_NEAR(roll, 20.0f * (1.0f - kFrame * c.rate), 0.05f) << c.afterLoad << " s after loading";
  }
}

TEST(FirstPersonRoll, ASteadyLeanSettlesAtASteadyRoll) {
  CameraWorld w;
  // Waiting past the first second keeps the fast return rate of 32 out of the balance between lean
  // and return.
  w.run(1.5f);
  w.input->setButton("LeanRight", true);
  w.run(3.0f);
  ASSERT_FLOAT_EQ(w.motor->leanAmount, 1.0f);
  // These angles run from 0 to 360, so a roll of −3 degrees reads as 357.
  const float roll = engine::math::eulerAngles(w.camera->transform().localRotation()).z;
  // Near −3 degrees per unit of lean: a right lean rolls the view clockwise.
  EXPECT_NEAR(roll, 360.0f - 3.0f, 0.3f);
}

TEST(FollowPoint, StartsOnThePlayerWhereverTheLevelPutHim) {
  CameraWorld w;
  // Moved before the first frame: a follow point that started at the world's origin would have to
  // trail in over 1000 units.
  w.player->transform().setPosition(engine::Vec3(-1000.0f, 0.91f, 40.0f));  // a far level's start
  w.frames(1);
  EXPECT_NEAR(glm::length(w.rig->tempLerpPos - w.player->transform().position()), 0.0f, 0.05f);
  EXPECT_LT(glm::length(w.cameraAt() - w.player->transform().position()), 1.0f);
}

TEST(FollowPoint, SnapsToThePlayerForThreeQuartersOfASecondAfterAScriptedMove) {
  CameraWorld w;
  w.run(1.0f);
  w.rig->movingTime = w.now();
  w.player->transform().setPosition(w.player->transform().position() + engine::Vec3(5, 0, 0));
  w.frames(1);
  // lerpSpeedAmt is a smoothing time, so 0 puts the follow point right on its target.
  EXPECT_EQ(w.rig->lerpSpeedAmt, 0.0f);
  EXPECT_NEAR(glm::length(w.rig->tempLerpPos - w.rig->targetPos), 0.0f, 1e-4f);

  // 0.8 s outlasts the 0.75 s of snapping, so the same 5-unit jump must now leave the follow point
  // behind.
  w.run(0.8f);
  w.player->transform().setPosition(w.player->transform().position() + engine::Vec3(5, 0, 0));
  w.frames(1);
  EXPECT_GT(w.rig->lerpSpeedAmt, 0.0f) << "the smooth time grows back toward the normal one";
  EXPECT_GT(glm::length(w.rig->tempLerpPos - w.rig->targetPos), 1.0f) << "the follow point trails again";
}

TEST(FollowPoint, DriftsTowardLooseFollowingWhileThePlayerRidesOnSomethingElse) {
  CameraWorld w;
  w.run(1.0f);
  ASSERT_FLOAT_EQ(w.rig->lerpSpeedAmt, 0.075f);
  engine::GameObject& lift = w.scene.createObject("Lift");
  w.player->transform().setParent(&lift.transform(), true);
  w.frames(3);
  // The value falls by the frame time on each frame under a parent: 0.075 − 3/60 = 0.025. It stops
  // at 0.01, which it reaches on the fourth frame.
  EXPECT_NEAR(w.rig->lerpSpeedAmt, 0.075f - 3 * kFrame, 1e-5f);
  w.run(0.5f);
  EXPECT_FLOAT_EQ(w.rig->lerpSpeedAmt, 0.01f);
}

TEST(LandingDip, LastsItsLengthAndATouchdownInsideItStartsNoOther) {
  CameraWorld w;
  w.motor->jumpHeight = 0.05f;  // a hop of about 0.14 s
  w.run(1.0f);
  // Hop once and wait for the touchdown.
  w.input->setButton("Jump", true);
  w.frames(1);
  w.input->setButton("Jump", false);
  ASSERT_TRUE(w.motor->jumping);
  int guard = 0;
  while (w.motor->jumping && guard++ < 120) w.frames(1);
  const float touchdown = w.rig->landStartTime;
  EXPECT_NEAR(touchdown, w.now(), 1e-4f);

  // Hop again at once: it lands inside the first dip and starts none.
  w.input->setButton("Jump", true);
  w.frames(1);
  w.input->setButton("Jump", false);
  std::vector<float> drops;
  // Half a second covers the second landing and the end of the first dip at 0.35 s. A dip
  // restarted by the second landing would still be running after 0.35 s and fail the zero check.
  while (w.now() < touchdown + 0.5f) {
    w.frames(1);
    drops.push_back(w.sights->landingDrop);
    // 0.175 s is half the length of the dip.
    if (w.now() < touchdown + 0.175f) {
      EXPECT_LE(w.rig->landValue, 0.0f);
    }
    if (w.now() > touchdown + 0.35f + 1e-4f) {
      EXPECT_EQ(w.rig->landValue, 0.0f) << "after the dip";
    }
  }
  // Without this check the test could pass with the second hop still in the air, having shown
  // nothing about a touchdown inside the dip.
  EXPECT_FALSE(w.motor->jumping) << "the second hop has landed";
  EXPECT_EQ(w.rig->landStartTime, touchdown);
  EXPECT_LT(*std::min_element(drops.begin(), drops.end()), 0.0f) << "the weapon dipped";
}

TEST(LandingDip, TheWeaponDropStaysZeroJustAfterAScriptedMove) {
  CameraWorld w;
  w.run(1.0f);
  w.rig->movingTime = w.now();
  w.rig->landState = false;  // a fresh touchdown on the next frame
  w.frames(5);
  // The view still dips on this touchdown; only the weapon's share is held at zero after a
  // scripted move.
  EXPECT_LT(w.rig->landValue, 0.0f);
  EXPECT_EQ(w.sights->landingDrop, 0.0f);
}

TEST(CameraRig, KeepsItsPoseWhilePausedAndStopsWithOneWarningWhenAPieceIsGone) {
  CameraWorld w;
  w.settleInThirdPerson();
  const engine::Vec3 before = w.cameraAt();
  w.engine.time().setTimeScale(0.0f);
  // The toggle is held for 10 paused frames and let go before time runs again, so it must count
  // neither as a hold nor as a tap.
  w.input->setButton("CameraToggle", true);
  w.frames(10);
  EXPECT_EQ(w.cameraAt(), before);
  EXPECT_FALSE(w.rig->rotating);
  EXPECT_FALSE(w.rig->tpSwitching);

  w.engine.time().setTimeScale(1.0f);
  w.input->setButton("CameraToggle", false);
  engine::log::Capture log;
  w.engine.destroy(*w.weapons);
  // Three frames, because a rig that kept running would log its warning on each of them.
  w.frames(3);
  const auto& lines = log.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("a piece of the camera rig is gone") != l.npos; }),
            1);
}

}  // namespace
}  // namespace game::camera
