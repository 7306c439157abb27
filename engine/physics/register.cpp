/*
 * Adds each physics component type to the registry it is handed, with one call per type, and keeps
 * no state of its own.
 */
#include "engine/physics/register.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::physics {

void registerComponents(ComponentRegistry& registry) {
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<MeshCollider>();
  registry.add<Rigidbody>();
  registry.add<Joint>();
}

}  // namespace engine::physics
