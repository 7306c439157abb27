#pragma once
// BreakableProp: a destructible object (a bottle, a crate) with a faction number the auto-fire
// aid reads. Damage takes hit points; at 0 or below it breaks once: its break burst, its pieces
// shown, the breaking sound, its renderer and collider off. Every damage call, whether it broke
// the prop now, earlier or not at all, is reported to the level as a hit.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "framework/combat/damage.hpp"

namespace framework {

/// The breaking sound's pitch is drawn in [kBreakPitchLow, 1] × the time scale.
inline constexpr float kBreakPitchLow = 0.95f;
/// Particles a break throws when the prop has a ParticleBurst.
inline constexpr int kBreakParticles = 20;

class BreakableProp : public DamageReceiver {
  TALON_COMPONENT(BreakableProp, DamageReceiver)
 public:
  float hitPoints = 100.0f;
  /// 0 for none; above 0 a target the auto-fire aid shoots at (1 friend, 2 enemy, 3 hostile).
  int factionNum = 0;
  /// Shown when the prop breaks (the shards); empty: every child of the prop.
  std::vector<engine::Ref<engine::GameObject>> brokenPieces;
  /// Clip path of the breaking sound (needs an AudioSource on the prop).
  std::string breakSound;
  /// Set once the prop broke.
  bool broken = false;
  /// The pitch the last break played its sound at (0 before any break).
  float breakPitch = 0.0f;

  /// Takes `damage`, breaks the prop at 0 hit points or below, then reports the hit.
  void takeDamage(const Damage& damage) override;
  bool canTakeDamage() const override { return !broken; }

 private:
  void breakApart();
};

}  // namespace framework
