// The player's capsule walking over small fixture levels: walls, steps, ledges and slopes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine::physics {
namespace {

constexpr float kRadius = 0.4f;
constexpr float kHeight = 1.8f;
constexpr float kStepHeight = 0.3f;
constexpr float kSlopeLimit = 45.0f;
// How far above the ground a resting capsule's centre is: half its height plus the gap it keeps.
constexpr float kStandHeight = 0.5f * kHeight;
constexpr float kGapTolerance = 0.03f;

class CapsuleMove : public ::testing::Test {
 protected:
  CapsuleMove() { box("floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }  // top at y = 0

  BoxCollider& box(const std::string& name, Vec3 position, Vec3 size, Vec3 euler = Vec3(0.0f)) {
    GameObject& o = scene.createObject(name);
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    return c;
  }
  /// Walks `frames` moves of `perFrame`, with a little gravity each, as the player's motor does.
  CharacterMove walk(Capsule& capsule, Vec3 perFrame, int frames) {
    CharacterMove last;
    for (int i = 0; i < frames; ++i) {
      last = world.moveCapsule(capsule, perFrame + Vec3(0, -0.05f, 0), kStepHeight, kSlopeLimit);
      capsule.center = last.center;
    }
    return last;
  }
  Capsule standingAt(float x, float z, float ground = 0.0f) const {
    return Capsule{Vec3(x, ground + kStandHeight + 0.01f, z), kRadius, kHeight};
  }

  Engine engine;
  Scene& scene = engine.createScene("level");
  PhysicsWorld& world = physicsWorld(engine);
};

TEST_F(CapsuleMove, StandsOnTheFloorAndFallsWhereThereIsNone) {
  Capsule capsule = standingAt(0, 0);
  CharacterMove m = world.moveCapsule(capsule, Vec3(0, -0.5f, 0), kStepHeight, kSlopeLimit);
  EXPECT_TRUE(m.grounded);
  EXPECT_NEAR(m.center.y, kStandHeight, kGapTolerance) << "the fall stops on the floor";
  EXPECT_NEAR(m.groundNormal.y, 1.0f, 1e-3f);
  EXPECT_EQ(m.ground->gameObject().name(), "floor");

  Capsule overTheEdge = standingAt(30, 0);
  m = world.moveCapsule(overTheEdge, Vec3(0, -0.5f, 0), kStepHeight, kSlopeLimit);
  EXPECT_FALSE(m.grounded);
  EXPECT_NEAR(m.center.y, overTheEdge.center.y - 0.5f, 1e-4f);
}

TEST_F(CapsuleMove, SlidesAlongAWallItMeetsAtAnAngle) {
  box("wall", Vec3(0, 1, 3), Vec3(20, 2, 1));  // its face at z = 2.5
  Capsule capsule = standingAt(0, 0);
  // Diagonally into the wall: stopped in z, sliding on in x.
  const CharacterMove m = walk(capsule, Vec3(0.1f, 0, 0.1f), 40);
  EXPECT_TRUE(m.hitSides);
  EXPECT_NEAR(m.center.z, 2.5f - kRadius, kGapTolerance);
  EXPECT_NEAR(m.center.x, 4.0f, 0.05f) << "the sideways part of every move is kept";
  EXPECT_TRUE(m.grounded);

  // Straight into it: no way on.
  const float z = capsule.center.z;
  const CharacterMove blocked = world.moveCapsule(capsule, Vec3(0, 0, 1), kStepHeight, kSlopeLimit);
  EXPECT_LE(blocked.center.z, z + 1e-4f);
  EXPECT_NEAR(blocked.center.x, capsule.center.x, 1e-3f);
}

TEST_F(CapsuleMove, StopsInACornerBetweenTwoWalls) {
  box("north", Vec3(0, 1, 3), Vec3(20, 2, 1));
  box("east", Vec3(3, 1, 0), Vec3(1, 2, 20));
  Capsule capsule = standingAt(0, 0);
  const CharacterMove m = walk(capsule, Vec3(0.1f, 0, 0.1f), 60);
  EXPECT_NEAR(m.center.x, 2.5f - kRadius, kGapTolerance);
  EXPECT_NEAR(m.center.z, 2.5f - kRadius, kGapTolerance);
}

TEST_F(CapsuleMove, ClimbsStepsUpToTheStepHeightAndNoHigher) {
  struct Case {
    float ledge;
    bool climbs;
  };
  const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.35f, false}, {0.6f, false}, {1.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ledge);
    BoxCollider& ledge = box("ledge", Vec3(0, 0.5f * c.ledge, 4), Vec3(6, c.ledge, 4));  // near face at z = 2
    Capsule capsule = standingAt(0, 0);
    const CharacterMove m = walk(capsule, Vec3(0, 0, 0.1f), 40);  // 4 units: past the face if it climbs
    if (c.climbs) {
      EXPECT_GT(m.center.z, 3.0f);
      EXPECT_NEAR(m.center.y, c.ledge + kStandHeight, kGapTolerance);
      EXPECT_TRUE(m.grounded);
      EXPECT_NEAR(m.groundNormal.y, 1.0f, 1e-3f);
    } else {
      EXPECT_NEAR(m.center.z, 2.0f - kRadius, kGapTolerance) << "stopped at the ledge's face";
      EXPECT_NEAR(m.center.y, kStandHeight, kGapTolerance);
      EXPECT_TRUE(m.hitSides);
    }
    engine.destroy(ledge.gameObject());
    engine.step(0.001f);
  }
}

TEST_F(CapsuleMove, KeepsToTheGroundDownStepsButLeavesItOffALedge) {
  struct Case {
    float drop;
    bool staysGrounded;
  };
  const Case cases[] = {{0.2f, true}, {0.29f, true}, {1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    BoxCollider& deck = box("deck", Vec3(0, 0.5f * c.drop, -3), Vec3(6, c.drop, 6));  // its edge at z = 0
    Capsule capsule = standingAt(0, -1, c.drop);
    bool alwaysGrounded = true;
    for (int i = 0; i < 20; ++i) {  // 2 units: over the edge and on
      const CharacterMove m = world.moveCapsule(capsule, Vec3(0, -0.05f, 0.1f), kStepHeight, kSlopeLimit);
      capsule.center = m.center;
      alwaysGrounded = alwaysGrounded && m.grounded;
    }
    EXPECT_EQ(alwaysGrounded, c.staysGrounded);
    if (c.staysGrounded) {
      EXPECT_NEAR(capsule.center.y, kStandHeight, kGapTolerance) << "down on the floor";
    }
    engine.destroy(deck.gameObject());
    engine.step(0.001f);
  }
}

TEST_F(CapsuleMove, WalksUpSlopesWithinTheLimitOnly) {
  struct Case {
    float degrees;
    bool climbs;
  };
  const Case cases[] = {{20.0f, true}, {35.0f, true}, {55.0f, false}, {70.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // A long slab turned about x so its top rises toward +z from z = 2.
    const float a = c.degrees * math::kDeg2Rad;
    const float length = 12.0f;
    const Vec3 foot(0, 0, 2);
    const Vec3 up(0, std::cos(a), -std::sin(a));
    const Vec3 along(0, std::sin(a), std::cos(a));
    BoxCollider& ramp =
        box("ramp", foot + along * (0.5f * length) - up * 0.5f, Vec3(6, 1, length), Vec3(-c.degrees, 0, 0));
    Capsule capsule = standingAt(0, 0);
    const CharacterMove m = walk(capsule, Vec3(0, 0, 0.05f), 60);  // 3 units of walking
    if (c.climbs) {
      EXPECT_GT(m.center.y, kStandHeight + 0.2f) << "went up the slope";
      EXPECT_TRUE(m.grounded);
      EXPECT_NEAR(m.groundNormal.y, std::cos(a), 0.02f);
    } else {
      EXPECT_LT(m.center.z, 2.0f) << "held at the foot of the slope";
      EXPECT_LT(m.center.y, kStandHeight + 0.1f);
    }
    engine.destroy(ramp.gameObject());
    engine.step(0.001f);
  }
}

TEST_F(CapsuleMove, AJumpStopsUnderACeiling) {
  box("ceiling", Vec3(0, 3.0f, 0), Vec3(4, 1, 4));  // underside at y = 2.5
  Capsule capsule = standingAt(0, 0);
  const CharacterMove m = world.moveCapsule(capsule, Vec3(0, 2.0f, 0), kStepHeight, kSlopeLimit);
  EXPECT_TRUE(m.hitAbove);
  EXPECT_NEAR(m.center.y + 0.5f * kHeight, 2.5f, kGapTolerance);
}

TEST_F(CapsuleMove, ARiseSmallerThanTheStepHeightLeavesTheGround) {
  // A jump's first frame from the ground, walking or standing: it must not be held down to the
  // floor just below.
  for (const Vec3 sideways : {Vec3(0.0f), Vec3(0.05f, 0.0f, 0.0f)}) {
    Capsule capsule = standingAt(0, 0);
    const float before = capsule.center.y;
    const CharacterMove m = world.moveCapsule(capsule, sideways + Vec3(0, 0.1f, 0), kStepHeight, kSlopeLimit);
    EXPECT_NEAR(m.center.y, before + 0.1f, 1e-3f) << "moving sideways " << sideways.x;
  }
}

TEST_F(CapsuleMove, AStartInsideSceneryIsPushedOut) {
  box("pillar", Vec3(1, 1, 0), Vec3(1, 2, 1));  // its face at x = 0.5
  Capsule capsule = standingAt(0.3f, 0);        // sunk 0.2 into it
  const CharacterMove m = world.moveCapsule(capsule, Vec3(0), kStepHeight, kSlopeLimit);
  EXPECT_LE(m.center.x, 0.5f - kRadius + 1e-3f);
  EXPECT_GT(m.center.x, 0.5f - kRadius - kGapTolerance);
  // And a move into it from there is still blocked: the sweep sees the pillar again.
  const CharacterMove on =
      world.moveCapsule(Capsule{m.center, kRadius, kHeight}, Vec3(1, 0, 0), kStepHeight, kSlopeLimit);
  EXPECT_LT(on.center.x, 0.5f - kRadius + 1e-3f);
}

TEST_F(CapsuleMove, ACapsuleColliderMovesItsObjectPastItsOwnPartsAndIgnoredColliders) {
  GameObject& player = scene.createObject("player");
  player.transform().setPosition(Vec3(0, 0.01f, 0));  // the object stands at the capsule's foot
  auto& body = player.addComponent<CapsuleCollider>();
  body.radius = kRadius;
  body.height = kHeight;
  body.center = Vec3(0, 0.5f * kHeight, 0);
  GameObject& gun = scene.createObject("gun", &player.transform());
  gun.transform().setLocalPosition(Vec3(0, 1.2f, 0.6f));
  gun.addComponent<BoxCollider>().size = Vec3(0.2f);  // in front of the capsule, its own part

  BoxCollider& ally = box("ally", Vec3(0, 1, 2), Vec3(1, 2, 0.5f));
  BoxCollider& wall = box("wall", Vec3(0, 1, 4), Vec3(4, 2, 0.5f));
  world.ignoreCollision(body, ally);

  const CharacterMove m = world.moveCapsule(body, Vec3(0, 0, 6), kStepHeight, kSlopeLimit);
  EXPECT_NEAR(player.transform().position().z, 3.75f - kRadius, kGapTolerance) << "stopped by the wall only";
  EXPECT_NEAR(m.center.z, player.transform().position().z, 1e-4f);
  world.ignoreCollision(body, ally, false);
  player.transform().setPosition(Vec3(0, 0.01f, 0));
  world.moveCapsule(body, Vec3(0, 0, 6), kStepHeight, kSlopeLimit);
  EXPECT_NEAR(player.transform().position().z, 1.75f - kRadius, kGapTolerance) << "no longer ignored, the ally blocks";
  (void)wall;
}

}  // namespace
}  // namespace engine::physics
