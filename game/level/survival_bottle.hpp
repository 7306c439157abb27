#pragma once
// SurvivalBottle: a bottle of the survival arena, thrown from the spawn point. It flies on its
// own path under gravity (standing still while game time is frozen) until it breaks or lands.
// Landing unbroken raises onLanded (the scene binds SurvivalGame.ChanceLoss) and removes the
// bottle; a broken one raises onBroken and is removed once its burst has played. Either way nothing is left behind.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "framework/combat/breakable_prop.hpp"

namespace game::level {

class SurvivalBottle : public engine::Component {
  TALON_COMPONENT(SurvivalBottle, engine::Component)
 public:
  /// The velocity it is thrown with, world units per second.
  engine::Vec3 throwVelocity{0.0f, 4.0f, 0.0f};
  /// Sideways spread: each throw adds a random amount in [-spread, spread] to x and z.
  float spread = 0.0f;
  /// Downward acceleration, world units per second squared.
  float gravity = 4.0f;
  /// The world height at which its origin touches the arena's floor.
  float landHeight = 0.0f;
  /// Seconds a broken bottle stays for its burst and sound.
  float brokenLinger = 1.0f;
  /// Raised once when it lands unbroken.
  engine::Event onLanded;
  /// Raised once when it is seen broken (the scene binds SurvivalGame.RefillChances).
  engine::Event onBroken;

  /// Draws the throw's spread and finds its BreakableProp.
  void start() override;
  /// One step of flight; the landing or the break ends it.
  void update() override;

  engine::Vec3 velocity() const { return velocity_; }

 private:
  engine::Ref<framework::BreakableProp> prop_;
  engine::Vec3 velocity_{0.0f};
  bool ended_ = false;
};

}  // namespace game::level
