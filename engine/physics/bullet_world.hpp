#pragma once
// Inside the collision world: the Bullet objects behind colliders, bodies and joints. Only the
// physics sources include this header; nothing outside engine/physics sees Bullet.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::physics {
namespace detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// btCollisionObject user index: what kind of record the user pointer leads to.
inline constexpr int kProxyTag = 1;
inline constexpr int kBodyTag = 2;

/// A collider's shape, owning the child shapes of a compound.
struct ShapeHolder {
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;
};
/// The shape of `collider` scaled by `scale`, in a frame centred on the collider's `center`.
ShapeHolder buildShape(const Collider& collider, Vec3 scale);

// The pass before every query compares, for every collider, what its shape was built from with
// its fields now. It is bound by how many instructions it takes per collider, so the values are
// kept as plain bytes and compared as such (a float that compares equal but differs in its bits,
// as -0 and 0, only costs a needless update). Placements are not compared: each collider's object
// tells the world when it, or anything above it, moves (PlacementWatcher).

/// The field values a collider's shape was last built from.
struct ShapeParams {
  Vec3 center{0.0f};
  Vec3 size{0.0f};     // box: size; sphere: (radius, 0, 0); capsule: (radius, height, direction)
  uint64_t boxes = 0;  // box set: the lengths of its three lists
  uint32_t trigger = 0;
  uint32_t unused = 0;  // no padding bytes: the comparison reads every byte
};
static_assert(sizeof(ShapeParams) == 40);
inline bool operator==(const ShapeParams& a, const ShapeParams& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline ShapeParams shapeParams(const Collider& collider, ShapeKind kind) {
  ShapeParams p;
  p.center = collider.center;
  p.trigger = collider.isTrigger ? 1u : 0u;
  switch (kind) {
    case ShapeKind::Box: p.size = static_cast<const BoxCollider&>(collider).size; break;
    case ShapeKind::Sphere: p.size.x = static_cast<const SphereCollider&>(collider).radius; break;
    case ShapeKind::Capsule: {
      const auto& c = static_cast<const CapsuleCollider&>(collider);
      p.size = Vec3(c.radius, c.height, static_cast<float>(c.direction));
      break;
    }
    case ShapeKind::Mesh: {
      const auto& m = static_cast<const MeshCollider&>(collider);
      p.boxes = m.boxCenters.size() | (m.boxSizes.size() << 20) | (m.boxRotations.size() << 40);
      break;
    }
  }
  return p;
}

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
inline bool sameShape(const Collider& c, ShapeKind kind, const ShapeParams& p) {
  if (!sameBits(c.center, p.center) || (c.isTrigger ? 1u : 0u) != p.trigger) return false;
  switch (kind) {
    case ShapeKind::Box: return sameBits(static_cast<const BoxCollider&>(c).size, p.size);
    case ShapeKind::Sphere: return sameBits(static_cast<const SphereCollider&>(c).radius, p.size.x);
    case ShapeKind::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      return sameBits(capsule.radius, p.size.x) && sameBits(capsule.height, p.size.y) &&
             static_cast<float>(capsule.direction) == p.size.z;
    }
    case ShapeKind::Mesh: return shapeParams(c, kind) == p;
  }
  return false;
}

struct BodyRecord;
struct ColliderProxy;

/// An object that carries colliders of the world, watched for moves: when it or anything above
/// it moves, it joins the world's list of moved objects, and its colliders are placed again
/// before the next query or step.
struct WatchedObject final : PlacementWatcher {
  void placementChanged(const Transform&) override {
    if (moved) return;
    moved = true;
    movedList->push_back(this);
  }
  Transform* transform = nullptr;
  std::vector<WatchedObject*>* movedList = nullptr;
  std::vector<ColliderProxy*> colliders;  // in the world, on this object
  bool moved = false;
};

/// A collider in the world: a Bullet collision object that follows the collider's object.
struct ColliderProxy {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  const Transform* transform = nullptr;
  WatchedObject* watched = nullptr;
  btCollisionObject object3d;
  ShapeHolder shape;
  Vec3 scale{1.0f};
  BodyRecord* body = nullptr;  // the body whose shape this collider is part of
  size_t index = 0;            // in Impl::proxies and Impl::watches
};

/// What the pass before every query compares for one collider: its fields as last built, in one
/// array for all colliders, so that the pass is a walk along it with one read elsewhere per
/// collider (its fields).
struct Watch {
  const Collider* collider = nullptr;
  ColliderProxy* proxy = nullptr;
  ShapeParams params;
  ShapeKind kind = ShapeKind::Box;
  bool rebuild = true;  // the shape must be built again before the next use
  /// True when the collider's fields differ from what its shape was last built from.
  bool stale() const { return rebuild || !sameShape(*collider, kind, params); }
};

/// A Rigidbody in the world.
struct BodyRecord {
  Rigidbody* component = nullptr;
  GameObject* object = nullptr;
  std::unique_ptr<btRigidBody> body;
  ShapeHolder compound;
  std::vector<ShapeHolder> parts;
  std::vector<ColliderProxy*> colliders;  // solid colliders whose shapes make up the body
  Vec3 placedPosition{0.0f};              // the object's placement when last read or written
  Quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float mass = 0.0f;
  bool kinematic = false;
  bool gravity = true;
  bool inWorld = false;
  bool rebuild = true;
  size_t index = 0;  // in Impl::bodies
};

struct JointRecord {
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRecord* a = nullptr;
  BodyRecord* b = nullptr;
};

/// An unordered pair of colliders, by their never-reused handles.
struct PairKey {
  uint64_t a = 0;
  uint64_t b = 0;
  bool operator==(const PairKey&) const = default;
  auto operator<=>(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};
inline uint64_t idOf(const Trackable& t) {
  const Handle h = t.handle();
  return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}
inline PairKey makeKey(uint64_t x, uint64_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }
inline PairKey makeKey(const Collider& x, const Collider& y) { return makeKey(idOf(x), idOf(y)); }

/// A trigger and a collider it overlaps.
struct TriggerPair {
  Ref<Collider> a;
  Ref<Collider> b;
  PairKey key;
};

inline ColliderProxy* proxyOf(const btCollisionObject* object) {
  return object->getUserIndex() == kProxyTag ? static_cast<ColliderProxy*>(object->getUserPointer()) : nullptr;
}
inline BodyRecord* bodyOf(const btCollisionObject* object) {
  return object->getUserIndex() == kBodyTag ? static_cast<BodyRecord*>(object->getUserPointer()) : nullptr;
}

/// The query filter, bound to the world's ignored pairs.
struct QueryRules {
  const PhysicsWorld::Impl* impl = nullptr;
  uint32_t mask = kAllLayers;
  bool triggers = false;
  const Collider* self = nullptr;
  const Transform* skipUnder = nullptr;               // colliders of this object and its children are skipped
  const std::vector<ColliderProxy*>* skip = nullptr;  // and these
  bool accepts(const btCollisionObject* object) const;
};

/// True when a component of `object` handles trigger entries.
inline bool hearsTriggers(const GameObject& object) { return object.hearsTriggers(); }

// Colliders that a probe object really overlaps: Bullet's contact test also reports pairs that
// are merely close (within its contact margin), so only points of negative distance count.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
  Overlaps(const QueryRules& r, const btCollisionObject& p, const GameObject* skip, std::vector<ColliderProxy*>& out)
      : rules(r), probe(p), skipObject(skip), found(out) {
    found.clear();
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!rules.accepts(object)) return false;
    const GameObject* other = proxyOf(object)->object;
    if (skipObject && other == skipObject) return false;
    return !unheardTriggersOnly || (proxyOf(object)->collider->isTrigger && !hearsTriggers(*other));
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
  /// Only triggers on objects where no component hears trigger entries count.
  bool unheardTriggersOnly = false;
  std::vector<ColliderProxy*>& found;
};

/// A hit before it becomes a RaycastHit.
struct RawHit {
  ColliderProxy* proxy = nullptr;
  float fraction = 1.0f;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
};

class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, const PhysicsWorld::Impl& impl)
      : btCollisionDispatcher(config), impl_(impl) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

 private:
  const PhysicsWorld::Impl& impl_;
};

/// Keeps collider-to-collider pairs out of the pair cache: colliders meet one another only in
/// queries and trigger tests; the cache holds pairs with at least one dynamic rigid body, since
/// kinematic bodies only push dynamic ones. (A body that turns dynamic or kinematic joins the
/// world again, and its pairs are found afresh.)
struct PairFilter final : btOverlapFilterCallback {
  static bool dynamicBody(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyTag && !o->isStaticOrKinematicObject();
  }
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return dynamicBody(static_cast<const btCollisionObject*>(p0->m_clientObject)) ||
           dynamicBody(static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
};

/// Bullet's dynamic tree broadphase, with the pairs of a step found only where a dynamic body
/// takes part. The tree itself changes exactly as Bullet's own would (the same moves, the same
/// incremental optimisation), and so does the pair cache: the same pairs, found in the same order,
/// and the same stale pairs dropped, so that the bodies' step and the rays' order of hits are
/// unchanged. What is left out is the walk over every pair of touching colliders (the ground and
/// all that stands on it), which the pair filter would refuse one by one.
///
/// Every collider's box is current at each step (colliders are placed as they move, bodies at the
/// start of the step: DynamicsWorld), so nothing is ever moved into Bullet's second, fixed tree,
/// which stays empty.
class Broadphase final : public btDbvtBroadphase {
 public:
  /// The world's bodies that are not static (Bullet's list), among which the dynamic ones are.
  void followBodies(const btAlignedObjectArray<btRigidBody*>& bodies) { bodies_ = &bodies; }
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

 private:
  using NodePair = std::pair<const btDbvtNode*, const btDbvtNode*>;
  /// Marks the tree's nodes above a dynamic body's leaf (the leaves included).
  void markDynamicNodes();
  bool marked(const btDbvtNode* node) const;
  /// Adds the overlapping pairs under (root, root) in which a marked leaf takes part, in the order
  /// of Bullet's own walk; returns how many it offered the pair cache.
  int addDynamicPairs();
  /// How many pairs of overlapping leaves of the tree have no dynamic body, up to `limit`.
  int countStaticPairs(int limit);

  const btAlignedObjectArray<btRigidBody*>* bodies_ = nullptr;
  std::vector<const btDbvtNode*> marks_;  // open addressing, a power of two long; null is empty
  size_t markCount_ = 0;
  std::vector<NodePair> stack_;
};

/// Bullet's dynamics world, whose step places again only the bodies' boxes: the colliders' boxes
/// are placed whenever they move (PhysicsWorld::Impl::place), so Bullet's pass over every
/// collision object of the world would find each of them where it already is.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;

 private:
  std::vector<btRigidBody*> order_;  // the bodies in the world's order, kept to reuse
};

}  // namespace detail

struct PhysicsWorld::Impl {
  explicit Impl(Engine& engine);
  ~Impl();

  // Colliders.
  /// Places again the colliders whose objects moved, and those whose fields changed: before
  /// every query and step.
  void sync();
  /// Only the colliders whose objects moved: where no code that could change a collider's
  /// fields has run since the last sync().
  void syncMoved();
  /// Starts or stops watching the object of `proxy` for moves.
  void watch(detail::ColliderProxy& proxy);
  void unwatch(detail::ColliderProxy& proxy);
  void place(detail::ColliderProxy& proxy);
  void rebuildShape(detail::ColliderProxy& proxy);

  // Queries.
  detail::QueryRules rules(const QueryFilter& filter) const;
  std::optional<detail::RawHit> closestRay(Vec3 from, Vec3 to, const detail::QueryRules& rules);
  /// The first hit of `shape` swept from `from` to `to`. Bullet reports some shapes that the
  /// sweep starts inside of (at fraction 0, with an arbitrary normal) and not others; with
  /// `skipStartOverlaps` whatever the shape overlaps at `from` is left out, as for a ray.
  std::optional<detail::RawHit> closestSweep(const btConvexShape& shape, Vec3 from, Vec3 to,
                                             const detail::QueryRules& rules, bool skipStartOverlaps);
  /// The colliders that `shape` at `position` overlaps (negative distance), by the rules.
  std::vector<detail::ColliderProxy*> overlapping(const btCollisionShape& shape, Vec3 position,
                                                  const detail::QueryRules& rules);
  RaycastHit toHit(const detail::RawHit& raw, float length) const;
  bool ignores(const Collider& a, const Collider& b) const {
    return !ignored.empty() && ignored.count(detail::makeKey(a, b)) != 0;
  }

  // Bodies.
  detail::BodyRecord* bodyOn(const GameObject& object) const {
    auto it = objectBodies.find(&object);
    return it == objectBodies.end() ? nullptr : it->second;
  }
  void rebuildBody(detail::BodyRecord& body);
  /// Rebuilds `body` if its component's fields or its colliders changed since it was built.
  void refreshBody(detail::BodyRecord& body);
  void takeBodyOut(detail::BodyRecord& body);
  void dropConstraintsOf(const detail::BodyRecord& body);
  void buildJoint(detail::JointRecord& joint);
  void dropJoint(detail::JointRecord& joint);
  void stepBodies(float seconds);

  // Triggers.
  void findTriggerOverlaps(std::vector<detail::TriggerPair>& out);
  void updateTriggers();
  /// Delivers one trigger entry to every component of both colliders' objects. An entry or
  /// stay (`needsInside`) is skipped when the pair has ended since it was found.
  void deliver(void (Component::*entry)(Component&), const char* name, const detail::TriggerPair& pair,
               bool needsInside);
  void deliverTo(GameObject& receiver, Collider& other, void (Component::*entry)(Component&), const char* name);
  void exitAllOf(const Collider& collider);

  Engine& engine;
  detail::PairFilter pairFilter;  // outlives the world, which holds on to it
  btDefaultCollisionConfiguration config;
  detail::Dispatcher dispatcher{&config, *this};
  detail::Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<detail::ColliderProxy>> proxies;
  std::vector<detail::Watch> watches;  // one per proxy, same index
  std::unordered_map<const Transform*, std::unique_ptr<detail::WatchedObject>> watchedObjects;
  std::vector<detail::WatchedObject*> movedObjects;  // moved since the last catch-up
  std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
  std::unordered_map<const GameObject*, detail::BodyRecord*> objectBodies;
  std::vector<std::unique_ptr<detail::JointRecord>> joints;
  std::vector<std::pair<int, detail::BodyRecord*>> placementOrder;  // the step's, kept to reuse

  std::unordered_set<detail::PairKey, detail::PairKeyHash> ignored;
  std::unordered_map<uint64_t, std::vector<uint64_t>> ignoredPartners;

  std::vector<detail::TriggerPair> inside;  // trigger pairs overlapping at the last step
  std::vector<detail::PairKey> insideKeys;  // their keys, sorted
  bool isInside(const detail::PairKey& key) const {
    return std::binary_search(insideKeys.begin(), insideKeys.end(), key);
  }
  // The step's scratch lists, kept so that steps do not allocate once they have grown.
  std::vector<detail::TriggerPair> triggersNow, triggerExits, triggerEnters, triggerStays;
  std::vector<detail::PairKey> triggerKeysNow;
  std::vector<detail::ColliderProxy*> overlapScratch;
  std::vector<detail::ColliderProxy*> hearingSolids;
  int delivering = 0;                             // trigger entries being delivered
  std::vector<detail::TriggerPair> pendingExits;  // pairs ended by a handler, told afterwards

  // Scratch for the all-hits ray, so that a caller's repeated rays do not allocate.
  std::vector<detail::ColliderProxy*> hitOwners;
};

}  // namespace engine::physics
