/*
 * Exposes a joint's settings as named fields, adds the joint to the physics world on enable, and
 * removes it on disable or destruction.
 */
#include "engine/physics/joint.hpp"

#include "engine/core/type_builder.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine::physics {

TALON_DEFINE_COMPONENT(Joint) {
  b.field("connectedBody", &Joint::connectedBody);
  b.field("anchor", &Joint::anchor);
  b.field("kind", &Joint::kind);
  b.field("axis", &Joint::axis);
  b.field("swingLimit", &Joint::swingLimit);
  b.field("twistLimit", &Joint::twistLimit);
}

// Covers a joint destroyed without a prior onDisable; when world_ is null, no removal is
// attempted.
Joint::~Joint() {
  if (world_) world_->removeJoint(*this);
}

void Joint::onEnable() { physicsWorld(engine()).addJoint(*this); }

void Joint::onDisable() {
  if (world_) world_->removeJoint(*this);
}

}  // namespace engine::physics
