#pragma once
// A joint holding this object's Rigidbody to another one (the limbs of a ragdoll). The joint
// exists while both bodies are in the world and the joint is active and enabled; it is built at
// the next physics step from the bodies' placements at that moment. The two bodies never
// collide with each other.

#include "engine/core/component.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::physics {

class PhysicsWorld;

class Joint : public Component {
  TALON_COMPONENT(Joint, Component)
 public:
  enum Kind { kBall = 0, kConeTwist = 1 };
  ~Joint() override;

  /// The body this object's body is held to.
  Ref<Rigidbody> connectedBody;
  /// The pivot, in this object's local space.
  Vec3 anchor{0.0f};
  /// kBall (0): a free ball joint at the pivot. kConeTwist (1): the bodies may swing away from
  /// `axis` by at most swingLimit degrees and twist about it by at most twistLimit degrees.
  int kind = kBall;
  /// The twist axis of a cone-twist joint, in this object's local space (any length).
  Vec3 axis{0.0f, 1.0f, 0.0f};
  float swingLimit = 45.0f;
  float twistLimit = 20.0f;

  /// True while the joint holds the bodies together in the world.
  bool isBuilt() const { return built_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  bool built_ = false;
};

}  // namespace engine::physics
