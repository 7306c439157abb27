#pragma once
// OriginShifter: keeps large levels precise by moving the whole scene back towards the origin
// when the player has walked far from it. Optional, on the player object. After a shift the
// camera rig snaps its smoothed follow point to the player (it reads lastRecentringTime).

#include "engine/core/component.hpp"

namespace framework {

class OriginShifter : public engine::Component {
  TALON_COMPONENT(OriginShifter, engine::Component)
 public:
  /// Horizontal distance from the origin (units) beyond which the scene is shifted back.
  float threshold = 1000.0f;
  /// Game time of the last shift (seconds); far in the past until the first one.
  float lastRecentringTime = -1000.0f;
  /// How many times the scene has been shifted.
  int recentrings = 0;

  /// After every other movement of the frame: shifts every root object of the player's scene so
  /// that the player stands above the origin (its height is kept).
  void lateUpdate() override;
};

}  // namespace framework
