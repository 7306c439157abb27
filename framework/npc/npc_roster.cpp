/*
 * Registers soldiers, picks a target for whichever soldier asks, and carries out the player's move
 * orders. A search walks the list of handles, weighs the nearest hostile soldier against the
 * player, and writes the winner straight into the searcher, so nothing is returned. A move order
 * fills the sent list, the ordered point and the marking flag together; the per-frame update
 * watches those three until the marker can come down. Handles may go empty at any moment, so each
 * walk over a list tests them before use.
 */
#include "framework/npc/npc_roster.hpp"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/combat/damage.hpp"
#include "framework/player/player_motor.hpp"
#include "framework/player/shooter_player.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(NpcRoster) {
  b.field("orderMarker", &NpcRoster::orderMarker);
  b.op("MoveOrderAhead", &NpcRoster::MoveOrderAhead);
}

// Hostility need not be mutual: 3 fights a soldier of faction 0, yet 0 falls to the default and
// fights nobody. Swapping the arguments can therefore change the answer.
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

// Handles already gone empty are swept out in the same pass, so the list doesn't gather dead
// entries.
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
  // Stance shortens only this reach, not the one for soldiers. With a distance of 40 and a sneak
  // modifier of 0.5, a crouching player is noticed within 20 and a prone one within 40 * 0.5 *
  // 0.75 = 15. Crouching is tested first, so it wins if both flags are set.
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
  // Because `best` starts at the full distance and the test is strict, a soldier standing exactly
  // at that distance is not picked.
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

  // Hunting skips the faction, reach and distance tests and needs only a player body. Otherwise
  // the player must be strictly nearer than `best`, which is the nearest soldier's distance or the
  // full distance if none was found; on a tie the soldier is taken.
  const bool playerChosen =
      player.body && (searcher.npcHunting() || (faction != kPlayerFaction && playerDistance < playerReach && playerDistance < best));
  if (playerChosen)
    searcher.npcTargetPlayer();
  else if (nearest)
    searcher.npcTargetAgent(*nearest);
}

void NpcRoster::closestTarget(NpcBrain& searcher, engine::Vec3 position, float distance, int faction,
                              const PlayerMotor* motor) {
  // With a null motor the body stays null, which the main search reads as no player, leaving only
  // soldiers to choose from.
  PlayerSight sight;
  if (motor) {
    sight.body = &motor->transform();
    sight.crouched = motor->crouched;
    sight.prone = motor->prone;
  }
  closestTarget(searcher, position, distance, faction, sight);
}

// --- Move orders -------------------------------------------------------------------------------

bool NpcRoster::takesMoveOrder(const NpcBrain& agent) {
  return !agent.npcLedByTrigger() && agent.npcFaction() == kPlayerFaction &&
         (agent.npcFollowsPlayer() || agent.npcOnOrderedMove());
}

bool NpcRoster::hasFollowers() const {
  return std::any_of(agents_.begin(), agents_.end(), [](const engine::Ref<NpcBrain>& a) { return a && takesMoveOrder(*a); });
}

// Works in two passes, choosing and then sending. The new list replaces that of an earlier order,
// so from then on only the soldiers of the latest order can take the marker down.
int NpcRoster::MoveOrder(engine::Vec3 point) {
  // Who goes: decided before anyone is sent, since being sent changes what a soldier answers.
  std::vector<engine::Ref<NpcBrain>> going;
  for (const auto& ref : agents_)
    if (NpcBrain* agent = ref.get(); agent && takesMoveOrder(*agent)) going.emplace_back(agent);
  if (going.empty()) {
    engine::log::debug("NpcRoster: move order with no follower; nobody goes");
    return 0;
  }
  bool answered = false;
  for (const auto& ref : going) {
    NpcBrain* agent = ref.get();
    // Resolved again because the calls made for an earlier soldier may have destroyed this one.
    if (!agent) continue;
    agent->npcMoveOrder(point);
    // After one soldier has spoken the rest are still sent, but are no longer asked for a reply.
    // An empty reply passes the turn to the next.
    if (answered) continue;
    if (const std::string reply = agent->npcMoveToReply(); !reply.empty()) {
      agent->npcSpeak(reply, -1.0f, false);
      answered = true;
    }
  }
  sent_ = std::move(going);
  orderedPoint_ = point;
  marking_ = true;
  if (engine::GameObject* marker = orderMarker.get()) {
    marker->transform().setPosition(point);
    marker->setActive(true);
  }
  return static_cast<int>(sent_.size());
}

void NpcRoster::MoveOrderAhead() {
  engine::GameObject* player = engine().findWithTag("Player");
  ShooterPlayer* shooter = player ? player->getComponent<ShooterPlayer>() : nullptr;
  if (!shooter) {
    engine::log::warning("NpcRoster.MoveOrderAhead: no player to look from");
    return;
  }
  const UseAim aim = shooter->findUseAim();
  if (aim.onGround) MoveOrder(aim.point);
}

// Arrival is measured on the ground plane, so a height difference between the soldier's origin and
// the point doesn't matter: at (10, 3, 9) he is 1 unit from (10, 0, 10). Soldiers destroyed or no
// longer on an ordered move are skipped, and when nobody else remains the marker comes down
// without an arrival.
void NpcRoster::update() {
  if (!marking_) return;
  bool onTheWay = false;
  for (const auto& ref : sent_) {
    NpcBrain* agent = ref.get();
    if (!agent || !agent->npcOnOrderedMove()) continue;
    const engine::Vec3 at = agent->npcBody().position();
    if (glm::distance(engine::Vec2(at.x, at.z), engine::Vec2(orderedPoint_.x, orderedPoint_.z)) <= agent->npcArrivalRadius()) {
      unmark();
      return;
    }
    onTheWay = true;
  }
  if (!onTheWay) unmark();
}

// The ordered point keeps its last value, so it means something only while marking is on.
void NpcRoster::unmark() {
  marking_ = false;
  sent_.clear();
  if (engine::GameObject* marker = orderMarker.get()) marker->setActive(false);
}

NpcRoster* findRoster(engine::Engine& engine) {
  engine::GameObject* manager = engine.find(kNpcManagerName);
  return manager ? manager->getComponent<NpcRoster>() : nullptr;
}

}  // namespace framework
