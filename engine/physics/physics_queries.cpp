// The queries the game casts against the collision world: rays, all-hits rays, sphere casts,
// line casts and sphere overlaps, with the filter that decides which colliders they see.

#include "engine/physics/physics_world.hpp"

#include <algorithm>

#include "engine/physics/bullet_world.hpp"

namespace engine::physics {

using detail::ColliderProxy;
using detail::QueryRules;
using detail::RawHit;
using detail::toBt;
using detail::toVec;

namespace detail {

// --- Filters --------------------------------------------------------------------------------------

bool QueryRules::accepts(const btCollisionObject* object) const {
  // Queries see only objects that carry a collider proxy; whatever else is in the world is passed
  // over.
  const ColliderProxy* p = proxyOf(object);
  if (!p) return false;
  if (!(mask & layerBit(p->object->layer()))) return false;
  if (p->collider->isTrigger && !triggers) return false;
  // A collider casting for itself sees neither itself nor the colliders it is set to ignore, the
  // same pairs that needsCollision refuses for contacts.
  if (self && (p->collider == self || impl->ignores(*self, *p->collider))) return false;
  if (skipUnder && p->transform->isChildOf(*skipUnder)) return false;
  // The list comes from closestSweep and holds the colliders its shape touched at the start,
  // usually few, so a linear search will do.
  if (skip && std::find(skip->begin(), skip->end(), p) != skip->end()) return false;
  return true;
}

namespace {

btTransform at(Vec3 position) { return btTransform(btQuaternion::getIdentity(), toBt(position)); }

// Keeps the nearest hit. Each hit lowers m_closestHitFraction, and farther ones are then not
// reported. The point is left for closestRay to fill in, and hit.proxy stays null on a miss.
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
    // hitBox hands over a world normal, while Bullet's tests may give one in the object's frame,
    // which has to be rotated. Its length is put right later, in toHit.
    hit.normal = toVec(normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    return r.m_hitFraction;
  }
  // Held by reference, so the rules must outlive the cast.
  const QueryRules& rules;
  RawHit hit;
};

// Keeps every hit in the order Bullet reports it; a collider crossed more than once (a box
// set) keeps its first place in the list and its nearest hit.
struct AllRays final : btCollisionWorld::RayResultCallback {
  // hits and owners run in parallel: owners[i] is the collider of hits[i]. Both must be empty at
  // the start, or the indices would not match.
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
    // The fraction is of the whole segment: 0.25 along a ray of length 10 is a distance of 2.5.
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

// The sweep's counterpart of ClosestRay. The point has to come from Bullet, since the fraction
// gives only where the shape's centre stopped, not where it touched.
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

// Walks the broadphase along a ray as Bullet's own ray test does, in the same order, but hits
// boxes (the crates and walls most rays meet) exactly, by their slabs, and leaves only the
// other shapes to Bullet. Bullet's iterative cast costs a microsecond a box and also reports
// rays that pass a millimetre or so beside one.
struct RayWalk final : btBroadphaseRayCallback {
  // Fills in what Bullet's tree walk reads: the inverse direction, its signs and the ray's length.
  // The two ends must differ, as the direction is normalised. From the origin to 10 along z, the
  // inverse is (large, large, 0.1) and m_lambda_max is 10.
  RayWalk(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r)
      : from(f), to(t), result(r) {
    fromFrame.setIdentity();
    fromFrame.setOrigin(from);
    toFrame.setIdentity();
    toFrame.setOrigin(to);
    const btVector3 direction = (to - from).normalized();
    for (int a = 0; a < 3; ++a) {
      // An axis the ray does not move along gets a large number in place of a division by zero.
      m_rayDirectionInverse[a] = direction[a] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / direction[a];
      m_signs[a] = m_rayDirectionInverse[a] < 0.0f;
    }
    m_lambda_max = direction.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // A hit at the very start cannot be beaten, so the remaining objects are passed over.
    if (result.m_closestHitFraction == 0.0f) return true;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
      hitBox(*object, static_cast<const btBoxShape&>(*shape));
    else
      btCollisionWorld::rayTestSingle(fromFrame, toFrame, object, shape, object->getWorldTransform(), result);
    return true;
  }
  // In the box's own frame the ray enters where it has crossed the near plane of all three
  // slabs; a ray that starts inside (or on) the box does not report it.
  void hitBox(const btCollisionObject& object, const btBoxShape& box) {
    const btTransform& frame = object.getWorldTransform();
    // The basis is a pure rotation, so its transpose is its inverse. The direction keeps its full
    // length, which makes the crossings below fractions of the segment, comparable with
    // m_closestHitFraction.
    const btVector3 origin = frame.invXform(from);
    const btVector3 along = frame.getBasis().transpose() * (to - from);
    const btVector3 half = box.getHalfExtentsWithMargin();
    float enter = -BT_LARGE_FLOAT;
    float exit = BT_LARGE_FLOAT;
    int face = -1;
    for (int a = 0; a < 3; ++a) {
      // A ray parallel to a slab never crosses its planes: outside them it misses the box, between
      // them this axis sets no limit.
      if (along[a] == 0.0f) {
        if (origin[a] < -half[a] || origin[a] > half[a]) return;
        continue;
      }
      // For a box of half size 1 centred 5 ahead on a ray of length 10, origin is -5 and along is
      // 10 on that axis: near is 0.4, far is 0.6, and the hit lies at 0.4.
      float near = (-half[a] - origin[a]) / along[a];
      float far = (half[a] - origin[a]) / along[a];
      if (near > far) std::swap(near, far);
      // The last near plane crossed is the face that was hit. On an exact tie the lower axis keeps
      // it.
      if (near > enter) {
        enter = near;
        face = a;
      }
      exit = std::min(exit, far);
    }
    // Refuses a ray that misses, starts inside or on the box, or only meets it behind the start,
    // and a hit no nearer than the best so far. The negated comparisons also refuse NaN.
    if (face < 0 || enter > exit || !(enter > 0.0f) || !(enter < result.m_closestHitFraction)) return;
    btVector3 normal(0.0f, 0.0f, 0.0f);
    // The normal points back against the ray along the axis of the face: travel towards +z gives
    // -z in the box's frame.
    normal[face] = along[face] > 0.0f ? -1.0f : 1.0f;
    btCollisionWorld::LocalRayResult hit(&object, nullptr, frame.getBasis() * normal, enter);
    result.addSingleResult(hit, true);
  }
  btVector3 from, to;
  btTransform fromFrame, toFrame;
  btCollisionWorld::RayResultCallback& result;
};

}  // namespace
}  // namespace detail

// --- Impl -----------------------------------------------------------------------------------------

QueryRules PhysicsWorld::Impl::rules(const QueryFilter& filter) const {
  // Copies the caller's filter into the form accepts reads. The skip list is not part of a filter;
  // closestSweep adds it.
  QueryRules r;
  r.impl = this;
  r.mask = filter.layerMask;
  r.triggers = filter.hitTriggers;
  r.self = filter.self;
  r.skipUnder = filter.skipUnder;
  return r;
}

std::optional<RawHit> PhysicsWorld::Impl::closestRay(Vec3 from, Vec3 to, const QueryRules& r) {
  detail::ClosestRay cb(r);
  detail::RayWalk walk(toBt(from), toBt(to), cb);
  // Goes to the broadphase directly, not through the world's ray test, so that RayWalk decides how
  // each object is tested.
  broadphase.rayTest(walk.from, walk.to, walk);
  if (!cb.hit.proxy) return std::nullopt;
  cb.hit.point = math::lerpUnclamped(from, to, cb.hit.fraction);
  return cb.hit;
}

std::optional<RawHit> PhysicsWorld::Impl::closestSweep(const btConvexShape& shape, Vec3 from, Vec3 to,
                                                       const QueryRules& r, bool skipStartOverlaps) {
  // The list and the copied rules must stay alive through the sweep, since the callback refers to
  // them and does not own them.
  std::vector<ColliderProxy*> startInside;
  QueryRules sweepRules = r;
  // Colliders already touched at the start are left out of the whole sweep, not just its
  // beginning: a sphere that starts in the floor passes on to what lies ahead.
  if (skipStartOverlaps) {
    startInside = overlapping(shape, from, r);
    if (!startInside.empty()) sweepRules.skip = &startInside;
  }
  detail::ClosestSweep cb(sweepRules);
  // Both ends have identity rotation, so the shape slides without turning.
  world.convexSweepTest(&shape, detail::at(from), detail::at(to), cb, 0.0f);
  if (!cb.hit.proxy) return std::nullopt;
  return cb.hit;
}

std::vector<ColliderProxy*> PhysicsWorld::Impl::overlapping(const btCollisionShape& shape, Vec3 position,
                                                            const QueryRules& r) {
  // The probe is never added to the world; it only lends its shape and placement to the contact
  // test, so other queries do not meet it.
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));  // Bullet only reads it here
  probe.setWorldTransform(detail::at(position));
  std::vector<ColliderProxy*> found;
  detail::Overlaps cb(r, probe, nullptr, found);
  world.contactTest(&probe, cb);
  return found;
}

// length must be that of the segment the fraction was measured on, and raw.proxy must not be null.
// A normal without length stays zero instead of being divided by zero.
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

// --- PhysicsWorld -----------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative values,
  // before sync does its work.
  if (!(len > math::kEpsilon) || !(maxDistance > 0.0f)) return std::nullopt;
  impl_->sync();
  const float distance = std::min(maxDistance, kMaxQueryDistance);
  // The direction need not have unit length: with (0, 0, 2) and a distance of 10 it is scaled by
  // 10 / 2 = 5, and the ray ends 10 ahead.
  const auto raw = impl_->closestRay(origin, origin + direction * (distance / len), impl_->rules(filter));
  if (!raw) return std::nullopt;
  return impl_->toHit(*raw, distance);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter) {
  std::vector<RaycastHit> hits;
  raycastAll(origin, direction, maxDistance, filter, hits);
  return hits;
}

// Reuses the caller's vector, emptied even when the arguments are refused. Hits come in the order
// the walk met them, not sorted by distance.
void PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter,
                              std::vector<RaycastHit>& hits) {
  hits.clear();
  const float len = glm::length(direction);
  if (!(len > math::kEpsilon) || !(maxDistance > 0.0f)) return;
  impl_->sync();
  const float distance = std::min(maxDistance, kMaxQueryDistance);
  const Vec3 to = origin + direction * (distance / len);
  const QueryRules r = impl_->rules(filter);
  // The scratch list belongs to the world and is shared by its calls, so two of these casts must
  // not run on one world at the same time.
  impl_->hitOwners.clear();
  detail::AllRays cb(r, origin, to, distance, hits, impl_->hitOwners);
  detail::RayWalk walk(toBt(origin), toBt(to), cb);
  impl_->broadphase.rayTest(walk.from, walk.to, walk);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   QueryFilter filter) {
  // A radius of zero, below zero or NaN turns the cast into a plain ray.
  if (!(radius > 0.0f)) return raycast(origin, direction, maxDistance, filter);
  const float len = glm::length(direction);
  if (!(len > math::kEpsilon) || !(maxDistance > 0.0f)) return std::nullopt;
  impl_->sync();
  const float distance = std::min(maxDistance, kMaxQueryDistance);
  const btSphereShape sphere(radius);
  const auto raw =
      impl_->closestSweep(sphere, origin, origin + direction * (distance / len), impl_->rules(filter), true);
  if (!raw) return std::nullopt;
  // The distance is how far the centre travels: a sphere of radius 0.5 sent straight at a wall 5
  // away reports about 4.5, while the point lies on the wall.
  return impl_->toHit(*raw, distance);
}

std::optional<RaycastHit> PhysicsWorld::linecast(Vec3 from, Vec3 to, QueryFilter filter) {
  // Equal ends give a zero direction, which raycast refuses, so the result is empty. The cap on
  // distance applies here too.
  return raycast(from, to - from, glm::length(to - from), filter);
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(Vec3 center, float radius, QueryFilter filter) {
  std::vector<Ref<Collider>> out;
  if (!(radius > 0.0f)) return out;
  impl_->sync();
  const btSphereShape sphere(radius);
  // Hands out references to the colliders instead of the internal proxies. The filter's rules
  // apply as they do for casts, so triggers are listed only when it asks for them.
  for (ColliderProxy* p : impl_->overlapping(sphere, center, impl_->rules(filter))) out.emplace_back(p->collider);
  return out;
}

}  // namespace engine::physics
