/*
 * Flies a thrown bottle by hand, one step per frame, until it breaks or reaches the floor. start()
 * fixes the throw, update() moves it, and `ended_` makes sure that just one of the two events is
 * raised, once.
 */
#include "game/level/survival_bottle.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(SurvivalBottle) {
  b.field("throwVelocity", &SurvivalBottle::throwVelocity);
  b.field("spread", &SurvivalBottle::spread, {.min = 0});
  b.field("gravity", &SurvivalBottle::gravity, {.min = 0});
  b.field("landHeight", &SurvivalBottle::landHeight);
  b.field("brokenLinger", &SurvivalBottle::brokenLinger, {.min = 0});
  b.field("onLanded", &SurvivalBottle::onLanded);
  b.field("onBroken", &SurvivalBottle::onBroken);
}

void SurvivalBottle::start() {
  prop_ = gameObject().getComponent<framework::BreakableProp>();
  velocity_ = throwVelocity;
  if (spread > 0.0f) {
    velocity_.x += engine::random().range(-spread, spread);
    velocity_.z += engine::random().range(-spread, spread);
  }
}

void SurvivalBottle::update() {
  if (ended_) return;
  // Tested before the movement, so a bottle broken in the frame it would have landed counts as
  // broken.
  if (const framework::BreakableProp* prop = prop_.get(); prop && prop->broken) {
    ended_ = true;
    engine().destroy(gameObject(), brokenLinger);
    onBroken.invoke();
    return;
  }
  const float dt = time().deltaTime();
  // Velocity changes before position: at 4 up with gravity 4, a step of 0.5 s gives velocity 2 and
  // a rise of 1.
  velocity_.y -= gravity * dt;
  engine::Vec3 position = transform().position() + velocity_ * dt;
  if (position.y <= landHeight) {
    position.y = landHeight;
    transform().setPosition(position);
    ended_ = true;
    onLanded.invoke();
    engine().destroy(gameObject());
    return;
  }
  transform().setPosition(position);
}

}  // namespace game::level
