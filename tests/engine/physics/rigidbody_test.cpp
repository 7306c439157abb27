// Rigid bodies: falling, resting, pushes and impulses, hand placement, and joints.

#include "engine/physics/rigidbody.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine::physics {
namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

class RigidBodies : public ::testing::Test {
 protected:
  RigidBodies() { floor = &box("floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }  // top at y = 0

  BoxCollider& box(const std::string& name, Vec3 position, Vec3 size) {
    GameObject& o = scene.createObject(name);
    o.transform().setPosition(position);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    return c;
  }
  Rigidbody& ball(const std::string& name, Vec3 position, float radius = 0.5f, float mass = 1.0f) {
    GameObject& o = scene.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<SphereCollider>().radius = radius;
    auto& rb = o.addComponent<Rigidbody>();
    rb.mass = mass;
    return rb;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) engine.step(kStep);
  }

  Engine engine;
  Scene& scene = engine.createScene("level");
  PhysicsWorld& world = physicsWorld(engine);
  BoxCollider* floor = nullptr;
};

TEST_F(RigidBodies, ABodyFallsUnderGravityAndComesToRestOnTheFloor) {
  Rigidbody& rb = ball("ball", Vec3(0, 5, 0));
  run(0.5f);
  // 25 steps of 20 ms: 5 - 9.81 * 0.02^2 * 25 * 26 / 2.
  EXPECT_NEAR(rb.transform().position().y, 5.0f - 9.81f * 0.0004f * 325.0f, 0.02f);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.5f, 0.05f);
  run(3.0f);
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 0.05f);
  // The body's collider is where the body is: a ray from above meets it there.
  const auto hit = world.raycast(Vec3(0, 5, 0), -math::kUp, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), rb.gameObject().getComponent<Collider>());
  EXPECT_NEAR(hit->point.y, 1.0f, 0.03f);
}

TEST_F(RigidBodies, AnImpulseChangesVelocityByImpulseOverMass) {
  for (float mass : {0.5f, 1.0f, 4.0f}) {
    SCOPED_TRACE(mass);
    Rigidbody& rb = ball("ball", Vec3(0, 10, 0), 0.5f, mass);
    rb.useGravity = false;
    rb.addImpulse(Vec3(2, 0, 0));
    EXPECT_NEAR(rb.velocity().x, 2.0f / mass, 1e-4f);
    run(1.0f);
    EXPECT_NEAR(rb.transform().position().x, 2.0f / mass, 0.01f) << "and keeps it in free flight";
    EXPECT_NEAR(rb.transform().position().y, 10.0f, 1e-3f);
    engine.destroy(rb.gameObject());
    engine.step(0.001f);
  }
}

TEST_F(RigidBodies, AKinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
  Rigidbody& crate = ball("crate", Vec3(0, 0.5f, 0));
  GameObject& door = scene.createObject("door");
  door.transform().setPosition(Vec3(-3, 1, 0));
  door.addComponent<BoxCollider>().size = Vec3(1, 2, 2);
  auto& doorBody = door.addComponent<Rigidbody>();
  doorBody.isKinematic = true;
  run(0.2f);
  for (int i = 0; i < 50; ++i) {
    door.transform().setPosition(door.transform().position() + Vec3(0.06f, 0, 0));
    engine.step(kStep);
  }
  EXPECT_NEAR(door.transform().position().x, 0.0f, 1e-4f) << "nothing but its object moves a kinematic body";
  EXPECT_NEAR(door.transform().position().y, 1.0f, 1e-4f);
  EXPECT_GT(crate.transform().position().x, 0.9f) << "pushed ahead of the door";
}

TEST_F(RigidBodies, AKinematicBodysVelocityIsItsLastStepsMoveWithOrWithoutDynamicBodiesAbout) {
  // A soldier's limb carried along at 3 units a second: its velocity is what the ragdoll
  // starts from when he dies, whether or not anything else in the world is dynamic.
  for (bool ballAbout : {false, true}) {
    SCOPED_TRACE(ballAbout ? "a dynamic ball about" : "kinematic bodies alone");
    Rigidbody* other = ballAbout ? &ball("ball", Vec3(10, 0.5f, 10)) : nullptr;
    Rigidbody& limb = ball("limb", Vec3(0, 3, 0));
    limb.isKinematic = true;
    run(0.1f);
    for (int i = 0; i < 10; ++i) {
      limb.transform().setPosition(limb.transform().position() + Vec3(0.06f, 0, 0));
      engine.step(kStep);
    }
    EXPECT_NEAR(limb.velocity().x, 3.0f, 1e-3f);
    engine.step(kStep);
    EXPECT_NEAR(limb.velocity().x, 0.0f, 1e-3f) << "standing still";
    engine.destroy(limb.gameObject());
    if (other) engine.destroy(other->gameObject());
    engine.step(0.001f);
  }
}

TEST_F(RigidBodies, TurningKinematicOffLetsTheBodyFall) {
  // A soldier's limb held by its animation until he dies.
  Rigidbody& limb = ball("limb", Vec3(0, 3, 0));
  limb.isKinematic = true;
  run(0.5f);
  EXPECT_NEAR(limb.transform().position().y, 3.0f, 1e-5f);
  limb.isKinematic = false;
  run(2.0f);
  EXPECT_NEAR(limb.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidBodies, MovingTheObjectByHandPlacesTheBody) {
  Rigidbody& rb = ball("ball", Vec3(0, 0.5f, 0));
  run(0.5f);
  rb.transform().setPosition(Vec3(5, 4, 0));
  engine.step(kStep);
  EXPECT_NEAR(rb.transform().position().x, 5.0f, 1e-3f);
  EXPECT_GT(rb.transform().position().y, 3.9f) << "falls from where it was put";
  run(2.0f);
  EXPECT_NEAR(rb.transform().position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidBodies, ABodyAtRestSleepsAfterASecondAndAMoveByHandWakesItWhereItWasPut) {
  Rigidbody& rb = ball("ball", Vec3(0, 0.5f, 0));  // resting on the floor from the start
  run(0.9f);
  EXPECT_FALSE(rb.isSleeping()) << "not yet a second below its sleep speeds";
  run(0.3f);
  EXPECT_TRUE(rb.isSleeping());
  // Put above a platform, it wakes and lands there: its box went with it.
  box("platform", Vec3(6, 1.5f, 0), Vec3(2, 1, 2));  // top at y = 2
  rb.transform().setPosition(Vec3(6, 4, 0));
  engine.step(kStep);
  EXPECT_FALSE(rb.isSleeping());
  run(2.0f);
  EXPECT_NEAR(rb.transform().position().y, 2.5f, 0.03f);
}

TEST_F(RigidBodies, ABodyWokenFromSleepOnAColliderRestsOnItAndRollsOffItsEdge) {
  box("platform", Vec3(0, 1.5f, 0), Vec3(2, 1, 2));  // top at y = 2
  Rigidbody& rb = ball("ball", Vec3(0, 2.5f, 0));
  run(2.0f);
  ASSERT_TRUE(rb.isSleeping());
  rb.addImpulse(Vec3(0, 2, 0));  // a hop: it lands on the platform again
  run(1.5f);
  EXPECT_NEAR(rb.transform().position().y, 2.5f, 0.03f);
  EXPECT_NEAR(rb.transform().position().x, 0.0f, 0.01f);
  rb.wakeUp();
  rb.addImpulse(Vec3(3, 0, 0));
  run(2.0f);
  EXPECT_GT(rb.transform().position().x, 1.5f);
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f) << "off the edge, onto the floor";
}

TEST_F(RigidBodies, AColliderMovedWhileABodyFallsCatchesItWhereItNowStands) {
  // The step places again only the bodies' boxes; a collider's box follows its object as it
  // moves, whether it moves itself or is carried by its parent.
  for (bool byParent : {false, true}) {
    SCOPED_TRACE(byParent ? "carried by its parent" : "moved itself");
    GameObject& stand = scene.createObject("stand");
    stand.transform().setPosition(Vec3(8, 0, 0));
    BoxCollider& platform = box("platform", Vec3(8, 1.5f, 0), Vec3(2, 1, 2));  // top at y = 2
    platform.transform().setParent(&stand.transform(), true);
    Rigidbody& rb = ball("ball", Vec3(0, 6, 0));
    run(0.4f);
    ASSERT_GT(rb.transform().position().y, 3.0f);
    if (byParent)
      stand.transform().setPosition(Vec3(0, 0, 0));
    else
      platform.transform().setPosition(Vec3(0, 1.5f, 0));
    run(3.0f);
    EXPECT_NEAR(rb.transform().position().y, 2.5f, 0.03f);
    engine.destroy(stand);
    engine.destroy(rb.gameObject());
    engine.step(0.001f);
  }
}

TEST_F(RigidBodies, BodiesAmongManyTouchingCollidersLandOnWhatIsBelowThem) {
  // A yard of crates side by side: the colliders touch one another everywhere, and only the
  // bodies' pairs count. Each ball lands on its crate; the one rolled off the edge of the yard
  // leaves the crates' reach and falls to the floor.
  for (int x = 0; x < 10; ++x)
    for (int z = 0; z < 10; ++z) box("crate", Vec3(x - 4.5f, 0.5f, z - 4.5f), Vec3(1, 1, 1));  // tops at y = 1
  std::vector<Rigidbody*> resting;
  for (int i = 0; i < 6; ++i) resting.push_back(&ball("ball", Vec3(i - 2.5f, 3 + i, 1.5f - i), 0.25f));
  Rigidbody& rolled = ball("rolled", Vec3(4.5f, 1.5f, 0), 0.25f);
  rolled.setVelocity(Vec3(3, 0, 0));
  run(3.0f);
  for (const Rigidbody* rb : resting) EXPECT_NEAR(rb->transform().position().y, 1.25f, 0.03f);
  EXPECT_GT(rolled.transform().position().x, 5.25f);
  EXPECT_NEAR(rolled.transform().position().y, 0.25f, 0.03f);
}

TEST_F(RigidBodies, ABodyPassesThroughWhatItsColliderIgnoresAndThroughTriggers) {
  struct Case {
    const char* platform;
    bool ignored;
    bool trigger;
    float restsAt;
  };
  const Case cases[] = {
      {"solid", false, false, 2.5f},
      {"ignored", true, false, 0.5f},
      {"trigger", false, true, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    BoxCollider& platform = box("platform", Vec3(0, 1.5f, 0), Vec3(4, 1, 4));  // top at y = 2
    platform.isTrigger = c.trigger;
    Rigidbody& rb = ball("ball", Vec3(0, 5, 0));
    if (c.ignored) world.ignoreCollision(*rb.gameObject().getComponent<Collider>(), platform);
    run(3.0f);
    EXPECT_NEAR(rb.transform().position().y, c.restsAt, 0.03f);
    engine.destroy(platform.gameObject());
    engine.destroy(rb.gameObject());
    engine.step(0.001f);
  }
}

TEST_F(RigidBodies, IgnoringAPairInContactLetsGoAtOnce) {
  // Whether the body is still settling or has gone to sleep on the platform.
  for (float rested : {1.0f, 4.0f}) {
    SCOPED_TRACE(rested);
    BoxCollider& platform = box("platform", Vec3(0, 1.5f, 0), Vec3(4, 1, 4));
    Rigidbody& rb = ball("ball", Vec3(0, 2.5f, 0));
    run(rested);
    ASSERT_NEAR(rb.transform().position().y, 2.5f, 0.03f);
    world.ignoreCollision(*rb.gameObject().getComponent<Collider>(), platform);
    run(2.0f);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
    engine.destroy(platform.gameObject());
    engine.destroy(rb.gameObject());
    engine.step(0.001f);
  }
}

TEST_F(RigidBodies, ABallJointKeepsAHangingBodyAtItsDistance) {
  GameObject& hook = scene.createObject("hook");
  hook.transform().setPosition(Vec3(0, 6, 0));
  hook.addComponent<SphereCollider>().radius = 0.1f;
  hook.addComponent<Rigidbody>().isKinematic = true;
  Rigidbody& weight = ball("weight", Vec3(0, 4.5f, 0), 0.25f);
  auto& joint = weight.gameObject().addComponent<Joint>();
  joint.connectedBody = hook.getComponent<Rigidbody>();
  joint.anchor = Vec3(0, 1.5f, 0);  // at the hook
  EXPECT_FALSE(joint.isBuilt()) << "built at the next physics step";
  weight.setVelocity(Vec3(3, 0, 0));
  engine.step(kStep);
  EXPECT_TRUE(joint.isBuilt());
  float farthest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    engine.step(kStep);
    const float d = glm::length(weight.transform().position() - hook.transform().position());
    EXPECT_NEAR(d, 1.5f, 0.05f);
    farthest = std::max(farthest, std::fabs(weight.transform().position().x));
  }
  EXPECT_GT(farthest, 0.5f) << "it swung";

  joint.setEnabled(false);
  EXPECT_FALSE(joint.isBuilt());
  run(2.0f);
  EXPECT_NEAR(weight.transform().position().y, 0.25f, 0.03f) << "let go, it falls";
}

TEST_F(RigidBodies, AConeTwistJointLimitsTheSwing) {
  GameObject& shoulder = scene.createObject("shoulder");
  shoulder.transform().setPosition(Vec3(0, 6, 0));
  shoulder.addComponent<SphereCollider>().radius = 0.1f;
  shoulder.addComponent<Rigidbody>().isKinematic = true;
  Rigidbody& arm = ball("arm", Vec3(0, 5, 0), 0.2f);
  auto& joint = arm.gameObject().addComponent<Joint>();
  joint.connectedBody = shoulder.getComponent<Rigidbody>();
  joint.kind = Joint::kConeTwist;
  joint.anchor = Vec3(0, 1, 0);
  joint.axis = Vec3(0, -1, 0);  // hanging down from the shoulder
  joint.swingLimit = 30.0f;
  arm.setVelocity(Vec3(6, 0, 0));
  float widest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    engine.step(kStep);
    const Vec3 d = arm.transform().position() - shoulder.transform().position();
    widest = std::max(widest, math::angle(d, -math::kUp));
    EXPECT_NEAR(glm::length(d), 1.0f, 0.05f);
  }
  EXPECT_GT(widest, 20.0f);
  EXPECT_LT(widest, 36.0f) << "held within the cone";
}

}  // namespace
}  // namespace engine::physics
