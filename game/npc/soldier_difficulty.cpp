/*
 * Scales a soldier's wind-up, spread and damage by the stored settings and writes the results to
 * his brain and gun. The unscaled values live in a component added on the first call, and they
 * must be captured before the writes below replace them.
 */
#include "game/npc/soldier_difficulty.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/npc/npc_gun.hpp"
#include "game/npc/ai.hpp"
#include "game/progress/difficulty.hpp"

namespace game::npc {

TALON_DEFINE_COMPONENT(SoldierDifficulty) {
  b.field("madeDelayShootTime", &SoldierDifficulty::madeDelayShootTime);
  b.field("madeRandShotDelay", &SoldierDifficulty::madeRandShotDelay);
  b.field("madeSpreadDegrees", &SoldierDifficulty::madeSpreadDegrees);
  b.field("madeDamage", &SoldierDifficulty::madeDamage);
  b.field("hasGun", &SoldierDifficulty::hasGun);
}

void applyPlayerOptions(AI& soldier) {
  engine::GameObject& object = soldier.gameObject();
  framework::NpcGun* gun = soldier.NpcGunComponent.get();
  // This fallback result is used here only; the soldier's own gun reference stays unset.
  if (!gun) gun = object.getComponentInChildren<framework::NpcGun>();
  auto* made = object.getComponent<SoldierDifficulty>();
  // With a wind-up of 0.35 s scaled to, say, 0.5, the next call still starts from 0.35.
  if (!made) {
    made = &object.addComponent<SoldierDifficulty>();
    made->madeDelayShootTime = soldier.delayShootTime;
    made->madeRandShotDelay = soldier.randShotDelay;
    if (gun) {
      made->hasGun = true;
      made->madeSpreadDegrees = gun->spreadDegrees;
      made->madeDamage = gun->damage;
    }
  }
  const progress::SoldierPace pace = progress::scaledSoldier(
      soldier.engine().settings(),
      {made->madeDelayShootTime, made->madeRandShotDelay, made->madeSpreadDegrees, made->madeDamage});
  soldier.delayShootTime = pace.delayShootTime;
  soldier.randShotDelay = pace.randShotDelay;
  // A gun first found on a later call keeps its own values, since the zeros held for it were never
  // captured.
  if (gun && made->hasGun) {
    gun->spreadDegrees = pace.spreadDegrees;
    gun->damage = pace.damage;
  }
  if (engine::audio::AudioSource* voice = soldier.vocalFx.get()) voice->mixGroup = "Voices";
}

}  // namespace game::npc
