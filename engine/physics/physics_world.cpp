// The collision world itself: its Bullet objects, colliders joining and leaving it, the pairs
// told to pass through each other, gravity, and the fixed step after the components' fixed
// updates. Shapes, queries, bodies, triggers and the broadphase's step each have a source file of
// their own beside this.

#include "engine/physics/physics_world.hpp"

#include <algorithm>

#include "engine/core/debug_draw.hpp"
#include "engine/physics/bullet_world.hpp"

namespace engine::physics {

using detail::BodyRecord;
using detail::ColliderProxy;
using detail::PairKey;
using detail::toBt;
using detail::toVec;

namespace {

/// Seconds a body spends below its sleep speeds before it goes to sleep (Bullet's setting is one
/// for the whole process).
constexpr btScalar kSleepDelay = 1.0f;

}  // namespace

// --- Impl -----------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Ragdoll joints hold their limits better with more solver passes than Bullet's 10.
  world.getSolverInfo().m_numIterations = 30;
  // A body sleeps after a second below its sleep speeds (Bullet's default is two): a corpse
  // that has come to rest costs the step nothing for most of the time it lies there.
  gDeactivationTime = kSleepDelay;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  // Pairs matter only to the bodies' step: the broadphase finds them there, not at every move of
  // a collider (most of them move with the characters, every frame, and pair with nothing).
  broadphase.m_deferedcollide = true;
  broadphase.followBodies(world.getNonStaticRigidBodies());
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
  for (auto& [transform, watched] : watchedObjects) watched->transform->setWatcher(nullptr);
  for (auto& p : proxies) {
    world.removeCollisionObject(&p->object3d);
    p->collider->proxy_ = nullptr;
    p->collider->world_ = nullptr;
  }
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
  impl_->watch(p);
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
  impl_->unwatch(*p);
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
    // A body asleep on the other would stay where the contact held it.
    for (const Collider* c : {&a, &b})
      if (c->proxy_ && c->proxy_->body && c->proxy_->body->inWorld) c->proxy_->body->body->activate();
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
