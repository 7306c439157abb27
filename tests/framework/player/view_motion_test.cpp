// The view's motion around the player: the held weapon's sway behind the look, the head bob of
// walking, and the player's own body shown only in third person.

#include <gtest/gtest.h>

#include "engine/render/components.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/components.hpp"
#include "framework/player/player_avatar.hpp"
#include "framework/player/view_anim_holder.hpp"
#include "framework/weapons/weapon_sway.hpp"
#include "player_world.hpp"

namespace framework {
namespace {

using testing::PlayerWorld;

// ---------------------------------------------------------------------------------------------
// WeaponSway

/// The weapon held at a turned rest pose under the look pivot, so that a sway applied in the
/// wrong frame, or a rest pose lost on the way, shows.
struct SwayWorld : PlayerWorld {
  SwayWorld() {
    weapon = &scene.createObject("Weapon");
    weapon->transform().setParent(&pivot->transform(), false);
    weapon->transform().setLocalPosition(engine::Vec3(0.2f, -0.2f, 0.4f));
    weapon->transform().setLocalRotation(rest);
    sway = &weapon->addComponent<WeaponSway>();
  }
  /// The weapon's aim relative to its rest pose: yaw (right positive) and pitch (up positive),
  /// degrees.
  engine::Vec2 swayAngles() const {
    const engine::Quat rel = engine::math::inverse(rest) * weapon->transform().localRotation();
    const engine::Vec3 f = engine::math::rotate(rel, engine::math::kForward);
    return {std::atan2(f.x, f.z) * engine::math::kRad2Deg,
            std::asin(std::clamp(f.y, -1.0f, 1.0f)) * engine::math::kRad2Deg};
  }
  float fromRest() const { return engine::math::angle(rest, weapon->transform().localRotation()); }
  /// Moves the mouse by `x`, `y` in each of `n` frames.
  void look(float x, float y, int n) {
    for (int i = 0; i < n; ++i) {
      input->addAxisDelta("Mouse X", x);
      input->addAxisDelta("Mouse Y", y);
      frames(1);
    }
  }

  engine::Quat rest = engine::math::euler(10.0f, -30.0f, 5.0f);
  engine::GameObject* weapon = nullptr;
  WeaponSway* sway = nullptr;
};

struct SwayCase {
  const char* name;
  float mouseX, mouseY;      // per frame
  float yawSign, pitchSign;  // which way the weapon must lag (0: not at all)
  float leastSway;           // share of maxSway a steady look must reach on the turned axes
};

TEST(WeaponSway, LagsAgainstTheTurnAndNeverPastItsLimit) {
  const SwayCase cases[] = {
      {"gently right", 0.5f, 0.0f, -1.0f, 0.0f, 0.2f},
      {"hard right", 20.0f, 0.0f, -1.0f, 0.0f, 0.8f},
      {"hard left", -20.0f, 0.0f, 1.0f, 0.0f, 0.8f},
      {"hard up", 0.0f, 20.0f, 0.0f, -1.0f, 0.8f},
      {"gently down", 0.0f, -0.5f, 0.0f, 1.0f, 0.2f},
      {"hard up and right", 20.0f, 20.0f, -1.0f, -1.0f, 0.8f},
  };
  for (const SwayCase& c : cases) {
    SCOPED_TRACE(c.name);
    SwayWorld w;
    w.frames(2);
    const float limit = w.sway->maxSway;
    float widestYaw = 0.0f, widestPitch = 0.0f;
    for (int i = 0; i < 40; ++i) {
      w.look(c.mouseX, c.mouseY, 1);
      const engine::Vec2 a = w.swayAngles();
      ASSERT_LE(std::abs(a.x), limit + 1e-3f) << "frame " << i;
      ASSERT_LE(std::abs(a.y), limit + 1e-3f) << "frame " << i;
      EXPECT_GE(a.x * c.yawSign, 0.0f) << "frame " << i;
      EXPECT_GE(a.y * c.pitchSign, 0.0f) << "frame " << i;
      widestYaw = std::max(widestYaw, std::abs(a.x));
      widestPitch = std::max(widestPitch, std::abs(a.y));
    }
    // A steady look holds a clear sway; on the axis not turned there is none.
    EXPECT_GT(widestYaw, c.yawSign != 0.0f ? c.leastSway * limit : -1.0f);
    EXPECT_LT(widestYaw, c.yawSign != 0.0f ? limit + 1e-3f : 1e-3f);
    EXPECT_GT(widestPitch, c.pitchSign != 0.0f ? c.leastSway * limit : -1.0f);
    EXPECT_LT(widestPitch, c.pitchSign != 0.0f ? limit + 1e-3f : 1e-3f);
  }
}

TEST(WeaponSway, SettlesBackToItsRestPoseWithoutOvershootOnceTheLookStops) {
  SwayWorld w;
  w.frames(2);
  w.look(20.0f, -20.0f, 20);
  ASSERT_GT(w.fromRest(), 1.0f);
  float last = w.fromRest();
  for (int i = 0; i < 120; ++i) {
    w.frames(1);
    const engine::Vec2 a = w.swayAngles();
    EXPECT_LE(a.x, 1e-4f) << "the sideways sway swung through rest, frame " << i;
    EXPECT_GE(a.y, -1e-4f) << "the raise swung through rest, frame " << i;
    EXPECT_LE(w.fromRest(), last + 1e-4f) << "frame " << i;
    last = w.fromRest();
  }
  EXPECT_LT(w.fromRest(), 0.01f);
}

struct SwitchCase {
  const char* name;
  std::function<void(SwayWorld&, bool)> setOn;
};

TEST(WeaponSway, SwitchedOffHoldsTheWeaponAtRestAndSwitchedOnAgainStartsFromThere) {
  const SwitchCase cases[] = {
      {"the component", [](SwayWorld& w, bool on) { w.sway->setEnabled(on); }},
      {"the weapon object", [](SwayWorld& w, bool on) { w.weapon->setActive(on); }},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    SwayWorld w;
    w.frames(2);
    w.look(20.0f, 20.0f, 20);
    ASSERT_GT(w.fromRest(), 1.0f);

    c.setOn(w, false);
    EXPECT_LT(w.fromRest(), 1e-3f) << "not put back at once";
    w.look(20.0f, 0.0f, 10);  // the player keeps looking while the view is elsewhere
    EXPECT_LT(w.fromRest(), 1e-3f);

    c.setOn(w, true);
    w.frames(1);
    EXPECT_LT(w.fromRest(), 1e-3f) << "the sway from before it was off came back";
    // And it sways again from there.
    w.look(20.0f, 0.0f, 10);
    EXPECT_LT(w.swayAngles().x, -0.5f * w.sway->maxSway);
  }
}

// ---------------------------------------------------------------------------------------------
// ViewAnimHolder

/// The bob on the look pivot, finding the player's motor by its tag.
struct BobWorld : PlayerWorld {
  BobWorld() { anim = &pivot->addComponent<ViewAnimHolder>(); }
  ViewAnimHolder* anim = nullptr;
};

struct BobCase {
  const char* name;
  float forward;       // "Vertical" axis
  bool aim, sprint;
  float startHeight;   // of the player's origin; far above the floor to fall the whole time
  float weight;        // the expected bob, in bobs at running speed (0: none)
};

TEST(ViewAnimHolder, BobsOnlyWhileWalkingOnTheGroundAndMoreTheFasterThePlayerGoes) {
  BobWorld probe;
  const float run = probe.motor->runSpeed;
  const BobCase cases[] = {
      {"standing still", 0.0f, false, false, 0.91f, 0.0f},
      {"walking with the sights up", 1.0f, true, false, 0.91f, probe.motor->walkSpeed / run},
      {"running", 1.0f, false, false, 0.91f, 1.0f},
      {"sprinting", 1.0f, false, true, 0.91f, probe.motor->sprintSpeed / run},
      {"falling while trying to run", 1.0f, false, false, 200.0f, 0.0f},
  };
  float lastSide = 0.0f, lastAngle = 0.0f;
  for (const BobCase& c : cases) {
    SCOPED_TRACE(c.name);
    BobWorld w;
    w.player->transform().setPosition(engine::Vec3(0.0f, c.startHeight, 0.0f));
    w.frames(2);
    w.input->setAxis("Vertical", c.forward);
    w.input->setButton("Aim", c.aim);
    w.input->setButton("Sprint", c.sprint);
    w.run(1.0f);  // up to speed, and into the bob
    float side = 0.0f, dip = 0.0f, angle = 0.0f, highest = -1.0f;
    for (int i = 0; i < 120; ++i) {
      w.frames(1);
      const ViewAnimHolder& a = *w.anim;
      side = std::max(side, std::abs(a.cameraPositionAnim.x));
      dip = std::max(dip, -a.cameraPositionAnim.y);
      highest = std::max(highest, a.cameraPositionAnim.y);
      angle = std::max(angle, glm::length(a.cameraAngleAnim));
      if (c.weight == 0.0f) {
        ASSERT_EQ(glm::length(a.cameraPositionAnim) + glm::length(a.cameraAngleAnim) +
                      glm::length(a.weaponPositionAnim) + glm::length(a.weaponAngleAnim),
                  0.0f)
            << "frame " << i;
      }
    }
    if (c.weight == 0.0f) {
      if (c.startHeight > 10.0f) {
        EXPECT_FALSE(w.motor->grounded);
      }
      continue;
    }
    ASSERT_TRUE(w.motor->grounded);
    const ViewAnimHolder& a = *w.anim;
    // Never more than the configured bob for this speed, and a clear share of it.
    EXPECT_LE(side, c.weight * a.sideBob + 1e-5f);
    EXPECT_GT(side, 0.4f * c.weight * a.sideBob);
    EXPECT_LE(dip, c.weight * a.upBob + 1e-5f);
    EXPECT_GT(dip, 0.4f * c.weight * a.upBob);
    EXPECT_LE(highest, 1e-6f) << "the steps lift the view above its rest height";
    // Faster goes bob wider; the cases run from slow to fast.
    EXPECT_GT(side, lastSide);
    EXPECT_GT(angle, lastAngle);
    lastSide = side;
    lastAngle = angle;
  }
}

TEST(ViewAnimHolder, EasesTheBobOutAfterTheJumpAndBackInOnLanding) {
  BobWorld w;
  w.frames(2);
  w.input->setAxis("Vertical", 1.0f);
  w.run(1.0f);
  float running = 0.0f;
  for (int i = 0; i < 60; ++i) {
    w.frames(1);
    running = std::max(running, std::abs(w.anim->cameraPositionAnim.x));
  }
  ASSERT_GT(running, 0.0f);
  w.tap("Jump");
  ASSERT_FALSE(w.motor->grounded);
  float last = std::abs(w.anim->cameraPositionAnim.x) + std::abs(w.anim->cameraPositionAnim.y);
  int airborne = 0;
  while (!w.motor->grounded && airborne < 120) {
    w.frames(1);
    ++airborne;
    if (w.motor->grounded) break;
    const float now = std::abs(w.anim->cameraPositionAnim.x) + std::abs(w.anim->cameraPositionAnim.y);
    EXPECT_LE(now, last + 1e-6f) << "the bob grew in the air, frame " << airborne;
    last = now;
  }
  ASSERT_GT(airborne, 15);
  EXPECT_LT(last, 0.05f * running);
  w.run(1.0f);
  EXPECT_GT(std::abs(w.anim->cameraPositionAnim.x) + std::abs(w.anim->cameraPositionAnim.y), 0.0f);
}

TEST(ViewAnimHolder, LeavesTheOffsetsToSceneAnimationWhileTheBobIsOff) {
  BobWorld w;
  w.anim->walkBob = false;
  const engine::Vec3 camPos(0.01f, -0.02f, 0.03f), camAng(1.0f, 2.0f, -3.0f);
  const engine::Vec3 weapPos(-0.04f, 0.05f, 0.0f), weapAng(0.0f, -6.0f, 7.0f);
  w.anim->cameraPositionAnim = camPos;
  w.anim->cameraAngleAnim = camAng;
  w.anim->weaponPositionAnim = weapPos;
  w.anim->weaponAngleAnim = weapAng;
  w.frames(2);
  w.input->setAxis("Vertical", 1.0f);
  w.run(1.0f);
  EXPECT_TRUE(w.motor->moving);
  EXPECT_EQ(w.anim->cameraPositionAnim, camPos);
  EXPECT_EQ(w.anim->cameraAngleAnim, camAng);
  EXPECT_EQ(w.anim->weaponPositionAnim, weapPos);
  EXPECT_EQ(w.anim->weaponAngleAnim, weapAng);
}

// ---------------------------------------------------------------------------------------------
// PlayerAvatar

/// The player's avatar with two children (the first is the body by default) and, apart from
/// it, another body model that a scene may name instead.
struct AvatarWorld : PlayerWorld {
  AvatarWorld() {
    avatarObject = &scene.createObject("Avatar");
    firstChild = &scene.createObject("Model", &avatarObject->transform());
    secondChild = &scene.createObject("Shadow", &avatarObject->transform());
    separateBody = &scene.createObject("BodyModel");
    avatar = &avatarObject->addComponent<PlayerAvatar>();
  }
  engine::GameObject* avatarObject = nullptr;
  engine::GameObject* firstChild = nullptr;
  engine::GameObject* secondChild = nullptr;
  engine::GameObject* separateBody = nullptr;
  PlayerAvatar* avatar = nullptr;
};

struct AvatarCase {
  const char* name;
  bool namedBody;          // the scene names separateBody; otherwise the first child is used
  bool startThirdPerson;   // the view at the avatar's set-up
};

TEST(PlayerAvatar, ShowsTheBodyExactlyWhileTheViewIsInThirdPerson) {
  const AvatarCase cases[] = {
      {"first child, starting in first person", false, false},
      {"first child, starting in third person", false, true},
      {"named body, starting in first person", true, false},
      {"named body, starting in third person", true, true},
  };
  for (const AvatarCase& c : cases) {
    SCOPED_TRACE(c.name);
    AvatarWorld w;
    if (c.namedBody) w.avatar->body = w.separateBody;
    engine::GameObject* body = c.namedBody ? w.separateBody : w.firstChild;
    w.look->thirdPerson = c.startThirdPerson;
    w.frames(1);
    EXPECT_EQ(PlayerAvatar::instance.get(), w.avatar);
    EXPECT_EQ(body->activeSelf(), c.startThirdPerson);

    const bool views[] = {true, false, false, true, true, false, true};
    for (bool third : views) {
      w.look->thirdPerson = third;
      w.frames(1);
      EXPECT_EQ(body->activeSelf(), third) << (third ? "third" : "first") << " person";
      // Only the body is switched.
      EXPECT_TRUE(w.avatarObject->activeSelf());
      EXPECT_TRUE(w.secondChild->activeSelf());
      if (c.namedBody) {
        EXPECT_TRUE(w.firstChild->activeSelf());
      }
    }
  }
}

TEST(PlayerAvatar, HidesTheHeldWeaponModelsWhileTheBodyIsShownButKeepsTheWeaponsActive) {
  AvatarWorld w;
  engine::GameObject& weapons = w.scene.createObject("Weapons");
  engine::GameObject& held = w.scene.createObject("Rifle", &weapons.transform());
  engine::GameObject& stowed = w.scene.createObject("Pistol", &weapons.transform());
  auto& heldMesh = held.addComponent<engine::render::MeshRenderer>();
  auto& stowedMesh = stowed.addComponent<engine::render::MeshRenderer>();
  stowed.setActive(false);
  w.avatar->viewModels = &weapons;

  for (bool third : {false, true, true, false}) {
    w.look->thirdPerson = third;
    w.frames(1);
    EXPECT_EQ(heldMesh.enabled(), !third) << (third ? "third" : "first") << " person";
    EXPECT_EQ(stowedMesh.enabled(), !third) << "a weapon drawn later shows the same";
    EXPECT_TRUE(held.activeSelf());
  }
}

TEST(PlayerAvatar, HidesTheBodyOnceTheLookControllerIsGone) {
  AvatarWorld w;
  w.look->thirdPerson = true;
  w.frames(2);
  ASSERT_TRUE(w.firstChild->activeSelf());
  w.engine.destroy(*w.pivot);
  w.frames(2);
  EXPECT_FALSE(w.firstChild->activeSelf());
}

}  // namespace
}  // namespace framework
