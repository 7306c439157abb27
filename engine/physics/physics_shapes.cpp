// Colliders' shapes in Bullet, built from their fields and their objects' scale, and the pass
// before every query and step that brings each collider up to date with its object.

#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_world.hpp"

namespace engine::physics {

using detail::ColliderProxy;
using detail::toBt;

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

Vec3 scaleOf(const Mat4& m) { return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))); }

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

}  // namespace detail

// --- Keeping colliders up to date -----------------------------------------------------------------

void PhysicsWorld::Impl::syncMoved() {
  // Colliders whose objects moved: placed again (which reads each placement, so that the next
  // move is heard of).
  for (size_t i = 0; i < movedObjects.size(); ++i) {
    detail::WatchedObject& o = *movedObjects[i];
    o.moved = false;
    for (ColliderProxy* p : o.colliders) place(*p);
  }
  movedObjects.clear();
}

void PhysicsWorld::Impl::sync() {
  syncMoved();
  // Colliders whose fields changed. Every query pays for this pass; each collider's fields are
  // fetched well ahead (memory is far slower than a comparison), both cache lines they may
  // straddle, so that the comparisons do not wait on them.
  constexpr size_t kAhead = 24;
  const size_t n = watches.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const auto* fields = reinterpret_cast<const char*>(&watches[i + kAhead].collider->center);
      __builtin_prefetch(fields);
      __builtin_prefetch(fields + 48);
    }
    if (watches[i].stale()) place(*watches[i].proxy);
  }
}

void PhysicsWorld::Impl::watch(ColliderProxy& p) {
  Transform& t = p.collider->transform();
  auto& slot = watchedObjects[&t];
  if (!slot) {
    slot = std::make_unique<detail::WatchedObject>();
    slot->transform = &t;
    slot->movedList = &movedObjects;
    t.setWatcher(slot.get());
  }
  slot->colliders.push_back(&p);
  p.watched = slot.get();
}

void PhysicsWorld::Impl::unwatch(ColliderProxy& p) {
  detail::WatchedObject* o = p.watched;
  if (!o) return;
  p.watched = nullptr;
  std::erase(o->colliders, &p);
  if (!o->colliders.empty()) return;
  o->transform->setWatcher(nullptr);
  if (o->moved) std::erase(movedObjects, o);
  watchedObjects.erase(o->transform);
}

void PhysicsWorld::Impl::place(ColliderProxy& p) {
  detail::Watch& w = watches[p.index];
  const Transform& t = *p.transform;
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
  // Colliders never move in answer to anything, as Bullet's static bodies, which it keeps asleep:
  // a body asleep on one is then left out of the step's contacts until it wakes.
  p.object3d.setActivationState(ISLAND_SLEEPING);
  w.rebuild = false;
  if (p.body) p.body->rebuild = true;
}

}  // namespace engine::physics
