#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/debug_draw.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/bullet_world.hpp"

namespace engine::physics {

using detail::BodyRecord;
using detail::ColliderProxy;
using detail::JointRecord;
using detail::PairKey;
using detail::QueryRules;
using detail::RawHit;
using detail::toBt;
using detail::toQuat;
using detail::toVec;
using detail::TriggerPair;

namespace detail {

// --- Shapes -------------------------------------------------------------------------------------

namespace {

constexpr float kMinExtent = 1e-4f;
// Bullet's usual convex margin; a box keeps it inside its extents, so thin boxes take less.
constexpr float kBoxMargin = 0.04f;

std::unique_ptr<btCollisionShape> makeBox(Vec3 halfExtents) {
  halfExtents = glm::max(glm::abs(halfExtents), Vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(toBt(halfExtents));
  const float thinnest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  box->setMargin(std::min(kBoxMargin, 0.5f * thinnest));
  return box;
}

float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

ShapeHolder buildShape(const Collider& collider, Vec3 scale) {
  ShapeHolder holder;
  scale = glm::abs(scale);
  switch (collider.shapeKind()) {
    case ShapeKind::Box: {
      holder.shape = makeBox(0.5f * static_cast<const BoxCollider&>(collider).size * scale);
      break;
    }
    case ShapeKind::Sphere: {
      const float r =
          std::max(kMinExtent, std::fabs(static_cast<const SphereCollider&>(collider).radius) * maxAbs(scale));
      holder.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ShapeKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      const int axis = std::clamp(capsule.direction, 0, 2);
      const float along = scale[axis];
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(kMinExtent, std::fabs(capsule.radius) * across);
      const float line = std::max(0.0f, std::fabs(capsule.height) * along - 2.0f * r);
      if (axis == 0)
        holder.shape = std::make_unique<btCapsuleShapeX>(r, line);
      else if (axis == 2)
        holder.shape = std::make_unique<btCapsuleShapeZ>(r, line);
      else
        holder.shape = std::make_unique<btCapsuleShape>(r, line);
      break;
    }
    case ShapeKind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(collider);
      auto compound = std::make_unique<btCompoundShape>();
      for (int i = 0; i < mesh.boxCount(); ++i) {
        const auto k = static_cast<size_t>(i);
        const Quat rotation = k < mesh.boxRotations.size() ? math::euler(mesh.boxRotations[k]) : Quat(1, 0, 0, 0);
        // Each edge scaled by the object's scale along its own direction: exact for uniform
        // scale or unrotated boxes, close enough for scenery otherwise.
        Vec3 half;
        for (int a = 0; a < 3; ++a) {
          Vec3 edge(0.0f);
          edge[a] = 1.0f;
          half[a] = 0.5f * mesh.boxSizes[k][a] * glm::length(scale * math::rotate(rotation, edge));
        }
        holder.children.push_back(makeBox(half));
        compound->addChildShape(btTransform(toBt(rotation), toBt(mesh.boxCenters[k] * scale)),
                                holder.children.back().get());
      }
      holder.shape = std::move(compound);
      break;
    }
  }
  return holder;
}

bool Watch::ancestorsMoved() const {
  const auto& ancestors = proxy->ancestors;
  for (size_t i = 0; i < ancestors.size(); ++i) {
    const Transform& a = *ancestors[i].transform;
    const Transform* above = i + 1 < ancestors.size() ? ancestors[i + 1].transform : nullptr;
    if (!samePlacement(a, ancestors[i].placement) || a.parent() != above) return true;
  }
  return false;
}

// --- Filters --------------------------------------------------------------------------------------

bool QueryRules::accepts(const btCollisionObject* object) const {
  const ColliderProxy* p = proxyOf(object);
  if (!p) return false;
  if (!(mask & layerBit(p->object->layer()))) return false;
  if (p->collider->isTrigger && !triggers) return false;
  if (self && (p->collider == self || impl->ignores(*self, *p->collider))) return false;
  if (skipUnder && p->transform->isChildOf(*skipUnder)) return false;
  if (skip && std::find(skip->begin(), skip->end(), p) != skip->end()) return false;
  return true;
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!btCollisionDispatcher::needsCollision(a, b)) return false;
  const BodyRecord* ba = bodyOf(a);
  const BodyRecord* bb = bodyOf(b);
  if (ba && bb) {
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

namespace {

btTransform at(Vec3 position) { return btTransform(btQuaternion::getIdentity(), toBt(position)); }

struct ClosestRay final : btCollisionWorld::RayResultCallback {
  explicit ClosestRay(const QueryRules& r) : rules(r) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return rules.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit.proxy = proxyOf(r.m_collisionObject);
    hit.fraction = r.m_hitFraction;
    hit.normal = toVec(normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    return r.m_hitFraction;
  }
  const QueryRules& rules;
  RawHit hit;
};

// Keeps every hit in the order Bullet reports it; a collider crossed more than once (a box
// set) keeps its first place in the list and its nearest hit.
struct AllRays final : btCollisionWorld::RayResultCallback {
  AllRays(const QueryRules& r, Vec3 f, Vec3 t, float len, std::vector<RaycastHit>& h, std::vector<ColliderProxy*>& o)
      : rules(r), from(f), to(t), length(len), hits(h), owners(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return rules.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_collisionObject = r.m_collisionObject;
    ColliderProxy* p = proxyOf(r.m_collisionObject);
    const Vec3 normal = glm::normalize(
        toVec(normalInWorldSpace ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal));
    const float distance = r.m_hitFraction * length;
    const Vec3 point = math::lerpUnclamped(from, to, r.m_hitFraction);
    const auto it = std::find(owners.begin(), owners.end(), p);
    if (it != owners.end()) {
      RaycastHit& kept = hits[static_cast<size_t>(it - owners.begin())];
      if (distance < kept.distance) {
        kept.point = point;
        kept.normal = normal;
        kept.distance = distance;
      }
    } else {
      owners.push_back(p);
      hits.push_back(RaycastHit{point, normal, distance, Ref<Collider>(p->collider), Ref<GameObject>(p->object)});
    }
    // Never narrow the ray: every hit along it is wanted.
    return m_closestHitFraction;
  }
  const QueryRules& rules;
  Vec3 from, to;
  float length;
  std::vector<RaycastHit>& hits;
  std::vector<ColliderProxy*>& owners;
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
  explicit ClosestSweep(const QueryRules& r) : rules(r) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return rules.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    hit.proxy = proxyOf(r.m_hitCollisionObject);
    hit.fraction = r.m_hitFraction;
    hit.normal =
        toVec(normalInWorldSpace ? r.m_hitNormalLocal
                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    hit.point = toVec(r.m_hitPointLocal);  // Bullet passes the world point here
    return r.m_hitFraction;
  }
  const QueryRules& rules;
  RawHit hit;
};

// Colliders that a probe object really overlaps: Bullet's contact test also reports pairs that
// are merely close (within its contact margin), so only points of negative distance count.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
  Overlaps(const QueryRules& r, const btCollisionObject& p, const GameObject* skip)
      : rules(r), probe(p), skipObject(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!rules.accepts(object)) return false;
    return !skipObject || proxyOf(object)->object != skipObject;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() >= 0.0f) return 0;
    const btCollisionObject* other =
        w0->getCollisionObject() == &probe ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderProxy* p = proxyOf(other);
    if (p && std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
    return 0;
  }
  const QueryRules& rules;
  const btCollisionObject& probe;
  const GameObject* skipObject;
  std::vector<ColliderProxy*> found;
};

Vec3 scaleOf(const Mat4& m) { return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))); }

}  // namespace
}  // namespace detail

// --- Impl -----------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Ragdoll joints hold their limits better with more solver passes than Bullet's 10.
  world.getSolverInfo().m_numIterations = 30;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& j : joints) {
    dropJoint(*j);
    j->joint->world_ = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->component->body_ = nullptr;
    b->component->world_ = nullptr;
  }
  for (auto& p : proxies) {
    world.removeCollisionObject(&p->object3d);
    p->collider->proxy_ = nullptr;
    p->collider->world_ = nullptr;
  }
}

void PhysicsWorld::Impl::sync() {
  // Every query pays for this pass; each collider's fields and its object's placement are
  // fetched a few colliders ahead, so that the comparisons do not wait on them.
  constexpr size_t kAhead = 8;
  const size_t n = watches.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      __builtin_prefetch(watches[i + kAhead].collider);
      __builtin_prefetch(watches[i + kAhead].own.transform);
    }
    if (watches[i].stale()) place(*watches[i].proxy);
  }
}

void PhysicsWorld::Impl::place(ColliderProxy& p) {
  detail::Watch& w = watches[p.index];
  const Transform& t = *p.transform;
  w.own = detail::ChainLink{&t, detail::placementOf(t)};
  w.parent = t.parent();
  p.ancestors.clear();
  for (const Transform* a = t.parent(); a; a = a->parent())
    p.ancestors.push_back(detail::ChainLink{a, detail::placementOf(*a)});
  const Mat4& m = t.localToWorld();
  const bool rescaled = glm::any(glm::greaterThan(glm::abs(detail::scaleOf(m) - p.scale), Vec3(1e-6f)));
  if (w.rebuild || rescaled || !detail::sameShape(*p.collider, w.kind, w.params)) {
    rebuildShape(p);
    return;
  }
  p.object3d.setWorldTransform(btTransform(toBt(t.rotation()), toBt(Vec3(m * Vec4(p.collider->center, 1.0f)))));
  world.updateSingleAabb(&p.object3d);
}

void PhysicsWorld::Impl::rebuildShape(ColliderProxy& p) {
  detail::Watch& w = watches[p.index];
  const Mat4& m = p.transform->localToWorld();
  w.params = detail::shapeParams(*p.collider, w.kind);
  p.scale = detail::scaleOf(m);
  detail::ShapeHolder fresh = detail::buildShape(*p.collider, p.scale);
  if (p.object3d.getBroadphaseHandle()) world.removeCollisionObject(&p.object3d);
  p.object3d.setCollisionShape(fresh.shape.get());
  p.shape = std::move(fresh);
  int flags = p.object3d.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  if (p.collider->isTrigger)
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else
    flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
  p.object3d.setCollisionFlags(flags);
  p.object3d.setWorldTransform(
      btTransform(toBt(p.transform->rotation()), toBt(Vec3(m * Vec4(p.collider->center, 1.0f)))));
  world.addCollisionObject(&p.object3d);
  world.updateSingleAabb(&p.object3d);
  w.rebuild = false;
  if (p.body) p.body->rebuild = true;
}

QueryRules PhysicsWorld::Impl::rules(const QueryFilter& filter) const {
  QueryRules r;
  r.impl = this;
  r.mask = filter.layerMask;
  r.triggers = filter.hitTriggers;
  r.self = filter.self;
  return r;
}

std::optional<RawHit> PhysicsWorld::Impl::closestRay(Vec3 from, Vec3 to, const QueryRules& r) {
  detail::ClosestRay cb(r);
  world.rayTest(toBt(from), toBt(to), cb);
  if (!cb.hit.proxy) return std::nullopt;
  cb.hit.point = math::lerpUnclamped(from, to, cb.hit.fraction);
  return cb.hit;
}

std::optional<RawHit> PhysicsWorld::Impl::closestSweep(const btConvexShape& shape, Vec3 from, Vec3 to,
                                                       const QueryRules& r, bool skipStartOverlaps) {
  std::vector<ColliderProxy*> startInside;
  QueryRules sweepRules = r;
  if (skipStartOverlaps) {
    startInside = overlapping(shape, from, r);
    if (!startInside.empty()) sweepRules.skip = &startInside;
  }
  detail::ClosestSweep cb(sweepRules);
  world.convexSweepTest(&shape, detail::at(from), detail::at(to), cb, 0.0f);
  if (!cb.hit.proxy) return std::nullopt;
  return cb.hit;
}

std::vector<ColliderProxy*> PhysicsWorld::Impl::overlapping(const btCollisionShape& shape, Vec3 position,
                                                            const QueryRules& r) {
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));  // Bullet only reads it here
  probe.setWorldTransform(detail::at(position));
  detail::Overlaps cb(r, probe, nullptr);
  world.contactTest(&probe, cb);
  return std::move(cb.found);
}

RaycastHit PhysicsWorld::Impl::toHit(const RawHit& raw, float length) const {
  RaycastHit hit;
  hit.point = raw.point;
  const float n = glm::length(raw.normal);
  hit.normal = n > 0.0f ? raw.normal / n : Vec3(0.0f);
  hit.distance = raw.fraction * length;
  hit.collider = raw.proxy->collider;
  hit.object = raw.proxy->object;
  return hit;
}

// --- Bodies ---------------------------------------------------------------------------------------

void PhysicsWorld::Impl::takeBodyOut(BodyRecord& rec) {
  if (!rec.inWorld) return;
  dropConstraintsOf(rec);
  world.removeRigidBody(rec.body.get());
  rec.inWorld = false;
}

void PhysicsWorld::Impl::dropConstraintsOf(const BodyRecord& rec) {
  for (auto& j : joints)
    if (j->constraint && (j->a == &rec || j->b == &rec)) dropJoint(*j);
}

void PhysicsWorld::Impl::rebuildBody(BodyRecord& rec) {
  takeBodyOut(rec);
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
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(collider.center * p->scale)),
                            part.shape.get());
    rec.parts.push_back(std::move(part));
  }

  Rigidbody& rb = *rec.component;
  rec.mass = std::max(rb.mass, 0.001f);
  rec.kinematic = rb.isKinematic;
  rec.gravity = rb.useGravity;
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (!rec.kinematic) {
    if (compound->getNumChildShapes() > 0)
      compound->calculateLocalInertia(rec.mass, inertia);
    else
      inertia = btVector3(1.0f, 1.0f, 1.0f) * (0.1f * rec.mass);  // a ball of radius 0.5
  }
  btRigidBody& body = *rec.body;
  rec.compound.children.clear();
  body.setCollisionShape(compound.get());
  rec.compound.shape = std::move(compound);
  body.setMassProps(rec.kinematic ? 0.0f : rec.mass, inertia);
  body.updateInertiaTensor();
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rec.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.setFlags(rec.gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setDamping(std::clamp(rb.linearDamping, 0.0f, 1.0f), std::clamp(rb.angularDamping, 0.0f, 1.0f));

  const Transform& t = rec.object->transform();
  const btTransform placement(toBt(t.rotation()), toBt(t.position()));
  body.setWorldTransform(placement);
  body.setInterpolationWorldTransform(placement);
  rec.placedPosition = t.position();
  rec.placedRotation = t.rotation();

  world.addRigidBody(&body);
  if (!rec.gravity) body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  if (rec.kinematic) {
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  rec.inWorld = true;
  rec.rebuild = false;
}

void PhysicsWorld::Impl::refreshBody(BodyRecord& rec) {
  const Rigidbody& rb = *rec.component;
  if (rec.rebuild || rb.isKinematic != rec.kinematic || rb.useGravity != rec.gravity ||
      std::max(rb.mass, 0.001f) != rec.mass)
    rebuildBody(rec);
}

void PhysicsWorld::Impl::buildJoint(JointRecord& jr) {
  Joint& joint = *jr.joint;
  const Transform& ta = jr.a->object->transform();
  const Transform& tb = jr.b->object->transform();
  const Vec3 pivot = ta.transformPoint(joint.anchor);
  const Quat ra = ta.rotation();
  const Quat rb = tb.rotation();
  const Vec3 pivotInA = math::rotate(math::inverse(ra), pivot - ta.position());
  const Vec3 pivotInB = math::rotate(math::inverse(rb), pivot - tb.position());
  btRigidBody& a = *jr.a->body;
  btRigidBody& b = *jr.b->body;
  if (joint.kind == Joint::kConeTwist) {
    // Bullet twists about the frame's x axis.
    const Quat twist = math::fromToRotation(math::kRight, glm::length(joint.axis) > 0 ? joint.axis : math::kUp);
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
  world.addConstraint(jr.constraint.get(), true);
  joint.built_ = true;
}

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
  for (auto& owned : bodies) {
    BodyRecord& rec = *owned;
    const Rigidbody& rb = *rec.component;
    refreshBody(rec);
    rec.body->setDamping(std::clamp(rb.linearDamping, 0.0f, 1.0f), std::clamp(rb.angularDamping, 0.0f, 1.0f));
    const Transform& t = rec.object->transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    if (rec.kinematic) {
      // Bullet takes the kinematic body's velocity from this move, so it pushes what it meets.
      rec.body->setWorldTransform(btTransform(toBt(rotation), toBt(position)));
    } else if (position != rec.placedPosition || rotation != rec.placedRotation) {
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
    if (jr.constraint && (!valid || jr.a != a || jr.b != b)) dropJoint(jr);
    if (!jr.constraint && valid) {
      jr.a = a;
      jr.b = b;
      buildJoint(jr);
    }
  }

  world.stepSimulation(seconds, 0, seconds);

  // Objects take their bodies' placements, parents before children, so that a parent's move
  // does not carry a child away from where its own body put it.
  std::vector<std::pair<int, BodyRecord*>> order;
  order.reserve(bodies.size());
  for (auto& owned : bodies) {
    int depth = 0;
    for (const Transform* t = owned->object->transform().parent(); t; t = t->parent()) ++depth;
    order.emplace_back(depth, owned.get());
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [depth, rec] : order) {
    if (rec->kinematic || !rec->inWorld || !rec->body->isActive()) continue;
    const btTransform& w = rec->body->getWorldTransform();
    rec->object->transform().setPositionAndRotation(toVec(w.getOrigin()), glm::normalize(toQuat(w.getRotation())));
  }
  for (auto& owned : bodies) {
    const Transform& t = owned->object->transform();
    owned->placedPosition = t.position();
    owned->placedRotation = t.rotation();
  }
}

// --- Triggers -------------------------------------------------------------------------------------

void PhysicsWorld::Impl::findTriggerOverlaps(std::vector<TriggerPair>& out) {
  std::unordered_set<PairKey, detail::PairKeyHash> seen;
  for (size_t i = 0; i < proxies.size(); ++i) {
    ColliderProxy& trigger = *proxies[i];
    if (!trigger.collider->isTrigger) continue;
    QueryRules r = rules(QueryFilter(kAllLayers).withTriggers().forCollider(trigger.collider));
    detail::Overlaps cb(r, trigger.object3d, trigger.object);
    world.contactTest(&trigger.object3d, cb);
    for (ColliderProxy* other : cb.found) {
      const PairKey key = detail::makeKey(*trigger.collider, *other->collider);
      if (seen.insert(key).second) out.push_back(TriggerPair{trigger.collider, other->collider, key});
    }
  }
}

void PhysicsWorld::Impl::updateTriggers() {
  sync();
  std::vector<TriggerPair> now;
  findTriggerOverlaps(now);
  std::unordered_set<PairKey, detail::PairKeyHash> nowKeys;
  for (const TriggerPair& pair : now) nowKeys.insert(pair.key);

  std::vector<TriggerPair> exits, enters, stays;
  for (const TriggerPair& pair : inside)
    if (!nowKeys.count(pair.key)) exits.push_back(pair);
  for (const TriggerPair& pair : now) (insideKeys.count(pair.key) ? stays : enters).push_back(pair);
  // The new state is in place before any handler runs, so that a handler that disables a
  // collider ends the right pairs.
  inside = std::move(now);
  insideKeys = std::move(nowKeys);

  for (const TriggerPair& pair : exits) deliver(&Component::onTriggerExit, "onTriggerExit", pair, false);
  for (const TriggerPair& pair : enters) deliver(&Component::onTriggerEnter, "onTriggerEnter", pair, true);
  for (const TriggerPair& pair : stays) deliver(&Component::onTriggerStay, "onTriggerStay", pair, true);
}

void PhysicsWorld::Impl::deliver(void (Component::*entry)(Component&), const char* name, const TriggerPair& pair,
                                 bool needsInside) {
  // A pair that an earlier handler broke up is not entered or stayed in any more.
  if (needsInside && !insideKeys.count(pair.key)) return;
  ++delivering;
  if (Collider* b = pair.b.get(); b && pair.a) deliverTo(pair.a->gameObject(), *b, entry, name);
  if (Collider* a = pair.a.get(); a && pair.b) deliverTo(pair.b->gameObject(), *a, entry, name);
  --delivering;
  // Exits that handlers caused come after the entry that caused them, to both sides.
  while (delivering == 0 && !pendingExits.empty()) {
    const TriggerPair exit = pendingExits.front();
    pendingExits.erase(pendingExits.begin());
    deliver(&Component::onTriggerExit, "onTriggerExit", exit, false);
  }
}

void PhysicsWorld::Impl::deliverTo(GameObject& receiver, Collider& other, void (Component::*entry)(Component&),
                                   const char* name) {
  // An object on its way out hears nothing more.
  if (receiver.destroyRequested()) return;
  std::vector<Ref<Component>> targets;
  targets.reserve(receiver.components().size());
  for (const auto& c : receiver.components()) targets.emplace_back(c.get());
  const Ref<Collider> otherRef(&other);
  for (const Ref<Component>& target : targets) {
    Component* c = target.get();
    Collider* o = otherRef.get();
    if (!o) return;
    if (c) engine.guarded(*c, name, [&] { (c->*entry)(*o); });
  }
}

void PhysicsWorld::Impl::exitAllOf(const Collider& collider) {
  const uint64_t id = detail::idOf(collider);
  std::vector<TriggerPair> gone;
  for (size_t i = 0; i < inside.size();) {
    if (inside[i].key.a == id || inside[i].key.b == id) {
      insideKeys.erase(inside[i].key);
      gone.push_back(std::move(inside[i]));
      inside.erase(inside.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  if (delivering > 0) {
    pendingExits.insert(pendingExits.end(), gone.begin(), gone.end());
    return;
  }
  for (const TriggerPair& pair : gone) deliver(&Component::onTriggerExit, "onTriggerExit", pair, false);
}

// --- PhysicsWorld -----------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::addCollider(Collider& collider) {
  if (collider.proxy_) return;
  auto proxy = std::make_unique<ColliderProxy>();
  ColliderProxy& p = *proxy;
  p.collider = &collider;
  p.object = &collider.gameObject();
  p.transform = &collider.transform();
  p.object3d.setUserIndex(detail::kProxyTag);
  p.object3d.setUserPointer(&p);
  p.index = impl_->proxies.size();
  impl_->proxies.push_back(std::move(proxy));
  detail::Watch& w = impl_->watches.emplace_back();
  w.collider = &collider;
  w.proxy = &p;
  w.kind = collider.shapeKind();
  collider.proxy_ = &p;
  collider.world_ = this;
  impl_->place(p);
  if (BodyRecord* body = impl_->bodyOn(*p.object)) body->rebuild = true;
}

void PhysicsWorld::removeCollider(Collider& collider) {
  ColliderProxy* p = collider.proxy_;
  if (!p) return;
  if (p->body) {
    auto& parts = p->body->colliders;
    parts.erase(std::remove(parts.begin(), parts.end(), p), parts.end());
    p->body->rebuild = true;
  }
  impl_->world.removeCollisionObject(&p->object3d);
  auto& proxies = impl_->proxies;
  auto& watches = impl_->watches;
  const size_t index = p->index;
  if (index + 1 != proxies.size()) {
    std::swap(proxies[index], proxies.back());
    std::swap(watches[index], watches.back());
    proxies[index]->index = index;
  }
  proxies.pop_back();  // frees *p
  watches.pop_back();
  collider.proxy_ = nullptr;
  collider.world_ = nullptr;
  impl_->exitAllOf(collider);
}

void PhysicsWorld::refreshCollider(Collider& collider) {
  if (collider.proxy_) impl_->watches[collider.proxy_->index].rebuild = true;
}

void PhysicsWorld::forgetCollider(const Collider& collider) {
  const uint64_t id = detail::idOf(collider);
  auto it = impl_->ignoredPartners.find(id);
  if (it == impl_->ignoredPartners.end()) return;
  for (uint64_t partner : it->second) {
    impl_->ignored.erase(detail::makeKey(id, partner));
    auto back = impl_->ignoredPartners.find(partner);
    if (back != impl_->ignoredPartners.end()) {
      std::erase(back->second, id);
      if (back->second.empty()) impl_->ignoredPartners.erase(back);
    }
  }
  impl_->ignoredPartners.erase(id);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
  if (rb.body_) return;
  if (impl_->bodyOn(rb.gameObject())) {
    log::warning("\"" + rb.gameObject().name() + "\" has more than one Rigidbody; only the first moves it");
    return;
  }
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
      impl_->dropJoint(*joints[i]);
      joints.erase(joints.begin() + static_cast<long>(i));
      break;
    }
  joint.world_ = nullptr;
}

// Queries.

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter) {
  const float len = glm::length(direction);
  if (!(len > math::kEpsilon) || !(maxDistance > 0.0f)) return std::nullopt;
  impl_->sync();
  const float distance = std::min(maxDistance, kMaxQueryDistance);
  const auto raw = impl_->closestRay(origin, origin + direction * (distance / len), impl_->rules(filter));
  if (!raw) return std::nullopt;
  return impl_->toHit(*raw, distance);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter) {
  std::vector<RaycastHit> hits;
  raycastAll(origin, direction, maxDistance, filter, hits);
  return hits;
}

void PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter,
                              std::vector<RaycastHit>& hits) {
  hits.clear();
  const float len = glm::length(direction);
  if (!(len > math::kEpsilon) || !(maxDistance > 0.0f)) return;
  impl_->sync();
  const float distance = std::min(maxDistance, kMaxQueryDistance);
  const Vec3 to = origin + direction * (distance / len);
  const QueryRules r = impl_->rules(filter);
  impl_->hitOwners.clear();
  detail::AllRays cb(r, origin, to, distance, hits, impl_->hitOwners);
  impl_->world.rayTest(toBt(origin), toBt(to), cb);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   QueryFilter filter) {
  if (!(radius > 0.0f)) return raycast(origin, direction, maxDistance, filter);
  const float len = glm::length(direction);
  if (!(len > math::kEpsilon) || !(maxDistance > 0.0f)) return std::nullopt;
  impl_->sync();
  const float distance = std::min(maxDistance, kMaxQueryDistance);
  const btSphereShape sphere(radius);
  const auto raw =
      impl_->closestSweep(sphere, origin, origin + direction * (distance / len), impl_->rules(filter), true);
  if (!raw) return std::nullopt;
  return impl_->toHit(*raw, distance);
}

std::optional<RaycastHit> PhysicsWorld::linecast(Vec3 from, Vec3 to, QueryFilter filter) {
  return raycast(from, to - from, glm::length(to - from), filter);
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(Vec3 center, float radius, QueryFilter filter) {
  std::vector<Ref<Collider>> out;
  if (!(radius > 0.0f)) return out;
  impl_->sync();
  const btSphereShape sphere(radius);
  for (ColliderProxy* p : impl_->overlapping(sphere, center, impl_->rules(filter))) out.emplace_back(p->collider);
  return out;
}

void PhysicsWorld::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
  if (&a == &b) return;
  const uint64_t ia = detail::idOf(a);
  const uint64_t ib = detail::idOf(b);
  const PairKey key = detail::makeKey(ia, ib);
  if (ignore) {
    if (!impl_->ignored.insert(key).second) return;
    impl_->ignoredPartners[ia].push_back(ib);
    impl_->ignoredPartners[ib].push_back(ia);
    // Contacts the pair already has would live on in Bullet's cache; drop them.
    auto objectsOf = [](const Collider& c) {
      std::vector<btCollisionObject*> out;
      if (c.proxy_) {
        out.push_back(&c.proxy_->object3d);
        if (c.proxy_->body) out.push_back(c.proxy_->body->body.get());
      }
      return out;
    };
    btOverlappingPairCache* cache = impl_->broadphase.getOverlappingPairCache();
    for (btCollisionObject* x : objectsOf(a))
      for (btCollisionObject* y : objectsOf(b))
        if (x->getBroadphaseHandle() && y->getBroadphaseHandle())
          cache->removeOverlappingPair(x->getBroadphaseHandle(), y->getBroadphaseHandle(), &impl_->dispatcher);
  } else {
    if (!impl_->ignored.erase(key)) return;
    for (auto [x, y] : {std::pair{ia, ib}, std::pair{ib, ia}}) {
      auto it = impl_->ignoredPartners.find(x);
      if (it == impl_->ignoredPartners.end()) continue;
      std::erase(it->second, y);
      if (it->second.empty()) impl_->ignoredPartners.erase(it);
    }
  }
}

bool PhysicsWorld::isIgnoring(const Collider& a, const Collider& b) const { return impl_->ignores(a, b); }

Vec3 PhysicsWorld::gravity() const { return toVec(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(Vec3 gravity) {
  impl_->world.setGravity(toBt(gravity));
  // Bodies take the world's gravity when they join; those already in take it now.
  for (auto& b : impl_->bodies)
    if (b->gravity && !b->kinematic) b->body->setGravity(toBt(gravity));
}

void PhysicsWorld::syncTransforms() { impl_->sync(); }

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->proxies.size()); }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

void PhysicsWorld::drawColliders(DebugDraw& draw) const {
  for (const auto& p : impl_->proxies) p->collider->onDrawGizmos(draw);
}

void PhysicsWorld::afterFixedUpdate() {
  impl_->sync();
  if (!impl_->bodies.empty()) impl_->stepBodies(engine_.time().fixedDeltaTime());
  impl_->updateTriggers();
}

PhysicsWorld& physicsWorld(Engine& engine) {
  if (PhysicsWorld* world = engine.service<PhysicsWorld>()) return *world;
  PhysicsWorld& world = engine.provide(std::make_shared<PhysicsWorld>(engine));
  engine.addSystem(world);
  return world;
}

}  // namespace engine::physics
