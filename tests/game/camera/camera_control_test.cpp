// The camera rig's angle clamp and its set-up: which framework pieces it takes from the player
// object, the look pivot and the weapon rig, and the distances it starts third person from.

#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "game/camera/camera_control.hpp"

namespace game::camera {
namespace {

struct ClampCase {
  float angle;
  float min;
  float max;
  float expected;
};

TEST(ClampAngle, ClampsTheSignedRemainderWithoutWrapping) {
  const ClampCase cases[] = {
      {370.0f, -360.0f, 360.0f, 10.0f},
      {-370.0f, -360.0f, 360.0f, -10.0f},
      {720.0f, -360.0f, 360.0f, 0.0f},
      // 350 is not read as −10: the remainder is clamped as it is.
      {350.0f, -25.0f, 85.0f, 85.0f},
      {-30.0f, -25.0f, 85.0f, -25.0f},
      {40.0f, -25.0f, 85.0f, 40.0f},
  };
  for (const ClampCase& c : cases) {
    EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.angle, c.min, c.max), c.expected)
        << "angle " << c.angle << " within [" << c.min << ", " << c.max << "]";
  }
}

/// A small rig: a player with its framework pieces, a weapon rig named by the ShooterPlayer, and
/// a look pivot whose child is the camera object carrying CameraControl and a state machine.
struct CameraRig {
  CameraRig() {
    scene = &engine.createScene("t");
    player = &scene->createObject("Player");
    player->setTag("Player");
    shooter = &player->addComponent<framework::ShooterPlayer>();
    motor = &player->addComponent<framework::PlayerMotor>();
    sights = &player->addComponent<framework::SightsController>();
    input = &player->addComponent<framework::InputState>();

    weapon = &scene->createObject("WeaponRig");
    inventory = &weapon->addComponent<framework::WeaponInventory>();
    sway = &weapon->addComponent<framework::WeaponSway>();
    shooter->weaponObject = weapon;

    pivot = &scene->createObject("LookPivot");
    look = &pivot->addComponent<framework::LookController>();
    viewAnim = &pivot->addComponent<framework::ViewAnimHolder>();
    cameraObject = &scene->createObject("Camera", &pivot->transform());
    animator = &cameraObject->addComponent<engine::anim::Animator>();
    rig = &cameraObject->addComponent<CameraControl>();
    rig->playerObj = player;
  }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject* weapon = nullptr;
  engine::GameObject* pivot = nullptr;
  engine::GameObject* cameraObject = nullptr;
  framework::ShooterPlayer* shooter = nullptr;
  framework::PlayerMotor* motor = nullptr;
  framework::SightsController* sights = nullptr;
  framework::InputState* input = nullptr;
  framework::WeaponInventory* inventory = nullptr;
  framework::WeaponSway* sway = nullptr;
  framework::LookController* look = nullptr;
  framework::ViewAnimHolder* viewAnim = nullptr;
  engine::anim::Animator* animator = nullptr;
  CameraControl* rig = nullptr;
};

TEST(CameraControlSetUp, GathersEveryPieceOfTheRigFromItsOwnObject) {
  CameraRig r;
  engine::GameObject& decoy = r.scene->createObject("SceneWeapon");
  r.rig->weaponObj = &decoy;  // the player's own weapon rig wins over the scene's value
  r.engine.step(1.0f / 60);

  CameraControl& c = *r.rig;
  EXPECT_TRUE(c.rigComplete());
  EXPECT_EQ(c.myTransform.get(), r.cameraObject);
  EXPECT_EQ(c.playerObjTransform.get(), r.player);
  EXPECT_EQ(c.ShooterPlayerComponent.get(), r.shooter);
  EXPECT_EQ(c.weaponObj.get(), r.weapon);
  EXPECT_EQ(c.MouseLookComponent.get(), r.look);
  EXPECT_EQ(c.ViewAnimComponent.get(), r.viewAnim);
  EXPECT_EQ(c.WeaponSwayComponent.get(), r.sway);
  EXPECT_EQ(c.WeaponInventoryComponent.get(), r.inventory);
  EXPECT_EQ(c.FPSWalkerComponent.get(), r.motor);
  EXPECT_EQ(c.SightsComponent.get(), r.sights);
  EXPECT_EQ(c.InputComponent.get(), r.input);
  EXPECT_EQ(c.AnimStateComponent.get(), r.animator);
  // A level without world recentring runs with no OriginShifter.
  EXPECT_EQ(c.OriginShifterComponent.get(), nullptr);
}

TEST(CameraControlSetUp, TakesTheOriginShifterWhenThePlayerHasOne) {
  CameraRig r;
  auto& shifter = r.player->addComponent<framework::OriginShifter>();
  r.engine.step(1.0f / 60);
  EXPECT_EQ(r.rig->OriginShifterComponent.get(), &shifter);
}

TEST(CameraControlSetUp, StartsThirdPersonFromNoDistanceWhateverTheSceneSet) {
  CameraRig r;
  r.rig->zoomDistance = 4.0f;
  r.rig->currentDistance = -2.0f;
  r.rig->offset = {0.4f, 0.2f};
  r.engine.step(1.0f / 60);
  EXPECT_EQ(r.rig->zoomDistance, 0.0f);
  EXPECT_EQ(r.rig->currentDistance, 0.0f);
  EXPECT_EQ(r.rig->offsetAmt, engine::Vec2(0.4f, 0.2f));
}

TEST(CameraControlSetUp, ReportsAMissingWeaponRigInsteadOfFailing) {
  CameraRig r;
  r.shooter->weaponObject = nullptr;
  engine::log::Capture log;
  r.engine.step(1.0f / 60);
  EXPECT_FALSE(r.rig->rigComplete());
  EXPECT_EQ(r.rig->WeaponInventoryComponent.get(), nullptr);
  EXPECT_EQ(r.rig->WeaponSwayComponent.get(), nullptr);
  EXPECT_TRUE(log.contains("no weapon object on the ShooterPlayer"));
}

}  // namespace
}  // namespace game::camera
