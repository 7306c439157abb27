#include "framework/npc/npc_roster.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/combat/damage.hpp"
#include "framework/player/player_motor.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(NpcRoster) {}

bool factionsHostile(int searcher, int other) {
  switch (searcher) {
    case 1: return other == 2 || other == 3;
    case 2: return other == 1 || other == 3;
    case 3: return other != 3;
    default: return false;
  }
}

void NpcRoster::add(NpcBrain& agent) {
  if (!contains(agent)) agents_.emplace_back(&agent);
}

void NpcRoster::remove(const NpcBrain& agent) {
  std::erase_if(agents_, [&](const engine::Ref<NpcBrain>& a) { return a.get() == &agent || !a; });
}

bool NpcRoster::contains(const NpcBrain& agent) const {
  return std::any_of(agents_.begin(), agents_.end(), [&](const engine::Ref<NpcBrain>& a) { return a.get() == &agent; });
}

void NpcRoster::closestTarget(NpcBrain& searcher, engine::Vec3 position, float distance, int faction,
                              const PlayerSight& player) {
  // The player's reach: a crouching or prone player is seen from nearer, unless he was heard.
  float playerDistance = engine::math::kInfinity;
  float playerReach = distance;
  if (player.body) {
    playerDistance = glm::distance(position, player.body->position());
    if (!searcher.npcHeardPlayer()) {
      if (player.crouched)
        playerReach *= searcher.npcSneakRangeMod();
      else if (player.prone)
        playerReach *= searcher.npcSneakRangeMod() * 0.75f;
    }
  }

  // The nearest hostile soldier, strictly nearer than the best so far.
  float best = distance;
  NpcBrain* nearest = nullptr;
  for (const auto& ref : agents_) {
    NpcBrain* other = ref.get();
    // The faction first: most of the list is usually on the searcher's own side.
    if (!other || other == &searcher || !factionsHostile(faction, other->npcFaction())) continue;
    const float d = glm::distance(position, other->npcBody().position());
    if (d < best) {
      best = d;
      nearest = other;
    }
  }

  const bool playerChosen =
      player.body && (searcher.npcHunting() || (faction != kPlayerFaction && playerDistance < playerReach && playerDistance < best));
  if (playerChosen)
    searcher.npcTargetPlayer();
  else if (nearest)
    searcher.npcTargetAgent(*nearest);
}

void NpcRoster::closestTarget(NpcBrain& searcher, engine::Vec3 position, float distance, int faction,
                              const PlayerMotor* motor) {
  PlayerSight sight;
  if (motor) {
    sight.body = &motor->transform();
    sight.crouched = motor->crouched;
    sight.prone = motor->prone;
  }
  closestTarget(searcher, position, distance, faction, sight);
}

NpcRoster* findRoster(engine::Engine& engine) {
  engine::GameObject* manager = engine.find(kNpcManagerName);
  return manager ? manager->getComponent<NpcRoster>() : nullptr;
}

}  // namespace framework
