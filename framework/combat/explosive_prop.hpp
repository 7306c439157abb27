#pragma once
// ExplosiveProp: a barrel or a bomb. Damage (any amount, any attacker) or Detonate sets it off
// once: after damageDelay seconds it explodes: its effect object ExplosiveObj is shown and
// throws kBlastParticles particles, its own mesh and collider go, everything that takes damage
// within blastRadius takes blastDamage (less with distance) as a blast dealt by the explosive,
// rigid bodies there are pushed away, and the blast sound plays. Every explosion wins the level
// 3 s later.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "framework/combat/damage.hpp"

namespace framework {

inline constexpr int kBlastParticles = 50;
/// Seconds from an explosion to the win it brings.
inline constexpr float kBlastCompleteDelay = 3.0f;

class ExplosiveProp : public DamageReceiver {
  TALON_COMPONENT(ExplosiveProp, DamageReceiver)
 public:
  /// Seconds from being set off to the explosion.
  float damageDelay = 0.2f;
  /// Units; damage falls linearly from blastDamage at the centre to half of it at the edge.
  float blastRadius = 6.0f;
  float blastDamage = 150.0f;
  /// Impulse (kg·units/s) given to rigid bodies at the centre, falling to 0 at the edge.
  float blastForce = 12.0f;
  /// Layers the blast reaches (-1: every layer).
  int blastLayers = -1;
  /// The effect object shown by the explosion; it carries a ParticleBurst.
  engine::Ref<engine::GameObject> ExplosiveObj;
  /// Clip path of the blast (needs an AudioSource on this object).
  std::string blastSound;
  /// Set once set off; and once exploded.
  bool triggered = false;
  bool exploded = false;

  /// Any damage sets it off.
  void takeDamage(const Damage& damage) override;
  bool canTakeDamage() const override { return !exploded; }
  /// Sets it off (once).
  void Detonate();
  /// Wins the level; every explosion schedules it kBlastCompleteDelay seconds later.
  void CompleteLevel();

 private:
  engine::Routine detonation();
  void explode();
};

}  // namespace framework
