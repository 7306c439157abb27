/*
 * Resolves the character behind a body-part collider and passes hits on to its health, scaling the
 * player's first. The lookup runs anew on each call, so a change to the character link takes
 * effect with the next hit. The head-shot test comes after the damage is dealt, since it reads the
 * hit points that are left.
 */
#include "framework/combat/hit_zone.hpp"

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/level_rules.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(HitZone) {
  b.field("character", &HitZone::character);
  b.field("damageMultiplier", &HitZone::damageMultiplier);
  b.field("headShotSound", &HitZone::headShotSound);
  b.field("headShotDone", &HitZone::headShotDone);
}

CharacterHealth* HitZone::characterHealth() const {
  if (character) return character.get();
  return gameObject().getComponentInParent<CharacterHealth>();
}

bool HitZone::canTakeDamage() const {
  const CharacterHealth* target = characterHealth();
  return target && !target->dead();
}

void HitZone::takeDamage(const Damage& damage) {
  CharacterHealth* target = characterHealth();
  if (!target) return;
  if (!damage.fromPlayer()) {
    target->takeDamage(damage);
    return;
  }
  // Scales a copy, as the caller's damage is const: 40 with a multiplier of 2.5 arrives as 100.
  Damage scaled = damage;
  scaled.amount = damage.amount * damageMultiplier;
  target->takeDamage(scaled);
  if (headShotSound.empty() || headShotDone || target->hitPoints > 0.0f || damage.explosion) return;
  if (glm::distance(transform().position(), damage.attackerPosition()) >= kHeadShotRange) return;
  // The score does not depend on the sound: without an AudioSource the head shot is still marked
  // and reported.
  if (auto* source = gameObject().getComponentInParent<engine::audio::AudioSource>())
    source->playOneShot(headShotSound, kHeadShotVolume);
  headShotDone = true;
  if (LevelRules* rules = levelRules(engine())) rules->reportHeadShot();
}

}  // namespace framework
