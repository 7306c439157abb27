/*
 * Takes a soldier out of the fight and sends him to an exit in two stages. RunForExit only raises
 * asked_; the next update consumes the request, checks that the run is possible and then takes
 * over the brain, the agent and the animator. Once running_ is set nothing here clears it, so
 * later requests have no effect.
 */
#include "game/level/courier_escape.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "framework/npc/npc_brain.hpp"

namespace game::level {

namespace log = engine::log;

/// The soldiers' animation parameter and its running value.
constexpr const char* kAnimStateParameter = "AnimState";
constexpr int kAnimRun = 2;

struct CourierEscape::Fields {
  static constexpr bool CourierEscape::*running = &CourierEscape::running_;
};

TALON_DEFINE_COMPONENT(CourierEscape) {
  b.field("Courier", &CourierEscape::Courier);
  b.field("Exit", &CourierEscape::Exit);
  b.field("runSpeed", &CourierEscape::runSpeed, {.above = 0});
  b.field("running", CourierEscape::Fields::running);
  b.op("RunForExit", &CourierEscape::RunForExit);
}

void CourierEscape::RunForExit() { asked_ = true; }

void CourierEscape::update() {
  if (!asked_ || running_) return;
  // Cleared before the checks, so a request that cannot be met logs one warning instead of one
  // every frame. As running_ is still false then, a later RunForExit can try again.
  asked_ = false;
  engine::GameObject& courier = Courier.get() ? *Courier.get() : gameObject();
  engine::GameObject* exit = Exit.get();
  auto* agent = courier.getComponent<engine::nav::NavMeshAgent>();
  if (!exit || !agent) {
    log::warning("CourierEscape on \"" + gameObject().name() + "\": no exit or no navigation agent to run with");
    return;
  }
  running_ = true;
  // His brain would turn him back to the fight: the run is all he does now.
  if (auto* brain = courier.getComponent<framework::NpcBrain>()) {
    // Routines are stopped as well as the component disabled, so that neither a pending routine
    // nor the brain's own pass can give the agent another order.
    brain->stopAllRoutines();
    brain->setEnabled(false);
  }
  agent->speed = runSpeed;
  // The agent may be standing halted at his post, so it is released before it gets the
  // destination.
  agent->resume();
  if (!agent->setDestination(exit->transform().position()))
    log::warning("CourierEscape on \"" + gameObject().name() + "\": no path to the exit");
  if (auto* animator = courier.getComponentInChildren<engine::anim::Animator>())
    animator->setInteger(kAnimStateParameter, kAnimRun);
  log::debug("courier \"" + courier.name() + "\": running for the exit");
}

}  // namespace game::level
