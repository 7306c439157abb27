/*
 * Runs one step of a soldier's walk in two halves: playerInside sends him off and arms the next
 * trigger, then update watches the distance until he arrives. fired_ separates the halves, so the
 * order goes out once until ready clears it. The followed flag lives on the soldier, so the
 * triggers that lead him share it: set on departure and cleared on arrival, it keeps another one
 * from redirecting him on the way.
 */
#include "framework/npc/move_trigger.hpp"

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(MoveTrigger) {
  b.field("npcToMove", &MoveTrigger::npcToMove);
  b.field("movePosition", &MoveTrigger::movePosition);
  b.field("runToPosition", &MoveTrigger::runToPosition);
  b.field("replyFx", &MoveTrigger::replyFx);
  b.field("replyVolume", &MoveTrigger::replyVolume, {.min = 0.0f, .max = 1.0f});
  b.field("nextTrigger", &MoveTrigger::nextTrigger);
  b.field("isStartTrigger", &MoveTrigger::isStartTrigger);
}

void MoveTrigger::start() {
  // The claim does not depend on isStartTrigger, so triggers that switch off here have taken their
  // soldier over too.
  if (NpcBrain* agent = soldier()) agent->npcLedBy();
  if (!isStartTrigger) gameObject().setActive(false);
}

NpcBrain* MoveTrigger::soldier() {
  if (NpcBrain* agent = npcToMove.get()) return agent;
  if (!warned_) {
    warned_ = true;
    engine::log::warning("MoveTrigger \"" + gameObject().name() + "\": its soldier is missing or gone; it does nothing");
  }
  return nullptr;
}

void MoveTrigger::ready() {
  fired_ = false;
  gameObject().setActive(true);
}

void MoveTrigger::playerInside(engine::Component& other) {
  if (fired_ || other.gameObject().tag() != "Player") return;
  NpcBrain* agent = soldier();
  // fired_ stays false here, so a later stay callback can still set him off once he is free.
  if (!agent || !agent->isActiveAndEnabled() || agent->npcFollowed()) return;
  const engine::GameObject* target = movePosition.get();
  if (!target) {
    engine::log::warning("MoveTrigger \"" + gameObject().name() + "\": no movePosition; it does nothing");
    // Marking it fired keeps the warning from repeating on every stay callback.
    fired_ = true;
    return;
  }
  player_ = &other.gameObject();

  // Off he goes, with a word, and the next trigger waits for the player.
  agent->npcGoTo(target->transform().position(), runToPosition);
  if (!replyFx.empty()) {
    const int pick = engine::random().range(0, static_cast<int>(replyFx.size()));
    agent->npcSpeak(replyFx[static_cast<size_t>(pick)], replyVolume, true);
  }
  // The next trigger is armed before he arrives, but if it leads the same soldier, npcFollowed
  // holds it back until then.
  if (engine::GameObject* next = nextTrigger.get()) {
    if (auto* trigger = next->getComponent<MoveTrigger>())
      trigger->ready();
    else
      engine::log::warning("MoveTrigger \"" + gameObject().name() + "\": its next trigger \"" + next->name() +
                           "\" has no MoveTrigger");
  }
  agent->npcSetFollowed(true);
  fired_ = true;
}

void MoveTrigger::update() {
  if (!fired_) return;
  NpcBrain* agent = soldier();
  const engine::GameObject* target = movePosition.get();
  if (!agent || !target) return;
  // The distance counts height as well: a point 3 units ahead and 4 above him is 5 away.
  const float d = glm::distance(agent->npcBody().position(), target->transform().position());
  if (d > agent->npcArrivalRadius()) return;
  // Arrived: he turns to face the player, and this step of the chain is done.
  const engine::GameObject* player = player_.get();
  // The remembered player may be gone by now, so the tag lookup stands in.
  if (!player) player = engine().findWithTag("Player");
  if (player) agent->npcTurnTowards(player->transform().position());
  agent->npcSetFollowed(false);
  gameObject().setActive(false);
}

}  // namespace framework
