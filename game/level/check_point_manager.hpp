#pragma once
// CheckPointManager: a level's chain of checkpoints. The marker stands on the first point at
// start; every CheckNextPoint moves it to the next point in walking order, and past the last one
// it is hidden. The Checkpoint volumes on the marker call it when the player touches them.

#include <vector>

#include "engine/core/component.hpp"

namespace game::level {

class CheckPointManager : public engine::Component {
  TALON_COMPONENT(CheckPointManager, engine::Component)
 public:
  /// The level's checkpoint manager, set at its start and never cleared.
  static engine::Ref<CheckPointManager> _instance;

  /// The checkpoint positions in walking order.
  std::vector<engine::Ref<engine::GameObject>> Points;
  /// The marker moved from point to point.
  engine::Ref<engine::GameObject> CheckpointOBJ;

  /// Registers `_instance` and puts the marker on the first point. With no points it logs once
  /// and leaves the marker where it stands.
  void start() override;
  /// The next point: the marker moves onto it, or is hidden once the chain is walked.
  void CheckNextPoint();

  /// The index of the point the marker stands on (i); the count of Points once it is hidden.
  int pointIndex() const { return i_; }

  struct Fields;

 private:
  void moveMarkerTo(int index);
  int i_ = 0;
};

}  // namespace game::level
