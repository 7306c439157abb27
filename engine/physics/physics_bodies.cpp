// Rigid bodies and the joints between them: each body made from the solid colliders of its
// object, contacts filtered by the ignored pairs, and the simulation's step.

#include "engine/physics/physics_world.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/bullet_world.hpp"

namespace engine::physics {

using detail::BodyRecord;
using detail::ColliderProxy;
using detail::JointRecord;
using detail::toBt;
using detail::toQuat;
using detail::toVec;

namespace detail {

// --- Contacts -------------------------------------------------------------------------------------

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  // Bullet's own test refuses two sleeping objects and bodies linked by a constraint that was
  // added with collisions off, which is how jointed bodies stay apart.
  if (!btCollisionDispatcher::needsCollision(a, b)) return false;
  const BodyRecord* ba = bodyOf(a);
  const BodyRecord* bb = bodyOf(b);
  if (ba && bb) {
    // Bullet sees each body as one compound, so a single ignored pair of colliders keeps the two
    // whole bodies apart. Bodies with 3 and 2 colliders take up to 6 checks.
    for (const ColliderProxy* pa : ba->colliders)
      for (const ColliderProxy* pb : bb->colliders)
        if (impl_.ignores(*pa->collider, *pb->collider)) return false;
    return true;
  }
  const BodyRecord* body = ba ? ba : bb;
  const ColliderProxy* other = proxyOf(ba ? b : a);
  if (!body || !other) return false;
  // A kinematic body only pushes dynamic ones; the colliders of a body's own object (and of
  // other bodies) stand for their bodies and are not touched twice.
  if (body->kinematic || other->body || other->collider->isTrigger) return false;
  for (const ColliderProxy* part : body->colliders)
    if (impl_.ignores(*part->collider, *other->collider)) return false;
  return true;
}

}  // namespace detail

// --- Bodies ---------------------------------------------------------------------------------------

void PhysicsWorld::Impl::takeBodyOut(BodyRecord& rec) {
  if (!rec.inWorld) return;
  // Constraints go before the body, because they hold references to it and would otherwise act on
  // a body the world no longer has.
  dropConstraintsOf(rec);
  world.removeRigidBody(rec.body.get());
  rec.inWorld = false;
}

// Only the Bullet constraints go. The joint records stay in the list, so stepBodies builds them
// again once both bodies are back in the world.
void PhysicsWorld::Impl::dropConstraintsOf(const BodyRecord& rec) {
  for (auto& j : joints)
    if (j->constraint && (j->a == &rec || j->b == &rec)) dropJoint(*j);
}

// Refits the existing btRigidBody instead of making a new one, so pointers to it stay valid. Its
// joints are dropped on the way out and return at the next stepBodies.
void PhysicsWorld::Impl::rebuildBody(BodyRecord& rec) {
  takeBodyOut(rec);
  // Let go of the old colliders first: one that has since become a trigger is not picked up again
  // below and must not keep pointing at this body.
  for (ColliderProxy* p : rec.colliders) p->body = nullptr;
  rec.colliders.clear();
  rec.parts.clear();

  // The solid colliders of the object make up the body.
  auto compound = std::make_unique<btCompoundShape>();
  for (const auto& component : rec.object->components()) {
    if (!component->isA(Collider::staticType())) continue;
    auto& collider = static_cast<Collider&>(*component);
    ColliderProxy* p = collider.proxy_;
    if (!p || collider.isTrigger) continue;
    if (watches[p->index].rebuild) place(*p);
    p->body = &rec;
    rec.colliders.push_back(p);
    detail::ShapeHolder part = detail::buildShape(collider, p->scale);
    // The compound keeps only a raw pointer to the part's shape; rec.parts owns it and must live
    // as long as the compound. The offset is scaled with the collider: a centre 1 up at scale 2
    // sits 2 up.
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(collider.center * p->scale)),
                            part.shape.get());
    rec.parts.push_back(std::move(part));
  }

  Rigidbody& rb = *rec.component;
  // Bullet takes zero mass to mean an immovable body, so the mass has a floor. refreshBody must
  // compare with the same floor, or a mass of 0 would force a rebuild at each step.
  rec.mass = std::max(rb.mass, 0.001f);
  rec.kinematic = rb.isKinematic;
  rec.gravity = rb.useGravity;
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  // A compound without children has no extent to take inertia from, so a solid ball stands in: 0.4
  // * mass * 0.5 * 0.5 = 0.1 * mass, or 0.2 about each axis for a mass of 2.
  if (!rec.kinematic) {
    if (compound->getNumChildShapes() > 0)
      compound->calculateLocalInertia(rec.mass, inertia);
    else
      inertia = btVector3(1.0f, 1.0f, 1.0f) * (0.1f * rec.mass);  // a ball of radius 0.5
  }
  btRigidBody& body = *rec.body;
  rec.compound.children.clear();
  // The body takes the new shape before the move below frees the old one, so it never points at a
  // freed compound.
  body.setCollisionShape(compound.get());
  rec.compound.shape = std::move(compound);
  body.setMassProps(rec.kinematic ? 0.0f : rec.mass, inertia);
  body.updateInertiaTensor();
  // setMassProps marks a body of zero mass as static, so the flags are cleared after it. A
  // kinematic body left static would not be handled as a moving one.
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rec.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.setFlags(rec.gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setDamping(std::clamp(rb.linearDamping, 0.0f, 1.0f), std::clamp(rb.angularDamping, 0.0f, 1.0f));
  body.setSleepingThresholds(std::max(rb.sleepThreshold, 0.0f), std::max(rb.sleepAngularThreshold, 0.0f));

  const Transform& t = rec.object->transform();
  const btTransform placement(toBt(t.rotation()), toBt(t.position()));
  body.setWorldTransform(placement);
  // Setting both transforms alike makes this a jump without speed: Bullet derives a kinematic
  // body's velocity from the difference between the two.
  body.setInterpolationWorldTransform(placement);
  rec.placedPosition = t.position();
  rec.placedRotation = t.rotation();

  // Bullet picks the collision group and the list of non-static bodies from the flags at this
  // call, so mass and flags must be final by now.
  world.addRigidBody(&body);
  // The flag only stops the world from assigning its gravity. A body that had gravity before would
  // keep the old value without this.
  if (!rec.gravity) body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  if (rec.kinematic) {
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    // setActivationState does not replace DISABLE_DEACTIVATION, so a body that was kinematic would
    // never sleep again unless the state is forced.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  rec.inWorld = true;
  rec.rebuild = false;
}

// Compares the component with the values the body was built from. Damping and sleep thresholds are
// not compared, since stepBodies sets them on the live body.
void PhysicsWorld::Impl::refreshBody(BodyRecord& rec) {
  const Rigidbody& rb = *rec.component;
  if (rec.rebuild || rb.isKinematic != rec.kinematic || rb.useGravity != rec.gravity ||
      std::max(rb.mass, 0.001f) != rec.mass)
    rebuildBody(rec);
}

// The caller must have set jr.a and jr.b to two different bodies in the world. With A at the
// origin, B 2 above it, neither rotated or scaled, and an anchor 1 up, the pivot is 1 up in A and
// 1 down in B.
void PhysicsWorld::Impl::buildJoint(JointRecord& jr) {
  Joint& joint = *jr.joint;
  const Transform& ta = jr.a->object->transform();
  const Transform& tb = jr.b->object->transform();
  const Vec3 pivot = ta.transformPoint(joint.anchor);
  const Quat ra = ta.rotation();
  const Quat rb = tb.rotation();
  // Bodies are placed by position and rotation alone, so the pivot is brought into their frames
  // without the objects' scale.
  const Vec3 pivotInA = math::rotate(math::inverse(ra), pivot - ta.position());
  const Vec3 pivotInB = math::rotate(math::inverse(rb), pivot - tb.position());
  btRigidBody& a = *jr.a->body;
  btRigidBody& b = *jr.b->body;
  if (joint.kind == Joint::kConeTwist) {
    // Bullet twists about the frame's x axis.
    const Quat twist = math::fromToRotation(math::kRight, glm::length(joint.axis) > 0 ? joint.axis : math::kUp);
    // Gives B's frame the same world orientation as A's at this moment, so swing and twist start
    // at zero and the limits count from the pose at build time.
    const Quat twistInB = math::inverse(rb) * ra * twist;
    const btTransform frameA(toBt(twist), toBt(pivotInA));
    const btTransform frameB(toBt(twistInB), toBt(pivotInB));
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    const float swing = std::clamp(joint.swingLimit, 0.0f, 180.0f) * math::kDeg2Rad;
    cone->setLimit(swing, swing, std::clamp(joint.twistLimit, 0.0f, 180.0f) * math::kDeg2Rad);
    jr.constraint = std::move(cone);
  } else {
    jr.constraint = std::make_unique<btPoint2PointConstraint>(a, b, toBt(pivotInA), toBt(pivotInB));
  }
  // The second argument turns off collisions between the two bodies. Bullet keeps a raw pointer;
  // jr owns the constraint.
  world.addConstraint(jr.constraint.get(), true);
  joint.built_ = true;
}

// Works on a joint that was never built too. The constraint leaves the world before it is freed,
// since the world still points at it until then.
void PhysicsWorld::Impl::dropJoint(JointRecord& jr) {
  if (jr.constraint) {
    world.removeConstraint(jr.constraint.get());
    jr.constraint.reset();
  }
  jr.a = jr.b = nullptr;
  jr.joint->built_ = false;
}

void PhysicsWorld::Impl::stepBodies(float seconds) {
  // Bodies catch up with their components: flags, mass and shape changes, and placements
  // that were set by hand (or by a parent that moved).
  bool anyDynamic = false;
  for (auto& owned : bodies) {
    BodyRecord& rec = *owned;
    const Rigidbody& rb = *rec.component;
    // A rebuild here may drop joints; the joint loop below builds them again within the same step.
    refreshBody(rec);
    anyDynamic = anyDynamic || (rec.inWorld && !rec.kinematic);
    rec.body->setDamping(std::clamp(rb.linearDamping, 0.0f, 1.0f), std::clamp(rb.angularDamping, 0.0f, 1.0f));
    rec.body->setSleepingThresholds(std::max(rb.sleepThreshold, 0.0f), std::max(rb.sleepAngularThreshold, 0.0f));
    const Transform& t = rec.object->transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    if (rec.kinematic) {
      // Bullet takes the kinematic body's velocity from this move, so it pushes what it meets.
      rec.body->setWorldTransform(btTransform(toBt(rotation), toBt(position)));
    } else if (position != rec.placedPosition || rotation != rec.placedRotation) {
      // A hand-set placement is a jump: the velocity is kept, and the body is woken because a
      // sleeping one would hang where it was put.
      const btTransform placement(toBt(rotation), toBt(position));
      rec.body->setWorldTransform(placement);
      rec.body->setInterpolationWorldTransform(placement);
      rec.body->activate(true);
    }
  }

  // Joints whose bodies are both in the world hold; others wait or let go.
  for (auto& owned : joints) {
    JointRecord& jr = *owned;
    Joint& joint = *jr.joint;
    BodyRecord* a = bodyOn(joint.gameObject());
    Rigidbody* other = joint.connectedBody.get();
    BodyRecord* b = other ? other->body_ : nullptr;
    const bool valid = a && b && a != b && a->inWorld && b->inWorld;
    // When connectedBody changes, the old constraint goes here and the new one is built just
    // below, from the placements of this step.
    if (jr.constraint && (!valid || jr.a != a || jr.b != b)) dropJoint(jr);
    if (!jr.constraint && valid) {
      jr.a = a;
      jr.b = b;
      buildJoint(jr);
    }
  }

  if (!anyDynamic) {
    // Kinematic bodies alone: nothing moves in answer to anything, so Bullet's step would only
    // find contacts no one acts on. What the step would keep for them is their velocity, taken
    // from their move since the last step.
    for (auto& owned : bodies)
      if (owned->inWorld) owned->body->saveKinematicState(seconds);
    return;
  }
  // With zero substeps Bullet runs one step of exactly this length and saves no remainder for the
  // next call.
  world.stepSimulation(seconds, 0, seconds);

  // Objects take their bodies' placements, parents before children, so that a parent's move
  // does not carry a child away from where its own body put it. Kinematic bodies follow their
  // objects and are left out.
  std::vector<std::pair<int, BodyRecord*>>& order = placementOrder;
  order.clear();
  for (auto& owned : bodies) {
    if (owned->kinematic) continue;
    int depth = 0;
    for (const Transform* t = owned->object->transform().parent(); t; t = t->parent()) ++depth;
    order.emplace_back(depth, owned.get());
  }
  // A root has depth 0, its child 1. The stable sort keeps bodies of equal depth in list order, so
  // the result does not depend on the sort.
  std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [depth, rec] : order) {
    if (!rec->inWorld || !rec->body->isActive()) continue;
    const btTransform& w = rec->body->getWorldTransform();
    rec->object->transform().setPositionAndRotation(toVec(w.getOrigin()), glm::normalize(toQuat(w.getRotation())));
  }
  for (auto& [depth, rec] : order) {
    const Transform& t = rec->object->transform();
    // The next step compares placements exactly, so what the transform reads back is stored, not
    // what the body holds; rounding through a parent would otherwise look like a move by hand.
    rec->placedPosition = t.position();
    rec->placedRotation = t.rotation();
  }
}

// --- PhysicsWorld -----------------------------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody& rb) {
  if (rb.body_) return;
  if (impl_->bodyOn(rb.gameObject())) {
    log::warning("\"" + rb.gameObject().name() + "\" has more than one Rigidbody; only the first moves it");
    return;
  }
  // The record lives on the heap because rb.body_, the user pointer and objectBodies keep its
  // address while the vector grows.
  auto rec = std::make_unique<BodyRecord>();
  rec->component = &rb;
  rec->object = &rb.gameObject();
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 0.001f), nullptr, nullptr);
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setUserIndex(detail::kBodyTag);
  rec->body->setUserPointer(rec.get());
  rec->index = impl_->bodies.size();
  BodyRecord& r = *rec;
  impl_->bodies.push_back(std::move(rec));
  impl_->objectBodies[r.object] = &r;
  rb.body_ = &r;
  rb.world_ = this;
  impl_->rebuildBody(r);
  // Velocities come last, on the finished body. removeBody stores them in the component, so motion
  // survives a removal and a later add.
  r.body->setLinearVelocity(toBt(rb.velocity_));
  r.body->setAngularVelocity(toBt(rb.angularVelocity_));
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
  BodyRecord* rec = rb.body_;
  if (!rec) return;
  rb.velocity_ = toVec(rec->body->getLinearVelocity());
  rb.angularVelocity_ = toVec(rec->body->getAngularVelocity());
  impl_->takeBodyOut(*rec);
  for (ColliderProxy* p : rec->colliders) p->body = nullptr;
  impl_->objectBodies.erase(rec->object);
  auto& bodies = impl_->bodies;
  const size_t index = rec->index;
  // Fills the gap with the last record instead of shifting: removing index 1 of 4 moves record 3
  // to 1, whose index must follow. The order of bodies changes.
  if (index + 1 != bodies.size()) {
    std::swap(bodies[index], bodies.back());
    bodies[index]->index = index;
  }
  bodies.pop_back();
  rb.body_ = nullptr;
  rb.world_ = nullptr;
}

void PhysicsWorld::refreshBody(Rigidbody& rb) {
  if (rb.body_) impl_->refreshBody(*rb.body_);
}

// Only registers the joint, and a second call does nothing. The constraint is made by stepBodies
// once both bodies are in the world.
void PhysicsWorld::addJoint(Joint& joint) {
  for (auto& j : impl_->joints)
    if (j->joint == &joint) return;
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &joint;
  impl_->joints.push_back(std::move(rec));
  joint.world_ = this;
}

void PhysicsWorld::removeJoint(Joint& joint) {
  auto& joints = impl_->joints;
  for (size_t i = 0; i < joints.size(); ++i)
    if (joints[i]->joint == &joint) {
      // dropJoint writes to the joint's built_ flag, so the joint must still be alive here.
      impl_->dropJoint(*joints[i]);
      joints.erase(joints.begin() + static_cast<long>(i));
      break;
    }
  joint.world_ = nullptr;
}

}  // namespace engine::physics
