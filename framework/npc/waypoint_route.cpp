/*
 * Gives bounds-checked access to a list of waypoints, and the reverse lookup from a transform to
 * its index.
 */
#include "framework/npc/waypoint_route.hpp"

#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(WaypointRoute) { b.field("waypoints", &WaypointRoute::waypoints); }

engine::Transform* WaypointRoute::at(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  engine::GameObject* waypoint = waypoints[static_cast<size_t>(index)].get();
  return waypoint ? &waypoint->transform() : nullptr;
}

int WaypointRoute::indexOf(const engine::Transform* waypoint) const {
  // Needed because at() returns null for a destroyed waypoint, so a null argument would otherwise
  // match the first such gap.
  if (!waypoint) return -1;
  for (int i = 0; i < count(); ++i)
    if (at(i) == waypoint) return i;
  return -1;
}

}  // namespace framework
