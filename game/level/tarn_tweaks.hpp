#pragma once
// TarnTweaks: a mission that hands out the whole rack. At start it finds the player through the
// main camera's rig and gives him every weapon with full reserve ammunition.

#include "engine/core/component.hpp"
#include "framework/player/shooter_player.hpp"

namespace game::level {

class TarnTweaks : public engine::Component {
  TALON_COMPONENT(TarnTweaks, engine::Component)
 public:
  /// The main camera's CameraControl, its playerObj's ShooterPlayer, and that player's
  /// inventory's GiveAll. A missing link is logged and nothing is given.
  void start() override;

 private:
  engine::Ref<framework::ShooterPlayer> player_;
};

}  // namespace game::level
