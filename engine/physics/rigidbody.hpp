#pragma once
// A rigid body: the solid colliders on its object move as one body under gravity, forces and
// contacts (the parts of a falling soldier). After every physics step the object's placement
// is set from the body; moving the object by hand places the body there (velocities are kept).
// A kinematic body follows its object instead and pushes dynamic bodies aside.
//
// Only colliders on the body's own object belong to it; give each part of a ragdoll its own
// object with a Rigidbody and join the parts with Joints. Triggers on the object stay triggers.

#include "engine/core/component.hpp"

class btRigidBody;

namespace engine::physics {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

class Rigidbody : public Component {
  TALON_COMPONENT(Rigidbody, Component)
 public:
  ~Rigidbody() override;

  /// Kilograms. Limit: > 0 (smaller values are raised to 0.001).
  float mass = 1.0f;
  /// Follows its object's placement instead of being moved by the simulation.
  bool isKinematic = false;
  bool useGravity = true;
  /// Fraction of linear / angular velocity lost per second, in [0, 1].
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  /// Below this speed (units per second) and below `sleepAngularThreshold` (radians per second)
  /// for a second, the body and what it touches or is joined to go to sleep: they cost the
  /// step nothing until something wakes them (a hit, a push, a move by hand). Joined parts that
  /// jitter against their limits (a ragdoll's limbs) need higher values to ever settle. Limit: >= 0.
  float sleepThreshold = 0.8f;
  float sleepAngularThreshold = 1.0f;

  /// Linear velocity in units per second (world space).
  Vec3 velocity() const;
  void setVelocity(Vec3 velocity);
  /// Angular velocity in radians per second about world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 velocity);

  /// A force in newtons through the centre, applied over the next physics step.
  void addForce(Vec3 force);
  /// A force in newtons at a world point, over the next physics step (it also turns the body).
  void addForceAtPosition(Vec3 force, Vec3 worldPoint);
  /// An instant change of momentum in newton-seconds through the centre.
  void addImpulse(Vec3 impulse);
  /// An instant change of momentum at a world point (a bullet's push on a body part).
  void addImpulseAtPosition(Vec3 impulse, Vec3 worldPoint);

  /// True while the simulation has put the body to rest.
  bool isSleeping() const;
  void wakeUp();

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  /// The body in the world, brought up to date and woken, or nullptr when out of the world.
  btRigidBody* liveBody();
  PhysicsWorld* world_ = nullptr;
  detail::BodyRecord* body_ = nullptr;
  // Kept while the body is out of the world, given to it when it joins.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
};

}  // namespace engine::physics
