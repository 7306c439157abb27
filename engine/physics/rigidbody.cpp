/*
 * Ties a component to its Bullet body, with body_ deciding what each call does. While it is null,
 * velocities go only into the component's own copies, and forces, impulses and wakeUp do nothing.
 * Once it is set, those calls reach Bullet through liveBody, which refreshes and wakes the body
 * first.
 */
#include "engine/physics/rigidbody.hpp"

#include "engine/core/type_builder.hpp"
#include "engine/physics/bullet_world.hpp"

namespace engine::physics {

TALON_DEFINE_COMPONENT(Rigidbody) {
  b.field("mass", &Rigidbody::mass);
  b.field("isKinematic", &Rigidbody::isKinematic);
  b.field("useGravity", &Rigidbody::useGravity);
  b.field("linearDamping", &Rigidbody::linearDamping);
  b.field("angularDamping", &Rigidbody::angularDamping);
  b.field("sleepThreshold", &Rigidbody::sleepThreshold, {.min = 0});
  b.field("sleepAngularThreshold", &Rigidbody::sleepAngularThreshold, {.min = 0});
  b.op("WakeUp", &Rigidbody::wakeUp);
}

using detail::toBt;
using detail::toVec;

// Covers destruction with a body still held; both pointers start null, so a component that never
// joined a world does nothing here.
Rigidbody::~Rigidbody() {
  if (body_ && world_) world_->removeBody(*this);
}

void Rigidbody::onEnable() { physicsWorld(engine()).addBody(*this); }

void Rigidbody::onDisable() {
  if (body_ && world_) world_->removeBody(*this);
}

btRigidBody* Rigidbody::liveBody() {
  if (!body_) return nullptr;
  // Mass or kinematic changes made since the last step count for this push already.
  world_->refreshBody(*this);
  // Passing true wakes kinematic bodies too and restarts Bullet's count of time at rest. Without
  // it a sleeping body would take a new velocity but not move.
  body_->body->activate(true);
  return body_->body.get();
}

Vec3 Rigidbody::velocity() const { return body_ ? toVec(body_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec3 velocity) {
  velocity_ = velocity;
  if (btRigidBody* body = liveBody()) body->setLinearVelocity(toBt(velocity));
}

Vec3 Rigidbody::angularVelocity() const { return body_ ? toVec(body_->body->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::setAngularVelocity(Vec3 velocity) {
  angularVelocity_ = velocity;
  if (btRigidBody* body = liveBody()) body->setAngularVelocity(toBt(velocity));
}

// Forces and impulses act only on a body in the world; a kinematic body ignores them (Bullet
// gives it no inverse mass).

void Rigidbody::addForce(Vec3 force) {
  if (btRigidBody* body = liveBody()) body->applyCentralForce(toBt(force));
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint) {
  // Bullet wants the offset from the centre of mass, not a world point: a push at (2, 1, 0) on a
  // body centred at (2, 0, 0) gets the arm (0, 1, 0).
  if (btRigidBody* body = liveBody()) body->applyForce(toBt(force), toBt(worldPoint) - body->getCenterOfMassPosition());
}

void Rigidbody::addImpulse(Vec3 impulse) {
  if (btRigidBody* body = liveBody()) body->applyCentralImpulse(toBt(impulse));
}

void Rigidbody::addImpulseAtPosition(Vec3 impulse, Vec3 worldPoint) {
  if (btRigidBody* body = liveBody())
    body->applyImpulse(toBt(impulse), toBt(worldPoint) - body->getCenterOfMassPosition());
}

bool Rigidbody::isSleeping() const { return body_ && body_->inWorld && !body_->body->isActive(); }

// Waking is a side effect of liveBody, so its result is not needed.
void Rigidbody::wakeUp() { liveBody(); }

}  // namespace engine::physics
