#pragma once
// PlayerAvatar: the player's own body, seen only in third person. Optional. It shows its body
// object while the LookController is in third person and hides it in first person, and hides the
// first-person weapon models while the body is shown; the camera rig reads `instance` (and
// constantLooking) and writes the time of each switch back to first person.

#include "engine/core/component.hpp"
#include "framework/player/look_controller.hpp"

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
  /// The first-person view models (the held weapons): their meshes are hidden while the body is
  /// shown, since from a camera behind the player they would float in front of the lens. The
  /// weapons themselves stay active and keep firing. Optional.
  engine::Ref<engine::GameObject> viewModels;
  /// While true the camera keeps looking where the player aims (no idle free orbit).
  bool constantLooking = false;
  /// Game time at which the view last switched from third back to first person; written by
  /// the camera rig.
  float thirdToFirstTime = 0.0f;

  void start() override;
  void lateUpdate() override;

 private:
  void show(bool thirdPerson);
  bool shown_ = false;
  bool applied_ = false;
};

}  // namespace framework
