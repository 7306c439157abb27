/*
 * Adds the agent component type to the caller's registry, keeping no state here.
 */
#include "engine/nav/register.hpp"

#include "engine/nav/nav_mesh_agent.hpp"

namespace engine::nav {

void registerComponents(ComponentRegistry& registry) { registry.add<NavMeshAgent>(); }

}  // namespace engine::nav
