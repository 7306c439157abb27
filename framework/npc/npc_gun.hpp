#pragma once
// NpcGun: a soldier's weapon. The soldier pulls its trigger once per shot sequence; the gun fires
// one shot at the soldier's aim point (NpcBrain::npcAimPoint) through the shot core, with its own
// spread, rate, magazine and reload, plays its shot sound and shows its flash and tracers (the
// ShotEffects beside it). Its hits damage the player, characters and props through the damage
// path, naming the soldier as the attacker with the soldier's faction.
//
// A pull while reloading only clears the shooting mark. A pull while not shooting fires, stamps
// the shot time and sets the mark; a pull while the mark is set fires nothing and clears the
// mark once the fire-rate interval has passed since the shot.

#include <cstdint>
#include <string>

#include "engine/core/component.hpp"

namespace framework {

class NpcGun : public engine::Component {
  TALON_COMPONENT(NpcGun, engine::Component)
 public:
  /// Hit points a pellet takes.
  float damage = 10.0f;
  /// Shots per second at most (> 0).
  float fireRate = 2.0f;
  /// Ray length (units, > 0).
  float range = 100.0f;
  /// Half-angle of the cone a shot scatters in (degrees, >= 0), and rays per shot (>= 1).
  float spreadDegrees = 2.0f;
  int pellets = 1;
  /// Rounds in a full magazine (>= 1), rounds left, and seconds a reload takes (>= 0).
  int magazineSize = 30;
  int roundsLeft = 30;
  float reloadTime = 2.0f;
  /// Impulse on a rigid body hit (kg·units/s).
  float hitForce = 1.0f;
  /// Layers the shots hit (every bit: every layer).
  int hitLayers = -1;
  /// Played on the AudioSource beside the gun at each shot (empty: silent).
  std::string shotSound;

  /// One pull of the trigger, as the class comment says.
  void Fire();

  bool reloading() const;
  bool shooting() const { return shooting_; }
  /// Game time of the last shot; far in the past before the first.
  float shotTime() const { return shotTime_; }
  int shotsFired() const { return shotsFired_; }

 private:
  void fireOnce();
  bool shooting_ = false;
  float shotTime_ = -1.0e9f;
  float reloadEnd_ = -1.0e9f;
  int shotsFired_ = 0;
};

}  // namespace framework
