/*
 * Resolves a shot at once, pellet by pellet: each picks a direction, casts its ray through one
 * shared filter, shows its trace, pushes the rigid body it hit and hands the damage record to the
 * receiver. The record's amount and attacker are filled once, and only the hit point and direction
 * change per pellet. The outcome adds up over the pellets, so a single one is enough to set a
 * flag.
 */
#include "framework/weapons/shot.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/weapons/shot_effects.hpp"

namespace framework {

namespace {

// A pellet's direction: the aim's forward axis, or with a spread a uniform point on a disc
// across the cone, turned into the aim's frame.
engine::Vec3 pelletDirection(const Shot& shot) {
  if (shot.spreadDegrees <= 0.0f) return engine::math::rotate(shot.aim, engine::math::kForward);
  const float angle = engine::random().range(0.0f, 6.2831853f);
  // The square root keeps the points even over the disc's area; a plain random radius would crowd
  // them at the centre. A draw of 0.25 lands at half the disc's radius. The result is not unit
  // length, so fireShot() normalizes it.
  const float radius = std::sqrt(engine::random().value()) * std::tan(shot.spreadDegrees * 0.01745329f);
  const engine::Vec3 local{std::cos(angle) * radius, std::sin(angle) * radius, 1.0f};
  return engine::math::rotate(shot.aim, local);
}

}  // namespace

ShotOutcome fireShot(engine::Engine& engine, const Shot& shot) {
  auto& world = engine::physics::physicsWorld(engine);
  const auto filter = engine::physics::QueryFilter(shot.layers).forCollider(shot.shooterBody).skippingHierarchy(shot.shooterFigure);
  Damage hit;
  hit.amount = shot.damage;
  hit.attacker = shot.attacker;
  hit.attackerFaction = shot.attackerFaction;
  if (shot.effects) shot.effects->shotFired();
  ShotOutcome outcome;
  for (int p = 0; p < std::max(1, shot.pellets); ++p) {
    const engine::Vec3 direction = glm::normalize(pelletDirection(shot));
    const auto result = world.raycast(shot.origin, direction, shot.range, filter);
    if (shot.effects) {
      if (result && result->object)
        shot.effects->pelletLanded(result->point, result->normal, result->object.get());
      else
        shot.effects->pelletLanded(shot.origin + direction * shot.range, engine::Vec3(0.0f), nullptr);
    }
    if (!result || !result->object) continue;
    engine::GameObject& target = *result->object;
    if (shot.hitForce > 0.0f)
      if (auto* body = target.getComponentInParent<engine::physics::Rigidbody>())
        body->addImpulseAtPosition(direction * shot.hitForce, result->point);
    DamageReceiver* receiver = damageReceiver(target);
    if (!receiver) continue;
    // Asked before the damage, so a receiver finished by an earlier pellet adds nothing to the
    // outcome: if the third of eight pellets kills, the other five still call takeDamage() but
    // count neither as a hit nor as a kill.
    const bool couldTakeIt = receiver->canTakeDamage();
    hit.hitPoint = result->point;
    hit.direction = direction;
    receiver->takeDamage(hit);
    if (!couldTakeIt) continue;
    outcome.reachedTarget = true;
    outcome.killed = outcome.killed || !receiver->canTakeDamage();
  }
  return outcome;
}

}  // namespace framework
