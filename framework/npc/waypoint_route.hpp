#pragma once
// WaypointRoute: an ordered list of waypoint placements a soldier patrols.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace framework {

class WaypointRoute : public engine::Component {
  TALON_COMPONENT(WaypointRoute, engine::Component)
 public:
  /// The waypoints in walking order; a destroyed one reads empty.
  std::vector<engine::Ref<engine::GameObject>> waypoints;

  int count() const { return static_cast<int>(waypoints.size()); }
  /// The waypoint at 0-based `index`, or nullptr when the index is outside the list or the
  /// waypoint is gone.
  engine::Transform* at(int index) const;
  /// The 0-based index of `waypoint` in the list, or -1.
  int indexOf(const engine::Transform* waypoint) const;
};

}  // namespace framework
