#pragma once
// One of the player's pistol-like shots from where `player` stands at `target`, as the soldier
// tests fire it (with no push on what it hits unless told).

#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "framework/weapons/shot.hpp"

namespace game::testing {

inline framework::ShotOutcome playerShot(engine::Engine& engine, engine::GameObject& player, engine::Vec3 target,
                                         float damage, float hitForce = 0.0f) {
  framework::Shot shot;
  shot.origin = player.transform().position();
  shot.aim = engine::math::lookRotation(glm::normalize(target - shot.origin));
  shot.damage = damage;
  shot.hitForce = hitForce;
  shot.attacker = engine::Ref<engine::GameObject>(&player);
  shot.attackerFaction = framework::kPlayerFaction;
  return framework::fireShot(engine, shot);
}

}  // namespace game::testing
