/*
 * Enters four rendering component types in the registry the caller passes, keeping no state
 * itself.
 */
#include "engine/render/register.hpp"

#include "engine/render/components.hpp"

namespace engine::render {

void registerComponents(ComponentRegistry& registry) {
  registry.add<MeshRenderer>();
  registry.add<Camera>();
  registry.add<Light>();
  registry.add<RenderSettings>();
}

}  // namespace engine::render
