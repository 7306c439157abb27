/*
 * Counts a prop's hit points down and, on the call that first finds them at 0 or below, shows its
 * pieces and turns off its own renderer and collider. takeDamage drives breakApart, and the broken
 * flag keeps the break from running twice.
 */
#include "framework/combat/breakable_prop.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/components.hpp"
#include "framework/combat/particle_burst.hpp"
#include "framework/level_rules.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(BreakableProp) {
  b.field("hitPoints", &BreakableProp::hitPoints);
  b.field("factionNum", &BreakableProp::factionNum);
  b.field("brokenPieces", &BreakableProp::brokenPieces);
  b.field("breakSound", &BreakableProp::breakSound);
  b.field("broken", &BreakableProp::broken);
}

void BreakableProp::takeDamage(const Damage& damage) {
  // From 100 hit points, two hits of 60 leave 40 and then -20, so the second breaks the prop; a
  // third only lowers the number further.
  hitPoints -= damage.amount;
  if (hitPoints <= 0.0f && !broken) breakApart();
  if (LevelRules* rules = levelRules(engine())) rules->reportBreakableHit();
}

void BreakableProp::breakApart() {
  if (auto* burst = gameObject().getComponent<ParticleBurst>()) burst->Emit(kBreakParticles);
  if (brokenPieces.empty()) {
    for (engine::Transform* child : transform().children()) child->gameObject().setActive(true);
  } else {
    for (const auto& piece : brokenPieces)
      if (piece) piece->setActive(true);
  }
  // Kept even when no sound plays; at a time scale of 0.5 the pitch falls between 0.475 and 0.5.
  breakPitch = engine::random().range(kBreakPitchLow, 1.0f) * time().timeScale();
  if (auto* source = gameObject().getComponent<engine::audio::AudioSource>(); source && !breakSound.empty()) {
    source->pitch = breakPitch;
    source->setClip(breakSound);
    source->play();
  }
  if (auto* renderer = gameObject().getComponent<engine::render::MeshRenderer>()) renderer->setEnabled(false);
  if (auto* collider = gameObject().getComponent<engine::physics::Collider>()) collider->setEnabled(false);
  broken = true;
}

}  // namespace framework
