#pragma once
// One shot of a hitscan gun, whoever holds it: the player's Firearm and a soldier's gun fire
// through the same core. A shot casts one ray per pellet from its origin, scattered in a cone
// around the aim, through the hit layers up to the range; the shot flashes at the muzzle of the
// gun's ShotEffects and each ray shows there (a tracer, a mark where it landed), pushes the rigid body it hits along the ray
// and deals the gun's damage, with its attacker, to the receiver of what it hit. What a shot
// means beyond that (rounds, the level's counters, the HUD's hit marker) is the gun's own.

#include <cstdint>

#include "engine/core/engine.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "framework/combat/damage.hpp"

namespace engine::physics {
class Collider;
}

namespace framework {

class ShotEffects;

struct Shot {
  /// Where the rays start (world) and the rotation whose forward axis they follow.
  engine::Vec3 origin{0.0f};
  engine::Quat aim{1.0f, 0.0f, 0.0f, 0.0f};
  /// Ray length in world units (> 0).
  float range = 100.0f;
  /// Layers the rays hit (every bit set: every layer).
  uint32_t layers = 0xFFFFFFFFu;
  /// Rays per shot (at least one is cast), and the half-angle (degrees) of their cone.
  int pellets = 1;
  float spreadDegrees = 0.0f;
  /// Hit points a pellet takes from what it hits.
  float damage = 25.0f;
  /// Impulse (kg·units/s) given to a rigid body hit, along the ray; 0 or less: none.
  float hitForce = 0.0f;
  /// Who fires, and his faction; they go into every pellet's damage record.
  engine::Ref<engine::GameObject> attacker;
  int attackerFaction = kNoFaction;
  /// The shooter's own body, which the rays pass through (with what it ignores); may be null.
  const engine::physics::Collider* shooterBody = nullptr;
  /// The shooter's whole figure (a soldier's parts below his root), which the rays pass through;
  /// may be null.
  const engine::Transform* shooterFigure = nullptr;
  /// Where the muzzle flash, the tracers and the marks show; null: the shot shows nothing.
  ShotEffects* effects = nullptr;
};

/// What a shot reached.
struct ShotOutcome {
  /// A pellet reached something that could still take damage (see DamageReceiver).
  bool reachedTarget = false;
  /// And one of them took its last hit points from the shot.
  bool killed = false;
};

/// Fires `shot` in `engine`'s physics world now; the spread draws from the engine's random
/// numbers.
ShotOutcome fireShot(engine::Engine& engine, const Shot& shot);

}  // namespace framework
