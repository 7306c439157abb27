/*
 * Passes the player's touch on to the level's CheckPointManager, with isDone as the gate that
 * swallows further touches until the scheduled False call opens it again.
 */
#include "game/level/checkpoint.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "game/level/check_point_manager.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(Checkpoint) {
  b.field("isDone", &Checkpoint::isDone);
  b.op("False", &Checkpoint::False);
}

void Checkpoint::start() { isDone = false; }

void Checkpoint::onTriggerEnter(engine::Component& other) {
  if (!other.gameObject().compareTag("Player") || isDone) return;
  // Raised before the chain advances, so a touch arriving during that call is already ignored.
  isDone = true;
  if (CheckPointManager* manager = CheckPointManager::_instance.get())
    manager->CheckNextPoint();
  else
    engine::log::warning("Checkpoint on \"" + gameObject().name() + "\": touched, but the level has no CheckPointManager");
  // Scheduled by the operation name registered above; the two strings have to stay the same.
  invoke("False", kCheckpointGuard);
}

void Checkpoint::False() { isDone = false; }

}  // namespace game::level
