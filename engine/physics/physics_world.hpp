#pragma once
// The collision world: every active collider of the loaded scenes, the queries the game casts
// against them (rays, sweeps, overlaps, the player's capsule move), trigger volumes, and rigid
// bodies. One per engine, made on first use by physicsWorld(engine).
//
// A physics step, after the components' fixed updates:
//   1. colliders catch up with their objects' placements;
//   2. bodies take their objects' placements (kinematic bodies, or objects moved by hand), the
//      simulation advances one fixed step, and body objects take the bodies' placements;
//   3. triggers compare what overlaps them now with the last step's overlaps and report
//      entries, stays and exits.
//
// A trigger pair is a trigger and any other collider (solid or trigger, not on the same object)
// that it really overlaps: touching bounds are not enough. Each entry goes to every component
// of both objects (disabled ones too, as the game's scripts expect), with the other collider.
// A collider that leaves the world while inside (disabled, deactivated, destroyed) ends its
// pairs at once with an exit; objects on their way out are told nothing more. An exit caused
// by a handler comes after the entry that caused it.
//
// Queries see the world as it is when they are made: colliders whose objects moved, or whose
// fields changed, since the last query are brought up to date first. Each collider's object
// tells the world when it or anything above it moves, so moves cost only the colliders that
// moved; the fields, which the game may set at any time, are compared in a pass over every
// collider (a few nanoseconds each) that every query pays.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/query.hpp"

namespace engine::physics {

class Joint;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Queries ------------------------------------------------------------------------------
  // Directions need not be unit length; a zero direction hits nothing. Distances are in world
  // units along the normalised direction, cut to kMaxQueryDistance. A ray that starts inside a
  // collider, or a sphere cast that starts overlapping one, does not report that collider.

  /// The nearest hit of a ray from `origin` along `direction` within `maxDistance`.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kMaxQueryDistance,
                                    QueryFilter filter = {});
  /// Every collider the ray crosses, once each (with its nearest hit), in the order the
  /// collision world delivers them: NOT sorted by distance.
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kMaxQueryDistance,
                                     QueryFilter filter = {});
  /// As above, into `hits` (cleared first), so that a caller can keep its storage.
  void raycastAll(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter, std::vector<RaycastHit>& hits);
  /// The first thing a sphere of `radius` touches when swept from `origin` along `direction`
  /// for up to `maxDistance`; the hit's distance is how far the sphere's centre travelled.
  std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = kMaxQueryDistance,
                                       QueryFilter filter = {});
  /// The nearest hit on the segment from `from` to `to` (a line-of-sight test).
  std::optional<RaycastHit> linecast(Vec3 from, Vec3 to, QueryFilter filter = {});
  /// Every collider that a sphere at `center` of `radius` overlaps (touching is not enough),
  /// in no particular order.
  std::vector<Ref<Collider>> overlapSphere(Vec3 center, float radius, QueryFilter filter = {});

  // --- Pairs --------------------------------------------------------------------------------

  /// Makes `a` and `b` pass through each other: no trigger reports between them, no body
  /// contact, no blocking of a capsule move of one by the other, and queries made for one of
  /// them (QueryFilter::forCollider) skip the other. Lasts until undone or one is destroyed.
  void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);
  bool isIgnoring(const Collider& a, const Collider& b) const;

  // --- Character capsule ----------------------------------------------------------------------

  /// Moves an upright capsule by `displacement` (world units): it slides along what blocks it,
  /// climbs steps up to `stepHeight` units high while moving sideways, and refuses ledges higher
  /// than that and ground steeper than `slopeLimit` degrees from flat. The capsule keeps a thin
  /// gap (about 0.01 units) from what it touches, and a capsule that starts inside scenery is
  /// pushed out first. Triggers never block it. The result says where it ended and whether it
  /// stands on walkable ground. Nothing in the world moves.
  CharacterMove moveCapsule(const Capsule& capsule, Vec3 displacement, float stepHeight, float slopeLimit,
                            QueryFilter filter = {});
  /// The same for a capsule collider (taken as upright, with its world size), which is then
  /// moved with its object. The collider, the colliders of its object and its children, and the
  /// colliders it ignores do not block it.
  CharacterMove moveCapsule(CapsuleCollider& capsule, Vec3 displacement, float stepHeight, float slopeLimit,
                            QueryFilter filter = {});

  // --- World ----------------------------------------------------------------------------------

  /// Gravity for rigid bodies, in units per second squared (default (0, -9.81, 0)).
  Vec3 gravity() const;
  void setGravity(Vec3 gravity);
  /// Brings every collider up to date with its object now (queries do this themselves).
  void syncTransforms();
  /// How many colliders, and how many rigid bodies, are in the world.
  int colliderCount() const;
  int bodyCount() const;

  /// Draws every collider of the world (the overlay's "show colliders").
  void drawColliders(DebugDraw& draw) const;

  void afterFixedUpdate() override;

  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;
  void addCollider(Collider& collider);
  void removeCollider(Collider& collider);
  void refreshCollider(Collider& collider);
  /// Drops what the world remembers of a collider that is going away (its ignored pairs).
  void forgetCollider(const Collider& collider);
  void addBody(Rigidbody& body);
  void removeBody(Rigidbody& body);
  void refreshBody(Rigidbody& body);
  void addJoint(Joint& joint);
  void removeJoint(Joint& joint);

  Engine& engine_;
  std::unique_ptr<Impl> impl_;
};

/// The engine's collision world, made (and added to the frame) on first use.
PhysicsWorld& physicsWorld(Engine& engine);

}  // namespace engine::physics
