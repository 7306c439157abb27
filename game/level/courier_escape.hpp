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

  /// Once: in the next frame his brain is switched off and his navigation agent sent to the
  /// exit at runSpeed, his animation at a run (the next frame, since the call comes from inside
  /// his brain's own pass, which would go on to give his agent orders of its own). Without an
  /// exit or an agent it logs and he stays as he is.
  void RunForExit();
  /// Starts the run asked for.
  void update() override;

  bool running() const { return running_; }

  /// Field access for the registry (the run shown to scenarios).
  struct Fields;

 private:
  bool asked_ = false;
  bool running_ = false;
};

}  // namespace game::level
