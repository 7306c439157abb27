#pragma once
// CourierEscape: on a soldier who carries a message out of the mission. Once he notices the
// player (the scene binds his brain's spotting event to RunForExit) he stops fighting and runs
// for the exit; a TriggerLevelFail there, set to his tag, loses the mission if he reaches it.
// Shooting him first is the way to keep the mission.
//
//   on his post ──spots the player──► running for the exit ──reaches it──► (the exit's loss)

#include "engine/core/component.hpp"

namespace game::level {

class CourierEscape : public engine::Component {
  TALON_COMPONENT(CourierEscape, engine::Component)
 public:
  /// The soldier who runs; empty: the object this component is on.
  engine::Ref<engine::GameObject> Courier;
  /// Where he runs to.
  engine::Ref<engine::GameObject> Exit;
  /// His pace while running, units per second.
  float runSpeed = 4.5f;

  /// Once: his brain is switched off and his navigation agent sent to the exit at runSpeed,
  /// his animation at a run. Without an exit or an agent it logs and he stays as he is.
  void RunForExit();

  bool running() const { return running_; }

 private:
  bool running_ = false;
};

}  // namespace game::level
