// The character capsule move: the player's walk over the level's scenery.
//
// One move, in order:
//   1. recover: push the capsule out of anything it sinks into, keeping a thin gap;
//   2. step up: lift by the step height, so that low steps are passed over;
//   3. slide: move sideways, turning along each wall that blocks the way;
//   4. jump: move up by any upward part of the displacement;
//   5. down: fall by the downward part plus the height stepped up, and hold to the ground just
//      below when the move began on the ground and does not rise (down stairs and slopes);
//   6. refuse a step whose foot came to rest higher than the step height (on an edge) or on
//      ground too steep to stand on, and move again without it;
//   7. ground test: what the capsule stands on now.

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_world.hpp"

namespace engine::physics {

using detail::ColliderProxy;
using detail::QueryRules;
using detail::RawHit;
using detail::toBt;
using detail::toVec;

namespace {

/// The gap kept between the capsule and what it touches, in units. A sweep that starts inside
/// something does not see it, so the capsule must never sink in.
constexpr float kSkin = 0.01f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
/// How far below the capsule the ground test looks, in units.
constexpr float kGroundProbe = 0.05f;
constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};

struct Ground {
  bool found = false;
  float distance = 0.0f;  // how far the capsule can drop before touching (gap included)
  Vec3 point{0.0f};       // where it touches
  Vec3 normal{0.0f, 1.0f, 0.0f};
  ColliderProxy* proxy = nullptr;
};

struct Attempt {
  Vec3 center{0.0f};
  float climbed = 0.0f;
  bool hitSides = false;
  bool hitAbove = false;
  bool landed = false;
  Ground ground;
};

class CapsuleMover {
 public:
  CapsuleMover(PhysicsWorld::Impl& impl, const QueryRules& rules, float radius, float height, float slopeLimit)
      : impl_(impl),
        rules_(rules),
        shape_(radius, std::max(0.0f, height - 2.0f * radius)),
        halfHeight_(0.5f * std::max(height, 2.0f * radius)),
        walkable_(std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad) - 1e-4f) {}

  CharacterMove move(Vec3 start, Vec3 displacement, float stepHeight) {
    stepHeight = std::max(0.0f, stepHeight);
    const Vec3 from = recover(start);
    const Vec3 sideways(displacement.x, 0.0f, displacement.z);
    const float vertical = displacement.y;
    const bool startGrounded = groundBelow(from, kGroundProbe).found;
    const bool stepping = stepHeight > 0.0f && glm::length(sideways) > 1e-6f && vertical <= 0.0f;

    // Holding to the ground is for walking down steps and slopes; a rising move (a jump) leaves it.
    const float snap = startGrounded && vertical <= 0.0f ? stepHeight : 0.0f;
    Attempt a = attempt(from, sideways, vertical, stepping ? stepHeight : 0.0f, snap);
    if (a.climbed > 0.0f && a.landed) {
      // The rounded foot can come to rest on an edge somewhat higher than the step: measure the
      // step by where the foot touches, not by how far the capsule was lifted.
      const float foot = from.y - halfHeight_;
      const bool tooHigh = a.ground.point.y - foot > stepHeight + 1e-3f;
      const bool tooSteep = a.ground.normal.y < walkable_ && a.center.y > from.y + 1e-4f;
      if (tooHigh || tooSteep) a = attempt(from, sideways, vertical, 0.0f, snap);
    }

    CharacterMove result;
    result.center = a.center;
    result.motion = a.center - start;
    result.hitSides = a.hitSides;
    result.hitAbove = a.hitAbove;
    const Ground ground = groundBelow(a.center, kGroundProbe);
    if (ground.found && ground.normal.y >= walkable_) {
      result.grounded = true;
      result.groundNormal = ground.normal;
      result.ground = ground.proxy->collider;
    }
    return result;
  }

 private:
  Attempt attempt(Vec3 center, Vec3 sideways, float vertical, float stepUp, float snap) {
    Attempt a;
    if (stepUp > 0.0f) {
      a.climbed = travel(center, math::kUp, stepUp, nullptr);
      center.y += a.climbed;
    }
    center = slide(center, sideways, a.hitSides);
    if (vertical > 0.0f) {
      RawHit above;
      const float up = travel(center, math::kUp, vertical, &above);
      a.hitAbove = above.proxy != nullptr;
      center.y += up;
    }
    const float fall = a.climbed + std::max(0.0f, -vertical);
    if (fall + snap > 0.0f) {
      const Ground below = groundBelow(center, fall + snap);
      if (below.found && below.distance <= fall + 1e-6f) {
        center.y -= below.distance;
        a.landed = true;
        a.ground = below;
      } else if (below.found && below.normal.y >= walkable_) {
        // Within reach of walkable ground just below: keep to it rather than hop off.
        center.y -= below.distance;
        a.landed = true;
        a.ground = below;
      } else {
        center.y -= fall;
      }
    }
    a.center = center;
    return a;
  }

  /// How far the capsule can go from `center` along unit `dir`, up to `distance`, keeping the
  /// gap; the blocking hit goes to `blocker` when given.
  float travel(Vec3 center, Vec3 dir, float distance, RawHit* blocker) {
    const float reach = distance + kSkin;
    const auto hit = impl_.closestSweep(shape_, center, center + dir * reach, rules_, false);
    if (!hit) return distance;
    if (blocker) *blocker = *hit;
    return std::clamp(hit->fraction * reach - kSkin, 0.0f, distance);
  }

  Vec3 slide(Vec3 center, Vec3 move, bool& hitSides) {
    Vec3 remaining = move;
    Vec3 lastNormal(0.0f);
    for (int i = 0; i < kSlideIterations; ++i) {
      const float len = glm::length(remaining);
      if (len < 1e-6f) break;
      const Vec3 dir = remaining / len;
      RawHit hit;
      const float go = travel(center, dir, len, &hit);
      center += dir * go;
      if (!hit.proxy) break;
      hitSides = true;
      // Walls turn the move along them; the sideways move never climbs what it meets (steps
      // are for the step-up to pass).
      Vec3 n(hit.normal.x, 0.0f, hit.normal.z);
      const float nl = glm::length(n);
      if (nl < 0.1f) break;
      n /= nl;
      remaining = dir * (len - go);
      remaining -= n * glm::dot(remaining, n);
      // In a corner between two walls, or turned back against the wanted move: stop.
      if (i > 0 && glm::dot(remaining, lastNormal) < 0.0f) break;
      if (glm::dot(remaining, move) <= 0.0f) break;
      lastNormal = n;
    }
    return center;
  }

  /// The ground within `distance` below `center`, with the surface normal at the contact (an
  /// edge reports the face beyond it, so that a step's edge counts as the step's top).
  Ground groundBelow(Vec3 center, float distance) {
    Ground g;
    const float reach = distance + kSkin;
    const auto hit = impl_.closestSweep(shape_, center, center + kDown * reach, rules_, false);
    if (!hit) return g;
    g.found = true;
    g.distance = std::max(0.0f, hit->fraction * reach - kSkin);
    g.proxy = hit->proxy;
    g.point = hit->point;
    g.normal = glm::length(hit->normal) > 0.0f ? glm::normalize(hit->normal) : math::kUp;
    // A short ray down just beyond the contact point, away from the capsule's axis, reads the
    // surface there rather than the rounded contact.
    Vec3 outward(hit->point.x - center.x, 0.0f, hit->point.z - center.z);
    const float ol = glm::length(outward);
    outward = ol > 1e-4f ? outward / ol : Vec3(0.0f);
    const Vec3 probe = hit->point + outward * (2.0f * kSkin) + math::kUp * 0.1f;
    if (const auto surface = impl_.closestRay(probe, probe + kDown * 0.2f, rules_)) {
      if (surface->normal.y > 0.0f) g.normal = glm::normalize(surface->normal);
    }
    return g;
  }

  /// Pushes the capsule out of whatever it sinks into or nearly touches, so that every sweep of
  /// the move starts clear.
  Vec3 recover(Vec3 center) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape_);
    for (int i = 0; i < kRecoverIterations; ++i) {
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
      struct Deepest final : btCollisionWorld::ContactResultCallback {
        Deepest(const QueryRules& r, const btCollisionObject& p) : rules(r), self(p) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
          return rules.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
          const float d = cp.getDistance();
          if (d >= kSkin || d >= depth) return 0;
          depth = d;
          // Bullet's normal points from the second object to the first.
          push = toVec(cp.m_normalWorldOnB) * (w0->getCollisionObject() == &self ? 1.0f : -1.0f);
          return 0;
        }
        const QueryRules& rules;
        const btCollisionObject& self;
        float depth = kSkin;
        Vec3 push{0.0f};
      } cb(rules_, probe);
      impl_.world.contactTest(&probe, cb);
      if (!(cb.depth < kSkin)) break;
      center += cb.push * (kSkin - cb.depth);
    }
    return center;
  }

  PhysicsWorld::Impl& impl_;
  const QueryRules& rules_;
  btCapsuleShape shape_;
  float halfHeight_;
  float walkable_;  // cosine of the slope limit: ground whose normal's y is below is too steep
};

}  // namespace

CharacterMove PhysicsWorld::moveCapsule(const Capsule& capsule, Vec3 displacement, float stepHeight, float slopeLimit,
                                        QueryFilter filter) {
  impl_->sync();
  filter.hitTriggers = false;
  const QueryRules rules = impl_->rules(filter);
  const float radius = std::max(1e-3f, capsule.radius);
  CapsuleMover mover(*impl_, rules, radius, std::max(capsule.height, 2.0f * radius), slopeLimit);
  return mover.move(capsule.center, displacement, stepHeight);
}

CharacterMove PhysicsWorld::moveCapsule(CapsuleCollider& capsule, Vec3 displacement, float stepHeight, float slopeLimit,
                                        QueryFilter filter) {
  impl_->sync();
  filter.hitTriggers = false;
  if (!filter.self) filter.self = &capsule;
  QueryRules rules = impl_->rules(filter);
  rules.skipUnder = &capsule.transform();
  const float radius = std::max(1e-3f, capsule.worldRadius());
  CapsuleMover mover(*impl_, rules, radius, capsule.worldHeight(), slopeLimit);
  CharacterMove result = mover.move(capsule.worldCenter(), displacement, stepHeight);
  Transform& t = capsule.transform();
  t.setPosition(t.position() + result.motion);
  return result;
}

}  // namespace engine::physics
