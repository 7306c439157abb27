#pragma once
// PlayerAvatar: the player's own body, seen only in third person. Optional. It shows its body
// object while the LookController is in third person and hides it in first person; the camera
// rig reads `instance` and writes the time of each switch back to first person.

#include "engine/core/component.hpp"
#include "framework/look_controller.hpp"

namespace framework {

class PlayerAvatar : public engine::Component {
  TALON_COMPONENT(PlayerAvatar, engine::Component)
 public:
  /// The scene's avatar, stored at its set-up; empty in scenes without one.
  static engine::Ref<PlayerAvatar> instance;

  /// The body model shown in third person; this object's first child when empty.
  engine::Ref<engine::GameObject> body;
  /// The look controller whose third-person flag decides; LookController::instance when empty.
  engine::Ref<LookController> look;
  /// While true the camera keeps looking where the player aims (no idle free orbit).
  bool constantLooking = false;
  /// Game time at which the view last switched from third back to first person; written by
  /// the camera rig.
  float thirdToFirstTime = 0.0f;

  void start() override;
  void lateUpdate() override;
};

}  // namespace framework
