#pragma once
// Checkpoint: a trigger volume (on the checkpoint marker) that advances the level's chain when
// the player touches it. A touch holds it for a second, so that one touch never advances the
// chain twice; after that the same volume advances it again.

#include "engine/core/component.hpp"

namespace game::level {

/// Seconds of game time a Checkpoint ignores the player after a touch.
inline constexpr float kCheckpointGuard = 1.0f;

class Checkpoint : public engine::Component {
  TALON_COMPONENT(Checkpoint, engine::Component)
 public:
  /// True while a touch is being handled (for kCheckpointGuard seconds).
  bool isDone = false;

  void start() override;
  /// The player's touch: CheckNextPoint on the level's CheckPointManager, then the guard.
  void onTriggerEnter(engine::Component& other) override;
  /// Ends the guard; scheduled by a touch.
  void False();
};

}  // namespace game::level
