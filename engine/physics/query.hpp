#pragma once
// What the collision world's queries take and give: layer masks, the query filter, ray hits and
// the result of a character's move.

#include <cstdint>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"

namespace engine::physics {

class Collider;

/// A mask with every one of the 32 layers.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// The mask bit of `layer` (0–31); 0 for a layer outside that range.
constexpr uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
/// Rays and sweeps longer than this (units) are cut to it.
inline constexpr float kMaxQueryDistance = 100000.0f;

/// Which colliders a query can report: those on a layer in `layerMask`, solid ones only unless
/// triggers are asked for, and never `self` nor the colliders it ignores (ignoreCollision).
/// Converts from a plain mask, so `raycast(o, d, 30.0f, 1059841)` reads naturally.
struct QueryFilter {
  QueryFilter(uint32_t mask = kAllLayers) : layerMask(mask) {}  // NOLINT: implicit on purpose
  /// Also report trigger volumes.
  QueryFilter& withTriggers(bool on = true) {
    hitTriggers = on;
    return *this;
  }
  /// The query is made for `collider`: skip it and the colliders it ignores.
  QueryFilter& forCollider(const Collider* collider) {
    self = collider;
    return *this;
  }

  /// Skip the colliders of `root` and of everything below it (a character's own parts).
  QueryFilter& skippingHierarchy(const Transform* root) {
    skipUnder = root;
    return *this;
  }

  uint32_t layerMask = kAllLayers;
  bool hitTriggers = false;
  const Collider* self = nullptr;
  const Transform* skipUnder = nullptr;
};

/// One hit of a ray or a sweep. The references read empty once their targets are destroyed, so
/// a hit may be kept across frames.
struct RaycastHit {
  /// World point of the hit (for a sweep: the contact point on the surface).
  Vec3 point{0.0f};
  /// Unit surface normal at the hit, facing the ray.
  Vec3 normal{0.0f};
  /// Distance along the normalised direction from the origin, in units: for a ray to `point`;
  /// for a sweep how far the shape travelled before touching.
  float distance = 0.0f;
  Ref<Collider> collider;
  Ref<GameObject> object;
};

/// An upright capsule in the world (the player's body): the axis is the world's up.
struct Capsule {
  Vec3 center{0.0f};
  float radius = 0.5f;
  /// End to end; at least 2 × radius.
  float height = 2.0f;
};

/// What a character's capsule move did.
struct CharacterMove {
  /// The motion actually made (world units); add it to the capsule's position.
  Vec3 motion{0.0f};
  /// Where the capsule's centre ended, in world space.
  Vec3 center{0.0f};
  /// Standing on ground no steeper than the slope limit after the move.
  bool grounded = false;
  /// Unit normal of the ground under the capsule after the move (up when there is none).
  Vec3 groundNormal{0.0f, 1.0f, 0.0f};
  /// The collider stood on, when grounded.
  Ref<Collider> ground;
  /// The move was stopped or turned by something at the sides, or above the head.
  bool hitSides = false;
  bool hitAbove = false;
};

}  // namespace engine::physics
